// Tracking menus: the drop-down and pop-up windows, and the modal loop that
// moves through them with the mouse and the keyboard.
//
// Design notes
//
// One tracker at a time. It holds the open menus as levels, outermost
// first; each level is a pop-up window (class "#32768", never activated)
// showing a copy of its menu's items (the Window menu gains the MDI
// children). The loop reads every message: keys and mouse input drive the
// tracker, everything else is dispatched as usual, so windows keep
// painting. It ends with a chosen id, or 0 when cancelled.
//
// Invariants: (1) levels[i + 1] is the pop-up of levels[i]'s selected item;
// (2) in bar mode barIndex is the highlighted title, and levels[0], when
// open, is that title's drop-down.
#include <algorithm>
#include <cctype>
#include <string>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/inputInt.h"
#include "win/mdi.h"
#include "win/menusInt.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kCheckColumn = 22;
constexpr int kArrowColumn = 18;
constexpr int kKeysGap = 16;  // between the widest item and the shortcut column
inline const LPCSTR kMenuClass = "#32768";

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int selected = -1;
  std::vector<MenuItem> items;
  std::vector<RECT> rects;  // client coordinates
  std::vector<int> keysLeft;  // where each item's shortcut text starts (its column's), client x
};

struct Tracker {
  HWND owner = nullptr;
  bool bar = false;
  int barIndex = -1;
  bool notify = true;
  bool done = false;
  UINT chosen = 0;
  std::vector<Level> levels;
  // Where the mouse was when tracking began: a display reports a move there
  // when a drop-down appears under the resting pointer, which must not pick
  // the item under it.
  POINT restingMouse{};
  // A press outside the bar while no menu is dropped down: it ends the menu
  // and goes on to the window under it, since nothing showed it would be
  // taken by the menu.
  bool passOn = false;
  MSG passedPress{};
};

Tracker* current = nullptr;

bool Selectable(const MenuItem& item) { return (item.flags & MF_SEPARATOR) == 0; }
bool Enabled(const MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) == 0; }

// ---- Items and layout ----

HWND MdiClientWithMenu(HWND owner, HMENU menu) {
  for (HWND c = GetWindow(owner, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetMdiWindowMenu(c) == menu) return c;
  }
  return nullptr;
}

bool IsTextItem(const MenuItem& item) { return (item.flags & (MF_SEPARATOR | MF_OWNERDRAW)) == 0; }

std::string Label(const MenuItem& item) { return item.text.substr(0, item.text.find('\t')); }

// Where in a label (whose own '&'s are all doubled) the access key goes:
// the first letter or digit starting a word that no item took yet, else
// the first such character anywhere; npos when every one is taken.
size_t AccessKeyPosition(const std::string& label, const std::string& taken) {
  auto free = [&](size_t i) {
    auto c = static_cast<unsigned char>(label[i]);
    return std::isalnum(c) && taken.find(static_cast<char>(std::tolower(c))) == std::string::npos;
  };
  for (size_t i = 0; i < label.size(); ++i) {
    if ((i == 0 || label[i - 1] == ' ') && free(i)) return i;
  }
  for (size_t i = 0; i < label.size(); ++i) {
    if (free(i)) return i;
  }
  return std::string::npos;
}

// An item whose text marks no access key is shown with one, so that every
// item can be chosen by a letter and shows which: its menu's texts keep
// their marked keys, and the others take letters no other item uses, the
// enabled items first.
void GiveAccessKeys(std::vector<MenuItem>& items) {
  std::string taken;
  for (const MenuItem& item : items) {
    if (IsTextItem(item) && MenuAccessLetter(Label(item)) != 0) taken += MenuAccessLetter(Label(item));
  }
  for (bool enabled : {true, false}) {
    for (MenuItem& item : items) {
      if (!IsTextItem(item) || Enabled(item) != enabled || MenuAccessLetter(Label(item)) != 0) continue;
      size_t at = AccessKeyPosition(Label(item), taken);
      if (at == std::string::npos) continue;
      taken += static_cast<char>(std::tolower(static_cast<unsigned char>(item.text[at])));
      item.text.insert(at, "&");
    }
  }
}

