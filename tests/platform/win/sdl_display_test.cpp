// The SDL back end on a real X server (an Xvfb of the test's own, which
// offers GL through its software driver): a top-level window is made once,
// shown and drawn, and the server is never asked to destroy it and make it
// again (as SDL does when it loads a GL driver to copy a window's pixels,
// which also costs a second at start-up); and the display's work area,
// which every control's metrics come from, is asked of the server once,
// not at each of the thousands of reads a window of many controls makes
// while it draws. Skipped when no Xvfb starts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "win/backend.h"
#include "win/winInt.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <SDL.h>
#include <SDL_syswm.h>

extern char** environ;

namespace {

struct XServer {
  pid_t pid = -1;
  std::string display;  // empty when none started
};

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// An Xvfb on the display number given; the server says its number once it
// is ready.
XServer StartXServer(int number) {
  XServer server;
  int fds[2];
  if (pipe(fds) != 0) return server;
  std::vector<std::string> args = {"Xvfb", ":" + std::to_string(number), "-displayfd", std::to_string(fds[1]),
                                   "-screen", "0", "800x600x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) server.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  pollfd ready{fds[0], POLLIN, 0};
  char said[16] = {};
  if (server.pid > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], said, sizeof said - 1) > 0) {
    server.display = std::string(":") + std::to_string(std::atoi(said));
  }
  close(fds[0]);
  return server;
}

void StopXServer(const XServer& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
}

// The server has said it is ready, but on a loaded machine its first
// connection can still be refused for a moment: try for up to two seconds.
Display* ConnectTo(const std::string& display) {
  for (int tries = 0; tries < 20; ++tries) {
    if (Display* d = XOpenDisplay(display.c_str())) return d;
    usleep(100000);
  }
  return nullptr;
}

// Whether the server answering on the display is the one started here: its
// screen has the size asked for.
bool AnswersAsOurs(const std::string& display) {
  Display* probe = ConnectTo(display);
  if (probe == nullptr) return false;
  const bool ours = DisplayWidth(probe, DefaultScreen(probe)) == kScreenWidth &&
                    DisplayHeight(probe, DefaultScreen(probe)) == kScreenHeight;
  XCloseDisplay(probe);
  return ours;
}

// Whether some X server already takes the display number: a lock file of
// this machine's, or a server answering on the number's abstract socket.
// Abstract sockets belong to the network namespace, so a server of another
// container sharing it (with no lock file here) answers there, and clients
// try that socket first; such a server may be any size, or never answer.
bool NumberIsTaken(int number) {
  if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) return true;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  close(fd);
  return answered;
}

// An Xvfb of the test's own on a number nothing else takes, checked once it
// is ready: servers started at once by tests running side by side can still
// race for a number, so a server that is not ours means trying the next.
XServer StartServerThatAnswers() {
  int number = 300 + getpid() % 500;
  for (int tries = 0; tries < 5; ++tries, ++number) {
    while (NumberIsTaken(number)) ++number;
    XServer server = StartXServer(number);
    if (server.display.empty()) continue;
    if (AnswersAsOurs(server.display)) return server;
    StopXServer(server);
  }
  return XServer{};
}

struct Counts {
  int made = 0;
  int destroyed = 0;
};

// The top-level windows made and destroyed since the watch began.
Counts Drain(Display* watcher) {
  Counts counts;
  XSync(watcher, False);
  while (XPending(watcher) > 0) {
    XEvent e;
    XNextEvent(watcher, &e);
    if (e.type == CreateNotify) ++counts.made;
    if (e.type == DestroyNotify) ++counts.destroyed;
  }
  return counts;
}

class SdlDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    server = StartServerThatAnswers();
    if (server.display.empty()) GTEST_SKIP() << "no X server (Xvfb) started";
    setenv("DISPLAY", server.display.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DISPLAY");
    StopXServer(server);
  }
  XServer server;
};

