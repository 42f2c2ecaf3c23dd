// Benchmarks of the chart of accounts, release build, headless, over a
// company file in a temporary folder with 1,000 accounts (eight
// classifications of a top header, four headers and 120 detail accounts)
// and 1,000,000 journal lines spread over the two fiscal years: opening the
// accounts list and showing each of its tabs in turn, drawn; a header's
// balance at the end of the fiscal year and at a date inside a period; and
// finding one account's transactions over both years (about a thousand
// rows). The list, the year-end balance and the finding are each set
// beside plain SQLite reading the same records in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_period_balances.h"
#include "ledger/account_routines.h"
#include "ledger/bench/bench_chart.h"
#include "ledger/accounts_list_window.h"
#include "ledger/transaction_row_matchers.h"
#include "ledger/transaction_search.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/bench/bench_company.h"
#include "objects/test_list_window.h"
#include "windows/procedure_registry.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLinesPerUpdate = 20000;
const std::int16_t kClasses[] = {0, 1, 2, 3, 4, 5, 7, 8};
std::vector<std::int32_t> details;
std::int32_t assetTop = 0;

void MakeChart() {
  BeginUpdate();
  for (std::int16_t c : kClasses) {
    const std::int32_t top = NewAccountRecord(c, 0, 1, true, 0);
    if (c == 0) assetTop = top;
    for (int h = 1; h <= 4; ++h) {
      const std::int32_t header = NewAccountRecord(c, h * 1000, 2, true, top);
      for (int d = 1; d <= 30; ++d) details.push_back(NewAccountRecord(c, h * 1000 + d * 10, 3, false, header));
    }
  }
  EndUpdate();
  ClearCompanySettingsCache();
}

// Journal lines written as the posting writes them, the account period
// totals added up in memory and stored once, then rolled up the tree.
void MakeLines() {
  std::map<std::int32_t, std::vector<double>> totals;  // account -> 26 periods
  const DayNumber first = GetFiscalYearStartDate(0);
  const DayNumber span = GetFiscalYearStartDate(2) - first;
  std::uint32_t seed = 31;
  for (int done = 0; done < kLines;) {
    BeginUpdate();
    for (int i = 0; i < kLinesPerUpdate && done < kLines; ++i, ++done) {
      seed = seed * 1103515245u + 12345u;
      const std::int32_t account = details[(seed >> 8) % details.size()];
      const DayNumber day = first + (seed >> 4) % span;
      const double amount = static_cast<double>((seed >> 12) % 100000) / 100.0;
      const bool credit = (seed & 1) != 0;
      std::int32_t yearIndex = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(day, false, &yearIndex, &period);
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::int32_t>(r, journal::kAccount, account);
      PutField<DayNumber>(r, journal::kDate, day);
      PutField<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0);
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(yearIndex));
      ReleaseRecord(kRecordTypeJournal, id);
      std::vector<double>& t = totals[account];
      t.resize(26);
      t[13 * yearIndex + period - 1] += credit ? -amount : amount;
    }
    EndUpdate();
  }
  BeginUpdate();
  for (auto& [account, t] : totals) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    double balance = 0;
    for (int s = 0; s < 26; ++s) {
      PutField<double>(r, account::kLastYearPeriods + 8 * s, RoundToDecimals(2, t[s]));
      balance += RoundToDecimals(2, t[s]);
    }
    PutField<double>(r, account::kBalance, RoundToDecimals(2, balance));
    Account_RollUpAmounts(+1, r);
    ReleaseRecord(kRecordTypeAccount, account);
  }
  EndUpdate();
}

void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterAccountsListProcedures);
  CreateCompanyFileOf2025(folder);
  MakeChart();
  MakeLines();
  // The find results sort by the dictionary's journal-line fields.
  AllocFieldTables();
  RegisterDataFieldTable();
  RegisterComputedField(kFieldFindIdSortText, FindResults_ReferenceText, 0, kFormatText, 8, 0);
}

double PlainChartRows(int* rows);
double PlainAccountRecord(std::int32_t accountId);