std::vector<MenuItem> DisplayItems(HWND owner, HMENU menu) {
  std::vector<MenuItem> items = FindMenu(menu)->items;
  GiveAccessKeys(items);
  HWND client = MdiClientWithMenu(owner, menu);
  std::vector<MdiWindowListEntry> list = client != nullptr ? GetMdiWindowList(client) : std::vector<MdiWindowListEntry>{};
  if (!list.empty()) items.push_back(MenuItem{MF_SEPARATOR, 0, nullptr, {}, 0});
  for (size_t i = 0; i < list.size(); ++i) {
    items.push_back(MenuItem{list[i].active ? MF_CHECKED : 0u, list[i].id, nullptr,
                             MdiWindowListItemText(i, list[i].title), 0});
  }
  return items;
}

// An item's size: its text and shortcut measured apart, as the shortcuts
// of a column line up after its widest text.
struct ItemSize {
  int text = 0;  // with the check column; the whole width of an owner-drawn item
  int keys = 0;
  int height = 0;
};

ItemSize MeasureItem(HDC dc, HWND owner, const MenuItem& item) {
  if (item.flags & MF_SEPARATOR) return ItemSize{0, 0, kSeparatorHeight};
  if (item.flags & MF_OWNERDRAW) {
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(item.id), 0, kItemHeight, item.data};
    SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return ItemSize{static_cast<int>(mis.itemWidth) + kCheckColumn, 0, static_cast<int>(mis.itemHeight)};
  }
  size_t tab = item.text.find('\t');
  RECT label{0, 0, 0, 0}, keys{0, 0, 0, 0};
  gdi::DrawText(dc, item.text.c_str(), static_cast<int>(std::min(tab, item.text.size())), &label,
                gdi::DT_SINGLELINE | gdi::DT_CALCRECT);
  if (tab != std::string::npos) {
    gdi::DrawText(dc, item.text.c_str() + tab + 1, -1, &keys, gdi::DT_SINGLELINE | gdi::DT_CALCRECT);
  }
  return ItemSize{kCheckColumn + static_cast<int>(label.right), static_cast<int>(keys.right), kItemHeight};
}

// Lays the items out in columns (a break item starts a new one), each as
// wide as its widest text plus its widest shortcut; answers the client size.
SIZE Layout(HWND owner, Level& level) {
  HDC dc = gdi::CreateScreenDC();
  HGDIOBJ old = gdi::SelectObject(dc, InterfaceFont());
  level.rects.assign(level.items.size(), RECT{});
  level.keysLeft.assign(level.items.size(), 0);
  int columnLeft = 0, textWidth = 0, keysWidth = 0, y = 0, height = 0;
  size_t columnStart = 0;
  auto closeColumn = [&](size_t end) {
    int keysAt = columnLeft + textWidth + kKeysGap;
    int right = keysWidth > 0 ? keysAt + keysWidth + kArrowColumn : columnLeft + textWidth + kArrowColumn;
    for (size_t k = columnStart; k < end; ++k) {
      level.rects[k].left = columnLeft;
      level.rects[k].right = right;
      level.keysLeft[k] = keysAt;
    }
    columnLeft = right;
  };
  for (size_t i = 0; i < level.items.size(); ++i) {
    if (i > 0 && (level.items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      closeColumn(i);
      columnStart = i;
      textWidth = keysWidth = 0;
      y = 0;
    }
    ItemSize size = MeasureItem(dc, owner, level.items[i]);
    textWidth = std::max(textWidth, size.text);
    keysWidth = std::max(keysWidth, size.keys);
    level.rects[i].top = y;
    level.rects[i].bottom = y + size.height;
    y += size.height;
    height = std::max(height, y);
  }
  closeColumn(level.items.size());
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  return SIZE{std::max(columnLeft, 60), std::max(height, 4)};
}

// ---- Drawing ----

void DrawCheck(HDC dc, const RECT& r, COLORREF ink) {
  int x = r.left + 6, y = (r.top + r.bottom) / 2;
  for (int i = 0; i < 2; ++i) {
    DrawLine(dc, x, y - 1 + i, x + 3, y + 2 + i, ink);
    DrawLine(dc, x + 3, y + 2 + i, x + 9, y - 4 + i, ink);
  }
}

void DrawArrow(HDC dc, const RECT& r, COLORREF ink) {
  int x = r.right - 11, y = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) DrawLine(dc, x + i, y - 3 + i, x + i, y + 4 - i, ink);
}

