// Time-billing benchmarks, release build, headless, over one company file of
// 1,000,000 activity slips written straight as records, 20,000 to an update:
// 100 employees' slips spread over 2025 and 10,000 customers, 99,800 of them
// open (on the even customers only) and the rest billed, plus one customer's
// 200 open slips of one activity; and one employee's 50,000 timesheet
// entries (250 weeks of 40 rows over five days), 10,000 of them sharing one
// key in 8 rows told apart by their texts. Timed: the activity log of one
// employee over June (list 110), the customers with open slips (list 135),
// the 200 slips billed onto one sale, a timesheet week (list 295 and its
// totals) and the line id of an entry among the 10,000 of its key. Each
// figure is set beside plain SQLite reading or writing the same records in
// the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/file_spec.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_document.h"
#include "objects/sale_purchase_records.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/bill_customer_slips.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_billing.h"
#include "timebilling/timesheet_entries.h"
#include "timebilling/timesheet_writes.h"

namespace {

constexpr int kSlips = 1000000;
constexpr int kBilledOntoSale = 200;
constexpr int kOtherSlips = kSlips - kBilledOntoSale;
constexpr int kOpenOtherSlips = 99800;
constexpr int kEmployees = 100;
constexpr int kCustomers = 10000;
constexpr int kWeeks = 250;
constexpr int kRowsPerWeek = 40;
constexpr int kRowsOfTheBusyKey = 8;
constexpr int kWorkdays = 5;
constexpr int kEntriesOfTheBusyKey = kWeeks * kRowsOfTheBusyKey * kWorkdays;
constexpr int kRecordsPerUpdate = 20000;
constexpr int kShownWeek = 120;
constexpr std::int16_t kCardsOfKindByName = 4;
constexpr std::int16_t kSlipsByKindEmployeeDate = activity_slip::kIndexKindEmployee;
constexpr std::int16_t kEntriesByLineIds = 21;
constexpr std::int16_t kTextRecordType = kRecordTypeText2;
constexpr std::int16_t kCustomersWithOpenSlipsList = 135;
constexpr double kRate = 80;
constexpr double kSaleRate = 75;

struct TimeBillingFile {
  // Kept open until the program ends, never closed from a static's
  // destructor after the engine's own statics are gone.
  CompanyFileForBench* file = nullptr;
  std::int32_t activity = 0;
  std::vector<std::int32_t> employees;
  std::vector<std::int32_t> customers;
  std::int32_t billedCustomer = 0;
  std::int32_t timesheetEmployee = 0;
  std::int32_t category = 0;
  std::int32_t sale = 0;
  std::int32_t newRowEntry = 0;  // an entry of the busy key whose texts no row has
  std::set<std::int32_t> rowLines;
  DayNumber firstMonday = 0;
  int logSlipsInJune = 0;  // the first employee's slips dated in June
  int customersWithOpenSlips = 0;
};
TimeBillingFile tb;

std::int16_t AnswerFirst(std::int16_t) { return 1; }

DayNumber Day2025(int dayOfYear) { return DayNumberOf(2025, 1, 1) + dayOfYear; }

std::int32_t WriteCard(std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  PutField<std::int16_t>(r, card::kType, kind);
  char name[24];
  std::snprintf(name, sizeof name, "Card %08d", id);
  PutFieldText(r, card::kName, name, card::kCompanyNameLength);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

bool IsOpen(int i) { return i % 10 == 3 && i < 10 * kOpenOtherSlips; }

// Open slips go to the even customers, billed ones to all.
int CustomerOf(int i) { return IsOpen(i) ? 2 * ((i / 10) % (kCustomers / 2)) : (i / 10) % kCustomers; }

void PutSlip(std::uint8_t* s, std::int32_t employee, std::int32_t customer, DayNumber date, double units,
             double rate, bool open) {
  PutField<std::int32_t>(s, activity_slip::kActivity, tb.activity);
  PutField<std::int32_t>(s, activity_slip::kEmployee, employee);
  PutField<std::int32_t>(s, activity_slip::kCard, customer);
  PutField<DayNumber>(s, activity_slip::kDate, date);
  PutField<double>(s, activity_slip::kUnits, units);
  PutField<double>(s, activity_slip::kRate, rate);
  if (!open) {
    PutField<double>(s, activity_slip::kUnitsBilled, units);
    PutField<double>(s, activity_slip::kAmountBilled, units * rate);
  }
  PutField<std::int16_t>(s, activity_slip::kStatus, open ? activity_slip::kStatusToBill : activity_slip::kStatusBilled);
}

void WriteSlip(int i) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeActivitySlip, activity_slip::kKindSlip, &id);
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
  const DayNumber date = Day2025((i / kEmployees) % 365);
  const int employee = i % kEmployees;
  PutSlip(s, tb.employees[static_cast<std::size_t>(employee)], tb.customers[static_cast<std::size_t>(CustomerOf(i))],
          date, 1 + i % 4, kRate, IsOpen(i));
  ReleaseRecord(kRecordTypeActivitySlip, id);
  if (employee == 0 && date >= DayNumberOf(2025, 6, 1) && date <= DayNumberOf(2025, 6, 30)) ++tb.logSlipsInJune;
}

