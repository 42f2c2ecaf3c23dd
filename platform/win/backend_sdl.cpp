// The SDL2 back end: each top-level window is a borderless window on the
// display showing the whole of it, with the window system's own classic
// frame, caption and buttons; the display moves it by the caption and
// sizes it by the frame (SDL's hit test), so it looks the same with any
// window manager or none. Keyboard, text, mouse, wheel, resizing, closing,
// focus, dropped files and the clipboard come from SDL. Text arrives as
// UTF-8 and becomes WM_CHAR in the program's code page.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>

#include "gfx/surface.h"
#include "sys/codepage.h"
#include "win/backend.h"
#include "win/backend_sdl.h"
#include "win/commdlg.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/inputInt.h"
#include "win/mdi.h"
#include "win/messagebox.h"
#include "win/session_end.h"
#include "win/shellInt.h"
#include "win/x_error_filter.h"
#include "win/x_window_roles.h"

extern char** environ;

namespace win::internal {
namespace {

UINT VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
  static const std::map<SDL_Keycode, UINT> kKeys = {
      {SDLK_RETURN, VK_RETURN},      {SDLK_KP_ENTER, VK_RETURN},     {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},             {SDLK_SPACE, VK_SPACE},
      {SDLK_LEFT, VK_LEFT},          {SDLK_RIGHT, VK_RIGHT},         {SDLK_UP, VK_UP},
      {SDLK_DOWN, VK_DOWN},          {SDLK_HOME, VK_HOME},           {SDLK_END, VK_END},
      {SDLK_PAGEUP, VK_PRIOR},       {SDLK_PAGEDOWN, VK_NEXT},       {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},      {SDLK_LSHIFT, VK_SHIFT},        {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL},      {SDLK_RCTRL, VK_CONTROL},       {SDLK_LALT, VK_MENU},
      {SDLK_RALT, VK_MENU},          {SDLK_CAPSLOCK, VK_CAPITAL},    {SDLK_APPLICATION, VK_APPS},
      {SDLK_KP_0, VK_NUMPAD0},       {SDLK_KP_PLUS, VK_ADD},         {SDLK_KP_MINUS, VK_SUBTRACT},
      {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_DIVIDE, VK_DIVIDE},  {SDLK_KP_PERIOD, VK_DECIMAL},
      {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},     {SDLK_COMMA, VK_OEM_COMMA},
      {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD},   {SDLK_SLASH, VK_OEM_2},
      {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4},   {SDLK_BACKSLASH, VK_OEM_5},
      {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},         {SDLK_PAUSE, VK_PAUSE},
  };
  auto it = kKeys.find(key);
  return it != kKeys.end() ? it->second : 0;
}

// What the display does with a press on a window: the caption moves it,
// the frame sizes it, and everything else (the caption's buttons among
// them) goes to the window system.
SDL_HitTestResult DisplayHitTest(SDL_Window* window, const SDL_Point* at, void* hwnd) {
  static const std::map<int, SDL_HitTestResult> kByEdges = {
      {15, SDL_HITTEST_DRAGGABLE},        {1, SDL_HITTEST_RESIZE_LEFT},       {2, SDL_HITTEST_RESIZE_TOP},
      {4, SDL_HITTEST_RESIZE_RIGHT},      {8, SDL_HITTEST_RESIZE_BOTTOM},     {3, SDL_HITTEST_RESIZE_TOPLEFT},
      {6, SDL_HITTEST_RESIZE_TOPRIGHT},   {9, SDL_HITTEST_RESIZE_BOTTOMLEFT}, {12, SDL_HITTEST_RESIZE_BOTTOMRIGHT}};
  (void)window;
  auto it = kByEdges.find(DisplayDragEdges(static_cast<HWND>(hwnd), POINT{at->x, at->y}));
  return it != kByEdges.end() ? it->second : SDL_HITTEST_NORMAL;
}

void Key(SDL_Keycode key, bool down) {
  UINT vk = VirtualKey(key);
  if (vk == 0) return;
  QueueInput(InputEvent{down ? WM_KEYDOWN : WM_KEYUP, vk, KeyParam(vk, down, true), CurrentCursorPos(), 0});
}

void Text(const char* utf8) {
  for (char ch : sys::AnsiFromUtf8(utf8)) {
    QueueInput(InputEvent{WM_CHAR, static_cast<BYTE>(ch), 1, CurrentCursorPos(), 0});
  }
}

// How long the desktop's opener is given to say it cannot open a document.
constexpr Uint32 kOpenerVerdictMs = 1500;

UINT ButtonMessage(Uint8 button, bool down) {
  UINT base = button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN : button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  return down ? base : base + 1;
}

class SdlBackend : public Backend {
 public:
  bool Start() {
    // The program draws every window itself and only copies its pixels to
    // the display: without this SDL would load a GL driver for the copy and
    // make each window twice, once plain and once again for GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a session bus (a display with no desktop session) the bus
    // library would fork a launcher from inside SDL's start, while the
    // threads below run: the child can hang on a lock one of them held, and
    // the program with it. Such a display has no bus to talk to anyway.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // SDL's quit event then comes only from its handler of the termination
    // signals, never from the program's last window closing.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The fonts' configuration and the printer list are read while SDL
    // connects to the display: the first window needs both.
    gdi::StartLoadingFonts();
    StartListingPrinters();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    FilterSendsToClosedWindows();
    EndSessionWhenDisplayGoes();
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    return true;
  }
  ~SdlBackend() override { SDL_Quit(); }

