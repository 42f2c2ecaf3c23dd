// Job, job-budget and job-account balance fields (job_fields.h).
#include "reports/fields/job_fields.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/company_links.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kRecordTypeJobBudget = 28;

// Job record: three ledgers (income, cost of sales, expenses), each an
// opening, a second opening and 26 period amounts.
constexpr int kLedgerBase[3] = {16, 256, 496};
constexpr int kSecondOpening = 8;
constexpr int kLedgerPeriods = 16;
constexpr int kLedgerTotal[3] = {248, 488, 728};
constexpr int kJobPercentComplete = 752;
constexpr int kJobNameText = 776;
constexpr int kJobNumber = 788;
constexpr int kJobNumberLength = 16;

// Job-budget record.
constexpr int kBudgetOpening = 16;
constexpr int kBudgetSecondOpening = 24;
constexpr int kBudgetPeriods = 32;
constexpr int kBudgetAmountA = 248;
constexpr int kBudgetAmountB = 256;
constexpr int kBudgetAccount = 264;
constexpr int kBudgetJob = 268;
constexpr std::int16_t kBudgetIndexByKey = 2;
constexpr std::int16_t kBudgetFromLines = 51;
constexpr std::int16_t kBudgetFromAllocations = 131;

// Allocation row.
constexpr int kAllocationAmount = 16;
constexpr int kAllocationJob = 28;
constexpr int kAllocationFlags = 36;
constexpr int kAllocationDate = 44;
constexpr int kAllocationPeriod = 52;
constexpr int kAllocationYear = 54;
constexpr int kAllocationAccount = 48;
constexpr int kAllocationOrdinaryWord = 40;
constexpr std::uint32_t kCreditBit = 1u << 0;
constexpr std::int16_t kAllocationIndexByJob = 5;
constexpr std::int16_t kAllocationIndexByAccount = 7;

// Journal line.
constexpr std::uint32_t kNegatedAmountBit = 1u << 8;
constexpr std::int16_t kJournalIndexByJob = 9;

// Account record.
constexpr int kAccountParent = 480;
constexpr int kAccountCreditWord = 496;
constexpr int kAccountLevel = 500;
constexpr int kAccountType = 502;
constexpr std::int32_t kDeepestLevel = 4;

constexpr std::int32_t kPeriodsPerYear = 13;
constexpr std::int16_t kJobTexts = 990;
constexpr std::int32_t kJobMarkItem = 147;

const ReportRequest& Request() { return CurrentReportRequest; }

double Round2(double x) { return RoundToDecimals(2, x); }

// Element [year][period] of 26 period doubles from the offset; 0 outside.
double PeriodElement(const RecordImage& record, int base, std::int32_t year, std::int32_t period) {
  if (year < 0 || year > 1 || period < 1 || period > kPeriodsPerYear) return 0;
  return record.Get<double>(base + 8 * (kPeriodsPerYear * year + period - 1));
}

bool IsCreditAccount(std::int32_t account) {
  return (RecordImage(kRecordTypeAccount, account).Get<std::uint32_t>(kAccountCreditWord) & 1u) != 0;
}

// A fiscal position: year index, period and day, ordered in that order.
struct FiscalPosition {
  std::int32_t year = 0;
  std::int32_t period = 0;
  DayNumber day = 0;
  auto Tie() const { return std::tie(year, period, day); }
  bool operator<(const FiscalPosition& o) const { return Tie() < o.Tie(); }
};

FiscalPosition FromDatePosition() {
  FiscalPosition position;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(Request().fromDate, Request().fromAdjustment != 0, &position.year, &period);
  position.period = period;
  position.day = Request().fromDate;
  return position;
}

bool IsFirstDayOfMonth(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.day == 1;
}

// Ids of the records whose key on the index starts with the prefix, in key order.
std::vector<std::int32_t> IdsWithPrefix(std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                                        std::int16_t length) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(type, index, prefix, length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(type, index, prefix, length, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

FiscalPosition LinePosition(const RecordImage& line) {
  return {line.Get<std::int16_t>(journal::kYearIndex), line.Get<std::int16_t>(journal::kPeriod),
          line.Get<DayNumber>(journal::kDate)};
}

FiscalPosition AllocationPosition(const RecordImage& row) {
  return {row.Get<std::int16_t>(kAllocationYear), row.Get<std::int16_t>(kAllocationPeriod),
          row.Get<DayNumber>(kAllocationDate)};
}

std::int32_t FindBudget(std::int16_t kind, std::int32_t account, std::int32_t job) {
  std::uint8_t key[10];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &account, 4);
  std::memcpy(key + 6, &job, 4);
  return FindRecordId(kRecordTypeJobBudget, kBudgetIndexByKey, key, sizeof key, kRelationEqual);
}

// The budget record's balance before the period (y, p).
double BudgetBalanceBefore(std::int32_t budgetId, bool credit, std::int32_t y, std::int32_t p) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  if (!budget.Exists()) return 0;
  const double sign = credit ? -1 : 1;
  double total = sign * (budget.Get<double>(kBudgetSecondOpening) + budget.Get<double>(kBudgetOpening));
  for (std::int32_t i = 0; i <= 1; ++i) {
    for (std::int32_t j = 1; j <= kPeriodsPerYear; ++j) {
      if (i < y || (i == y && j < p)) total += sign * PeriodElement(budget, kBudgetPeriods, i, j);
    }
  }
  return total;
}

