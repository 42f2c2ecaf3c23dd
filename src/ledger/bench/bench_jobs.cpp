// Benchmarks of the jobs analysis, release build, headless, over a company
// file in a temporary folder with 100 income, cost-of-sales and expense
// accounts under their headers, a header job with 50 sub-jobs, and 100,000
// journal lines on those jobs and accounts, whose amounts are stored in the
// jobs' account records as posting stores them. Showing the header job in
// the analysis window (its rows and every row's amounts computed once, then
// drawn) is timed beside plain SQLite reading the records the analysis
// adds up in the same run; a redraw alone shows that drawing computes
// nothing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "ledger/bench/bench_chart.h"
#include "ledger/job_accounts_window.h"
#include "ledger/job_analysis.h"
#include "ledger/job_budget_object.h"
#include "ledger/job_object.h"
#include "ledger/job_tree.h"
#include "objects/fiscal_periods.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/bench/bench_company.h"
#include "objects/test_list_window.h"
#include "windows/procedure_registry.h"

namespace {

constexpr int kLines = 100000;
constexpr int kSubJobs = 50;
std::vector<std::int32_t> details;
std::int32_t headerJob = 0;

// Income 20, cost of sales 20 and expense 60 detail accounts, ten under
// each second-level header.
void MakeChart() {
  BeginUpdate();
  for (auto [classification, headers] : {std::pair<std::int16_t, int>{3, 2}, {4, 2}, {5, 6}}) {
    const std::int32_t top = NewAccountRecord(classification, 0, 1, true, 0);
    for (int h = 1; h <= headers; ++h) {
      const std::int32_t header = NewAccountRecord(classification, h * 1000, 2, true, top);
      for (int d = 1; d <= 10; ++d) details.push_back(NewAccountRecord(classification, h * 1000 + d * 10, 3, false, header));
    }
  }
  EndUpdate();
  ClearCompanySettingsCache();
}

std::int32_t NewJob(const std::string& number, std::int32_t parent, bool header) {
  JobObject job;
  JobObject_Construct(job, 0);
  JobObject_SetHeader(job, header);
  JobObject_SetNumber(job, number);
  if (parent != 0) JobObject_SetParent(job, parent);
  return job.jobId;
}

// Journal lines on the sub-jobs, their amounts added up by job and account
// in memory and stored once in each job's account record with a budget.
void MakeJobsAndLines() {
  BeginUpdate();
  headerJob = NewJob("H", 0, true);
  std::vector<std::int32_t> jobs;
  for (int j = 1; j <= kSubJobs; ++j) jobs.push_back(NewJob("S" + std::to_string(j), headerJob, false));
  EndUpdate();
  std::map<std::pair<std::int32_t, std::int32_t>, double> activity;  // job, account -> total
  const DayNumber first = GetFiscalYearStartDate(1);
  std::uint32_t seed = 32;
  BeginUpdate();
  for (int i = 0; i < kLines; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::int32_t account = details[(seed >> 8) % details.size()];
    const std::int32_t job = jobs[(seed >> 16) % jobs.size()];
    const double amount = static_cast<double>((seed >> 12) % 100000) / 100.0;
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<double>(r, journal::kAmount, amount);
    PutField<std::int32_t>(r, journal::kAccount, account);
    PutField<std::int32_t>(r, journal::kJob, job);
    PutField<DayNumber>(r, journal::kDate, first + (seed >> 4) % 360);
    ReleaseRecord(kRecordTypeJournal, id);
    activity[{job, account}] += amount;
  }
  EndUpdate();
  BeginUpdate();
  for (const auto& [key, total] : activity) {
    JobObject job;
    JobObject_Construct(job, key.first);
    JobObject_SetAccountBudget(job, key.second, total * 1.1, false);
    JobBudgetObject b;
    JobBudgetObject_ConstructFor(b, key.first, key.second, true);
    JobBudgetObject_AddToTotal(b, total);
  }
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    JobObject job;
    JobObject_Construct(job, jobs[j]);
    JobObject_SetPercentComplete(job, static_cast<double>(j * 2));
  }
  EndUpdate();
}

void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterJobAccountsProcedures);
  CreateCompanyFileOf2025(folder);
  MakeChart();
  MakeJobsAndLines();
}

// Plain SQLite reading what the analysis adds up: every job account
// record and every account record, each row's body; best of five.
double PlainAnalysisReads(int* rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type IN (?, ?)", -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_bind_int(q, 1, kRecordTypeJobAccount);
    sqlite3_bind_int(q, 2, kRecordTypeAccount);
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

// Each row's amounts as computed for all rows at once agree with the row
// added up on its own (a total row as its header).
bool RowTotalsAgree(const std::vector<std::int32_t>& rows) {
  JobObject job;
  JobObject_Construct(job, headerJob);
  const std::vector<JobAnalysisAmounts> totals = JobAnalysis_RowTotals(job, rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A total row of the account that also marks the job's overall totals
    // has no lone counterpart.
    if (rows[i] == 0 || -rows[i] == GetFirstAccountKey3()) continue;
    const JobAnalysisAmounts one = JobObject_AnalysisTotals(job, rows[i] < 0 ? -rows[i] : rows[i]);
    if (one.budget != totals[i].budget || one.actual != totals[i].actual || one.earned != totals[i].earned) return false;
  }
  return true;
}

JobAccountsWindow* OpenAnalysis() {
  DispatchKindOpen(kJobAnalysisKind);
  return static_cast<JobAccountsWindow*>(GetKindController(kJobAnalysisKind));
}

void Draw() {
  win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  PumpMessages();
}

void JobsAnalysisOfHeaderJob(benchmark::State& state) {
  SetUpOnce();
  JobAccountsWindow* w = OpenAnalysis();
  if (w == nullptr) {
    state.SkipWithError("the jobs analysis did not open");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w->ShowJob(0);
    Draw();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    w->ShowJob(headerJob);
    Draw();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (!RowTotalsAgree(w->Rows())) state.SkipWithError("the rows' amounts differ from each row added up alone");
  int records = 0;
  const double floor = PlainAnalysisReads(&records);
  state.counters["rows"] = static_cast<double>(w->Rows().size());
  state.counters["records"] = records;
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
}

void JobsAnalysisRedraw(benchmark::State& state) {
  SetUpOnce();
  JobAccountsWindow* w = OpenAnalysis();
  if (w == nullptr) {
    state.SkipWithError("the jobs analysis did not open");
    return;
  }
  w->ShowJob(headerJob);
  Draw();
  for (auto _ : state) {
    win::InvalidateRect(AppWindows[CurrentWindow].hwnd, nullptr, 1);
    Draw();
  }
}

BENCHMARK(JobsAnalysisOfHeaderJob)->Unit(benchmark::kMillisecond);
BENCHMARK(JobsAnalysisRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
