// Report option checks (report_option_checks.h).
#include "reports/customise/report_option_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "core/collation.h"
#include "core/fatal.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/request_report.h"
#include "reports/fields/record_image.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kUserRecordType = 1;
constexpr std::int16_t kListEntryRecordType = 20;
constexpr std::int16_t kLocationRecordType = 41;
// Journal lines by account: the account id, the 16-bit value 2, the date.
constexpr std::int16_t kJournalByAccountIndex = 14;
constexpr std::int16_t kJournalByAccountKind = 2;

// The company record's purge and history dates with their year-end flags.
constexpr int kCompanyFlagWordA = 28;
constexpr std::uint32_t kPurgeDateYearEndBit = 1u << 8;
constexpr int kCompanyFlagWordB = 36;
constexpr int kHistoryDateOffset = 592;  // + 4k, k 0 to 3
constexpr int kHistoryFlagFirstBit = 24;

// Account, card and item words the slot tests read.
constexpr int kAccountFlagsOffset = 496;
constexpr std::uint32_t kAccountFlag4 = 1u << 4;
constexpr int kAccountWordA = 506;
constexpr int kAccountWordB = 508;
constexpr std::int16_t kFirstCardTypeCode = 15;
constexpr int kItemWordSold = 116;
constexpr int kItemWordBought = 118;
constexpr int kItemWordStocked = 120;

// Message items of string list 991 and the customise fields they name.
struct Refusal {
  std::int32_t item;
  std::int32_t field;
};

bool IsIn(std::int32_t value, std::initializer_list<std::int32_t> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

const ReportRequest& Request() { return CurrentReportRequest; }

// The sub-key of the report being checked (the set-up copies the
// context's into the request).
std::int32_t ContextSubKey() { return Request().reportSubKey; }

struct FlaggedDay {
  DayNumber day;
  std::int32_t flag;
};

FlaggedDay CutOffDate() {
  const auto flags = static_cast<std::uint32_t>(GetCompanyLong(kCompanyFlagWordA));
  return {static_cast<DayNumber>(GetCompanyLong(kCompanyPurgeDateOffset)), (flags & kPurgeDateYearEndBit) != 0 ? 1 : 0};
}

FlaggedDay LockDate() { return {static_cast<DayNumber>(GetLockPeriodDate()), 0}; }

FlaggedDay FiscalYearStart() { return {GetFiscalYearStartDate(1), 0}; }

bool Before(DayNumber day, std::int32_t flag, FlaggedDay limit) {
  return limit.day != 0 && FiscalDateBefore(day, flag, limit.day, limit.flag) != 0;
}

bool BeforeLockCutOffOrYearStart(DayNumber day, std::int32_t flag) {
  return Before(day, flag, LockDate()) || Before(day, flag, CutOffDate()) || Before(day, flag, FiscalYearStart());
}

std::int32_t YearIndexOf(DayNumber day, std::int32_t flag) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, flag != 0, &year, &period);
  return year;
}

DateRec RecOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec;
}

bool IsMonthsFirstDay(DayNumber day) { return RecOf(day).day == 1; }

bool IsMonthsLastDay(DayNumber day) {
  const DateRec rec = RecOf(day);
  return rec.day == DaysInMonth(rec.month, rec.year);
}

// A date before the cut-off date must fall on the start (or end) of a month.
bool StartOffMonthBeforeCutOff(DayNumber day) {
  return !IsMonthsFirstDay(day) && Before(day, 0, CutOffDate());
}

bool EndOffMonthBeforeCutOff(DayNumber day, std::int32_t flag) {
  return !IsMonthsLastDay(day) && Before(day, flag, CutOffDate());
}

bool IsDigits(const char* text) {
  for (const char* p = text; *p != 0; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0) return false;
  }
  return true;
}

// A from-to text range out of order: as numbers when both are digits only,
// else ignoring case; an empty end never refuses.
bool TextRangeReversed(const char* from, const char* to) {
  if (IsDigits(from) && IsDigits(to)) {
    return from[0] != 0 && to[0] != 0 && ParseLong(from) > ParseLong(to);
  }
  return to[0] != 0 && CompareNoCase(from, to) > 0;
}

double RoundCents(double amount) { return std::round(amount * 100.0) / 100.0; }

