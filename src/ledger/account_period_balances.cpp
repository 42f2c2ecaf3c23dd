// Account balances at a date (see account_period_balances.h).
#include "ledger/account_period_balances.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_history.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr int kPeriodKeyLength = 8;
constexpr int kAccountYearKeyLength = 6;
constexpr std::size_t kPeriodsReadAsTheYear = 7;
constexpr int kDepthLimit = 8;
std::int64_t linesRead = 0;

// What a kept run has worked out: the earnings rows of each point, and each
// detail account's journal-line totals of some periods of a later year.
using LinesKey = std::tuple<std::int32_t, std::int16_t, std::vector<std::int16_t>>;
struct KeptStatementFigures {
  std::int32_t runs = 0;
  bool keeping = false;
  std::map<std::pair<DayNumber, std::int32_t>, EarningsRows> earnings;
  std::map<LinesKey, std::vector<double>> lines;
};
KeptStatementFigures kept;

struct Point {
  DayNumber day;
  std::int32_t flag;
};

void PeriodKey(std::uint8_t* key, std::int32_t account, std::int16_t yearIndex, std::int16_t period) {
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &yearIndex, 2);
  std::memcpy(key + 6, &period, 2);
}

Point LinePoint(const std::uint8_t* line) {
  bool yearEnd = (GetField<std::uint32_t>(line, journal::kFlags) & kJournalYearEndFlag) != 0;
  return {GetField<DayNumber>(line, journal::kDate), yearEnd ? 1 : 0};
}

Point PeriodEdge(std::int16_t period, std::int16_t yearIndex, bool first) {
  DayNumber day = 0;
  std::int32_t period13 = 0;
  FiscalPeriodToDate(period, yearIndex, first, &day, &period13);
  return {day, period13 != 0 ? 1 : 0};
}

bool After(Point a, Point b) { return FiscalDateBefore(b.day, b.flag, a.day, a.flag) != 0; }

bool IsHeader(const std::uint8_t* record) { return GetField<std::int16_t>(record, account::kHeader) != 0; }

template <typename Step>
void ForEachChild(const std::uint8_t* record, int depth, Step step) {
  std::int32_t id = GetField<std::int32_t>(record, 8);
  std::uint8_t key[4];
  std::memcpy(key, &id, 4);
  std::uint8_t* child = FindRecord(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual);
  while (child != nullptr) {
    std::int32_t childId = GetField<std::int32_t>(child, 8);
    std::int32_t position = 0;
    GetCurrentPosition(kRecordTypeAccount, account::kIndexByParent, &position);
    if (childId != id && depth < kDepthLimit) step(child, depth + 1);
    ReleaseRecord(kRecordTypeAccount, childId);
    SetCurrentPosition(kRecordTypeAccount, account::kIndexByParent, position);
    child = NextMatchingRecord(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual);
  }
}

// Takes out the lines of (year, period) lying after the point (and not after
// the limit), walking backwards from the period's last line.
void TakeOutLinesAfter(double* sum, std::int32_t account, std::int16_t yearIndex, std::int16_t period, Point point,
                       Point limit) {
  std::uint8_t key[kPeriodKeyLength];
  PeriodKey(key, account, yearIndex, period);
  std::uint8_t* line = FindLastRecord(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength,
                                      kRelationEqual);
  while (line != nullptr) {
    ++linesRead;
    std::int32_t id = GetField<std::int32_t>(line, 8);
    Point p = LinePoint(line);
    double amount = journal::SignedAmount(line);
    ReleaseRecord(kRecordTypeJournal, id);
    if (!After(p, point)) break;
    if (!After(p, limit)) *sum = RoundToDecimals(2, *sum - amount);
    line = PrevMatchingRecord(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength, kRelationEqual);
  }
}

