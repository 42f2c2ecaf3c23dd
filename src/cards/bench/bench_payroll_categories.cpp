// Benchmarks of the payroll category windows, release build, headless, over
// a company file in a temporary folder holding 2,000 wage and 2,000
// deduction categories, 1,000 employee cards, an employee with a year's
// history in 200 categories and 10,000 employment classifications, written
// once as raw records (the classifications through their own creation, in
// name order, so that each goes in at the chain's end):
// - SwitchCategoryListTab: the payroll category list (kind 103) switched
//   between its wages and deductions tabs, each of 2,000 rows, and drawn;
// - SelectAllEmployeesOfCategory: select-all in the category's employee
//   list (kind 109) over the 1,000 employees, each linked through the card
//   file as a tick links it, then the window drawn;
// - PayrollTotalsOfTwoHundredCategories/12 and /15: the employee chosen in
//   Payroll Totals (kind 114) over the year and over the third quarter, the
//   rows and totals drawn;
// - InsertClassificationAmongTenThousand: a classification typed into its
//   window's name (the classification window's own procedure) that goes
//   into the middle of the chain of 10,000, in its own update.
// Each is set beside plain SQLite in the same run: reading the records the
// window shows, or writing the records the update wrote on a copy of the
// file, committed synced.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cards/employee_tax_links.h"
#include "core/alerts.h"
#include "core/collation.h"
#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_floor.h"
#include "objects/bench/plain_sqlite_rewrite.h"
#include "objects/employment_classifications.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_payroll.h"
#include "objects/record_lists.h"
#include "payroll/category_sub_lists.h"
#include "payroll/payroll_category_list_window.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/payroll_totals.h"
#include "payroll/payroll_totals_window.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "win/painting.h"

namespace {

constexpr int kCategoriesATab = 2000;
constexpr int kEmployees = 1000;
constexpr int kTotalsCategories = 200;
constexpr int kClassifications = 10000;
constexpr int kPayrollInUseFlag = 792;
constexpr int kSelectableOffset = 64;
constexpr std::int16_t kCategoriesByCode = 2;
constexpr std::int32_t kEmployeesSubListKind = 109;
constexpr std::int32_t kThirdQuarter = kTotalsFirstQuarter + 2;

struct Books {
  TempFolder folder;
  std::int32_t dues = 0;  // the deduction whose employees are ticked
  std::int32_t employee = 0;  // the one with 200 categories
  std::vector<std::int32_t> totalsCategories;
  double grossOfMonth[12] = {};
};

Books& TheBooks() {
  static Books books;
  return books;
}

std::int32_t WriteCategory(std::int16_t type, std::uint32_t flags, const char* name) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollCategory, type, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
  PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
  if (type == payroll_category::kWages) PutField<std::int16_t>(r, kSelectableOffset, 1);
  PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return id;
}

std::int32_t WriteEmployee(const char* name, const char* cardId) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, card::kEmployee, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
  PutField<std::int16_t>(r, card::kType, card::kEmployee);
  PutFieldText(r, card::kName, name, card::kLastNameLength);
  PutFieldText(r, card::kSortName, name, card::kSortNameLength);
  PutFieldText(r, card::kCardId, cardId, card::kCardIdLength);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

// The amount of category k in month m, in cents.
double TotalsAmount(int k, int m) { return static_cast<double>(10000 + 37 * k + 113 * m) / 100; }

void WriteHistory(std::int32_t employee, std::int32_t category, int k) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  PutField<std::int32_t>(r, payroll_history::kCategory, category);
  PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
  for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, TotalsAmount(k, m));
  ReleaseRecord(kRecordTypePayrollHistory, id);
}

// The employee with 200 categories: 40 each of wages, deductions, taxes,
// accruals and expenses, a history record of each.
void WriteTotalsEmployee(Books& b) {
  constexpr std::int16_t kTypes[] = {payroll_category::kWages, payroll_category::kDeductions, payroll_category::kTaxes,
                                     payroll_category::kAccruals, payroll_category::kExpenses};
  b.employee = WriteEmployee("Totals, Terry", "E-TOTALS");
  for (int k = 0; k < kTotalsCategories; ++k) {
    const std::int16_t type = kTypes[k % 5];
    char name[32];
    std::snprintf(name, sizeof name, "Totals %03d", k);
    const std::int32_t category =
        WriteCategory(type, type == payroll_category::kWages && k % 2 == 0 ? payroll_category::kHourlyBit : 0, name);
    WriteHistory(b.employee, category, k);
    b.totalsCategories.push_back(category);
    if (type != payroll_category::kWages) continue;
    for (int m = 0; m < 12; ++m) b.grossOfMonth[m] += TotalsAmount(k, m);
  }
}

