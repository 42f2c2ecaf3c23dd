// The combo box (see controls.h): a field showing the selected item, and a
// list window of its own dropped under it. While the list is down the box
// keeps the focus and the keys; the list holds the mouse capture, so a
// click anywhere else closes it. The list highlights the row under the
// moving pointer; a click or Return chooses that row, Escape none.
//
// In the styles with an edit field the field is a child edit control. It
// holds the box's text and the focus; the box watches it through its
// window procedure for the keys that work the list, and through EN_CHANGE
// for what is typed.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "gfx/gdi.h"
#include "win/clock.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

inline const LPCSTR kListClass = "ComboLBox";
constexpr DWORD kTypingPauseMs = 1000;
constexpr int kFieldId = 1001;

struct Item {
  std::string text;
  LPARAM data = 0;
};

struct Combo {
  std::vector<Item> items;
  int selected = -1;
  int dropHeight = 0;  // field and list, as created
  HWND list = nullptr;
  int top = 0;  // first item the list shows
  int hot = -1;  // the row the list highlights: the selection, or the one under the pointer
  std::string typed;
  DWORD typedAt = 0;
  bool listScrolls = false;  // WS_VSCROLL was asked for: the list has a scroll bar when it needs one
  HWND field = nullptr;  // the edit field, in the styles that have one
  WNDPROC fieldProc = nullptr;
  bool showing = false;  // the box itself is setting the field's text
};

Combo* State(HWND hwnd) { return reinterpret_cast<Combo*>(GetWindowLongPtr(hwnd, 0)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool HasEditField(HWND hwnd) { return (Style(hwnd) & CBS_TYPEMASK) != CBS_DROPDOWNLIST; }

int ItemHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = gdi::SelectObject(dc, ControlFont(hwnd));
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(dc, &tm);
  gdi::SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight + 2;
}

int FieldHeight(HWND hwnd) { return ItemHeight(hwnd) + 6; }

RECT ButtonRect(const RECT& client) {
  int side = client.bottom - 4;
  return RECT{client.right - 2 - side, 2, client.right - 2, client.bottom - 2};
}

// Where the text goes: inside the bevel, left of the button.
RECT TextRect(const RECT& client) { return RECT{3, 3, ButtonRect(client).left - 1, client.bottom - 3}; }

// Gives the box the field's height, keeping its place and width, and puts
// the edit field over the text.
void FitField(HWND hwnd, const Combo& c) {
  RECT r;
  GetWindowRect(hwnd, &r);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, FieldHeight(hwnd), SWP_NOMOVE | SWP_NOZORDER);
  if (c.field == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT text = TextRect(client);
  MoveWindow(c.field, text.left, text.top, text.right - text.left, text.bottom - text.top, TRUE);
}

int VisibleRows(HWND hwnd, const Combo& c) {
  int rows = std::max(1, (c.dropHeight - FieldHeight(hwnd)) / ItemHeight(hwnd));
  return std::min(rows, std::max(1, static_cast<int>(c.items.size())));
}

bool Valid(const Combo& c, WPARAM index) { return index < c.items.size(); }

// Shows the item's text as the box's own (what WM_GETTEXT answers).
void ShowText(HWND hwnd, Combo& c, const char* text) {
  if (c.field == nullptr) {
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  c.showing = true;
  SetWindowText(c.field, text);
  c.showing = false;
  if (GetFocus() == c.field) SendMessage(c.field, EM_SETSEL, 0, -1);
}

// Shows the list from the item on, keeping the last rows full; the list's
// scroll bar follows.
void ScrollListTo(HWND hwnd, Combo& c, int top) {
  if (c.list == nullptr) return;
  int rows = VisibleRows(hwnd, c), last = std::max(0, static_cast<int>(c.items.size()) - rows);
  c.top = std::clamp(top, 0, last);
  if (GetWindowLong(c.list, GWL_STYLE) & WS_VSCROLL) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(c.items.size()) - 1,
                  static_cast<UINT>(rows), c.top, 0};
    SetScrollInfo(c.list, SB_VERT, &si, TRUE);
  }
  InvalidateRect(c.list, nullptr, FALSE);
}

