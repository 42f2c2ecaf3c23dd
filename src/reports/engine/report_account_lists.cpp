// The account reports' record lists (see report_account_lists.h).
#include "reports/engine/report_account_lists.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/rounding.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/cash_flow_worksheet.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/calculators/cash_basis_values.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/cash_flow_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/statement_amount_fields.h"

namespace {

constexpr std::int16_t kLastClassification = 8;
// The classification the trial balance leaves out.
constexpr std::int16_t kTrialBalanceSkippedClass = 6;
constexpr std::int16_t kJournalByAccountPeriod = 5;
// The account list, which lists the chart itself over the trial balance's
// list.
constexpr std::int32_t kAccountListReport = 59;
// The budget reports, which list their statement's accounts over its list:
// every account below the roots of its classifications, headers too.
constexpr std::int32_t kBalanceSheetBudgetReport = 84;
constexpr std::int32_t kProfitAndLossBudgetReport = 85;

const ReportRequest& Request() { return CurrentReportRequest; }

// The accounts chosen: a pattern when one is set, else slot 0.
bool InSlot0(std::int32_t id) {
  if (Request().textFilterPattern != 0) return AccountPassesPattern(id);
  const std::vector<std::int32_t>& slot = Request().filterSlots[0];
  return slot.empty() || std::find(slot.begin(), slot.end(), id) != slot.end();
}

struct AccountFacts {
  std::int32_t id;
  std::int16_t level;
  bool header;
};

// The accounts of a classification in number order, read before any of
// them is weighed so that nested reads do not move the walk.
std::vector<AccountFacts> AccountsOfClass(std::int16_t classification) {
  std::vector<AccountFacts> accounts;
  std::uint8_t prefix[2];
  std::memcpy(prefix, &classification, 2);
  for (std::uint8_t* r = FindRecord(kRecordTypeAccount, account::kIndexByNumber, prefix, 2, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeAccount, account::kIndexByNumber, prefix, 2, kRelationEqual)) {
    const std::int32_t id = GetField<std::int32_t>(r, 8);
    accounts.push_back(
        {id, GetField<std::int16_t>(r, account::kLevel), GetField<std::int16_t>(r, account::kHeader) != 0});
    ReleaseRecord(kRecordTypeAccount, id);
  }
  return accounts;
}

bool WithinLevel(const AccountFacts& a) { return Request().accountLevel <= 0 || a.level <= Request().accountLevel; }

template <typename Keep>
void AppendAccounts(std::int16_t n, std::int16_t firstClass, std::int16_t lastClass, std::int16_t skippedClass,
                    Keep keep) {
  for (std::int16_t c = firstClass; c <= lastClass; ++c) {
    if (c == skippedClass) continue;
    for (const AccountFacts& a : AccountsOfClass(c)) {
      if (WithinLevel(a) && InSlot0(a.id) && keep(a)) AppendToRecordList(n, a.id);
    }
  }
}

// The level-0 roots a chart may hold over the balance sheet's and the
// profit and loss's classifications are no rows of the statements: the
// balance sheet root's total is always 0, and the profit and loss root's,
// the net profit, closes that statement as its own row.
bool BelowRoot(const AccountFacts& a) { return a.level > 0; }

// The detail accounts with a figure in either column; with zero amounts
// asked for, those without one as well (never the headers or the roots).
// For the account list every account below the roots, headers too.
void BuildTrialBalanceList(std::int16_t n) {
  if (Request().reportId == kAccountListReport) {
    AppendAccounts(n, 0, kLastClassification, kTrialBalanceSkippedClass, BelowRoot);
    return;
  }
  AppendAccounts(n, 0, kLastClassification, kTrialBalanceSkippedClass, [](const AccountFacts& a) {
    return !a.header && (Request().includeZeroRows != 0 || TrialBalanceAmount(a.id) != 0);
  });
}

void AppendRowAfterBlank(std::int16_t n, std::int32_t row) {
  AppendToRecordList(n, 0);
  AppendToRecordList(n, row);
}

// Assets, liabilities and equity, each but the first after a blank row,
// then the total of liabilities and equity, which balances the assets. On
// a cash basis the accounts that only carry accruals are left out.
void BuildBalanceSheetList(std::int16_t n) {
  if (Request().reportId == kBalanceSheetBudgetReport) {
    AppendAccounts(n, 0, 2, -1, BelowRoot);
    return;
  }
  const bool cashBasis = Request().reportMode == kCashBasisMode;
  if (cashBasis) ComputeAccrualAdjustments();
  for (std::int16_t c = 0; c <= 2; ++c) {
    if (c != 0) AppendToRecordList(n, 0);
    AppendAccounts(n, c, c, -1, [cashBasis](const AccountFacts& a) {
      return BelowRoot(a) && !(cashBasis && IsAccrualAccount(a.id));
    });
  }
  AppendRowAfterBlank(n, LiabilitiesAndEquityRow);
}

constexpr std::int16_t kIncome = 3, kCostOfSales = 4, kExpenses = 5, kOtherIncome = 7, kOtherExpenses = 8;

// Which classifications of the profit and loss hold an account below the
// top level. Those are laid out, and income and expenses always.
struct DeeperClasses {
  bool of[kLastClassification + 1] = {};
  bool LaidOut(std::int16_t c) const { return c == kIncome || c == kExpenses || of[c]; }
};

DeeperClasses FindDeeperClasses() {
  DeeperClasses deeper;
  for (std::int16_t c = kIncome; c <= kLastClassification; ++c) {
    for (const AccountFacts& a : AccountsOfClass(c)) deeper.of[c] = deeper.of[c] || a.level > 1;
  }
  return deeper;
}

// The profit row that follows classification c, if any: the gross profit
// after cost of sales when income has accounts below the top, the
// operating profit after expenses when other income or expenses do.
void AppendProfitRowAfter(std::int16_t n, std::int16_t c, const DeeperClasses& deeper) {
  if (c == kCostOfSales && deeper.of[kIncome]) AppendRowAfterBlank(n, GrossProfitRow);
  if (c == kExpenses && (deeper.of[kOtherIncome] || deeper.of[kOtherExpenses])) {
    AppendRowAfterBlank(n, OperatingProfitRow);
  }
}

// On a cash basis the rows are laid out twice around the computation of
// their values: first every account with the accrual and profit rows, then
// the accounts that carry no accruals and have a value (or are asked for),
// the accrual rows that have one, and the profit rows as the accrual
// statement places them.
void BuildCashBasisProfitAndLossList(std::int16_t n) {
  const DeeperClasses deeper = FindDeeperClasses();
  for (std::int16_t c = kIncome; c <= kLastClassification; ++c) {
    for (const AccountFacts& a : AccountsOfClass(c)) {
      if (BelowRoot(a)) AppendToRecordList(n, a.id);
    }
    AppendAccrualRows(1, c, n);
    AppendProfitRowAfter(n, c, deeper);
  }
  AppendRowAfterBlank(n, NetProfitRow);
  ComputeCashBasisRows(n);
  for (std::int16_t c = kIncome; c <= kLastClassification; ++c) {
    if (deeper.LaidOut(c)) {
      if (c != kIncome) AppendToRecordList(n, 0);
      for (const AccountFacts& a : AccountsOfClass(c)) {
        if (!BelowRoot(a) || !WithinLevel(a) || !InSlot0(a.id) || IsAccrualAccount(a.id)) continue;
        if (a.level < 2 || Request().includeZeroRows != 0 || GetCashBasisFirstValue(a.id) != 0)
          AppendToRecordList(n, a.id);
      }
      AppendAccrualRows(2, c, n);
    }
    AppendProfitRowAfter(n, c, deeper);
  }
  AppendRowAfterBlank(n, NetProfitRow);
}

// The profit and loss lays out classifications 3 to 8: 3 and 5 always, the
// others when they hold an account below the top level, each but the first
// after a blank row, with the profit rows; the net profit ends the
// statement (the row the chart's profit and loss root stands for).
void BuildProfitAndLossList(std::int16_t n) {
  if (Request().reportId == kProfitAndLossBudgetReport) {
    AppendAccounts(n, kIncome, kLastClassification, kTrialBalanceSkippedClass, BelowRoot);
    return;
  }
  if (Request().reportMode == kCashBasisMode) {
    BuildCashBasisProfitAndLossList(n);
    return;
  }
  const DeeperClasses deeper = FindDeeperClasses();
  for (std::int16_t c = kIncome; c <= kLastClassification; ++c) {
    if (deeper.LaidOut(c)) {
      if (c != kIncome) AppendToRecordList(n, 0);
      AppendAccounts(n, c, c, -1, BelowRoot);
    }
    AppendProfitRowAfter(n, c, deeper);
  }
  AppendRowAfterBlank(n, NetProfitRow);
}

void BuildDetailAccountsList(std::int16_t n) {
  AppendAccounts(n, 0, kLastClassification, -1, [](const AccountFacts& a) { return !a.header; });
}

// The native key of the journal's account-period index: the account, the
// fiscal year index and period, then the date. A line's year-end mark is
// its period 13, which posting and the fiscal-year change keep together.
constexpr int kLineKeyAccount = 0;
constexpr int kLineKeyYearIndex = 4;
constexpr int kLineKeyPeriod = 6;
constexpr int kLineKeyDate = 8;
constexpr std::int16_t kYearEndPeriod = 13;

// The key at the first of the account's lines in the request's first
// fiscal period (or the next key after it), found on the journal's
// account-period index in native form; 0 when there is none.
std::int32_t SeekAccountLines(std::int32_t accountId, std::uint8_t* key, std::int16_t* length,
                              std::int32_t* position) {
  const FiscalPeriod from = FiscalPeriodOf(Request().fromDate, Request().fromAdjustment);
  std::memset(key, 0, kKeyBufferSize);
  std::memcpy(key + kLineKeyAccount, &accountId, 4);
  std::memcpy(key + kLineKeyYearIndex, &from.yearIndex, 2);
  std::memcpy(key + kLineKeyPeriod, &from.period, 2);
  *length = kKeyBufferSize;
  return GTEKey(kRecordTypeJournal, kJournalByAccountPeriod, kKeyPrefixNative | kKeyResultNative, key, length,
                position);
}

// The lines dated within the request's range of each of the accounts (in
// ascending order), in date order, from the keys of the journal's
// account-period index alone (no line is read). The walk goes on from one
// account's lines to the next's and seeks only past keys outside the range,
// so a ledger over all the books' dates reads the index once, in order,
// instead of a walk per account that each reads keys past its own end.
std::unordered_map<std::int32_t, std::vector<std::int32_t>> LinesByAccount(
    const std::vector<std::int32_t>& ascending) {
  const ReportRequest& r = Request();
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> lines;
  if (ascending.empty()) return lines;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  std::int32_t sought = ascending.front();
  std::int32_t found = SeekAccountLines(sought, key, &length, &position);
  while (found != 0) {
    const auto account = GetField<std::int32_t>(key, kLineKeyAccount);
    const auto date = GetField<DayNumber>(key, kLineKeyDate);
    const std::int32_t yearEnd = GetField<std::int16_t>(key, kLineKeyPeriod) == kYearEndPeriod ? 1 : 0;
    if (!std::binary_search(ascending.begin(), ascending.end(), account) ||
        FiscalDateAfter(date, yearEnd, r.toDate, r.toAdjustment) != 0) {
      const auto next = std::upper_bound(ascending.begin(), ascending.end(), account);
      if (next == ascending.end()) break;
      sought = *next;
      found = SeekAccountLines(sought, key, &length, &position);
      continue;
    }
    if (FiscalDateBefore(date, yearEnd, r.fromDate, r.fromAdjustment) != 0 && account != sought) {
      // Stepped onto the account's lines before the range: seek past them.
      sought = account;
      found = SeekAccountLines(sought, key, &length, &position);
      continue;
    }
    std::int32_t id = 0;
    if (FiscalDateBefore(date, yearEnd, r.fromDate, r.fromAdjustment) == 0 &&
        KeyBufferRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, &id) != 0) {
      lines[account].push_back(id);
    }
    length = kKeyBufferSize;
    found = NextKey(kRecordTypeJournal, kJournalByAccountPeriod, kKeyResultNative, key, &length, &position);
  }
  return lines;
}

