// The activity log window; see activity_log_window.h.
#include "timebilling/activity_log_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/time_billing_windows.h"
#include "win/controls.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 11200;
constexpr std::int16_t kSlipTexts = 11300;
constexpr std::int16_t kEmployeeLabelItem = 1;
constexpr std::int16_t kVendorLabelItem = 19;
constexpr std::int16_t kNoSlipItem = 20;
constexpr std::int16_t kDeleteSlipItem = 44;
constexpr std::int16_t kHeadingsItem = 4;  // the details tab's seven, then the billing tab's
constexpr std::int16_t kSlipCardsLookup = 184;
constexpr std::int32_t kSlipWindowKind = 156;
constexpr std::int32_t kFirstHeadingField = 31;

sys::CString Units(double units) { return FixedDecimals(RoundToDecimals(2, units), 2).c_str(); }

sys::CString TimeText(std::uint32_t time) {
  sys::CString text;
  if (time != 0) FormatTime(text, time, 0);
  return text;
}

bool IsVendorCard(std::int32_t card) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return false;
  const bool vendor = GetField<std::int16_t>(c, card::kType) == kKindVendorCard;
  ReleaseRecord(kRecordTypeCard, card);
  return vendor;
}

// Cells right-aligned: the date, units and their figures.
bool IsRightAligned(std::int32_t column, std::int32_t tab) {
  if (column == 1) return true;
  return tab == kLogDetailsTab ? column == 6 : column >= 4;
}

}  // namespace

ActivityLogRow ActivityLogRowTexts(std::int32_t slip, std::int32_t tab) {
  ActivityLogRow row;
  const std::uint8_t* s = slip != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize) : nullptr;
  if (s == nullptr) return row;
  const auto d = [s](int offset) { return GetField<double>(s, offset); };
  const std::int32_t customer = GetField<std::int32_t>(s, activity_slip::kCard);
  const std::int32_t activityId = GetField<std::int32_t>(s, activity_slip::kActivity);
  const std::int32_t notes = GetField<std::int32_t>(s, activity_slip::kNotes);
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  const std::uint32_t start = GetField<std::uint32_t>(s, activity_slip::kStartTime);
  const std::uint32_t stop = GetField<std::uint32_t>(s, activity_slip::kStopTime);
  const double units = d(activity_slip::kUnits), adjustment = d(activity_slip::kAdjustmentUnits);
  const double billed = d(activity_slip::kUnitsBilled);
  const sys::CString slipId = reinterpret_cast<const char*>(s + activity_slip::kSlipId);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  const sys::CString customerName = customer != 0 ? Card_GetDisplayName(customer) : sys::CString();
  const sys::CString activityName = ActivityRecordText(activityId, activity::kName).c_str();
  row[0] = FormatDate(date, 0);
  if (tab == kLogDetailsTab) {
    row = {row[0], TimeText(start), TimeText(stop), customerName, activityName, Units(units),
           notes != 0 ? GetType2Text(1, notes) : sys::CString(), slipId};
    return row;
  }
  row[1] = customerName;
  row[2] = activityName;
  row[3] = Units(units);
  if (!IsChargeableActivity(activityId)) return row;
  const double total = RoundToDecimals(2, units + adjustment);
  row[4] = Units(adjustment);
  row[5] = Units(total);
  row[6] = Units(billed);
  row[7] = Units(RoundToDecimals(2, total - billed));
  return row;
}

namespace {

ActivityLogWindow* OpenLog() {
  auto* w = dynamic_cast<ActivityLogWindow*>(GetKindController(kActivityLogKind));
  return w != nullptr && w->ControllerWindowIndex() != -1 ? w : nullptr;
}

}  // namespace

std::int32_t ActivityLogCard() { return OpenLog() != nullptr ? SlipListSettingsNow().logCard : 0; }

ActivityLogWindow::ActivityLogWindow() : ListWindowController(kActivityLogKind, kActivityLogList, kSlipWindowKind) {}

std::int32_t ActivityLogWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) return 1;
  tab_ = kLogDetailsTab;
  SlipListSettings& s = SlipListSettingsNow();
  if (s.logFrom == 0 && s.logTo == 0) {
    DateRec today{};
    DayNumberToDateRec(TodayDayNumber, &today);
    s.logFrom = DayNumberOf(today.year, today.month, 1);
    s.logTo = TodayDayNumber;
  }
  if (OpenBuiltList() == 0) return 0;
  ShowTab(kLogDetailsTab);
  BeginEditField(kLogCardField);
  return 1;
}

std::int32_t ActivityLogWindow::OnClose() {
  CommitCurrentField(0);
  SlipListSettingsNow().logCard = 0;
  return ListWindowController::OnClose();
}

