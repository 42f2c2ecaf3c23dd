// Line tax benchmark: the tax of a 100-line sale under a consolidated code
// (a type-3 and a compounding type-5 component) and a plain code, computed
// and allocated to every line, per call, exclusive and inclusive. The
// summary is built in memory as an entry window keeps it, so the figure is
// the calculation alone. Goal: under 20 microseconds a call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "objects/record_fields.h"
#include "objects/line_tax.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int32_t kBase = 1;
constexpr std::int32_t kCompounding = 2;
constexpr std::int32_t kConsolidatedCode = 3;
constexpr std::int32_t kPlain = 4;

void AddEntry(TaxSummary* summary, std::int32_t code, std::int16_t type, double rate, std::int32_t uses) {
  const std::size_t at = summary->size();
  summary->resize(at + kTaxLineEntrySize, 0);
  std::uint8_t* e = summary->data() + at;
  PutField<double>(e, tax_entry::kRate, rate);
  PutField<std::int32_t>(e, tax_entry::kCode, code);
  PutField<std::int16_t>(e, tax_entry::kCodeType, type);
  PutField<std::int32_t>(e, tax_entry::kUseCount, uses);
}

void AddPair(TaxCodeLinks* links, std::int32_t code, std::int32_t component) {
  const std::size_t at = links->size();
  links->resize(at + kComponentPairSize);
  PutField<std::int32_t>(links->data(), static_cast<int>(at), code);
  PutField<std::int32_t>(links->data(), static_cast<int>(at + 4), component);
}

struct Sale {
  TaxSummary summary;
  TaxCodeLinks links;
  std::vector<TaxableLine> lines;
};

Sale MakeSale() {
  Sale sale;
  AddEntry(&sale.summary, kBase, tax_code::kCompoundBase, 5, 0);
  AddEntry(&sale.summary, kCompounding, tax_code::kCompounding, 9.975, 0);
  AddEntry(&sale.summary, kConsolidatedCode, tax_code::kConsolidated, 14.975, 0);
  AddEntry(&sale.summary, kPlain, 2, 7.25, 0);
  AddPair(&sale.links, kConsolidatedCode, kBase);
  AddPair(&sale.links, kConsolidatedCode, kCompounding);
  for (int i = 0; i < 100; ++i) {
    TaxableLine line;
    line.code = i % 4 == 3 ? kPlain : kConsolidatedCode;
    line.taxable = line.base = line.inclusive = 3.33 + (i * 17 % 101) * 1.07;
    sale.lines.push_back(line);
  }
  return sale;
}

void BM_LineTax100Lines(benchmark::State& state) {
  const bool inclusive = state.range(0) != 0;
  Sale sale = MakeSale();
  double total = 0;
  for (auto _ : state) {
    total += LineTaxes_Compute(&sale.summary, sale.links, sale.lines, inclusive);
    LineTaxes_Allocate(&sale.summary, sale.links, &sale.lines, inclusive);
    benchmark::DoNotOptimize(sale.lines.data());
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_LineTax100Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
