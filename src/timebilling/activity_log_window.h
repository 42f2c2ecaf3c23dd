// The activity log (window kind 155): the slips of one employee or vendor
// card between two dates (record list 110), on the details tab with their
// times, customer, activity, units, notes and slip ID, on the billing tab
// with customer, activity and the units with their adjustment, total,
// billed and left-to-bill figures. Open (or a double click) shows the
// selected slip in the activity slip window, New Slip opens that window on
// a new slip of the card, and the Edit menu's delete deletes the selected
// slip by the slip's deletion checks. Texts are list 11200.
#pragma once

#include <array>
#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kActivityLogKind = 155;
constexpr std::int32_t kLogCardLabelField = 1;
constexpr std::int32_t kLogCardField = 4;
constexpr std::int32_t kLogFromField = 5;
constexpr std::int32_t kLogToField = 6;
constexpr std::int32_t kLogDetailsTab = 11;
constexpr std::int32_t kLogBillingTab = 12;
constexpr std::int32_t kLogPrintButton = 16390;
constexpr std::int32_t kLogColumns = 9;  // the row's mark, its date and the tab's seven columns

// The texts of a slip's row on the tab: its date, then the tab's columns.
using ActivityLogRow = std::array<sys::CString, kLogColumns - 1>;
ActivityLogRow ActivityLogRowTexts(std::int32_t slip, std::int32_t tab);

class ActivityLogWindow : public ListWindowController {
 public:
  ActivityLogWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnClose() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 0; }
  ColumnRange SelectionBand() override { return {1, kLogColumns - 1}; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  std::int32_t OnItemHit(win::HWND control) override;
  // The activity log report of the tab shown, of the card over the dates.
  std::int32_t OnPrint() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  // The Edit menu's delete: the selected slip, by the slip's deletion checks.
  std::int32_t Revert() override;

  std::int32_t Tab() const { return tab_; }
  void ShowTab(std::int32_t tab);

 private:
  void ChooseCard(std::int32_t card);
  bool Commit(std::int32_t fieldId);

  std::int32_t tab_ = kLogDetailsTab;
};

// The card whose slips the open log lists; 0 when it is closed or has none.
std::int32_t ActivityLogCard();

void RegisterActivityLogWindow();
