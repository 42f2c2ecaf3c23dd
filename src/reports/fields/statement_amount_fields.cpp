// The statement account amounts (statement_amount_fields.h).
#include "reports/fields/statement_amount_fields.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/period_balances.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "reports/calculators/cash_basis_values.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/working_value_fields.h"

namespace {

constexpr std::int16_t kAccountsByParent = 9;
constexpr std::int32_t kSingleStatementReport = 339;
constexpr std::int32_t kBalanceSheetRows = 339;
constexpr std::int32_t kProfitAndLossRows = 340;
constexpr std::int16_t kFirstIncomeClass = 3;

const ReportRequest& Request() { return CurrentReportRequest; }

// The request's budget year: grouping style 1 reads this year's budgets,
// any other next year's.
bool BudgetOfThisYear() { return Request().groupingStyle == kThisYearBudgets; }

// Report mode 1, the cash basis, reads the prepared statement rows; a row
// they do not hold counts 0.
bool PreparedRows() { return Request().reportMode == kCashBasisMode; }

// The report whose period column shows the prepared range amount;
// every other shows the second amount.
constexpr std::int32_t kPreparedRangeReport = 63;

// An account record kept in use for the life of the object.
class UsedAccount {
 public:
  explicit UsedAccount(std::int32_t id) : id_(id < 0 ? -id : id) {
    record_ = id_ != 0 ? UseRecord(kRecordTypeAccount, id_) : nullptr;
    if (record_ != nullptr && GetRecordSize(record_) < account::kSize) Release();
  }
  ~UsedAccount() { Release(); }
  UsedAccount(const UsedAccount&) = delete;
  UsedAccount& operator=(const UsedAccount&) = delete;

  const std::uint8_t* get() const { return record_; }
  std::int32_t id() const { return id_; }
  bool CreditFlag() const { return (record_[account::kFlags] & 1) != 0; }
  bool IsHeader() const { return GetField<std::int16_t>(record_, account::kHeader) != 0; }
  std::int16_t Level() const { return GetField<std::int16_t>(record_, account::kLevel); }

 private:
  void Release() {
    if (record_ != nullptr) ReleaseRecord(kRecordTypeAccount, id_);
    record_ = nullptr;
  }
  std::int32_t id_;
  const std::uint8_t* record_;
};

bool IsSpecialRow(std::int32_t rowId) { return rowId > kSpacerRow - 1; }

bool SinglePeriodCase() { return Request().reportNumber == kSingleStatementReport && Request().reportMode == 1; }

std::int16_t FirstPeriod(bool yearStartFlag) {
  return static_cast<std::int16_t>(yearStartFlag ? 1 : Request().firstPeriod);
}

// A date of the request moved into fiscal year `year` when it lies in
// another: the same day of the same month, a month's last day staying its
// month's last, so that last year's column reads last year's periods.
DayNumber MatchingDay(DayNumber day, std::int32_t year) {
  if (day == 0) return day;
  std::int32_t dayYear = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &dayYear, &period);
  const std::int32_t years = year - dayYear;
  if (years == 0) return day;
  DateRec date{};
  DayNumberToDateRec(day, &date);
  const bool monthEnd = date.day == DaysInMonth(date.month, date.year);
  AddMonths(&day, monthEnd ? 1 : 0, date.day, 12 * years);
  return day;
}

// The periods' total of the account, adjusted to the report's dates.
double RangeAmount(const UsedAccount& account, std::int32_t year, bool yearStartFlag) {
  const std::int16_t first = FirstPeriod(yearStartFlag);
  const auto last = static_cast<std::int16_t>(Request().lastPeriod);
  double amount = Account_PeriodsTotal(account.get(), static_cast<std::int16_t>(year), first, last);
  const DayNumber from =
      yearStartFlag ? GetFiscalYearStartDate(static_cast<std::int16_t>(year)) : MatchingDay(Request().fromDate, year);
  const std::int32_t fromFlag = yearStartFlag ? 0 : Request().fromAdjustment;
  SumAccountBalanceRange(&amount, account.get(), static_cast<std::int16_t>(year), first, last, from, fromFlag,
                         MatchingDay(Request().toDate, year), Request().toAdjustment);
  return amount;
}

