// The list box (see controls.h): a column of items with one selected, on
// the window's white, scrolled by its own scroll bar, the wheel and the
// keys. A click selects, a double click tells the parent LBN_DBLCLK; with
// LBS_NOTIFY each change of the selection by the user tells it
// LBN_SELCHANGE. Letters select the next item starting with them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

// Keeps a list box's state in a ListBox whose address sits in the window's extra bytes, from
// WM_NCCREATE until WM_NCDESTROY. ListBoxProc fetches it and passes it to Message, which handles
// painting and input and leaves the rest to ListMessage. Choices by the user go through Choose,
// which may notify the parent; the program's go straight to Select, which does not. Both lead to
// ScrollTo, which bounds the first row, updates the scroll bar and asks for a repaint.
struct Item {
  std::string text;
  LPARAM data = 0;
};

struct ListBox {
  std::vector<Item> items;
  // Either -1 for none or a valid index; Insert and Delete shift it so that it stays with the same
  // item.
  int selected = -1;
  int top = 0;  // first item shown
};

ListBox* State(HWND hwnd) { return reinterpret_cast<ListBox*>(GetWindowLongPtr(hwnd, 0)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
int Count(const ListBox& l) { return static_cast<int>(l.items.size()); }
// The index is unsigned, so a negative int cast to WPARAM turns huge and fails the same test as
// one past the end.
bool Valid(const ListBox& l, WPARAM index) { return index < l.items.size(); }

int ItemHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = gdi::SelectObject(dc, ControlFont(hwnd));
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(dc, &tm);
  // The old font must be back in the DC before it is released.
  gdi::SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // Never less than 1, because VisibleRows and RowAt divide by it.
  return std::max<int>(1, tm.tmHeight);
}

int VisibleRows(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  // Counts whole rows only, and at least one: a client height of 100 with 16-pixel items gives 6.
  return std::max(1, static_cast<int>(client.bottom / ItemHeight(hwnd)));
}

// The bar follows the list, and shows only while there is more to see
// than the rows (or always, with LBS_DISABLENOSCROLL).
void SyncScrollBar(HWND hwnd, const ListBox& l) {
  if ((Style(hwnd) & WS_VSCROLL) == 0) return;
  int rows = VisibleRows(hwnd);
  // With 20 items and 6 rows the range is 0 to 19 and the page 6, so the thumb stops at 14, the
  // same limit ScrollTo sets.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(l) - 1), static_cast<UINT>(rows),
                l.top, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  bool shown = Count(l) > rows || (Style(hwnd) & LBS_DISABLENOSCROLL) != 0;
  // WM_SIZE leads back here through ScrollTo, so the bar is switched only when its state differs;
  // otherwise a resize caused by the switch could repeat without end.
  if (FindWindow(hwnd)->vscroll.visible != shown) ShowScrollBar(hwnd, SB_VERT, shown);
}

void ScrollTo(HWND hwnd, ListBox& l, int top) {
  // The last useful first row puts the final item at the bottom: 20 items in 6 rows give 14. It is
  // 0 when everything fits.
  int last = std::max(0, Count(l) - VisibleRows(hwnd));
  l.top = std::clamp(top, 0, last);
  SyncScrollBar(hwnd, l);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls no further than needed: with top 2 and 6 rows, selecting item 9 makes top 4, so rows 4
// to 9 show. Without a selection top stays.
void ShowSelected(HWND hwnd, ListBox& l) {
  int rows = VisibleRows(hwnd), top = l.top;
  if (l.selected >= 0 && l.selected < top) top = l.selected;
  if (l.selected >= top + rows) top = l.selected - rows + 1;
  ScrollTo(hwnd, l, top);
}

void Select(HWND hwnd, ListBox& l, int index) {
  // An index out of range, such as -1, clears the selection.
  l.selected = Valid(l, static_cast<WPARAM>(index)) ? index : -1;
  ShowSelected(hwnd, l);
}

// A choice the user made: selects and tells the parent when it changed.
void Choose(HWND hwnd, ListBox& l, int index) {
  if (l.items.empty()) return;
  index = std::clamp(index, 0, Count(l) - 1);
  if (index == l.selected) return;
  Select(hwnd, l, index);
  // Sent after the selection is stored, so a parent that asks for LB_GETCURSEL while handling it
  // gets the new index.
  if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
}

int Find(const ListBox& l, WPARAM after, const char* text, bool exact) {
  // Starts behind the given item, or at item 0 when the index is invalid, as -1 is.
  return FindItemText(l.items, Valid(l, after) ? after + 1 : 0, text, exact);
}

// ---- Drawing ----

void Paint(HWND hwnd, const ListBox& l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH background = ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
  // Read after ControlBrush has had the DC, since WM_CTLCOLORLISTBOX is where a parent may set the
  // text colour. A disabled list ignores that colour and uses grey.
  COLORREF ink = IsWindowEnabled(hwnd) ? gdi::GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  gdi::FillRect(dc, &client, background);
  HGDIOBJ oldFont = gdi::SelectObject(dc, ControlFont(hwnd));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  int h = ItemHeight(hwnd);
  bool focused = GetFocus() == hwnd;
  // Goes on while a row's top edge is inside the client area, so a row cut off at the bottom is
  // drawn although VisibleRows does not count it.
  for (int i = l.top, y = 0; i < Count(l) && y < client.bottom; ++i, y += h) {
    RECT row{0, y, client.right, y + h};
    bool hot = i == l.selected;
    if (hot) gdi::FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    gdi::SetTextColor(dc, hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    RECT text{row.left + 2, row.top, row.right - 2, row.bottom};
    const std::string& shown = l.items[static_cast<size_t>(i)].text;
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    gdi::DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
                  gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    if (hot && focused) gdi::DrawFocusRect(dc, &row);
  }
  gdi::SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// ---- Input ----

int RowAt(HWND hwnd, const ListBox& l, LPARAM lParam) {
  // Read as signed, because under capture the mouse can be above the window.
  auto y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
  // Division rounds towards zero, so y = -5 would land in the first row; any negative y is made
  // the row above instead.
  return l.top + (y < 0 ? -1 : y / ItemHeight(hwnd));
}

void MouseDown(HWND hwnd, ListBox& l, LPARAM lParam, bool doubleClick) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  int row = RowAt(hwnd, l, lParam);
  // A click below the last item changes nothing and takes no capture.
  if (!Valid(l, static_cast<WPARAM>(row))) return;
  Choose(hwnd, l, row);
  if (doubleClick && (Style(hwnd) & LBS_NOTIFY)) {
    NotifyParent(hwnd, LBN_DBLCLK);
    // The parent may close the window on a double click, so the list is not touched again and no
    // capture is taken.
    return;
  }
  // With the capture, moves keep coming when the mouse leaves the window, which lets MouseMove
  // drag the selection along.
  SetCapture(hwnd);
}

void MouseMove(HWND hwnd, ListBox& l, LPARAM lParam) {
  if (GetCapture() != hwnd) return;
  int row = RowAt(hwnd, l, lParam);
  int rows = VisibleRows(hwnd);
  // Allows one row beyond either edge, so dragging outside scrolls a row with each move message.
  // With top 5 and 6 rows the range is 4 to 11; Choose then keeps it within the list.
  Choose(hwnd, l, std::clamp(row, l.top - 1, l.top + rows));
}

void KeyDown(HWND hwnd, ListBox& l, UINT vk) {
  int rows = VisibleRows(hwnd);
  switch (vk) {
    // Choose clamps the index, so with nothing selected (-1) either arrow picks item 0.
    case VK_UP: Choose(hwnd, l, l.selected - 1); return;
    case VK_DOWN: Choose(hwnd, l, l.selected + 1); return;
    // A page is one row less than fits, so one row stays in view as a landmark: with 6 rows, item
    // 10 leads to item 5.
    case VK_PRIOR: Choose(hwnd, l, l.selected - (rows - 1)); return;
    case VK_NEXT: Choose(hwnd, l, l.selected + (rows - 1)); return;
    case VK_HOME: Choose(hwnd, l, 0); return;
    case VK_END: Choose(hwnd, l, Count(l) - 1); return;
    default: return;
  }
}

void Char(HWND hwnd, ListBox& l, char ch) {
  // Keeps out the space and control characters such as Enter. The unsigned cast lets accented
  // letters through, which would be negative where char is signed.
  if (static_cast<unsigned char>(ch) <= ' ') return;
  char text[2] = {ch, '\0'};
  // The search begins after the selected item, so typing the same letter again steps to the next
  // match.
  int found = Find(l, static_cast<WPARAM>(l.selected), text, false);
  if (found != LB_ERR) Choose(hwnd, l, found);
}

void Scrolled(HWND hwnd, ListBox& l, WPARAM wParam) {
  int rows = VisibleRows(hwnd);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(hwnd, l, l.top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, l, l.top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, l, l.top - (rows - 1)); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, l, l.top + (rows - 1)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(hwnd, l, HIWORD(wParam)); break;
    case SB_TOP: ScrollTo(hwnd, l, 0); break;
    // Count is past the last useful position; ScrollTo brings it back.
    case SB_BOTTOM: ScrollTo(hwnd, l, Count(l)); break;
    default: break;
  }
}

// ---- Messages ----

LRESULT Insert(HWND hwnd, ListBox& l, int at, LPCSTR text) {
  if (text == nullptr) return LB_ERR;
  // Any position outside the list, -1 included, means the end.
  if (at < 0 || at > Count(l)) at = Count(l);
  // The text is copied, so the caller may reuse its buffer.
  l.items.insert(l.items.begin() + at, Item{text, 0});
  // An item put at or before the selected one pushes it down: with item 3 selected, inserting at 3
  // makes it 4. With no selection, -1 is below any position.
  if (l.selected >= at) ++l.selected;
  SyncScrollBar(hwnd, l);
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

LRESULT Add(HWND hwnd, ListBox& l, LPCSTR text) {
  int at = Count(l);
  // A sorted add goes behind items that compare equal, ignoring case: "b" added to a, B, c lands
  // at index 2. LB_INSERTSTRING skips this and puts the item where it is told.
  if ((Style(hwnd) & LBS_SORT) && text != nullptr) {
    at = 0;
    while (at < Count(l) && strcasecmp(l.items[static_cast<size_t>(at)].text.c_str(), text) <= 0) ++at;
  }
  return Insert(hwnd, l, at, text);
}

LRESULT Delete(HWND hwnd, ListBox& l, WPARAM index) {
  if (!Valid(l, index)) return LB_ERR;
  l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(index));
  // Deleting the selected item leaves nothing selected; -1 then fails the next test, so it is not
  // lowered further.
  if (l.selected == static_cast<int>(index)) l.selected = -1;
  if (l.selected > static_cast<int>(index)) --l.selected;
  // A shorter list may put top past its limit: with 6 rows and top 14, going from 20 items to 19
  // moves it to 13.
  ScrollTo(hwnd, l, l.top);
  return Count(l);
}

LRESULT ListMessage(HWND hwnd, ListBox& l, UINT message, WPARAM wParam, LPARAM lParam) {
  auto text = reinterpret_cast<LPCSTR>(lParam);
  switch (message) {
    case LB_ADDSTRING: return Add(hwnd, l, text);
    case LB_INSERTSTRING: return Insert(hwnd, l, static_cast<int>(wParam), text);
    case LB_DELETESTRING: return Delete(hwnd, l, wParam);
    case LB_RESETCONTENT:
      l = ListBox{};
      ScrollTo(hwnd, l, 0);
      return 0;
    case LB_GETCOUNT: return Count(l);
    case LB_GETCURSEL: return l.selected;
    case LB_SETCURSEL:
      Select(hwnd, l, static_cast<int>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      // Clearing with -1 does its work and still returns LB_ERR.
      return Valid(l, wParam) ? static_cast<LRESULT>(wParam) : LB_ERR;
    case LB_GETTEXT:
      if (!Valid(l, wParam)) return LB_ERR;
      // The closing zero is copied too, so the caller's buffer needs one byte more than
      // LB_GETTEXTLEN reports; the returned length leaves it out.
      std::memcpy(reinterpret_cast<LPSTR>(lParam), l.items[wParam].text.c_str(), l.items[wParam].text.size() + 1);
      return static_cast<LRESULT>(l.items[wParam].text.size());
    case LB_GETTEXTLEN: return Valid(l, wParam) ? static_cast<LRESULT>(l.items[wParam].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return Valid(l, wParam) ? l.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(l, wParam)) return LB_ERR;
      l.items[wParam].data = lParam;
      return 0;
    case LB_FINDSTRING: return Find(l, wParam, text, false);
    case LB_FINDSTRINGEXACT: return Find(l, wParam, text, true);
    case LB_GETTOPINDEX: return l.top;
    case LB_SETTOPINDEX:
      if (!Valid(l, wParam)) return LB_ERR;
      ScrollTo(hwnd, l, static_cast<int>(wParam));
      return 0;
    case LB_GETITEMHEIGHT: return ItemHeight(hwnd);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT Message(HWND hwnd, ListBox& l, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd, l); return 0;
    // Asks a dialog to leave the arrow keys and characters to the list instead of using them to
    // move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: MouseDown(hwnd, l, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(hwnd, l, lParam, true); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, l, lParam); return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_KEYDOWN: KeyDown(hwnd, l, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: Char(hwnd, l, static_cast<char>(wParam)); return 0;
    // One notch of 120 moves three rows, and a negative delta moves down the list: -240 adds 6 to
    // top.
    case WM_MOUSEWHEEL: ScrollTo(hwnd, l, l.top - static_cast<SHORT>(HIWORD(wParam)) / 120 * 3); return 0;
    case WM_VSCROLL: Scrolled(hwnd, l, wParam); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_SIZE:
    case WM_SETFONT: {
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      // A new size or font changes how many rows fit, so top and the scroll bar are worked out
      // again after the default handling.
      ScrollTo(hwnd, l, l.top);
      return result;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return ListMessage(hwnd, l, message, wParam, lParam);
  }
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ListBox));
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    delete State(hwnd);
    // Cleared so that a message coming after this finds no state and goes to DefWindowProc.
    SetWindowLongPtr(hwnd, 0, 0);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  ListBox* l = State(hwnd);
  if (l == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_CREATE) {
    // The list is still empty here, so a vertical bar given in the style is hidden unless
    // LBS_DISABLENOSCROLL keeps it.
    SyncScrollBar(hwnd, *l);
    return 0;
  }
  return Message(hwnd, *l, message, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() {
  // The 8 extra window bytes hold the ListBox pointer. CS_DBLCLKS is needed for a second click to
  // arrive as WM_LBUTTONDBLCLK, on which LBN_DBLCLK depends.
  WNDCLASS wc{CS_PARENTDC | CS_GLOBALCLASS | CS_DBLCLKS, ListBoxProc, 0, 8, nullptr, nullptr,
              LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr, WC_LISTBOX};
  RegisterClass(&wc);
}

}  // namespace win::internal
