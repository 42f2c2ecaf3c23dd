// Benchmarks of the field dictionary: ten report fields of every journal
// line of a company file of 1,000,000 lines (data fields of the line, of its
// account and of its card through links, and two computed display names),
// beside plain SQLite prepared statements reading the same three records in
// the same run; a look-up by field id; the dictionary's build at start-up.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"

namespace {

constexpr std::int32_t kLines = 1000000;
constexpr std::int32_t kAccounts = 61;
constexpr std::int32_t kCards = 500;
constexpr std::int32_t kLinesPerUpdate = 10000;

// Line date, amount, reference and period; the account's number and name
// and the card's balance and date through the line's links; the account's
// and the card's display names.
constexpr std::int32_t kTenFields[] = {3691, 3677, 3707, 3702, 2169, 2170, 5893, 5888, 26784, 25945};

std::vector<std::int32_t> lineIds;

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

void MakeBooks() {
  static TempFolder folder;
  CreateCompanyFileOf2025(folder);
  RegisterDataFields();
  std::vector<std::int32_t> accounts;
  std::vector<std::int32_t> cards;
  BeginUpdate();
  for (std::int32_t a = 0; a < kAccounts; ++a) {
    std::vector<std::uint8_t> r(account::kSize, 0);
    PutField<std::int32_t>(r.data(), account::kNumber, 10000 + a * 10);
    PutFieldText(r.data(), account::kName, ("Account " + std::to_string(a)).c_str(), account::kNameLength);
    accounts.push_back(NewRecordWith(kRecordTypeAccount, kKindAccount, r));
  }
  for (std::int32_t c = 0; c < kCards; ++c) {
    std::vector<std::uint8_t> r(card::kSize, 0);
    PutFieldText(r.data(), card_text::kName, ("Customer " + std::to_string(c)).c_str(), 31);
    cards.push_back(NewRecordWith(kRecordTypeCard, kKindCustomerCard, r));
  }
  EndUpdate();
  for (std::int32_t done = 0; done < kLines; done += kLinesPerUpdate) {
    BeginUpdate();
    for (std::int32_t i = done; i < done + kLinesPerUpdate; ++i) {
      std::vector<std::uint8_t> r(journal::kSize, 0);
      PutField<double>(r.data(), journal::kAmount, (i % 9973) * 1.25);
      PutField<std::int32_t>(r.data(), journal::kAccount, accounts[i % kAccounts]);
      PutField<std::int32_t>(r.data(), journal::kCard, cards[i % kCards]);
      PutField<std::int32_t>(r.data(), journal::kDate, 2460677 + i % 365);
      PutField<std::int16_t>(r.data(), journal::kPeriod, static_cast<std::int16_t>(1 + i % 12));
      PutFieldText(r.data(), journal::kReference, std::to_string(i / 3).c_str(), journal::kReferenceLength);
      lineIds.push_back(NewRecordWith(kRecordTypeJournal, kKindJournalLine, r));
    }
    EndUpdate();
  }
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(nullptr);
  MakeBooks();
}

// Plain SQLite: the line's record, then its account's and its card's, by
// prepared statements; the floor of the ten fields.
double PlainThreeRecordsPerLine() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &q, nullptr);
  const auto read = [q](int type, std::int32_t id, int offset) {
    sqlite3_bind_int(q, 1, type);
    sqlite3_bind_int(q, 2, id);
    std::int32_t value = 0;
    if (sqlite3_step(q) == SQLITE_ROW) {
      const auto* body = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
      if (offset >= 0 && sqlite3_column_bytes(q, 0) >= offset + 4) std::memcpy(&value, body + offset, 4);
    }
    sqlite3_reset(q);
    return value;
  };
  const auto start = std::chrono::steady_clock::now();
  std::int64_t sum = 0;
  for (const std::int32_t line : lineIds) {
    const std::int32_t accountId = read(kRecordTypeJournal, line, journal::kAccount);
    const std::int32_t cardId = read(kRecordTypeJournal, line, journal::kCard);
    sum += read(kRecordTypeAccount, accountId, account::kNumber) + read(kRecordTypeCard, cardId, -1);
  }
  benchmark::DoNotOptimize(sum);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

void TenFieldsOfEveryJournalLine(benchmark::State& state) {
  SetUpOnce();
  std::uint8_t value[kReportValueSize];
  double seconds = 0;
  for (auto _ : state) {
    SetRecordCacheMode(true);  // as a report run reads
    const auto start = std::chrono::steady_clock::now();
    for (const std::int32_t line : lineIds) {
      for (const std::int32_t field : kTenFields) GetReportFieldValue(line, field, value);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetRecordCacheMode(false);
  }
  const double floor = PlainThreeRecordsPerLine();
  const double perLine = seconds / static_cast<double>(state.iterations()) / kLines;
  state.counters["us_per_line"] = perLine * 1e6;
  state.counters["floor_us_per_line"] = floor / kLines * 1e6;
  state.counters["ratio"] = perLine / (floor / kLines);
  state.counters["goal_ratio"] = 2;
}
BENCHMARK(TenFieldsOfEveryJournalLine)->Unit(benchmark::kSecond)->Iterations(1);

void LookupByFieldId(benchmark::State& state) {
  SetUpOnce();
  std::vector<std::int32_t> ids;
  for (std::int32_t table = 0; table < kFieldTableCount; ++table) {
    for (std::int32_t index = 1; index <= FieldTableCount(table); ++index) ids.push_back(table * kFieldsPerTable + index);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LookupReportField(ids[next]));
    if (++next == ids.size()) next = 0;
  }
  state.counters["goal_ns"] = 20;
}
BENCHMARK(LookupByFieldId);

void BuildTheDictionary(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    FreeFieldTables();
    RegisterDataFields();
  }
  state.counters["goal_ms"] = 5;
}
BENCHMARK(BuildTheDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