void KeepSelectionInList(HWND hwnd, Combo& c) {
  if (c.list == nullptr || c.selected < 0) return;
  int rows = VisibleRows(hwnd, c), top = c.top;
  if (c.selected < top) top = c.selected;
  if (c.selected >= top + rows) top = c.selected - rows + 1;
  ScrollListTo(hwnd, c, top);
}

void Select(HWND hwnd, Combo& c, int index) {
  c.selected = index;
  c.hot = index;
  ShowText(hwnd, c, Valid(c, static_cast<WPARAM>(index)) ? c.items[static_cast<size_t>(index)].text.c_str() : "");
  KeepSelectionInList(hwnd, c);
}

// A choice the user made: selects and tells the parent when it changed.
void Choose(HWND hwnd, Combo& c, int index) {
  index = std::clamp(index, 0, static_cast<int>(c.items.size()) - 1);
  if (index == c.selected) return;
  Select(hwnd, c, index);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

int Find(const Combo& c, WPARAM after, const char* text, bool exact) {
  return FindItemText(c.items, Valid(c, after) ? after + 1 : 0, text, exact);
}

// ---- The dropped list ----

void CloseList(Combo& c) {
  if (c.list == nullptr) return;
  HWND list = c.list;
  c.list = nullptr;
  DestroyWindow(list);
}

void OpenList(HWND hwnd, Combo& c) {
  if (c.list != nullptr || c.items.empty()) return;
  NotifyParent(hwnd, CBN_DROPDOWN);
  RECT r;
  GetWindowRect(hwnd, &r);
  int rows = VisibleRows(hwnd, c);
  int height = rows * ItemHeight(hwnd) + 2;
  bool scrolls = c.listScrolls && rows < static_cast<int>(c.items.size());
  c.top = 0;
  c.hot = c.selected;
  c.list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kListClass, "",
                          WS_POPUP | WS_BORDER | (scrolls ? WS_VSCROLL : 0), r.left, r.bottom, r.right - r.left,
                          height, hwnd, nullptr, nullptr, reinterpret_cast<void*>(hwnd));
  ScrollListTo(hwnd, c, 0);
  KeepSelectionInList(hwnd, c);
  ShowWindow(c.list, SW_SHOWNA);
  SetCapture(c.list);
}

HWND ComboOfList(HWND list) { return reinterpret_cast<HWND>(GetWindowLongPtr(list, 0)); }

void PaintList(HWND list) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  HWND hwnd = ComboOfList(list);
  Combo* c = State(hwnd);
  if (dc == nullptr || c == nullptr) {
    if (dc != nullptr) EndPaint(list, &ps);
    return;
  }
  RECT client;
  GetClientRect(list, &client);
  gdi::FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = gdi::SelectObject(dc, ControlFont(hwnd));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  int h = ItemHeight(hwnd);
  for (int i = c->top, y = 0; i < static_cast<int>(c->items.size()) && y < client.bottom; ++i, y += h) {
    RECT row{0, y, client.right, y + h};
    bool hot = i == c->hot;
    if (hot) gdi::FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    gdi::SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    row.left += 3;
    const std::string& text = c->items[static_cast<size_t>(i)].text;
    gdi::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &row,
                  gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  }
  gdi::SelectObject(dc, oldFont);
  EndPaint(list, &ps);
}

POINT ClientPoint(LPARAM lParam) {
  auto bits = static_cast<std::uintptr_t>(lParam);
  return POINT{static_cast<SHORT>(LOWORD(bits)), static_cast<SHORT>(HIWORD(bits))};
}

int RowAt(HWND list, const Combo& c, LPARAM lParam) {
  return c.top + ClientPoint(lParam).y / ItemHeight(ComboOfList(list));
}

bool InList(HWND list, LPARAM lParam) {
  RECT client;
  GetClientRect(list, &client);
  return PtInRect(&client, ClientPoint(lParam)) != FALSE;
}

