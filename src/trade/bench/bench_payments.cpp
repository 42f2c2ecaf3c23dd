// Benchmarks of the registers and customer payments over a large company
// file, release build, headless: each benchmark writes its own file of
// 100,000 open invoices as raw records, 5,000 of them on a second customer. Timed, each beside a floor
// measured in the same run:
// - the Sales Register's Open Invoices tab built again (the list of
//   100,000 rows and its totals, once per build), beside plain SQLite
//   reading the same 100,000 records and summing their totals;
// - a Receive Payments entry on the customer with 5,000 open invoices: an
//   amount typed (applied automatically over the invoices in one pass) and
//   a date typed (every discount worked again), beside plain SQLite reading
//   the customer's 5,000 records once;
// - recording a payment applied over 1,000 invoices, beside plain SQLite
//   writing the records and index rows the recording stored and rewriting
//   the 1,000 invoices, in one synced update.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/sale_purchase_records.h"
#include "trade/payment_recording.h"
#include "trade/bench/bench_sales.h"
#include "trade/register_window.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kOnSecondCustomer = 5000;
constexpr int kPaidAtOnce = 1000;
constexpr int kPerUpdate = 10000;
constexpr double kInvoiceTotal = 100;
constexpr std::int16_t kPrefAutoApplySales = 742;
constexpr std::int32_t kOpenInvoicesTab = 3;

struct PaymentsCompany {
  std::int32_t bank = 0;
  std::int32_t bigCustomer = 0, customer = 0;  // the second holds the last 5,000 invoices
  std::int32_t firstOfCustomer = 0, lastOfCustomer = 0;
  std::string path;
};

// The headless frame with the registers' window procedures, made once.
void SetUpFrameOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterRegisterWindowClasses, KindPaintingChildProc);
  InstallDocumentListCases();
}

// The company in the benchmark's own file: its accounts linked, the two
// customers and the open invoices of 100.00 dated through 2025.
void WriteCompany(PaymentsCompany* company, const CompanyFileForBench& file) {
  PaymentsCompany& c = *company;
  c.path = file.Folder("company.zrv");
  BeginUpdate();
  c.bank = WriteBenchAccount(true);
  SetCompanyLinkedAccount(6, WriteBenchAccount(false));
  SetCompanyLinkedAccount(7, c.bank);
  SetCompanyLinkedAccount(10, WriteBenchAccount(false));
  SetCompanyLinkedAccount(11, WriteBenchAccount(false));
  SetPreferenceFlag(kPrefAutoApplySales, 1);
  c.bigCustomer = WriteBenchCustomer("Harbor Foods");
  c.customer = WriteBenchCustomer("Riverside Bakery");
  EndUpdate();
  const DayNumber first = DayNumberOf(2025, 1, 1);
  for (int i = 0; i < kDocuments; ++i) {
    if (i % kPerUpdate == 0) BeginUpdate();
    const bool second = i >= kDocuments - kOnSecondCustomer;
    BenchSale s;
    s.number = i + 1;
    s.card = second ? c.customer : c.bigCustomer;
    s.date = first + (i % 360);
    s.subtotal = s.balanceDue = kInvoiceTotal;
    const std::int32_t id = WriteBenchSale(s);
    if (second && c.firstOfCustomer == 0) c.firstOfCustomer = id;
    if (second) c.lastOfCustomer = id;
    if ((i + 1) % kPerUpdate == 0) EndUpdate();
  }
  SalePurchaseNumber_MarkUsed(0, "00100000");
  TodayDayNumber = DayNumberOf(2025, 12, 31);
}

