// The Auto-Build window (kind 85): the inventoried items that have a
// recipe (record list 46), each with its quantities on hand, on order and
// committed, available, and the units to build (column 5, the only cell
// typed in), proposed to bring it back to its restocking level in whole
// batches. Six cells a row from 4001 over list control 9.
//
// Opened with 1, the window takes the items handed to it (the stock
// shortage's items to build) as its quantities instead of its proposal.
//
// Button 1 hands the build to Transfer Inventory as transfer lines (the
// built items in, their components out), which closes this window as it
// takes them; 2 clears the quantities; 0 closes.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/window_controller.h"

constexpr std::int32_t kAutoBuildWindowKind = 85;
constexpr std::int32_t kAutoBuildColumns = 6;
constexpr std::int32_t kAutoBuildColumnToBuild = 5;
constexpr std::int32_t kAutoBuildCloseButton = 0;
constexpr std::int32_t kAutoBuildBuildButton = 1;
constexpr std::int32_t kAutoBuildClearButton = 2;

struct BuildListEntry {
  double quantity = 0;
  std::int32_t item = 0;
  std::int32_t location = 0;
};

class AutoBuildWindow : public WindowController {
 public:
  AutoBuildWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  bool EditRow(std::int32_t row);
  std::int32_t RowCount() const;
  std::int32_t RowOf(std::int32_t item) const;
  const std::vector<BuildListEntry>& Entries() const { return entries_; }
  // The build button: false when there is nothing to build.
  bool Build();
  void Clear();

 private:
  void Propose();
  void TakeHandedEntries();
  void RefreshRows(bool redraw = true);
  std::int32_t ItemOfRow(std::int32_t row) const;
  double ToBuild(std::int32_t item) const;
  void SetToBuild(std::int32_t item, double quantity);
  sys::CString CellText(std::int32_t row, std::int32_t column) const;

  std::vector<BuildListEntry> entries_;
  std::int32_t currentItem_ = 0;
};

// The items the next open with 1 takes.
void AutoBuild_HandEntries(std::vector<BuildListEntry> entries);

void RegisterAutoBuildClass();
