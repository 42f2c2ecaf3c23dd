// Benchmarks of the record lists over a real company file of 10,000 records:
// building a list by walking an index, and building it with a sort on a
// record field after the walk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/memory.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/field_dictionary.h"

namespace {

constexpr std::int16_t kType = 37;
constexpr std::int16_t kIndex = 3;
constexpr std::int16_t kList = 22;
constexpr std::int32_t kValueField = kType * kFieldsPerTable + 50;
constexpr int kRecords = 10000;

class CompanyFileOf10000 {
 public:
  CompanyFileOf10000() {
    char pattern[] = "/tmp/record_lists_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    InitDataEngine(nullptr, 0, 0, 0);
    CompanyFileSpec.SetPath((dir_ + "/company.zrv").c_str());
    CompanyFile.openMode = kOpenModeShared;
    CreateCompanyDataFile();
    SetVersionBlockField(0);
    CloseCompanyFile();
    OpenCompanyFile();
    BeginUpdate();
    for (int i = 0; i < kRecords; ++i) {
      std::int32_t id = 0;
      NewRecord(kType, 1, &id);
      const std::uint32_t value = static_cast<std::uint32_t>((i * 7919) % kRecords);
      std::memcpy(UseRecord(kType, id) + 20, &value, 4);
      ReleaseRecord(kType, id);
    }
    EndUpdate();
    AllocFieldTables();
    RegisterDataField(kValueField, 20, 0, kFormatDate, 4, 0);
  }
  ~CompanyFileOf10000() {
    FreeAllRecordLists();
    CloseCompanyFile();
    ExitDataEngine();
    std::filesystem::remove_all(dir_);
  }

 private:
  std::string dir_;
};

CompanyFileOf10000& File() {
  static CompanyFileOf10000 file;
  return file;
}

void WalkCase(std::int16_t n) {
  for (std::int32_t id = FirstRecordId(kType, kIndex); id != 0; id = NextRecordId(kType, kIndex)) {
    AppendToRecordList(n, id);
  }
}

void SortedWalkCase(std::int16_t n) {
  WalkCase(n);
  SortKeyEntry* keys = nullptr;
  NewZeroedBlock(&keys, static_cast<std::int32_t>(sizeof(SortKeyEntry)));
  keys[0] = {kValueField, {-1, -1}, 0};
  SetSortKeys(keys, 1, kType);
}

void BM_BuildListOf10000(benchmark::State& state) {
  File();
  SetRecordListCase(kList, WalkCase);
  for (auto _ : state) BuildRecordList(kList);
  if (RecordListCount(kList) != kRecords) state.SkipWithError("list incomplete");
}
BENCHMARK(BM_BuildListOf10000)->Unit(benchmark::kMillisecond);

void BM_BuildSortedListOf10000(benchmark::State& state) {
  File();
  SetRecordListCase(kList, SortedWalkCase);
  for (auto _ : state) BuildRecordList(kList);
  if (RecordListCount(kList) != kRecords) state.SkipWithError("list incomplete");
}
BENCHMARK(BM_BuildSortedListOf10000)->Unit(benchmark::kMillisecond);

void BM_SearchLastOccurrence(benchmark::State& state) {
  File();
  SetRecordListCase(kList, WalkCase);
  BuildRecordList(kList);
  const std::int32_t first = RecordListBlock(kList)[0];
  for (auto _ : state) benchmark::DoNotOptimize(FindInRecordList(first, kList));
}
BENCHMARK(BM_SearchLastOccurrence);

}  // namespace

BENCHMARK_MAIN();
