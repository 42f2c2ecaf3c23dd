// The General Ledger's account balances (ledger_balance_fields.h).
#include "reports/fields/ledger_balance_fields.h"

#include "core/rounding.h"
#include "data/record_layout.h"
#include "ledger/account_period_balances.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr int kLineAccount = 40;
constexpr std::int16_t kFirstProfitAndLossClass = 3;

struct Point {
  DayNumber day;
  std::int32_t yearEnd;
};

const ReportRequest& Request() { return CurrentReportRequest; }

std::int32_t AccountOfRow(std::int32_t lineId) {
  return lineId < 0 ? -lineId : RecordImage(kRecordTypeJournal, lineId).IdAt(kLineAccount);
}

bool EndsFiscalYear(DayNumber day) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day + 1, false, &yearIndex, &period);
  return GetFiscalYearStartDate(static_cast<std::int16_t>(yearIndex)) == day + 1;
}

// Just before a point: the day before it, with that day's year-end
// adjustments when it ends a fiscal year; before a year's adjustments, the
// regular lines of their day.
Point Before(DayNumber day, std::int32_t yearEnd) {
  if (yearEnd != 0) return {day, 0};
  return {day - 1, EndsFiscalYear(day - 1) ? 1 : 0};
}

// The lines an income or expense account's opening balance leaves out:
// those before the fiscal year the report starts in.
double LinesBeforeStartYear(std::int32_t account) {
  const RecordImage record(kRecordTypeAccount, account);
  if (record.Get<std::int16_t>(account::kClassification) < kFirstProfitAndLossClass) return 0;
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(Request().fromDate, Request().fromAdjustment != 0, &yearIndex, &period);
  const Point yearStart = Before(GetFiscalYearStartDate(static_cast<std::int16_t>(yearIndex)), 0);
  return AccountLinesTo(account, yearStart.day, yearStart.yearEnd);
}

double OpeningBalance(std::int32_t account) {
  if (account == 0 || Request().fromDate == 0) return 0;
  const Point before = Before(Request().fromDate, Request().fromAdjustment);
  return RoundToDecimals(2, AccountLinesTo(account, before.day, before.yearEnd) - LinesBeforeStartYear(account));
}

double ClosingBalance(std::int32_t account) {
  if (account == 0 || Request().fromDate == 0 || Request().toDate == 0) return 0;
  return RoundToDecimals(
      2, AccountLinesTo(account, Request().toDate, Request().toAdjustment) - LinesBeforeStartYear(account));
}

void WriteSide(double balance, bool debit, char* out) {
  WriteMoneyValue(debit ? (balance > 0 ? balance : 0) : (balance < 0 ? -balance : 0), out);
}

}  // namespace

void LedgerOpeningDebitField(std::int32_t lineId, char* out) { WriteSide(OpeningBalance(AccountOfRow(lineId)), true, out); }

void LedgerOpeningCreditField(std::int32_t lineId, char* out) {
  WriteSide(OpeningBalance(AccountOfRow(lineId)), false, out);
}

void LedgerClosingDebitField(std::int32_t lineId, char* out) { WriteSide(ClosingBalance(AccountOfRow(lineId)), true, out); }

void LedgerClosingCreditField(std::int32_t lineId, char* out) {
  WriteSide(ClosingBalance(AccountOfRow(lineId)), false, out);
}
