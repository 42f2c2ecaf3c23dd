// The payroll journal line fields (payroll_line_fields.h).
#include "reports/fields/payroll_line_fields.h"

#include <cstdint>
#include <cstring>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "payroll/payroll_totals.h"
#include "reports/fields/payroll_history_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int32_t kPaycheckDetailReport = 108;
constexpr std::int16_t kJournalByPayrollCategory = 8;
constexpr std::uint32_t kNegatedAmountBit = 1u << 8;
constexpr std::uint32_t kYearEndBit = 1u << 9;
constexpr std::uint32_t kLiabilityBit = 1u << 12;
constexpr std::int16_t kJournalByClassAndDate = 4;
constexpr std::int16_t kPayrollClass = 3;
constexpr std::int16_t kPayRunKind = 113;
constexpr std::int16_t kRecordTypePayLine = 8;
constexpr std::int16_t kPayLinesByChain = 2;
constexpr int kPayLineCard = 36;
constexpr int kPayLineValue = 44;
constexpr int kPayLineCategory = 48;
constexpr int kPayLineChain = 52;
constexpr int kPayLinePredecessor = 56;
constexpr int kPayLineJob = 136;

RecordImage Line(std::int32_t id) { return RecordImage(kRecordTypeJournal, id); }

std::int32_t CategoryOf(const RecordImage& line) { return line.IdAt(journal::kPayrollCategory); }

// The date at the offset of the line's linked paycheck line, found among
// the lines of the same category.
void WritePaycheckDate(std::int32_t lineId, int offset, char* out) {
  const RecordImage line = Line(lineId);
  const std::int32_t linked = line.IdAt(journal::kLinkedLine);
  const std::int32_t category = CategoryOf(line);
  if (linked == 0) return;
  std::uint8_t key[4];
  std::memcpy(key, &category, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByPayrollCategory, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByPayrollCategory, key, 4, kRelationEqual)) {
    if (id != linked) continue;
    const auto day = Line(id).Get<DayNumber>(offset);
    if (day != 0) WriteTextValue(FormatDate(day, 0), out);
    return;
  }
}

bool IsLiabilityCategory(std::int32_t category) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  return type == payroll_category::kContributions || type == payroll_category::kDeductions ||
         type == payroll_category::kExpenses || type == payroll_category::kTaxes;
}

// A pay run's liability line of the account dated up to the point.
bool IsLiabilityLine(const RecordImage& line, std::int32_t account, DayNumber day, std::int32_t flag) {
  const auto flags = line.Get<std::uint32_t>(journal::kFlags);
  const std::int32_t lineFlag = (flags & kYearEndBit) != 0 ? 1 : 0;
  const auto role = line.Get<std::int16_t>(journal::kPaymentStatus);
  return FiscalDateBefore(day, flag, line.Get<DayNumber>(journal::kDate), lineFlag) == 0 &&
         line.Get<std::int16_t>(journal::kSecondKind) == kPayRunKind && (flags & kLiabilityBit) != 0 &&
         (role == 0 || role == 1) && line.IdAt(journal::kAccount) == account && IsLiabilityCategory(CategoryOf(line));
}

}  // namespace

double Account_PayrollLiabilityTotal(std::int32_t account) {
  const DayNumber day = CurrentReportRequest.fromDate;
  const std::int32_t flag = CurrentReportRequest.fromAdjustment;
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, flag != 0, &year, &period);
  std::uint8_t key[10];
  const auto year16 = static_cast<std::int16_t>(year);
  std::memcpy(key, &kPayrollClass, 2);
  std::memcpy(key + 2, &year16, 2);
  std::memcpy(key + 4, &period, 2);
  std::memcpy(key + 6, &day, 4);
  double total = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByClassAndDate, key, 10, kRelationLessOrEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByClassAndDate, key, 10, kRelationLessOrEqual)) {
    const RecordImage line = Line(id);
    if (!IsLiabilityLine(line, account, day, flag)) continue;
    const double amount = line.Get<double>(journal::kAmount);
    total += (line.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0 ? amount : -amount;
  }
  return RoundToDecimals(2, total);
}

std::int32_t PayLine_GetEmployee(std::int32_t payLine) {
  const RecordImage line(kRecordTypePayLine, payLine < 0 ? -payLine : payLine);
  if (!line.Exists() || line.IdAt(kPayLineCard) != 0) return line.IdAt(kPayLineCard);
  const auto chain = line.Get<std::int32_t>(kPayLineChain);
  std::uint8_t key[4];
  std::memcpy(key, &chain, 4);
  for (std::int32_t id = FindRecordId(kRecordTypePayLine, kPayLinesByChain, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypePayLine, kPayLinesByChain, key, 4, kRelationEqual)) {
    const std::int32_t card = RecordImage(kRecordTypePayLine, id).IdAt(kPayLineCard);
    if (card != 0) return card;
  }
  return 0;
}

