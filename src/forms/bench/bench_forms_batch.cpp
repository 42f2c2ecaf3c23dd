// Benchmarks of the forms batch over one company file of 5,000 customers,
// each with 20 open item sales (100,000 sales through the year), the first
// 1,000 sales of 20 lines each: the batch's record list of every open sale
// beside plain SQLite reading the same sale records, and the records a
// batch of them all marked prints; the 1,000 invoices printed into one PDF
// file, and the 5,000 customers' statements into another, each beside the
// same words, boxes and lines drawn straight on the PDF device.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/batch_print_run.h"
#include "forms/bench/bench_form_texts.h"
#include "forms/form_field_table.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "objects/batch_selection.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/bench/plain_sqlite_floor.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "services/pdf_printing.h"

namespace {

constexpr int kCustomers = 5000;
constexpr int kSalesPerCustomer = 20;
constexpr int kSales = kCustomers * kSalesPerCustomer;
constexpr int kInvoices = 1000;
constexpr int kLinesPerInvoice = 20;
constexpr std::int32_t kItemInvoiceType = 2;
constexpr std::int32_t kStatementType = 15;
constexpr std::int16_t kSaleWindowKind = 26;
constexpr std::uint32_t kItemLayoutOption = 1;  // printed sales, the item layout
constexpr std::int32_t kOpenStatusesChoice = 3;
constexpr int kPerUpdate = 10000;

struct Books {
  std::unique_ptr<CompanyFileForBench> file;
  std::vector<std::int32_t> customers;
  std::vector<std::int32_t> sales;
};

void WriteLines(std::int32_t sale) {
  for (int k = 0; k < kLinesPerInvoice; ++k) {
    std::int32_t line = 0;
    NewRecord(kRecordTypeDocumentLine, kKindSaleLine, &line);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize);
    PutField<double>(r, sale_line::kQuantity, 2);
    PutField<double>(r, sale_line::kUnitPrice, 7.5);
    PutField<double>(r, sale_line::kAmount, 15);
    PutField<std::int32_t>(r, sale_line::kDocument, sale);
    PutField<std::int32_t>(r, sale_line::kPosition, k);
    const std::string words = "Hardwood shelf bracket, pair " + std::to_string(k + 1);
    PutField<std::int32_t>(r, sale_line::kDescriptionText,
                           SetType2Text(1, kRecordTypeDocumentLine, line, 0, words.c_str()));
    ReleaseRecord(kRecordTypeDocumentLine, line);
  }
}

// One open item sale of the customer, the books' n-th: the sales are
// entered in date order through the year; its id.
std::int32_t WriteOpenSale(std::int32_t customer, int n) {
  BenchSale stored;
  stored.number = n + 1;
  stored.card = customer;
  stored.date = DayNumberOf(2025, 1, 1) + n * 365 / kSales;
  stored.subtotal = stored.balanceDue = 300;
  const std::int32_t sale = WriteBenchSale(stored);
  std::uint8_t* r = UseRecord(kRecordTypeDocument, sale);
  PutField<std::int16_t>(r, sale::kLayout, kLayoutItem);
  PutField<std::int16_t>(r, sale::kSourceKind, kSaleWindowKind);
  ReleaseRecord(kRecordTypeDocument, sale);
  return sale;
}

// The customers' cards, each owing its 20 sales, and the sales, each
// customer's spread over the year among the others'.
Books& BooksHeld() {
  static Books books;
  return books;
}

Books& TheBooks() {
  Books& books = BooksHeld();
  if (books.file) return books;
  SetUpHeadlessFrame(nullptr);
  books.file = std::make_unique<CompanyFileForBench>();
  RegisterDataFields();
  RegisterFormFields();
  InstallFormsListCases();
  BeginUpdate();
  for (int c = 0; c < kCustomers; ++c) {
    char name[32];
    std::snprintf(name, sizeof name, "Customer %05d", c + 1);
    const std::int32_t customer = WriteBenchCustomer(name);
    PutField<double>(UseRecord(kRecordTypeCard, customer), card::kBalanceBase + 8, 300.0 * kSalesPerCustomer);
    ReleaseRecord(kRecordTypeCard, customer);
    books.customers.push_back(customer);
  }
  EndUpdate();
  for (int n = 0; n < kSales; ++n) {
    if (n % kPerUpdate == 0) BeginUpdate();
    const std::int32_t sale = WriteOpenSale(books.customers[static_cast<std::size_t>(n % kCustomers)], n);
    if (n < kInvoices) WriteLines(sale);
    books.sales.push_back(sale);
    if ((n + 1) % kPerUpdate == 0) EndUpdate();
  }
  return books;
}