// The job's lines on the account from (y, p) up to the from date.
double LinesBefore(std::int32_t job, std::int32_t account, const FiscalPosition& start, const FiscalPosition& end) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &job, 4);
  double sum = 0;
  for (std::int32_t id : IdsWithPrefix(kRecordTypeJournal, kJournalIndexByJob, prefix, sizeof prefix)) {
    const RecordImage line(kRecordTypeJournal, id);
    const FiscalPosition at = LinePosition(line);
    if (at < start || !(at < end) || line.IdAt(journal::kAccount) != account) continue;
    const double amount = line.Get<double>(journal::kAmount);
    sum += (line.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0 ? amount : -amount;
  }
  return sum;
}

double AllocationsBefore(std::int32_t job, std::int32_t account, const FiscalPosition& start,
                         const FiscalPosition& end) {
  std::uint8_t prefix[8];
  std::memcpy(prefix, &account, 4);
  std::memcpy(prefix + 4, &job, 4);
  double sum = 0;
  for (std::int32_t id : IdsWithPrefix(kRecordTypeAllocation, kAllocationIndexByAccount, prefix, sizeof prefix)) {
    const RecordImage row(kRecordTypeAllocation, id);
    const FiscalPosition at = AllocationPosition(row);
    if (at < start || !(at < end)) continue;
    const double amount = row.Get<double>(kAllocationAmount);
    sum += (row.Get<std::uint32_t>(kAllocationFlags) & kCreditBit) != 0 ? amount : -amount;
  }
  return sum;
}

// Allocation rows of the job, negated when not credits, to cents; rows on
// accounts of type 2 or lower count nothing.
double AllocationProfit(const RecordImage& row, bool negate) {
  double value = row.Get<double>(kAllocationAmount);
  if ((row.Get<std::uint32_t>(kAllocationFlags) & kCreditBit) == 0) value = -value;
  if (negate) value = -value;
  value = Round2(value);
  const RecordImage account(kRecordTypeAccount, row.IdAt(kAllocationAccount));
  if (value != 0 && account.Exists() && account.Get<std::int16_t>(kAccountType) <= 2) return 0;
  return value;
}

double AllocationProfitSince(std::int32_t job, const FiscalPosition& from, std::int32_t y, std::int32_t p) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &job, 4);
  std::vector<std::int32_t> ids = IdsWithPrefix(kRecordTypeAllocation, kAllocationIndexByJob, prefix, sizeof prefix);
  double sum = 0;
  if (y < 0) {
    // Backwards from the last row of the years before the previous one.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      const RecordImage row(kRecordTypeAllocation, *it);
      const FiscalPosition at = AllocationPosition(row);
      if (std::tie(at.year, at.period) > std::make_tuple(-1, 13)) continue;
      if (!(at < from)) break;
      sum += AllocationProfit(row, true);
    }
    return sum;
  }
  const FiscalPosition start = y > 1 ? FiscalPosition{2, 0, 0} : FiscalPosition{y, p, 0};
  for (std::int32_t id : ids) {
    const RecordImage row(kRecordTypeAllocation, id);
    const FiscalPosition at = AllocationPosition(row);
    if (at < start) continue;
    if (!(at < from)) break;
    sum += AllocationProfit(row, false);
  }
  return sum;
}

double LedgerOpenings(const RecordImage& job) {
  double r = 0;
  for (int offset : {0, kSecondOpening}) {
    r += Round2(-job.Get<double>(kLedgerBase[0] + offset)) - job.Get<double>(kLedgerBase[1] + offset) -
         job.Get<double>(kLedgerBase[2] + offset);
  }
  return r;
}

double LedgerPeriodProfit(const RecordImage& job, std::int32_t i, std::int32_t j) {
  return Round2(-PeriodElement(job, kLedgerBase[0] + kLedgerPeriods, i, j)) -
         PeriodElement(job, kLedgerBase[1] + kLedgerPeriods, i, j) -
         PeriodElement(job, kLedgerBase[2] + kLedgerPeriods, i, j);
}

sys::CString JobName(const RecordImage& job) { return GetType2Text(1, job.IdAt(kJobNameText)); }

std::string JobNumber(const RecordImage& job) { return job.Text(kJobNumber, kJobNumberLength); }

double SignedForBudgetAccount(const RecordImage& budget, double value) {
  return IsCreditAccount(budget.IdAt(kBudgetAccount)) ? -value : value;
}

double PercentComplete(const RecordImage& budget) {
  return RecordImage(kRecordTypeJob, budget.IdAt(kBudgetJob)).Get<double>(kJobPercentComplete);
}

double SignedAllocationAmount(const RecordImage& row) {
  const double amount = row.Get<double>(kAllocationAmount);
  return (row.Get<std::uint32_t>(kAllocationFlags) & kCreditBit) != 0 ? -amount : amount;
}

void WriteJobLedgerPeriod(std::int32_t jobId, int ledger, double sign, char* out) {
  const RecordImage job(kRecordTypeJob, jobId);
  WriteMoneyValue(sign * PeriodElement(job, kLedgerBase[ledger] + kLedgerPeriods, PeriodCursor.year,
                                       PeriodCursor.period),
                  out);
}

void WriteAllocationDate(std::int32_t rowId, bool shown, char* out) {
  const RecordImage row(kRecordTypeAllocation, rowId);
  WriteLongValue(shown ? static_cast<std::int32_t>(row.Get<DayNumber>(kAllocationDate)) : 0, out);
}

void TakeWorkingValue(std::int32_t slot, char* out) {
  WriteMoneyValue(ReportWorkingValues[slot], out);
  ReportWorkingValues[slot] = 0;
}

