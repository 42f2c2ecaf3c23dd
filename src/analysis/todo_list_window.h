// The To Do List window (kind 62): on nine tabs (radio buttons 11 to 19)
// the rows of record list 42 for the tab shown, each with a zoom arrow
// (column 0), the days late or, on the discount tab, the discount days
// left (1), a name (2), a number, frequency, card kind or quantity on hand
// (3), a date or quantity on order (4), the amount due, next date, follow-up
// date or quantity committed (5) and the mark (6). An order's zoom opens it
// turned into its invoice or bill; a bought item's zoom opens a purchase
// order to its supplier for every listed item it supplies. A click or a drag down
// the mark column marks rows; the toggle button marks every row of the tab
// or clears every mark. The action button (0x4000) opens the date entry
// pop-up on the tabs that record transactions, starts the receivables
// tab's mail merge of the marked sales' customers (their report exported
// instead while no word processor can merge) and clears the follow-ups of
// the contacts tab at once. The receivables tab's Export button (0x4004),
// shown when a word processor can merge, always exports the report. The
// merge template chosen in the list the merge opens comes back as a handed
// record. Close (0x4002) closes. The zoom arrow opens
// the window that handles the row's record. Texts: string list 6262.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "core/field_text.h"
#include "objects/list_window_controller.h"
#include "trade/sales_window.h"

constexpr std::int32_t kToDoListKind = 62;
constexpr std::int32_t kToDoTabCount = 9;
constexpr std::int32_t kToDoFirstTabButton = 11;
constexpr std::int32_t kToDoMarkColumn = 6;

// The tab the window opens on; closing the window keeps the tab it showed.
std::int32_t& ToDoList_RequestedTab();

// The texts of a row's columns 1 to 5 (index 0 to 4) on the tab; all empty
// for a record that cannot be read.
using ToDoRowTexts = std::array<sys::CString, 5>;
ToDoRowTexts ToDoList_RowTexts(std::int32_t tab, std::int32_t recordId, DayNumber today);

// The purchase order a reorder row's zoom starts: the item in whole lots
// of its buying units, then every other bought item of list 42 with the
// same primary supplier (none when it has no supplier); items that need no
// order are left out. Empty for an item that is not bought.
std::vector<ReorderEntry> ToDoList_OrderBlock(std::int32_t itemId);

class ToDoListWindow : public ListWindowController {
 public:
  ToDoListWindow();
  std::int32_t OnOpen() override { return Open(); }
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return Open(); }
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == kToDoMarkColumn ? 1 : 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  void OnEditStateChanged(std::int32_t state) override;
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // Opens on the requested tab; opening again on the tab shown changes
  // nothing.
  std::int32_t Open();
  void SwitchTab(std::int32_t tab);
  // An action button: nothing marked says so; otherwise the date entry
  // pop-up or, on the receivables and contacts tabs, the action itself
  // (on receivables the merge when it may merge and a word processor can).
  void RunAction(bool mayMerge = true);
  std::int32_t Tab() const;

 private:
  void ShowTab();
};

// The tab's action once the date is chosen, only while the window is open
// (its marks are gone once it closed); true when it ran.
bool ToDoList_RunActionFromPopup();

void RegisterToDoListWindow();