// The last classification a combined row sums (none for the other special
// rows); classification 6 counts in none of them.
std::int16_t LastClassOfCombinedRow(std::int32_t rowId) {
  switch (rowId) {
    case GrossProfitRow: return 4;
    case OperatingProfitRow: return 5;
    case NetProfitRow: return 8;
    default: return 0;
  }
}

constexpr std::int16_t kUncountedClass = 6;

// The sum of the classification totals of a combined row, a profit
// positive. The stored amounts have debits positive whichever side an
// account is kept on, so each total turned to its account's side and then
// negated for a debit-side account (as the period amounts below do) is the
// stored total negated.
double CombinedRowAmount(std::int32_t rowId, std::int32_t year, bool yearStartFlag) {
  double result = 0;
  for (std::int16_t k = kFirstIncomeClass; k <= LastClassOfCombinedRow(rowId); ++k) {
    if (k == kUncountedClass) continue;
    const UsedAccount top(GetAccountByClassKey(k));
    if (top.get() == nullptr) continue;
    result = RoundToDecimals(2, result - RangeAmount(top, year, yearStartFlag));
  }
  return result;
}

double ChildrenAmount(std::int32_t header, std::int32_t year, bool yearStartFlag);

// The balance of the current- or retained-earnings account at a date as
// the statements show it: each year's profit and loss stays current
// earnings within its year and is retained earnings after it.
bool EarningsRowAt(std::int32_t accountId, DayNumber day, std::int32_t adjustment, double* amount) {
  if (accountId != GetLinkedAccount(0, 0) && accountId != GetLinkedAccount(1, 0)) return false;
  EarningsRows rows;
  if (!EarningsRowsAt(day, adjustment, &rows)) return false;
  *amount = accountId == GetLinkedAccount(0, 0) ? rows.current : rows.retained;
  return true;
}

bool CashBasisBalanceSheet() {
  return Request().reportMode == kCashBasisMode && Request().listNumber == kBalanceSheetRows;
}

double AccountRowAmount(std::int32_t rowId, std::int32_t year, bool rangeMode, bool yearStartFlag);

// Liabilities and equity together, debits positive as the accounts are:
// the balances of the two classifications' top accounts.
double LiabilitiesAndEquityAmount(std::int32_t year, bool yearStartFlag) {
  constexpr std::int16_t kLiabilities = 1, kEquity = 2;
  double sum = 0;
  for (const std::int16_t k : {kLiabilities, kEquity}) {
    sum = RoundToDecimals(2, sum + AccountRowAmount(GetAccountByClassKey(k), year, false, yearStartFlag));
  }
  return sum;
}

double AccountRowAmount(std::int32_t rowId, std::int32_t year, bool rangeMode, bool yearStartFlag) {
  const UsedAccount account(rowId);
  if (account.get() == nullptr) return 0;
  if (rangeMode) return RangeAmount(account, year, yearStartFlag);
  // On a cash basis a header adds up its children, the accrual accounts
  // left out.
  if ((SinglePeriodCase() || CashBasisBalanceSheet()) && account.IsHeader()) {
    return ChildrenAmount(account.id(), year, yearStartFlag);
  }
  const auto period = static_cast<std::int16_t>(Request().firstPeriod);
  const DayNumber day = MatchingDay(Request().fromDate, year);
  double amount = 0;
  if (!EarningsRowAt(account.id(), day, Request().fromAdjustment, &amount)) {
    amount = Account_PeriodEndBalance(account.get(), static_cast<std::int16_t>(year), period);
    SumChildAccountBalances(&amount, account.get(), static_cast<std::int16_t>(year), period, day,
                            Request().fromAdjustment);
  }
  return CashBasisBalanceSheet() ? AdjustBalanceForCashBasis(account.id(), amount, period) : amount;
}

// The children of a header on the accounts-by-parent index; the walk's
// place is kept across the nested calls, each child used only to read its id.
double ChildrenAmount(std::int32_t header, std::int32_t year, bool yearStartFlag) {
  std::uint8_t key[4];
  std::memcpy(key, &header, 4);
  std::vector<std::int32_t> children;
  for (std::uint8_t* r = FindRecord(kRecordTypeAccount, kAccountsByParent, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeAccount, kAccountsByParent, key, 4, kRelationEqual)) {
    const std::int32_t child = RecordImageId(r);
    ReleaseRecord(kRecordTypeAccount, child);
    children.push_back(child);
  }
  double sum = 0;
  for (const std::int32_t child : children) {
    if (CashBasisBalanceSheet() && IsAccrualAccount(child)) continue;
    sum += AccountRowAmount(child, year, false, yearStartFlag);
  }
  return sum;
}

