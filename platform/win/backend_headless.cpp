// The headless back end: no display. Input comes from the test interface,
// the clock is virtual, and windows are only pixels in their surfaces.
#include "win/headless.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "gfx/gdi.h"
#include "win/backend.h"
#include "win/caret.h"
#include "win/clock.h"
#include "win/input.h"
#include "win/inputInt.h"
#include "win/messagebox.h"
#include "win/rects.h"
#include "win/shellInt.h"

namespace win::internal {
namespace {

constexpr RECT kScreen{0, 0, 1280, 800};
constexpr RECT kWorkArea{0, 0, 1280, 770};

std::vector<std::string> openedDocuments;
bool refuseOpens = false;
int beeps = 0;
headless::ShownCursor shownCursor;
bool showMessageBoxes = false;
// Each top-level window's surface as it was when last presented, and what
// a display showed of them when the program last waited for input.
// A wait only shares the presented pixels; the buffer it stops showing is
// kept as the window's spare, so presenting after a wait copies into it
// rather than into a new (zero-filled, freshly mapped) screenful.
// Each buffer keeps the part of the surface drawn since it was written
// (its stale area), so writing a buffer again copies only that part.
struct Frame {
  std::vector<std::uint32_t> pixels;
  RECT stale{};
};
using Pixels = std::shared_ptr<Frame>;
std::map<HWND, Pixels> presentedPixels;
std::map<HWND, Pixels> shownPixels;
std::map<HWND, Pixels> sparePixels;

void ShowPresentedPixels() {
  for (auto& [hwnd, shown] : shownPixels) {
    const auto presented = presentedPixels.find(hwnd);
    if (presented == presentedPixels.end() || presented->second != shown) sparePixels[hwnd] = std::move(shown);
  }
  shownPixels = presentedPixels;
}

// A buffer for the window's next present that no wait shares: its own
// presented one, else its spare, else a new one (all of it stale).
Pixels& UnsharedPresentBuffer(HWND hwnd, size_t count, const RECT& whole) {
  Pixels& presented = presentedPixels[hwnd];
  if (presented != nullptr && presented.use_count() == 1 && presented->pixels.size() == count) return presented;
  Pixels& spare = sparePixels[hwnd];
  if (spare != nullptr && spare.use_count() == 1 && spare->pixels.size() == count) {
    presented = std::move(spare);
  } else {
    presented = std::make_shared<Frame>(Frame{std::vector<std::uint32_t>(count), whole});
  }
  spare = nullptr;
  return presented;
}

void AddStale(const std::map<HWND, Pixels>& frames, HWND hwnd, const RECT& changed) {
  const auto it = frames.find(hwnd);
  if (it != frames.end() && it->second != nullptr) UnionRect(&it->second->stale, &it->second->stale, &changed);
}

// Copies the rows of the area from the surface into the buffer.
void CopyArea(const gdi::Surface* s, std::uint32_t* to, const RECT& area) {
  if (Empty(area)) return;
  const size_t rowPixels = static_cast<size_t>(s->stride / 4);
  const size_t left = static_cast<size_t>(area.left);
  const size_t width = static_cast<size_t>(area.right - area.left);
  for (int y = area.top; y < area.bottom; ++y) {
    const size_t at = static_cast<size_t>(y) * rowPixels + left;
    std::memcpy(to + at, s->pixels + at, width * sizeof(std::uint32_t));
  }
}

class HeadlessBackend : public Backend {
 public:
  bool IsHeadless() const override { return true; }
  void Poll() override {}
  void Wait(DWORD) override { ShowPresentedPixels(); }
  void Wake() override {}
  RECT ScreenRect() override { return kScreen; }
  RECT WorkArea() override { return kWorkArea; }
  void WindowCreated(Window*) override {}
  void WindowDestroyed(Window* w) override {
    presentedPixels.erase(w->hwnd);
    shownPixels.erase(w->hwnd);
    sparePixels.erase(w->hwnd);
  }
  void WindowChanged(Window*) override {}
  // A window's presented pixels that no wait has shared yet are written over
  // in place; a present copies into its buffer only the part of the surface
  // drawn since that buffer was last written.
  void Present(Window* w) override {
    const gdi::Surface* s = w->surface;
    const size_t count = static_cast<size_t>(s->stride / 4) * static_cast<size_t>(s->height);
    const RECT whole{0, 0, s->width, s->height};
    const RECT changed = Intersect(w->surfaceChanged, whole);
    AddStale(shownPixels, w->hwnd, changed);
    AddStale(sparePixels, w->hwnd, changed);
    Pixels& presented = UnsharedPresentBuffer(w->hwnd, count, whole);
    UnionRect(&presented->stale, &presented->stale, &changed);
    CopyArea(s, presented->pixels.data(), Intersect(presented->stale, whole));
    presented->stale = {};
  }
  void SetCursorShape(CursorShape shape) override { shownCursor = headless::ShownCursor{shape != CursorShape::kNone}; }
  void SetCursorPicture(const CursorPicture& picture) override {
    shownCursor = headless::ShownCursor{true, picture.width, picture.height, picture.hotSpot, picture.bgra};
  }
  void SetClipboardText(const std::string& utf8) override {
    text_ = utf8;
    hasText_ = true;
  }
  bool GetClipboardText(std::string* utf8) override {
    if (hasText_) *utf8 = text_;
    return hasText_;
  }
  bool OpenDocument(const std::string& path) override {
    openedDocuments.push_back(path);
    return !refuseOpens;
  }
  void Beep() override { ++beeps; }
  // Unless the test asks to see them, message boxes are written to standard
  // error and answered with their first button.
  int MessageBox(const std::string& text, const std::string& caption, UINT type) override {
    if (showMessageBoxes) return -1;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    UINT buttons = type & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
  }

