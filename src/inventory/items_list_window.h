// The Items List (window kind 61): the company's items in rows of a zoom
// arrow, the selection cell, number, name, quantity on hand (inventoried
// items), cost (the last purchase price of a bought item, else the average
// cost of an inventoried one) and price (a sold item's base price), over
// record list 78. Four tabs (radio buttons 11 to 14) choose every item,
// the items sold, bought or inventoried; the search (by number, name,
// description, primary supplier or the supplier's item number, beginning
// with or containing the text) keeps the rows that match as it is typed.
// New opens the item window for a new item, Edit or a double click on a
// row for the row's item. Print, through the File menu's print, prints the
// Items List report of the rows shown.
#pragma once

#include <cstdint>
#include <string>

#include "core/field_text.h"
#include "ledger/list_search.h"
#include "objects/report_print_order.h"

constexpr std::int32_t kItemsListKind = 61;
constexpr std::int16_t kItemsListRecords = 78;
constexpr std::int16_t kItemsListTexts = 1590;

// The Items List's search and tab; they last until a company file opens.
ListSearch& ItemsList_Search();
std::int32_t& ItemsList_Tab();
// Search kind -1 (not chosen), match contains, tab 0.
void ItemsList_ResetSearch();
// Whether the item passes the search (every item while the text is empty).
bool ItemsList_MatchesSearch(std::int32_t item);
// Whether an item number passes the search, as the search by number tests it.
bool ItemsList_NumberMatchesSearch(const std::string& number);
// Hands the tab and the search to list 78: a search by number is tested on
// the number index's keys, reading no item record.
void ItemsList_InstallSelection();
// The Items List report of the items list 78 holds, of the tab's kind, by
// name.
ReportPrintOrder ItemsList_PrintOrder();

class ItemsListWindow : public SearchListWindow {
 public:
  ItemsListWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  // Prints the rows shown; with none shown there is nothing to print.
  std::int32_t OnPrint() override;
  using SearchListWindow::OnKey;
  // Each key typed into the search text lists the matching items at once.
  std::int32_t OnKey(std::int32_t code) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  ColumnRange SelectionBand() override { return {1, LastColumn()}; }
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { RebuildShownList(true); }
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // What a row's cell draws (number, name, on hand, cost, price); the
  // search fields' texts otherwise.
  sys::CString FieldText(std::int32_t fieldId) override;
  // Shows tab 0-3 and lists its items.
  void SelectTab(std::int32_t tab);

  static constexpr std::int32_t kFirstTab = 11;
  static constexpr std::int32_t kPrintButton = 4;
  static constexpr std::int32_t kSearchField = 2;

 protected:
  void ApplySearch() override;

 private:
  void ShowTabs();
};

void RegisterItemsListProcedures();
