// Line tax benchmark: the tax of a 100-line sale under a consolidated code
// (a type-3 and a compounding type-5 component) and a plain code, computed
// and allocated to every line, per call, exclusive and inclusive. The
// summary is built in memory as an entry window keeps it, so the figure is
// the calculation alone. Goal: under 20 microseconds a call.
//
// Beside it, a floor measured in the same run: the same sums, taxes and
// cumulative line shares worked in whole cents with integer arithmetic,
// without summary entries or the rounding of doubles, about the least any
// calculation of these figures does.
#include <benchmark/benchmark.h>

#include <array>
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

// n / d (d > 0) rounded half away from zero.
std::int64_t RoundedDivide(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// One tax component of the floor: rate in thousandths of a percent.
struct PlainComponent {
  std::int64_t rate = 0;
  std::int64_t taxable = 0;
  std::int64_t tax = 0;
  std::int64_t allocatedAmount = 0;
  std::int64_t allocatedTax = 0;
  int uses = 0;
  int allocations = 0;
};

constexpr std::int64_t kRateScale = 100000;

// Components 0 and 1 (5 % and 9.975 % compounding on it) stand for the
// consolidated code, 2 (7.25 %) for the plain one. Returns the tax total
// and leaves each line's share of each component in shares.
std::int64_t PlainLineTaxes(const std::vector<std::int64_t>& cents, const std::vector<bool>& consolidated,
                            bool inclusive, std::array<PlainComponent, 3>* components,
                            std::vector<std::array<std::int64_t, 3>>* shares) {
  std::array<PlainComponent, 3>& c = *components;
  c = {};
  c[0].rate = 5000;
  c[1].rate = 9975;
  c[2].rate = 7250;
  const std::int64_t compounded = c[0].rate + c[1].rate + c[0].rate * c[1].rate / kRateScale;
  for (std::size_t i = 0; i < cents.size(); ++i) {
    const std::int64_t rate = consolidated[i] ? compounded : c[2].rate;
    const std::int64_t taxable = inclusive ? RoundedDivide(cents[i] * kRateScale, kRateScale + rate) : cents[i];
    for (int k = 0; k < 3; ++k) {
      if ((k == 2) == consolidated[i]) continue;
      c[k].taxable += taxable;
      ++c[k].uses;
    }
  }
  std::int64_t total = 0;
  for (PlainComponent& k : c) {
    k.tax = RoundedDivide(k.taxable * k.rate, kRateScale);
    total += k.tax;
  }
  shares->resize(cents.size());
  for (std::size_t i = 0; i < cents.size(); ++i) {
    std::array<std::int64_t, 3>& line = (*shares)[i];
    line = {};
    const std::int64_t rate = consolidated[i] ? compounded : c[2].rate;
    const std::int64_t b = inclusive ? RoundedDivide(cents[i] * kRateScale, kRateScale + rate) : cents[i];
    for (int k = 0; k < 3; ++k) {
      PlainComponent& p = c[k];
      if ((k == 2) == consolidated[i]) continue;
      if (++p.allocations < p.uses) {
        p.allocatedAmount += b;
        line[k] = (p.taxable == 0 ? 0 : RoundedDivide(p.allocatedAmount * p.tax, p.taxable)) - p.allocatedTax;
      } else {
        line[k] = p.tax - p.allocatedTax;
      }
      p.allocatedTax += line[k];
    }
  }
  return total;
}

void BM_LineTax100LinesFloor(benchmark::State& state) {
  const bool inclusive = state.range(0) != 0;
  const Sale sale = MakeSale();
  std::vector<std::int64_t> cents;
  std::vector<bool> consolidated;
  for (const TaxableLine& line : sale.lines) {
    cents.push_back(static_cast<std::int64_t>(line.taxable * 100 + 0.5));
    consolidated.push_back(line.code == kConsolidatedCode);
  }
  std::array<PlainComponent, 3> components;
  std::vector<std::array<std::int64_t, 3>> shares;
  std::int64_t total = 0;
  for (auto _ : state) {
    total += PlainLineTaxes(cents, consolidated, inclusive, &components, &shares);
    benchmark::DoNotOptimize(shares.data());
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_LineTax100LinesFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