void WriteClassifications() {
  for (int i = 0; i < kClassifications; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Classification %05d", 2 * i);
    if (NamedList_Create(name) == 0) {
      std::fprintf(stderr, "bench: classification %d not made\n", i);
      std::exit(1);
    }
  }
}

void RegisterPayrollCategoryWindows() {
  InstallRecordListCases();
  InstallPayrollListCases();
  RegisterPayrollCategoryListProcedures();
  RegisterCategorySubListProcedures();
  RegisterPayrollTotalsWindow();
}

Books& SetUpOnce() {
  static bool done = false;
  Books& b = TheBooks();
  if (done) return b;
  done = true;
  SetUpHeadlessFrame(RegisterPayrollCategoryWindows, KindPaintingChildProc);
  CreateCompanyFileOf2025(b.folder);
  InstallEmployeePayrollHooks();
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  BeginUpdate();
  SetCurrentPayrollYear(2026);
  SetCompanyFlagBit(kPayrollInUseFlag, 1);
  // With the 200-category employee's 40 wages and 40 deductions each tab
  // lists 2,000.
  for (int i = 0; i < kCategoriesATab - kTotalsCategories / 5; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Wage %04d", i);
    WriteCategory(payroll_category::kWages, i % 2 == 0 ? payroll_category::kHourlyBit : 0, name);
    std::snprintf(name, sizeof name, "Deduction %04d", i);
    const std::int32_t deduction = WriteCategory(payroll_category::kDeductions, 0, name);
    if (i == 0) b.dues = deduction;
  }
  // The employee with 200 categories is the thousandth.
  for (int e = 0; e + 1 < kEmployees; ++e) {
    char name[32], cardId[16];
    std::snprintf(name, sizeof name, "Employee %04d", e);
    std::snprintf(cardId, sizeof cardId, "E-%04d", e);
    WriteEmployee(name, cardId);
  }
  WriteTotalsEmployee(b);
  WriteClassifications();
  EndUpdate();
  return b;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    PumpMessages();
    ProcessAppEvents();
  }
}

void Draw(std::int32_t kind) {
  CurrentWindow = FindWindowSlot(kind);
  win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
}

void CloseKind(std::int32_t kind) {
  DisposeAppWindow(FindWindowSlot(kind));
  DestroyKindControllers(kind);
  FreeAllRecordLists();
  PumpMessages();
}

// --- Plain SQLite floors ---------------------------------------------------

