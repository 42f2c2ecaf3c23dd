// The customise window's choice lists (customise_report_window.h): a click
// on a pop-up field shows its list and stores the item chosen, 0-based,
// into the request; a click on a text field starts its edit.
//
// Report modes and year choices come from a string list chosen by the field
// and the report; the item shown is the value + 1.
// Periods are listed in fiscal order, from the month after the fiscal
// year's last month, and choosing one sets the dates it spans. The custom
// period list (586) also sets the dates of the month, quarter or year
// chosen in the payroll year.
#include "core/dates.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "gfx/gdi.h"
#include "objects/record_texts.h"
#include "objects/user_restrictions.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_checks.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/engine/request_report.h"
#include "sys/global_memory.h"
#include "windows/control_drawing.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kMonthList = 514;
constexpr std::int16_t kCustomPeriodList = 586;
// The open sales and purchases' second choice (customers 598, vendors 599).
constexpr std::int32_t kOpenDocumentsChoiceField = 157;
constexpr std::int16_t kOpenDocumentsChoiceList = 598;
// The side of the wrong tax amounts: sales (0) or purchases (1).
constexpr std::int32_t kTaxSideField = 178;
constexpr std::int16_t kTaxSideList = 9133;
// The record-kind pop-up of the card and job lists.
constexpr std::int32_t kRecordKindField = 101;
// The payroll category type of the category reports: of the paycheck lines
// (9153) or of the liability payments (9149).
constexpr std::int32_t kCategoryTypeField = 84;
constexpr std::int16_t kPayLineTypeList = 9153;
constexpr std::int16_t kLiabilityPaymentTypeList = 9149;
constexpr std::int32_t kLiabilityPaymentsList = 463;
constexpr std::int32_t kPayLinesList = 456;

bool IsModeField(std::int32_t id) {
  switch (id) {
    case 101: case 105: case 106: case 122: case 123: case 153: case 156: case 158: case 170: case 171: case 172:
    case 173: case 174: case 177: case 179: case 183: case 193: case 529: return true;
    default: return false;
  }
}

bool IsYearField(std::int32_t id) {
  switch (id) {
    case 137: case 138: case 154: case 155: case 159: case 163: case 176: case 180: case 185: case 189: case 523:
      return true;
    default: return false;
  }
}

// The list whose year choice field 523 shows, by the report's list.
std::int16_t FinishingYearList(std::int32_t l, const SavedReportOptions* kept) {
  const ReportRequest& r = CurrentReportRequest;
  switch (l) {
    case 347: return kept != nullptr && kept->payrollLayout != 0 ? static_cast<std::int16_t>(596 + r.cardKind) : 0;
    case 351: return HasSeveralLocations() && r.reportMode != 0 ? 9152 : 9122;
    case 349: case 352: case 354: case 355: case 360: case 421: case 464: case 469: return 9122;
    case 382: return 9134;
    case 383: return 9145;
    case 391: return 9129;
    case 405: return 9132;
    case 422: case 445: case 458: return 9125;
    case 449: return 9144;
    default: return 0;
  }
}

// The card-kind list of field 156: list 411 reads its two pop-up flags.
std::int16_t CardModeList(std::int32_t l, const SavedReportOptions* kept) {
  const std::int32_t a = kept != nullptr ? kept->popupFlags[0] : 0;
  const std::int32_t b = kept != nullptr ? kept->popupFlags[1] : 0;
  if (l != 411) return static_cast<std::int16_t>(540 + CurrentReportRequest.cardKind);
  if (a == 0) return static_cast<std::int16_t>(540 + b);
  return b == 0 ? 540 : 9126;
}
bool IsPeriodField(std::int32_t id) { return id >= 102 && id <= 104; }

// The twelve months of the fiscal year in order, as a choice list.
void* FiscalMonthList() {
  void* list = NewEmptyStringList();
  for (std::int32_t period = 1; period <= 12; ++period) {
    const std::int32_t month = PeriodMonth(period, GetLastFiscalMonth());
    AppendStringToList(GetIndString(kMonthList, static_cast<std::int16_t>(month)).c_str(), &list);
  }
  return list;
}

// The dates of custom period choice v in the payroll year.
void SetCustomPeriodDates(std::int32_t v) {
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (!CustomPeriodMonths(v, &first, &last)) return;
  ReportRequest& r = CurrentReportRequest;
  const std::int32_t year = GetCurrentPayrollYear() - (AllowsPreviousPayrollYear(r.reportId) && r.payrollYearChoice == 0 ? 1 : 0);
  r.fromDate = DayNumberOf(year, first, 1);
  r.toDate = DayNumberOf(year, last, DaysInMonth(last, year));
}

}  // namespace

bool CustomPeriodMonths(std::int32_t v, std::int32_t* first, std::int32_t* last) {
  if (v < 1) return false;
  if (v <= 12) {
    *first = *last = v;
  } else if (v <= 16) {
    *first = (v - 13) * 3 + 1;
    *last = *first + 2;
  } else {
    *first = 1;
    *last = 12;
  }
  return true;
}