// Each detail account's lines within the range, in the chart's order; with
// zero rows included, the negated account id of one that has none.
void BuildLedgerLinesList(std::int16_t n) {
  if (FiscalDateBefore(Request().toDate, Request().toAdjustment, Request().fromDate, Request().fromAdjustment)) return;
  std::vector<std::int32_t> accounts;
  AppendAccounts(n, 0, kLastClassification, -1, [&accounts](const AccountFacts& a) {
    if (!a.header) accounts.push_back(a.id);
    return false;
  });
  std::vector<std::int32_t> ascending = accounts;
  std::sort(ascending.begin(), ascending.end());
  ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
  const auto lines = LinesByAccount(ascending);
  for (std::int32_t account : accounts) {
    const auto found = lines.find(account);
    if (found != lines.end()) {
      for (std::int32_t id : found->second) AppendToRecordList(n, id);
    } else if (Request().includeZeroRows != 0) {
      AppendToRecordList(n, -account);
    }
  }
}

// The detail accounts of a cash-flow class, in classification and number
// order, that are neither cash nor the current-earnings account (whose
// change is the net profit, shown on its own row) and that changed over the
// report's range. Header accounts stay out: their children are listed.
void AppendCashFlowAccounts(std::int16_t n, std::int32_t cashFlowClass) {
  constexpr std::int16_t kAccountsByDetailClass = 5;
  constexpr std::int16_t kCashAccountType = 1;
  constexpr std::int16_t kLastBalanceSheetClass = 2;
  std::uint8_t prefix[2];
  const std::int16_t detail = 1;
  std::memcpy(prefix, &detail, 2);
  std::vector<std::int32_t> ids;
  for (std::uint8_t* r = FindRecord(kRecordTypeAccount, kAccountsByDetailClass, prefix, 2, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeAccount, kAccountsByDetailClass, prefix, 2, kRelationEqual)) {
    const std::int32_t id = GetField<std::int32_t>(r, 8);
    const bool balanceSheet = GetField<std::int16_t>(r, account::kClassification) <= kLastBalanceSheetClass;
    const auto flowClass = static_cast<std::int32_t>(
        (GetField<std::uint32_t>(r, account::kFlags) & account::kCashFlowMask) >> account::kCashFlowShift);
    const bool cash = GetField<std::int16_t>(r, account::kType) == kCashAccountType;
    ReleaseRecord(kRecordTypeAccount, id);
    if (!balanceSheet) break;
    if (flowClass == cashFlowClass && !cash) ids.push_back(id);
  }
  const std::int32_t currentEarnings = GetLinkedAccount(0, 0);
  for (const std::int32_t id : ids) {
    if (id != currentEarnings && RoundToDecimals(2, CashFlowAccountChange(id)) != 0) AppendToRecordList(n, id);
  }
}

