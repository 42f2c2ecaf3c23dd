// The report heading and option fields (heading_fields.h).
#include "reports/fields/heading_fields.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/small_utils.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_layout.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_contexts.h"

namespace {

constexpr std::int16_t kMonthNames = 514;
constexpr std::int16_t kFormattingTexts = 20056;
constexpr std::int16_t kMonthYearItem = 4;
constexpr std::int16_t kAsOfItem = 83;
constexpr std::int16_t kPageItem = 8;
constexpr std::int16_t kDateRangeItem = 50;
// The integrity check's summary names its range in its own words.
constexpr std::int16_t kCheckDateRangeItem = 141;
constexpr std::int32_t kCheckSummaryReport = 225;
constexpr std::int32_t kJournalReport = 333;
constexpr std::int32_t kEveryJournalChoice = 6;
constexpr std::int16_t kHeadingWords = 991;
constexpr std::int16_t kReportModeNames = 561;
constexpr std::int16_t kToWordItem = 4;
// The report date switch of a report's style block (the format dialog's
// Report Date box).
constexpr std::size_t kReportDateByte = 133;
// The journal-line fields a row is grouped by, by row source 0 to 4.
constexpr std::int32_t kLineGroupingFields[] = {3679, 3680, 3713, 3682, 3682};
constexpr int kAllocationJob = 28;

const ReportRequest& Request() { return CurrentReportRequest; }

void WriteText(const sys::CString& text, char* out) { CopyToBuffer256(text.c_str(), out); }
void WriteFlag(bool flag, char* out) { out[0] = flag ? 1 : 0; }
void WriteShort(std::int32_t value, char* out) {
  const auto v = static_cast<std::int16_t>(value);
  std::memcpy(out, &v, 2);
}

// The calendar month of a fiscal period; periods 13 and above stay as they are.
std::int16_t MonthOfPeriod(std::int32_t period) {
  auto month = static_cast<std::int16_t>(period);
  if (month < 13) FiscalPeriodToMonth(&month);
  return month;
}

// The calendar year of a month of the current fiscal year.
std::int32_t YearOfMonth(std::int16_t month) {
  const std::int16_t last = GetLastFiscalMonth();
  return GetCurrentFiscalYear() - (month > last && month < 13 ? 1 : 0);
}

std::int32_t YearShift() {
  const std::int32_t year = Request().fiscalYear;
  return year == 0 ? -1 : year > 1 ? 1 : 0;
}

sys::CString MonthYear(const sys::CString& month, std::int32_t year, bool alwaysYear) {
  const std::string yearText = year > 0 || alwaysYear ? std::to_string(year) : std::string();
  sys::CString text;
  LoadListStringParams(text, kFormattingTexts, kMonthYearItem, month.c_str(), yearText.c_str(), "", "");
  return text;
}

// "month1 year1", or "month1 year1 to month2 year2" when they differ. The
// first year is left out when it is not above 0, unless firstYearAlways.
sys::CString MonthRangeText(std::int16_t month1, std::int32_t year1, std::int16_t month2, std::int32_t year2,
                            bool firstYearAlways = false) {
  sys::CString text = MonthYear(GetIndString(kMonthNames, month1), year1, firstYearAlways);
  if (month1 == month2 && year1 == year2) return text;
  sys::CString joined = text;
  joined += " ";
  joined += GetIndString(kHeadingWords, kToWordItem);
  joined += " ";
  joined += GetIndString(kMonthNames, month2);
  return MonthYear(joined, year2, false);
}

// The reports over the periods of the chosen fiscal year, the statements'
// rows among them, whatever catalogue entry runs them.
bool RangeHeadingShiftsYears() {
  const std::int32_t number = Request().reportNumber;
  return number == 339 || number == 340 || number == 341 || number == 374 || number == 425 || number == 426 ||
         number == 440;
}

struct DateParts {
  std::int32_t year = 0, month = 0, day = 0;
};

// The date's parts unless it is adjusted (or not set): then all 0.
DateParts SplitUnlessAdjusted(DayNumber date, std::int32_t adjustment) {
  DateParts parts;
  if (date == 0 || adjustment != 0) return parts;
  DateRec rec{};
  DayNumberToDateRec(date, &rec);
  parts.year = rec.year;
  parts.month = rec.month;
  parts.day = rec.day;
  return parts;
}

// "from to through": the start date, then the word and the end date when
// the end differs in its day or its adjustment.
sys::CString DateRangeText() {
  const ReportRequest& r = Request();
  sys::CString text;
  if (r.fromDate != 0) text = FormatDate(r.fromDate, r.fromAdjustment);
  if (r.toDate != 0 && (r.toDate != r.fromDate || r.toAdjustment != r.fromAdjustment)) {
    if (!text.IsEmpty()) text += " ";
    text += GetIndString(kHeadingWords, kToWordItem);
    text += " ";
    text += FormatDate(r.toDate, r.toAdjustment);
  }
  return text;
}

// True when the dates leave part of their first or last month out.
bool CoversPartOfAMonth(const DateParts& from, const DateParts& to) {
  const ReportRequest& r = Request();
  const bool startsLate = r.fromAdjustment == 0 && from.day > 1;
  if (r.toDate != 0) {
    const bool endsEarly = r.toAdjustment == 0 && to.month != 0 && to.day < DaysInMonth(to.month, to.year);
    return startsLate || endsEarly;
  }
  return r.fromAdjustment == 0 && from.month != 0 && from.day != DaysInMonth(from.month, from.year);
}

// The heading month of a date's month or, without it, of the period (0 for
// no period).
std::int16_t HeadingMonth(std::int32_t dateMonth, std::int32_t period) {
  if (dateMonth != 0) return static_cast<std::int16_t>(dateMonth);
  return period >= 1 ? MonthOfPeriod(period) : 0;
}

// Reports whose period heading names the months of the current fiscal year,
// whatever years their dates lie in.
bool HeadingKeepsTheCurrentYear() {
  const std::int32_t number = Request().reportNumber;
  return number == 24 || number == 26 || number == 116;
}

// The shift of an undated heading: reports 9, 84 and 85 (the account budget
// reports) move a year only when their headings are shifted; every other
// report follows the chosen fiscal year.
std::int32_t UndatedYearShift() {
  const std::int32_t number = Request().reportNumber;
  if (number == 9 || number == 84 || number == 85) return Request().groupingStyle > 1 ? 1 : 0;
  return YearShift();
}

// A date's own year; without a date, the month's year in the chosen
// fiscal year.
std::int32_t HeadingYear(std::int32_t dateYear, std::int16_t month) {
  if (HeadingKeepsTheCurrentYear()) return YearOfMonth(month);
  if (dateYear > 0) return dateYear;
  return YearOfMonth(month) + UndatedYearShift();
}

}  // namespace