void DrawOwnerItem(HDC dc, const Tracker& t, const Level& level, size_t i) {
  const MenuItem& item = level.items[i];
  UINT state = (static_cast<int>(i) == level.selected ? ODS_SELECTED : 0) | (Enabled(item) ? 0 : ODS_GRAYED) |
               ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0);
  DRAWITEMSTRUCT dis{ODT_MENU, 0, static_cast<UINT>(item.id), ODA_DRAWENTIRE, state,
                     reinterpret_cast<HWND>(level.menu), dc, level.rects[i], item.data};
  SendMessage(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

void DrawItem(HDC dc, const Tracker& t, const Level& level, size_t i) {
  const MenuItem& item = level.items[i];
  RECT r = level.rects[i];
  if (item.flags & MF_SEPARATOR) {
    int y = (r.top + r.bottom) / 2;
    DrawLine(dc, r.left + 2, y - 1, r.right - 2, y - 1, GetSysColor(COLOR_BTNSHADOW));
    DrawLine(dc, r.left + 2, y, r.right - 2, y, GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  if (item.flags & MF_OWNERDRAW) return DrawOwnerItem(dc, t, level, i);
  bool selected = static_cast<int>(i) == level.selected;
  if (selected) gdi::FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  // A greyed item is embossed, except under the highlight, where it is grey.
  bool embossed = !Enabled(item) && !selected;
  COLORREF ink = GetSysColor(!Enabled(item) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (item.flags & MF_CHECKED) DrawCheck(dc, r, embossed ? GetSysColor(COLOR_BTNSHADOW) : ink);
  size_t tab = item.text.find('\t');
  UINT format = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT;
  RECT label{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
  DrawControlText(dc, item.text.c_str(), static_cast<int>(std::min(tab, item.text.size())), label, format, !embossed,
                  ink);
  if (tab != std::string::npos) {
    RECT keys{level.keysLeft[i], r.top, r.right - kArrowColumn, r.bottom};
    DrawControlText(dc, item.text.c_str() + tab + 1, -1, keys, format, !embossed, ink);
  }
  if (item.popup != nullptr) DrawArrow(dc, r, embossed ? GetSysColor(COLOR_BTNSHADOW) : ink);
}

Level* LevelOfWindow(HWND hwnd) {
  if (current == nullptr) return nullptr;
  for (Level& level : current->levels) {
    if (level.window == hwnd) return &level;
  }
  return nullptr;
}

void PaintPopup(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  gdi::FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  if (Level* level = LevelOfWindow(hwnd); level != nullptr) {
    HGDIOBJ old = gdi::SelectObject(dc, InterfaceFont());
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (size_t i = 0; i < level->items.size(); ++i) DrawItem(dc, *current, *level, i);
    gdi::SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

LRESULT MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintPopup(hwnd); return 0;
    case WM_MOUSEACTIVATE: return 3;  // never activated by a click
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// ---- Opening, selecting, choosing ----

void Notify(Tracker& t, UINT message, WPARAM wParam, LPARAM lParam) {
  if (t.notify) SendMessage(t.owner, message, wParam, lParam);
}

void CloseLevelsFrom(Tracker& t, size_t from) {
  while (t.levels.size() > from) {
    DestroyWindow(t.levels.back().window);
    t.levels.pop_back();
  }
}

int FirstSelectable(const Level& level, int from, int step) {
  int n = static_cast<int>(level.items.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((from + k * step) % n + n) % n;
    if (Selectable(level.items[i])) return i;
  }
  return -1;
}

void Select(Tracker& t, size_t depth, int index) {
  Level& level = t.levels[depth];
  CloseLevelsFrom(t, depth + 1);
  if (level.selected == index) return;
  level.selected = index;
  InvalidateRect(level.window, nullptr, TRUE);
  if (index < 0) return;
  const MenuItem& item = level.items[static_cast<size_t>(index)];
  UINT flags = (item.flags & 0xFFFF) | MF_HILITE | (item.popup != nullptr ? MF_POPUP : 0);
  WPARAM which = item.popup != nullptr ? static_cast<WPARAM>(index) : item.id;
  Notify(t, WM_MENUSELECT, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(which), static_cast<WORD>(flags)))),
         reinterpret_cast<LPARAM>(level.menu));
}

// Opens the menu with its top-left corner at the screen point (moved to
// stay on the screen); keyboard opening selects the first item.
void OpenLevel(Tracker& t, HMENU menu, POINT at, UINT align, bool byKeyboard, int positionInParent) {
  if (FindMenu(menu) == nullptr) return;
  Notify(t, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELONG(static_cast<WORD>(positionInParent), 0));
  if (FindMenu(menu) == nullptr) return;
  Level level;
  level.menu = menu;
  level.items = DisplayItems(t.owner, menu);
  SIZE size = Layout(t.owner, level);
  // The classic raised frame: two bevelled lines and one of face grey.
  int frame = 2 * GetSystemMetrics(SM_CXDLGFRAME);
  int width = size.cx + frame, height = size.cy + frame;
  if (align & TPM_RIGHTALIGN) at.x -= width;
  if (align & TPM_CENTERALIGN) at.x -= width / 2;
  if (align & TPM_BOTTOMALIGN) at.y -= height;
  at.x = std::clamp<int>(at.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
  at.y = std::clamp<int>(at.y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
  level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP | WS_DLGFRAME, at.x, at.y,
                                width, height, t.owner, nullptr, nullptr, nullptr);
  t.levels.push_back(std::move(level));
  ShowWindow(t.levels.back().window, SW_SHOWNA);
  if (byKeyboard) Select(t, t.levels.size() - 1, FirstSelectable(t.levels.back(), -1, 1));
}

void OpenSubmenu(Tracker& t, size_t depth, bool byKeyboard) {
  Level& level = t.levels[depth];
  const MenuItem& item = level.items[static_cast<size_t>(level.selected)];
  RECT r = level.rects[static_cast<size_t>(level.selected)];
  POINT at{r.right, r.top - 1};
  ClientToScreen(level.window, &at);
  OpenLevel(t, item.popup, at, 0, byKeyboard, level.selected);
}

RECT BarTitleOnScreen(const Tracker& t, int index) {
  HDC dc = GetWindowDC(t.owner);
  std::vector<RECT> rects = MenuBarTitleRects(t.owner, dc);
  ReleaseDC(t.owner, dc);
  RECT window;
  GetWindowRect(t.owner, &window);
  return Offset(rects[static_cast<size_t>(index)], window.left, window.top);
}

std::vector<MenuItem>& BarItems(const Tracker& t) { return FindMenu(GetMenu(t.owner))->items; }

void SetBarTitle(Tracker& t, int index, bool open, bool byKeyboard) {
  CloseLevelsFrom(t, 0);
  t.barIndex = index;
  DrawMenuBar(t.owner);
  const MenuItem& item = BarItems(t)[static_cast<size_t>(index)];
  UINT flags = (item.flags & 0xFFFF) | MF_HILITE | (item.popup != nullptr ? MF_POPUP : 0);
  Notify(t, WM_MENUSELECT,
         static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(item.popup != nullptr ? index : item.id),
                                                         static_cast<WORD>(flags)))),
         reinterpret_cast<LPARAM>(GetMenu(t.owner)));
  if (!open || item.popup == nullptr) return;
  RECT title = BarTitleOnScreen(t, index);
  OpenLevel(t, item.popup, POINT{title.left, title.bottom}, 0, byKeyboard, index);
}

void Choose(Tracker& t, const MenuItem& item) {
  if (!Enabled(item) || item.popup != nullptr) return;
  t.chosen = static_cast<UINT>(item.id);
  t.done = true;
}

void Activate(Tracker& t, size_t depth, bool byKeyboard) {
  Level& level = t.levels[depth];
  if (level.selected < 0) return;
  const MenuItem& item = level.items[static_cast<size_t>(level.selected)];
  if (item.popup != nullptr) {
    if (Enabled(item)) OpenSubmenu(t, depth, byKeyboard);
    return;
  }
  Choose(t, item);
}

void ActivateBarTitle(Tracker& t) {
  const MenuItem& item = BarItems(t)[static_cast<size_t>(t.barIndex)];
  if (item.popup != nullptr) {
    SetBarTitle(t, t.barIndex, true, true);
  } else {
    Choose(t, item);
  }
}

// ---- Keys ----

void MoveBar(Tracker& t, int step) {
  int n = static_cast<int>(BarItems(t).size());
  SetBarTitle(t, ((t.barIndex + step) % n + n) % n, !t.levels.empty(), true);
}

void AccessLetter(Tracker& t, char ch) {
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (t.levels.empty()) {
    std::vector<MenuItem>& items = BarItems(t);
    for (size_t i = 0; i < items.size(); ++i) {
      if (MenuAccessLetter(items[i].text) == letter) {
        t.barIndex = static_cast<int>(i);
        ActivateBarTitle(t);
        return;
      }
    }
    return;
  }
  size_t depth = t.levels.size() - 1;
  Level& level = t.levels[depth];
  for (size_t i = 0; i < level.items.size(); ++i) {
    if (Selectable(level.items[i]) && MenuAccessLetter(level.items[i].text) == letter) {
      Select(t, depth, static_cast<int>(i));
      Activate(t, depth, true);
      return;
    }
  }
}

void Escape(Tracker& t) {
  if (t.levels.empty()) {
    t.done = true;
    return;
  }
  CloseLevelsFrom(t, t.levels.size() - 1);
  if (t.levels.empty() && !t.bar) t.done = true;
}

void VerticalKey(Tracker& t, int step) {
  if (t.levels.empty()) {
    if (t.bar) ActivateBarTitle(t);
    return;
  }
  size_t depth = t.levels.size() - 1;
  int next = FirstSelectable(t.levels[depth], t.levels[depth].selected < 0 && step < 0 ? 0 : t.levels[depth].selected, step);
  Select(t, depth, next);
}

// Home and End go to the first and the last item that can be selected.
void EndKey(Tracker& t, bool last) {
  if (t.levels.empty()) return;
  size_t depth = t.levels.size() - 1;
  Select(t, depth, FirstSelectable(t.levels[depth], last ? 0 : -1, last ? -1 : 1));
}

// A pop-up menu opens with its item marked MF_HILITE highlighted (a list of
// choices marks its current choice so), and the keys start from it.
void SelectHilitedItem(Tracker& t) {
  if (t.levels.empty()) return;
  const Level& level = t.levels.back();
  for (size_t i = 0; i < level.items.size(); ++i) {
    if (Selectable(level.items[i]) && (level.items[i].flags & MF_HILITE) != 0) {
      Select(t, t.levels.size() - 1, static_cast<int>(i));
      return;
    }
  }
}

void HorizontalKey(Tracker& t, bool right) {
  size_t depth = t.levels.empty() ? 0 : t.levels.size() - 1;
  if (right && !t.levels.empty()) {
    Level& level = t.levels[depth];
    if (level.selected >= 0 && level.items[static_cast<size_t>(level.selected)].popup != nullptr) {
      Activate(t, depth, true);
      return;
    }
  }
  if (!right && t.levels.size() > 1) {
    CloseLevelsFrom(t, depth);
    return;
  }
  if (t.bar) MoveBar(t, right ? 1 : -1);
}

void Key(Tracker& t, WPARAM vk) {
  switch (vk) {
    case VK_ESCAPE: Escape(t); break;
    case VK_UP: VerticalKey(t, -1); break;
    case VK_DOWN: VerticalKey(t, 1); break;
    case VK_HOME: EndKey(t, false); break;
    case VK_END: EndKey(t, true); break;
    case VK_LEFT: HorizontalKey(t, false); break;
    case VK_RIGHT: HorizontalKey(t, true); break;
    case VK_RETURN:
      if (!t.levels.empty()) {
        Activate(t, t.levels.size() - 1, true);
      } else if (t.bar) {
        ActivateBarTitle(t);
      }
      break;
    case VK_MENU:
    case VK_F10: t.done = true; break;
    default: break;
  }
}

// ---- Mouse ----

struct Hit {
  int depth = -1;  // -1: no level
  int item = -1;
  int barTitle = -1;
};

Hit HitTest(const Tracker& t, POINT screen) {
  for (int d = static_cast<int>(t.levels.size()) - 1; d >= 0; --d) {
    const Level& level = t.levels[static_cast<size_t>(d)];
    RECT r;
    GetWindowRect(level.window, &r);
    if (!PtInRect(&r, screen)) continue;
    POINT p = screen;
    ScreenToClient(level.window, &p);
    for (size_t i = 0; i < level.rects.size(); ++i) {
      if (PtInRect(&level.rects[i], p) && Selectable(level.items[i])) return Hit{d, static_cast<int>(i), -1};
    }
    return Hit{d, -1, -1};
  }
  if (t.bar) {
    for (size_t i = 0; i < BarItems(t).size(); ++i) {
      RECT r = BarTitleOnScreen(t, static_cast<int>(i));
      if (PtInRect(&r, screen)) return Hit{-1, -1, static_cast<int>(i)};
    }
  }
  return Hit{};
}

void Mouse(Tracker& t, const MSG& msg) {
  const UINT message = msg.message;
  Hit hit = HitTest(t, msg.pt);
  bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
  bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP;
  if (hit.barTitle >= 0) {
    if (down && hit.barTitle == t.barIndex && !t.levels.empty()) {
      t.done = true;
    } else if (down || (hit.barTitle != t.barIndex && !t.levels.empty())) {
      SetBarTitle(t, hit.barTitle, true, false);
    }
    return;
  }
  if (hit.depth < 0) {
    if (down) {
      t.done = true;
      t.passOn = t.levels.empty();
      t.passedPress = msg;
    }
    return;
  }
  auto depth = static_cast<size_t>(hit.depth);
  if (hit.item < 0) return;
  if (t.levels[depth].selected != hit.item) {
    Select(t, depth, hit.item);
    if (t.levels[depth].items[static_cast<size_t>(hit.item)].popup != nullptr) Activate(t, depth, false);
  }
  if (up) Activate(t, depth, false);
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

void RunLoop(Tracker& t) {
  MSG msg;
  while (!t.done) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      TranslateMessage(&msg);
      Key(t, msg.wParam);
    } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      AccessLetter(t, static_cast<char>(msg.wParam));
    } else if (msg.message == WM_MOUSEMOVE && msg.pt.x == t.restingMouse.x && msg.pt.y == t.restingMouse.y) {
      continue;
    } else if (IsMouseMessage(msg.message)) {
      if (msg.message == WM_MOUSEMOVE) t.restingMouse = POINT{-1, -1};
      Mouse(t, msg);
    } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) {
      DispatchMessage(&msg);
    }
    if (!IsWindow(t.owner)) t.done = true;
  }
}

