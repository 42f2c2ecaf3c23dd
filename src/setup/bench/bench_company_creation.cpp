// Benchmark of the creation run: a company file made from the largest
// chart template in a temporary folder, with its company record, first
// user, accounts, calendar, lists, terms, tax codes and location, renamed
// into place at the end. The goal is under one second a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"

namespace {

std::int32_t TemplateSize(std::int16_t id) {
  void* block = GetResource(MakeResType("CAct"), id);
  if (block == nullptr) return 0;
  std::int32_t count = 0;
  std::memcpy(&count, block, 4);
  ReleaseResource(block);
  return count;
}

// Chooses the business type whose chart has the most accounts.
std::int32_t ChooseLargestTemplate() {
  std::int32_t most = 0;
  NewCompanySettings best = NewCompany;
  for (std::int16_t group = 1; !GetIndString(kBusinessTypeLists + group, 1).IsEmpty(); ++group) {
    for (std::int16_t type = 1; !GetIndString(kBusinessTypeLists + group, 3 * type).IsEmpty(); ++type) {
      NewCompany.industryGroup = group;
      NewCompany.businessType = type;
      const std::int32_t size = TemplateSize(NewCompanyChartTemplate(NewCompany));
      if (size > most) {
        most = size;
        best = NewCompany;
      }
    }
  }
  NewCompany = best;
  return most;
}

void BM_CreateCompanyFileFromLargestTemplate(benchmark::State& state) {
  char pattern[] = "/tmp/company_creation_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  InitDataEngine(nullptr, 0, 0, 0);
  ResetNewCompanySettings(2025, 1);
  NewCompany.companyName = "Benchmark Company";
  state.counters["accounts"] = ChooseLargestTemplate();
  int n = 0;
  for (auto _ : state) {
    const std::string path = dir + "/company" + std::to_string(n++) + ".zrv";
    if (!CreateCompanyFile(path)) state.SkipWithError("the company file was not created");
  }
  ExitDataEngine();
  CloseResourceFiles();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CreateCompanyFileFromLargestTemplate)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