void Write(double value, char* out) { std::memcpy(out, &value, sizeof value); }

// The balance sheet's liabilities and equity, and their total, show credits
// positive. The side is the classification's, not each account's, so a
// contra account reads against its section and every section adds up.
bool OnCreditSideOfBalanceSheet(std::int32_t rowId) {
  if (rowId == LiabilitiesAndEquityRow) return true;
  const UsedAccount account(rowId);
  return account.get() != nullptr && GetField<std::int16_t>(account.get(), account::kClassification) > 0;
}

// A statement amount, debits positive, on the side its statement shows the
// row on: the balance sheet's liabilities and equity and the profit and
// loss's credit-side accounts turned. Other lists keep it debits positive.
double OnStatementSide(std::int32_t rowId, double amount) {
  if (Request().listNumber == kBalanceSheetRows) return OnCreditSideOfBalanceSheet(rowId) ? -amount : amount;
  if (Request().listNumber != kProfitAndLossRows || IsSpecialRow(rowId)) return amount;
  const UsedAccount account(rowId);
  return account.get() != nullptr && account.CreditFlag() ? -amount : amount;
}

// The income top account's amount: with simpleRange this year's budget
// over the request's periods on its own side, else its statement amount,
// on the profit and loss on its own side too.
double IncomeHeaderAmount(std::int32_t year, bool yearStartFlag, bool simpleRange) {
  const std::int32_t id = GetAccountByClassKey(kFirstIncomeClass);
  if (simpleRange) return Account_SumPeriodRange(id, FirstPeriod(yearStartFlag), Request().lastPeriod, true);
  double amount = 0;
  {
    const UsedAccount top(id);
    if (top.get() == nullptr) return 0;
    amount = RangeAmount(top, year, yearStartFlag);
  }
  return Request().listNumber == kProfitAndLossRows ? OnStatementSide(id, amount) : amount;
}

// The row prints when it is a heading row (level 0 or 1), a special row
// above the spacer, has an amount, or zero rows are asked for.
bool StatementRowHasAmount(std::int32_t rowId, bool rangeMode) {
  const bool profitAndLoss = rangeMode && Request().listNumber == kProfitAndLossRows;
  if (profitAndLoss && Request().reportMode == kCashBasisMode) {
    // The cash-basis rows come on each account's own side, a profit positive.
    double value = 0;
    const bool shown = GetCashBasisRowValue(rowId, &value);
    ReportWorkingValues[0] = value;
    if (shown) return true;
    const UsedAccount account(rowId);
    return account.get() != nullptr && account.Level() < 2;
  }
  const double amount = StatementAccountAmount(rowId, Request().fiscalYear, 0, rangeMode, false);
  const bool balanceSheet = !rangeMode && Request().listNumber == kBalanceSheetRows;
  // Each statement leaves the row's amount on the side it shows it on: the
  // profit and loss each account on its own (income and expenses positive,
  // as its profit rows already are), the balance sheet by classification.
  if (balanceSheet || profitAndLoss) ReportWorkingValues[0] = OnStatementSide(rowId, amount);
  const std::int32_t absolute = rowId < 0 ? -rowId : rowId;
  if (absolute > kSpacerRow) return true;
  const UsedAccount account(rowId);
  if (account.get() != nullptr && account.Level() < 2) return true;
  return amount != 0 || Request().includeZeroRows != 0;
}

}  // namespace

double StatementAccountAmount(std::int32_t rowId, std::int32_t year, std::int32_t slot, bool rangeMode,
                              bool yearStartFlag) {
  double result = 0;
  if (rowId == LiabilitiesAndEquityRow && Request().listNumber == kBalanceSheetRows) {
    result = LiabilitiesAndEquityAmount(year, yearStartFlag);
  } else {
    result = IsSpecialRow(rowId) ? CombinedRowAmount(rowId, year, yearStartFlag)
                                 : AccountRowAmount(rowId, year, rangeMode, yearStartFlag);
  }
  if (slot >= 0 && slot < kWorkingValueCount) ReportWorkingValues[slot] = result;
  return result;
}