void ListMouse(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = ComboOfList(list);
  Combo* c = State(hwnd);
  if (c == nullptr) return;
  bool inside = InList(list, lParam);
  if (message == WM_MOUSEMOVE) {
    int row = std::min(RowAt(list, *c, lParam), static_cast<int>(c->items.size()) - 1);
    if (inside && row != c->hot) {
      c->hot = row;
      InvalidateRect(list, nullptr, FALSE);
    }
    return;
  }
  POINT screen = ClientPoint(lParam);
  ClientToScreen(list, &screen);
  RECT frame;
  GetWindowRect(list, &frame);
  if (message == WM_MOUSEWHEEL) {
    ScrollListTo(hwnd, *c, c->top - static_cast<short>(HIWORD(wParam)) / 120 * 3);
  } else if (message == WM_LBUTTONDOWN && !inside && PtInRect(&frame, screen)) {
    // The list's scroll bar: it works while the list keeps the mouse.
    NonClientMouseDown(list, screen, WM_LBUTTONDOWN);
    if (c->list == list && GetCapture() != list) SetCapture(list);
  } else if (message == WM_LBUTTONUP && inside) {
    Choose(hwnd, *c, RowAt(list, *c, lParam));
    CloseList(*c);
  } else if (message == WM_LBUTTONDOWN && !inside) {
    CloseList(*c);
  }
}

void ListScrolled(HWND list, WPARAM wParam) {
  HWND hwnd = ComboOfList(list);
  Combo* c = State(hwnd);
  if (c == nullptr) return;
  int rows = VisibleRows(hwnd, *c);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollListTo(hwnd, *c, c->top - 1); break;
    case SB_LINEDOWN: ScrollListTo(hwnd, *c, c->top + 1); break;
    case SB_PAGEUP: ScrollListTo(hwnd, *c, c->top - rows); break;
    case SB_PAGEDOWN: ScrollListTo(hwnd, *c, c->top + rows); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollListTo(hwnd, *c, HIWORD(wParam)); break;
    default: break;
  }
}

LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtr(list, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
      return TRUE;
    case WM_PAINT: PaintList(list); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the box keeps the focus
    case WM_VSCROLL: ListScrolled(list, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL: ListMouse(list, message, wParam, lParam); return 0;
    default: return DefWindowProc(list, message, wParam, lParam);
  }
}

// ---- The field ----

void PaintArrow(HDC dc, const RECT& button) {
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
  for (int i = 0; i < 4; ++i) DrawLine(dc, cx - 3 + i, cy + i, cx + 4 - i, cy + i, GetSysColor(COLOR_BTNTEXT));
}

// The selected item's text, in the style without an edit field.
void PaintText(HWND hwnd, HDC dc, RECT text) {
  bool focused = GetFocus() == hwnd;
  if (focused) gdi::FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
  char shown[256];
  int n = GetWindowText(hwnd, shown, sizeof shown);
  HGDIOBJ oldFont = gdi::SelectObject(dc, ControlFont(hwnd));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, GetSysColor(!IsWindowEnabled(hwnd) ? COLOR_GRAYTEXT
                                    : focused               ? COLOR_HIGHLIGHTTEXT
                                                            : COLOR_WINDOWTEXT));
  text.left += 2;
  gdi::DrawText(dc, shown, n, &text, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  gdi::SelectObject(dc, oldFont);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  gdi::FillRect(dc, &client, ControlBrush(hwnd, dc, WM_CTLCOLOREDIT));
  DrawBevel(dc, client, true);
  RECT button = ButtonRect(client);
  gdi::FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  DrawBevel(dc, button, false);
  PaintArrow(dc, button);
  if (!HasEditField(hwnd)) PaintText(hwnd, dc, TextRect(client));
  EndPaint(hwnd, &ps);
}


void TypeLetter(HWND hwnd, Combo& c, char ch) {
  DWORD now = CurrentTick();
  if (now - c.typedAt > kTypingPauseMs) c.typed.clear();
  c.typedAt = now;
  c.typed += ch;
  // Typing one letter again steps to the next item starting with it.
  bool repeat = c.typed.size() == 2 && std::tolower(c.typed[0]) == std::tolower(ch);
  if (repeat) c.typed.resize(1);
  WPARAM after = c.typed.size() == 1 ? static_cast<WPARAM>(c.selected) : static_cast<WPARAM>(c.selected - 1);
  int found = Find(c, after, c.typed.c_str(), false);
  if (found != CB_ERR) Choose(hwnd, c, found);
}