  bool IsHeadless() const override { return false; }

  void Poll() override {
    std::vector<SDL_Event> batch;
    SDL_Event e;
    while (SDL_PollEvent(&e)) batch.push_back(e);
    std::vector<bool> artifacts = SdlFocusMoveArtifacts(batch);
    for (size_t i = 0; i < batch.size(); ++i) {
      if (!artifacts[i]) Handle(batch[i]);
    }
    if (focusLost_) {
      focusLost_ = false;
      SetAppActive(false);
    }
    ReapChildren();
  }

  void Wait(DWORD timeoutMs) override {
    if (timeoutMs == kForever) {
      SDL_WaitEvent(nullptr);
    } else {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
    }
  }

  void Wake() override {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

  // The display's bounds are read once and again only after the display
  // says they changed: reading the work area asks the X server (a round
  // trip), and the metrics every control draws with come from them.
  RECT ScreenRect() override {
    if (!screen_) {
      SDL_Rect r{0, 0, 1280, 800};
      SDL_GetDisplayBounds(0, &r);
      screen_ = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    }
    return *screen_;
  }

  RECT WorkArea() override {
    if (!work_) {
      SDL_Rect r{0, 0, 1280, 800};
      SDL_GetDisplayUsableBounds(0, &r);
      work_ = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    }
    return *work_;
  }

  void WindowCreated(Window* w) override {
    RECT shown = w->rect;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | ((w->style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0) |
                   ((w->exStyle & WS_EX_TOOLWINDOW) ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR : 0);
    SDL_Window* window = SDL_CreateWindow(sys::Utf8FromAnsi(w->text.c_str()).c_str(), shown.left, shown.top,
                                          std::max<int>(shown.right - shown.left, 1),
                                          std::max<int>(shown.bottom - shown.top, 1), flags);
    if (window == nullptr) return;
    w->native = window;
    windows_[SDL_GetWindowID(window)] = w->hwnd;
    if ((w->style & WS_CAPTION) == WS_CAPTION) SDL_SetWindowHitTest(window, DisplayHitTest, w->hwnd);
    Window* owner = FindLiveWindow(w->owner);
    if (owner != nullptr && owner->native != nullptr && (w->style & WS_CAPTION) == WS_CAPTION &&
        (w->exStyle & WS_EX_TOOLWINDOW) == 0) {
      MarkAsDialogOf(window, static_cast<SDL_Window*>(owner->native));
    }
  }

  void WindowDestroyed(Window* w) override {
    auto* window = static_cast<SDL_Window*>(w->native);
    if (window == nullptr) return;
    const bool hadKeyboard = SDL_GetKeyboardFocus() == window;
    windows_.erase(SDL_GetWindowID(window));
    SDL_DestroyWindow(window);
    w->native = nullptr;
    // A dropped list or menu, or a closed window that had the display's
    // keyboard, hands it to the active window (without a window manager
    // nobody else would give it). While this program is the active one the
    // keyboard goes back to its active window whatever SDL last heard: a
    // window given the keyboard and closed before SDL read the server's
    // focus event left the keyboard with no window at all, so no key
    // reached the program until a click gave it back.
    Window* active = FindLiveWindow(GetState().active);
    const bool keyboardBack = (w->exStyle & WS_EX_TOOLWINDOW) || hadKeyboard || GetState().appActive;
    if (keyboardBack && active != nullptr && active != w && active->native != nullptr) {
      SDL_SetWindowInputFocus(static_cast<SDL_Window*>(active->native));
    }
  }

  void WindowChanged(Window* w) override {
    auto* window = static_cast<SDL_Window*>(w->native);
    if (window == nullptr) return;
    SDL_SetWindowTitle(window, sys::Utf8FromAnsi(w->text.c_str()).c_str());
    // Minimised, the display keeps it as an icon of its own.
    if (w->style & WS_MINIMIZE) {
      if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) == 0) SDL_MinimizeWindow(window);
      return;
    }
    RECT shown = w->rect;
    int x, y, cx, cy;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &cx, &cy);
    if (x != shown.left || y != shown.top) SDL_SetWindowPosition(window, shown.left, shown.top);
    if (cx != shown.right - shown.left || cy != shown.bottom - shown.top) {
      SDL_SetWindowSize(window, std::max<int>(shown.right - shown.left, 1), std::max<int>(shown.bottom - shown.top, 1));
    }
    bool visible = (w->style & WS_VISIBLE) != 0;
    bool mapped = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    if (visible && !mapped) SDL_ShowWindow(window);
    if (!visible && mapped) {
      // A hidden window that had the display's keyboard hands it to the
      // active window, as a closed one does.
      const bool hadKeyboard = SDL_GetKeyboardFocus() == window;
      SDL_HideWindow(window);
      Window* active = FindLiveWindow(GetState().active);
      if (hadKeyboard && active != nullptr && active != w && active->native != nullptr) {
        SDL_SetWindowInputFocus(static_cast<SDL_Window*>(active->native));
      }
    }
    if (visible && GetState().active == w->hwnd && GetState().appActive) Raise(w);
    w->surfaceDirty = true;
  }