namespace {

bool BalanceAsOfDate() {
  constexpr std::int32_t kAsOfReport = 401;
  return Request().asOfFlag != 0 || Request().reportNumber == kAsOfReport;
}

}  // namespace

double ReportAccountBalance(std::int32_t accountId) {
  const UsedAccount account(accountId);
  if (account.get() == nullptr) return 0;
  LastCreditFlag = account.CreditFlag() ? 1 : 0;
  double value = BalanceAsOfDate() ? GetAccountPeriodBalance(account.id(), Request().asOfDate, Request().asOfAdjustment)
                     : GetField<double>(account.get(), account::kBalance);
  return account.CreditFlag() ? -value : value;
}

void StatementAmountCurrentSlot0Field(std::int32_t rowId, char* out) {
  Write(StatementAccountAmount(rowId, 1, 0, false, false), out);
}

void StatementAmountPreviousBalanceField(std::int32_t rowId, char* out) {
  Write(OnStatementSide(rowId, StatementAccountAmount(rowId, 0, -1, false, false)), out);
}

void StatementAmountFromYearStartField(std::int32_t rowId, char* out) {
  Write(PreparedRows() ? GetCashBasisSecond(rowId) : StatementAccountAmount(rowId, Request().fiscalYear, -1, true, true),
        out);
}

void StatementAmountPreviousRangeField(std::int32_t rowId, char* out) {
  Write(PreparedRows() ? GetCashBasisPrior(rowId)
                       : OnStatementSide(rowId, StatementAccountAmount(rowId, 0, -1, true, false)),
        out);
}

void StatementRowHasBalanceField(std::int32_t rowId, char* out) {
  out[0] = StatementRowHasAmount(rowId, false) ? 1 : 0;
}

void StatementRowHasRangeAmountField(std::int32_t rowId, char* out) {
  out[0] = StatementRowHasAmount(rowId, true) ? 1 : 0;
}

namespace {

// The account's credit flag; false for an account that cannot be read.
bool CreditSide(std::int32_t accountId) {
  const UsedAccount account(accountId);
  return account.get() != nullptr && account.CreditFlag();
}

double RangeBudget(std::int32_t accountId) {
  return Account_SumPeriodRange(accountId < 0 ? -accountId : accountId, Request().firstPeriod, Request().lastPeriod,
                                BudgetOfThisYear());
}

}  // namespace

double StatementPeriodAmount(std::int32_t rowId) {
  if (PreparedRows()) {
    return Request().reportId == kPreparedRangeReport ? GetCashBasisCurrent(rowId) : GetCashBasisSecond(rowId);
  }
  if (!IsSpecialRow(rowId)) return RangeBudget(rowId);
  double result = 0;
  for (std::int16_t k = kFirstIncomeClass; k <= LastClassOfCombinedRow(rowId); ++k) {
    if (k == kUncountedClass) continue;
    const std::int32_t top = GetAccountByClassKey(k);
    const double amount = RangeBudget(top);
    result = RoundToDecimals(2, result + (CreditSide(top) ? amount : -amount));
  }
  return result;
}

void StatementPeriodAmountField(std::int32_t rowId, char* out) { Write(StatementPeriodAmount(rowId), out); }

void AccountPercentOfValue3Field(std::int32_t rowId, char* out) {
  WriteText(CompareText(StatementPeriodAmount(rowId), WorkingValue(3), false, false), out);
}

void AccountPercentOfValue5Field(std::int32_t rowId, char* out) {
  const double amount = PreparedRows() ? GetCashBasisPrior(rowId) : StatementAccountAmount(rowId, 0, -1, true, false);
  WriteText(CompareText(amount, WorkingValue(5), false, false), out);
}