void ActivityLogWindow::ShowTab(std::int32_t tab) {
  tab_ = tab;
  const std::int32_t own = ControllerWindowIndex();
  for (const std::int32_t id : {kLogDetailsTab, kLogBillingTab}) {
    if (win::HWND radio = FindChildWindowById(id, own)) {
      win::SendMessage(radio, win::BM_SETCHECK, id == tab ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
    }
  }
  InvalidateWindowClient(own);
}

sys::CString ActivityLogWindow::FieldText(std::int32_t fieldId) {
  const SlipListSettings& s = SlipListSettingsNow();
  switch (fieldId) {
    case kLogCardLabelField:
      return GetIndString(kTexts, IsVendorCard(s.logCard) ? kVendorLabelItem : kEmployeeLabelItem);
    case kLogCardField: return s.logCard != 0 ? Card_GetDisplayName(s.logCard) : sys::CString();
    case kLogFromField: return FormatDate(s.logFrom, 0);
    case kLogToField: return FormatDate(s.logTo, 0);
    default: break;
  }
  const std::int32_t column = fieldId - kFirstHeadingField;
  if (column < 0 || column >= kLogColumns - 2) return sys::CString();
  const std::int32_t first = tab_ == kLogDetailsTab ? kHeadingsItem : kHeadingsItem + kLogColumns - 2;
  return GetIndString(kTexts, static_cast<std::int16_t>(first + column));
}

std::int32_t ActivityLogWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawShownFieldTexts(*this, [](std::int32_t) { return false; });
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ActivityLogWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const std::int32_t tab = tab_;
  PaintRows(first, last, [tab](const RowPaint& p) {
    const ActivityLogRow row = ActivityLogRowTexts(p.id, tab);
    for (std::int32_t k = 1; k < kLogColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      DrawCellText(p.dc, cell, row[k - 1].c_str(), 0, IsRightAligned(k, tab) ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

// --- The card and the dates ------------------------------------------------------------------

std::int32_t ActivityLogWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kLogCardField && field != kLogFromField && field != kLogToField) {
    return ListWindowController::OnFieldEditBegin(text);
  }
  EditString = FieldText(field);
  SlipListSettings& s = SlipListSettingsNow();
  std::int32_t out = 0, yearEnd = 0;
  if (field == kLogCardField) CardField_HandleNoNew(1, s.logCard, kSlipCardsLookup, &out);
  if (field == kLogFromField) WarnedDateField_Handle(1, &s.logFrom, &yearEnd);
  if (field == kLogToField) WarnedDateField_Handle(1, &s.logTo, &yearEnd);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

bool ActivityLogWindow::Commit(std::int32_t fieldId) {
  SlipListSettings& s = SlipListSettingsNow();
  std::int32_t out = 0, yearEnd = 0;
  if (fieldId == kLogCardField) {
    CardField_HandleNoNew(0, s.logCard, kSlipCardsLookup, &out);
    if (ProgramFailureFlag == 0 && out != 0) ChooseCard(out);
    return ProgramFailureFlag == 0;
  }
  DayNumber* date = fieldId == kLogFromField ? &s.logFrom : fieldId == kLogToField ? &s.logTo : nullptr;
  if (date == nullptr) return true;
  DayNumber typed = *date;
  WarnedDateField_Handle(0, &typed, &yearEnd);
  if (ProgramFailureFlag == 0 && typed != *date) {
    *date = typed;
    RebuildShownList(true);
  }
  return ProgramFailureFlag == 0;
}

std::int32_t ActivityLogWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kLogCardField && field != kLogFromField && field != kLogToField) {
    return ListWindowController::OnFieldEditEnd(failed);
  }
  if (failed == 0 && ProgramFailureFlag == 0 && !Commit(field)) ProgramFailureFlag = 1;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  InvalidateWindowClient(ControllerWindowIndex());
  return 1;
}

void ActivityLogWindow::ChooseCard(std::int32_t card) {
  SlipListSettings& s = SlipListSettingsNow();
  if (card == s.logCard) return;
  s.logCard = card;
  RebuildShownList(true);
}

// --- Buttons and deleting --------------------------------------------------------------------

std::int32_t ActivityLogWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kLogDetailsTab || id == kLogBillingTab) {
    if (id != tab_ && CommitCurrentField(1) != 0) ShowTab(id);
    return 1;
  }
  if (id == kLogPrintButton) return OnPrint();
  return ListWindowController::OnItemHit(control);
}

std::int32_t ActivityLogWindow::OnPrint() {
  constexpr std::int32_t kDetailsReport = 126;
  constexpr std::int32_t kBillingReport = 127;
  constexpr std::int32_t kTimeBillingReports = 8;
  constexpr std::int32_t kSlipsOfCardsList = 395;
  if (CommitCurrentField(1) == 0) return 0;
  const SlipListSettings& s = SlipListSettingsNow();
  ReportPrintOrder order;
  order.reportId = tab_ == kLogDetailsTab ? kDetailsReport : kBillingReport;
  order.group = kTimeBillingReports;
  order.listNumber = kSlipsOfCardsList;
  order.filterSlot = 0;
  order.filterRecord = s.logCard;
  order.datesSet = true;
  order.fromDate = s.logFrom;
  order.toDate = s.logTo;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t ActivityLogWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(true, kSlipTexts, kDeleteSlipItem, text);
}

std::int32_t ActivityLogWindow::Revert() {
  const std::int32_t slip = CurrentRecordId();
  if (slip == 0) {
    AlertFromStringList(kTexts, kNoSlipItem);
    return 0;
  }
  ProgramFailureFlag = 0;
  if (!CanDeleteActivitySlip(slip, GetSlipPayrollStatus(slip), false) || !BeginUpdate()) return 0;
  if (CanDeleteActivitySlip(slip, GetSlipPayrollStatus(slip), false)) DeleteActivitySlip(slip, false);
  EndUpdate();
  RebuildShownList(true);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

namespace {

constexpr std::int16_t kOpenTable = 16;

WindowController* MakeLogWindow() { return new ActivityLogWindow(); }

}  // namespace

void RegisterActivityLogWindow() {
  RegisterKindProc(kOpenTable, kActivityLogKind, [](std::int32_t) { OpenTimeBillingWindow(kActivityLogKind, MakeLogWindow, 0); });
}
