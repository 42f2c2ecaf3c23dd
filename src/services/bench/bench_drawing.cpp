// Benchmarks of field text drawing and PDF output: a screenful of 40 rows
// of 8 decimal-aligned amount fields drawn into a headless window, a
// 100-page PDF file of such rows written to the temporary folder, and ten
// such pages recorded as pictures and printed on the PDF file printer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/font_names.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "services/pdf_printing.h"
#include "services/printing_manager.h"
#include "sys/global_memory.h"
#include "win/headless.h"
#include "win/window.h"

namespace {

constexpr int kRows = 40, kColumns = 8, kColumnWidth = 110, kRowHeight = 18;

std::vector<std::string> Amounts() {
  std::vector<std::string> amounts;
  for (int i = 0; i < kRows * kColumns; ++i)
    amounts.emplace_back(FormatCurrency((i % 3 == 1 ? -1 : 1) * (i * 1234.57 + 0.5), 2, 0).c_str());
  return amounts;
}

win::LRESULT PlainProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void SetUpDrawing() {
  static bool done = false;
  if (done) return;
  done = true;
  win::headless::Reset();
  OpenApplicationResourceFiles();
  SetUpDefaultFonts("Arial", 9, "Arial", 9, "MS Sans Serif", 8, false);
}

void ScreenfulOfAmounts(benchmark::State& state) {
  SetUpDrawing();
  win::WNDCLASS wc{0, PlainProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "BenchWindow"};
  win::RegisterClass(&wc);
  win::HWND window = win::CreateWindowEx(0, "BenchWindow", "Bench", win::WS_POPUP | win::WS_VISIBLE, 0, 0,
                                         kColumns * kColumnWidth + 20, kRows * kRowHeight + 20, nullptr, nullptr,
                                         nullptr, nullptr);
  SetPort(window);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);  // as inside a paint
  const std::vector<std::string> amounts = Amounts();
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        gdi::RECT field{10 + column * kColumnWidth, 10 + row * kRowHeight, 10 + (column + 1) * kColumnWidth - 4,
                        10 + (row + 1) * kRowHeight};
        DrawFieldTextPlain(amounts[row * kColumns + column].c_str(), kJustifyDecimal, &field, 0);
      }
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
  ReleasePortDC(dc);
  SetPort(nullptr);
  DisposePortRecord(window);
  win::DestroyWindow(window);
}
BENCHMARK(ScreenfulOfAmounts)->Unit(benchmark::kMillisecond);

bool DrawPages(PdfDevice* device, void* data) {
  const auto& amounts = *static_cast<const std::vector<std::string>*>(data);
  TextFormat format;
  format.fontNumber = FindFontNameIndex("Arial", true);
  format.pointSize = 8;
  format.justification = kJustifyDecimal;
  for (int page = 0; page < 100; ++page) {
    if (page > 0) {
      device->EndPage();
      device->NewPage();
    }
    device->SetFont(format);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        gdi::RECT field{500 + column * 950, 500 + row * 240, 500 + (column + 1) * 950 - 50, 500 + (row + 1) * 240};
        DrawWrappedText(amounts[row * kColumns + column].c_str(), &field, format, 0);
      }
  }
  return true;
}

void HundredPagePdf(benchmark::State& state) {
  SetUpDrawing();
  std::vector<std::string> amounts = Amounts();
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-100-pages.pdf").string();
  for (auto _ : state) {
    if (!PrintToPdf(path.c_str(), DrawPages, &amounts)) state.SkipWithError("the PDF file could not be written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::remove(path.c_str());
}
BENCHMARK(HundredPagePdf)->Unit(benchmark::kMillisecond);

// Ten pages recorded as pictures and printed on the PDF file printer, as a
// printer job runs.
void TenPrinterPages(benchmark::State& state) {
  SetUpDrawing();
  const std::vector<std::string> amounts = Amounts();
  OutputDestination = kOutputPrinter;
  GetCurrentPrinterInfo() = PrinterInfo{"Save as PDF file", "PDF", "PDF:"};
  PrintDialogRecord().hDevNames = sys::GlobalAlloc(sys::GHND, sizeof(win::DEVNAMES));  // chosen: no dialog
  const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-printer.pdf").string();
  GetPageSize();
  gdi::HDC ic = GetPrinterIC();
  const gdi::RECT& page = CurrentPageGeometry().printable;
  const int columnWidth = (page.right - 200) / kColumns, rowHeight = (page.bottom - 200) / kRows;
  for (auto _ : state) {
    PictureList pages;
    for (int n = 0; n < 10; ++n) {
      PictureRecord* picture = OpenMemoryPicture(&page);
      SetTextStyle(0, 0, 8);
      for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
          gdi::RECT field{100 + column * columnWidth, 100 + row * rowHeight, 100 + (column + 1) * columnWidth - 20,
                          100 + (row + 1) * rowHeight};
          DrawFieldTextPlain(amounts[row * kColumns + column].c_str(), kJustifyDecimal, &field, 0);
        }
      ClosePicture();
      PictureList_Append(&pages, picture);
    }
    bool printed = BeginPrintJob(path.c_str());
    for (int n = 0; printed && n < pages.count; ++n) PrintPage(n + 1, pages.pictures[n]);
    if (!printed || !EndPrintJob()) state.SkipWithError("the printer job failed");
    PictureList_KillAll(&pages);
  }
  std::error_code missing;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, missing));
  std::remove(path.c_str());
  ReleasePrinterIC(ic);
}
BENCHMARK(TenPrinterPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