namespace {

// The budgeted balance at the end of the request's first period on the
// account's own side; on the balance sheet on its classification's side,
// the liabilities-and-equity row the two classifications' together.
double BudgetedBalance(std::int32_t rowId) {
  const bool balanceSheet = Request().listNumber == kBalanceSheetRows;
  if (balanceSheet && rowId == LiabilitiesAndEquityRow) {
    constexpr std::int16_t kLiabilities = 1, kEquity = 2;
    return RoundToDecimals(
        2, BudgetedBalance(GetAccountByClassKey(kLiabilities)) + BudgetedBalance(GetAccountByClassKey(kEquity)));
  }
  const std::int32_t id = rowId < 0 ? -rowId : rowId;
  const double own = Account_SumPeriods(id, Request().firstPeriod, BudgetOfThisYear(), true);
  if (!balanceSheet) return own;
  return OnStatementSide(id, CreditSide(id) ? -own : own);
}

}  // namespace

void PeriodEndBalanceField(std::int32_t rowId, char* out) { Write(BudgetedBalance(rowId), out); }

void ReportAccountBalanceField(std::int32_t accountId, char* out) { Write(ReportAccountBalance(accountId), out); }

namespace {

constexpr std::int32_t kEarningsRole = 0;
constexpr std::int32_t kRetainedEarningsRole = 1;

// The current-earnings account's stored balance that the year-start entry
// carried to retained earnings in the first period of the year: its
// closing balance of last year for the current year, its balance brought
// into last year for last year.
double CarriedEarnings(std::int32_t earningsId, std::int32_t year) {
  const UsedAccount earnings(earningsId);
  if (earnings.get() == nullptr) return 0;
  if (year == 1) return Account_PeriodEndBalance(earnings.get(), 0, 13);
  return RoundToDecimals(2, GetField<double>(earnings.get(), account::kOpeningBrought) +
                                GetField<double>(earnings.get(), account::kEarlierYears));
}

double StoredPeriodAmount(const UsedAccount& account, std::int32_t year) {
  const auto last = static_cast<std::int16_t>(Request().lastPeriod);
  return Account_PeriodsTotal(account.get(), static_cast<std::int16_t>(year), last, last);
}

std::int8_t SignFlag(std::int32_t rowId, bool yearStartFlag) {
  const double amount = AccountColumnAmount(rowId, Request().fiscalYear, yearStartFlag);
  if (amount != 0) return amount > 0 ? 1 : 0;
  const UsedAccount account(rowId);
  return account.get() == nullptr || !account.CreditFlag() ? 1 : 0;
}

}  // namespace

double AccountColumnAmount(std::int32_t accountId, std::int32_t year, bool yearStartFlag) {
  std::int32_t currency = 0;
  std::int16_t classification = 0;
  double amount = 0;
  std::int32_t id = 0;
  {
    const UsedAccount account(accountId);
    if (account.get() == nullptr) return 0;
    id = account.id();
    currency = GetField<std::int32_t>(account.get(), account::kCurrency);
    classification = GetField<std::int16_t>(account.get(), account::kClassification);
    if (!yearStartFlag) amount = StoredPeriodAmount(account, year);
  }
  // The statement amounts are kept debits positive, as stored.
  if (yearStartFlag) return StatementAccountAmount(id, year, -1, classification > 2, true);
  const LinkedAccountBlock block = LinkedAccounts_Construct(currency);
  const bool retainedEarnings = id == LinkedAccounts_Get(block, kRetainedEarningsRole);
  if (!retainedEarnings || Request().lastPeriod != 1 || Request().fiscalYear > 1 || Request().fiscalYear < 0) {
    return amount;
  }
  return RoundToDecimals(2, amount - CarriedEarnings(LinkedAccounts_Get(block, kEarningsRole), Request().fiscalYear));
}

void AccountSignFromYearStartField(std::int32_t rowId, char* out) { out[0] = SignFlag(rowId, true); }

void AccountSignOfPeriodField(std::int32_t rowId, char* out) { out[0] = SignFlag(rowId, false); }

void AccountColumnAmountsField(std::int32_t rowId, char* out) {
  const double fromYearStart = AccountColumnAmount(rowId, Request().fiscalYear, true);
  const double ofPeriod = AccountColumnAmount(rowId, Request().fiscalYear, false);
  const bool shown = fromYearStart != 0 || ofPeriod != 0 || Request().includeZeroRows != 0;
  ReportWorkingValues[0] = shown ? std::abs(fromYearStart) : 0;
  ReportWorkingValues[1] = shown ? std::abs(ofPeriod) : 0;
  out[0] = shown ? 1 : 0;
}

