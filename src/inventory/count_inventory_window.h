// The Count Inventory window (kind 38): the inventoried items with their
// quantities on hand, where the bookkeeper types what the shelves hold.
// With one location a row per item (number and name in columns 7 and 8);
// with several, item-location rows under a heading row per item or per
// location (radio buttons 2 and 5), optionally with the pairs that hold
// nothing (check box 6), narrowed to chosen items (field 3) or chosen
// locations (field 6). Nine cells a row from 4001 over list control 9:
// heading texts (0, 1), line texts (2, 3), on hand (4), counted (5, the
// only cell typed in) and the difference (6).
//
// Button 1 hands the differences to the adjustment step (kind 105) and
// keeps the counts; 0 closes. Counts live while the window is open and are
// kept per item and location, so regrouping keeps them.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/inventory_count.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCountInventoryWindowKind = 38;
constexpr std::int32_t kCountColumns = 9;
constexpr std::int32_t kCountColumnOnHand = 4;
constexpr std::int32_t kCountColumnCounted = 5;
constexpr std::int32_t kCountColumnDifference = 6;
constexpr std::int32_t kCountItemsField = 3;
constexpr std::int32_t kCountLocationsField = 6;
constexpr std::int32_t kCountCloseButton = 0;
constexpr std::int32_t kCountAdjustButton = 1;
constexpr std::int32_t kCountPrintButton = 3;
constexpr std::int32_t kCountItemsListButton = 4;
constexpr std::int32_t kCountLocationsListButton = 7;
constexpr std::int32_t kCountByItemRadio = 2;
constexpr std::int32_t kCountByLocationRadio = 5;
constexpr std::int32_t kCountIncludeZeroBox = 6;

class CountInventoryWindow : public WindowController {
 public:
  CountInventoryWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  // Prints the count sheet of the chosen items, or with several locations
  // the item quantities by location of the chosen items or locations.
  std::int32_t OnPrint() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // What a field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing the counted cell of a row, scrolling it into view.
  bool EditCount(std::int32_t row);
  // The row index of the first counted line; -1 when there is none.
  std::int32_t FirstCountedRow() const;
  std::int32_t RowCount() const;
  // The Adjust Inventories button: false when nothing was counted.
  bool HandOverCounts();
  // The radio buttons and the check box.
  void GroupByLocation(bool byLocation);
  void ToggleIncludeZero();
  const std::vector<CountedEntry>& Counted() const { return counted_; }

 private:
  void Rebuild();
  void RefreshRows(bool redraw = true);
  void SetOptionStates();
  void FocusFirstRow();
  bool IsCountedLine(std::int32_t row) const;
  double OnHand(std::int32_t row) const;
  double CountOf(std::int32_t row) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  sys::CString ChoiceText(std::int32_t fieldId) const;
  void CommitChoice(std::int32_t fieldId);
  void TakeChoices(std::int32_t fieldId, const std::vector<std::int32_t>& ids);
  void OpenChoiceList(std::int32_t fieldId);

  bool severalLocations_ = false;
  std::vector<CountedEntry> counted_;
  std::int32_t currentItem_ = 0;
  std::int32_t currentLocation_ = 0;
};

void RegisterCountInventoryClass();
