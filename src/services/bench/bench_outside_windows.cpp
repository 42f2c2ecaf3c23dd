// Window steps of the outside services, headless, each against the goal of
// 200 ms a step and beside a floor measured in the same run (a plain window
// of the same size made, painted white and closed):
//   SpellingDialogOpenAndSteps: the correction dialog opened on a text with
//     four wrong words of the system's American English dictionary, each
//     answered with Change; `open_ms` is the time until the dialog shows the
//     first word, `longest_step_ms` the longest of that and of the steps
//     from a click to the next word shown (or the dialog's end).
//   SpellingFirstCheckOfASession: a session's first check, loading the
//     dictionary itself, and after the load a company file's opening
//     started on a worker thread, with what starting it costs the opening.
//   AddOnMenusFromTwoFiles: the add-on menu built from two menu files into
//     a menu bar (parsing and the menus with their accelerators).
//   ChartOfThirteenValues: an analysis chart made in a window, filled with
//     thirteen labelled values and drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/resource_files.h"
#include "services/addon_menus.h"
#include "services/chart_component.h"
#include "services/chart_window.h"
#include "services/spell_checker.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/timers.h"
#include "win/window.h"
#include "windows/dialog_manager.h"
#include "windows/window_table.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 620, kHeight = 380;
constexpr int kChangeButton = 1;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

win::LRESULT PlainProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_PAINT) {
    win::PAINTSTRUCT paint{};
    win::HDC dc = win::BeginPaint(hwnd, &paint);
    win::RECT client{};
    win::GetClientRect(hwnd, &client);
    gdi::HBRUSH white = gdi::CreateSolidBrush(win::RGB(255, 255, 255));
    gdi::FillRect(dc, &client, white);
    gdi::DeleteObject(white);
    win::EndPaint(hwnd, &paint);
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// Headless windows, the program's resources and dialogs, and settings kept
// in a folder of the run's own (the spelling options are stored on first
// use).
TempFolder& SetUpOnce() {
  static TempFolder* folder = nullptr;
  if (folder != nullptr) return *folder;
  folder = new TempFolder;
  setenv("ZORV_HEADLESS", "1", 1);
  setenv("ZORV_REGISTRY_DIR", folder->Native("registry").c_str(), 1);
  win::headless::Reset();
  OpenApplicationResourceFiles();
  InstallDialogManager();
  win::WNDCLASS plain{0, PlainProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "BenchPlainWindow"};
  win::RegisterClass(&plain);
  return *folder;
}

win::HWND MakePlainWindow() {
  return win::CreateWindow("BenchPlainWindow", "Bench", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 10, 10, kWidth,
                           kHeight, nullptr, nullptr, nullptr, nullptr);
}

// The floor: a plain window of the same size made, painted and closed.
double PlainWindowFloorMs() {
  const Clock::time_point start = Clock::now();
  win::HWND window = MakePlainWindow();
  win::UpdateWindow(window);
  win::DestroyWindow(window);
  return MillisecondsSince(start);
}

// The spelling dialog's steps: each timer tick while the dialog waits
// notes the time and clicks Change.
struct SpellingRun {
  Clock::time_point started;
  Clock::time_point lastClick;
  bool clicked = false;
  double openMs = 0;
  double longestStepMs = 0;
};
SpellingRun* gRun = nullptr;

void AnswerWithChange(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  win::HWND dialog = win::GetActiveWindow();
  char title[64] = {};
  if (dialog != nullptr) win::GetWindowText(dialog, title, sizeof title);
  if (gRun == nullptr || std::strcmp(title, "Check Spelling") != 0) return;
  if (!gRun->clicked) {
    gRun->openMs = MillisecondsSince(gRun->started);
  } else {
    gRun->longestStepMs = std::max(gRun->longestStepMs, MillisecondsSince(gRun->lastClick));
  }
  win::RECT r{};
  win::GetWindowRect(win::GetDlgItem(dialog, kChangeButton), &r);
  gRun->clicked = true;
  gRun->lastClick = Clock::now();
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void SpellingDialogOpenAndSteps(benchmark::State& state) {
  SetUpOnce();
  SpellChecker checker;
  if (!checker.IsReady()) {
    state.SkipWithError("no spelling dictionary (hunspell-en-us)");
    return;
  }
  double open = 0, longest = 0, floor = 0;
  for (auto _ : state) {
    char text[256] = "Pleese send the invoise for ten boxes of papper with the recept.";
    SpellingRun run;
    run.started = Clock::now();
    gRun = &run;
    const win::UINT_PTR timer = win::SetTimer(nullptr, 0, 1, AnswerWithChange);
    checker.CheckTextDialog(text, sizeof text);
    longest = std::max(longest, MillisecondsSince(run.lastClick));  // the last Change ends the dialog
    win::KillTimer(nullptr, timer);
    gRun = nullptr;
    open = std::max(open, run.openMs);
    longest = std::max(longest, run.longestStepMs);
    floor = std::max(floor, PlainWindowFloorMs());
  }
  state.counters["open_ms"] = open;
  state.counters["longest_step_ms"] = std::max(open, longest);
  state.counters["window_floor_ms"] = floor;
}

// A session's first check: with the dictionary loaded by it (no company
// file opened the session), and with the load started when the file opened
// and done while the user typed (a second here); beside them, what starting
// the load costs the opening.
void SpellingFirstCheckOfASession(benchmark::State& state) {
  SetUpOnce();
  const char* text = "the invoice for ten boxes of paper";
  double cold = 0, start = 0, warm = 0;
  for (auto _ : state) {
    EndSpellingSession();
    Clock::time_point t = Clock::now();
    if (!SpellChecker().IsTextCorrect(text)) {
      state.SkipWithError("no spelling dictionary (hunspell-en-us)");
      return;
    }
    cold = std::max(cold, MillisecondsSince(t));
    EndSpellingSession();
    t = Clock::now();
    PreloadSpellingSession();
    start = std::max(start, MillisecondsSince(t));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    t = Clock::now();
    SpellChecker().IsTextCorrect(text);
    warm = std::max(warm, MillisecondsSince(t));
  }
  state.counters["first_check_loading_ms"] = cold;
  state.counters["load_started_at_opening_ms"] = start;
  state.counters["first_check_after_opening_ms"] = warm;
}

void AddOnMenusFromTwoFiles(benchmark::State& state) {
  TempFolder& folder = SetUpOnce();
  const std::string addOns = folder.Native("addons");
  std::filesystem::create_directories(addOns);
  std::ofstream(addOns + "/a.xml") << R"(<?xml version="1.0"?>
<toolmenu><menu value="Shipping" accelerator="S">
  <menuitem value="Print labels" accelerator="l" oncommand="labels"/>
  <menuseparator/>
  <menu value="Carriers" accelerator="x"><menuitem value="Rates" accelerator="r" oncommand="rates"/></menu>
  <menuitem value="Track &amp; trace" accelerator="T" oncommand="track"/>
</menu><menu value="Payroll link" accelerator="P"><menuitem value="Export" accelerator="e"/></menu></toolmenu>)";
  std::ofstream(addOns + "/b.xml") << R"(<toolmenu><menu value="Backups" accelerator="k">
  <menuitem value="Copy offsite" accelerator="o" oncommand="offsite"/></menu></toolmenu>)";
  double longest = 0, floor = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    win::HMENU bar = win::CreateMenu();
    {
      AddOnMenuSet set;
      set.Configure(kAddOnMenuNumber, "Add-Ons", 'A', bar);
      set.LoadAddOnMenuFiles(addOns);
    }
    win::DestroyMenu(bar);
    longest = std::max(longest, MillisecondsSince(start));
    floor = std::max(floor, PlainWindowFloorMs());
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["window_floor_ms"] = floor;
}

