// Start-up and shut-down of the whole program, headless and in-process:
// WinMain on the sample company file (made once before timing, through the
// welcome window's sample button), signed on
// through the sign-on window, until the command centre is drawn; then Exit
// until WinMain returns. The counters give the two parts apart.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "setup/verification_pass.h"
#include "core/quit_flag.h"
#include "core/toolbox_windows.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "shell/welcome_window.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/timers.h"
#include "windows/list_scrolling.h"
#include "windows/window_table.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point commandCentreDrawn;
bool exitPosted = false;

// Signs on when the sign-on window is up; once the command centre is open
// and drawn, notes the time and chooses Exit.
void Drive(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  if (SignOnWindowHandle() != nullptr) {
    CurrentWindow = FindWindowByHwnd(SignOnWindowHandle());
    ClickDefaultButton();
    return;
  }
  if (exitPosted || !IsKindOpen(kCommandCentreKind)) return;
  win::UpdateWindow(FrameWindow);
  commandCentreDrawn = Clock::now();
  exitPosted = true;
  win::KillTimer(nullptr, id);
  win::PostMessage(FrameWindow, win::WM_COMMAND, kExitCommand, 0);
}

void StartDriving() { win::SetTimer(nullptr, 0, 1, Drive); }

void BM_StartUpToCommandCentreAndShutDown(benchmark::State& state) {
  char pattern[] = "/tmp/startup_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  // The reminder to verify the never-verified sample file is put off.
  SetAlertResponder([](std::int16_t id) -> std::int16_t { return id == kVerifyLongAgoAlert ? 2 : 1; });
  SetStartupHook([] {
    RunWelcomeButton(kWelcomeSampleButton);  // makes the sample company file
    StartDriving();
  });
  exitPosted = false;
  WinMain("", 1);
  SetStartupHook(StartDriving);
  const std::string sample = SampleCompanyPath();
  double startup = 0;
  double shutdown = 0;
  for (auto _ : state) {
    exitPosted = false;
    const Clock::time_point start = Clock::now();
    WinMain(sample, 1);
    const Clock::time_point end = Clock::now();
    startup += std::chrono::duration<double, std::milli>(commandCentreDrawn - start).count();
    shutdown += std::chrono::duration<double, std::milli>(end - commandCentreDrawn).count();
  }
  state.counters["startup_ms"] = startup / static_cast<double>(state.iterations());
  state.counters["shutdown_ms"] = shutdown / static_cast<double>(state.iterations());
  SetStartupHook(nullptr);
  SetAlertResponder(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpToCommandCentreAndShutDown)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  setenv("ZORV_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
