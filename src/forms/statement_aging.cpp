// Statement aging (statement_aging.h).
#include "forms/statement_aging.h"

#include <cstring>
#include <limits>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/form_run_state.h"
#include "objects/record_fields.h"
#include "objects/shared_operations.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/sale_purchase_fields.h"

namespace {

constexpr std::int16_t kPurchaseKind = 23;
constexpr int kSaleTax = 16;
constexpr int kSaleFreight = 40;
constexpr int kSaleSubtotal = 56;
constexpr int kSaleBalance = 72;
constexpr int kSaleTerms = 108;
constexpr int kSaleDate = 120;
constexpr std::int16_t kJournalByDocument = 7;

// The daily rate is the monthly percentage spread over 30 days.
constexpr double kMonthlyPercentToDaily = 3000;

// The user's statement options: row balances, and statements of a period.
constexpr std::int16_t kPeriodStatementOption = 1041;

double Round2(double value) { return RoundToDecimals(2, value); }

double& Slot(std::int32_t k) { return ReportWorkingValues[k]; }

double Signed(const AppliedLine& line) { return line.credit ? -line.amount : line.amount; }

std::vector<AppliedLine> LinesAppliedTo(std::int32_t saleId) {
  std::vector<AppliedLine> lines;
  std::uint8_t key[4];
  std::memcpy(key, &saleId, 4);
  for (const std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalByDocument, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kJournalByDocument, key, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeJournal, id);
    const RecordImage line(kRecordTypeJournal, id);
    const auto flags = line.Get<std::uint32_t>(journal::kFlags);
    lines.push_back({line.Get<DayNumber>(journal::kDate), (flags & journal::kYearEnd) != 0 ? 1 : 0,
                     (flags & journal::kCredit) != 0, line.Get<double>(journal::kAmount)});
  }
  return lines;
}

bool AfterStatement(const AppliedLine& line, const FormRunState& run) {
  return FiscalDateAfter(line.date, line.yearEnd, run.rangeEnd, run.rangeEndYearEnd) != 0;
}

bool TakesBackLaterLines(const FormRunState& run) {
  return (run.options & kStatementKindOption) != 0 || GetUserDisplayOption(kPeriodStatementOption, false) != 0;
}

// The sale's balance on the statement date: its balance now, with the
// lines dated after the statement taken back out when the run asks.
double BalanceOnStatementDate(const RecordImage& sale, const std::vector<AppliedLine>& lines, const FormRunState& run) {
  double balance = sale.Get<double>(kSaleBalance);
  if (sale.Kind() == kPurchaseKind) balance = -balance;
  if (!TakesBackLaterLines(run)) return balance;
  for (const AppliedLine& line : lines) {
    if (AfterStatement(line, run)) balance += line.credit ? line.amount : -line.amount;
  }
  return balance;
}

struct DueTerms {
  DayNumber dueDate = 0;
  double dailyRate = 0;
};

DueTerms TermsOf(const RecordImage& sale) {
  const DayNumber saleDate = sale.Get<DayNumber>(kSaleDate);
  const RecordImage terms(terms::kRecordType, sale.IdAt(kSaleTerms));
  if (!terms.Exists()) return {saleDate, 0};
  std::int32_t days = terms.Get<std::int16_t>(terms::kDays2);
  AdjustDateForSchedule(saleDate, terms.Get<std::int16_t>(terms::kRule), &days);
  return {saleDate + static_cast<DayNumber>(days), terms.Get<double>(terms::kLateCharge) / kMonthlyPercentToDaily};
}

std::int32_t MonthIndex(DayNumber day) {
  DateRec date{};
  DayNumberToDateRec(day, &date);
  return date.year * 12 + date.month - 1;
}

