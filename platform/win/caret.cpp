// The caret (see caret.h).
#include "win/caret.h"

#include "win/clock.h"
#include "win/rects.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

struct Caret {
  HWND hwnd = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{};
  int hideCount = 1;
  bool drawn = false;
  int suspended = 0;  // drawing in progress on its surface
  UINT blinkTime = 530;
  bool blinkedOff = false;
  DWORD blinkSince = 0;  // when it last turned
};

Caret caret;

void Invert() {
  Window* w = FindLiveWindow(caret.hwnd);
  if (w == nullptr) return;
  Window* top = FindWindow(TopLevelOf(caret.hwnd));
  if (top->surface == nullptr) return;
  POINT o = ClientOriginOnScreen(w);
  POINT s = SurfaceOffset(w);
  RECT r{caret.pos.x + o.x + s.x, caret.pos.y + o.y + s.y, 0, 0};
  r.right = r.left + caret.width;
  r.bottom = r.top + caret.height;
  for (const RECT& part : IntersectList(VisibleRects(w, true), r)) {
    for (int y = part.top; y < part.bottom; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(top->surface->pixels) +
                                                   static_cast<size_t>(y) * top->surface->stride);
      for (int x = part.left; x < part.right; ++x) row[x] ^= 0x00FFFFFFu;
    }
  }
  top->surfaceDirty = true;
  NoteSurfaceChanged(top, r);
  caret.drawn = !caret.drawn;
}

bool ShouldShow() {
  return caret.hwnd != nullptr && caret.hideCount == 0 && caret.suspended == 0 && !caret.blinkedOff &&
         IsShownOnScreen(caret.hwnd);
}

// The blink starts over with the caret on.
void RestartBlink() {
  caret.blinkedOff = false;
  caret.blinkSince = CurrentTick();
}

bool Blinks() { return caret.hwnd != nullptr && caret.hideCount == 0 && caret.blinkTime > 0; }

void Refresh() {
  bool show = ShouldShow();
  if (show != caret.drawn) Invert();
}

bool SharesSurface(HWND hwnd) { return caret.hwnd != nullptr && TopLevelOf(hwnd) == TopLevelOf(caret.hwnd); }

}  // namespace

bool CaretDrawnIn(HWND hwnd) { return hwnd != nullptr && caret.hwnd == hwnd && caret.drawn; }

void HideCaretForDrawing(HWND hwnd) {
  if (!SharesSurface(hwnd)) return;
  if (caret.drawn) Invert();
  ++caret.suspended;
}

void ShowCaretAfterDrawing(HWND hwnd) {
  if (!SharesSurface(hwnd) || caret.suspended == 0) return;
  --caret.suspended;
  Refresh();
}

void BlinkCaret() {
  if (!Blinks()) return;
  DWORD turns = (CurrentTick() - caret.blinkSince) / caret.blinkTime;
  if (turns == 0) return;
  caret.blinkSince += turns * caret.blinkTime;
  if (turns % 2 == 1) caret.blinkedOff = !caret.blinkedOff;
  Refresh();
}

bool NextCaretBlink(DWORD* due) {
  if (!Blinks()) return false;
  *due = caret.blinkSince + caret.blinkTime;
  return true;
}

void CaretWindowDestroyed(HWND hwnd) {
  if (caret.hwnd == hwnd) caret = Caret{.blinkTime = caret.blinkTime};
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (FindLiveWindow(hwnd) == nullptr) return FALSE;
  DestroyCaret();
  caret.hwnd = hwnd;
  caret.width = width > 0 ? width : 1;
  caret.height = height > 0 ? height : 16;
  caret.pos = POINT{0, 0};
  caret.hideCount = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  if (caret.hwnd == nullptr) return FALSE;
  if (caret.drawn) Invert();
  caret = Caret{.blinkTime = caret.blinkTime};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (caret.hwnd == nullptr || (hwnd != nullptr && hwnd != caret.hwnd) || caret.hideCount == 0) return FALSE;
  --caret.hideCount;
  RestartBlink();
  Refresh();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (caret.hwnd == nullptr || (hwnd != nullptr && hwnd != caret.hwnd)) return FALSE;
  ++caret.hideCount;
  Refresh();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (caret.hwnd == nullptr) return FALSE;
  if (caret.drawn) Invert();
  caret.pos = POINT{x, y};
  RestartBlink();
  Refresh();
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  if (point == nullptr || caret.hwnd == nullptr) return FALSE;
  *point = caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return caret.blinkTime; }

BOOL SetCaretBlinkTime(UINT ms) {
  caret.blinkTime = ms;
  return TRUE;
}

}  // namespace win