InputEvent PressOf(const MSG& msg) {
  InputEvent e;
  e.message = msg.message;
  e.pt = msg.pt;
  e.time = msg.time;
  e.mk = msg.wParam;
  return e;
}

// The tracker holds the capture, so that every mouse message reaches it,
// over the menu bar (the owner's frame) as well as over other windows.
UINT Track(Tracker& t) {
  current = &t;
  GetCursorPos(&t.restingMouse);
  HWND previousCapture = SetCapture(t.owner);
  RunLoop(t);
  CloseLevelsFrom(t, 0);
  if (GetCapture() == t.owner) ReleaseCapture();
  if (previousCapture != nullptr && IsWindow(previousCapture)) SetCapture(previousCapture);
  if (t.passOn) PutBackInput(PressOf(t.passedPress));
  current = nullptr;
  if (t.bar) DrawMenuBar(t.owner);
  if (IsWindow(t.owner)) Notify(t, WM_MENUSELECT, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(0, 0xFFFF))), 0);
  return t.chosen;
}

}  // namespace

std::string MdiWindowListItemText(size_t index, const std::string& title) {
  std::string text = index < 9 ? "&" + std::to_string(index + 1) + " " : std::to_string(index + 1) + " ";
  for (const char c : title) text += c == '&' ? std::string("&&") : std::string(1, c);
  return text;
}