// Ages the sale into the working values; gives its balance.
double AgeSale(std::int32_t saleId, const FormRunState& run) {
  const RecordImage sale(kRecordTypeDocument, saleId);
  if (!sale.Exists()) return 0;
  const std::vector<AppliedLine> lines = LinesAppliedTo(saleId);
  const double balance = BalanceOnStatementDate(sale, lines, run);
  const DueTerms due = TermsOf(sale);
  const std::int32_t bucket = AgingBucket(CompanyAgingRule(), run.rangeEnd, sale.Get<DayNumber>(kSaleDate), due.dueDate);
  Slot(bucket) = Round2(Slot(bucket) + balance);
  Slot(kTotalDueSlot) = Round2(Slot(kTotalDueSlot) + balance);
  if (bucket > 0 && balance > 0 && due.dailyRate != 0) {
    const double interest = AccruedInterest(lines, due.dueDate, run.rangeEnd, run.rangeEndYearEnd, due.dailyRate);
    Slot(kInterestSlot) = Round2(Slot(kInterestSlot) + interest);
    if ((run.options & kInterestInBalanceOption) != 0) {
      Slot(0) = Round2(Slot(0) + interest);
      Slot(kTotalDueSlot) = Round2(Slot(kTotalDueSlot) + interest);
    }
  }
  return balance;
}

// The row's balance on a statement that shows the sales' and payments' own
// amounts: a sale's total, a payment line's amount added to the running row
// balance.
double RowBalance(std::int32_t id) {
  if (id > 0) {
    const RecordImage sale(kRecordTypeDocument, id);
    return sale.Get<double>(kSaleSubtotal) + sale.Get<double>(kSaleFreight) + sale.Get<double>(kSaleTax);
  }
  const RecordImage line(kRecordTypeJournal, id > std::numeric_limits<std::int32_t>::min() ? -id : 0);
  const double amount = line.Get<double>(journal::kAmount);
  const bool credit = (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0;
  return Slot(kRowBalanceSlot) + (credit ? -amount : amount);
}

}  // namespace

AgingRule CompanyAgingRule() { return {GetAgingOptionA() != 0, GetAgingPeriod1(), GetAgingPeriod2()}; }

std::int32_t AgingBucket(const AgingRule& rule, DayNumber statementDate, DayNumber saleDate, DayNumber dueDate) {
  if (rule.byDays) {
    const auto overdue = static_cast<std::int64_t>(statementDate) - static_cast<std::int64_t>(dueDate);
    if (saleDate > statementDate || overdue <= 0) return 0;
    if (overdue <= rule.limit1) return 1;
    return overdue <= rule.limit2 ? 2 : 3;
  }
  const std::int32_t months = MonthIndex(statementDate) - MonthIndex(dueDate);
  if (months <= 0) return 0;
  return months >= 3 ? 3 : months;
}

double AccruedInterest(const std::vector<AppliedLine>& lines, DayNumber dueDate, DayNumber statementDate,
                       std::int32_t statementYearEnd, double dailyRate) {
  double interest = 0;
  double unpaid = 0;
  DayNumber from = dueDate;
  for (const AppliedLine& line : lines) {
    if (FiscalDateAfter(line.date, line.yearEnd, statementDate, statementYearEnd) != 0) continue;
    if (line.date > from) {
      if (unpaid > 0) interest += static_cast<double>(line.date - from) * unpaid * dailyRate;
      from = line.date;
    }
    unpaid = Round2(unpaid + Signed(line));
  }
  // An amount overpaid earns no interest back.
  if (from < statementDate && unpaid > 0) interest += static_cast<double>(statementDate - from) * unpaid * dailyRate;
  return Round2(interest);
}

void StatementRowBalanceDueField(std::int32_t id, char* out) {
  const FormRunState& run = CurrentFormRun();
  const RecordImage sale(kRecordTypeDocument, id);
  if (!run.drawingStatement || !sale.Exists()) {
    OutstandingAmountField(id, out);
    return;
  }
  WriteMoneyValue(BalanceOnStatementDate(sale, LinesAppliedTo(id), run), out);
}

void StatementAgeSaleField(std::int32_t id, char* out) {
  const FormRunState& run = CurrentFormRun();
  const double balance = id > 0 ? AgeSale(id, run) : 0;
  double value = balance;
  if ((run.options & kStatementKindOption) != 0 || GetUserDisplayOption(run.rowBalancesOption, false) == 0) {
    Slot(kRowBalanceSlot) = balance;
  } else {
    Slot(kRowBalanceSlot) = RowBalance(id);
    value = Slot(kRowBalanceSlot);
  }
  WriteMoneyValue(value, out);
}