// Plain SQLite, opened as the engine opens the file, reading every sale
// record and testing its window kind, layout and status as the list does;
// the count of those passing.
int PlainSalesRead(double* seconds) {
  sqlite3* db = plain::OpenForReading(CompanyFileSpec.GetPathText());
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ?", -1, &q, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_bind_int(q, 1, kRecordTypeDocument);
  int passing = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const auto* body = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
    if (sqlite3_column_bytes(q, 0) < sale::kSize) continue;
    if (GetField<std::int16_t>(body, sale::kSourceKind) == kSaleWindowKind &&
        GetField<std::int16_t>(body, sale::kLayout) == kLayoutItem &&
        GetField<std::int16_t>(body, sale::kStatus) == kStatusOpen)
      ++passing;
  }
  *seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return passing;
}

void BatchListOf100000Sales(benchmark::State& state) {
  TheBooks();
  BatchSelection& selection = CurrentBatchSelection();
  selection = BatchSelection{};
  selection.formGroup = kGroupSales;
  selection.options = kItemLayoutOption;
  selection.salesStatusChoice = kOpenStatusesChoice;
  double total = 0;
  for (auto _ : state) {
    FreeRecordList(kFormsRecordsList);
    const auto start = std::chrono::steady_clock::now();
    BuildRecordList(kFormsRecordsList);
    total += SecondsSince(start);
  }
  if (RecordListCount(kFormsRecordsList) != kSales) state.SkipWithError("the list does not hold every sale");
  double floor = 0;
  if (PlainSalesRead(&floor) != kSales) state.SkipWithError("the floor did not read every sale");
  const double seconds = total / static_cast<double>(state.iterations());
  state.counters["ms"] = seconds * 1000;
  plain::SetFloorMs(state, seconds, floor);
  state.counters["goal_ms"] = 200;
  state.counters["records"] = RecordListCount(kFormsRecordsList);
  FreeRecordList(kFormsRecordsList);
}
BENCHMARK(BatchListOf100000Sales)->Unit(benchmark::kMillisecond)->Iterations(3);

// The records a batch prints when every one of the 100,000 listed is
// marked: the listed records in list order, kept when marked.
void PrintListOf100000Marked(benchmark::State& state) {
  const std::vector<std::int32_t>& sales = TheBooks().sales;
  const std::vector<std::int32_t> marked(sales.rbegin(), sales.rend());
  for (auto _ : state) {
    if (BatchPrintList(sales, marked).size() != sales.size()) state.SkipWithError("a marked sale is left out");
  }
}
BENCHMARK(PrintListOf100000Marked)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string TempPdf(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The records' forms of the type printed into one PDF file, timed, beside
// the straight drawing of `pages` pages of the layout with `rows` rows.
void PrintBatch(benchmark::State& state, std::int32_t formType, const std::vector<std::int32_t>& records,
                int rows, double goalSeconds) {
  const FormLayout layout = formsbench::StandardLayoutWithRows(formType, rows);
  const formsbench::StraightForm straight = formsbench::StraightFormOf(layout, rows);
  const formsbench::StraightPages pages{&straight, static_cast<int>(records.size())};
  const std::string path = TempPdf("zorv-bench-batch.pdf");
  const std::string floorPath = TempPdf("zorv-bench-batch-floor.pdf");
  FormPdfJob job{formType, records, &layout, 1, LoadFormFieldIds(), false};
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!PrintFormsToPdf(job, path)) state.SkipWithError("the batch could not be printed");
    seconds += SecondsSince(start);
    const auto floorStart = std::chrono::steady_clock::now();
    PrintToPdf(floorPath.c_str(), formsbench::DrawStraightPages, const_cast<formsbench::StraightPages*>(&pages));
    floor += SecondsSince(floorStart);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["seconds"] = seconds / n;
  state.counters["pdf_floor_s"] = floor / n;
  state.counters["ratio"] = seconds / floor;
  state.counters["goal_s"] = goalSeconds;
  std::error_code error;
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
  std::filesystem::remove(path);
  std::filesystem::remove(floorPath);
}

void ThousandInvoicesToPdf(benchmark::State& state) {
  Books& books = TheBooks();
  SetFormPrintRange(FormRunState{});
  const std::vector<std::int32_t> invoices(books.sales.begin(), books.sales.begin() + kInvoices);
  PrintBatch(state, kItemInvoiceType, invoices, kLinesPerInvoice, 20);
}
BENCHMARK(ThousandInvoicesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void FiveThousandStatementsToPdf(benchmark::State& state) {
  Books& books = TheBooks();
  FormRunState run;
  run.rangeStart = DayNumberOf(2025, 1, 1);
  run.rangeEnd = DayNumberOf(2025, 12, 31);
  SetFormPrintRange(run);
  PrintBatch(state, kStatementType, books.customers, kSalesPerCustomer, 30);
}
BENCHMARK(FiveThousandStatementsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The company file is closed before the engine's own statics go.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  BooksHeld().file.reset();
  benchmark::Shutdown();
  return 0;
}