int TrackedBarTitle(HWND hwnd) { return current != nullptr && current->bar && current->owner == hwnd ? current->barIndex : -1; }

void TrackMenuBar(HWND hwnd, int barIndex, bool open, bool byMouse) {
  HMENU bar = GetMenu(hwnd);
  Menu* menu = FindMenu(bar);
  if (current != nullptr || menu == nullptr || barIndex < 0 || static_cast<size_t>(barIndex) >= menu->items.size()) return;
  Tracker t;
  t.owner = hwnd;
  t.bar = true;
  SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  if (!IsMenu(bar) || GetMenu(hwnd) != bar) return;
  current = &t;
  SetBarTitle(t, barIndex, open, !byMouse);
  UINT chosen = Track(t);
  if (chosen != 0) PostMessage(hwnd, WM_COMMAND, chosen, 0);
}

void RegisterMenuClass() {
  WNDCLASS wc{CS_SAVEBITS | CS_GLOBALCLASS, MenuProc, 0, 0, nullptr, nullptr, LoadCursor(nullptr, IDC_ARROW),
              nullptr, nullptr, kMenuClass};
  RegisterClass(&wc);
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  if (internal::current != nullptr || FindMenu(menu) == nullptr || !IsWindow(hwnd)) return FALSE;
  Tracker t;
  t.owner = hwnd;
  t.notify = (flags & TPM_NONOTIFY) == 0;
  internal::current = &t;
  OpenLevel(t, menu, POINT{x, y}, flags, false, 0);
  SelectHilitedItem(t);
  UINT chosen = Track(t);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0) PostMessage(hwnd, WM_COMMAND, chosen, 0);
  return chosen != 0 ? TRUE : FALSE;
}

}  // namespace win