sys::CString PeriodHeadingText() {
  const ReportRequest& r = Request();
  const DateParts from = SplitUnlessAdjusted(r.fromDate, r.fromAdjustment);
  const DateParts to = SplitUnlessAdjusted(r.toDate, r.toAdjustment);
  const bool anyDate = r.fromDate != 0 || r.fromAdjustment != 0 || r.toDate != 0 || r.toAdjustment != 0;
  if (anyDate && CoversPartOfAMonth(from, to)) return DateRangeText();
  const std::int16_t month1 = HeadingMonth(from.month, r.firstPeriod);
  const std::int16_t month2 = HeadingMonth(to.month, r.lastPeriod);
  const std::int32_t year1 = HeadingYear(from.year, month1);
  std::int32_t year2 = HeadingYear(to.year, month2);
  if (year2 < year1) year2 = year1;
  if (r.toDate == 0 && month2 == 0) return MonthYear(GetIndString(kMonthNames, month1), year1, false);
  return MonthRangeText(month1, year1, month2, year2);
}

sys::CString PeriodRangeHeading() {
  const std::int16_t month1 = MonthOfPeriod(Request().firstPeriod);
  const std::int16_t month2 = MonthOfPeriod(Request().lastPeriod);
  std::int32_t shift = 0;
  if (Request().reportNumber == 345 && Request().variant % 2 == 0) {
    shift = Request().fiscalYear - 1;
  } else if (RangeHeadingShiftsYears()) {
    shift = YearShift();
  }
  return MonthRangeText(month1, YearOfMonth(month1) + shift, month2, YearOfMonth(month2) + shift);
}

