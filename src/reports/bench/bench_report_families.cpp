// Benchmarks of the report field families over 10,000 and 100,000 rows:
// the sale fields of each document and its two lines (the balance as of a
// date, the total, the amount due, the due date, the aging column and each
// line's amount in the report's currency), the card fields of each card
// (four address lines and its formatted address block), and the item fields
// of each item (the labelled name, average cost, price, price basis and
// description). Beside each, in the same run, a floor of plain SQLite
// prepared statements reading the same records. The time of 100,000 rows
// over that of 10,000 shows whether a family's cost grows linearly (goal:
// a ratio under 12). Each figure is taken after one unmeasured pass over
// the same rows, in wall and in processor time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int32_t kRows = 100000;
constexpr std::int32_t kRowsPerUpdate = 5000;
constexpr std::int16_t kRecordTypeDocument = 15;
constexpr std::int16_t kRecordTypeText18 = 18;
constexpr std::int32_t kCardSize = 448;
constexpr int kCardAddress1 = 140;
constexpr std::int32_t kItemSize = 560;

constexpr std::int32_t kDocumentFields[] = {25767, 25731, 26456, 25540, 25280};
constexpr std::int32_t kLineFields[] = {26460};
constexpr std::int32_t kCardFields[] = {25438, 25439, 25440, 25441, 26527};
constexpr std::int32_t kItemFields[] = {25412, 25408, 26788, 26102, 26083};

struct Books {
  std::vector<std::int32_t> documents;
  std::vector<std::int32_t> lines;  // two a document, in the documents' order
  std::vector<std::int32_t> cards;
  std::vector<std::int32_t> items;
};
Books books;

std::int32_t NewRecordWith(std::int16_t type, std::int16_t kind, std::vector<std::uint8_t> body) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::memcpy(&body[kRecordIdOffset], &id, 4);
  std::memcpy(&body[kRecordKindOffset], &kind, 2);
  UseRecord(type, id);
  SetRecordHandle(type, id, body.data(), static_cast<std::int32_t>(body.size()));
  ReleaseRecord(type, id);
  return id;
}

std::int32_t MakeCard(std::int32_t c) {
  std::vector<std::uint8_t> r(kCardSize, 0);
  PutFieldText(r.data(), card_text::kName, ("Customer " + std::to_string(c)).c_str(), 31);
  const std::int32_t card = NewRecordWith(kRecordTypeCard, kKindCustomerCard, r);
  const std::string parts[] = {std::to_string(c) + " Harbor Street", "Portland", "OR", "97201", ""};
  std::int32_t text = 0;
  for (std::int16_t i = 1; i <= 4; ++i) text = SetType18Text(i, kRecordTypeCard, card, text, parts[i - 1].c_str());
  std::uint8_t* stored = UseRecord(kRecordTypeCard, card);
  PutField<std::int32_t>(stored, kCardAddress1, text);
  MarkRecordChanged(kRecordTypeCard * 525, card);
  ReleaseRecord(kRecordTypeCard, card);
  return card;
}

std::int32_t MakeDocument(std::int32_t d, std::int32_t card) {
  std::vector<std::uint8_t> r(sale::kSize, 0);
  PutField<double>(r.data(), sale::kSubtotal, 100 + d % 97);
  PutField<double>(r.data(), sale::kBalanceDue, 40 + d % 13);
  PutField<std::int32_t>(r.data(), sale::kCard, card);
  PutField<std::int32_t>(r.data(), sale::kDate, 2460677 + d % 365);
  PutField<std::int16_t>(r.data(), sale::kStatus, 2);
  const std::int32_t document = NewRecordWith(kRecordTypeDocument, kKindSale, r);
  for (std::int32_t k = 0; k < 2; ++k) {
    std::vector<std::uint8_t> line(sale_line::kSize, 0);
    PutField<double>(line.data(), sale_line::kAmount, 50 + k + d % 89);
    PutField<std::int32_t>(line.data(), sale_line::kDocument, document);
    PutField<std::int32_t>(line.data(), sale_line::kPosition, k);
    books.lines.push_back(NewRecordWith(kRecordTypeDocumentLine, kKindSaleLine, line));
  }
  return document;
}