const char* ValueLabel(std::int32_t id) {
  static const char* const kNames[] = {"Bank Loan",       "Savings Account", "Office Equipment", "Trade Debtors",
                                       "Business Check",  "Operating Account", "Trade Creditors", "Credit Card",
                                       "Tax Reserve",     "Term Deposit",    "Payroll Clearing", "Petty Cash"};
  return kNames[(id - 1) % 12];
}

void ChartOfThirteenValues(benchmark::State& state) {
  SetUpOnce();
  SetChartComponentPresent(true);
  double longest = 0, floor = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    win::HWND window = MakePlainWindow();
    DisplayItemEntry items[2] = {};
    items[0].rect = {10, 10, kWidth - 30, kHeight - 50};
    items[1].rect = {10, 10, kWidth - 30, 30};
    AppWindows[0] = AppWindowSlot{};
    AppWindows[0].hwnd = window;
    AppWindows[0].items = items;
    AppWindows[0].itemCount = 2;
    WindowCount = 1;
    CurrentWindow = 0;
    ChartValueList* list = nullptr;
    CreateChartWindow(&list);
    for (int i = 1; i <= 14; ++i) ChartTopValues_Add(1000.0 * (15 - i), i, list);
    FillChartValues(list, ValueLabel);
    SetChartTitle("Largest balances");
    ResizeChartWindow();
    win::UpdateWindow(window);
    win::UpdateWindow(CurrentChartWindow());
    DestroyChartWindow(&list);
    win::DestroyWindow(window);
    AppWindows[0] = AppWindowSlot{};
    WindowCount = 0;
    CurrentWindow = -1;
    longest = std::max(longest, MillisecondsSince(start));
    floor = std::max(floor, PlainWindowFloorMs());
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["window_floor_ms"] = floor;
}

}  // namespace

BENCHMARK(SpellingDialogOpenAndSteps)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SpellingFirstCheckOfASession)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddOnMenusFromTwoFiles)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(ChartOfThirteenValues)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_MAIN();