void TakeOutLinesBefore(double* sum, std::int32_t account, std::int16_t yearIndex, std::int16_t period,
                        Point point) {
  std::uint8_t key[kPeriodKeyLength];
  PeriodKey(key, account, yearIndex, period);
  std::uint8_t* line = FindRecord(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength,
                                  kRelationEqual);
  while (line != nullptr) {
    ++linesRead;
    std::int32_t id = GetField<std::int32_t>(line, 8);
    Point p = LinePoint(line);
    double amount = journal::SignedAmount(line);
    ReleaseRecord(kRecordTypeJournal, id);
    if (!After(point, p)) break;
    *sum = RoundToDecimals(2, *sum - amount);
    line = NextMatchingRecord(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength, kRelationEqual);
  }
}

void RangeAt(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t first,
             std::int16_t last, Point from, Point to, int depth);

void ChildAt(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t period, Point point,
             int depth) {
  if (record == nullptr || (point.day == 0 && point.flag == 0) || period <= 0) return;
  Point end = PeriodEdge(period, yearIndex, false);
  if (point.day == 0 || point.day >= end.day) return;
  if (IsHeader(record)) {
    ForEachChild(record, depth, [&](const std::uint8_t* child, int d) { ChildAt(sum, child, yearIndex, period, point, d); });
    return;
  }
  std::int32_t id = GetField<std::int32_t>(record, 8);
  if (id == GetLinkedAccount(0, 0)) {
    for (const std::int32_t top : GetProfitAndLossTopAccounts()) {
      const std::uint8_t* topRecord = top != id ? UseRecordAtLeast(kRecordTypeAccount, top, account::kSize) : nullptr;
      if (topRecord == nullptr) continue;
      RangeAt(sum, topRecord, yearIndex, 1, period, PeriodEdge(1, yearIndex, true), point, depth + 1);
      ReleaseRecord(kRecordTypeAccount, top);
    }
  }
  TakeOutLinesAfter(sum, id, yearIndex, period, point, end);
}

void RangeAt(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t first,
             std::int16_t last, Point from, Point to, int depth) {
  if ((from.day == 0 && from.flag == 0 && to.day == 0 && to.flag == 0) || (first <= 0 && last <= 0)) return;
  Point start = PeriodEdge(first, yearIndex, true);
  Point end = PeriodEdge(last, yearIndex, false);
  if (from.day == 0) from = start;
  if (to.day == 0) to = end;
  if (from.day <= start.day && to.day >= end.day) return;
  if (IsHeader(record)) {
    ForEachChild(record, depth, [&](const std::uint8_t* child, int d) {
      RangeAt(sum, child, yearIndex, first, last, from, to, d);
    });
    return;
  }
  std::int32_t id = GetField<std::int32_t>(record, 8);
  if (from.day > start.day) TakeOutLinesBefore(sum, id, yearIndex, first, from);
  if (to.day < end.day) TakeOutLinesAfter(sum, id, yearIndex, last, to, end);
}

double Amount(const std::uint8_t* record, int offset) { return GetField<double>(record, offset); }

void AddInto(std::vector<double>* sums, const std::vector<double>& more) {
  for (std::size_t k = 0; k < sums->size(); ++k) (*sums)[k] = RoundToDecimals(2, (*sums)[k] + more[k]);
}

// A detail account's own lines of each period, read once in a kept run.
std::vector<double> OwnLinesOfPeriods(std::int32_t account, std::int16_t yearIndex,
                                      const std::vector<std::int16_t>& periods) {
  if (!kept.keeping) return Accounts_PeriodsLinesTotals({{account, yearIndex, periods}})[0];
  LinesKey key{account, yearIndex, periods};
  const auto found = kept.lines.find(key);
  if (found != kept.lines.end()) return found->second;
  std::vector<double> sums = Accounts_PeriodsLinesTotals({{account, yearIndex, periods}})[0];
  kept.lines.emplace(std::move(key), sums);
  return sums;
}