// The best of five runs of plain SQLite reading the bodies of an index's
// rows under a key prefix, in key order; rows counts them.
double PlainIndexRange(std::int16_t type, std::int16_t index, const std::vector<std::uint8_t>& prefix, int* rows) {
  std::vector<std::uint8_t> high = prefix;
  for (std::size_t i = high.size(); i-- > 0 && ++high[i] == 0;) {
  }
  sqlite3* db = plain::OpenForReading(CompanyFileSpec.GetPathText());
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
                     "WHERE i.type = ? AND i.ix = ? AND i.key >= ? AND i.key < ? ORDER BY i.key",
                     -1, &q, nullptr);
  sqlite3_bind_int(q, 1, type);
  sqlite3_bind_int(q, 2, index);
  sqlite3_bind_blob(q, 3, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
  sqlite3_bind_blob(q, 4, high.data(), static_cast<int>(high.size()), SQLITE_STATIC);
  const double best = plain::BestReadSeconds(q, 5, rows);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// The engine's key of a record's index row under a prefix of 32-bit or
// 16-bit fields, read back from a row the engine stored.
std::vector<std::uint8_t> StoredKeyPrefix(std::int16_t type, std::int16_t index, std::int32_t id, int length) {
  sqlite3* db = plain::OpenForReading(CompanyFileSpec.GetPathText());
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT key FROM idx WHERE type = ? AND ix = ? AND id = ?", -1, &q, nullptr);
  sqlite3_bind_int(q, 1, type);
  sqlite3_bind_int(q, 2, index);
  sqlite3_bind_int(q, 3, id);
  std::vector<std::uint8_t> key;
  if (sqlite3_step(q) == SQLITE_ROW) {
    const auto* k = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
    key.assign(k, k + std::min(length, sqlite3_column_bytes(q, 0)));
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return key;
}

// Plain SQLite reading the records by id, best of five runs.
double PlainReadById(std::int16_t type, const std::vector<std::int32_t>& ids) {
  sqlite3* db = plain::OpenForReading(CompanyFileSpec.GetPathText());
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::int32_t id : ids) {
      sqlite3_bind_int(q, 1, type);
      sqlite3_bind_int(q, 2, id);
      if (sqlite3_step(q) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      sqlite3_reset(q);
    }
    best = std::min(best, SecondsSince(start));
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

double PlainRewriteOfUpdate(const plain::Versions& before) {
  const std::string path = CompanyFileSpec.GetPathText();
  const plain::WrittenRows written = plain::ReadWritten(path, before);
  return plain::RewriteSeconds(path, TheBooks().folder.Native("floor.db"), written);
}

// --- The category list -------------------------------------------------------

// Each switch alternates between the wages and the deductions tab, each of
// 2,000 rows; the floor reads the 2,000 records of a tab by its index.
void SwitchCategoryListTab(benchmark::State& state) {
  SetUpOnce();
  PostRegistryCommand(kPayrollCategoryListKind, 0);
  Settle();
  auto* list = dynamic_cast<PayrollCategoryListWindow*>(GetKindController(kPayrollCategoryListKind));
  if (list == nullptr || FindWindowSlot(kPayrollCategoryListKind) == -1) {
    state.SkipWithError("the payroll category list did not open");
    return;
  }
  Draw(kPayrollCategoryListKind);
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const std::int32_t tab = n++ % 2 == 0 ? kDeductionsTab : kWagesTab;
    const auto start = std::chrono::steady_clock::now();
    CurrentWindow = FindWindowSlot(kPayrollCategoryListKind);
    list->SwitchTab(tab);
    Draw(kPayrollCategoryListKind);
    total += SecondsSince(start);
    if (PayrollCategoryListTab() != tab || RecordListCount(kPayrollCategoryTabList) != kCategoriesATab) {
      state.SkipWithError("the tab does not list its 2,000 categories");
      break;
    }
  }
  CloseKind(kPayrollCategoryListKind);
  int rows = 0;
  const double floor = PlainIndexRange(kRecordTypePayrollCategory, kCategoriesByCode,
                                       StoredKeyPrefix(kRecordTypePayrollCategory, kCategoriesByCode, TheBooks().dues, 2),
                                       &rows);
  state.counters["rows"] = rows;
  plain::SetFloorMs(state, total / static_cast<double>(state.iterations()), floor);
}
BENCHMARK(SwitchCategoryListTab)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- Select-all of the employees ----------------------------------------------

// Select-all ticks the 1,000 employees; the run after it unticks them again
// (untimed), so that every timed run ticks all of them.
void SelectAllEmployeesOfCategory(benchmark::State& state) {
  Books& b = SetUpOnce();
  PostRegistryCommand(kEmployeesSubListKind, b.dues);
  Settle();
  auto* list = dynamic_cast<CategorySubListWindow*>(GetKindController(kEmployeesSubListKind));
  if (list == nullptr || FindWindowSlot(kEmployeesSubListKind) == -1) {
    state.SkipWithError("the employee list did not open");
    return;
  }
  Draw(kEmployeesSubListKind);
  const std::string path = CompanyFileSpec.GetPathText();
  double total = 0, floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const plain::Versions before = plain::ReadVersions(path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CurrentWindow = FindWindowSlot(kEmployeesSubListKind);
    list->SelectAll();
    Draw(kEmployeesSubListKind);
    total += SecondsSince(start);
    state.PauseTiming();
    const std::size_t linked = LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, b.dues).size();
    if (linked != kEmployees) {
      state.SkipWithError("select-all did not tick every employee");
      break;
    }
    floor += PlainRewriteOfUpdate(before);
    CurrentWindow = FindWindowSlot(kEmployeesSubListKind);
    list->SelectAll();
    if (!LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, b.dues).empty()) {
      state.SkipWithError("select-all did not untick every employee");
      break;
    }
    state.ResumeTiming();
  }
  CloseKind(kEmployeesSubListKind);
  const double runs = static_cast<double>(state.iterations());
  state.counters["employees"] = kEmployees;
  plain::SetFloorMs(state, total / runs, floor / runs);
}
BENCHMARK(SelectAllEmployeesOfCategory)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Payroll Totals -------------------------------------------------------------