// Adds an allocation row's amount, or subtracts it when the row is a credit.
double CreditSubtracted(const RecordImage& row) {
  const double amount = row.Get<double>(kAllocationAmount);
  return (row.Get<std::uint32_t>(kAllocationFlags) & kCreditBit) != 0 ? -amount : amount;
}

bool IsOrdinaryAllocation(const RecordImage& row) { return row.Get<std::int32_t>(kAllocationOrdinaryWord) == 0; }

std::vector<std::int32_t> AllocationsOfJob(std::int32_t job) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &job, 4);
  return IdsWithPrefix(kRecordTypeAllocation, kAllocationIndexByJob, prefix, sizeof prefix);
}

// The rows of the from date's period dated after it, taken back out.
double RowsAfterFromDate(std::int32_t job) {
  const FiscalPosition from = FromDatePosition();
  if ((Request().fromDate == 0 && Request().fromAdjustment == 0) || from.period <= 0) return 0;
  DayNumber last = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(static_cast<std::int16_t>(from.period), static_cast<std::int16_t>(from.year), false, &last,
                     &isPeriod13);
  if (Request().fromDate >= last) return 0;
  const std::vector<std::int32_t> ids = AllocationsOfJob(job);
  double t = 0;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const RecordImage row(kRecordTypeAllocation, *it);
    const FiscalPosition at = AllocationPosition(row);
    if (std::tie(at.year, at.period) > std::tie(from.year, from.period)) continue;
    if (at.day <= Request().fromDate) break;
    if (at.day <= last && IsOrdinaryAllocation(row)) t -= CreditSubtracted(row);
  }
  return t;
}

// The ordinary rows from the first day of the report's fiscal year to the from date.
double RowsOfLaterYear(std::int32_t job) {
  DayNumber first = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(1, static_cast<std::int16_t>(Request().fiscalYear), true, &first, &isPeriod13);
  double t = 0;
  for (std::int32_t id : AllocationsOfJob(job)) {
    const RecordImage row(kRecordTypeAllocation, id);
    const DayNumber day = row.Get<DayNumber>(kAllocationDate);
    if (day < first || day > Request().fromDate) continue;
    if (IsOrdinaryAllocation(row)) t += CreditSubtracted(row);
  }
  return t;
}

}  // namespace

double JobOpeningBalance(std::int32_t jobId) {
  if (Request().fiscalYear > 1) return Round2(RowsOfLaterYear(jobId));
  const RecordImage job(kRecordTypeJob, jobId);
  if (!job.Exists()) return 0;
  double t = 0;
  for (std::int32_t p = 1; p <= Request().lastPeriod; ++p) {
    for (int ledger = 0; ledger < 3; ++ledger) {
      t += PeriodElement(job, kLedgerBase[ledger] + kLedgerPeriods, Request().fiscalYear, p);
    }
  }
  return Round2(t + RowsAfterFromDate(jobId));
}

double JobAccountOpeningBalance(std::int32_t job, std::int32_t account, bool fromLines) {
  if (job <= 0 || account <= 0) return 0;
  const bool credit = IsCreditAccount(account);
  const FiscalPosition unclamped = FromDatePosition();
  FiscalPosition from = unclamped;
  if (from.year > 1) from = {2, 1, from.day};
  const std::int32_t budget = FindBudget(fromLines ? kBudgetFromLines : kBudgetFromAllocations, account, job);
  const double total = BudgetBalanceBefore(budget, credit, from.year, from.period);
  if (IsFirstDayOfMonth(Request().fromDate) && from.year == unclamped.year && from.period == unclamped.period) {
    return total;
  }
  const FiscalPosition start{from.year, from.period, 0};
  double s = fromLines ? LinesBefore(job, account, start, unclamped)
                       : AllocationsBefore(job, account, start, unclamped);
  if (!credit) s = -s;
  return total + s;
}

double JobProfitBeforeDate(std::int32_t jobId) {
  const RecordImage job(kRecordTypeJob, jobId);
  if (!job.Exists()) return 0;
  const FiscalPosition from = FromDatePosition();
  double r = LedgerOpenings(job);
  for (std::int32_t i = 0; i <= 1; ++i) {
    for (std::int32_t j = 1; j <= kPeriodsPerYear; ++j) {
      if (i < from.year || (i == from.year && j < from.period)) r += LedgerPeriodProfit(job, i, j);
    }
  }
  DayNumber first = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(static_cast<std::int16_t>(from.period), static_cast<std::int16_t>(from.year), true, &first,
                     &isPeriod13);
  if (from.year >= 0 && from.year <= 1 && Request().fromDate == first) return r;
  return r + AllocationProfitSince(jobId, from, from.year, from.period);
}

void JobNegatedIncomeTotalField(std::int32_t job, char* out) {
  WriteMoneyValue(-RecordImage(kRecordTypeJob, job).Get<double>(kLedgerTotal[0]), out);
}

void JobNegatedProfitTotalField(std::int32_t jobId, char* out) {
  const RecordImage job(kRecordTypeJob, jobId);
  WriteMoneyValue(-(job.Get<double>(kLedgerTotal[0]) + job.Get<double>(kLedgerTotal[1]) +
                    job.Get<double>(kLedgerTotal[2])),
                  out);
}

void JobNegatedIncomeOpeningField(std::int32_t job, char* out) {
  WriteMoneyValue(-RecordImage(kRecordTypeJob, job).Get<double>(kLedgerBase[0]), out);
}

void JobCostOpeningField(std::int32_t job, char* out) {
  WriteMoneyValue(RecordImage(kRecordTypeJob, job).Get<double>(kLedgerBase[1]), out);
}