// The lines of each of some periods of a fiscal year the stored period
// totals do not keep apart (the years after the current one), in one walk
// of the accounts: a header's are its children's, and the current-earnings
// account also carries those of the profit and loss, as posting passes them
// on to it.
std::vector<double> LinesOfPeriods(const std::uint8_t* record, std::int16_t yearIndex,
                                   const std::vector<std::int16_t>& periods, int depth) {
  std::vector<double> sums(periods.size(), 0.0);
  if (IsHeader(record)) {
    ForEachChild(record, depth, [&](const std::uint8_t* child, int d) {
      AddInto(&sums, LinesOfPeriods(child, yearIndex, periods, d));
    });
    return sums;
  }
  const std::int32_t id = GetField<std::int32_t>(record, 8);
  sums = OwnLinesOfPeriods(id, yearIndex, periods);
  if (id != GetLinkedAccount(0, 0) || depth >= kDepthLimit) return sums;
  for (const std::int32_t top : GetProfitAndLossTopAccounts()) {
    const std::uint8_t* topRecord = top != id ? UseRecordAtLeast(kRecordTypeAccount, top, account::kSize) : nullptr;
    if (topRecord == nullptr) continue;
    AddInto(&sums, LinesOfPeriods(topRecord, yearIndex, periods, depth + 1));
    ReleaseRecord(kRecordTypeAccount, top);
  }
  return sums;
}

constexpr std::int16_t kStoredYears = 2;
constexpr std::int16_t kLastPeriod = 13;

// The account's own lines of a fiscal year up to the point, the
// current-earnings entry left out.
double OwnLinesOfYearTo(std::int32_t account, std::int16_t yearIndex, Point point) {
  double sum = 0;
  std::uint8_t key[kPeriodKeyLength];
  for (std::int16_t period = 1; period <= kLastPeriod; ++period) {
    PeriodKey(key, account, yearIndex, period);
    for (std::uint8_t* line = FindRecord(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength,
                                         kRelationEqual);
         line != nullptr;
         line = NextMatchingRecord(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength, kRelationEqual)) {
      ++linesRead;
      const std::int32_t id = GetField<std::int32_t>(line, 8);
      const bool counts = !After(LinePoint(line), point) && GetRecordFlag(kRecordTypeJournal, id, kEarningsEntryFlag) == 0;
      if (counts) sum = RoundToDecimals(2, sum + journal::SignedAmount(line));
      ReleaseRecord(kRecordTypeJournal, id);
    }
  }
  return sum;
}

}  // namespace

std::int64_t AccountBalanceLinesRead() { return linesRead; }

double Account_PeriodsTotal(const std::uint8_t* record, std::int16_t yearIndex, std::int16_t first,
                            std::int16_t last) {
  if (yearIndex < 0) return 0;
  std::vector<std::int16_t> periods;
  for (int p = first < 1 ? 1 : first; p <= last && p <= kLastPeriod; ++p) periods.push_back(static_cast<std::int16_t>(p));
  if (periods.empty()) return 0;
  double total = 0;
  if (yearIndex < kStoredYears) {
    const int stored = yearIndex == 0 ? account::kLastYearPeriods : account::kCurrentYearPeriods;
    for (const std::int16_t p : periods) total = RoundToDecimals(2, total + Amount(record, stored + 8 * (p - 1)));
    return total;
  }
  for (const double amount : LinesOfPeriods(record, yearIndex, periods, 0)) total = RoundToDecimals(2, total + amount);
  return total;
}

double Account_PeriodEndBalance(const std::uint8_t* record, std::int16_t yearIndex, std::int16_t period) {
  double balance = RoundToDecimals(2, Amount(record, account::kOpeningBrought) + Amount(record, account::kEarlierYears));
  if (yearIndex < 0) return balance;
  for (std::int16_t y = 0; y < yearIndex; ++y) balance = RoundToDecimals(2, balance + Account_PeriodsTotal(record, y, 1, kLastPeriod));
  return RoundToDecimals(2, balance + Account_PeriodsTotal(record, yearIndex, 1, period));
}

