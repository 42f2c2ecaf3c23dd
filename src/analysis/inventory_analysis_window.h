// The inventory analysis (kind 51): the rows of record list 43. Items
// (radio 0x4040) lists each item's number, name, on hand, committed, on
// order and available, with several locations each of its locations below
// it; Locations (0x4041, several locations only) each location with its
// items; Orders (0x4042) the open sales and purchase orders of the chosen
// item with what each still has to deliver or receive. A row's zoom arrow,
// a double click or Open (0x4005) shows an item's orders or opens an order
// in its own window; Print (0x401F) prints the items' stock position;
// Close (0x4000). With several locations, Options
// (0x400A) opens the analysis period dialog for whether every location is
// listed under every item, or every item under every location, or only
// where an item is kept. When the chosen item is deleted the window says
// so and closes. Field 4 names the chosen item, 511 to 518 are the column
// headings. Texts: string list 5161.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int16_t kInventoryAnalysisRows = 43;

class InventoryAnalysisWindow : public ListWindowController {
 public:
  InventoryAnalysisWindow();
  std::int32_t OnOpen() override;
  // An item id shows that item's orders; 0 (the period dialog's OK) takes
  // its show-all flag.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  // Prints the item status of every inventoried item, or in the orders
  // view of the chosen item; false when it did not start printing.
  std::int32_t OnPrint() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // View 1 needs several locations and view 2 a chosen item; false when
  // it cannot be shown.
  bool SelectView(std::int32_t view);
  // Opens the period dialog for the show-all flag (views 0 and 1 with
  // several locations).
  void OpenOptions();
  // Lists every pair of item and location, or only the kept ones.
  void TakeShowAll(bool showAll);

 private:
  bool OptionsOffered() const;
  void ShowState();
  bool severalLocations_ = false;
};

void RegisterInventoryAnalysisWindow();
