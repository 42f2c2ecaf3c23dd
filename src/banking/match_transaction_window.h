// The Match Transaction window (kind 60), opened from the bank statement
// window with the 1-based index of a statement line: the account (field 2)
// and the statement line (3, in bold) over the account's uncleared lines
// (list 239: zoom arrow, the row's click area under its texts, ID number,
// date, memo, deposit, withdrawal, the row mark), the best match chosen at
// opening; a click on a row chooses it, one on its zoom arrow opens its
// transaction. An amount shows in its transaction's
// currency when that is not the local one the account and the statement
// keep; a marked line of no amount shows the word for it. Match (button 2)
// clears the chosen line and removes the statement line; Cancel (1) closes.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kMatchTransactionKind = 60;
constexpr std::int32_t kMatchCancelButton = 1;
constexpr std::int32_t kMatchButton = 2;

class MatchTransactionWindow : public ListWindowController {
 public:
  MatchTransactionWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t lineIndex, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OpenSelected() override;
  std::int32_t ZoomColumn() override { return 0; }

  sys::CString ShownText(std::int32_t fieldId) const;
  // The text of a journal line's cell in the given column of the list.
  sys::CString CellText(std::int32_t line, std::int32_t column) const;
  // Clears the chosen journal line for the statement line, re-read inside
  // the update: one cleared, reconciled or deleted meanwhile is refused
  // with a message and the list is built again. True when matched.
  bool Match();

 private:
  bool opening_ = false;
  std::int32_t lineIndex_ = 0;
};

void RegisterMatchTransactionClass();