namespace {

// The ids of a request's lines in index order: many periods as one walk of
// the account's year, a few one by one.
std::vector<std::int32_t> RequestedLineIds(const PeriodLinesRequest& request) {
  std::uint8_t key[kPeriodKeyLength];
  if (request.periods.size() >= kPeriodsReadAsTheYear) {
    PeriodKey(key, request.account, request.yearIndex, 0);
    return KeyPrefixRecordIds(kRecordTypeJournal, kJournalByAccountPeriod, key, kAccountYearKeyLength);
  }
  std::vector<std::int32_t> ids;
  for (const std::int16_t period : request.periods) {
    PeriodKey(key, request.account, request.yearIndex, period);
    const std::vector<std::int32_t> lines =
        KeyPrefixRecordIds(kRecordTypeJournal, kJournalByAccountPeriod, key, kPeriodKeyLength);
    ids.insert(ids.end(), lines.begin(), lines.end());
  }
  return ids;
}

// What a line read gives its period's total.
struct LineFigure {
  bool read = false;
  std::int16_t period = 0;
  double amount = 0;
};

// The totals of the periods over the lines' figures, added up in the
// lines' order, as a walk of the index adds them.
std::vector<double> PeriodSums(const std::vector<std::int16_t>& periods, const LineFigure* first,
                               const LineFigure* last) {
  std::vector<double> sums(periods.size(), 0.0);
  for (const LineFigure* figure = first; figure != last; ++figure) {
    const auto period = std::find(periods.begin(), periods.end(), figure->period);
    if (!figure->read || period == periods.end()) continue;
    double& sum = sums[static_cast<std::size_t>(period - periods.begin())];
    sum = RoundToDecimals(2, sum + figure->amount);
  }
  return sums;
}

}  // namespace

std::vector<std::vector<double>> Accounts_PeriodsLinesTotals(const std::vector<PeriodLinesRequest>& requests) {
  // Every request's line ids one after the other, and where each lies there
  // in id order, so that a visited line's figure goes straight to its places.
  std::vector<std::int32_t> lines;
  std::vector<std::size_t> firstLine;
  for (const PeriodLinesRequest& request : requests) {
    firstLine.push_back(lines.size());
    const std::vector<std::int32_t> ids = RequestedLineIds(request);
    lines.insert(lines.end(), ids.begin(), ids.end());
  }
  firstLine.push_back(lines.size());
  std::vector<std::pair<std::int32_t, std::size_t>> byId;
  for (std::size_t k = 0; k < lines.size(); ++k) byId.emplace_back(lines[k], k);
  std::sort(byId.begin(), byId.end());
  std::vector<std::int32_t> ids;
  for (const auto& [id, place] : byId) {
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  linesRead += static_cast<std::int64_t>(ids.size());
  std::vector<LineFigure> figures(lines.size());
  std::size_t hint = 0;  // the engine hands most lines over in id order
  VisitRecords(kRecordTypeJournal, ids.data(), static_cast<std::int32_t>(ids.size()),
               [&](const std::uint8_t* line, std::int32_t length) {
                 const std::int32_t id = RecordImageId(line);
                 if (length < journal::kYearIndex) return;
                 if (hint >= byId.size() || byId[hint].first != id) {
                   hint = static_cast<std::size_t>(
                       std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, std::size_t{0})) - byId.begin());
                 }
                 const LineFigure figure{true, GetField<std::int16_t>(line, journal::kPeriod),
                                         journal::SignedAmount(line)};
                 for (; hint < byId.size() && byId[hint].first == id; ++hint) figures[byId[hint].second] = figure;
               });
  std::vector<std::vector<double>> totals;
  for (std::size_t r = 0; r < requests.size(); ++r) {
    totals.push_back(PeriodSums(requests[r].periods, figures.data() + firstLine[r], figures.data() + firstLine[r + 1]));
  }
  return totals;
}

double Account_PeriodLinesTotal(std::int32_t account, std::int16_t yearIndex, std::int16_t period) {
  return Accounts_PeriodsLinesTotals({{account, yearIndex, {period}}})[0][0];
}

void SumChildAccountBalances(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t period,
                             DayNumber day, std::int32_t yearEnd) {
  ChildAt(sum, record, yearIndex, period, {day, yearEnd}, 0);
}