void BuildCashFlowRows(std::int16_t n) {
  for (std::int32_t row : {kCashFlowOperatingHeading, 0, kCashFlowNetProfit, 0}) AppendToRecordList(n, row);
  AppendCashFlowAccounts(n, 0);
  for (std::int32_t row : {kCashFlowOperatingTotal, 0, kCashFlowInvestingHeading}) AppendToRecordList(n, row);
  AppendCashFlowAccounts(n, 1);
  for (std::int32_t row : {kCashFlowInvestingTotal, 0, kCashFlowFinancingHeading}) AppendToRecordList(n, row);
  AppendCashFlowAccounts(n, 2);
  for (std::int32_t row : {kCashFlowFinancingTotal, 0, kCashFlowNetChange, kCashFlowCashAtStart, kCashFlowCashAtEnd}) {
    AppendToRecordList(n, row);
  }
}

void BuildCashFlowWorksheetRows(std::int16_t n) {
  const CashFlowWorksheet* sheet = CurrentCashFlowWorksheet();
  if (sheet == nullptr) return;
  for (std::size_t i = 0; i < sheet->rows.size(); ++i) {
    if (sheet->rows[i].kind != kCashFlowSeparator) AppendToRecordList(n, static_cast<std::int32_t>(i) + 1);
  }
}

}  // namespace

void RegisterReportAccountLists() {
  SetRecordListCase(kTrialBalanceList, BuildTrialBalanceList);
  SetRecordListCase(kLedgerLinesList, BuildLedgerLinesList);
  SetRecordListCase(kBalanceSheetList, BuildBalanceSheetList);
  SetRecordListCase(kProfitAndLossList, BuildProfitAndLossList);
  SetRecordListCase(kDetailAccountsList, BuildDetailAccountsList);
  SetRecordListCase(kCashFlowList, BuildCashFlowRows);
  SetRecordListCase(kCashFlowWorksheetList, BuildCashFlowWorksheetRows);
}