// The gross wages of the period from the amounts written.
double ExpectedGross(std::int32_t period) {
  double gross = 0;
  for (std::int32_t m : PayrollTotalsMonths(period)) gross += TheBooks().grossOfMonth[m];
  return RoundToDecimals(2, gross);
}

// The period is chosen with nobody shown, then the employee typed: the
// rows built from the employee's history, every row and total drawn.
void PayrollTotalsOfTwoHundredCategories(benchmark::State& state) {
  Books& b = SetUpOnce();
  const auto period = static_cast<std::int32_t>(state.range(0));
  PostAppEvent(kOpenKindQueue, kPayrollTotalsKind);
  Settle();
  auto* window = dynamic_cast<PayrollTotalsWindow*>(GetKindController(kPayrollTotalsKind));
  if (window == nullptr || FindWindowSlot(kPayrollTotalsKind) == -1) {
    state.SkipWithError("Payroll Totals did not open");
    return;
  }
  CurrentWindow = FindWindowSlot(kPayrollTotalsKind);
  window->SetPeriod(period);
  Draw(kPayrollTotalsKind);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CurrentWindow = FindWindowSlot(kPayrollTotalsKind);
    window->SetEmployee(b.employee);
    Draw(kPayrollTotalsKind);
    total += SecondsSince(start);
    state.PauseTiming();
    const std::int32_t* rows = RecordListBlock(kTotalsRowsList);
    const std::vector<std::int32_t> shown(rows, rows + RecordListCount(kTotalsRowsList));
    if (shown.size() != kTotalsCategories + 2 ||
        std::fabs(PayrollTotalsOf(shown, period).gross - ExpectedGross(period)) > 0.005) {
      state.SkipWithError("the totals are not the employee's 200 categories");
      break;
    }
    CurrentWindow = FindWindowSlot(kPayrollTotalsKind);
    window->SetEmployee(0);
    Draw(kPayrollTotalsKind);
    state.ResumeTiming();
  }
  CloseKind(kPayrollTotalsKind);
  // The employee's history records and each row's category, by id.
  std::vector<std::int32_t> history;
  for (std::int32_t category : b.totalsCategories) history.push_back(FindPayrollHistoryRecord(b.employee, category, 0));
  const double floor =
      PlainReadById(kRecordTypePayrollHistory, history) + PlainReadById(kRecordTypePayrollCategory, b.totalsCategories);
  const int rows = static_cast<int>(history.size());
  state.counters["rows"] = rows;
  plain::SetFloorMs(state, total / static_cast<double>(state.iterations()), floor);
}
BENCHMARK(PayrollTotalsOfTwoHundredCategories)
    ->Arg(kTotalsYear)
    ->Arg(kThirdQuarter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// --- Employment classifications -------------------------------------------------

// Whether record list 284 holds every classification once in case-blind
// name order, `count` of them.
bool ListInOrder(std::size_t count) {
  FreeRecordList(kClassificationsList);
  BuildRecordList(kClassificationsList);
  const std::int32_t* ids = RecordListBlock(kClassificationsList);
  const std::vector<std::int32_t> list(ids, ids + RecordListCount(kClassificationsList));
  if (list.size() != count) return false;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (CompareNoCase(Classification_GetName(list[i - 1]).c_str(), Classification_GetName(list[i]).c_str()) > 0) {
      return false;
    }
  }
  return true;
}

// Each run types a new name that falls between two of the 10,000 (an odd
// number among the even ones) and deletes it again untimed.
void InsertClassificationAmongTenThousand(benchmark::State& state) {
  SetUpOnce();
  const std::string path = CompanyFileSpec.GetPathText();
  double total = 0, floor = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    char name[32];
    std::snprintf(name, sizeof name, "Classification %05d", kClassifications - 1 + 2 * (n++ % 50));
    const plain::Versions before = plain::ReadVersions(path);
    std::int32_t shown = 0;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool made = Classification_TakeTypedName(&shown, name);
    total += SecondsSince(start);
    state.PauseTiming();
    if (!made || shown == 0 || !ListInOrder(kClassifications + 1)) {
      state.SkipWithError("the classification is not in its place among the 10,000");
      break;
    }
    floor += PlainRewriteOfUpdate(before);
    BeginUpdate();
    NamedList_Delete(shown);
    EndUpdate();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  plain::SetFloorMs(state, total / runs, floor / runs);
}
BENCHMARK(InsertClassificationAmongTenThousand)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
