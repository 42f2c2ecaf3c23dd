// Benchmarks of the form designer's window, headless, over a company file
// and a forms folder in a temporary folder, on a saved invoice layout of
// 500 data fields and texts. Each stands beside a floor measured in the
// same run:
// - the designer opened on the layout and drawn (goal 100 ms), beside the
//   layout file read alone (`read_floor_ms`);
// - the canvas drawn again (goal 30 ms), beside the same 500 boxes and
//   texts drawn straight on the port (`straight_floor_ms`);
// - two window steps, an arrow key moving 200 selected elements and the
//   Edit menu's Undo taking the move back, each drawn (goal 200 ms),
//   beside the straight drawing again; `steps_taken` counts the steps that
//   moved the first element.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/form_designer_window.h"
#include "forms/form_file.h"
#include "objects/bench/bench_company.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr int kElements = 500;
constexpr int kSelected = 200;
constexpr std::int32_t kServiceInvoice = 1;
constexpr std::int32_t kEditMenuUndo = 2;
constexpr const char* kLayoutName = "Bench Invoice";

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Data fields and texts in rows over an 8 by 10 inch form.
FormLayout FiveHundredElements() {
  FormLayout layout;
  layout.form = AppRect{0, 0, 8000, 10000};
  for (int i = 0; i < kElements; ++i) {
    FormElement element;
    SetFormElementKind(&element, i % 2 == 0 ? kFormElementData : kFormElementText);
    element.item = static_cast<std::int16_t>(1 + i % 20);
    if (i % 2 == 1) element.text = "A few words of a text field";
    element.rect = AppRect{(i % 10) * 780, (i / 10) * 190, (i % 10) * 780 + 700, (i / 10) * 190 + 160};
    layout.elements.push_back(element);
  }
  return layout;
}

// The program's main loop until nothing is left.
void Pump() {
  for (int i = 0; i < 3; ++i) {
    PumpMessages(true);
    ProcessAppEvents();
  }
}

std::int32_t DesignerSlot() { return FindWindowSlot(kFormDesignerKind); }

void SetUpOnce() {
  static bool done = false;
  static TempFolder data;
  if (done) return;
  done = true;
  setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
  SetUpHeadlessFrame(RegisterFormDesignerWindow, KindPaintingChildProc);
  CreateCompanyFileOf2025(data);
  MakeMemoryReserve();
  GetFormsFolder(true, false);
  FormLayout layout = FiveHundredElements();
  FormFile_Save(kServiceInvoice, &layout, DesignerLayoutPath(kLayoutName), kLayoutName);
}

// The designer on the saved layout, drawn; false when it did not open.
bool OpenDesigner() {
  FormDesignerRequest& request = CurrentDesignerRequest();
  request = FormDesignerRequest{};
  request.formType = kServiceInvoice;
  request.layoutSource = kLayoutSourceCustom;
  request.entry = {kLayoutName, kLayoutName, kServiceInvoice, kLayoutSourceCustom};
  PostAppEvent(kOpenKindQueue, kFormDesignerKind, 0);
  Pump();
  CurrentWindow = DesignerSlot();
  if (CurrentWindow < 0) return false;
  win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  return TheDesigner().layout.has_value();
}

void CloseDesigner() {
  if (DesignerSlot() < 0) return;
  TheDesigner().changed = false;
  GetKindController(kFormDesignerKind)->PostClose();
  Pump();
  ProgramFailureFlag = 0;
}

// Draws the window's canvas again, as after a change of every element.
void RedrawCanvas() {
  InvalidateDesignerCanvas(TheDesigner());
  win::UpdateWindow(AppWindows[DesignerSlot()].hwnd);
}

// The elements' boxes framed and their texts drawn straight on the
// designer's port, at the canvas's scale: the least the canvas can cost.
double StraightDrawingMilliseconds() {
  const DesignerState& designer = TheDesigner();
  SetPort(AppWindows[DesignerSlot()].hwnd);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  const auto start = std::chrono::steady_clock::now();
  for (const FormElement& element : designer.layout->elements) {
    const AppRect pixels = LayoutRectToPixels(designer, element.rect);
    gdi::RECT box{pixels.left, pixels.top, pixels.right, pixels.bottom};
    FrameRect(&box);
    DrawTextJustified(element.text ? element.text->c_str() : "Customer Name", kJustifyLeft, &box);
  }
  const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
  if (release) ReleasePortDC(dc);
  return ms;
}

void DesignerOpenedOn500Elements(benchmark::State& state) {
  SetUpOnce();
  double floor = 0;
  for (auto _ : state) {
    if (!OpenDesigner()) {
      state.SkipWithError("the designer did not open");
      break;
    }
    state.PauseTiming();
    CloseDesigner();
    FormLayout read;
    const auto start = std::chrono::steady_clock::now();
    FormFile_Load(kServiceInvoice, &read, DesignerLayoutPath(kLayoutName));
    floor += Milliseconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
  }
  state.counters["read_floor_ms"] = floor / static_cast<double>(state.iterations());
  state.counters["goal_ms"] = 100;
}
BENCHMARK(DesignerOpenedOn500Elements)->Unit(benchmark::kMillisecond);

void CanvasOf500ElementsDrawn(benchmark::State& state) {
  SetUpOnce();
  if (!OpenDesigner()) {
    state.SkipWithError("the designer did not open");
    return;
  }
  double floor = 0;
  for (auto _ : state) {
    RedrawCanvas();
    state.PauseTiming();
    floor += StraightDrawingMilliseconds();
    state.ResumeTiming();
  }
  state.counters["straight_floor_ms"] = floor / static_cast<double>(state.iterations());
  state.counters["goal_ms"] = 30;
  CloseDesigner();
}
BENCHMARK(CanvasOf500ElementsDrawn)->Unit(benchmark::kMillisecond);

// The arrow key and Undo in turn over the 200 first elements selected.
void ArrowAndUndoStepsOn200Selected(benchmark::State& state) {
  SetUpOnce();
  if (!OpenDesigner()) {
    state.SkipWithError("the designer did not open");
    return;
  }
  DesignerState& designer = TheDesigner();
  for (int i = 0; i < kSelected; ++i) designer.layout->elements[static_cast<std::size_t>(i)].flags |= kFormFlagSelected;
  designer.selectionCount = CountSelectedElements(*designer.layout);
  auto* window = static_cast<FormDesignerWindow*>(GetKindController(kFormDesignerKind));
  double floor = 0;
  bool arrow = true;
  int taken = 0;
  for (auto _ : state) {
    const std::int32_t top = designer.layout->elements[0].rect.top;
    if (arrow)
      win::headless::PressKey(win::VK_DOWN);
    else
      window->EditMenuCommand(kEditMenuUndo);
    Pump();
    win::UpdateWindow(AppWindows[DesignerSlot()].hwnd);
    arrow = !arrow;
    state.PauseTiming();
    if (designer.layout->elements[0].rect.top != top) ++taken;
    floor += StraightDrawingMilliseconds();
    state.ResumeTiming();
  }
  state.counters["straight_floor_ms"] = floor / static_cast<double>(state.iterations());
  state.counters["goal_ms"] = 200;
  state.counters["steps_taken"] = taken;
  CloseDesigner();
}
BENCHMARK(ArrowAndUndoStepsOn200Selected)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