// 1. The account-activity report needs an as-of date or one account whose
// journal can give one.
std::optional<Refusal> CheckAccountActivity() {
  const ReportRequest& r = Request();
  if (r.listNumber != 356 || r.asOfDate != 0) return std::nullopt;
  if (!IsSingleRecordFilter() || r.yearChoice == 0) return Refusal{113, 112};
  const std::int32_t account = r.filterSlots[0].front();
  if (FindAccountLastIndexDate(account) != 0) return Refusal{148, 191};
  const RecordImage image(kRecordTypeAccount, account);
  const bool flag4 = !image.Exists() || (image.Get<std::uint32_t>(kAccountFlagsOffset) & kAccountFlag4) != 0;
  return Refusal{flag4 ? 147 : 146, 191};
}

// 2 and 3. The as-of reports.
std::optional<Refusal> CheckAsOfDate() {
  const ReportRequest& r = Request();
  if (r.listNumber == 401) {
    if (r.asOfDate == 0) return Refusal{110, 111};
    if (BeforeLockCutOffOrYearStart(r.asOfDate, r.asOfAdjustment)) return Refusal{39, 0};
  }
  if (r.reportId == 1) {
    if (r.asOfDate == 0) return Refusal{110, 110};
    const std::int32_t year = YearIndexOf(r.asOfDate, r.asOfAdjustment);
    if (year < 0 || year > 2) return Refusal{111, 110};
    if (r.asOfAdjustment == 0 && EndOffMonthBeforeCutOff(r.asOfDate, 0)) return Refusal{92, 110};
  }
  return std::nullopt;
}

bool ChecksDateOrder(std::int32_t l, std::int32_t r, std::int32_t mode) {
  return l == 350 || IsTwoRangeReport(l, ContextSubKey()) ||
         IsIn(l, {338, 343, 346, 347, 363, 365, 368, 377, 378, 381, 385, 404, 408, 410, 411, 418, 427, 465, 466}) ||
         r == 166 || IsIn(l, {361, 369, 376, 390, 392, 393, 394, 395, 396, 397, 398, 414, 424, 437, 438, 439}) ||
         (UsesPeriods(l, r, nullptr) && !IsStartPeriodOnlyReportId(r)) || (HasCustomPeriodChoice(l, r) && mode == 0) ||
         IsIn(l, {335, 382, 389, 400, 412, 420, 429, 430, 431, 432, 447, 451, 453, 462});
}

// 4 and 5. The range's end not before its start.
std::optional<Refusal> CheckDateOrder() {
  const ReportRequest& r = Request();
  if (ChecksDateOrder(r.listNumber, r.reportId, r.reportMode) &&
      FiscalDateBefore(r.toDate, r.toAdjustment, r.fromDate, r.fromAdjustment) != 0) {
    return Refusal{33, 108};
  }
  if ((r.listNumber == 449 || r.reportId == 215) && r.toDate < r.fromDate) return Refusal{33, 194};
  return std::nullopt;
}

// 6. Period reports: both dates in one of the years the report covers, and
// whole months before the cut-off date.
std::optional<Refusal> CheckPeriods() {
  const ReportRequest& r = Request();
  if (!UsesPeriods(r.listNumber, r.reportId, nullptr)) return std::nullopt;
  if (IsStartPeriodOnlyReportId(r.reportId)) {
    const std::int32_t year = YearIndexOf(r.fromDate, r.fromAdjustment);
    if (year < 0 || year > 2) return Refusal{111, 108};
    if (r.fromAdjustment == 0 && EndOffMonthBeforeCutOff(r.fromDate, 0)) return Refusal{92, 108};
    return std::nullopt;
  }
  const std::int32_t y1 = YearIndexOf(r.fromDate, r.fromAdjustment);
  const std::int32_t y2 = YearIndexOf(r.toDate, r.toAdjustment);
  const auto outside = [&](std::int32_t low) { return y1 < low || y1 > 2 || y2 < low || y2 > 2; };
  if (r.listNumber == 345) {
    if (outside(-4) && r.reportId != 105) return Refusal{94, 108};
  } else if (outside(0)) {
    return Refusal{111, 108};
  }
  if (y1 != y2) return Refusal{90, 108};
  if (r.fromAdjustment == 0 && StartOffMonthBeforeCutOff(r.fromDate)) return Refusal{89, 108};
  if (r.toAdjustment == 0 && EndOffMonthBeforeCutOff(r.toDate, r.toAdjustment)) return Refusal{89, 109};
  return std::nullopt;
}