void WriteSlips() {
  for (int done = 0; done < kOtherSlips;) {
    BeginUpdate();
    for (int n = 0; n < kRecordsPerUpdate && done < kOtherSlips; ++n) WriteSlip(done++);
    EndUpdate();
  }
  BeginUpdate();
  for (int i = 0; i < kBilledOntoSale; ++i) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeActivitySlip, activity_slip::kKindSlip, &id);
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    PutSlip(s, tb.employees[1], tb.billedCustomer, DayNumberOf(2025, 6, 1 + i % 28), 2, kSaleRate, true);
    ReleaseRecord(kRecordTypeActivitySlip, id);
  }
  EndUpdate();
  std::set<int> withOpen;
  for (int i = 0; i < kOtherSlips; ++i) {
    if (IsOpen(i)) withOpen.insert(CustomerOf(i));
  }
  tb.customersWithOpenSlips = static_cast<int>(withOpen.size()) + 1;
}

// A timesheet entry (kind 220) of the employee's category with its two
// texts in a text record of its own.
std::int32_t WriteEntry(std::int32_t customer, DayNumber date, const char* text, std::int32_t line) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, &id);
  const std::int32_t texts = SetType2Text(1, kRecordTypeActivitySlip, id, 0, text);
  SetType2Text(2, kRecordTypeActivitySlip, id, texts, "Weekly work");
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
  PutField<std::int32_t>(s, activity_slip::kEmployee, tb.timesheetEmployee);
  PutField<std::int32_t>(s, activity_slip::kCard, customer);
  PutField<std::int32_t>(s, activity_slip::kPayrollCategory, tb.category);
  PutField<DayNumber>(s, activity_slip::kDate, date);
  PutField<double>(s, activity_slip::kUnits, 8);
  PutField<std::int32_t>(s, activity_slip::kNotes, texts);
  PutField<std::int32_t>(s, activity_slip::kTimesheetLine, line);
  PutField<std::int16_t>(s, activity_slip::kStatus, activity_slip::kStatusNonChargeable);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  return id;
}

// Rows 0 to 7 share the busy key (the first customer), the others each
// have a customer of their own; each row keeps one line id in every week.
void WriteTimesheet() {
  std::vector<std::int32_t> lines;
  BeginUpdate();
  for (int r = 0; r < kRowsPerWeek; ++r) lines.push_back(GetNextSetID(kRecordTypeActivitySlip));
  EndUpdate();
  tb.rowLines.insert(lines.begin(), lines.end());
  tb.firstMonday = DayNumberOf(2022, 1, 3);
  for (int week = 0; week < kWeeks; ++week) {
    if (week % 20 == 0) BeginUpdate();
    for (int day = 0; day < kWorkdays; ++day) {
      for (int r = 0; r < kRowsPerWeek; ++r) {
        char text[16];
        std::snprintf(text, sizeof text, "Row %d", r);
        const std::int32_t customer = tb.customers[static_cast<std::size_t>(r < kRowsOfTheBusyKey ? 0 : r)];
        WriteEntry(customer, tb.firstMonday + 7 * week + day, text, lines[static_cast<std::size_t>(r)]);
      }
    }
    if (week % 20 == 19 || week + 1 == kWeeks) EndUpdate();
  }
  BeginUpdate();
  tb.newRowEntry = WriteEntry(tb.customers[0], tb.firstMonday + 7 * kWeeks, "A new row", 0);
  EndUpdate();
}

