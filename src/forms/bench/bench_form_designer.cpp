// Benchmarks of the form designer's editing: an undo snapshot of a layout
// of 500 elements holding a 2 MB picture, beside a floor of copying the
// same bytes; and 200 selected line-band elements moved down, beside a
// floor of offsetting the same rectangles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_undo.h"

namespace {

// Times TakeUndoSnapshot and MoveSelectionWithUndo on a designer state built in memory before the
// measured loop. Each pass makes the editing call on the library's timer, then pauses it and runs
// the plain byte or rectangle work on a separate clock, whose average is reported as a counter.
// The state lives through all passes of a run, so an edit starts from what the last one left.
constexpr int kElements = 500;
constexpr int kMovedElements = 200;
constexpr std::size_t kPictureBytes = 2 * 1024 * 1024;

// Keeps fractions of a millisecond, which short floors need: 250 microseconds come back as 0.25.
double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Data fields and own texts over an 8 by 10 inch form, the first 200 in the
// line band, and one picture of 2 MB.
DesignerState FiveHundredElements() {
  DesignerState state;
  state.layout = FormLayout{};
  state.layout->form = AppRect{0, 0, 8000, 10000};
  for (int i = 0; i < kElements; ++i) {
    FormElement element;
    SetFormElementKind(&element, i % 2 == 0 ? kFormElementData : kFormElementText);
    if (i < kMovedElements) SetFormElementBand(&element, kFormBandLines);
    if (i % 2 == 1) element.text = "A few words of a text field";
    // Ten columns 700 apart, in rows 180 apart. Element 499 falls in column 9 of row 49, with top
    // 8820 and bottom 8970, so the grid ends above the picture's top of 9000.
    element.rect = AppRect{(i % 10) * 700, (i / 10) * 180, (i % 10) * 700 + 600, (i / 10) * 180 + 150};
    state.layout->elements.push_back(element);
  }
  FormElement picture;
  SetFormElementKind(&picture, kFormElementPicture);
  picture.picture.assign(kPictureBytes, 0x5A);
  picture.rect = AppRect{100, 9000, 2100, 9900};
  state.layout->elements.push_back(picture);
  return state;
}

// For the layout above this gives 501 times kFormElementSize, plus 2,097,152 for the picture, plus
// 6,750 for 250 texts of 27 characters.
std::size_t LayoutBytes(const FormLayout& layout) {
  std::size_t bytes = layout.elements.size() * kFormElementSize;
  for (const FormElement& element : layout.elements) bytes += element.picture.size() + (element.text ? element.text->size() : 0);
  return bytes;
}

void UndoSnapshotOf500WithAPicture(benchmark::State& state) {
  MakeMemoryReserve();
  DesignerState designer = FiveHundredElements();
  const std::vector<std::uint8_t> source(LayoutBytes(*designer.layout), 0x5A);
  // Allocated and zero-filled before the loop, so the floor times the memcpy alone.
  std::vector<std::uint8_t> copy(source.size());
  double floor = 0;
  for (auto _ : state) {
    TakeUndoSnapshot(&designer, false);
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["copy_floor_ms"] = floor / static_cast<double>(state.iterations());
}
BENCHMARK(UndoSnapshotOf500WithAPicture)->Unit(benchmark::kMillisecond);

void TwoHundredLineElementsMoved(benchmark::State& state) {
  MakeMemoryReserve();
  DesignerState designer = FiveHundredElements();
  for (int i = 0; i < kMovedElements; i += 2) designer.layout->elements[static_cast<std::size_t>(i)].flags |= kFormFlagSelected;
  // The flags were set directly in the elements, so the count is taken from them before the first
  // move.
  designer.selectionCount = CountSelectedElements(*designer.layout);
  std::vector<AppRect> rects;
  for (int i = 0; i < kMovedElements; ++i) rects.push_back(designer.layout->elements[static_cast<std::size_t>(i)].rect);
  double floor = 0;
  int direction = 1;
  for (auto _ : state) {
    MoveSelectionWithUndo(&designer, 0, direction);
    // Passes alternate between 1 down and 1 up, so the offsets cancel in pairs instead of growing
    // with the number of passes.
    direction = -direction;
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    for (AppRect& rect : rects) rect.top += direction, rect.bottom += direction;
    benchmark::DoNotOptimize(rects.data());
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["offset_floor_ms"] = floor / static_cast<double>(state.iterations());
}
BENCHMARK(TwoHundredLineElementsMoved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