std::optional<Refusal> CheckWholeMonthsBeforeCutOff() {
  const ReportRequest& r = Request();
  if (StartOffMonthBeforeCutOff(r.fromDate)) return Refusal{89, 108};
  if (EndOffMonthBeforeCutOff(r.toDate, 0)) return Refusal{89, 109};
  return std::nullopt;
}

// 7. Payroll reports run in calendar years: the current payroll year, or
// for some the one before it too.
std::optional<Refusal> CheckPayrollYears() {
  const ReportRequest& r = Request();
  const std::int32_t y = GetCurrentPayrollYear();
  const std::int32_t fromYear = RecOf(r.fromDate).year;
  const std::int32_t toYear = RecOf(r.toDate).year;
  if (AllowsPreviousPayrollYear(r.reportId)) {
    if (fromYear != toYear) return Refusal{158, 108};
    if (fromYear != y && fromYear != y - 1) return Refusal{159, 108};
    if (toYear != y && toYear != y - 1) return Refusal{159, 108};
  }
  if (IsCurrentPayrollYearOnlyReport(r.reportId)) {
    if (fromYear != y) return Refusal{91, 108};
    if (toYear != y) return Refusal{91, 109};
  }
  return CheckWholeMonthsBeforeCutOff();
}

std::int32_t HistoryKindOf(const ReportRequest& r) {
  if (r.listNumber != 398) return 0;
  switch (r.yearChoice) {
    case 0:
      return 4;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return 0;
  }
}

// 8. Reports that cannot reach before the lock date or the kept history.
std::optional<Refusal> CheckLockAndHistory() {
  const ReportRequest& r = Request();
  if (IsIn(r.listNumber, {338, 427}) || (r.listNumber == 424 && r.reportId == 170)) {
    if (BeforeLockCutOffOrYearStart(r.fromDate, r.fromAdjustment)) return Refusal{39, 0};
  }
  if (IsIn(r.listNumber, {398, 418, 420})) {
    if (Before(r.fromDate, r.fromAdjustment, LockDate())) return Refusal{39, 0};
    if (!IsDateInHistoryRange(r.fromDate, r.fromAdjustment, HistoryKindOf(r))) return Refusal{39, 0};
  }
  return std::nullopt;
}

std::optional<Refusal> CheckDates(bool* skipLock) {
  const ReportRequest& r = Request();
  if (auto refusal = CheckAccountActivity()) return refusal;
  if (auto refusal = CheckAsOfDate()) return refusal;
  if (auto refusal = CheckDateOrder()) return refusal;
  if (auto refusal = CheckPeriods()) return refusal;
  if (ListUsesPayrollYearRules(r.listNumber) || (HasCustomPeriodChoice(r.listNumber, r.reportId) && r.reportMode == 0)) {
    if (r.listNumber == 434) {
      *skipLock = true;
      return CheckWholeMonthsBeforeCutOff();
    }
    if (auto refusal = CheckPayrollYears()) return refusal;
  }
  if (*skipLock) return std::nullopt;
  return CheckLockAndHistory();
}

