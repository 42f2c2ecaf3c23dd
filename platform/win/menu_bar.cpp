// The menu bar of a top-level window: its titles in the band the window
// system leaves below the caption, and how the mouse and the keyboard start
// tracking it. Alt pressed and released alone, or F10, selects the first
// title; Alt with a letter drops down the title that letter marks.
#include <cctype>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/input.h"
#include "win/menusInt.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

// Lays out, draws and hit-tests the titles of a window's menu bar, and turns mouse and keyboard
// input into calls of TrackMenuBar. MenuBarTitleRects measures the titles afresh on each call, and
// both painting and hit-testing use it, so the two agree on where a title lies. The keyboard path
// keeps one flag, altAlone, between messages to tell a lone Alt from Alt used with another key.
constexpr int kTitlePadding = 8;

// Alt went down and nothing else has been pressed since.
bool altAlone = false;

int TitleAt(HWND hwnd, POINT windowPoint) {
  HDC dc = GetWindowDC(hwnd);
  std::vector<RECT> rects = MenuBarTitleRects(hwnd, dc);
  ReleaseDC(hwnd, dc);
  for (size_t i = 0; i < rects.size(); ++i) {
    if (PtInRect(&rects[i], windowPoint)) return static_cast<int>(i);
  }
  return -1;
}

// MenuAccessLetter gives 0 for a title without a mark, so a letter of 0 is refused; otherwise it
// would match such a title.
int TitleWithLetter(HWND hwnd, char letter) {
  Menu* bar = FindMenu(GetMenu(hwnd));
  if (bar == nullptr) return -1;
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < bar->items.size(); ++i) {
    if (letter != 0 && MenuAccessLetter(bar->items[i].text) == letter) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

char MenuAccessLetter(const std::string& text) {
  // A doubled ampersand is a literal one and is skipped as a pair: "Save && E&xit" yields 'x'. An
  // ampersand at the very end marks nothing, because the loop stops one short.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

RECT MenuBarBand(const Window* w) {
  RECT in = NonClientInsets(w);
  RECT caption = CaptionRect(w);
  int width = w->rect.right - w->rect.left;
  // The band is relative to the window's own corner. Without a caption it starts below the top
  // border, taken to be as thick as the left one.
  int top = Empty(caption) ? in.left : caption.bottom;
  return RECT{in.left, top, width - in.left, top + GetSystemMetrics(SM_CYMENU)};
}

std::vector<RECT> MenuBarTitleRects(HWND hwnd, HDC dc) {
  std::vector<RECT> rects;
  Window* w = FindWindow(hwnd);
  Menu* bar = w != nullptr ? FindMenu(w->menu) : nullptr;
  if (bar == nullptr) return rects;
  RECT band = MenuBarBand(w);
  HGDIOBJ old = gdi::SelectObject(dc, InterfaceFont());
  int x = band.left + 2;
  for (const MenuItem& item : bar->items) {
    RECT size{0, 0, 0, 0};
    // DT_CALCRECT only measures: a text 30 wide gets a box of 30 + 2 * 8 = 46.
    gdi::DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size, gdi::DT_SINGLELINE | gdi::DT_CALCRECT);
    int width = size.right + 2 * kTitlePadding;
    rects.push_back(RECT{x, band.top + 1, x + width, band.bottom - 1});
    x += width;
  }
  gdi::SelectObject(dc, old);
  return rects;
}

void DrawMenuBarTitles(HWND hwnd, HDC dc, int selected) {
  Menu* bar = FindMenu(GetMenu(hwnd));
  if (bar == nullptr) return;
  std::vector<RECT> rects = MenuBarTitleRects(hwnd, dc);
  HGDIOBJ old = gdi::SelectObject(dc, InterfaceFont());
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (size_t i = 0; i < rects.size(); ++i) {
    // The rectangles are in the order of bar->items, one for each, so one index serves both.
    const MenuItem& item = bar->items[i];
    bool isSelected = static_cast<int>(i) == selected;
    gdi::FillRect(dc, &rects[i], GetSysColorBrush(isSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    bool greyed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    int ink = greyed ? COLOR_GRAYTEXT : isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    DrawControlText(dc, item.text.c_str(), static_cast<int>(item.text.size()), rects[i],
                    gdi::DT_SINGLELINE | gdi::DT_CENTER | gdi::DT_VCENTER, !greyed || isSelected, GetSysColor(ink));
  }
  gdi::SelectObject(dc, old);
}

void PaintMenuBar(HWND hwnd, HDC dc) { DrawMenuBarTitles(hwnd, dc, TrackedBarTitle(hwnd)); }

bool MenuBarMouseDown(HWND hwnd, POINT windowPoint) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr || FindMenu(w->menu) == nullptr) return false;
  RECT band = MenuBarBand(w);
  if (!PtInRect(&band, windowPoint)) return false;
  int title = TitleAt(hwnd, windowPoint);
  if (title >= 0) TrackMenuBar(hwnd, title, true, true);
  // A click in the band beside the titles also counts as handled, though it starts no tracking.
  return true;
}

void MenuBarKeyMessage(HWND hwnd, UINT message, WPARAM wParam) {
  HWND top = TopLevelOf(hwnd);
  if (FindMenu(GetMenu(top)) == nullptr || !IsWindowEnabled(top)) return;
  if (message == WM_SYSKEYDOWN) {
    // Any other key pressed with Alt held clears the flag, so releasing Alt after such a
    // combination does not select the first title.
    altAlone = wParam == VK_MENU;
    return;
  }
  if (message == WM_SYSKEYUP) {
    bool start = (wParam == VK_MENU && altAlone) || wParam == VK_F10;
    // Cleared before tracking starts, so one press of Alt cannot start it twice.
    altAlone = false;
    if (start) TrackMenuBar(top, 0, false, false);
    return;
  }
  altAlone = false;  // WM_SYSCHAR
  int title = TitleWithLetter(top, static_cast<char>(wParam));
  if (title >= 0) {
    // Unlike a lone Alt or F10, a matching letter drops its menu down at once.
    TrackMenuBar(top, title, true, false);
  } else if (wParam != ' ') {
    MessageBeep(0);
  }
}

}  // namespace win::internal
