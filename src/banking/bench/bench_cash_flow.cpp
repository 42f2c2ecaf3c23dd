// Cash flow analysis over a large company file, release build, headless:
// the checking account that receives the customers' payments, 10,000 open
// sales due over the next year and 1,000 monthly recurring templates paying
// into or out of the account, written once as raw records. Timed: the
// anticipated rows gathered for the next 365 days and laid out by date
// (a stable sort of some 22,000 rows), beside plain SQLite reading the
// same 11,000 records and sorting their dates.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "banking/cash_flow.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr int kDocuments = 10000;
constexpr int kTemplates = 1000;
constexpr int kDays = 365;

struct CashFlowCompany {
  std::int32_t bank = 0;
  DayNumber today = 0;
  std::string path;
};

void WriteTemplate(const CashFlowCompany& c, int i) {
  std::int32_t id = 0;
  NewRecord(kRecurringTemplateType, kKindStoredLine, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  char name[rtpl::kNameLength];
  std::snprintf(name, sizeof name, "Template %04d", i);
  std::memcpy(r + rtpl::kName, name, std::strlen(name));
  PutField<std::int32_t>(r, rtpl::kAccount, c.bank);
  PutField<double>(r, rtpl::kAmount, 10 + i % 90);
  PutField<std::uint32_t>(r, rtpl::kFlags, i % 2 == 0 ? rtpl::kCredit : 0);
  PutField<std::int16_t>(r, rtpl::kFrequency, static_cast<std::int16_t>(kFrequencyMonthly));
  PutField<std::int16_t>(r, rtpl::kSourceKind, 22);
  const DayNumber next = c.today + 1 + i % 28;
  PutField<DayNumber>(r, rtpl::kNextDate, next);
  PutField<DayNumber>(r, rtpl::kFirstDate, next);
  PutField<std::int32_t>(r, rtpl::kSetId, id);
  ReleaseRecord(kRecurringTemplateType, id);
}

void WriteDocument(const CashFlowCompany& c, std::int32_t customer, int i) {
  BenchSale s;
  s.number = i + 1;
  s.card = customer;
  s.date = c.today + i % kDays;
  s.balanceDue = 100 + i % 50;
  WriteBenchSale(s);
}

void WriteCompany(CashFlowCompany* c, const CompanyFileForBench& file) {
  c->path = file.Folder("company.zrv");
  c->today = DayNumberOf(2025, 1, 2);
  BeginUpdate();
  c->bank = WriteBenchAccount(true);
  SetCompanyLinkedAccount(7, c->bank);
  const std::int32_t customer = WriteBenchCustomer("Harbor Foods");
  for (int i = 0; i < kTemplates; ++i) WriteTemplate(*c, i);
  for (int i = 0; i < kDocuments; ++i) WriteDocument(*c, customer, i);
  EndUpdate();
}

// Plain SQLite reading the templates and the sales and sorting their dates.
double PlainReadAndSortSeconds(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, body FROM rec WHERE type = ? OR type = ?", -1, &q, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_bind_int(q, 1, kRecurringTemplateType);
  sqlite3_bind_int(q, 2, kRecordTypeDocument);
  std::vector<DayNumber> dates;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const int offset = sqlite3_column_int(q, 0) == kRecurringTemplateType ? rtpl::kNextDate : sale::kDate;
    DayNumber date = 0;
    if (sqlite3_column_bytes(q, 1) >= offset + 4) {
      std::memcpy(&date, static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 1)) + offset, 4);
    }
    dates.push_back(date);
  }
  std::stable_sort(dates.begin(), dates.end());
  benchmark::DoNotOptimize(dates.data());
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

void BM_CashFlowOf10000DocumentsAnd1000Templates(benchmark::State& state) {
  OpenProgramResources();
  CompanyFileForBench file;
  CashFlowCompany c;
  WriteCompany(&c, file);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<CashFlowRow> anticipated =
        CashFlow_FillAnticipated(c.bank, c.today, c.today + static_cast<DayNumber>(kDays));
    const std::vector<CashFlowRow> analysis = CashFlow_BuildAnalysis(anticipated, c.bank, c.today);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    // Each template falls due monthly over the year: 12 or 13 times.
    if (anticipated.size() < kDocuments + 12 * kTemplates) {
      state.SkipWithError("the anticipated rows are missing some documents or templates");
      return;
    }
    const double floor = PlainReadAndSortSeconds(c.path);
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["ratio"] = seconds / floor;
    state.counters["goal_ms"] = 500;
    state.counters["rows"] = static_cast<double>(analysis.size());
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CashFlowOf10000DocumentsAnd1000Templates)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
