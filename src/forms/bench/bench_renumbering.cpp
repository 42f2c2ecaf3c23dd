// Benchmarks of renumbering a forms batch of 10,000 checks, each a
// transaction of two journal lines, from a next number that wraps above
// 9,999,999, in one update; beside the floor of plain SQLite rewriting the
// same 20,000 journal records in one transaction; and the look-up of the
// numbers they are to take among the account's checks.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/batch_renumbering.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/record_fields.h"

namespace {

constexpr int kCheques = 10000;
constexpr std::int32_t kNextNumber = 9995000;

struct Batch {
  TempFolder folder;
  std::int32_t bank = 0;
  std::vector<std::int32_t> cheques;
  std::vector<std::int32_t> lines;
};

constexpr int kPaymentValueOffset = 110;

// A line of the check's transaction, on the bank account.
std::int32_t NewLine(std::int32_t bank, std::int32_t set, const std::string& reference) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeJournal, 10, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  std::memcpy(r + journal::kSetId, &set, 4);
  PutField<std::int32_t>(r, journal::kAccount, bank);
  PutField<std::int16_t>(r, kPaymentValueOffset, 1);
  std::strncpy(reinterpret_cast<char*>(r + journal::kReference), reference.c_str(), journal::kReferenceLength);
  MarkRecordChanged(kRecordTypeJournal * 525, id);
  ReleaseRecord(kRecordTypeJournal, id);
  return id;
}

// The checks numbered from 1 in an order the renumbering must sort.
Batch& TheBatch() {
  static Batch batch;
  static bool made = false;
  if (made) return batch;
  made = true;
  SetUpHeadlessFrame(nullptr);
  CreateCompanyFileOf2025(batch.folder);
  BeginUpdate();
  NewRecord(kRecordTypeAccount, 7, &batch.bank);
  for (int k = 0; k < kCheques; ++k) {
    const std::string reference = std::to_string((k * 7919) % kCheques + 1);
    const std::int32_t first = NewLine(batch.bank, k + 1, reference);
    batch.lines.push_back(first);
    batch.lines.push_back(NewLine(batch.bank, k + 1, reference));
    batch.cheques.push_back(first);
  }
  EndUpdate();
  return batch;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plain SQLite on a copy of the journal records: each of the lines
// rewritten in one synced transaction. Seconds for the writes alone.
double PlainRewrite(const Batch& batch) {
  const std::string path = batch.folder.Native("floor.db");
  sqlite3* db = plain::OpenFresh(path);
  sqlite3_exec(db,
               "CREATE TABLE rec(type INTEGER NOT NULL, id INTEGER NOT NULL, kind INTEGER NOT NULL,"
               " flags INTEGER NOT NULL, ver INTEGER NOT NULL, body BLOB NOT NULL, PRIMARY KEY(type, id)) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  const std::string attach = std::string("ATTACH '") + CompanyFileSpec.GetPathText() + "' AS source";
  sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "INSERT INTO rec SELECT * FROM source.rec WHERE type = 7", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "DETACH source", nullptr, nullptr, nullptr);
  sqlite3_stmt* rewrite = nullptr;
  sqlite3_prepare_v2(db, "UPDATE rec SET body = body, ver = ver + 1 WHERE type = 7 AND id = ?", -1, &rewrite, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const std::int32_t id : batch.lines) {
    sqlite3_bind_int(rewrite, 1, id);
    plain::Run(rewrite);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = Seconds(start);
  sqlite3_finalize(rewrite);
  sqlite3_close_v2(db);
  return seconds;
}

void RenumberTenThousandChecks(benchmark::State& state) {
  Batch& batch = TheBatch();
  double total = 0;
  std::int32_t next = kNextNumber;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BeginUpdate();
    benchmark::DoNotOptimize(RenumberCheques(batch.cheques, next, batch.bank));
    EndUpdate();
    total += Seconds(start);
    next = next == kNextNumber ? kNextNumber - kCheques : kNextNumber;  // every reference changes each time
  }
  const double seconds = total / static_cast<double>(state.iterations());
  const double floor = PlainRewrite(batch);
  state.counters["seconds"] = seconds;
  state.counters["sqlite_floor_s"] = floor;
  state.counters["ratio"] = seconds / floor;
  state.counters["cheques"] = kCheques;
}
BENCHMARK(RenumberTenThousandChecks)->Unit(benchmark::kMillisecond)->Iterations(3);

// Before the renumbering, the numbers the checks are to take looked up among
// the account's recorded checks: every one is found, on a check of the batch.
void UsedNumbersOfTenThousandChecks(benchmark::State& state) {
  Batch& batch = TheBatch();
  BeginUpdate();
  RenumberCheques(batch.cheques, kNextNumber, batch.bank);
  EndUpdate();
  for (auto _ : state) {
    if (ChequeNumbersTaken(batch.cheques, kNextNumber, batch.bank)) state.SkipWithError("a number is taken");
  }
  state.counters["cheques"] = kCheques;
}
BENCHMARK(UsedNumbersOfTenThousandChecks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