TEST_F(SdlDisplay, AWindowShownAndDrawnIsMadeOnce) {
  Display* watcher = ConnectTo(server.display);
  if (watcher == nullptr) GTEST_SKIP() << "the X server stopped answering on " << server.display;
  {
    std::unique_ptr<win::internal::Backend> backend = win::internal::MakeSdlBackend();
    ASSERT_NE(backend, nullptr);
    XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
    Drain(watcher);
    win::internal::Window w;
    w.hwnd = reinterpret_cast<win::HWND>(&w);
    w.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;
    w.text = "Sign-on";
    w.rect = win::RECT{260, 180, 600, 418};
    w.surface = gdi::CreateSurface(340, 238);
    backend->WindowCreated(&w);
    ASSERT_NE(w.native, nullptr);
    w.style |= win::WS_VISIBLE;
    backend->WindowChanged(&w);
    backend->Present(&w);
    backend->Poll();
    backend->Present(&w);
    const Counts counts = Drain(watcher);
    EXPECT_EQ(counts.made, 1);
    EXPECT_EQ(counts.destroyed, 0);
    backend->WindowDestroyed(&w);
    gdi::DestroySurface(w.surface);
  }
  XCloseDisplay(watcher);
}

// Five thousand reads take a few server round trips' time at most (each
// round trip costs tens of microseconds, far more on a loaded machine).
TEST_F(SdlDisplay, TheWorkAreaIsAskedOfTheServerOnce) {
  std::unique_ptr<win::internal::Backend> backend = win::internal::MakeSdlBackend();
  ASSERT_NE(backend, nullptr);
  const win::RECT first = backend->WorkArea();
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 5000; ++k) {
    const win::RECT again = backend->WorkArea();
    ASSERT_EQ(again.right, first.right);
    backend->ScreenRect();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(ms, 25.0);
  // The work area lies on the screen (which screen SDL reports for the
  // server it connected to is the server's and SDL's business).
  const win::RECT screen = backend->ScreenRect();
  EXPECT_GT(first.right - first.left, 0);
  EXPECT_TRUE(first.left >= screen.left && first.right <= screen.right && first.top >= screen.top &&
              first.bottom <= screen.bottom);
}

// A top-level window of the window table, made on the display and shown.
win::internal::Window* ShownWindow(win::internal::Backend& backend, const char* title, win::RECT rect) {
  auto& windows = win::internal::GetState().windows;
  windows.push_back(std::make_unique<win::internal::Window>());
  win::internal::Window* w = windows.back().get();
  w->hwnd = reinterpret_cast<win::HWND>(windows.size());
  w->style = win::WS_POPUP | win::WS_CAPTION | win::WS_VISIBLE;
  w->text = title;
  w->rect = rect;
  backend.WindowCreated(w);
  backend.WindowChanged(w);
  return w;
}

::Window XWindowOf(const win::internal::Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(static_cast<SDL_Window*>(w.native), &info) ? info.info.x11.window : 0;
}

// A window that has the server's keyboard and closes before SDL has read
// the server's focus event (an alert clicked away at once) hands the
// keyboard to the active window: without a window manager the keyboard
// would otherwise stay with no window, and no key reach the program.
TEST_F(SdlDisplay, AClosedWindowHandsTheKeyboardToTheActiveWindow) {
  Display* watcher = ConnectTo(server.display);
  if (watcher == nullptr) GTEST_SKIP() << "the X server stopped answering on " << server.display;
  {
    std::unique_ptr<win::internal::Backend> backend = win::internal::MakeSdlBackend();
    ASSERT_NE(backend, nullptr);
    win::internal::State& state = win::internal::GetState();
    const std::size_t windowsBefore = state.windows.size();
    win::internal::Window* frame = ShownWindow(*backend, "Frame", win::RECT{0, 0, 400, 300});
    win::internal::Window* alert = ShownWindow(*backend, "Alert", win::RECT{100, 100, 300, 200});
    state.active = frame->hwnd;
    state.appActive = true;
    const ::Window frameWindow = XWindowOf(*frame);
    const ::Window alertWindow = XWindowOf(*alert);
    const auto giveKeyboard = [watcher](::Window to) {
      XSync(watcher, False);
      XSetInputFocus(watcher, to, RevertToNone, CurrentTime);
      XSync(watcher, False);
    };
    giveKeyboard(frameWindow);
    backend->Poll();  // SDL hears that the frame has the keyboard
    giveKeyboard(alertWindow);  // and not yet that the alert took it
    backend->WindowDestroyed(alert);
    backend->Poll();
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(watcher, &focus, &revert);
    EXPECT_EQ(focus, frameWindow);
    backend->WindowDestroyed(frame);
    state.active = nullptr;
    state.appActive = false;
    state.windows.resize(windowsBefore);
  }
  XCloseDisplay(watcher);
}

