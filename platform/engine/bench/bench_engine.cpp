// Benchmarks of the company-file engine on a real file in a temporary
// folder: creating records, using an existing record, walking a key over
// 100,000 records, and committing small updates.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr std::int16_t kType = 4;

class File {
 public:
  File() {
    char pattern[] = "/tmp/engine_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    DMInitBlock init{};
    std::memcpy(init.fileType, "DATA", 4);
    db_ = DMInitialize(nullptr, &init);
    std::vector<std::uint8_t> defs = DMEncodeIndexDefs({{kType, 2, {{kDMSegUnsigned, 4, 20}, {kDMSegId, 4, 8}}}});
    std::vector<std::uint8_t> collation(512), sizes(4 * kDMRecordTypes);
    for (int t = 0; t < kDMRecordTypes; ++t) sizes[4 * t] = 64;
    std::string path = dir_ + "/bench.dat";
    DMCreateBlock block{path.c_str(), collation.data(), defs.data(), static_cast<std::int32_t>(defs.size()), 1,
                        sizes.data(), static_cast<std::int32_t>(sizes.size()), "", ""};
    DMCreateZORVDat(db_, &block, kDMOpenShared);
    DMCloseDataFile(db_, 0);
    DMOpenDataFile(db_, path.c_str(), "bench", 0, 1, kDMOpenShared);
    DMOpenFile(db_, kType);
  }
  ~File() {
    DMExit(db_);
    std::filesystem::remove_all(dir_);
  }
  DMHandle db() const { return db_; }

  // count records in one update, their key field counting down.
  void Fill(int count) {
    DMLockFile(db_);
    DMBeginTransaction(db_);
    for (int i = 0; i < count; ++i) NewRecord(static_cast<std::uint32_t>(count - i));
    DMCommitTransaction(db_);
    DMUnlockFile(db_);
  }
  std::int32_t NewRecord(std::uint32_t value) {
    std::int32_t id = 0;
    DMNewRecord(db_, kType, 1, &id);
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    std::memcpy(r + 20, &value, 4);
    DMReleaseRecord(db_, kType, id);
    return id;
  }

 private:
  std::string dir_;
  DMHandle db_ = 0;
};

void NewRecords(benchmark::State& state) {
  File file;
  DMLockFile(file.db());
  DMBeginTransaction(file.db());
  std::uint32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(file.NewRecord(++n));
  DMCommitTransaction(file.db());
  DMUnlockFile(file.db());
}
BENCHMARK(NewRecords);

void UseAndRelease(benchmark::State& state) {
  File file;
  file.Fill(1000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DMUseRecord(file.db(), kType, 500, nullptr));
    DMReleaseRecord(file.db(), kType, 500);
  }
}
BENCHMARK(UseAndRelease);

void KeyWalk100k(benchmark::State& state) {
  File file;
  file.Fill(100000);
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  for (auto _ : state) {
    int n = 0;
    for (int ok = DMFirstKey(file.db(), kType, 2, 0, key, sizeof key, &pos); ok;
         ok = DMNextKey(file.db(), kType, 2, 0, key, sizeof key, &pos)) {
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(KeyWalk100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void CommitSmallUpdate(benchmark::State& state) {
  File file;
  file.Fill(10);
  std::uint32_t n = 0;
  for (auto _ : state) {
    DMLockFile(file.db());
    DMBeginTransaction(file.db());
    std::uint8_t* r = DMUseRecord(file.db(), kType, 5, nullptr);
    std::memcpy(r + 20, &++n, 4);
    DMReleaseRecord(file.db(), kType, 5);
    DMCommitTransaction(file.db());
    DMUnlockFile(file.db());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CommitSmallUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
