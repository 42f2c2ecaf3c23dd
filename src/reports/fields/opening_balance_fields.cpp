// Opening balances of ledger-style reports (opening_balance_fields.h).
#include "reports/fields/opening_balance_fields.h"

#include <cstring>
#include <tuple>

#include "core/dates.h"
#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr std::int32_t kPeriodsPerYear = 13;
constexpr std::int16_t kAdjustmentPeriod = 13;
constexpr std::int16_t kLaterYear = 2;
constexpr std::int32_t kReceivablesRole = 6;
constexpr std::int32_t kPayablesRole = 12;
constexpr std::int32_t kPayablesSide = 1;
constexpr std::int16_t kJournalByBalanceCard = 6;  // card, year index, period, date
constexpr int kCardBalance = card::kBalanceBase + 8;
constexpr std::int16_t kSaleWindow = 22;
constexpr std::int16_t kPurchaseWindow = 23;

double Add(double sum, double amount) { return RoundToDecimals(2, sum + amount); }

// Periods 1 to count of a year's stored block.
double BlockTotal(const RecordImage& account, int base, std::int32_t count) {
  double total = 0;
  for (std::int32_t p = 1; p <= count && p <= kPeriodsPerYear; ++p) total = Add(total, account.Get<double>(base + 8 * (p - 1)));
  return total;
}

// The stored amounts before the start of period p of year index y: the
// opening amounts, the whole blocks of earlier years and the periods of
// the start's year before its period.
double StoredBeforePeriod(const RecordImage& account, std::int32_t y, std::int16_t p) {
  double sum = account.Get<double>(account::kOpeningBrought);
  if (y < 0) return sum;
  sum = Add(sum, account.Get<double>(account::kEarlierYears));
  const int bases[] = {account::kLastYearPeriods, account::kCurrentYearPeriods};
  for (std::int32_t i = 0; i <= 1 && i <= y; ++i) sum = Add(sum, BlockTotal(account, bases[i], i < y ? kPeriodsPerYear : p - 1));
  return sum;
}

bool IsFirstOfMonth(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec.day == 1;
}

// The postings of the start's period (for a start past the current year,
// of the later year) dated before the start.
double PostingsBeforeStart(std::int32_t account, std::int32_t y, std::int16_t p, DayNumber start,
                           std::int32_t startFlag) {
  std::uint8_t key[8] = {};
  const auto year = static_cast<std::int16_t>(y > 1 ? kLaterYear : y);
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &year, 2);
  std::memcpy(key + 6, &p, 2);
  const std::int16_t length = y > 1 ? 6 : 8;
  double sum = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, length, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, length, kRelationEqual)) {
    const RecordImage line(kRecordTypeJournal, id);
    const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
    const std::int32_t lineFlag = (flags & kJournalYearEndFlag) != 0 ? 1 : 0;
    if (FiscalDateBefore(line.Get<DayNumber>(journal::kDate), lineFlag, start, startFlag) == 0) continue;
    const double amount = RoundToDecimals(2, line.Get<double>(journal::kAmount));
    sum = Add(sum, (flags & journal::kCredit) != 0 ? -amount : amount);
  }
  return sum;
}

bool IsOrderLine(const RecordImage& line) {
  const std::int32_t document = line.IdAt(journal::kDocument);
  return document != 0 && RecordImage(kRecordTypeDocument, document).Get<std::int16_t>(document::kStatus) == 1;
}

// Whether the line counts against its card's balance for the report.
bool CountsAgainstCard(const RecordImage& line) {
  const std::int16_t window = line.Get<std::int16_t>(journal::kSourceKind);
  return window != kSaleWindow && window != kPurchaseWindow && !IsOrderLine(line);
}

std::int32_t LineDateFlag(const RecordImage& line) {
  return (line.Get<std::uint32_t>(journal::kFlags) & kJournalYearEndFlag) != 0 ? 1 : 0;
}