void JobExpenseOpeningField(std::int32_t job, char* out) {
  WriteMoneyValue(RecordImage(kRecordTypeJob, job).Get<double>(kLedgerBase[2]), out);
}

void JobNegatedIncomePeriodField(std::int32_t job, char* out) { WriteJobLedgerPeriod(job, 0, -1, out); }

void JobCostPeriodField(std::int32_t job, char* out) { WriteJobLedgerPeriod(job, 1, 1, out); }

void JobExpensePeriodField(std::int32_t job, char* out) { WriteJobLedgerPeriod(job, 2, 1, out); }

void JobNumberField(std::int32_t job, char* out) { WriteTextValue(JobNumber(RecordImage(kRecordTypeJob, job)), out); }

void JobNameIfNumberedField(std::int32_t jobId, char* out) {
  const RecordImage job(kRecordTypeJob, jobId);
  WriteTextValue(JobNumber(job).empty() ? sys::CString() : JobName(job), out);
}

void JobNumberAndNameField(std::int32_t jobId, char* out) {
  const RecordImage job(kRecordTypeJob, jobId);
  const std::string number = JobNumber(job);
  const std::string name = JobName(job).c_str();
  WriteTextValue(number.empty() ? name : number + " " + name, out);
}

void JobTextAndNameField(std::int32_t jobId, char* out) {
  const RecordImage job(kRecordTypeJob, jobId);
  std::string text = Job_GetText(jobId).c_str();
  text += "  ";
  text += JobName(job).c_str();
  text += "     ";
  text += GetIndString(kJobTexts, kJobMarkItem).c_str();
  WriteTextValue(text, out);
}

void JournalLineNegatedAmountField(std::int32_t lineId, char* out) {
  const RecordImage line(kRecordTypeJournal, lineId);
  double amount = line.Get<double>(journal::kAmount);
  if ((line.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0) amount = -amount;
  WriteMoneyValue(lineId > 0 ? -amount : 0.0, out);
}

void JournalLineJobOpeningField(std::int32_t lineId, char* out) {
  const RecordImage line(kRecordTypeJournal, lineId);
  WriteMoneyValue(JobAccountOpeningBalance(line.IdAt(journal::kJob), line.IdAt(journal::kAccount), true), out);
}

void AllocationProfitBeforeDateField(std::int32_t row, char* out) {
  WriteMoneyValue(JobProfitBeforeDate(RecordImage(kRecordTypeAllocation, row).IdAt(kAllocationJob)), out);
}

void AllocationSignedAmountField(std::int32_t row, char* out) {
  WriteMoneyValue(SignedAllocationAmount(RecordImage(kRecordTypeAllocation, row)), out);
}

void AllocationDateFirstColumnField(std::int32_t row, char* out) {
  WriteAllocationDate(row, Request().dateColumn == 0, out);
}

void AllocationDateSecondColumnField(std::int32_t row, char* out) {
  WriteAllocationDate(row, Request().dateColumn == 1, out);
}

void BudgetJobField(std::int32_t budget, char* out) {
  const std::int32_t job = RecordImage(kRecordTypeJobBudget, budget).IdAt(kBudgetJob);
  WriteLongValue(Request().jobDetailOff != 0 ? 0 : job, out);
}

void BudgetAccountAtLevelField(std::int32_t budget, char* out) {
  std::int32_t account = RecordImage(kRecordTypeJobBudget, budget).IdAt(kBudgetAccount);
  if (Request().accountLevel < kDeepestLevel) {
    // Bounded by the levels an account can have, so a looping parent chain ends.
    for (int step = 0; step < kDeepestLevel + 1; ++step) {
      const RecordImage record(kRecordTypeAccount, account);
      if (!record.Exists() || record.Get<std::int16_t>(kAccountLevel) <= Request().accountLevel) break;
      account = record.IdAt(kAccountParent);
    }
  }
  WriteLongValue(account, out);
}

void BudgetSignedAmountBField(std::int32_t budgetId, char* out) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  WriteMoneyValue(SignedForBudgetAccount(budget, budget.Get<double>(kBudgetAmountB)), out);
}

void BudgetEarnedAmountBField(std::int32_t budgetId, char* out) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  WriteMoneyValue(SignedForBudgetAccount(budget, budget.Get<double>(kBudgetAmountB)) * PercentComplete(budget) / 100,
                  out);
}

void BudgetSignedAmountAField(std::int32_t budgetId, char* out) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  WriteMoneyValue(SignedForBudgetAccount(budget, budget.Get<double>(kBudgetAmountA)), out);
}

void BudgetNegatedAmountBField(std::int32_t budgetId, char* out) {
  WriteMoneyValue(-RecordImage(kRecordTypeJobBudget, budgetId).Get<double>(kBudgetAmountB), out);
}

void BudgetEarnedNegatedAmountBField(std::int32_t budgetId, char* out) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  WriteMoneyValue(-budget.Get<double>(kBudgetAmountB) * PercentComplete(budget) / 100, out);
}

void BudgetNegatedAmountAField(std::int32_t budgetId, char* out) {
  WriteMoneyValue(-RecordImage(kRecordTypeJobBudget, budgetId).Get<double>(kBudgetAmountA), out);
}

void BudgetSignedPeriodField(std::int32_t budgetId, char* out) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  WriteMoneyValue(SignedForBudgetAccount(
                      budget, PeriodElement(budget, kBudgetPeriods, PeriodCursor.year, PeriodCursor.period)),
                  out);
}