  void Present(Window* w) override {
    auto* window = static_cast<SDL_Window*>(w->native);
    if (window == nullptr || w->surface == nullptr) return;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(w->surface->pixels, w->surface->width,
                                                             w->surface->height, 32, w->surface->stride,
                                                             SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
  }

  void SetCursorShape(CursorShape shape) override {
    if (shape == CursorShape::kNone) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    static const std::map<CursorShape, SDL_SystemCursor> kShapes = {
        {CursorShape::kArrow, SDL_SYSTEM_CURSOR_ARROW}, {CursorShape::kIBeam, SDL_SYSTEM_CURSOR_IBEAM},
        {CursorShape::kWait, SDL_SYSTEM_CURSOR_WAIT},   {CursorShape::kCross, SDL_SYSTEM_CURSOR_CROSSHAIR},
        {CursorShape::kHand, SDL_SYSTEM_CURSOR_HAND},   {CursorShape::kSizeAll, SDL_SYSTEM_CURSOR_SIZEALL}};
    SDL_Cursor*& cursor = cursors_[shape];
    if (cursor == nullptr) cursor = SDL_CreateSystemCursor(kShapes.at(shape));
    SDL_SetCursor(cursor);
  }

  // The picture's pixels stay put, so they name the cursor made from them.
  void SetCursorPicture(const CursorPicture& picture) override {
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Cursor*& cursor = pictureCursors_[picture.bgra];
    if (cursor == nullptr) {
      // Blue-green-red-alpha bytes are ARGB8888 words on this little-endian machine.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(picture.bgra), picture.width, picture.height, 32, picture.width * 4,
          SDL_PIXELFORMAT_ARGB8888);
      if (surface == nullptr) return;
      cursor = SDL_CreateColorCursor(surface, picture.hotSpot.x, picture.hotSpot.y);
      SDL_FreeSurface(surface);
    }
    if (cursor != nullptr) SDL_SetCursor(cursor);
  }

  void SetClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

  bool GetClipboardText(std::string* utf8) override {
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return false;
    *utf8 = text;
    SDL_free(text);
    return true;
  }

  // The opener says within moments when it has nothing to open the
  // document with; one still running then has started a program for it.
  bool OpenDocument(const std::string& path) override {
    char opener[] = "xdg-open";
    std::string document = path;
    char* argv[] = {opener, document.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
    for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < kOpenerVerdictMs; SDL_Delay(20)) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    children_.push_back(pid);
    return true;
  }

  // The bell of the display the windows are on: a refused key or entry is
  // heard (or, with a visual bell, seen), as the program means it to be.
  void Beep() override {
    if (windows_.empty()) return;
    RingBell(SDL_GetWindowFromID(windows_.begin()->first));
  }

  int MessageBox(const std::string&, const std::string&, UINT) override { return -1; }

 private:
  // Raises the window, then the windows kept in front of it (its owned
  // windows), from back to front, so the display shows the same order.
  void Raise(Window* w) {
    SDL_RaiseWindow(static_cast<SDL_Window*>(w->native));
    const std::vector<HWND>& tops = GetState().topLevel;
    auto at = std::find(tops.begin(), tops.end(), w->hwnd);
    for (auto it = std::make_reverse_iterator(at); it != tops.rend(); ++it) {
      Window* front = FindLiveWindow(*it);
      if (front != nullptr && front->native != nullptr && (front->style & WS_VISIBLE) && front->parent == nullptr &&
          (front->exStyle & WS_EX_TOOLWINDOW) == 0) {
        SDL_RaiseWindow(static_cast<SDL_Window*>(front->native));
      }
    }
  }

