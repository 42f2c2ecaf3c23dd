// Benchmarks of the printed forms: a 20-line invoice printed to a PDF file
// beside the same words and boxes drawn straight on the PDF device, and a layout file
// of 500 elements written and read beside the same bytes written and read
// as a plain file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "forms/bench/bench_form_texts.h"
#include "forms/form_file.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "forms/standard_layouts.h"
#include "services/pdf_device.h"
#include "services/pdf_printing.h"
#include "win/headless.h"

namespace {

// Times PrintFormsToPdf, FormFile_Save and the parse, check and decode of a saved layout file, all
// working on real files in the temporary folder. Layouts, paths and encoded bytes are made before
// the loops, so the timed part holds only the work under test. Each pass then repeats the plain
// equivalent with the library's timer paused, and its average goes out as a counter. SetUpForms
// has to come first in each benchmark, before a layout is loaded or built.
constexpr int kInvoiceLines = 20;
constexpr std::int32_t kItemInvoiceType = 2;
constexpr int kLayoutElements = 500;

// The static flag lets every benchmark call this, and the library enter a benchmark function
// several times, while the setup runs once per process.
void SetUpForms() {
  static bool done = false;
  if (done) return;
  done = true;
  win::headless::Reset();
  OpenApplicationResourceFiles();
  SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void TwentyLineInvoiceToPdf(benchmark::State& state) {
  SetUpForms();
  // The same row count goes to both helpers: here it makes the line area 20 * 167 = 3340 high, and
  // below it repeats the line band's texts 20 times. Different counts would leave the two sides
  // printing different amounts.
  const FormLayout layout = formsbench::StandardLayoutWithRows(kItemInvoiceType, kInvoiceLines);
  const formsbench::StraightForm straight = formsbench::StraightFormOf(layout, kInvoiceLines);
  formsbench::StraightPages page{&straight, 1};
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-invoice.pdf").string();
  const std::string floorPath = (std::filesystem::temp_directory_path() / "zorv-bench-invoice-floor.pdf").string();
  FormPdfJob job{kItemInvoiceType, {0}, &layout, 1, LoadFormFieldIds(), true};
  double floor = 0;
  for (auto _ : state) {
    if (!PrintFormsToPdf(job, path)) state.SkipWithError("the invoice could not be printed");
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    // The page travels as a void pointer and DrawStraightPages casts it back, so it must be a
    // StraightPages. It points at straight, which has to outlive the loop.
    PrintToPdf(floorPath.c_str(), formsbench::DrawStraightPages, &page);
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["pdf_floor_ms"] = floor / static_cast<double>(state.iterations());
  // Counts placed strings, not single words: 3 texts outside the line band and 2 inside it would
  // give 3 + 2 * 20 = 43.
  state.counters["words"] = static_cast<double>(straight.texts.size());
  std::filesystem::remove(path);
  std::filesystem::remove(floorPath);
}
BENCHMARK(TwentyLineInvoiceToPdf)->Unit(benchmark::kMillisecond);

FormLayout FiveHundredElements() {
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  ClearFontNames();
  const std::int16_t font = FindFontNameIndex("Arial", true);
  for (int n = 0; n < kLayoutElements; ++n) {
    FormElement element;
    SetFormElementKind(&element, n % 5 == 4 ? kFormElementText : kFormElementData);
    if (n % 5 == 4) {
      element.flags |= kFormFlagOwnText;
      element.text = "Text of element " + std::to_string(n);
    }
    // Fifty columns 160 apart, in rows 1000 apart. Element 499 is in column 49 of row 9, at left
    // 7940, top 9100, right 8100, bottom 9300, still inside the form.
    element.rect = {100 + n % 50 * 160, 100 + n / 50 * 1000, 260 + n % 50 * 160, 300 + n / 50 * 1000};
    element.item = 1 + n % 20;
    element.font = font;
    element.fontSize = 9;
    layout.elements.push_back(element);
  }
  return layout;
}

// Binary mode keeps the bytes unchanged on Windows too. A file that can't be opened gives an empty
// vector, not an exception.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void LayoutFileOf500Written(benchmark::State& state) {
  SetUpForms();
  FormLayout layout = FiveHundredElements();
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-layout.frm").string();
  // Encoded once, outside the loop, so the floor writes ready bytes and carries no encoding cost.
  const std::vector<std::uint8_t> bytes = EncodeFormFile(2, &layout, "Bench");
  double floor = 0;
  for (auto _ : state) {
    if (!FormFile_Save(2, &layout, path, "Bench")) state.SkipWithError("the layout file could not be written");
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the clock is read again.
    std::ofstream(path + ".floor", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["file_floor_ms"] = floor / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes.size());
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".floor");
}
BENCHMARK(LayoutFileOf500Written)->Unit(benchmark::kMillisecond);

void LayoutFileOf500Read(benchmark::State& state) {
  SetUpForms();
  FormLayout layout = FiveHundredElements();
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-layout-read.frm").string();
  FormFile_Save(2, &layout, path, "Bench");
  double floor = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    FormFileHeader header;
    FormLayout read;
    // The order matters: the header is filled by the parse, accepted by a check that returns 0,
    // and only then used to decode. The element count also catches a decode that reports success
    // with fewer or more than 500 elements.
    if (!ParseFormFileHeader(bytes.data(), bytes.size(), &header) || CheckFormFileHeader(&header, 2, true) != 0 ||
        !DecodeFormFile(bytes.data(), bytes.size(), header, &read) || read.elements.size() != kLayoutElements)
      state.SkipWithError("the layout file could not be read");
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    // The returned vector is freed within this statement, so the floor covers its release as well
    // as the read.
    benchmark::DoNotOptimize(ReadBytes(path));
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["file_floor_ms"] = floor / static_cast<double>(state.iterations());
  std::filesystem::remove(path);
}
BENCHMARK(LayoutFileOf500Read)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