void BudgetSignedOpeningField(std::int32_t budgetId, char* out) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  WriteMoneyValue(SignedForBudgetAccount(budget, budget.Get<double>(kBudgetOpening)), out);
}

void TakeWorkingValue2Field(std::int32_t /*id*/, char* out) { TakeWorkingValue(2, out); }

void TakeWorkingValue3Field(std::int32_t /*id*/, char* out) { TakeWorkingValue(3, out); }

namespace {

constexpr std::int32_t kJobPairsReport = 426;
constexpr std::uint32_t kAllocationYearEndBit = 1u << 1;
constexpr std::uint32_t kLineYearEndBit = 1u << 9;

// The job-account pairs of the job balance report and their amounts.
std::vector<JobAccountAmount> jobAccountAmounts;

bool ReportReadsAllocationRows() { return Request().reportNumber == 425 || Request().reportNumber == 341; }

std::int16_t ClassificationOf(std::int32_t account) {
  return RecordImage(kRecordTypeAccount, account).Get<std::int16_t>(kAccountType);
}

// Amounts of credit-natured classifications (income and other income, and
// with the balance classes liabilities and equity) are shown negated.
double SignedByClass(std::int32_t account, double amount, bool withBalanceClasses) {
  const std::int16_t c = ClassificationOf(account);
  const bool credit = c == 3 || c == 7 || (withBalanceClasses && (c == 1 || c == 2));
  return credit ? -amount : amount;
}

// A point in fiscal order: a day with its year-end adjustment flag.
struct FiscalPoint {
  DayNumber day = 0;
  std::int32_t flag = 0;
};

bool Before(const FiscalPoint& a, const FiscalPoint& b) { return FiscalDateBefore(a.day, a.flag, b.day, b.flag) != 0; }

// The journal lines of the job on the account in one period, signed (credits
// negative), each with its point.
std::vector<std::pair<FiscalPoint, double>> JobLinesOfPeriod(std::int32_t job, std::int32_t account, std::int32_t y,
                                                             std::int32_t p) {
  std::uint8_t prefix[8];
  const auto year = static_cast<std::int16_t>(y);
  const auto period = static_cast<std::int16_t>(p);
  std::memcpy(prefix, &job, 4);
  std::memcpy(prefix + 4, &year, 2);
  std::memcpy(prefix + 6, &period, 2);
  std::vector<std::pair<FiscalPoint, double>> lines;
  for (std::int32_t id : IdsWithPrefix(kRecordTypeJournal, kJournalIndexByJob, prefix, sizeof prefix)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (line.IdAt(journal::kAccount) != account) continue;
    const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
    const double amount = line.Get<double>(journal::kAmount);
    lines.push_back({{line.Get<DayNumber>(journal::kDate), (flags & kLineYearEndBit) != 0 ? 1 : 0},
                     (flags & kNegatedAmountBit) != 0 ? -amount : amount});
  }
  return lines;
}

// The allocation rows of the account and job in one period, signed.
std::vector<std::pair<FiscalPoint, double>> PairAllocationsOfPeriod(std::int32_t job, std::int32_t account,
                                                                    std::int32_t y, std::int32_t p) {
  std::uint8_t prefix[12];
  const auto year = static_cast<std::int16_t>(y);
  const auto period = static_cast<std::int16_t>(p);
  std::memcpy(prefix, &account, 4);
  std::memcpy(prefix + 4, &job, 4);
  std::memcpy(prefix + 8, &year, 2);
  std::memcpy(prefix + 10, &period, 2);
  std::vector<std::pair<FiscalPoint, double>> rows;
  for (std::int32_t id : IdsWithPrefix(kRecordTypeAllocation, kAllocationIndexByAccount, prefix, sizeof prefix)) {
    const RecordImage row(kRecordTypeAllocation, id);
    const std::uint32_t flags = row.Get<std::uint32_t>(kAllocationFlags);
    rows.push_back({{row.Get<DayNumber>(kAllocationDate), (flags & kAllocationYearEndBit) != 0 ? 1 : 0},
                    SignedAllocationAmount(row)});
  }
  return rows;
}

std::vector<std::pair<FiscalPoint, double>> PeriodEntries(std::int32_t job, std::int32_t account, std::int32_t y,
                                                          std::int32_t p) {
  return ReportReadsAllocationRows() ? PairAllocationsOfPeriod(job, account, y, p)
                                     : JobLinesOfPeriod(job, account, y, p);
}

// The budget's periods first to last of the report's year, less what the
// first period holds before the from point and the last after the to point.
double ColumnsTotal(std::int32_t budgetId, std::int32_t first, const FiscalPoint& from) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  const std::int32_t y = Request().fiscalYear;
  // The record keeps the previous and the current year only.
  if (!budget.Exists() || y < 0 || y > 1) return 0;
  const std::int32_t last = Request().lastPeriod;
  double total = 0;
  for (std::int32_t p = first; p <= last; ++p) total += PeriodElement(budget, kBudgetPeriods, y, p);
  const std::int32_t job = budget.IdAt(kBudgetJob);
  const std::int32_t account = budget.IdAt(kBudgetAccount);
  const FiscalPoint to{Request().toDate, Request().toAdjustment};
  if (from.day != 0) {
    for (const auto& [at, amount] : PeriodEntries(job, account, y, first)) {
      if (Before(at, from)) total -= amount;
    }
  }
  if (to.day != 0) {
    for (const auto& [at, amount] : PeriodEntries(job, account, y, last)) {
      if (Before(to, at)) total -= amount;
    }
  }
  return Round2(total);
}