void PayLineEmployeeField(std::int32_t payLine, char* out) { WriteLongValue(PayLine_GetEmployee(payLine), out); }

namespace {

// The pay line itself when it has no predecessor, else the first pay line
// of its chain.
RecordImage PayLine_FirstOfSet(std::int32_t payLine) {
  RecordImage line(kRecordTypePayLine, payLine);
  if (!line.Exists() || line.Get<std::int32_t>(kPayLinePredecessor) == 0) return line;
  const auto chain = line.Get<std::int32_t>(kPayLineChain);
  std::uint8_t key[4];
  std::memcpy(key, &chain, 4);
  return RecordImage(kRecordTypePayLine, FindRecordId(kRecordTypePayLine, kPayLinesByChain, key, 4, kRelationEqual));
}

}  // namespace

void PayLineSetJobField(std::int32_t payLine, char* out) {
  const std::int32_t line = payLine < 0 && payLine != INT32_MIN ? -payLine : payLine;
  const std::int32_t job = PayLine_FirstOfSet(line).IdAt(kPayLineJob);
  if (job != 0) WriteTextValue(Job_GetText(job), out);
}

void PayLineCategoryField(std::int32_t payLine, char* out) {
  WriteLongValue(RecordImage(kRecordTypePayLine, payLine < 0 ? -payLine : payLine).IdAt(kPayLineCategory), out);
}

void PayLineValueField(std::int32_t payLine, char* out) {
  WriteLongValue(RecordImage(kRecordTypePayLine, payLine < 0 ? -payLine : payLine).Get<std::int32_t>(kPayLineValue),
                 out);
}

void PayrollLiabilityTotalField(std::int32_t account, char* out) {
  WriteMoneyValue(Account_PayrollLiabilityTotal(account < 0 ? -account : account), out);
}

double JournalLine_SignedPayrollAmount(std::int32_t lineId) {
  const RecordImage line = Line(lineId);
  const double amount = line.Get<double>(journal::kAmount);
  bool negated = (line.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0;
  if (PayrollCategory_GetTypeCode(CategoryOf(line)) == payroll_category::kExpenses) negated = !negated;
  return negated ? -amount : amount;
}

void LineCategoryKindField(std::int32_t lineId, char* out) {
  const RecordImage line = Line(lineId);
  const std::int32_t category = CategoryOf(line);
  const std::int16_t type = category == 0 ? 0 : PayrollCategory_GetTypeCode(category);
  WriteShortValue(type == 0 ? 0 : type == payroll_category::kAccruals ? 1 : 2, out);
}

void LineCategoryNameField(std::int32_t lineId, char* out) {
  const std::int32_t category = CategoryOf(Line(lineId));
  if (category != 0) WriteTextValue(PayrollCategory_GetName(category), out);
}

void LineHoursField(std::int32_t lineId, char* out) { WriteMoneyValue(Line(lineId).Get<double>(journal::kQuantity), out); }

void LineSignedAmountField(std::int32_t lineId, char* out) {
  const bool detail = CurrentReportRequest.reportId == kPaycheckDetailReport;
  WriteMoneyValue(detail && lineId > 0 ? JournalLine_SignedPayrollAmount(lineId) : 0, out);
}

void LineCategoryTypeNameField(std::int32_t lineId, char* out) {
  WriteTextValue(PayrollCategory_GetTypeName(CategoryOf(Line(lineId)), true), out);
}

void PaycheckRowAmountField(std::int32_t lineId, char* out) {
  WriteMoneyValue(PayrollTotals_RowAmount(lineId, kTotalsLastPaycheck), out);
}

void CategoryGroupNumberField(std::int32_t category, char* out) {
  const std::int16_t type = category == 0 ? 0 : PayrollCategory_GetTypeCode(category);
  WriteShortValue(type == payroll_category::kContributions ? 2 : type == payroll_category::kDeductions ? 3 : 1, out);
}

void PaycheckThirdDateField(std::int32_t line, char* out) { WritePaycheckDate(line, journal::kValueT, out); }

void PaycheckSecondDateField(std::int32_t line, char* out) { WritePaycheckDate(line, journal::kValueS, out); }