void SumAccountBalanceRange(double* sum, const std::uint8_t* record, std::int16_t yearIndex, std::int16_t first,
                            std::int16_t last, DayNumber fromDay, std::int32_t fromFlag, DayNumber toDay,
                            std::int32_t toFlag) {
  RangeAt(sum, record, yearIndex, first, last, {fromDay, fromFlag}, {toDay, toFlag}, 0);
}

double GetAccountPeriodBalance(std::int32_t account, DayNumber day, std::int32_t yearEnd) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return 0;
  double result = Amount(record, account::kBalance);
  if (day != 0 || yearEnd != 0) {
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, yearEnd != 0, &yearIndex, &period);
    auto y = static_cast<std::int16_t>(yearIndex);
    if (GetField<std::int16_t>(record, account::kClassification) < 3) {
      result = Account_PeriodEndBalance(record, y, period);
      if (y >= 0) SumChildAccountBalances(&result, record, y, period, day, yearEnd);
    } else {
      result = Account_PeriodsTotal(record, y, 1, period);
      if (y >= 0) {
        SumAccountBalanceRange(&result, record, y, 1, period, GetFiscalYearStartDate(y), 0, day, yearEnd);
      }
    }
  }
  ReleaseRecord(kRecordTypeAccount, account);
  return result;
}

double AccountLinesTo(std::int32_t account, DayNumber day, std::int32_t yearEnd) {
  const auto linesTo = [day, yearEnd](std::int32_t id) {
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (record == nullptr) return 0.0;
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, yearEnd != 0, &yearIndex, &period);
    const auto y = static_cast<std::int16_t>(yearIndex);
    double sum = Account_PeriodEndBalance(record, y, period);
    if (y >= 0) SumChildAccountBalances(&sum, record, y, period, day, yearEnd);
    ReleaseRecord(kRecordTypeAccount, id);
    return sum;
  };
  double sum = linesTo(account);
  if (account != 0 && account == GetLinkedAccount(0, 0)) {
    for (const std::int32_t top : GetProfitAndLossTopAccounts()) sum = RoundToDecimals(2, sum - linesTo(top));
  }
  return sum;
}

void BeginKeptStatementFigures() {
  if (kept.runs++ > 0) return;
  kept.earnings.clear();
  kept.lines.clear();
  kept.keeping = IsInTransaction() == 0;
}

void EndKeptStatementFigures() {
  if (kept.runs == 0 || --kept.runs > 0) return;
  kept.keeping = false;
  kept.earnings.clear();
  kept.lines.clear();
}

bool EarningsRowsAt(DayNumber day, std::int32_t yearEnd, EarningsRows* rows) {
  const std::int32_t current = GetLinkedAccount(0, 0);
  const std::int32_t retained = GetLinkedAccount(1, 0);
  if (day == 0 || current == 0 || retained == 0 || current == retained) return false;
  const std::pair<DayNumber, std::int32_t> point{day, yearEnd};
  if (kept.keeping) {
    const auto found = kept.earnings.find(point);
    if (found != kept.earnings.end()) {
      *rows = found->second;
      return true;
    }
  }
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, yearEnd != 0, &yearIndex, &period);
  double profitAndLoss = 0;
  for (const std::int32_t top : GetProfitAndLossTopAccounts()) {
    profitAndLoss = RoundToDecimals(2, profitAndLoss + GetAccountPeriodBalance(top, day, yearEnd));
  }
  const double both = RoundToDecimals(2, GetAccountPeriodBalance(current, day, yearEnd) +
                                             GetAccountPeriodBalance(retained, day, yearEnd));
  rows->profitAndLoss = profitAndLoss;
  rows->current = RoundToDecimals(
      2, profitAndLoss + OwnLinesOfYearTo(current, static_cast<std::int16_t>(yearIndex), {day, yearEnd}));
  rows->retained = RoundToDecimals(2, both - rows->current);
  if (kept.keeping) kept.earnings[point] = *rows;
  return true;
}