 private:
  std::string text_;
  bool hasText_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }


}  // namespace win::internal

namespace win::headless {

using namespace internal;

namespace {

void Inject(UINT message, WPARAM wParam, LPARAM lParam, POINT pt, DWORD delayMs) {
  QueueInput(InputEvent{message, wParam, lParam, pt, CurrentTick() + delayMs});
}

}  // namespace

void Reset() {
  UseHeadlessBackend();
  DestroyCaret();
  ResetWindows();
  ResetQueue();
  ResetTimers();
  ResetInput();
  ResetClipboard();
  ResetClasses();
  openedDocuments.clear();
  refuseOpens = false;
  presentedPixels.clear();
  shownPixels.clear();
  sparePixels.clear();
  beeps = 0;
  showMessageBoxes = false;
}

int BeepCount() { return beeps; }

bool CaretShownIn(HWND hwnd) { return internal::CaretDrawnIn(hwnd); }

void ShowMessageBoxes(bool show) { showMessageBoxes = show; }

void AdvanceClock(DWORD ms) {
  AdvanceVirtualClock(ms);
  BlinkCaret();
}

void InjectKey(UINT vk, bool down, DWORD delayMs) {
  Inject(down ? WM_KEYDOWN : WM_KEYUP, vk, KeyParam(vk, down, false), CurrentCursorPos(), delayMs);
}

void PressKey(UINT vk) {
  InjectKey(vk, true);
  InjectKey(vk, false);
}

void InjectChar(char ch, DWORD delayMs) {
  Inject(WM_CHAR, static_cast<BYTE>(ch), 1, CurrentCursorPos(), delayMs);
}

void TypeText(const std::string& text) {
  for (char ch : text) {
    SHORT scan = VkKeyScan(ch);
    if (scan == -1) {
      InjectChar(ch);
      continue;
    }
    bool shift = (scan & 0x100) != 0;
    if (shift) InjectKey(VK_SHIFT, true);
    PressKey(static_cast<UINT>(scan & 0xFF));
    if (shift) InjectKey(VK_SHIFT, false);
  }
}

void InjectMouseMove(POINT screen, DWORD delayMs) { Inject(WM_MOUSEMOVE, 0, 0, screen, delayMs); }

void InjectMouseButton(UINT button, bool down, DWORD delayMs) {
  UINT message = button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  Inject(down ? message : message + 1, 0, 0, PendingCursorPos(), delayMs);
}

void Click(POINT screen) {
  InjectMouseMove(screen);
  InjectMouseButton(VK_LBUTTON, true);
  InjectMouseButton(VK_LBUTTON, false);
}

void InjectWheel(int delta) {
  Inject(WM_MOUSEWHEEL, static_cast<WORD>(static_cast<SHORT>(delta)), 0, PendingCursorPos(), 0);
}

bool InjectDropFiles(POINT screen, const std::vector<std::string>& files) { return DeliverDroppedFiles(screen, files); }

void InjectAppActivation(bool active) { SetAppActive(active); }

namespace {

// The pixel at a client point of a window in pixels laid out as its
// top-level surface; 0 outside.
DWORD PixelIn(HWND hwnd, POINT client, const std::uint32_t* pixels) {
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (FindWindow(hwnd) == nullptr || top->surface == nullptr || pixels == nullptr) return 0;
  ClientToScreen(hwnd, &client);
  int x = client.x - top->rect.left;
  int y = client.y - top->rect.top;
  if (x < 0 || y < 0 || x >= top->surface->width || y >= top->surface->height) return 0;
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(top->surface->stride / 4) + static_cast<size_t>(x)] &
         0x00FFFFFFu;
}

}  // namespace

DWORD GetWindowPixel(HWND hwnd, POINT client) {
  Window* top = FindWindow(TopLevelOf(hwnd));
  return PixelIn(hwnd, client, top != nullptr && top->surface != nullptr ? top->surface->pixels : nullptr);
}

DWORD GetShownPixel(HWND hwnd, POINT client) {
  auto it = shownPixels.find(TopLevelOf(hwnd));
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (it == shownPixels.end() || top == nullptr || top->surface == nullptr) return 0;
  size_t needed = static_cast<size_t>(top->surface->stride / 4) * static_cast<size_t>(top->surface->height);
  return it->second->pixels.size() == needed ? PixelIn(hwnd, client, it->second->pixels.data()) : 0;
}

bool SaveWindowPNG(HWND hwnd, const char* path) {
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (top == nullptr || top->surface == nullptr) return false;
  return gdi::WriteSurfacePNG(top->surface, path);
}

const std::vector<std::string>& OpenedDocuments() { return openedDocuments; }

void RefuseOpenDocuments(bool refuse) { refuseOpens = refuse; }

ShownCursor CurrentCursor() { return shownCursor; }

}  // namespace win::headless
