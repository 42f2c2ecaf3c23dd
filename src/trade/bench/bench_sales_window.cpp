// Benchmark of a cell commit in the sales window, release build, headless,
// over a company file in a temporary folder: a 100-line service invoice is
// open and each iteration types a new amount into line 50 and commits it
// (the field's check, the line change, the tax summary rebuilt and shared
// out, the totals, the rows' states). Goal: under 30 ms a commit. Beside
// it, the floor in the same run: the same subtotal, tax and balance worked
// in whole cents with integer arithmetic over the 100 amounts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/number_format.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "trade/sales_lines.h"
#include "trade/sales_window.h"
#include "win/window.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr int kLines = 100;
constexpr int kEditedLine = 50;

std::int32_t NewCustomer(std::int32_t taxCode) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, card::kCustomer, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  PutField<std::int16_t>(r, card::kType, card::kCustomer);
  PutFieldText(r, card::kName, "Bench Customer", card::kCompanyNameLength);
  PutField<std::int32_t>(r, card::kTaxCode, taxCode);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

// The 100 lines' amounts in cents, every third not taxed.
std::int64_t Cents(int i) { return 1000 + (i * 37 % 211) * 13; }
bool Taxed(int i) { return i % 3 != 0; }

SalesWindow* SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return static_cast<SalesWindow*>(GetKindController(kSalesWindowKind));
  done = true;
  SetUpHeadlessFrame(RegisterSalesWindowClasses, KindPaintingChildProc);
  CreateCompanyFileOf2025(folder);
  BeginUpdate();
  CreateTaxCode("N-T", 4);
  const std::int32_t code = CreateTaxCode("ST", 2);
  SetTaxCodeRate(code, 7.25);
  const std::int32_t customer = NewCustomer(code);
  std::int32_t income = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &income);
  EndUpdate();
  TodayDayNumber = DayNumberOf(2025, 6, 30);
  OpenSalesWindowAtStage(kStageInvoice);
  PumpMessages();
  CurrentWindow = FindWindowSlot(kSalesWindowKind);
  SalePurchaseDocument& d = SalesWindow_State(0).document;
  SalesDocument_ApplyCard(&d, customer);
  d.lines.resize(kLines);
  for (int i = 0; i < kLines; ++i) {
    SalesLine_SetAccount(&d, static_cast<std::size_t>(i), income);
    SalesLine_SetTaxable(&d, static_cast<std::size_t>(i), Taxed(i));
    SalesLine_SetAmount(&d, static_cast<std::size_t>(i), static_cast<double>(Cents(i)) / 100);
  }
  auto* window = static_cast<SalesWindow*>(GetKindController(kSalesWindowKind));
  window->RefreshList(0);
  return window;
}

void BM_CellCommitOn100LineInvoice(benchmark::State& state) {
  SalesWindow* window = SetUpOnce();
  if (window == nullptr) {
    state.SkipWithError("the sales window did not open");
    return;
  }
  CurrentWindow = FindWindowSlot(kSalesWindowKind);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool editing = window->EditCell(kEditedLine, kSalesColumnAmount);
    const AppWindowSlot* slot = CurrentSlot();
    if (!editing || slot == nullptr || slot->editHwnd == nullptr) {
      state.SkipWithError("the amount cell did not open");
      break;
    }
    const std::string amount = FormatCurrency(100 + (++n % 50), 2, 0).c_str();
    win::SetWindowText(slot->editHwnd, amount.c_str());
    state.ResumeTiming();
    window->CommitCurrentField(1);
  }
  state.counters["total"] = SalesWindow_State(0).document.header.BalanceDue;
}
BENCHMARK(BM_CellCommitOn100LineInvoice)->Unit(benchmark::kMillisecond)->Iterations(500);

// n / d (d > 0) rounded half away from zero.
std::int64_t RoundedDivide(std::int64_t n, std::int64_t d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

void BM_CellCommitFloor(benchmark::State& state) {
  std::vector<std::int64_t> cents(kLines);
  for (int i = 0; i < kLines; ++i) cents[static_cast<std::size_t>(i)] = Cents(i);
  int n = 0;
  std::int64_t balance = 0;
  for (auto _ : state) {
    cents[kEditedLine] = 10000 + (++n % 50) * 100;
    std::int64_t subtotal = 0, taxable = 0;
    for (int i = 0; i < kLines; ++i) {
      subtotal += cents[static_cast<std::size_t>(i)];
      if (Taxed(i)) taxable += cents[static_cast<std::size_t>(i)];
    }
    balance = subtotal + RoundedDivide(taxable * 725, 10000);
    benchmark::DoNotOptimize(balance);
  }
}
BENCHMARK(BM_CellCommitFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