void SetUpOnce() {
  if (tb.file != nullptr) return;
  tb.file = new CompanyFileForBench();
  OpenProgramResources();
  InstallRecordListCases();
  InstallSlipListCases();
  SetAlertResponder(AnswerFirst);
  BeginUpdate();
  NewActivity values;
  values.identifier = "CONSULT";
  values.hourly = true;
  values.chargeable = true;
  std::int32_t account = 0, taxCode = 0;
  CreateActivityRecord(&tb.activity, &account, &taxCode, values);
  ReleaseRecord(kRecordTypeItem, tb.activity);
  for (int e = 0; e < kEmployees; ++e) tb.employees.push_back(WriteCard(kKindEmployeeCard));
  for (int c = 0; c < kCustomers; ++c) tb.customers.push_back(WriteCard(kKindCustomerCard));
  tb.billedCustomer = WriteCard(kKindCustomerCard);
  tb.timesheetEmployee = WriteCard(kKindEmployeeCard);
  NewRecord(kRecordTypePayrollCategory, 1, &tb.category);
  tb.sale = WriteBenchSale({1, tb.billedCustomer, DayNumberOf(2025, 6, 30), 0, 0, kStatusOpen});
  EndUpdate();
  WriteSlips();
  WriteTimesheet();
}

std::vector<std::int32_t> Built(std::int16_t n) {
  FreeRecordList(n);
  BuildRecordList(n);
  const std::int32_t* block = RecordListBlock(n);
  return block == nullptr ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(block, block + RecordListCount(n));
}

void Report(benchmark::State& state, double total, double floor, const char* counter, double scale) {
  const double each = total / static_cast<double>(state.iterations());
  state.counters[counter] = floor * scale;
  state.counters["ratio"] = each / floor;
}

// The seconds of the state's runs of `run`, each timed alone.
double TimedRuns(benchmark::State& state, const std::function<void()>& run) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run();
    total += SecondsSince(start);
  }
  return total;
}

// The seconds of the fastest of some runs of `run`.
double BestOf(int runs, const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, SecondsSince(start));
  }
  return best;
}

std::vector<std::uint8_t> TransformedKey(std::int16_t type, std::int16_t index, const void* native, int length) {
  std::vector<std::uint8_t> key(static_cast<const std::uint8_t*>(native),
                                static_cast<const std::uint8_t*>(native) + length);
  TransformKey(type, index, key.data(), static_cast<std::int16_t>(length));
  return key;
}

// The first key above every key that begins with the prefix.
std::vector<std::uint8_t> PastPrefix(std::vector<std::uint8_t> prefix) {
  for (std::size_t b = prefix.size(); b-- > 0;) {
    if (++prefix[b] != 0) break;
  }
  return prefix;
}

// Plain SQLite on the company file, with the page cache and map the engine
// gives its own connection.
sqlite3* OpenPlain() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  return db;
}

