// The marked list of a purge window's last page (and of the new-year
// assistant's account page): one row per account, card or item, each
// marked or not. The rows live in a list box; a double click or the Mark
// button toggles the row under the cursor, Select All marks every row or,
// when all are marked, clears them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/window.h"

struct SelectionRow {
  std::int32_t id = 0;
  std::string text;
  bool marked = false;
};

class SelectionList {
 public:
  void Attach(win::HWND listBox) { box_ = listBox; }
  void SetRows(std::vector<SelectionRow> rows);
  void Toggle(int row);
  void ToggleCurrent();
  // Marks every row, or clears every mark when all are marked already.
  void SetAll(bool marked);
  bool AllMarked() const;
  std::vector<std::int32_t> MarkedIds() const;
  const std::vector<SelectionRow>& Rows() const { return rows_; }

 private:
  void Redraw(int row);
  win::HWND box_ = nullptr;
  std::vector<SelectionRow> rows_;
};

// The rows of the lists: accounts (number and name, or name alone with the
// name display preference), cards of a card type (name), items.
std::vector<SelectionRow> AccountSelectionRows();
std::vector<SelectionRow> CardSelectionRows(std::int16_t cardType);
std::vector<SelectionRow> ItemSelectionRows();
// The accounts whose lines go only once reconciled (flag bit 4).
bool AccountKeptUntilReconciled(std::int32_t account);
// A card's identifier letters (bit n is letter n, A to Z).
std::uint32_t CardIdentifierMask(std::int32_t card);
