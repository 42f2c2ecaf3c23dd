// Start-up on a display: the program started on a company file on an X
// server of its own (Xvfb, which offers GL only through its software
// driver), timed from the exec to the server's map event of the sign-on
// window. Beside it the floor: this program started again in a mode that
// only opens SDL and maps one window, timed the same way. The medians of
// a few runs are given, with the top-level windows the server was asked to
// make and to destroy before the sign-on window showed (one made, none
// destroyed, for a frame and a sign-on window made once: two and zero).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/quit_flag.h"
#include "shell/program_entry.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 9;
constexpr double kGiveUpMs = 20000;
constexpr const char* kFloorMode = "--map-one-window";
constexpr const char* kFloorTitle = "Floor window";
constexpr const char* kSignOnTitle = "Sign-on";

std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// An X server of the run's own on a free display; its number, -1 when none starts.
struct XServer {
  pid_t pid = -1;
  int number = -1;
  int numberPipe = -1;  // kept open while the server runs: it may write its number again
};

XServer StartXServer() {
  XServer server;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return server;
  const std::string fd = std::to_string(pipeFds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) server.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (server.pid > 0) {
    pollfd ready{pipeFds[0], POLLIN, 0};
    char text[16] = {};
    if (poll(&ready, 1, 10000) == 1 && read(pipeFds[0], text, sizeof text - 1) > 0) server.number = std::atoi(text);
  }
  server.numberPipe = pipeFds[0];
  return server;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < 100; ++waited) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

bool TitleStartsWith(Display* display, Window window, const char* title) {
  XTextProperty name{};
  if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) return false;
  const bool starts = std::strncmp(reinterpret_cast<const char*>(name.value), title, std::strlen(title)) == 0;
  XFree(name.value);
  return starts;
}

struct Run {
  double mappedMs = -1;  // -1: the window never showed
  int made = 0;
  int destroyed = 0;
};

// Starts the program with the arguments and the environment additions and
// watches the server until a top-level window with the title maps.
Run TimeToWindow(Display* display, std::vector<std::string> args, const std::vector<std::string>& env,
                 const char* title) {
  Run run;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "ZORV_HEADLESS=", 14) != 0 &&
        std::strncmp(*e, "XDG_", 4) != 0) {
      envText.emplace_back(*e);
    }
  }
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  XSync(display, True);  // nothing of an earlier run is counted
  pid_t pid = -1;
  const Clock::time_point start = Clock::now();
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return run;
  const int fd = ConnectionNumber(display);
  while (run.mappedMs < 0) {
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (elapsed > kGiveUpMs) break;
    if (XPending(display) == 0) {
      pollfd readable{fd, POLLIN, 0};
      poll(&readable, 1, 50);
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == CreateNotify) ++run.made;
    if (e.type == DestroyNotify) ++run.destroyed;
    if (e.type == MapNotify && TitleStartsWith(display, e.xmap.window, title)) {
      run.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  Stop(pid);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Makes the sample company file in-process, headless, and ends the run.
std::string samplePath;
void MakeSampleAndQuit() {
  if (!std::filesystem::exists(samplePath)) CreateSampleCompanyFile(samplePath);
  QuitFlag = 1;
}

void BM_DisplayStartUpToSignOn(benchmark::State& state) {
  char pattern[] = "/tmp/display_startup_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  samplePath = dir + "/company.zrv";
  SetStartupHook(MakeSampleAndQuit);
  WinMain(dir + "/none.zrv", 1);
  SetStartupHook(nullptr);
  XServer server = StartXServer();
  Display* display = server.number >= 0 ? XOpenDisplay((":" + std::to_string(server.number)).c_str()) : nullptr;
  if (!std::filesystem::exists(samplePath) || display == nullptr) {
    state.SkipWithError("no sample company file or no X server (Xvfb)");
    Stop(server.pid);
    close(server.numberPipe);
    std::filesystem::remove_all(dir);
    return;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const std::string displayVar = "DISPLAY=:" + std::to_string(server.number);
  std::vector<double> signOn, floor;
  int made = 0, destroyed = 0;
  for (auto _ : state) {
    for (int k = 0; k < kRuns; ++k) {
      const std::string runDir = dir + "/run" + std::to_string(k);
      std::filesystem::create_directories(runDir);
      const std::string file = runDir + "/company.zrv";
      std::filesystem::copy_file(samplePath, file);
      const std::vector<std::string> env = {displayVar, "XDG_DATA_HOME=" + runDir, "XDG_CONFIG_HOME=" + runDir};
      const Run program = TimeToWindow(display, {ProgramFolder() + "/zorv", file}, env, kSignOnTitle);
      const Run bare = TimeToWindow(display, {ProgramFolder() + "/bench_display_startup", kFloorMode}, env, kFloorTitle);
      if (program.mappedMs >= 0) signOn.push_back(program.mappedMs);
      if (bare.mappedMs >= 0) floor.push_back(bare.mappedMs);
      made = std::max(made, program.made);
      destroyed = std::max(destroyed, program.destroyed);
      std::filesystem::remove_all(runDir);
    }
  }
  if (signOn.size() != static_cast<size_t>(kRuns)) state.SkipWithError("the sign-on window did not show in every run");
  state.counters["signon_ms"] = Median(signOn);
  state.counters["floor_ms"] = Median(floor);
  state.counters["windows_made"] = made;
  state.counters["windows_destroyed"] = destroyed;
  XCloseDisplay(display);
  Stop(server.pid);
  close(server.numberPipe);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DisplayStartUpToSignOn)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: SDL opened on the display and one window mapped, its pixels
// copied as the program copies its own; it waits to be ended.
int MapOneWindow() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow(kFloorTitle, 260, 180, 340, 238, SDL_WINDOW_BORDERLESS);
  if (window == nullptr) return 1;
  SDL_ShowWindow(window);
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 192, 192, 192));
    SDL_UpdateWindowSurface(window);
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e) != 0 && e.type != SDL_QUIT) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kFloorMode) == 0) return MapOneWindow();
  setenv("ZORV_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