// The index range [low, high) of (type, index) in key order with each
// row's body.
sqlite3_stmt* PrepareRange(sqlite3* db, std::int16_t type, std::int16_t index, const std::vector<std::uint8_t>& low,
                           const std::vector<std::uint8_t>& high) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
                     "WHERE i.type = ? AND i.ix = ? AND i.key >= ? AND i.key < ? ORDER BY i.key",
                     -1, &q, nullptr);
  sqlite3_bind_int(q, 1, type);
  sqlite3_bind_int(q, 2, index);
  sqlite3_bind_blob(q, 3, low.data(), static_cast<int>(low.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(q, 4, high.data(), static_cast<int>(high.size()), SQLITE_TRANSIENT);
  return q;
}

// The best of some runs of plain SQLite reading the range with its bodies;
// rows counts the rows of a run.
double PlainRange(std::int16_t type, std::int16_t index, const std::vector<std::uint8_t>& low,
                  const std::vector<std::uint8_t>& high, int runs, int* rows) {
  sqlite3* db = OpenPlain();
  sqlite3_stmt* q = PrepareRange(db, type, index, low, high);
  const double best = BestOf(runs, [q, rows] {
    *rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++*rows;
    }
    sqlite3_reset(q);
  });
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// The native prefix (slip kind, employee, date) of index 5.
std::vector<std::uint8_t> KindEmployeeDate(std::int16_t kind, std::int32_t employee, DayNumber date) {
  std::uint8_t native[10];
  std::memcpy(native, &kind, 2);
  std::memcpy(native + 2, &employee, 4);
  std::memcpy(native + 6, &date, 4);
  return TransformedKey(kRecordTypeActivitySlip, kSlipsByKindEmployeeDate, native, 10);
}

void ActivityLogOfJune(benchmark::State& state) {
  SetUpOnce();
  SlipListSettings& s = SlipListSettingsNow();
  s.logCard = tb.employees[0];
  s.logFrom = DayNumberOf(2025, 6, 1);
  s.logTo = DayNumberOf(2025, 6, 30);
  const std::int64_t readsBefore = RecordReadCountOf(kRecordTypeActivitySlip);
  std::size_t rows = 0;
  const double total = TimedRuns(state, [&rows] { rows = Built(kActivityLogList).size(); });
  if (rows != static_cast<std::size_t>(tb.logSlipsInJune)) {
    state.SkipWithError(("the activity log holds " + std::to_string(rows) + " slips").c_str());
    return;
  }
  state.counters["slips"] = static_cast<double>(rows);
  state.counters["slips_read"] = static_cast<double>(RecordReadCountOf(kRecordTypeActivitySlip) - readsBefore) /
                                 static_cast<double>(state.iterations());
  int plainRows = 0;
  const double floor = PlainRange(kRecordTypeActivitySlip, kSlipsByKindEmployeeDate,
                                  KindEmployeeDate(activity_slip::kKindSlip, s.logCard, s.logFrom),
                                  KindEmployeeDate(activity_slip::kKindSlip, s.logCard, s.logTo + 1), 5, &plainRows);
  if (plainRows != tb.logSlipsInJune) state.SkipWithError("the floor read other slips");
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

// Plain SQLite doing list 135's reads: the customer cards on card index 4
// with their bodies and, for each, whether slip index 2 holds a key of
// (status 0, customer).
double PlainCustomersWithOpenSlips(int runs, int* listed) {
  sqlite3* db = OpenPlain();
  const std::int16_t kind = kKindCustomerCard;
  const std::vector<std::uint8_t> low = TransformedKey(kRecordTypeCard, kCardsOfKindByName, &kind, 2);
  sqlite3_stmt* cards = PrepareRange(db, kRecordTypeCard, kCardsOfKindByName, low, PastPrefix(low));
  sqlite3_stmt* open = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1 FROM idx WHERE type = ? AND ix = 2 AND key >= ? AND key < ? LIMIT 1", -1, &open,
                     nullptr);
  sqlite3_bind_int(open, 1, kRecordTypeActivitySlip);
  const double best = BestOf(runs, [cards, open, listed] {
    *listed = 0;
    while (sqlite3_step(cards) == SQLITE_ROW) {
      std::uint8_t native[6] = {};
      const std::int32_t customer = Int32InBody(sqlite3_column_blob(cards, 0), sqlite3_column_bytes(cards, 0), 8);
      std::memcpy(native + 2, &customer, 4);
      const std::vector<std::uint8_t> from = TransformedKey(kRecordTypeActivitySlip, 2, native, 6);
      const std::vector<std::uint8_t> to = PastPrefix(from);
      sqlite3_bind_blob(open, 2, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
      sqlite3_bind_blob(open, 3, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
      if (sqlite3_step(open) == SQLITE_ROW) ++*listed;
      sqlite3_reset(open);
    }
    sqlite3_reset(cards);
  });
  sqlite3_finalize(cards);
  sqlite3_finalize(open);
  sqlite3_close_v2(db);
  return best;
}

void CustomersWithOpenSlips(benchmark::State& state) {
  SetUpOnce();
  std::size_t rows = 0;
  const double total = TimedRuns(state, [&rows] { rows = Built(kCustomersWithOpenSlipsList).size(); });
  if (rows != static_cast<std::size_t>(tb.customersWithOpenSlips)) {
    state.SkipWithError(("list 135 holds " + std::to_string(rows) + " customers").c_str());
    return;
  }
  int listed = 0;
  const double floor = PlainCustomersWithOpenSlips(3, &listed);
  if (listed != tb.customersWithOpenSlips) state.SkipWithError("the floor listed other customers");
  state.counters["customers"] = static_cast<double>(rows);
  state.counters["open_slips"] = kOpenOtherSlips + kBilledOntoSale;
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

// The billing window's work for the customer: its open slips listed, a row
// for each, every row selected and their lines appended to the sale (each
// slip billed), then the pending billings given to the recorded sale.
std::int32_t BillTheCustomersSlips() {
  SlipBillFilter filter;
  filter.customer = tb.billedCustomer;
  const std::vector<std::int32_t> slips = BillSlips_ListSlips(filter);
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows(slips, {}, tb.billedCustomer);
  BillSlips_SelectAll(&rows);
  SalePurchaseDocument sale;
  sale.header.CardId = tb.billedCustomer;
  sale.header.TaxCodeId = kTaxCodeNotTaxable;
  const std::int32_t lines = BillSlips_AppendLines(&sale, &rows, {true, false});
  SlipBillings_AssignToSale(tb.sale);
  double billed = 0;
  for (const SalePurchaseLine& line : sale.lines) billed += line.Amount;
  return lines == 1 && billed == kBilledOntoSale * 2 * kSaleRate ? static_cast<std::int32_t>(slips.size()) : -1;
}

// The sale's billings: their count, each naming the sale, and whether every
// one of the customer's slips is billed.
bool BilledOntoTheSale() {
  std::uint8_t key[6];
  std::memcpy(key, &tb.sale, 4);
  std::memcpy(key + 4, &slip_billing::kSaleKindSale, 2);
  SlipBillFilter open;
  open.customer = tb.billedCustomer;
  SlipBillFilter billed = open;
  billed.status = activity_slip::kStatusBilled;
  return GetRecordRefByKey(kRecordTypeSlipBilling, slip_billing::kIndexSale, key, 6, kRelationEqual) != 0 &&
         BillSlips_ListSlips(open).empty() && BillSlips_ListSlips(billed).size() == kBilledOntoSale;
}

// The highest id of the record type in the file.
std::int32_t LastId(std::int16_t type) {
  sqlite3* db = OpenPlain();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT max(id) FROM rec WHERE type = ?", -1, &q, nullptr);
  sqlite3_bind_int(q, 1, type);
  const std::int32_t last = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : 0;
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return last;
}

// The records of the type past `after`, or the records of the ids given.
std::vector<plain::StoredRecord> ReadRecords(sqlite3* db, std::int16_t type, std::int32_t after,
                                             const std::vector<std::int32_t>& ids) {
  std::vector<plain::StoredRecord> out;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, ids.empty() ? "SELECT id, kind, body FROM rec WHERE type = ? AND id > ? ORDER BY id"
                                     : "SELECT id, kind, body FROM rec WHERE type = ? AND id = ?",
                     -1, &q, nullptr);
  const auto read = [&](std::int32_t id) {
    sqlite3_bind_int(q, 1, type);
    sqlite3_bind_int(q, 2, id);
    while (sqlite3_step(q) == SQLITE_ROW) {
      out.push_back({type, sqlite3_column_int(q, 0), sqlite3_column_int(q, 1), plain::Column(q, 2)});
    }
    sqlite3_reset(q);
  };
  if (ids.empty()) read(after);
  for (const std::int32_t id : ids) read(id);
  sqlite3_finalize(q);
  return out;
}

// Plain SQLite writing what the billing wrote, into a database of the
// company file's tables holding the billed slips: for each slip, in an
// update of its own committed synced, its billing record with its index
// rows and the slip rewritten; then the billings rewritten for the sale in
// one more update.
double PlainBillingWrites(std::int32_t lastBilling) {
  sqlite3* source = OpenPlain();
  const std::vector<plain::StoredRecord> billings = ReadRecords(source, kRecordTypeSlipBilling, lastBilling, {});
  std::vector<std::int32_t> slipIds;
  for (const plain::StoredRecord& b : billings) {
    slipIds.push_back(Int32InBody(b.body.data(), static_cast<int>(b.body.size()), slip_billing::kSlip));
  }
  const std::vector<plain::StoredRecord> slips = ReadRecords(source, kRecordTypeActivitySlip, 0, slipIds);
  std::map<std::int32_t, std::vector<plain::IndexRow>> rowsOf;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(source,
                     "SELECT ix, key, id FROM idx WHERE type = ?1 AND id > ?2 "
                     "UNION ALL SELECT ix, key, id FROM idxlog WHERE type = ?1 AND id > ?2",
                     -1, &q, nullptr);
  sqlite3_bind_int(q, 1, kRecordTypeSlipBilling);
  sqlite3_bind_int(q, 2, lastBilling);
  while (sqlite3_step(q) == SQLITE_ROW) {
    const std::int32_t id = sqlite3_column_int(q, 2);
    rowsOf[id].push_back({kRecordTypeSlipBilling, sqlite3_column_int(q, 0), plain::Column(q, 1), id});
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(source);

  sqlite3* db = plain::OpenFresh(tb.file->Folder("plain.db"));
  plain::CreateRecordTables(db);
  sqlite3_stmt *insert = nullptr, *rewrite = nullptr, *key = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rec VALUES(?, ?, ?, 0, 1, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "UPDATE rec SET body = ?, ver = ver + 1 WHERE type = ? AND id = ?", -1, &rewrite, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO idx VALUES(?, ?, ?, ?)", -1, &key, nullptr);
  const auto put = [insert](const plain::StoredRecord& r) {
    sqlite3_bind_int(insert, 1, r.type);
    sqlite3_bind_int(insert, 2, r.id);
    sqlite3_bind_int(insert, 3, r.kind);
    sqlite3_bind_blob(insert, 4, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
    plain::Run(insert);
  };
  const auto replace = [rewrite](const plain::StoredRecord& r) {
    sqlite3_bind_blob(rewrite, 1, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
    sqlite3_bind_int(rewrite, 2, r.type);
    sqlite3_bind_int(rewrite, 3, r.id);
    plain::Run(rewrite);
  };
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const plain::StoredRecord& s : slips) put(s);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < billings.size(); ++i) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    put(billings[i]);
    for (const plain::IndexRow& r : rowsOf[billings[i].id]) {
      sqlite3_bind_int(key, 1, r.type);
      sqlite3_bind_int(key, 2, r.index);
      sqlite3_bind_blob(key, 3, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
      sqlite3_bind_int(key, 4, r.id);
      plain::Run(key);
    }
    replace(slips[i]);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const plain::StoredRecord& b : billings) replace(b);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(insert);
  sqlite3_finalize(rewrite);
  sqlite3_finalize(key);
  sqlite3_close_v2(db);
  return seconds;
}

void BillTwoHundredSlipsOntoOneSale(benchmark::State& state) {
  SetUpOnce();
  double total = 0;
  double floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t lastBilling = LastId(kRecordTypeSlipBilling);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t billed = BillTheCustomersSlips();
    total += SecondsSince(start);
    state.PauseTiming();
    if (billed != kBilledOntoSale || ProgramFailureFlag != 0 || !BilledOntoTheSale()) {
      state.SkipWithError(("the sale billed " + std::to_string(billed) + " slips").c_str());
      return;
    }
    if (floor == 0) floor = PlainBillingWrites(lastBilling);
    SlipBillings_Remove(tb.sale, false);
    state.ResumeTiming();
  }
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

void TimesheetWeek(benchmark::State& state) {
  SetUpOnce();
  SlipListSettings& s = SlipListSettingsNow();
  s.groupEmployee = tb.timesheetEmployee;
  s.groupStart = tb.firstMonday + 7 * kShownWeek;
  s.groupEnd = s.groupStart + 6;
  std::size_t slots = 0;
  TimesheetTotals totals;
  const double total = TimedRuns(state, [&slots, &totals] {
    slots = Built(kTimesheetGroupsList).size();
    totals = Timesheet_SumTotals(RecordListBlock(kTimesheetGroupsList), RecordListCount(kTimesheetGroupsList));
  });
  if (slots != kRowsPerWeek * kSlipGroupSlots || totals.week != 8.0 * kRowsPerWeek * kWorkdays) {
    state.SkipWithError(("the week shows " + std::to_string(slots / kSlipGroupSlots) + " rows").c_str());
    return;
  }
  int rows = 0;
  const double floor = PlainRange(kRecordTypeActivitySlip, kSlipsByKindEmployeeDate,
                                  KindEmployeeDate(activity_slip::kKindTimesheetEntry, s.groupEmployee, s.groupStart),
                                  KindEmployeeDate(activity_slip::kKindTimesheetEntry, s.groupEmployee, s.groupEnd + 1),
                                  5, &rows);
  if (rows != kRowsPerWeek * kWorkdays) state.SkipWithError("the floor read other entries");
  state.counters["rows"] = static_cast<double>(slots / kSlipGroupSlots);
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

// Plain SQLite doing the line id's reads: on index 21, the first entry of
// each line of the busy key with its body, found by a search past the line
// before, and that entry's text record; lines counts the lines met.
double PlainFirstEntryOfEachLine(int runs, int* lines) {
  std::uint8_t native[20] = {};
  std::memcpy(native, &tb.timesheetEmployee, 4);
  std::memcpy(native + 4, &tb.category, 4);
  std::memcpy(native + 16, &tb.customers[0], 4);
  const std::vector<std::uint8_t> low = TransformedKey(kRecordTypeActivitySlip, kEntriesByLineIds, native, 20);
  const std::vector<std::uint8_t> high = PastPrefix(low);
  sqlite3* db = OpenPlain();
  sqlite3_stmt* first = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT i.key, r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
                     "WHERE i.type = ? AND i.ix = ? AND i.key > ? AND i.key < ? ORDER BY i.key LIMIT 1",
                     -1, &first, nullptr);
  sqlite3_bind_int(first, 1, kRecordTypeActivitySlip);
  sqlite3_bind_int(first, 2, kEntriesByLineIds);
  sqlite3_bind_blob(first, 4, high.data(), static_cast<int>(high.size()), SQLITE_TRANSIENT);
  sqlite3_stmt* texts = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &texts, nullptr);
  sqlite3_bind_int(texts, 1, kTextRecordType);
  const double best = BestOf(runs, [first, texts, &low, lines] {
    *lines = 0;
    std::vector<std::uint8_t> after = low;
    for (;;) {
      sqlite3_bind_blob(first, 3, after.data(), static_cast<int>(after.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(first) != SQLITE_ROW) break;
      const auto* key = static_cast<const std::uint8_t*>(sqlite3_column_blob(first, 0));
      after.assign(key, key + 24);  // the values and the line, then past every id
      after.insert(after.end(), 4, 0xFF);
      const void* body = sqlite3_column_blob(first, 1);
      sqlite3_bind_int(texts, 2, Int32InBody(body, sqlite3_column_bytes(first, 1), activity_slip::kNotes));
      if (sqlite3_step(texts) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(texts, 0));
      sqlite3_reset(texts);
      sqlite3_reset(first);
      ++*lines;
    }
    sqlite3_reset(first);
  });
  sqlite3_finalize(first);
  sqlite3_finalize(texts);
  sqlite3_close_v2(db);
  return best;
}

void LineIdAmongTenThousandEntriesOfOneKey(benchmark::State& state) {
  SetUpOnce();
  std::int32_t line = 0;
  double total = 0;
  const std::int64_t readsBefore = RecordReadCountOf(kRecordTypeActivitySlip);
  const std::int64_t textsBefore = RecordReadCountOf(kTextRecordType);
  for (auto _ : state) {
    state.PauseTiming();
    BeginUpdate();
    std::uint8_t* entry = UseRecordAtLeast(kRecordTypeActivitySlip, tb.newRowEntry, activity_slip::kSize);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    Timesheet_AssignLineId(entry, tb.newRowEntry);
    total += SecondsSince(start);
    state.PauseTiming();
    line = GetField<std::int32_t>(entry, activity_slip::kTimesheetLine);
    ReleaseRecord(kRecordTypeActivitySlip, tb.newRowEntry);
    EndUpdate();
    state.ResumeTiming();
  }
  if (line == 0 || tb.rowLines.count(line) != 0) {
    state.SkipWithError("the new row took another row's line id");
    return;
  }
  int lines = 0;
  const double floor = PlainFirstEntryOfEachLine(5, &lines);
  // The entry's own line may be met too: its index rows, rewritten by the
  // runs, may wait in the index log, which the floor does not read.
  if (lines < kRowsOfTheBusyKey || lines > kRowsOfTheBusyKey + 1) {
    state.SkipWithError(("the floor met " + std::to_string(lines) + " lines").c_str());
  }
  state.counters["entries"] = kEntriesOfTheBusyKey;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["slips_read"] = static_cast<double>(RecordReadCountOf(kRecordTypeActivitySlip) - readsBefore) / iterations;
  state.counters["texts_read"] = static_cast<double>(RecordReadCountOf(kTextRecordType) - textsBefore) / iterations;
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

BENCHMARK(ActivityLogOfJune)->Unit(benchmark::kMillisecond);
BENCHMARK(CustomersWithOpenSlips)->Unit(benchmark::kMillisecond);
BENCHMARK(BillTwoHundredSlipsOntoOneSale)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TimesheetWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(LineIdAmongTenThousandEntriesOfOneKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