void BM_SalesRegisterOpenInvoicesOf100000(benchmark::State& state) {
  SetUpFrameOnce();
  CompanyFileForBench file;
  PaymentsCompany c;
  WriteCompany(&c, file);
  PostRegistryCommand(kSalesRegisterKind, kOpenInvoicesTab);
  ProcessAppEvents();
  PumpMessages();
  auto* window = dynamic_cast<RegisterWindow*>(GetKindController(kSalesRegisterKind));
  CurrentWindow = FindWindowSlot(kSalesRegisterKind);
  if (window == nullptr || CurrentWindow < 0) {
    state.SkipWithError("the sales register did not open");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->RefreshList(0);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (window->RowCount() != kDocuments || Register_State(0).totalAmount != kDocuments * kInvoiceTotal) {
      state.SkipWithError("the register did not list every open invoice with its total");
      break;
    }
    const double floor = PlainSumSeconds(c.path, 1, 0x7fffffff, sale::kSubtotal);
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["goal_ms"] = 150;
    state.ResumeTiming();
  }
  CloseWindowsOfKind(kSalesRegisterKind);
  ProcessAppEvents();
  PumpMessages();
}

// An amount and then a date typed into a new payment of the customer with
// 5,000 open invoices; the counters give each edit's time.
void BM_ReceivePaymentsEditsOver5000Invoices(benchmark::State& state) {
  SetUpFrameOnce();
  CompanyFileForBench file;
  PaymentsCompany c;
  WriteCompany(&c, file);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PaymentEntry e;
    PaymentEntry_New(&e, 0, c.bank, DayNumberOf(2025, 12, 31));
    PaymentEntry_SetCard(&e, c.customer);
    if (e.set.documents.size() != static_cast<std::size_t>(kOnSecondCustomer)) {
      state.SkipWithError("the customer's invoices were not listed");
      return;
    }
    ++round;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    PaymentEntry_SetAmount(&e, kOnSecondCustomer / 2 * kInvoiceTotal + round, true);
    const double amountSeconds = SecondsSince(start);
    start = std::chrono::steady_clock::now();
    PaymentEntry_SetDate(&e, DayNumberOf(2025, 12, 30));
    const double dateSeconds = SecondsSince(start);
    state.PauseTiming();
    if (e.outOfBalance != 0) {
      state.SkipWithError("the amount was not applied");
      return;
    }
    const double floor = PlainSumSeconds(c.path, c.firstOfCustomer, c.lastOfCustomer, sale::kSubtotal);
    state.counters["amount_ms"] = amountSeconds * 1000;
    state.counters["date_ms"] = dateSeconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["goal_ms"] = 50;
    state.ResumeTiming();
  }
}

// Each round pays the next 1,000 of the customer's open invoices in full.
void BM_RecordPaymentOver1000Invoices(benchmark::State& state) {
  SetUpFrameOnce();
  CompanyFileForBench file;
  PaymentsCompany c;
  WriteCompany(&c, file);
  for (auto _ : state) {
    state.PauseTiming();
    PaymentEntry e;
    PaymentEntry_New(&e, 0, c.bank, DayNumberOf(2025, 12, 31));
    PaymentEntry_SetCard(&e, c.customer);
    PaymentEntry_SetAmount(&e, kPaidAtOnce * kInvoiceTotal, true);
    const std::map<int, std::int32_t> before = plain::LastIds(c.path);
    std::vector<std::int32_t> paid;
    for (std::size_t i = 0; i < e.set.documents.size(); ++i) {
      if (e.set.applied[i] != 0) paid.push_back(e.set.documents[i]);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t line = Payments_Record(&e);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (line == 0 || paid.size() != static_cast<std::size_t>(kPaidAtOnce)) {
      state.SkipWithError("the payment over 1,000 invoices was not recorded");
      return;
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(c.path, before, 1);
    updates[0].accounts.insert(paid.begin(), paid.end());
    const double floor =
        plain::WriteSeconds(c.path, c.path + ".plain", kRecordTypeDocument, &updates, true);
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["records_written"] = static_cast<double>(updates[0].records.size());
    state.counters["goal_ms"] = 1000;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_SalesRegisterOpenInvoicesOf100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceivePaymentsEditsOver5000Invoices)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPaymentOver1000Invoices)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