// The allocation row's signed amount and its account; a row id may come
// negated.
std::pair<std::int32_t, double> AllocationRowAmount(std::int32_t rowId) {
  const RecordImage row(kRecordTypeAllocation, rowId < 0 ? -rowId : rowId);
  return {row.IdAt(kAllocationAccount), SignedAllocationAmount(row)};
}

const JobAccountAmount* PairEntry(std::int32_t row) {
  if (row < 1 || static_cast<std::size_t>(row) > jobAccountAmounts.size()) return nullptr;
  return &jobAccountAmounts[static_cast<std::size_t>(row) - 1];
}

// The row's account and amount for the class-signed fields: an entry of the
// job-account pairs, a job-account record of the years kept, or an
// allocation row of a later year (which only some reports read).
std::pair<std::int32_t, double> RowAccountAmount(std::int32_t row, double (*budgetAmount)(std::int32_t),
                                                 bool pairsTable, bool anyReportForRows) {
  if (pairsTable && Request().reportNumber == kJobPairsReport) {
    const JobAccountAmount* entry = PairEntry(row);
    return entry == nullptr ? std::make_pair(0, 0.0) : std::make_pair(entry->account, entry->amount);
  }
  if (Request().fiscalYear <= 1) {
    return {RecordImage(kRecordTypeJobBudget, row).IdAt(kBudgetAccount), budgetAmount(row)};
  }
  if (!anyReportForRows && !ReportReadsAllocationRows()) return {0, 0.0};
  return AllocationRowAmount(row);
}

// Minus the budget amount for the years kept, minus an allocation row's
// amount for a later year in the reports of allocation rows.
double NegatedRowAmount(std::int32_t row, double (*budgetAmount)(std::int32_t)) {
  if (Request().fiscalYear <= 1) return -budgetAmount(row);
  return ReportReadsAllocationRows() ? -AllocationRowAmount(row).second : 0;
}

}  // namespace

double GetJobAccountColumnsTotal(std::int32_t budgetId) {
  return ColumnsTotal(budgetId, Request().firstPeriod, {Request().fromDate, Request().fromAdjustment});
}

double GetJobAccountYearToDate(std::int32_t budgetId) {
  DayNumber yearStart = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(1, static_cast<std::int16_t>(Request().fiscalYear), true, &yearStart, &isPeriod13);
  return ColumnsTotal(budgetId, 1, {yearStart, 0});
}

double GetJobAccountThroughStart(std::int32_t budgetId) {
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  if (!budget.Exists()) return 0;
  const FiscalPosition from = FromDatePosition();
  double total = budget.Get<double>(kBudgetOpening) + budget.Get<double>(kBudgetSecondOpening);
  for (std::int32_t i = 0; i <= 1; ++i) {
    for (std::int32_t j = 1; j <= kPeriodsPerYear; ++j) {
      if (i < from.year || (i == from.year && j <= from.period)) total += PeriodElement(budget, kBudgetPeriods, i, j);
    }
  }
  if (from.year >= 0 && from.year <= 1) {
    const FiscalPoint start{Request().fromDate, Request().fromAdjustment};
    for (const auto& [at, amount] :
         PairAllocationsOfPeriod(budget.IdAt(kBudgetJob), budget.IdAt(kBudgetAccount), from.year, from.period)) {
      if (Before(start, at)) total -= amount;
    }
  }
  return Round2(total);
}

void ClearJobAccountAmounts() { jobAccountAmounts.clear(); }

std::int32_t AddJobAccountAmount(std::int32_t job, std::int32_t account, double amount) {
  jobAccountAmounts.push_back({job, account, amount});
  return static_cast<std::int32_t>(jobAccountAmounts.size());
}

void RowAccountField(std::int32_t row, char* out) {
  if (Request().reportNumber == kJobPairsReport) {
    const JobAccountAmount* entry = PairEntry(row);
    WriteLongValue(entry == nullptr ? 0 : entry->account, out);
    return;
  }
  if (row == 0) {
    WriteLongValue(0, out);
    return;
  }
  if (Request().fiscalYear <= 1) {
    WriteLongValue(RecordImage(kRecordTypeJobBudget, row).IdAt(kBudgetAccount), out);
  } else if (ReportReadsAllocationRows()) {
    WriteLongValue(RecordImage(kRecordTypeAllocation, row).IdAt(kAllocationAccount), out);
  } else {
    WriteLongValue(RecordImage(kRecordTypeJournal, row).IdAt(journal::kAccount), out);
  }
}

void RowJobField(std::int32_t row, char* out) {
  if (Request().reportNumber == kJobPairsReport) {
    const JobAccountAmount* entry = PairEntry(row);
    WriteLongValue(entry == nullptr ? 0 : entry->job, out);
    return;
  }
  if (row == 0) {
    WriteLongValue(0, out);
    return;
  }
  if (Request().fiscalYear <= 1) {
    WriteLongValue(RecordImage(kRecordTypeJobBudget, row).IdAt(kBudgetJob), out);
  } else if (ReportReadsAllocationRows()) {
    WriteLongValue(RecordImage(kRecordTypeAllocation, row).IdAt(kAllocationJob), out);
  } else {
    WriteLongValue(RecordImage(kRecordTypeJournal, row).IdAt(journal::kJob), out);
  }
}

void ColumnsActivityField(std::int32_t row, char* out) {
  const auto [account, amount] = RowAccountAmount(row, GetJobAccountColumnsTotal, true, false);
  WriteMoneyValue(SignedByClass(account, amount, true), out);
}