void KeyDown(HWND hwnd, Combo& c, UINT vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  switch (vk) {
    case VK_F4: c.list != nullptr ? CloseList(c) : OpenList(hwnd, c); return;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        c.list != nullptr ? CloseList(c) : OpenList(hwnd, c);
      } else if (!c.items.empty()) {
        Choose(hwnd, c, c.selected < 0 ? 0 : c.selected + (vk == VK_DOWN ? 1 : -1));
      }
      return;
    case VK_HOME: Choose(hwnd, c, 0); return;
    case VK_END: Choose(hwnd, c, static_cast<int>(c.items.size()) - 1); return;
    case VK_RETURN:
      if (c.list != nullptr && c.hot >= 0) Choose(hwnd, c, c.hot);
      CloseList(c);
      return;
    case VK_ESCAPE: CloseList(c); return;
    default: return;
  }
}

// ---- The edit field ----

// Keys the field leaves to the box: those that work the list.
bool ListKey(const Combo& c, WPARAM vk) {
  return vk == VK_F4 || vk == VK_UP || vk == VK_DOWN || (c.list != nullptr && (vk == VK_RETURN || vk == VK_ESCAPE));
}

// While the list is down, Return and Escape close it instead of the dialog.
bool WantsKey(const Combo& c, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  return c.list != nullptr && msg != nullptr && msg->message == WM_KEYDOWN &&
         (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
}

LRESULT FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = GetParent(field);
  Combo* c = State(hwnd);
  if (c == nullptr || c->fieldProc == nullptr) return DefWindowProc(field, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE:
      return CallWindowProc(c->fieldProc, field, message, wParam, lParam) | (WantsKey(*c, lParam) ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (message == WM_SYSKEYDOWN ? wParam != VK_UP && wParam != VK_DOWN : !ListKey(*c, wParam)) break;
      KeyDown(hwnd, *c, static_cast<UINT>(wParam));
      return 0;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(wParam) != hwnd) CloseList(*c);
      break;
    default: break;
  }
  return CallWindowProc(c->fieldProc, field, message, wParam, lParam);
}

void MakeField(HWND hwnd, Combo& c) {
  c.field = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kFieldId)), nullptr, nullptr);
  if (c.field == nullptr) return;
  c.fieldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(c.field, GWL_WNDPROC));
  SetWindowLongPtr(c.field, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc));
}

// What was typed selects the item it names exactly, or none.
void FieldChanged(HWND hwnd, Combo& c) {
  std::string text(static_cast<size_t>(GetWindowTextLength(c.field)) + 1, '\0');
  GetWindowText(c.field, text.data(), static_cast<int>(text.size()));
  c.selected = c.hot = Find(c, static_cast<WPARAM>(CB_ERR), text.c_str(), true);
  KeepSelectionInList(hwnd, c);
  if (c.list != nullptr) InvalidateRect(c.list, nullptr, FALSE);
  NotifyParent(hwnd, CBN_EDITCHANGE);
}

