// Benchmarks of the printed forms: a 20-line invoice printed to a PDF file
// beside the same words drawn straight on the PDF device, and a layout file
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
#include "forms/form_file.h"
#include "forms/form_printing.h"
#include "forms/form_render.h"
#include "forms/standard_layouts.h"
#include "services/pdf_device.h"
#include "services/pdf_printing.h"
#include "win/headless.h"

namespace {

constexpr int kInvoiceLines = 20;
constexpr int kLayoutElements = 500;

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

// The shipped item invoice with its line area cut to hold 20 lines.
FormLayout TwentyLineInvoice() {
  FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(2, 0));
  for (FormElement& element : layout.elements) {
    if (FormElementBand(element) != kFormBandLines) continue;
    element.rect.bottom = element.rect.top + kInvoiceLines * 167;
    break;
  }
  return layout;
}

// The words of the invoice's sample print, each in its place, drawn on the
// device without the renderer.
struct PlacedText {
  std::string text;
  DoubleRect box;
};

std::vector<PlacedText> InvoiceTexts(const FormLayout& layout) {
  const std::vector<std::int16_t> ids = LoadFormFieldIds();
  std::vector<PlacedText> texts;
  for (const FormElement& element : layout.elements) {
    const std::uint32_t kind = FormElementKind(element);
    if (kind != kFormElementData && kind != kFormElementText) continue;
    const std::string text = kind == kFormElementText ? GetIndString(4012, element.item).c_str()
                                                      : GetIndString(4015, element.item).c_str();
    const int copies = FormElementBand(element) == kFormBandLines ? kInvoiceLines : 1;
    for (int n = 0; n < copies; ++n) {
      const double top = element.rect.top + n * 167.0;
      texts.push_back({text, {double(element.rect.left), top, double(element.rect.right), top + 167}});
    }
  }
  return texts;
}

bool DrawTextsStraight(PdfDevice* device, void* data) {
  TextFormat format;
  format.pointSize = 10;
  for (const PlacedText& placed : *static_cast<const std::vector<PlacedText>*>(data))
    device->DrawText(placed.text.c_str(), placed.box, format);
  return true;
}

void TwentyLineInvoiceToPdf(benchmark::State& state) {
  SetUpForms();
  const FormLayout layout = TwentyLineInvoice();
  const std::vector<PlacedText> texts = InvoiceTexts(layout);
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-invoice.pdf").string();
  const std::string floorPath = (std::filesystem::temp_directory_path() / "zorv-bench-invoice-floor.pdf").string();
  FormPdfJob job{2, {0}, &layout, 1, LoadFormFieldIds(), true};
  double floor = 0;
  for (auto _ : state) {
    if (!PrintFormsToPdf(job, path)) state.SkipWithError("the invoice could not be printed");
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    PrintToPdf(floorPath.c_str(), DrawTextsStraight, const_cast<std::vector<PlacedText>*>(&texts));
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["pdf_floor_ms"] = floor / static_cast<double>(state.iterations());
  state.counters["words"] = static_cast<double>(texts.size());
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
    element.rect = {100 + n % 50 * 160, 100 + n / 50 * 1000, 260 + n % 50 * 160, 300 + n / 50 * 1000};
    element.item = 1 + n % 20;
    element.font = font;
    element.fontSize = 9;
    layout.elements.push_back(element);
  }
  return layout;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void LayoutFileOf500Written(benchmark::State& state) {
  SetUpForms();
  FormLayout layout = FiveHundredElements();
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-layout.frm").string();
  const std::vector<std::uint8_t> bytes = EncodeFormFile(2, &layout, "Bench");
  double floor = 0;
  for (auto _ : state) {
    if (!FormFile_Save(2, &layout, path, "Bench")) state.SkipWithError("the layout file could not be written");
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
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
    if (!ParseFormFileHeader(bytes.data(), bytes.size(), &header) || CheckFormFileHeader(&header, 2, true) != 0 ||
        !DecodeFormFile(bytes.data(), bytes.size(), header, &read) || read.elements.size() != kLayoutElements)
      state.SkipWithError("the layout file could not be read");
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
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