void YearToDateActivityField(std::int32_t row, char* out) {
  const auto [account, amount] = RowAccountAmount(row, GetJobAccountYearToDate, false, false);
  WriteMoneyValue(SignedByClass(account, amount, false), out);
}

void BalanceAtStartField(std::int32_t row, char* out) {
  const auto [account, amount] = RowAccountAmount(row, GetJobAccountThroughStart, true, true);
  const double shown = SignedByClass(account, amount, true);
  if (ClassificationOf(account) > 0) ReportWorkingValues[2] += shown;
  WriteMoneyValue(shown, out);
}

void NegatedColumnsActivityField(std::int32_t row, char* out) {
  WriteMoneyValue(NegatedRowAmount(row, GetJobAccountColumnsTotal), out);
}

void NegatedYearToDateActivityField(std::int32_t row, char* out) {
  WriteMoneyValue(NegatedRowAmount(row, GetJobAccountYearToDate), out);
}

namespace {

constexpr std::int16_t kBudgetIndexByPair = 3;  // job, account
constexpr int kAllocationJournalLine = 24;
constexpr int kAllocationSaleLine = 32;
constexpr std::int16_t kBalanceSheetClassesBelow = 3;

// The sum of periods 1 to count of a budget's block.
double BlockPeriods(const RecordImage& budget, std::int32_t year, std::int32_t count) {
  double sum = 0;
  for (std::int32_t p = 1; p <= count; ++p) sum += PeriodElement(budget, kBudgetPeriods, year, p);
  return sum;
}

double BudgetOpenings(const RecordImage& budget) {
  return budget.Get<double>(kBudgetOpening) + budget.Get<double>(kBudgetSecondOpening);
}

// Signed as the allocation rows post: the amount, negated for a credit.
double PostedAllocationAmount(const RecordImage& row) {
  const double amount = Round2(row.Get<double>(kAllocationAmount));
  return (row.Get<std::uint32_t>(kAllocationFlags) & kCreditBit) != 0 ? -amount : amount;
}

std::int32_t AllocationDateFlag(const RecordImage& row) {
  return (row.Get<std::uint32_t>(kAllocationFlags) & kAllocationYearEndBit) != 0 ? 1 : 0;
}

// The pair's allocation rows from the start of period (y, p) dated before
// the report's from date.
double PairAllocationsBeforeStart(std::int32_t job, std::int32_t account, std::int32_t y, std::int32_t p) {
  std::uint8_t key[12];
  const auto year = static_cast<std::int16_t>(y);
  const auto period = static_cast<std::int16_t>(p);
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &job, 4);
  std::memcpy(key + 8, &year, 2);
  std::memcpy(key + 10, &period, 2);
  double sum = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeAllocation, kAllocationIndexByAccount, key, 12, kRelationGreaterOrEqual);
       id != 0;
       id = NextMatchingRecordId(kRecordTypeAllocation, kAllocationIndexByAccount, key, 12, kRelationGreaterOrEqual)) {
    const RecordImage row(kRecordTypeAllocation, id);
    if (row.IdAt(kAllocationAccount) != account || row.IdAt(kAllocationJob) != job) break;
    if (FiscalDateBefore(row.Get<DayNumber>(kAllocationDate), AllocationDateFlag(row), Request().fromDate,
                         Request().fromAdjustment) == 0) {
      break;
    }
    sum += PostedAllocationAmount(row);
  }
  return sum;
}

// The pair's allocation rows from the first day of the report's fiscal
// year up to its from date.
double PairAllocationsOfYearToStart(std::int32_t job, std::int32_t account) {
  DayNumber yearStart = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(1, static_cast<std::int16_t>(Request().fiscalYear), true, &yearStart, &isPeriod13);
  const FiscalPeriod first = FiscalPeriodOf(yearStart, 0);
  std::uint8_t key[16];
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &job, 4);
  std::memcpy(key + 8, &first.yearIndex, 2);
  std::memcpy(key + 10, &first.period, 2);
  std::memcpy(key + 12, &yearStart, 4);
  double sum = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeAllocation, kAllocationIndexByAccount, key, 16, kRelationGreaterOrEqual);
       id != 0;
       id = NextMatchingRecordId(kRecordTypeAllocation, kAllocationIndexByAccount, key, 16, kRelationGreaterOrEqual)) {
    const RecordImage row(kRecordTypeAllocation, id);
    if (row.IdAt(kAllocationAccount) != account || row.IdAt(kAllocationJob) != job) break;
    if (FiscalDateInRange(row.Get<DayNumber>(kAllocationDate), AllocationDateFlag(row), yearStart, 0,
                          Request().fromDate, Request().fromAdjustment) == 0) {
      break;
    }
    sum += PostedAllocationAmount(row);
  }
  return sum;
}

}  // namespace

void GetJobAccountOpeningBalance(std::int32_t allocationId, double* out) {
  *out = 0;
  const RecordImage allocation(kRecordTypeAllocation, allocationId);
  const std::int32_t job = allocation.IdAt(kAllocationJob);
  const std::int32_t account = allocation.IdAt(kAllocationAccount);
  if (job == 0 || account == 0) return;
  FiscalPosition from = FromDatePosition();
  if (from.year > 1) from = {2, 1, from.day};
  const RecordImage budget(kRecordTypeJobBudget, FindBudget(kBudgetFromAllocations, account, job));
  double sum = 0;
  if (ClassificationOf(account) < kBalanceSheetClassesBelow || from.year == 2) {
    sum = BudgetOpenings(budget);
    for (std::int32_t j = 0; j <= 1 && j <= from.year; ++j) {
      sum += BlockPeriods(budget, j, j < from.year ? kPeriodsPerYear : from.period - 1);
    }
  } else if (from.year == 0 || from.year == 1) {
    sum = BlockPeriods(budget, from.year, from.period - 1);
  }
  const bool wholePeriods = (from.year == 0 || from.year == 1) && from.period != kPeriodsPerYear &&
                            IsFirstDayOfMonth(Request().fromDate);
  if (!wholePeriods) sum += PairAllocationsBeforeStart(job, account, from.year, from.year == 2 ? 0 : from.period);
  *out = sum;
}