// The field's messages that the box answers for it.
LRESULT FieldMessage(HWND hwnd, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == c.field && HIWORD(wParam) == EN_CHANGE && !c.showing) FieldChanged(hwnd, c);
      return 0;
    case WM_CTLCOLOREDIT: return reinterpret_cast<LRESULT>(ControlBrush(hwnd, reinterpret_cast<HDC>(wParam), message));
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return c.field != nullptr ? SendMessage(c.field, message, wParam, lParam)
                                : DefWindowProc(hwnd, message, wParam, lParam);
    case CB_LIMITTEXT:
      if (c.field == nullptr) return CB_ERR;
      SendMessage(c.field, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT SetText(HWND hwnd, Combo& c, LPCSTR text) {
  int found = Find(c, static_cast<WPARAM>(CB_ERR), text, true);
  if (found != CB_ERR || !HasEditField(hwnd)) {
    Select(hwnd, c, found);
    return found != CB_ERR ? TRUE : CB_ERR;
  }
  c.selected = c.hot = -1;
  ShowText(hwnd, c, text);
  return TRUE;
}

LRESULT CopyItem(const Combo& c, WPARAM index, LPSTR buffer) {
  if (!Valid(c, index) || buffer == nullptr) return CB_ERR;
  const std::string& text = c.items[index].text;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT ListMessage(HWND hwnd, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
      c.items.push_back({lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "", 0});
      if (c.list != nullptr) InvalidateRect(c.list, nullptr, FALSE);
      return static_cast<LRESULT>(c.items.size() - 1);
    case CB_GETCOUNT: return static_cast<LRESULT>(c.items.size());
    case CB_GETCURSEL: return c.selected;
    case CB_SETCURSEL:
      Select(hwnd, c, Valid(c, wParam) ? static_cast<int>(wParam) : -1);
      return Valid(c, wParam) ? static_cast<LRESULT>(wParam) : CB_ERR;
    case CB_GETLBTEXT: return CopyItem(c, wParam, reinterpret_cast<LPSTR>(lParam));
    case CB_GETLBTEXTLEN: return Valid(c, wParam) ? static_cast<LRESULT>(c.items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRINGEXACT: return Find(c, wParam, reinterpret_cast<LPCSTR>(lParam), true);
    case CB_SELECTSTRING: {
      int found = Find(c, wParam, reinterpret_cast<LPCSTR>(lParam), false);
      if (found != CB_ERR) Select(hwnd, c, found);
      return found;
    }
    case CB_RESETCONTENT:
      CloseList(c);
      c.items.clear();
      Select(hwnd, c, -1);
      return 0;
    case CB_SETITEMDATA:
      if (!Valid(c, wParam)) return CB_ERR;
      c.items[wParam].data = lParam;
      return TRUE;
    case CB_GETITEMDATA: return Valid(c, wParam) ? c.items[wParam].data : CB_ERR;
    case CB_GETITEMHEIGHT: return ItemHeight(hwnd);
    default: return FieldMessage(hwnd, c, message, wParam, lParam);
  }
}

LRESULT ComboMessage(HWND hwnd, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.list != nullptr ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      c.list != nullptr ? CloseList(c) : OpenList(hwnd, c);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (message == WM_SYSKEYDOWN && wParam != VK_UP && wParam != VK_DOWN) break;
      KeyDown(hwnd, c, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      if (static_cast<unsigned char>(wParam) > ' ') TypeLetter(hwnd, c, static_cast<char>(wParam));
      return 0;
    case WM_SETFOCUS:
      if (c.field != nullptr) {
        SetFocus(c.field);
        SendMessage(c.field, EM_SETSEL, 0, -1);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(wParam) != c.field) CloseList(c);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (c.field != nullptr) EnableWindow(c.field, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT: {
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      if (c.field != nullptr) SendMessage(c.field, message, wParam, lParam);
      FitField(hwnd, c);
      return result;
    }
    case WM_SETTEXT: return SetText(hwnd, c, reinterpret_cast<LPCSTR>(lParam));
    case WM_MOUSEWHEEL:  // comes to the focus, the box; the list scrolls
      if (c.list == nullptr) break;
      ListMouse(c.list, message, wParam, lParam);
      return 0;
    case WM_DESTROY: CloseList(c); return 0;
    default: return ListMessage(hwnd, c, message, wParam, lParam);
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto c = std::make_unique<Combo>();
    c->dropHeight = reinterpret_cast<CREATESTRUCT*>(lParam)->cy;
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(c.release()));
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    delete State(hwnd);
    SetWindowLongPtr(hwnd, 0, 0);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  Combo* c = State(hwnd);
  if (c == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_CREATE) {
    // The scroll bar asked for is the dropped list's, not the box's own.
    DWORD style = Style(hwnd);
    c->listScrolls = (style & WS_VSCROLL) != 0;
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
    if (HasEditField(hwnd)) MakeField(hwnd, *c);
    ShowText(hwnd, *c, "");
    FitField(hwnd, *c);
    return 0;
  }
  return ComboMessage(hwnd, *c, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
  WNDCLASS combo{CS_PARENTDC | CS_GLOBALCLASS, ComboProc, 0, 8, nullptr, nullptr, LoadCursor(nullptr, IDC_ARROW),
                 nullptr, nullptr, WC_COMBOBOX};
  RegisterClass(&combo);
  WNDCLASS list{CS_SAVEBITS | CS_GLOBALCLASS, ListProc, 0, 8, nullptr, nullptr, LoadCursor(nullptr, IDC_ARROW),
                nullptr, nullptr, kListClass};
  RegisterClass(&list);
}

}  // namespace win::internal