void OpenAccountsListAllTabs(benchmark::State& state) {
  SetUpOnce();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DispatchKindOpen(kAccountsListKind);
    auto* list = static_cast<AccountsListWindow*>(GetKindController(kAccountsListKind));
    if (list == nullptr) {
      state.SkipWithError("the accounts list did not open");
      break;
    }
    for (std::int32_t tab : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
      list->SelectTab(tab);
      win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
      PumpMessages();
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    DisposeAppWindow(FindWindowSlot(kAccountsListKind));
    DestroyKindControllers(kAccountsListKind);
    FreeAllRecordLists();
    PumpMessages();
    state.ResumeTiming();
  }
  int rows = 0;
  const double floor = PlainChartRows(&rows);
  state.counters["accounts"] = rows;
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
}

void HeaderBalanceAtYearEnd(benchmark::State& state) {
  SetUpOnce();
  const DayNumber yearEnd = GetFiscalYearStartDate(2) - 1;
  double sum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) sum += GetAccountPeriodBalance(assetTop, yearEnd, 0);
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(sum);
  const double floor = PlainAccountRecord(assetTop);
  state.counters["sqlite_floor_us"] = floor * 1e6;
  state.counters["ratio"] = each / floor;
}

void HeaderBalanceInsideAPeriod(benchmark::State& state) {
  SetUpOnce();
  const DayNumber day = GetFiscalYearStartDate(1) + 200;
  const std::int64_t before = AccountBalanceLinesRead();
  double sum = 0;
  for (auto _ : state) sum += GetAccountPeriodBalance(assetTop, day, 0);
  benchmark::DoNotOptimize(sum);
  state.counters["lines_read"] =
      static_cast<double>(AccountBalanceLinesRead() - before) / static_cast<double>(state.iterations());
}

// The best of some runs of a plain SQLite query on the company file, the
// bodies it returns read; rows counts the rows of the last run.
double PlainQuery(const char* sql, const std::function<void(sqlite3_stmt*)>& bind, int runs, int* rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    bind(q);
    *rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++*rows;
    }
    sqlite3_reset(q);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// Plain SQLite reading every account in chart order: the accounts' chart
// index in key order and each row's record body, as the list's tabs read
// them.
double PlainChartRows(int* rows) {
  return PlainQuery(
      "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
      "WHERE i.type = 4 AND i.ix = 2 ORDER BY i.key",
      [](sqlite3_stmt*) {}, 5, rows);
}

// Plain SQLite reading one account's record, which holds the header's
// stored period totals.
double PlainAccountRecord(std::int32_t accountId) {
  int rows = 0;
  return PlainQuery(
      "SELECT body FROM rec WHERE type = 4 AND id = ?", [accountId](sqlite3_stmt* q) { sqlite3_bind_int(q, 1, accountId); },
      1000, &rows);
}

// Plain SQLite reading the account's rows: the index range of the account on
// journal index 5 in key order and each row's record body.
double PlainAccountRows(std::int32_t firstLine, int* rows) {
  std::uint8_t key[kKeyBufferSize] = {};
  BuildKey(kRecordTypeJournal, 5, firstLine, key);
  std::uint8_t low[4];
  std::uint8_t high[4];
  std::memcpy(low, key, 4);
  std::memcpy(high, key, 4);
  for (int b = 3; b >= 0 && ++high[b] == 0; --b) {
  }
  return PlainQuery(
      "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
      "WHERE i.type = 7 AND i.ix = 5 AND i.key >= ? AND i.key < ? ORDER BY i.key",
      [&](sqlite3_stmt* q) {
        sqlite3_bind_blob(q, 1, low, 4, SQLITE_STATIC);
        sqlite3_bind_blob(q, 2, high, 4, SQLITE_STATIC);
      },
      5, rows);
}

void FindTransactionsByAccount(benchmark::State& state) {
  SetUpOnce();
  RegisterTransactionSearch();
  FindCriteria = FindCriteriaState{};
  FindCriteria.searchType = kFindAccount;
  FindCriteria.record = details[7];
  SetFindFromDate(GetFiscalYearStartDate(0), 0);
  SetFindToDate(GetFiscalYearStartDate(2) - 1, 0);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BuildRecordList(kFindResultsList);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const std::int32_t rows = RecordListCount(kFindResultsList);
  int plainRows = 0;
  const double floor = PlainAccountRows(RecordListBlock(kFindResultsList)[0], &plainRows);
  if (plainRows != rows) state.SkipWithError("plain SQLite read another number of rows");
  state.counters["rows"] = rows;
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
}

BENCHMARK(OpenAccountsListAllTabs)->Unit(benchmark::kMillisecond);
BENCHMARK(HeaderBalanceAtYearEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeaderBalanceInsideAPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK(FindTransactionsByAccount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