sys::CString ConversionHeading() {
  const std::int16_t month1 = MonthOfPeriod(1);
  const std::int16_t month2 = ConversionPeriodMonth();
  const std::int32_t shift = YearShift();
  return MonthRangeText(month1, YearOfMonth(month1) - 1 + shift, month2, YearOfMonth(month2) + shift, true);
}

std::int16_t ConversionPeriodMonth() {
  const std::int16_t month = CompanyReloaded.conversionMonth;
  return month >= 1 && month <= 12 ? month : MonthOfPeriod(1);
}

bool ReportPrintsDate() {
  const std::int32_t i = CurrentReportContextIndex;
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value()) return false;
  return ReportContexts[i]->styleBlock[kReportDateByte] != 0;
}

sys::CString SinglePeriodHeading() {
  const std::int16_t month = MonthOfPeriod(Request().firstPeriod);
  std::int32_t year = YearOfMonth(month);
  if (Request().variant == 1 && Request().groupingStyle == 2) ++year;
  return MonthYear(GetIndString(kMonthNames, month), year, true);
}

void PeriodHeadingTextField(std::int32_t /*recordId*/, char* out) { WriteText(PeriodHeadingText(), out); }
void PeriodHeadingAsOfField(std::int32_t /*recordId*/, char* out) {
  sys::CString text;
  LoadListStringParams(text, kFormattingTexts, kAsOfItem, PeriodHeadingText().c_str(), "", "", "");
  WriteText(text, out);
}
void PeriodRangeHeadingField(std::int32_t /*recordId*/, char* out) { WriteText(PeriodRangeHeading(), out); }
void ConversionHeadingField(std::int32_t /*recordId*/, char* out) { WriteText(ConversionHeading(), out); }

void TodayDateField(std::int32_t /*recordId*/, char* out) {
  if (!ReportPrintsDate()) {
    WriteText(sys::CString(), out);
    return;
  }
  ProgramTime now = 0;
  GetDateTime(&now);
  DateRec rec{};
  TimeToDateRec(now, &rec);
  DayNumber today = 0;
  DateRecToDayNumber(rec, &today);
  WriteText(FormatDate(today, 0), out);
}

void PageNumberHeadingField(std::int32_t /*recordId*/, char* out) {
  sys::CString text;
  LoadListStringParams(text, kFormattingTexts, kPageItem, std::to_string(ReportPageNumber).c_str(), "", "", "");
  WriteText(text, out);
}

void ReportTitleField(std::int32_t /*recordId*/, char* out) {
  WriteText(GetReportCatalogName(Request().catalogueIndex), out);
}

void FilingStatusItemField(std::int32_t recordId, char* out) {
  const bool inList = recordId >= 1 && recordId <= INT16_MAX;
  WriteText(inList ? GetListText565(static_cast<std::int16_t>(recordId)) : sys::CString(), out);
}

void RowGroupingIdField(std::int32_t recordId, char* out) {
  const std::int32_t source = Request().rowSource;
  const std::int32_t id = recordId == INT32_MIN ? 0 : (recordId < 0 ? -recordId : recordId);
  std::int32_t value = 0;
  if (source == 5 || source == 6) {
    const RecordImage allocation(kRecordTypeAllocation, id);
    if (allocation.Exists()) value = Request().jobDetailOff != 0 ? 1 : allocation.Get<std::int32_t>(kAllocationJob);
  } else if (source >= 0 && source <= 4 && RecordImage(kRecordTypeJournal, id).Exists()) {
    std::uint8_t field[256] = {};
    FetchReportFieldValue(id, kLineGroupingFields[source], field);
    std::memcpy(&value, field, sizeof value);
  }
  std::memcpy(out, &value, sizeof value);
}
void SinglePeriodHeadingField(std::int32_t /*recordId*/, char* out) { WriteText(SinglePeriodHeading(), out); }