// The card's lines dated from the report's start to its end, each signed
// and to cents, walked from the start's key up to the end's.
double CardLinesOfReportDates(std::int32_t card) {
  const ReportRequest& request = CurrentReportRequest;
  const FiscalPeriod from = FiscalPeriodOf(request.fromDate, request.fromAdjustment);
  const FiscalPeriod to = FiscalPeriodOf(request.toDate, request.toAdjustment);
  std::uint8_t key[12];
  std::memcpy(key, &card, 4);
  std::memcpy(key + 4, &from.yearIndex, 2);
  std::memcpy(key + 6, &from.period, 2);
  std::memcpy(key + 8, &from.day, 4);
  double sum = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByBalanceCard, key, 12, kRelationGreaterOrEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeJournal, kJournalByBalanceCard, key, 12, kRelationGreaterOrEqual)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (line.IdAt(journal::kBalanceCard) != card) break;
    const std::int16_t year = line.Get<std::int16_t>(journal::kYearIndex);
    const std::int16_t period = line.Get<std::int16_t>(journal::kPeriod);
    const DayNumber date = line.Get<DayNumber>(journal::kDate);
    if (std::tie(year, period, date) > std::tie(to.yearIndex, to.period, to.day)) break;
    if (!CountsAgainstCard(line)) continue;
    if (FiscalDateInRange(date, LineDateFlag(line), request.fromDate, request.fromAdjustment, request.toDate,
                          request.toAdjustment) == 0) {
      continue;
    }
    const double amount = line.Get<double>(journal::kAmount);
    sum = Add(sum, (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0 ? -amount : amount);
  }
  return sum;
}

}  // namespace

std::int32_t OpeningRowAccount(std::int32_t rowId) {
  if (rowId < 0) return rowId == INT32_MIN ? 0 : -rowId;
  return RecordImage(kRecordTypeJournal, rowId).IdAt(journal::kAccount);
}

double AccountOpeningBalance(std::int32_t accountId) {
  const RecordImage account(kRecordTypeAccount, accountId);
  if (!account.Exists()) return 0;
  LastCreditFlag = (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0 ? 1 : 0;
  const DayNumber start = CurrentReportRequest.fromDate;
  const std::int32_t startFlag = CurrentReportRequest.fromAdjustment != 0 ? 1 : 0;
  std::int32_t y = 0;
  std::int16_t p = 0;
  Date_ToFiscalPeriod(start, startFlag != 0, &y, &p);
  const double stored = StoredBeforePeriod(account, y, p);
  if ((y == 0 || y == 1) && p != kAdjustmentPeriod && IsFirstOfMonth(start)) return stored;
  return Add(stored, PostingsBeforeStart(accountId, y, p, start, startFlag));
}

void AccountOpeningBalanceField(std::int32_t rowId, char* out) {
  WriteMoneyValue(AccountOpeningBalance(OpeningRowAccount(rowId)), out);
}

void LedgerAccountOpeningField(std::int32_t documentId, char* out) {
  const bool payables = CurrentReportRequest.ledgerSide == kPayablesSide;
  const std::int32_t stored = documentId > 0 ? GetDocumentCurrency(documentId) : 0;
  const std::int32_t currency = stored > 0 ? stored : 0;
  const std::int32_t account = GetLinkedAccount(payables ? kPayablesRole : kReceivablesRole, currency);
  const double balance =
      account != 0 ? GetAccountPeriodBalance(account, CurrentReportRequest.fromDate, CurrentReportRequest.fromAdjustment)
                   : 0;
  WriteMoneyValue(payables ? -balance : balance, out);
}

double CardBalanceBeforeReportLines(std::int32_t lineId) {
  const std::int32_t cardId = RecordImage(kRecordTypeJournal, lineId).IdAt(journal::kCard);
  const RecordImage card(kRecordTypeCard, cardId);
  if (!card.Exists()) return 0;
  const double value = Add(card.Get<double>(kCardBalance), -CardLinesOfReportDates(cardId));
  return card.Kind() == kKindVendorCard ? -value : value;
}

void CardBalanceBeforeReportLinesField(std::int32_t lineId, char* out) {
  WriteMoneyValue(CardBalanceBeforeReportLines(lineId), out);
}
