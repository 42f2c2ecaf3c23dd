// Account period balances and budgets (period_balances.h).
#include "analysis/period_balances.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/company_links.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_period_balances.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kSlots = 27;  // earlier years, then 13 of last year, 13 of this year
constexpr std::int32_t kPeriods = 13;
constexpr std::int32_t kBudgetYearPeriods = 12;
constexpr std::int32_t kEarliestYear = -5;
constexpr int kTreeLevels = 5;
constexpr std::int32_t kCurrentEarningsRole = 0;
constexpr std::int32_t kRetainedEarningsRole = 1;

double R2(double x) { return RoundToDecimals(2, x); }

// What the balances read of an account record.
struct Account {
  std::int32_t id = 0;
  double opening = 0;
  double slots[kSlots] = {};
  double thisYearBudget[kPeriods] = {};
  double nextYearBudget[kPeriods] = {};
  bool creditNormal = false;
  bool header = false;
  std::int32_t currency = 0;
};

std::optional<Account> ReadAccount(std::int32_t id) {
  if (id == 0) return std::nullopt;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return std::nullopt;
  Account a;
  a.id = id;
  std::memcpy(&a.opening, r + account::kOpeningBrought, 8);
  std::memcpy(a.slots, r + account::kEarlierYears, sizeof a.slots);
  std::memcpy(a.thisYearBudget, r + account::kFirstBudgets, sizeof a.thisYearBudget);
  std::memcpy(a.nextYearBudget, r + account::kSecondBudgets, sizeof a.nextYearBudget);
  a.creditNormal = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  a.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  a.currency = GetField<std::int32_t>(r, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, id);
  return a;
}

double InSign(const Account& a, double debitPositive) { return a.creditNormal ? -debitPositive : debitPositive; }

// The opening balance and the slots 0 to last, debit positive.
double StoredTo(const Account& a, std::int32_t lastSlot) {
  double sum = a.opening;
  for (std::int32_t s = 0; s <= std::min(lastSlot, kSlots - 1); ++s) sum += a.slots[s];
  return R2(sum);
}

// Up to the end of the current year.
double StoredToCurrentYearEnd(const Account& a) { return StoredTo(a, CompanyFiscal.periodCount + kPeriods); }

std::vector<std::int32_t> ChildAccounts(std::int32_t header) {
  std::uint8_t key[4];
  std::memcpy(key, &header, 4);
  std::vector<std::int32_t> children;
  for (std::int32_t id = FindRecordId(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual);
       id != 0 && std::find(children.begin(), children.end(), id) == children.end();
       id = NextMatchingRecordId(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual)) {
    children.push_back(id);
  }
  return children;
}

// The accounts of one walk down the tree: each account once, five levels.
struct Walk {
  std::vector<std::int32_t> met;
  bool Enter(std::int32_t id) {
    if (std::find(met.begin(), met.end(), id) != met.end()) return false;
    met.push_back(id);
    return true;
  }
};

// The period totals of journal lines a figure reads: kept for the open run
// of kept totals, or for one figure alone. While a figure is first worked
// out only to learn which totals it needs, they are noted as wanted.
struct KeptJournalTotals {
  int runs = 0;
  bool keeping = false;
  std::unordered_map<std::uint64_t, double> totals;
  std::set<std::uint64_t>* wanted = nullptr;
};

KeptJournalTotals kept;

std::uint64_t PeriodKey(std::int32_t accountId, std::int32_t yearIndex, std::int32_t period) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(accountId)) << 32) |
         (static_cast<std::uint64_t>(static_cast<std::uint16_t>(yearIndex)) << 16) |
         static_cast<std::uint16_t>(period);
}

std::int32_t KeyAccount(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)); }
std::int16_t KeyYear(std::uint64_t key) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(key >> 16)); }
std::int16_t KeyPeriod(std::uint64_t key) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(key)); }

// Reads the totals of the keys, every account's together, and keeps them.
void ReadAndKeep(const std::set<std::uint64_t>& keys) {
  std::vector<PeriodLinesRequest> requests;
  for (const std::uint64_t key : keys) {
    const bool sameYear = !requests.empty() && requests.back().account == KeyAccount(key) &&
                          requests.back().yearIndex == KeyYear(key);
    if (!sameYear) requests.push_back({KeyAccount(key), KeyYear(key), {}});
    requests.back().periods.push_back(KeyPeriod(key));
  }
  const std::vector<std::vector<double>> totals = Accounts_PeriodsLinesTotals(requests);
  for (std::size_t r = 0; r < requests.size(); ++r) {
    for (std::size_t p = 0; p < requests[r].periods.size(); ++p) {
      kept.totals.emplace(PeriodKey(requests[r].account, requests[r].yearIndex, requests[r].periods[p]), totals[r][p]);
    }
  }
}