std::int32_t MakeItem(std::int32_t i) {
  std::vector<std::uint8_t> r(kItemSize, 0);
  PutFieldText(r.data(), item::kNumber, ("ITEM-" + std::to_string(i)).c_str(), 31);
  PutFieldText(r.data(), item::kName, ("Garden hose " + std::to_string(i)).c_str(), 31);
  PutField<double>(r.data(), item::kBasePrice, 19.95 + i % 10);
  PutField<std::int16_t>(r.data(), item::kPriceBasis, static_cast<std::int16_t>(i % 4));
  const std::int32_t id = NewRecordWith(kRecordTypeItem, kKindItemRecord, r);
  const std::int32_t text = SetType2Text(5, kRecordTypeItem, id, 0, "Fifty feet of reinforced hose");
  std::uint8_t* stored = UseRecord(kRecordTypeItem, id);
  PutField<std::int32_t>(stored, item::kTextRecord, text);
  MarkRecordChanged(kRecordTypeItem * 525, id);
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

void MakeBooks() {
  static TempFolder folder;
  CreateCompanyFileOf2025(folder);
  RegisterDataFields();
  for (std::int32_t done = 0; done < kRows; done += kRowsPerUpdate) {
    BeginUpdate();
    for (std::int32_t n = done; n < done + kRowsPerUpdate; ++n) {
      books.cards.push_back(MakeCard(n));
      books.documents.push_back(MakeDocument(n, books.cards.back()));
      books.items.push_back(MakeItem(n));
    }
    EndUpdate();
  }
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.fromDate = 2460800;
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(nullptr);
  MakeBooks();
}

// Wall and processor seconds of a piece of work.
struct Times {
  double wall = 0;
  double cpu = 0;
  Times& operator+=(const Times& other) {
    wall += other.wall;
    cpu += other.cpu;
    return *this;
  }
};

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Work>
Times Timed(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ProcessorSeconds();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ProcessorSeconds() - cpu};
}

// The fields of the first `rows` rows, as a report run reads them, after
// one pass that is not measured.
template <std::size_t N>
Times FieldsOf(const std::vector<std::int32_t>& ids, std::int32_t rows, const std::int32_t (&fields)[N]) {
  std::uint8_t value[kReportValueSize];
  const auto pass = [&] {
    SetRecordCacheMode(true);
    for (std::int32_t i = 0; i < rows; ++i) {
      for (const std::int32_t field : fields) GetReportFieldValue(ids[static_cast<std::size_t>(i)], field, value);
    }
    SetRecordCacheMode(false);
  };
  pass();
  return Timed(pass);
}

// Plain SQLite: each row's record and the records its fields read, by
// prepared statements; `related` names, for a row record's body, the
// (type, offset of the id) of the records it leads to.
Times PlainRows(std::int16_t type, const std::vector<std::int32_t>& ids, std::int32_t rows,
                const std::vector<std::pair<std::int16_t, int>>& related) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &q, nullptr);
  std::vector<std::uint8_t> body;
  const auto read = [&](int t, std::int32_t id) {
    sqlite3_bind_int(q, 1, t);
    sqlite3_bind_int(q, 2, id);
    body.clear();
    if (sqlite3_step(q) == SQLITE_ROW) {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
      body.assign(bytes, bytes + sqlite3_column_bytes(q, 0));
    }
    sqlite3_reset(q);
  };
  std::int64_t sum = 0;
  const auto pass = [&] {
    for (std::int32_t i = 0; i < rows; ++i) {
      read(type, ids[static_cast<std::size_t>(i)]);
      const std::vector<std::uint8_t> row = body;
      for (const auto& [relatedType, offset] : related) {
        std::int32_t id = 0;
        if (row.size() >= static_cast<std::size_t>(offset) + 4) std::memcpy(&id, row.data() + offset, 4);
        read(relatedType, id);
        sum += static_cast<std::int64_t>(body.size());
      }
      sum += static_cast<std::int64_t>(row.size());
    }
  };
  pass();
  const Times times = Timed(pass);
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return times;
}

void Report(benchmark::State& state, const Times& fields, const Times& floor, std::int32_t rows) {
  state.counters["rows"] = rows;
  state.counters["ms"] = fields.wall * 1e3;
  state.counters["cpu_ms"] = fields.cpu * 1e3;
  state.counters["floor_ms"] = floor.wall * 1e3;
  state.counters["floor_cpu_ms"] = floor.cpu * 1e3;
  state.counters["floor_ratio"] = fields.wall / floor.wall;
}

void SaleDocuments(benchmark::State& state) {
  SetUpOnce();
  const auto rows = static_cast<std::int32_t>(state.range(0));
  Times fields;
  for (auto _ : state) {
    fields = FieldsOf(books.documents, rows, kDocumentFields);
    fields += FieldsOf(books.lines, 2 * rows, kLineFields);
  }
  Times floor = PlainRows(kRecordTypeDocument, books.documents, rows, {{kRecordTypeCard, sale::kCard}});
  floor += PlainRows(kRecordTypeDocumentLine, books.lines, 2 * rows, {{kRecordTypeDocument, sale_line::kDocument}});
  Report(state, fields, floor, rows);
}
BENCHMARK(SaleDocuments)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void CardAddresses(benchmark::State& state) {
  SetUpOnce();
  const auto rows = static_cast<std::int32_t>(state.range(0));
  Times fields;
  for (auto _ : state) fields = FieldsOf(books.cards, rows, kCardFields);
  Report(state, fields, PlainRows(kRecordTypeCard, books.cards, rows, {{kRecordTypeText18, kCardAddress1}}), rows);
}
BENCHMARK(CardAddresses)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void Items(benchmark::State& state) {
  SetUpOnce();
  const auto rows = static_cast<std::int32_t>(state.range(0));
  Times fields;
  for (auto _ : state) fields = FieldsOf(books.items, rows, kItemFields);
  Report(state, fields, PlainRows(kRecordTypeItem, books.items, rows, {{2, item::kTextRecord}}), rows);
}
BENCHMARK(Items)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
