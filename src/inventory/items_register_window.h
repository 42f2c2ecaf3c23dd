// The Items Register window (kind 194): the inventory journal lines dated
// between two dates, of every item or of one chosen item (pop-up 2, string
// list 1581), with the running quantity and value in the one-item view.
// The item is typed into field 6 (its name shows in field 8), the dates
// into fields 9 and 10. A row's zoom arrow, or a double click on the
// selected row, opens the transaction that posted the line; buttons open
// Transfer Inventory (11) and Adjust Inventory (12); Print (13) prints the
// items register report over the window's dates and item.
//
// Cells from 4001 over list control 9, 15 a row: zoom arrow (0), its click
// cell (1), date (2), source journal (3), reference (4); in the all-items
// view item number (5), memo (6), quantity (7), amount (8); in the
// one-item view memo (9), quantity (10), amount (11), running quantity
// (12) and running value (13); the row mark (14).
#pragma once

#include <cstdint>

#include "inventory/items_register.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kItemsRegisterKind = 194;

class ItemsRegisterWindow : public ListWindowController {
 public:
  static constexpr std::int32_t kColumns = 15;
  static constexpr std::int32_t kViewField = 2;
  static constexpr std::int32_t kItemField = 6;
  static constexpr std::int32_t kItemNameField = 8;
  static constexpr std::int32_t kStartField = 9;
  static constexpr std::int32_t kEndField = 10;
  static constexpr std::int32_t kTransferButton = 11;
  static constexpr std::int32_t kAdjustButton = 12;
  static constexpr std::int32_t kPrintButton = 13;

  ItemsRegisterWindow();
  std::int32_t OnOpen() override { return Open(0); }
  std::int32_t OnOpenWithRecord(std::int32_t item, std::int32_t /*doOpen*/) override { return Open(item); }
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  // Prints the items register report of the register's dates, for its one
  // item in the one-item view.
  std::int32_t OnPrint() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  std::int32_t MarkColumn() override { return kColumns - 1; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t Revert() override { return 1; }
  std::int32_t AcceptsKeys(std::int32_t ask) override;
  std::int32_t OnRefresh() override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  void DrawColumnLines() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Opens the window; with an item, in the one-item view for that item.
  std::int32_t Open(std::int32_t item);
  void ChooseView(std::int32_t view);
  void SetItem(std::int32_t item);
  void SetDates(DayNumber start, bool startYearEnd, DayNumber end, bool endYearEnd);
  // What a visible row's cell shows.
  sys::CString CellText(std::int32_t visibleRow, std::int32_t column);

 private:
  void Rebuild();
  void WarnBeforeStart();
  void DrawEmptyText();
  void DrawHeadings();
  std::vector<ItemQuantityValue> running_;
};

void RegisterItemsRegisterProcedures();