// A window manager (openbox) started on the test's server, ready once it
// has put its check window on the root; -1 when none starts.
// Starts openbox on the test's display and waits until it has finished
// starting: it runs its start-up command (which makes a file) only once it
// manages windows. A window mapped while it is still starting can be missed,
// and the display library then waits for that window's map for ever.
pid_t StartWindowManager(Display* watcher) {
  char started[] = "/tmp/zorv-openbox-XXXXXX";
  const int made = mkstemp(started);
  if (made < 0) return -1;
  close(made);
  unlink(started);
  const std::string startup = std::string("touch ") + started;
  char program[] = "openbox";
  char option[] = "--startup";
  char* argv[] = {program, option, const_cast<char*>(startup.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  const Atom check = XInternAtom(watcher, "_NET_SUPPORTING_WM_CHECK", False);
  for (int tries = 0; pid > 0 && tries < 600; ++tries) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(watcher, DefaultRootWindow(watcher), check, 0, 1, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    if (data != nullptr) XFree(data);
    if (count == 1 && access(started, F_OK) == 0) {
      unlink(started);
      return pid;
    }
    usleep(50000);
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  unlink(started);
  return -1;
}

// The window ids of a window's property (a list of windows or atoms).
std::vector<unsigned long> IdsOf(Display* d, ::Window w, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> ids;
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    ids.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return ids;
}

// Takes in what the display says until the test holds (or two seconds pass).
template <class Test>
bool PollUntil(win::internal::Backend& backend, Display* watcher, Test holds) {
  for (int tries = 0; tries < 100; ++tries) {
    backend.Poll();
    XSync(watcher, False);
    if (holds()) return true;
    usleep(20000);
  }
  return false;
}

// Under a window manager a message box or dialog belongs to its owner: it
// names the owner as the window it is transient for, says it is a dialog,
// takes the keyboard when it shows and stays above the owner when the owner
// is brought to the front (a click on the frame behind it), instead of
// falling behind the frame where nobody sees it.
TEST_F(SdlDisplay, UnderAWindowManagerADialogStaysInFrontOfItsOwnerWithTheKeyboard) {
  Display* watcher = ConnectTo(server.display);
  if (watcher == nullptr) GTEST_SKIP() << "the X server stopped answering on " << server.display;
  const pid_t manager = StartWindowManager(watcher);
  if (manager < 0) {
    XCloseDisplay(watcher);
    GTEST_SKIP() << "no window manager (openbox) started";
  }
  {
    std::unique_ptr<win::internal::Backend> backend = win::internal::MakeSdlBackend();
    ASSERT_NE(backend, nullptr);
    win::internal::State& state = win::internal::GetState();
    const std::size_t windowsBefore = state.windows.size();
    win::internal::Window* frame = ShownWindow(*backend, "Frame", win::RECT{0, 0, 600, 400});
    state.active = frame->hwnd;
    state.appActive = true;
    const ::Window frameWindow = XWindowOf(*frame);
    const ::Window root = DefaultRootWindow(watcher);
    ASSERT_TRUE(PollUntil(*backend, watcher, [&] { return IdsOf(watcher, root, "_NET_ACTIVE_WINDOW") ==
                                                          std::vector<unsigned long>{frameWindow}; }));

    state.windows.push_back(std::make_unique<win::internal::Window>());
    win::internal::Window* box = state.windows.back().get();
    box->hwnd = reinterpret_cast<win::HWND>(state.windows.size());
    box->owner = frame->hwnd;
    box->style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;
    box->exStyle = win::WS_EX_DLGMODALFRAME;
    box->text = "Alert";
    box->rect = win::RECT{150, 120, 450, 260};
    backend->WindowCreated(box);
    const ::Window boxWindow = XWindowOf(*box);
    state.topLevel.insert(state.topLevel.begin(), box->hwnd);
    state.active = box->hwnd;
    box->style |= win::WS_VISIBLE;
    backend->WindowChanged(box);

    const auto boxInFront = [&] {
      const std::vector<unsigned long> stacking = IdsOf(watcher, root, "_NET_CLIENT_LIST_STACKING");
      const auto boxAt = std::find(stacking.begin(), stacking.end(), boxWindow);
      const auto frameAt = std::find(stacking.begin(), stacking.end(), frameWindow);
      return boxAt != stacking.end() && frameAt != stacking.end() && boxAt > frameAt;
    };
    EXPECT_TRUE(PollUntil(*backend, watcher, [&] {
      return boxInFront() && IdsOf(watcher, root, "_NET_ACTIVE_WINDOW") == std::vector<unsigned long>{boxWindow};
    }));
    ::Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(watcher, boxWindow, &owner));
    EXPECT_EQ(owner, frameWindow);
    EXPECT_EQ(IdsOf(watcher, boxWindow, "_NET_WM_WINDOW_TYPE"),
              std::vector<unsigned long>{XInternAtom(watcher, "_NET_WM_WINDOW_TYPE_DIALOG", False)});

    // The frame brought to the front, as a pager or a click would.
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = frameWindow;
    activate.xclient.message_type = XInternAtom(watcher, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;
    XSendEvent(watcher, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XRaiseWindow(watcher, frameWindow);
    PollUntil(*backend, watcher, [] { return false; });
    EXPECT_TRUE(boxInFront());

    backend->WindowDestroyed(box);
    backend->WindowDestroyed(frame);
    state.topLevel.erase(state.topLevel.begin());
    state.active = nullptr;
    state.appActive = false;
    state.windows.resize(windowsBefore);
  }
  kill(manager, SIGTERM);
  waitpid(manager, nullptr, 0);
  XCloseDisplay(watcher);
}

// The requests of the errors that reached the handler behind the filter.
std::vector<int> errorsPassedOn;

int RecordError(Display*, XErrorEvent* error) {
  errorsPassedOn.push_back(error->request_code);
  return 0;
}

// An event sent to a window that is gone (as SDL's wake-up from another
// thread can be, while the main thread closes the window) would end the
// program through Xlib's default handler; the back end drops that error and
// passes every other on.
TEST_F(SdlDisplay, ASendToAClosedWindowIsDroppedAndOtherErrorsPassOn) {
  Display* display = ConnectTo(server.display);
  if (display == nullptr) GTEST_SKIP() << "the X server stopped answering on " << server.display;
  XSetErrorHandler(RecordError);
  errorsPassedOn.clear();
  {
    std::unique_ptr<win::internal::Backend> backend = win::internal::MakeSdlBackend();
    ASSERT_NE(backend, nullptr);
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = gone;
    wake.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &wake);
    XMapWindow(display, gone);
    XSync(display, False);
  }
  EXPECT_EQ(errorsPassedOn, std::vector<int>{X_MapWindow});
  XSetErrorHandler(nullptr);
  XCloseDisplay(display);
}

}  // namespace