double GetJobAccountOpeningForYear(std::int32_t job, std::int32_t account) {
  std::uint8_t key[8];
  std::memcpy(key, &job, 4);
  std::memcpy(key + 4, &account, 4);
  const std::int32_t budgetId = FindRecordId(kRecordTypeJobBudget, kBudgetIndexByPair, key, 8, kRelationEqual);
  if (Request().fiscalYear <= 1) return budgetId != 0 ? GetJobAccountThroughStart(budgetId) : 0;
  const RecordImage budget(kRecordTypeJobBudget, budgetId);
  double sum = 0;
  if (budget.Exists()) {
    const std::int32_t periods = CompanyHasAdjustmentPeriod() != 0 ? kPeriodsPerYear : kPeriodsPerYear - 1;
    sum = BudgetOpenings(budget) + BlockPeriods(budget, 0, periods) + BlockPeriods(budget, 1, periods);
  }
  return Round2(sum + PairAllocationsOfYearToStart(job, account));
}

namespace {

// The row's opening by its year: a job-budget record's for the years kept,
// a later year's allocation row's in the reports of allocation rows.
double BudgetOrAllocationOpening(std::int32_t row) {
  if (Request().fiscalYear <= 1) {
    const RecordImage budget(kRecordTypeJobBudget, row);
    if (!budget.Exists()) return 0;
    return JobAccountOpeningBalance(budget.IdAt(kBudgetJob), budget.IdAt(kBudgetAccount),
                                    budget.Kind() == kBudgetFromLines);
  }
  if (!ReportReadsAllocationRows()) return 0;
  const RecordImage allocation(kRecordTypeAllocation, row);
  return JobAccountOpeningBalance(allocation.IdAt(kAllocationJob), allocation.IdAt(kAllocationAccount), false);
}

// A budget's amount B in its account's sign, to cents.
double SignedAmountB(const RecordImage& budget) {
  return Round2(SignedForBudgetAccount(budget, budget.Get<double>(kBudgetAmountB)));
}

// The budgeted amount of the row: its own job-budget record's for the years
// kept, for a later year's allocation row (in the reports of allocation
// rows) that of its job and account.
double RowActivity(std::int32_t row) {
  if (Request().fiscalYear <= 1) return SignedAmountB(RecordImage(kRecordTypeJobBudget, row));
  if (!ReportReadsAllocationRows()) return 0;
  const RecordImage allocation(kRecordTypeAllocation, row);
  const std::int32_t job = allocation.IdAt(kAllocationJob);
  const std::int32_t account = allocation.IdAt(kAllocationAccount);
  std::uint8_t key[8];
  std::memcpy(key, &job, 4);
  std::memcpy(key + 4, &account, 4);
  return SignedAmountB(RecordImage(kRecordTypeJobBudget,
                                   FindRecordId(kRecordTypeJobBudget, kBudgetIndexByPair, key, 8, kRelationEqual)));
}

}  // namespace

double RowOpeningBalance(std::int32_t row) {
  const std::int32_t report = Request().reportNumber;
  if (report == 424 || report == 427) {
    double opening = 0;
    GetJobAccountOpeningBalance(row, &opening);
    return opening;
  }
  return BudgetOrAllocationOpening(row);
}

void AllocationLineTextField(std::int32_t row, char* out) {
  const RecordImage allocation(kRecordTypeAllocation, row);
  const RecordImage saleLine(kRecordTypeDocumentLine, allocation.IdAt(kAllocationSaleLine));
  sys::CString text;
  if (saleLine.Exists()) {
    const std::int32_t description = saleLine.IdAt(sale_line::kDescriptionText);
    if (description != 0) text = GetType2Text(1, description);
  } else {
    const RecordImage line(kRecordTypeJournal, allocation.IdAt(kAllocationJournalLine));
    const std::int32_t memo = line.IdAt(journal::kHeaderText);
    if (memo != 0) text = GetType3Text(1, memo);
    if (memo != 0 && text.IsEmpty()) text = GetType3Text(2, memo);
  }
  WriteTextValue(GetNthFieldDefault(text, 1), out);
}

void RowActivityField(std::int32_t row, char* out) { WriteMoneyValue(RowActivity(row), out); }

void RowAccumulationField(std::int32_t row, char* out) {
  if (Request().jobDetailOff == 0) {
    WriteFlagValue(false, out);
    return;
  }
  const bool laterYear = Request().fiscalYear > 1;
  if (!laterYear || ReportReadsAllocationRows()) {
    const bool exists = RecordImage(laterYear ? kRecordTypeAllocation : kRecordTypeJobBudget, row).Exists();
    if (exists) {
      ReportWorkingValues[2] += BudgetOrAllocationOpening(row);
      ReportWorkingValues[3] += RowActivity(row);
    }
  }
  WriteFlagValue(true, out);
}

void RowOpeningBalanceField(std::int32_t row, char* out) { WriteMoneyValue(RowOpeningBalance(row), out); }
