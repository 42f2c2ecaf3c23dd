// Starting a new payroll year over a large company file, release build,
// headless: 10,000 employees with ten yearly history records each (100,000
// records, half of them of a category that carries over) and 10,000
// vendors reporting 1099 amounts, each with its 1099 record and two payment
// lines of the new year, written once as raw records. Timed: the whole
// change from 2026 to 2027 in its one update, beside plain SQLite reading
// the same history records, cards and journal lines.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/new_payroll_year.h"
#include "payroll/payroll_year_records.h"

namespace {

// Times one ChangePayrollYear call on a generated company and compares it with SQLite reading the
// bodies of the same record types from the file. WriteCompany sets the payroll year to 2026, then
// writes the categories before the history records that need their ids, and the vendors last. Each
// iteration starts from a new file, because after the call the company is already in 2027.
// Building the data and the plain read happen while the benchmark's timer is paused, and the
// reported counters come from a separate clock around each measured part.
constexpr int kEmployees = 10000;
constexpr int kCategoriesPerEmployee = 10;
constexpr int kVendors = 10000;

// The pattern of the writers here: NewRecord yields the id, UseRecordAtLeast gives bytes long
// enough for the fields to be put, and ReleaseRecord ends the use.
std::int32_t WriteCategory(std::int16_t type, std::uint32_t flags) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollCategory, type, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
  PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return id;
}

std::int32_t WriteCard(std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, kind, &id);
  // The card is brought to its full size although no field is set here; WriteVendor fills in the
  // vendor's fields later.
  UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

void WriteHistory(std::int32_t employee, std::int32_t category, int i) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  PutField<std::int32_t>(r, payroll_history::kCategory, category);
  PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
  PutField<double>(r, payroll_history::kOpening, i % 7);
  // The monthly amounts stay between 100 and 149: for i = 45 the first five months are 145 to 149
  // and the sixth starts again at 100.
  for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, 100 + (i + m) % 50);
  ReleaseRecord(kRecordTypePayrollHistory, id);
}

// The card and its year record name each other. The card is therefore made first, and used a
// second time once the id of the year record is known.
void WriteVendor(int i) {
  const std::int32_t vendor = WriteCard(kKindVendorCard);
  std::int32_t record = 0;
  NewRecord(card_year_record::kRecordType, card_year_record::kKind, &record);
  std::uint8_t* y = UseRecordAtLeast(card_year_record::kRecordType, record, 272);
  PutField<std::int32_t>(y, card_year_record::kCard, vendor);
  // Seventeen doubles from offset 24 take up bytes 24 to 159, well inside the 272 asked for; their
  // values run from 10 to 26.
  for (int a = 0; a < 17; ++a) PutField<double>(y, 24 + 8 * a, 10 + a);
  ReleaseRecord(card_year_record::kRecordType, record);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, vendor, card::kSize);
  // The values cycle from 1 to 19 and are never 0: vendor 18 gets 19 and vendor 19 gets 1 again.
  PutField<std::int16_t>(c, card::kReporting, static_cast<std::int16_t>(1 + i % 19));
  PutField<std::int32_t>(c, card_year_record::kCardLink, record);
  ReleaseRecord(kRecordTypeCard, vendor);
  // Each vendor gets two lines, dated January 5 and 6, 2027, with amounts 50 and 51, so they fall
  // in the year being changed to.
  for (int n = 0; n < 2; ++n) {
    std::int32_t line = 0;
    NewRecord(kRecordTypeJournal, 10, &line);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(j, journal::kBalanceCard, vendor);
    PutField<DayNumber>(j, journal::kDate, DayNumberOf(2027, 1, 5 + n));
    PutField<std::int16_t>(j, journal::kJournalClass, 3);
    PutField<double>(j, journal::kAmount, 50 + n);
    ReleaseRecord(kRecordTypeJournal, line);
  }
}

void WriteCompany() {
  BeginUpdate();
  SetCurrentPayrollYear(2026);
  std::int32_t categories[kCategoriesPerEmployee];
  for (int k = 0; k < kCategoriesPerEmployee; ++k) {
    // The even positions get bit 22, which makes five of the ten categories and so half of the
    // history records.
    categories[k] = WriteCategory(payroll_category::kWages, k % 2 == 0 ? 1u << 22 : 0);
  }
  for (int e = 0; e < kEmployees; ++e) {
    const std::int32_t employee = WriteCard(kKindEmployeeCard);
    for (int k = 0; k < kCategoriesPerEmployee; ++k) WriteHistory(employee, categories[k], e + k);
  }
  for (int v = 0; v < kVendors; ++v) WriteVendor(v);
  EndUpdate();
}

// Plain SQLite reading the history records, the cards and the journal lines.
double PlainReadSeconds(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type IN (?, ?, ?)", -1, &q, nullptr);
  // The clock starts after the file is opened and the statement prepared, and is read before both
  // are closed, so the time covers the binding and the stepping through the rows.
  const auto start = std::chrono::steady_clock::now();
  sqlite3_bind_int(q, 1, kRecordTypePayrollHistory);
  sqlite3_bind_int(q, 2, kRecordTypeCard);
  sqlite3_bind_int(q, 3, kRecordTypeJournal);
  double total = 0;
  while (sqlite3_step(q) == SQLITE_ROW) total += Int32InBody(sqlite3_column_blob(q, 0), sqlite3_column_bytes(q, 0), 16);
  // Keeps the sum in use, so the compiler cannot drop the work of reading an integer from each
  // body.
  benchmark::DoNotOptimize(total);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

void BM_NewPayrollYearOf100000HistoryRecordsAnd10000Vendors(benchmark::State& state) {
  OpenProgramResources();
  for (auto _ : state) {
    state.PauseTiming();
    CompanyFileForBench file;
    WriteCompany();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool changed = ChangePayrollYear(2026, 2027);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    // Both the result and the stored year are checked, so a change that was refused ends the
    // benchmark with an error instead of showing up as a short time.
    if (!changed || GetCurrentPayrollYear() != 2027) {
      state.SkipWithError("the payroll year did not change");
      return;
    }
    // The read comes after the change, so it covers the records as the new year left them, through
    // a read-only connection of its own.
    const double floor = PlainReadSeconds(file.Folder("company.zrv"));
    // The counters are assigned and not added up, so the last iteration's values are the ones
    // reported. The goal is only printed beside them; nothing here compares the time with it.
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["ratio"] = seconds / floor;
    state.counters["goal_ms"] = 5000;
    state.ResumeTiming();
  }
}

// The fixed count keeps the library from choosing its own number of iterations, each of which
// writes a whole company.
BENCHMARK(BM_NewPayrollYearOf100000HistoryRecordsAnd10000Vendors)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