void FromDateTextField(std::int32_t /*recordId*/, char* out) {
  WriteText(FormatDate(Request().fromDate, Request().fromAdjustment), out);
}

void ToDateTextField(std::int32_t /*recordId*/, char* out) {
  WriteText(FormatDate(Request().toDate, Request().toAdjustment), out);
}

void DateRangeHeadingField(std::int32_t /*recordId*/, char* out) {
  // The session's entries are those entered since the file was opened,
  // whatever their dates.
  if (Request().reportId == kJournalReport && Request().reportMode > kEveryJournalChoice) {
    WriteText(sys::CString(), out);
    return;
  }
  const std::int16_t item = Request().reportId == kCheckSummaryReport ? kCheckDateRangeItem : kDateRangeItem;
  const sys::CString from = FormatDate(Request().fromDate, Request().fromAdjustment);
  const sys::CString to = FormatDate(Request().toDate, Request().toAdjustment);
  sys::CString text;
  LoadListStringParams(text, kFormattingTexts, item, from.c_str(), to.c_str(), "", "");
  WriteText(text, out);
}

void AsOfDateHeadingField(std::int32_t /*recordId*/, char* out) {
  sys::CString text;
  const sys::CString date = FormatDate(Request().asOfDate, Request().asOfAdjustment);
  LoadListStringParams(text, kFormattingTexts, kAsOfItem, date.c_str(), "", "", "");
  WriteText(text, out);
}

void RowSourceByteField(std::int32_t /*recordId*/, char* out) { out[0] = static_cast<char>(Request().rowSource & 0xFF); }
void SelectionShownField(std::int32_t /*recordId*/, char* out) {
  WriteFlag(Request().reportMode != 6 || Request().selectionTextA[0] != 0 || Request().selectionTextB[0] != 0, out);
}
void SelectionAbove6Field(std::int32_t /*recordId*/, char* out) { WriteFlag(Request().reportMode > 6, out); }

void ReportModeNameField(std::int32_t /*recordId*/, char* out) {
  const std::int32_t item = Request().reportMode + 1;
  WriteText(item >= 1 ? GetIndString(kReportModeNames, item) : sys::CString(), out);
}

template <std::int32_t S, std::int32_t V>
void SelectionVariantFlagField(std::int32_t /*recordId*/, char* out) {
  WriteFlag(Request().reportMode == S && (V == 0 || Request().variant == V), out);
}
template void SelectionVariantFlagField<0, 0>(std::int32_t, char*);
template void SelectionVariantFlagField<1, 0>(std::int32_t, char*);
template void SelectionVariantFlagField<0, 1>(std::int32_t, char*);
template void SelectionVariantFlagField<0, 2>(std::int32_t, char*);
template void SelectionVariantFlagField<1, 1>(std::int32_t, char*);
template void SelectionVariantFlagField<1, 2>(std::int32_t, char*);

void VariantNumberField(std::int32_t /*recordId*/, char* out) { WriteShort(Request().variant, out); }
void SecondSelectionNumberField(std::int32_t /*recordId*/, char* out) { WriteShort(Request().yearChoice, out); }
void SelectionNumberField(std::int32_t /*recordId*/, char* out) { WriteShort(Request().reportMode, out); }
void SelectionOrReportSixField(std::int32_t /*recordId*/, char* out) {
  WriteShort(Request().reportNumber == 427 ? 6 : Request().reportMode, out);
}
void ZeroFlagField(std::int32_t /*recordId*/, char* out) { out[0] = 0; }
