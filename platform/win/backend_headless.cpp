// The headless back end: no display. Input comes from the test interface,
// the clock is virtual, and windows are only pixels in their surfaces.
#include "win/headless.h"

#include "gfx/gdi.h"
#include "win/backend.h"
#include "win/caret.h"
#include "win/clock.h"
#include "win/input.h"
#include "win/inputInt.h"
#include "win/shellInt.h"

namespace win::internal {
namespace {

constexpr RECT kScreen{0, 0, 1280, 800};
constexpr RECT kWorkArea{0, 0, 1280, 770};

std::vector<std::string> openedDocuments;
int beeps = 0;
headless::ShownCursor shownCursor;

class HeadlessBackend : public Backend {
 public:
  bool IsHeadless() const override { return true; }
  void Poll() override {}
  void Wait(DWORD) override {}
  void Wake() override {}
  RECT ScreenRect() override { return kScreen; }
  RECT WorkArea() override { return kWorkArea; }
  void WindowCreated(Window*) override {}
  void WindowDestroyed(Window*) override {}
  void WindowChanged(Window*) override {}
  void Present(Window*) override {}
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
  void OpenDocument(const std::string& path) override { openedDocuments.push_back(path); }
  void Beep() override { ++beeps; }
  int MessageBox(const std::string&, const std::string&, UINT) override { return -1; }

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
  beeps = 0;
}

int BeepCount() { return beeps; }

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

DWORD GetWindowPixel(HWND hwnd, POINT client) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return 0;
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (top->surface == nullptr) return 0;
  ClientToScreen(hwnd, &client);
  int x = client.x - top->rect.left;
  int y = client.y - top->rect.top;
  if (x < 0 || y < 0 || x >= top->surface->width || y >= top->surface->height) return 0;
  const auto* row = reinterpret_cast<const std::uint8_t*>(top->surface->pixels) + static_cast<size_t>(y) * top->surface->stride;
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0x00FFFFFFu;
}

bool SaveWindowPNG(HWND hwnd, const char* path) {
  Window* top = FindWindow(TopLevelOf(hwnd));
  if (top == nullptr || top->surface == nullptr) return false;
  return gdi::WriteSurfacePNG(top->surface, path);
}

const std::vector<std::string>& OpenedDocuments() { return openedDocuments; }

ShownCursor CurrentCursor() { return shownCursor; }

}  // namespace win::headless
