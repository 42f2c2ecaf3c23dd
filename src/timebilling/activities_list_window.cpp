// The activities list window; see activities_list_window.h.
#include "timebilling/activities_list_window.h"

#include <cstring>

#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "timebilling/activity_record.h"
#include "timebilling/time_billing_windows.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kColumns = 5;
constexpr std::int16_t kTexts = 11100;
constexpr std::int16_t kNotHourlyItem = 14;  // less 1 for an hourly activity
constexpr std::int16_t kNotChargeableItem = 16;  // less 1 for a chargeable one
constexpr std::int32_t kActivityInfoKind = 153;

// Every activity, by the item file's identifier index within kind 57.
void ActivitiesCase(std::int16_t n) {
  std::uint8_t prefix[2];
  const std::int16_t kind = activity::kKind;
  std::memcpy(prefix, &kind, 2);
  std::int32_t id = FindRecordId(kRecordTypeItem, activity::kIndexIdentifier, prefix, 2, kRelationEqual);
  while (id != 0) {
    AppendToRecordList(n, id);
    id = NextMatchingRecordId(kRecordTypeItem, activity::kIndexIdentifier, prefix, 2, kRelationEqual);
  }
}

}  // namespace

ActivityRowTexts ActivityRow(std::int32_t activityId) {
  ActivityRowTexts row;
  const std::uint8_t* a = activityId != 0 ? UseRecordAtLeast(kRecordTypeItem, activityId, activity::kSize) : nullptr;
  if (a == nullptr) return row;
  row.found = true;
  row.texts[0] = reinterpret_cast<const char*>(a + activity::kIdentifier);
  row.texts[1] = reinterpret_cast<const char*>(a + activity::kName);
  const bool hourly = GetField<std::int16_t>(a, activity::kHourly) != 0;
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  ReleaseRecord(kRecordTypeItem, activityId);
  row.texts[2] = GetIndString(kTexts, kNotHourlyItem - (hourly ? 1 : 0));
  row.texts[3] = GetIndString(kTexts, kNotChargeableItem - (chargeable ? 1 : 0));
  return row;
}

ActivitiesListWindow::ActivitiesListWindow()
    : ListWindowController(kActivitiesListKind, kActivitiesListRecords, kActivityInfoKind) {}

std::int32_t ActivitiesListWindow::OnOpen() { return OpenBuiltList(); }

std::int32_t ActivitiesListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ActivitiesListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    const ActivityRowTexts row = p.id != 0 ? ActivityRow(p.id) : ActivityRowTexts{};
    for (std::int32_t k = 1; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (row.found) DrawCellText(p.dc, cell, row.texts[k - 1].c_str(), 0, k >= 3 ? gdi::DT_CENTER : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t ActivitiesListWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kActivitiesPrintButton) return OnPrint();
  return ListWindowController::OnItemHit(control);
}

// The report's activities are those of the list.
std::int32_t ActivitiesListWindow::OnPrint() {
  constexpr std::int32_t kActivitiesReport = 119;
  constexpr std::int32_t kTimeBillingReports = 8;
  constexpr std::int32_t kReportActivitiesList = 391;
  ReportPrintOrder order;
  order.reportId = kActivitiesReport;
  order.group = kTimeBillingReports;
  order.listNumber = kReportActivitiesList;
  order.filterSlot = 0;
  const std::int32_t* listed = RecordListBlock(kActivitiesListRecords);
  if (listed != nullptr) order.filterRecords.assign(listed, listed + RecordListCount(kActivitiesListRecords));
  RunReportPrintOrder(order);
  return 1;
}

void InstallActivitiesListCase() { SetRecordListCase(kActivitiesListRecords, ActivitiesCase); }

namespace {

constexpr std::int16_t kOpenTable = 16;

WindowController* MakeListWindow() { return new ActivitiesListWindow(); }

}  // namespace

void RegisterActivitiesListWindow() {
  RegisterKindProc(kOpenTable, kActivitiesListKind, [](std::int32_t) { OpenTimeBillingWindow(kActivitiesListKind, MakeListWindow, 0); });
}