// The journal-line totals of the periods first to last of a year: those not
// kept yet are read (or, while wanted ones are noted, noted and taken as 0).
std::vector<double> PeriodsLines(std::int32_t accountId, std::int32_t yearIndex, std::int32_t first, std::int32_t last) {
  std::set<std::uint64_t> missing;
  for (std::int32_t p = first; p <= last; ++p) {
    if (!kept.totals.contains(PeriodKey(accountId, yearIndex, p))) missing.insert(PeriodKey(accountId, yearIndex, p));
  }
  if (kept.wanted != nullptr) {
    kept.wanted->insert(missing.begin(), missing.end());
    return std::vector<double>(static_cast<std::size_t>(std::max(last - first + 1, 0)), 0.0);
  }
  if (!missing.empty()) ReadAndKeep(missing);
  std::vector<double> totals;
  for (std::int32_t p = first; p <= last; ++p) totals.push_back(kept.totals.at(PeriodKey(accountId, yearIndex, p)));
  return totals;
}

// A figure of journal lines worked out twice: first to note the period
// totals it needs, which are then read together (many accounts' lines in
// one pass of the file in id order), then from them.
template <typename Figure>
double WithLinesReadTogether(Figure figure) {
  std::set<std::uint64_t> wanted;
  kept.wanted = &wanted;
  figure();
  kept.wanted = nullptr;
  if (!wanted.empty()) ReadAndKeep(wanted);
  const double result = figure();
  if (!kept.keeping) kept.totals.clear();
  return result;
}

// A year's journal lines of a detail account over periods first to last,
// debit positive.
double JournalRange(std::int32_t accountId, std::int32_t yearIndex, std::int32_t first, std::int32_t last) {
  double sum = 0;
  for (const double lines : PeriodsLines(accountId, yearIndex, std::max(first, 1), std::min(last, kPeriods))) {
    sum = R2(sum + lines);
  }
  return sum;
}

// The journal lines of the detail accounts of a subtree, debit positive.
double SubtreeJournalRange(const Account& a, std::int32_t yearIndex, std::int32_t first, std::int32_t last, int level,
                           Walk* walk) {
  if (!a.header) return JournalRange(a.id, yearIndex, first, last);
  double sum = 0;
  if (level + 1 >= kTreeLevels) return sum;
  for (const std::int32_t child : ChildAccounts(a.id)) {
    if (!walk->Enter(child)) continue;
    const std::optional<Account> c = ReadAccount(child);
    if (c) sum = R2(sum + SubtreeJournalRange(*c, yearIndex, first, last, level + 1, walk));
  }
  return sum;
}

// The range total, debit positive.
double RangeDebits(const Account& a, std::int32_t yearIndex, std::int32_t first, std::int32_t last) {
  if (yearIndex == 0 || yearIndex == 1) {
    double sum = 0;
    for (std::int32_t p = std::max(first, 1); p <= std::min(last, kPeriods); ++p) sum += a.slots[yearIndex * kPeriods + p];
    return R2(sum);
  }
  Walk walk;
  walk.Enter(a.id);
  return SubtreeJournalRange(a, yearIndex, first, last, 0, &walk);
}

// The profit and loss of periods 1 to last of a year: every income and
// expense amount, debit positive.
double ProfitAndLossDebits(std::int32_t yearIndex, std::int32_t last) {
  double sum = 0;
  for (const std::int32_t top : GetProfitAndLossTopAccounts()) {
    const std::optional<Account> t = ReadAccount(top);
    if (t) sum = R2(sum + RangeDebits(*t, yearIndex, 1, last));
  }
  return sum;
}

bool IsCurrentEarnings(const Account& a) { return a.id == GetLinkedAccount(kCurrentEarningsRole, 0); }
bool IsRetainedEarnings(const Account& a) { return a.id == GetLinkedAccount(kRetainedEarningsRole, a.currency); }

double Balance(const Account& a, std::int32_t period, std::int32_t yearIndex, int level, Walk* walk);

// The children's balances at the period, each added when it shares the
// header's credit flag and taken off otherwise.
double ChildBalances(const Account& header, std::int32_t period, std::int32_t yearIndex, int level, Walk* walk) {
  double sum = 0;
  if (level + 1 >= kTreeLevels) return sum;
  for (const std::int32_t child : ChildAccounts(header.id)) {
    if (!walk->Enter(child)) continue;
    const std::optional<Account> c = ReadAccount(child);
    if (!c) continue;
    const double balance = Balance(*c, period, yearIndex, level + 1, walk);
    sum = R2(c->creditNormal == header.creditNormal ? sum + balance : sum - balance);
  }
  return sum;
}