  Window* WindowOf(Uint32 id) {
    auto it = windows_.find(id);
    return it != windows_.end() ? FindLiveWindow(it->second) : nullptr;
  }

  POINT ScreenPoint(Uint32 id, int x, int y) {
    Window* w = WindowOf(id);
    if (w == nullptr) return CurrentCursorPos();
    return POINT{w->rect.left + x, w->rect.top + y};
  }

  void Mouse(UINT message, WPARAM wParam, POINT pt) { QueueInput(InputEvent{message, wParam, 0, pt, 0}); }

  void WindowEvent(const SDL_WindowEvent& e) {
    Window* w = WindowOf(e.windowID);
    if (w == nullptr) return;
    HWND hwnd = w->hwnd;
    switch (e.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        SetWindowPos(hwnd, nullptr, 0, 0, e.data1, e.data2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      case SDL_WINDOWEVENT_MOVED:
        SetWindowPos(hwnd, nullptr, e.data1, e.data2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        Present(w);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A dropped list or menu takes the display's focus when it shows,
        // but the window it drops from keeps the activation and the keys.
        focusLost_ = false;
        if ((w->style & WS_DISABLED) == 0 && (w->exStyle & WS_EX_TOOLWINDOW) == 0) {
          HWND target = DisplayFocusTarget(hwnd);
          if (target == hwnd) {
            ActivateTopLevel(hwnd, WA_ACTIVE);
          } else if (Window* front = FindLiveWindow(target)) {
            WindowChanged(front);  // back in front of its owner
          }
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost_ = true;
        break;
      default:
        break;
    }
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        Mouse(WM_MOUSEMOVE, 0, ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        Mouse(ButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN), 0,
              ScreenPoint(e.button.windowID, e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL:
        Mouse(WM_MOUSEWHEEL, static_cast<WORD>(static_cast<SHORT>(e.wheel.y * WHEEL_DELTA)), CurrentCursorPos());
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        QueueSdlKeyboardEvent(e);
        break;
      case SDL_WINDOWEVENT:
        WindowEvent(e.window);
        break;
      case SDL_QUIT:
        EndSession(kSessionEndedBySignal);
      case SDL_DISPLAYEVENT:
        screen_.reset();
        work_.reset();
        break;
      case SDL_DROPFILE:
        dropped_.push_back(e.drop.file);
        SDL_free(e.drop.file);
        break;
      case SDL_DROPCOMPLETE:
        if (!dropped_.empty()) DeliverDroppedFiles(CurrentCursorPos(), dropped_);
        dropped_.clear();
        break;
      default:
        break;
    }
  }

  void ReapChildren() {
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  }

  std::optional<RECT> screen_;
  std::optional<RECT> work_;
  Uint32 wakeEvent_ = 0;
  bool focusLost_ = false;
  std::map<Uint32, HWND> windows_;
  std::map<CursorShape, SDL_Cursor*> cursors_;
  std::map<const std::uint8_t*, SDL_Cursor*> pictureCursors_;
  std::vector<std::string> dropped_;
  std::vector<pid_t> children_;
};

}  // namespace

namespace {

bool IsModifierKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  switch (e.key.keysym.sym) {
    case SDLK_LALT: case SDLK_RALT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LSHIFT: case SDLK_RSHIFT: return true;
    default: return false;
  }
}

bool IsFocusEvent(const SDL_Event& e, Uint8 which) { return e.type == SDL_WINDOWEVENT && e.window.event == which; }

}  // namespace

std::vector<bool> SdlFocusMoveArtifacts(const std::vector<SDL_Event>& batch) {
  bool lost = false, gained = false;
  for (const SDL_Event& e : batch) {
    lost = lost || IsFocusEvent(e, SDL_WINDOWEVENT_FOCUS_LOST);
    gained = gained || IsFocusEvent(e, SDL_WINDOWEVENT_FOCUS_GAINED);
  }
  std::vector<bool> artifacts(batch.size(), false);
  if (!lost || !gained) return artifacts;
  // A release followed by a press of the same modifier: it was held all along.
  for (size_t up = 0; up < batch.size(); ++up) {
    if (batch[up].type != SDL_KEYUP || !IsModifierKey(batch[up])) continue;
    for (size_t down = up + 1; down < batch.size(); ++down) {
      if (batch[down].type == SDL_KEYDOWN && !artifacts[down] &&
          batch[down].key.keysym.sym == batch[up].key.keysym.sym) {
        artifacts[up] = artifacts[down] = true;
        break;
      }
    }
  }
  return artifacts;
}

void QueueSdlKeyboardEvent(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) {
    Text(e.text.text);
  } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    Key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
  }
}

std::unique_ptr<Backend> MakeSdlBackend() {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace win::internal