namespace {

// A detail account's balance at the report's date, debits positive
// whatever its normal side; 0 for a header account.
double DebitPositiveBalance(std::int32_t accountId) {
  bool header = true;
  {
    const UsedAccount account(accountId);
    header = account.get() == nullptr || account.IsHeader();
  }
  if (header) return 0;
  // The balance comes on the account's normal side: a credit-side account's
  // credit balance is positive.
  const double balance = ReportAccountBalance(accountId);
  return LastCreditFlag != 0 ? -balance : balance;
}

// The income and expense accounts' balances together, debits positive.
double ProfitAndLossDebits() {
  std::vector<std::int32_t> ids;
  for (const std::uint8_t* r = FirstRecord(kRecordTypeAccount, 1); r != nullptr; r = NextRecord(kRecordTypeAccount, 1)) {
    const std::int32_t id = RecordImageId(r);
    if (GetField<std::int16_t>(r, account::kClassification) >= kFirstIncomeClass) ids.push_back(id);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  double sum = 0;
  for (const std::int32_t id : ids) sum += DebitPositiveBalance(id);
  return sum;
}

}  // namespace

// What the trial balance shows of a detail account. The earnings accounts
// show what the balance sheet shows of them, less the year's income and
// expenses, which the trial balance lists as their own accounts; without a
// date the current-earnings account's stored balance, which also carries
// them, is taken without them.
double TrialBalanceAmount(std::int32_t accountId) {
  const bool current = accountId != 0 && accountId == GetLinkedAccount(0, 0);
  const bool retained = accountId != 0 && accountId == GetLinkedAccount(1, 0);
  EarningsRows rows;
  if ((current || retained) && BalanceAsOfDate() &&
      EarningsRowsAt(Request().asOfDate, Request().asOfAdjustment, &rows)) {
    return retained ? rows.retained : RoundToDecimals(2, rows.current - rows.profitAndLoss);
  }
  const double balance = DebitPositiveBalance(accountId);
  return current ? RoundToDecimals(2, balance - ProfitAndLossDebits()) : balance;
}

void TrialBalanceDebitField(std::int32_t accountId, char* out) {
  const double balance = TrialBalanceAmount(accountId);
  Write(balance > 0 ? balance : 0, out);
}

void TrialBalanceCreditField(std::int32_t accountId, char* out) {
  const double balance = TrialBalanceAmount(accountId);
  Write(balance < 0 ? -balance : 0, out);
}

void AccountWithCompanionBalanceField(std::int32_t accountId, char* out) {
  const auto signedBalance = [](const UsedAccount& a) {
    const double balance = GetField<double>(a.get(), account::kBalance);
    return RoundToDecimals(2, a.CreditFlag() ? -balance : balance);
  };
  double result = 0;
  const UsedAccount account(accountId);
  if (account.get() != nullptr) {
    result = signedBalance(account);
    const UsedAccount companion(GetField<std::int32_t>(account.get(), account::kExchangeAccount));
    if (companion.get() != nullptr) result += signedBalance(companion);
  }
  Write(result, out);
}

void IncomeHeaderRangeField(std::int32_t /*rowId*/, char* out) {
  const std::int32_t top = GetAccountByClassKey(kFirstIncomeClass);
  Write(PreparedRows() ? GetCashBasisCurrent(top) : IncomeHeaderAmount(Request().fiscalYear, false, false), out);
}

void IncomeHeaderFromYearStartField(std::int32_t /*rowId*/, char* out) {
  const std::int32_t top = GetAccountByClassKey(kFirstIncomeClass);
  Write(PreparedRows() ? GetCashBasisSecond(top) : IncomeHeaderAmount(Request().fiscalYear, true, false), out);
}

void IncomeHeaderCurrentSimpleField(std::int32_t rowId, char* out) {
  Write(PreparedRows() ? GetCashBasisSecond(rowId) : IncomeHeaderAmount(1, false, true), out);
}

void IncomeHeaderPreviousField(std::int32_t rowId, char* out) {
  Write(PreparedRows() ? GetCashBasisPrior(rowId) : IncomeHeaderAmount(0, false, false), out);
}