// 10 and 11. Checks of the second dates and the warnings they give.
std::optional<Refusal> CheckSecondDates(std::int32_t* warning) {
  const ReportRequest& r = Request();
  if (IsIn(r.listNumber, {341, 425})) {
    if (Before(r.fromDate, r.fromAdjustment, LockDate())) return Refusal{34, 108};
    const DayNumber lock = LockDate().day;
    std::int32_t year = 0;
    std::int16_t period = 0;
    if (lock != 0) Date_ToFiscalPeriod(lock, false, &year, &period);
    if (lock != 0 && year == r.fiscalYear && period != 1) *warning = 36;
  }
  switch (r.listNumber) {
    case 342:
      if (r.extraDate1Set != 0 && r.extraDate1 == 0) return Refusal{31, 136};
      if (r.extraDate2Set != 0 && r.extraDate2 == 0) return Refusal{32, 140};
      break;
    case 333:
    case 335:
    case 383:
      if ((r.listNumber != 383 || r.reportMode <= 6) && r.secondToDate != 0 && r.secondToDate < r.secondFromDate) {
        return Refusal{33, 146};
      }
      if (r.listNumber == 335 && r.listSubKey == 6 && BeforeLockCutOffOrYearStart(r.fromDate, r.fromAdjustment)) {
        *warning = 40;
      }
      break;
    case 343:
      if (BeforeLockCutOffOrYearStart(r.fromDate, r.fromAdjustment)) *warning = 38;
      break;
    case 421:
    case 422:
      if (Before(r.fromDate, r.fromAdjustment, CutOffDate())) *warning = 138;
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool HasRangePage(std::int32_t l, std::int32_t r) {
  return IsTextFilterPageReport(l, r) || IsPayrollSummaryList(l) || IsRangePageReport(l, r) ||
         IsTwoRangeReport(l, ContextSubKey()) || IsIn(l, {419, 441});
}

// 12 to 15. The from-to ranges in order.
std::optional<Refusal> CheckRanges() {
  const ReportRequest& r = Request();
  const bool rangePage = HasRangePage(r.listNumber, r.reportId);
  const bool numberedCheques = r.listNumber == 431 && r.reportId == 181;
  if (rangePage && TextRangeReversed(r.rangeFromText, r.rangeToText)) {
    return Refusal{r.listNumber == 404 ? 123 : 121, 114};
  }
  if (numberedCheques && r.rangeToText[0] != 0 && ParseLong(r.rangeToText) < ParseLong(r.rangeFromText)) {
    return Refusal{143, 116};
  }
  if (rangePage || numberedCheques) {
    const double from = RoundCents(r.rangeFromAmount);
    const double to = RoundCents(r.rangeToAmount);
    if (from != 0 && to != 0 && from > to) return Refusal{144, 118};
  }
  if (r.listNumber == 404) {
    if (TextRangeReversed(r.numberFromText, r.numberToText)) return Refusal{122, 166};
    if (r.shortText2[0] != 0 && CompareNoCase(r.shortText1, r.shortText2) > 0) return Refusal{120, 168};
  }
  return std::nullopt;
}

void ShowOptionMessage(std::int32_t item) {
  AlertInternalMessage(GetIndString(kReportOptionList, static_cast<std::int16_t>(item)));
}

std::int32_t Refuse(const Refusal& refusal, std::int32_t* field) {
  *field = IsCustomiseWindowOpen() ? refusal.field : 0;
  ShowOptionMessage(refusal.item);
  return refusal.item;
}

// The filter-slot rules: the record type a slot holds and the test each of
// its records must meet (none: existing is enough).
using RecordTest = bool (*)(const RecordImage&, const ReportRequest&);
struct SlotRule {
  std::int16_t recordType;
  RecordTest test;
};

bool AccountWordA(const RecordImage& i, const ReportRequest&) { return i.Get<std::int16_t>(kAccountWordA) != 0; }
bool AccountWordB(const RecordImage& i, const ReportRequest&) { return i.Get<std::int16_t>(kAccountWordB) != 0; }
bool CardOfRequestKind(const RecordImage& i, const ReportRequest& r) {
  return i.Kind() == kFirstCardTypeCode + r.cardKind;
}
bool CustomerCard(const RecordImage& i, const ReportRequest&) { return i.Kind() == 15; }
bool VendorCard(const RecordImage& i, const ReportRequest&) { return i.Kind() == 16; }
bool EmployeeCard(const RecordImage& i, const ReportRequest&) { return i.Kind() == 17; }
bool ItemOfSide(const RecordImage& i, const ReportRequest& r) {
  return i.Get<std::int16_t>(r.cardKind == 0 ? kItemWordSold : kItemWordBought) != 0;
}
bool ItemSold(const RecordImage& i, const ReportRequest&) { return i.Get<std::int16_t>(kItemWordSold) != 0; }
bool ItemStocked(const RecordImage& i, const ReportRequest&) { return i.Get<std::int16_t>(kItemWordStocked) != 0; }
bool DeductionCategory(const RecordImage& i, const ReportRequest&) {
  const std::int16_t type = PayrollCategory_GetTypeCode(i.Id());
  return type == 40 || (type == 41 && PayrollCategory_GetModeBits(i.Id()) < 4);
}

constexpr SlotRule kNoRule{0, nullptr};

SlotRule CardsBySubKey(std::int32_t subKey) {
  switch (subKey) {
    case 3:
    case 4:
      return {kRecordTypeCard, CustomerCard};
    case 5:
    case 6:
      return {kRecordTypeCard, VendorCard};
    case 7:
    case 8:
      return {kRecordTypeCard, EmployeeCard};
    default:
      return {kRecordTypeCard, nullptr};
  }
}

SlotRule SlotZeroRuleFor335(std::int32_t reportId) {
  switch (reportId) {
    case 50:
      return {kRecordTypeAccount, AccountWordA};
    case 243:
      return {kRecordTypeCard, nullptr};
    case 245:
    case 246:
      return {kRecordTypeDocument, nullptr};
    case 88:
      return {kRecordTypePayrollCategory, nullptr};
    case 244:
      return {kRecordTypeItem, nullptr};
    default:
      return kNoRule;
  }
}

SlotRule SlotZeroRuleFor345(const ReportRequest& r) {
  if (IsIn(r.reportId, {23, 24, 65, 116, 117, 118})) return {kRecordTypeItem, nullptr};
  if (IsIn(r.reportId, {25, 26, 64, 105})) return CardsBySubKey(r.reportSubKey);
  return kNoRule;
}

SlotRule SlotZeroRule(const ReportRequest& r) {
  const std::int32_t l = r.listNumber;
  if (l == 335) return SlotZeroRuleFor335(r.reportId);
  if (l == 345) return SlotZeroRuleFor345(r);
  if (l == 436) return {kRecordTypePayrollCategory, nullptr};
  if ((l == 337 && IsIn(r.reportId, {1, 102})) || IsIn(l, {356, 400, 412, 415, 416, 420, 422, 458})) {
    return {kRecordTypeAccount, nullptr};
  }
  if (IsIn(l, {338, 376, 424, 427, 437})) return {kRecordTypeAccount, AccountWordA};
  if (IsIn(l, {343, 381, 389})) return {kRecordTypeAccount, AccountWordB};
  if (IsIn(l, {342, 350, 395, 396, 397, 404})) return {kRecordTypeCard, nullptr};
  if (IsIn(l, {344, 347, 362, 433})) return {kRecordTypeCard, CardOfRequestKind};
  if (IsIn(l, {348, 349, 351, 352, 392, 421, 464, 469})) return {kRecordTypeItem, nullptr};
  if (IsIn(l, {346, 390, 391})) return {kRecordTypeItem, ItemOfSide};
  if (IsIn(l, {354, 355})) return {kRecordTypeItem, ItemSold};
  if (l == 360) return {kRecordTypeItem, ItemStocked};
  if ((l == 398 && !IsIn(r.reportId, {112, 113})) || IsIn(l, {361, 405, 414})) return {kRecordTypeTaxCode, nullptr};
  if (IsIn(l, {363, 366, 368, 373, 377, 378, 382, 384, 385, 448, 466, 468})) return {kRecordTypeCard, EmployeeCard};
  if (l == 365) return {kRecordTypeCard, VendorCard};
  if (IsIn(l, {386, 394})) return {kRecordTypeCard, CustomerCard};
  if (l == 370 && r.reportId == 91) return {kRecordTypePayrollCategory, DeductionCategory};
  if (IsIn(l, {429, 430})) return {kListEntryRecordType, nullptr};
  return kNoRule;
}

SlotRule SlotRuleOf(std::int32_t slot, const ReportRequest& r) {
  switch (slot) {
    case 0:
      return SlotZeroRule(r);
    case 3:
      return {kRecordTypeCard, nullptr};
    case 4:
    case 7:
      return {kRecordTypeJob, nullptr};
    case 5:
    case 6:
      return {kListEntryRecordType, nullptr};
    case 8:
      return {kUserRecordType, nullptr};
    case 9:
      return {kRecordTypeCurrency, nullptr};
    case 10:
      return {kLocationRecordType, nullptr};
    default:
      return kNoRule;
  }
}

bool SlotPasses(std::int32_t slot, const ReportRequest& r) {
  const SlotRule rule = SlotRuleOf(slot, r);
  if (rule.recordType == 0) return true;
  if (rule.test == nullptr) return FilterSlotRecordsExist(rule.recordType, slot);
  for (std::int32_t id : r.filterSlots[slot]) {
    const RecordImage image(rule.recordType, id);
    if (!image.Exists() || !rule.test(image, r)) return false;
  }
  return true;
}

}  // namespace

bool IsCustomiseWindowOpen() { return IsKindOpen(kCustomiseReportKind); }

bool IsTextFilterPageReport(std::int32_t l, std::int32_t r) {
  return IsIn(l, {376, 389, 404, 412, 424, 427}) || (l == 335 && IsIn(r, {50, 243, 247, 88, 244, 168}));
}

bool IsRangePageReport(std::int32_t l, std::int32_t r) {
  return IsIn(l, {346, 363, 390, 408, 411}) || (l == 347 && r != 86) || (l == 335 && IsIn(r, {245, 246}));
}

bool IsTwoRangeReport(std::int32_t l, std::int32_t s) { return (l == 333 || l == 383) && s <= 6; }

bool IsPayrollSummaryList(std::int32_t l) { return l >= 392 && l <= 397; }

bool ListUsesPayrollYearRules(std::int32_t l) {
  return IsIn(l, {367, 382, 385, 429, 430, 434, 435, 436, 456, 463, 470, 471});
}

bool IsCurrentPayrollYearOnlyReport(std::int32_t r) {
  return !IsIn(r, {178, 206, 213}) && !AllowsPreviousPayrollYear(r);
}

bool IsSingleRecordFilter() {
  return Request().textFilterPattern == 0 && Request().filterSlots[0].size() == 1;
}

bool FilterSlotRecordsExist(std::int16_t recordType, std::int32_t slot) {
  if (slot < 0 || slot >= kFilterSlotCount) return false;
  for (std::int32_t id : Request().filterSlots[slot]) {
    if (!RecordImage(recordType, id).Exists()) return false;
  }
  return true;
}

bool IsDateInYear(DayNumber day, std::int32_t year) { return RecOf(day).year == year; }

bool IsDateInHistoryRange(DayNumber day, std::int32_t adjustment, std::int32_t k) {
  if (GetCompanyInfoRecord() == 0) return false;
  const auto flagsB = static_cast<std::uint32_t>(GetCompanyLong(kCompanyFlagWordB));
  const auto history = [&](int n) -> FlaggedDay {
    return {static_cast<DayNumber>(GetCompanyLong(kHistoryDateOffset + 4 * (n - 1))),
            ((flagsB >> (kHistoryFlagFirstBit + n - 1)) & 1u) != 0 ? 1 : 0};
  };
  const FlaggedDay purge = CutOffDate();
  const auto before = [&](FlaggedDay x) { return FiscalDateBefore(day, adjustment, x.day, x.flag) != 0; };
  const auto test = [&](FlaggedDay x) { return !before(x) && !before(purge); };
  switch (k) {
    case 0:
      return !before(history(1)) && !before(history(3)) && !before(history(2)) && test(history(4));
    case 1:
      return !before(history(1)) && test(history(2));
    case 2:
      return test(history(2));
    case 3:
      return !before(purge);
    case 4:
      return test(history(1));
    default:
      return false;
  }
}

DayNumber FindAccountLastIndexDate(std::int32_t account) {
  std::uint8_t prefix[6];
  std::memcpy(prefix, &account, 4);
  std::memcpy(prefix + 4, &kJournalByAccountKind, 2);
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  if (FindLastKeyMatch(kRecordTypeJournal, kJournalByAccountIndex, kKeyPrefixNative | kKeyResultNative, prefix, 6,
                       kRelationEqual, key, &length, nullptr) == 0) {
    return 0;
  }
  DayNumber day = 0;
  std::memcpy(&day, key + 6, 4);
  return day;
}

bool ValidateReportFilterSlots() {
  bool kept = true;
  for (std::int32_t slot = 0; slot < kFilterSlotCount; ++slot) {
    if (slot == 1 || slot == 2 || CurrentReportRequest.filterSlots[slot].empty()) continue;
    if (SlotPasses(slot, CurrentReportRequest)) continue;
    ClearReportFilterSlot(slot);
    PreviousRequest.filterSlots[slot].clear();
    kept = false;
  }
  return kept;
}

std::int32_t CheckReportOptions(std::int32_t* field, bool full) {
  *field = 0;
  bool skipLock = false;
  if (auto refusal = CheckDates(&skipLock)) return Refuse(*refusal, field);
  if (!full) return 0;
  if (!ValidateReportFilterSlots()) SaveContextRequest();
  std::int32_t warning = 0;
  if (auto refusal = CheckSecondDates(&warning)) return Refuse(*refusal, field);
  if (auto refusal = CheckRanges()) return Refuse(*refusal, field);
  if (warning != 0) ShowOptionMessage(warning);
  return 0;
}