// A later year's journal lines to the last period, in the account's sign;
// the retained-earnings account also takes on the year before's profit and
// loss: the stored current earnings for next year, the year's own
// profit and loss after it.
double LaterYearAmounts(const Account& a, std::int32_t last, std::int32_t yearIndex) {
  double sum = InSign(a, JournalRange(a.id, yearIndex, 1, last));
  if (!IsRetainedEarnings(a)) return sum;
  if (yearIndex == 2) {
    const std::optional<Account> earnings = ReadAccount(GetLinkedAccount(kCurrentEarningsRole, 0));
    if (earnings) sum = R2(sum + InSign(a, StoredToCurrentYearEnd(*earnings)));
    return sum;
  }
  return R2(sum + InSign(a, ProfitAndLossDebits(yearIndex - 1, kPeriods)));
}

double Balance(const Account& a, std::int32_t period, std::int32_t yearIndex, int level, Walk* walk) {
  if (yearIndex == 0 || yearIndex == 1) {
    return R2(InSign(a, StoredTo(a, yearIndex * kPeriods + std::min(period, kPeriods))));
  }
  if (yearIndex < kEarliestYear) return 0;
  if (IsCurrentEarnings(a)) return R2(InSign(a, ProfitAndLossDebits(yearIndex, period)));
  if (a.header) return ChildBalances(a, period, yearIndex, level, walk);
  if (yearIndex < 0) {
    double sum = 0;
    for (std::int32_t y = yearIndex; y >= kEarliestYear; --y) {
      sum = R2(sum + InSign(a, JournalRange(a.id, y, 1, y == yearIndex ? period : kPeriods)));
    }
    return sum;
  }
  double sum = R2(InSign(a, StoredToCurrentYearEnd(a)));
  for (std::int32_t y = 2; y <= yearIndex; ++y) {
    sum = R2(sum + LaterYearAmounts(a, y == yearIndex ? period : kPeriods, y));
  }
  return sum;
}

double BudgetSum(const double budget[kPeriods], std::int32_t first, std::int32_t last) {
  double sum = 0;
  for (std::int32_t p = std::max(first, 1); p <= std::min(last, kPeriods); ++p) sum += budget[p - 1];
  return sum;
}

// A figure the journal lines give is read from one snapshot of the file:
// otherwise each line released looks again for other programs' changes.
bool ReadsJournal(std::int32_t yearIndex) { return yearIndex != 0 && yearIndex != 1; }

}  // namespace

void BeginKeptJournalTotals() {
  if (kept.runs++ > 0) return;
  BeginHeldReads();
  kept.totals.clear();
  kept.keeping = IsInTransaction() == 0 && !IsRecordCacheMode() && FileChangeCount() != 0;
}

void EndKeptJournalTotals() {
  if (kept.runs == 0 || --kept.runs > 0) return;
  kept.keeping = false;
  kept.totals.clear();
  EndHeldReads();
}

double Account_GetPeriodBalance(std::int32_t accountId, std::int32_t period, std::int32_t yearIndex) {
  const std::optional<Account> a = ReadAccount(accountId);
  if (!a) return 0;
  Walk walk;
  walk.Enter(a->id);
  if (!ReadsJournal(yearIndex)) return Balance(*a, period, yearIndex, 0, &walk);
  BeginHeldReads();
  const double balance = WithLinesReadTogether([&] {
    Walk fresh = walk;
    return Balance(*a, period, yearIndex, 0, &fresh);
  });
  EndHeldReads();
  return balance;
}

double Account_RangeTotal(std::int32_t accountId, std::int32_t yearIndex, std::int32_t first, std::int32_t last) {
  const std::optional<Account> a = ReadAccount(accountId);
  if (!a) return 0;
  if (!ReadsJournal(yearIndex)) return R2(InSign(*a, RangeDebits(*a, yearIndex, first, last)));
  BeginHeldReads();
  const double total = WithLinesReadTogether([&] { return R2(InSign(*a, RangeDebits(*a, yearIndex, first, last))); });
  EndHeldReads();
  return total;
}

double Account_SumPeriods(std::int32_t accountId, std::int32_t n, bool thisYear, bool carry) {
  const std::optional<Account> a = ReadAccount(accountId);
  if (!a) return 0;
  double sum = IsCurrentEarnings(*a) ? 0 : StoredTo(*a, kPeriods);
  if (IsRetainedEarnings(*a)) {
    const std::int32_t earnings = GetLinkedAccount(kCurrentEarningsRole, 0);
    if (earnings != 0 && earnings != a->id) sum -= Account_GetPeriodBalance(earnings, kPeriods, 0);
  }
  if (thisYear) {
    sum += BudgetSum(a->thisYearBudget, 1, n);
  } else {
    if (carry) sum += BudgetSum(a->thisYearBudget, 1, kBudgetYearPeriods);
    sum += BudgetSum(a->nextYearBudget, 1, n);
  }
  return R2(InSign(*a, sum));
}

double Account_SumPeriodRange(std::int32_t accountId, std::int32_t first, std::int32_t last, bool thisYear) {
  const std::optional<Account> a = ReadAccount(accountId);
  if (!a) return 0;
  return R2(InSign(*a, BudgetSum(thisYear ? a->thisYearBudget : a->nextYearBudget, first, last)));
}