std::int32_t* CustomiseReportWindow::ChoiceWord(std::int32_t id) const {
  ReportRequest& r = CurrentReportRequest;
  if (IsModeField(id)) return &r.reportMode;
  if (IsYearField(id)) return &r.yearChoice;
  if (id == kOpenDocumentsChoiceField || id == kCategoryTypeField) return &r.reportChoice2;
  if (id == kTaxSideField) return &r.reportChoice5;
  if (id == 526) return &r.reportClass;
  SavedReportOptions* kept = KeptOptions();
  return id == 525 && kept != nullptr ? &kept->reportChoice8 : nullptr;
}

std::int16_t CustomiseReportWindow::PopupList(std::int32_t id) const {
  const std::int32_t l = LayoutListNumber;
  const ReportRequest& r = CurrentReportRequest;
  switch (id) {
    case 101: return IsReportIdRestricted(r.reportId) ? 25351 : 529;
    case kCategoryTypeField: return l == kLiabilityPaymentsList ? kLiabilityPaymentTypeList : kPayLineTypeList;
    case 105: return 561;
    case 106: return HasCustomPeriodChoice(l, r.reportId) ? kCustomPeriodList : 575;
    case 122: return 9109;
    case 123: return 617;
    case 153: return l == 383 ? 3005 : 3001;
    case 156: return CardModeList(l, KeptOptions());
    case kOpenDocumentsChoiceField: return static_cast<std::int16_t>(kOpenDocumentsChoiceList + r.cardKind);
    case 158: return 9126;
    case 170: return 9102;
    case 171: return 9117;
    case 172: return 9131;
    case 173: return l == 450 ? 503 : 9101;
    case 174: return static_cast<std::int16_t>(9104 + r.cardKind);
    case 177: return 573;
    case kTaxSideField: return kTaxSideList;
    case 179: return 585;
    case 183: return 9128;
    case 193: return 9143;
    case 137: return 9112;
    case 138: return 9115;
    case 154: case 155:
      if (l == 450) return r.reportMode == 6 ? 595 : 594;
      return r.reportMode != 0 ? static_cast<std::int16_t>(593 + r.reportMode) : 616;
    case 159: return 9127;
    case 163: return 1562;
    case 176: return 9103;
    case 180: return 576;
    case 185: return 9141;
    case 189: return 9142;
    case 523: return FinishingYearList(l, KeptOptions());
    case 525: return l == 465 ? 9151 : 9106;
    case 526: return 9116;
    case 529: return r.reportSubKey == 9 ? 9110 : 9107;
    default: return 0;
  }
}

bool CustomiseReportWindow::ChooseItem(std::int32_t id, std::int32_t value) {
  ReportRequest& r = CurrentReportRequest;
  if (std::int32_t* word = ChoiceWord(id)) {
    // The categories chosen for the paycheck lines are of the type chosen.
    if (id == kCategoryTypeField && LayoutListNumber == kPayLinesList &&
        PayLineTypeOfChoice(*word) != PayLineTypeOfChoice(value))
      ClearReportFilterSlot(0);
    *word = value;
    if (PopupList(id) == kCustomPeriodList) SetCustomPeriodDates(value);
    if (id == kAccountYearField) UpdateAccountOptions(true, false);
    if (id == kOpenDocumentsChoiceField) TakeModeFromReportChoice();
    if (id == kRecordKindField) ResetRecordKindSelection(value);
  } else if (IsPeriodField(id)) {
    if (value < 0 || value > 11) return false;
    if (id != 104) r.firstPeriod = value + 1;
    if (id != 103) r.lastPeriod = value + 1;
    if (r.firstPeriod > r.lastPeriod) (id == 104 ? r.firstPeriod : r.lastPeriod) = value + 1;
    DatesFromPeriods();
    // A report of one date runs as of the end of the periods chosen.
    if (IsSingleDateRequest()) r.asOfDate = r.fromDate = r.toDate;
  } else {
    return false;
  }
  Layout();
  return true;
}

std::int32_t CustomiseReportWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if ((field.flags & kFieldEnabled) == 0) return 1;
  if (std::int32_t* word = ChoiceWord(field.id)) {
    const std::int16_t list = PopupList(field.id);
    if (list == 0 || CommitCurrentField(0) == 0) return 1;
    const std::int32_t current = *word;
    const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, list, current);
    if (chosen != current) ChooseItem(field.id, chosen);
    return 1;
  }
  if (IsPeriodField(field.id)) {
    if (CommitCurrentField(0) == 0) return 1;
    void* list = FiscalMonthList();
    const gdi::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
    const ReportRequest& r = CurrentReportRequest;
    const std::int32_t current = (field.id == 104 ? r.lastPeriod : r.firstPeriod) - 1;
    const std::int32_t chosen = PopupListSelectDefault(&rect, list, current, 0);
    DisposeHandle(list);
    if (chosen != current) ChooseItem(field.id, chosen);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

void CustomiseReportWindow::UpdateAccountOptions(bool reapplyLink, bool notify) {
  if (notify) NotifyListUpdate(kAccountChoiceList, nullptr, false);
  ReportRequest& r = CurrentReportRequest;
  if (reapplyLink && IsSingleRecordFilter() && r.yearChoice == 1) {
    r.asOfDate = FindAccountLastIndexDate(r.filterSlots[0].front());
  }
}
