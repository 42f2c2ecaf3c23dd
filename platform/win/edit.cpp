// The edit control: one line or several, with caret, selection, clipboard
// and one level of undo.
//
// Design notes
//
// Text and state. The text is kept in the control's own state (not the
// window text) as bytes of the program's code page; a line break is "\r\n"
// (a bare "\n" also breaks). Positions are byte offsets 0..length. The
// selection runs from `anchor` to `caret` in either order; the caret is
// where the next typing goes.
//
// Invariants: (1) 0 <= anchor, caret <= text.size(); (2) text.size() <=
// limit, so typing, pasting and WM_SETTEXT stop at the limit; (3) undo
// holds the text and selection before the last change; consecutive typing
// counts as one change.
//
// Lines break only at line breaks; nothing wraps. The view scrolls so that
// the caret stays visible (by pixels across, by lines down).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "gfx/gdi.h"
#include "sys/global_memory.h"
#include "win/caret.h"
#include "win/clipboard.h"
#include "win/controlsInt.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

constexpr int kMargin = 2;

struct Snapshot {
  std::string text;
  int anchor = 0;
  int caret = 0;
};

// One per control, owned by the window through its window word. scrollX is in pixels and firstLine
// is a line index; together they are the view.
struct Edit {
  std::string text;
  int anchor = 0;
  int caret = 0;
  int limit = kDefaultEditLimit;
  int scrollX = 0;
  int firstLine = 0;
  bool modified = false;
  bool canUndo = false;
  bool typing = false;  // the last change was typing, so more typing joins it
  Snapshot undo;
};

Edit* State(HWND hwnd) { return reinterpret_cast<Edit*>(GetWindowLongPtr(hwnd, 0)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool IsMulti(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }

int SelMin(const Edit& e) { return std::min(e.anchor, e.caret); }
int SelMax(const Edit& e) { return std::max(e.anchor, e.caret); }

// ---- Lines ----

struct Line {
  int start;
  int end;  // before the line break
};

// There is at least one line, even for an empty text, and a text ending in a break has an empty
// last line; callers index the result without a test. "ab\r\ncd" gives 0..2 and 4..6.
std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines;
  int start = 0;
  for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
    if (i == static_cast<int>(text.size()) || text[i] == '\n') {
      // The "\r" belongs to the break only if it lies on this line; i > start also keeps the index
      // from going below 0.
      int end = (i > start && text[i - 1] == '\r') ? i - 1 : i;
      lines.push_back(Line{start, end});
      start = i + 1;
    }
  }
  return lines;
}

int LineOf(const std::vector<Line>& lines, int pos) {
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (pos <= lines[i].end || i + 1 == static_cast<int>(lines.size())) return i;
    if (pos < lines[i + 1].start) return i;
  }
  return 0;
}

// ---- Measuring ----

class Measure {
 public:
  // Holds a DC with the control's font selected for as long as the object lives; the destructor
  // puts the old font back and releases the DC.
  explicit Measure(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    old_ = gdi::SelectObject(dc_, ControlFont(hwnd));
    gdi::TEXTMETRIC tm{};
    gdi::GetTextMetrics(dc_, &tm);
    // At least 1, as the height is a divisor elsewhere.
    lineHeight_ = std::max<int>(1, tm.tmHeight);
    password_ = (Style(hwnd) & ES_PASSWORD) && !IsMulti(hwnd);
  }
  ~Measure() {
    gdi::SelectObject(dc_, old_);
    ReleaseDC(hwnd_, dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  int Width(const std::string& text, int from, int to) const {
    if (to <= from) return 0;
    // One star for each byte keeps byte positions valid as positions in what is shown, for the
    // caret, the mouse and painting alike.
    std::string shown = password_ ? std::string(static_cast<size_t>(to - from), '*') : text.substr(from, to - from);
    SIZE size{};
    gdi::GetTextExtentPoint32(dc_, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
  }
  int LineHeight() const { return lineHeight_; }
  HDC dc() const { return dc_; }
  bool password() const { return password_; }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_;
  int lineHeight_ = 1;
  bool password_ = false;
};

RECT TextArea(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  InflateRect(&r, -kMargin, 0);
  if (IsMulti(hwnd)) r.top += 1;
  return r;
}

// Where a single-line text starts across, before scrolling, by alignment.
int AlignOffset(HWND hwnd, const Measure& m, const Edit& e, const Line& line) {
  DWORD align = Style(hwnd) & (ES_CENTER | ES_RIGHT);
  if (align == ES_LEFT) return 0;
  RECT area = TextArea(hwnd);
  // The 1 leaves a pixel for the caret at the end of the text. In an area 100 wide, a text of 40
  // leaves 59: it starts at 29 centred, at 59 right-aligned. A text with no room left starts at 0
  // and relies on scrolling.
  int room = (area.right - area.left) - m.Width(e.text, line.start, line.end) - 1;
  if (room <= 0) return 0;
  return align == ES_CENTER ? room / 2 : room;
}

int LineTop(HWND hwnd, const Measure& m, const Edit& e, int line) {
  RECT area = TextArea(hwnd);
  if (!IsMulti(hwnd)) return area.top + ((area.bottom - area.top) - m.LineHeight()) / 2;
  return area.top + (line - e.firstLine) * m.LineHeight();
}

POINT PosToPoint(HWND hwnd, const Measure& m, const Edit& e, int pos) {
  std::vector<Line> lines = Lines(e.text);
  int index = LineOf(lines, pos);
  const Line& line = lines[index];
  // A position inside a line break is drawn at the line's end, hence the minimum with line.end.
  int x = TextArea(hwnd).left + AlignOffset(hwnd, m, e, line) - e.scrollX +
          m.Width(e.text, line.start, std::min(pos, line.end));
  return POINT{x, LineTop(hwnd, m, e, index)};
}

int PointToPos(HWND hwnd, const Measure& m, const Edit& e, POINT p) {
  std::vector<Line> lines = Lines(e.text);
  int index = 0;
  if (IsMulti(hwnd)) {
    index = e.firstLine + (p.y - TextArea(hwnd).top) / m.LineHeight();
    // A drag can leave the control above or below, so the line is held within the text.
    index = std::clamp(index, 0, static_cast<int>(lines.size()) - 1);
  }
  const Line& line = lines[index];
  int x = p.x - TextArea(hwnd).left - AlignOffset(hwnd, m, e, line) + e.scrollX;
  int best = line.start;
  for (int pos = line.start + 1; pos <= line.end; ++pos) {
    int left = m.Width(e.text, line.start, pos - 1);
    int right = m.Width(e.text, line.start, pos);
    // The border nearest to the point wins: with characters 10 wide, x = 14 is past the middle of
    // the first (5) but not of the second (15), so the answer is one character in.
    if (x < (left + right) / 2) break;
    best = pos;
  }
  return best;
}

// ---- View and caret ----

void ScrollToCaret(HWND hwnd, Edit& e) {
  Measure m(hwnd);
  RECT area = TextArea(hwnd);
  int width = area.right - area.left;
  std::vector<Line> lines = Lines(e.text);
  int index = LineOf(lines, e.caret);
  const Line& line = lines[index];
  int x = AlignOffset(hwnd, m, e, line) + m.Width(e.text, line.start, e.caret);
  // A caret that left the view is brought back a third of the width inside, not just to the edge,
  // so further moves that way do not scroll at once.
  if (x - e.scrollX < 0) e.scrollX = std::max(0, x - width / 3);
  // With width 90, x = 200 and scrollX 0, the new scrollX is 200 - 90 + 1 + 30 = 141, which puts
  // the caret at 59.
  if (x - e.scrollX > width - 1) e.scrollX = x - width + 1 + width / 3;
  if (!IsMulti(hwnd) && m.Width(e.text, line.start, line.end) < width) e.scrollX = 0;
  if (IsMulti(hwnd)) {
    // A line cut off at the bottom does not count as visible, so the caret's line is shown whole
    // where the height allows it.
    int visible = std::max(1, static_cast<int>((area.bottom - area.top) / m.LineHeight()));
    if (index < e.firstLine) e.firstLine = index;
    if (index >= e.firstLine + visible) e.firstLine = index - visible + 1;
  }
}

void PlaceCaret(HWND hwnd, const Edit& e) {
  // The caret is shared with other windows, so a control without the focus must leave it alone.
  if (GetFocus() != hwnd) return;
  Measure m(hwnd);
  POINT p = PosToPoint(hwnd, m, e, e.caret);
  SetCaretPos(p.x, p.y);
}

int VisibleLines(HWND hwnd, const Measure& m) {
  RECT area = TextArea(hwnd);
  return std::max(1, static_cast<int>((area.bottom - area.top) / m.LineHeight()));
}

// A multi-line field's own scroll bars show where the view is: the lines
// from firstLine down, and the pixels from scrollX across.
void SyncScrollBars(HWND hwnd, const Edit& e) {
  DWORD style = Style(hwnd);
  if (!IsMulti(hwnd) || (style & (WS_VSCROLL | WS_HSCROLL)) == 0) return;
  Measure m(hwnd);
  std::vector<Line> lines = Lines(e.text);
  if (style & WS_VSCROLL) {
    // The range is the line indexes and the page is the visible lines, so the thumb's furthest
    // position is the last first line ScrollView allows: 100 lines with 10 visible end at 90.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(lines.size()) - 1,
                  static_cast<UINT>(VisibleLines(hwnd, m)), e.firstLine, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, m.Width(e.text, line.start, line.end));
    RECT area = TextArea(hwnd);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, widest, static_cast<UINT>(area.right - area.left),
                  e.scrollX, 0};
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  }
}

// The view is settled first, because the caret's pixel position and the scroll bars are worked out
// from it.
void Refresh(HWND hwnd, Edit& e) {
  ScrollToCaret(hwnd, e);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, e);
  SyncScrollBars(hwnd, e);
}

// Moves the view without moving the caret, as the scroll bars and the
// wheel do.
void ScrollView(HWND hwnd, Edit& e, int firstLine, int scrollX) {
  Measure m(hwnd);
  std::vector<Line> lines = Lines(e.text);
  // Stops when the last line reaches the bottom; a text shorter than the view gives 0.
  int last = std::max(0, static_cast<int>(lines.size()) - VisibleLines(hwnd, m));
  e.firstLine = std::clamp(firstLine, 0, last);
  e.scrollX = std::max(0, scrollX);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, e);
  SyncScrollBars(hwnd, e);
}

// The new first line or left pixel for a WM_VSCROLL or WM_HSCROLL code.
int ScrolledTo(int at, WORD code, int thumb, int line, int page) {
  switch (code) {
    case SB_LINEUP: return at - line;
    case SB_LINEDOWN: return at + line;
    case SB_PAGEUP: return at - page;
    case SB_PAGEDOWN: return at + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return 0x7FFF;
    default: return at;
  }
}

void Scroll(HWND hwnd, Edit& e, bool vertical, WPARAM wParam) {
  if (!IsMulti(hwnd)) return;
  WORD code = LOWORD(wParam);
  int thumb = HIWORD(wParam);
  Measure m(hwnd);
  if (vertical) {
    // One line less than a full page, so a line of the old view stays in sight.
    int page = std::max(1, VisibleLines(hwnd, m) - 1);
    ScrollView(hwnd, e, ScrolledTo(e.firstLine, code, thumb, 1, page), e.scrollX);
  } else {
    RECT area = TextArea(hwnd);
    int width = area.right - area.left;
    ScrollView(hwnd, e, e.firstLine, ScrolledTo(e.scrollX, code, thumb, m.Width("x", 0, 1) * 4, width * 3 / 4));
  }
}

void Wheel(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
  if (!IsMulti(hwnd)) {
    DefWindowProc(hwnd, WM_MOUSEWHEEL, wParam, lParam);
    return;
  }
  // One notch is 120 and turning away from the user is positive: a high word of 0xFF88 is -120, or
  // -1 notch, which moves the view three lines down. A turn of less than 120 counts as none.
  int notches = static_cast<SHORT>(HIWORD(wParam)) / 120;
  ScrollView(hwnd, e, e.firstLine - notches * 3, e.scrollX);
}

// ---- Changes ----

void RememberForUndo(Edit& e, bool typing) {
  // Further typing keeps the first snapshot, so one Undo takes back the whole run. Without a
  // usable snapshot, as after SetText, a new one is taken even in a run.
  if (typing && e.typing && e.canUndo) return;
  e.undo = Snapshot{e.text, e.anchor, e.caret};
  e.canUndo = true;
  e.typing = typing;
}

// The parent is told last, when the text, the view and the caret are settled and it can query the
// control.
void Changed(HWND hwnd, Edit& e) {
  e.modified = true;
  Refresh(hwnd, e);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with as much of the text as the limit lets in;
// false when nothing at all could go in.
bool ReplaceSelection(HWND hwnd, Edit& e, std::string insert, bool typing) {
  if (!IsMulti(hwnd)) insert.erase(std::find_if(insert.begin(), insert.end(), [](char c) { return c == '\r' || c == '\n'; }), insert.end());
  int from = SelMin(e), to = SelMax(e);
  // The selection's bytes are given up, so they count as room: limit 10, a text of 9 and 3
  // selected leave 10 - (9 - 3) = 4.
  int room = e.limit - (static_cast<int>(e.text.size()) - (to - from));
  bool cut = static_cast<int>(insert.size()) > std::max(room, 0);
  if (cut) {
    insert.resize(static_cast<size_t>(std::max(room, 0)));
    NotifyParent(hwnd, EN_MAXTEXT);
  }
  // Nothing goes in or out, so there is no undo record and no notice of a change. Here and below,
  // false tells the caller that the limit cut the text, even if part of it went in.
  if (insert.empty() && from == to) return !cut;
  RememberForUndo(e, typing);
  e.text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
  e.anchor = e.caret = from + static_cast<int>(insert.size());
  Changed(hwnd, e);
  return !cut;
}

// Deletes by selecting the range and replacing it with nothing, so undo and notices run as for
// other changes. Undo then brings the range back selected.
void DeleteRange(HWND hwnd, Edit& e, int from, int to) {
  if (from == to) return;
  e.anchor = from;
  e.caret = to;
  ReplaceSelection(hwnd, e, "", false);
}

std::string Selected(const Edit& e) { return e.text.substr(SelMin(e), SelMax(e) - SelMin(e)); }

void Copy(HWND hwnd, const Edit& e) {
  if (SelMin(e) == SelMax(e) || (Style(hwnd) & ES_PASSWORD) || !OpenClipboard(hwnd)) return;
  std::string text = Selected(e);
  // The clipboard wants moveable memory; the extra byte holds the closing zero of CF_TEXT.
  HGLOBAL block = sys::GlobalAlloc(sys::GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(sys::GlobalLock(block), text.c_str(), text.size() + 1);
  sys::GlobalUnlock(block);
  EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the block; after a failure it is still the
  // control's to free.
  if (SetClipboardData(CF_TEXT, block) == nullptr) sys::GlobalFree(block);
  CloseClipboard();
}

// The clipboard's text; empty when it holds none.
std::string ClipboardText(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return {};
  std::string text;
  auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  if (auto* bytes = static_cast<const char*>(sys::GlobalLock(block)); bytes != nullptr) {
    // The block's size bounds the search, in case the text has no closing zero.
    text.assign(bytes, strnlen(bytes, sys::GlobalSize(block)));
    sys::GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

void Paste(HWND hwnd, Edit& e) {
  std::string text = ClipboardText(hwnd);
  // An empty or unreadable clipboard must not delete the selection.
  if (text.empty()) return;
  if (!ReplaceSelection(hwnd, e, text, false)) MessageBeep(0xFFFFFFFF);
}

void Undo(HWND hwnd, Edit& e) {
  if (!e.canUndo) return;
  Snapshot now{e.text, e.anchor, e.caret};
  e.text = e.undo.text;
  e.anchor = e.undo.anchor;
  e.caret = e.undo.caret;
  // The state before this undo becomes the next one, so a second Undo works as a redo.
  e.undo = now;
  e.typing = false;
  Changed(hwnd, e);
}

// ---- Keys ----

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Skips the gap before the position, then the word: from 5 in "foo  bar" to 3, then to 0.
int WordLeft(const std::string& t, int pos) {
  while (pos > 0 && !IsWordChar(t[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(t[pos - 1])) --pos;
  return pos;
}

// Skips the rest of the word, then the gap after it, and so lands on the next word: in "foo  bar",
// from 0 to 3, then to 5.
int WordRight(const std::string& t, int pos) {
  int n = static_cast<int>(t.size());
  while (pos < n && IsWordChar(t[pos])) ++pos;
  while (pos < n && !IsWordChar(t[pos])) ++pos;
  return pos;
}

// One character step, a line break counting as one.
int StepLeft(const std::string& t, int pos) {
  if (pos >= 2 && t[pos - 1] == '\n' && t[pos - 2] == '\r') return pos - 2;
  return std::max(0, pos - 1);
}

int StepRight(const std::string& t, int pos) {
  int n = static_cast<int>(t.size());
  if (pos + 1 < n && t[pos] == '\r' && t[pos + 1] == '\n') return pos + 2;
  return std::min(n, pos + 1);
}

int VerticalMove(HWND hwnd, const Edit& e, int lines) {
  Measure m(hwnd);
  POINT p = PosToPoint(hwnd, m, e, e.caret);
  p.y += lines * m.LineHeight() + m.LineHeight() / 2;
  std::vector<Line> all = Lines(e.text);
  int target = LineOf(all, e.caret) + lines;
  if (target < 0) return all.front().start;
  if (target >= static_cast<int>(all.size())) return all.back().end;
  Edit shifted = e;
  shifted.firstLine = 0;
  p.y = TextArea(hwnd).top + target * m.LineHeight() + m.LineHeight() / 2;
  return PointToPos(hwnd, m, shifted, p);
}

// The caret position a movement key leads to; -1 for other keys.
int MoveTarget(HWND hwnd, const Edit& e, UINT vk, bool ctrl) {
  std::vector<Line> lines = Lines(e.text);
  const Line& line = lines[LineOf(lines, e.caret)];
  switch (vk) {
    case VK_LEFT: return ctrl ? WordLeft(e.text, e.caret) : StepLeft(e.text, e.caret);
    case VK_RIGHT: return ctrl ? WordRight(e.text, e.caret) : StepRight(e.text, e.caret);
    case VK_HOME: return ctrl || !IsMulti(hwnd) ? 0 : line.start;
    case VK_END: return ctrl || !IsMulti(hwnd) ? static_cast<int>(e.text.size()) : line.end;
    case VK_UP: return IsMulti(hwnd) ? VerticalMove(hwnd, e, -1) : -1;
    case VK_DOWN: return IsMulti(hwnd) ? VerticalMove(hwnd, e, 1) : -1;
    default: return -1;
  }
}

bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

void KeyDown(HWND hwnd, Edit& e, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int target = MoveTarget(hwnd, e, vk, ctrl);
  if (target >= 0) {
    // An arrow without Shift or Ctrl drops a selection at its edge on that side and does not step
    // past it.
    if (!shift && SelMin(e) != SelMax(e) && (vk == VK_LEFT || vk == VK_RIGHT) && !ctrl) {
      target = vk == VK_LEFT ? SelMin(e) : SelMax(e);
    }
    e.caret = target;
    if (!shift) e.anchor = target;
    e.typing = false;
    Refresh(hwnd, e);
    return;
  }
  if (vk == VK_DELETE && !ReadOnly(hwnd)) {
    if (shift) Copy(hwnd, e);
    if (SelMin(e) != SelMax(e)) {
      DeleteRange(hwnd, e, SelMin(e), SelMax(e));
    } else {
      DeleteRange(hwnd, e, e.caret, StepRight(e.text, e.caret));
    }
  } else if (vk == VK_INSERT && ctrl) {
    Copy(hwnd, e);
  } else if (vk == VK_INSERT && shift && !ReadOnly(hwnd)) {
    Paste(hwnd, e);
  }
}

void Char(HWND hwnd, Edit& e, BYTE ch) {
  switch (ch) {
    // The codes are Ctrl with a letter: 0x01 is A, 0x03 C, 0x16 V, 0x18 X and 0x1A Z. Copy and
    // select all come before the read-only test because they change nothing in the text.
    case 0x03: Copy(hwnd, e); return;
    case 0x01:
      e.anchor = 0;
      e.caret = static_cast<int>(e.text.size());
      Refresh(hwnd, e);
      return;
    default: break;
  }
  if (ReadOnly(hwnd)) return;
  switch (ch) {
    case 0x16: Paste(hwnd, e); return;
    case 0x18:
      Copy(hwnd, e);
      DeleteRange(hwnd, e, SelMin(e), SelMax(e));
      return;
    case 0x1A: Undo(hwnd, e); return;
    case VK_BACK:
      if (SelMin(e) != SelMax(e)) {
        DeleteRange(hwnd, e, SelMin(e), SelMax(e));
      } else {
        DeleteRange(hwnd, e, StepLeft(e.text, e.caret), e.caret);
      }
      return;
    case '\r':
      if (IsMulti(hwnd) && !ReplaceSelection(hwnd, e, "\r\n", true)) MessageBeep(0xFFFFFFFF);
      return;
    default: break;
  }
  if (ch < 0x20) return;
  if (!ReplaceSelection(hwnd, e, std::string(1, static_cast<char>(ch)), true)) MessageBeep(0xFFFFFFFF);
}

// ---- Mouse ----

POINT ClientPoint(LPARAM lParam) {
  auto v = static_cast<std::uintptr_t>(lParam);
  // Signed, because a captured mouse gives negative coordinates left of or above the control.
  return POINT{static_cast<SHORT>(LOWORD(v)), static_cast<SHORT>(HIWORD(v))};
}

void MouseDown(HWND hwnd, Edit& e, WPARAM keys, LPARAM lParam, bool twice) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Taking the focus runs other windows' handlers, which may destroy this control and with it e.
  if (State(hwnd) == nullptr) return;
  SetCapture(hwnd);
  Measure m(hwnd);
  int pos = PointToPos(hwnd, m, e, ClientPoint(lParam));
  if (twice) {
    // The step to the right makes a press at a word's first letter find that word and not the one
    // before: in "one two", 4 becomes 5, WordLeft gives 4 and WordRight 7. A gap after the word is
    // selected with it.
    e.anchor = WordLeft(e.text, StepRight(e.text, pos));
    e.caret = std::max(e.anchor, WordRight(e.text, e.anchor));
  } else {
    e.caret = pos;
    if ((keys & MK_SHIFT) == 0) e.anchor = pos;
  }
  e.typing = false;
  Refresh(hwnd, e);
}

void MouseMove(HWND hwnd, Edit& e, LPARAM lParam) {
  if (GetCapture() != hwnd) return;
  Measure m(hwnd);
  int pos = PointToPos(hwnd, m, e, ClientPoint(lParam));
  if (pos == e.caret) return;
  e.caret = pos;
  Refresh(hwnd, e);
}

// ---- Painting ----

void PaintLine(HDC dc, const Measure& m, const Edit& e, const Line& line, int x, int y, const std::string& shown) {
  // Clamped to the line, a selection that lies elsewhere becomes an empty middle run, which draw
  // skips.
  int from = std::clamp(SelMin(e), line.start, line.end), to = std::clamp(SelMax(e), line.start, line.end);
  auto draw = [&](int a, int b, bool selected) {
    if (b <= a) return;
    // Measured from the line's start and not from the run's, so the runs meet where the caret and
    // the mouse expect them.
    int left = x + m.Width(e.text, line.start, a);
    if (selected) {
      RECT r{left, y, x + m.Width(e.text, line.start, b), y + m.LineHeight()};
      gdi::FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    COLORREF old = selected ? gdi::SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
    gdi::TextOut(dc, left, y, shown.c_str() + a, b - a);
    if (selected) gdi::SetTextColor(dc, old);
  };
  draw(line.start, from, false);
  // The selection is highlighted only while the control has the focus; without it the selection is
  // still kept.
  draw(from, to, GetFocus() == WindowFromDC(dc));
  draw(to, line.end, false);
}

void Paint(HWND hwnd, Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  bool greyed = !IsWindowEnabled(hwnd) || ReadOnly(hwnd);
  HBRUSH brush = ControlBrush(hwnd, dc, greyed ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // Set after ControlBrush, so grey stands over a text colour chosen there.
  if (!IsWindowEnabled(hwnd)) gdi::SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT client;
  GetClientRect(hwnd, &client);
  // Fills the whole client area, as WM_ERASEBKGND leaves it untouched.
  gdi::FillRect(dc, &client, brush);
  {
    Measure m(hwnd);
    HGDIOBJ oldFont = gdi::SelectObject(dc, ControlFont(hwnd));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    std::string shown = m.password() ? std::string(e.text.size(), '*') : e.text;
    std::vector<Line> lines = Lines(e.text);
    RECT area = TextArea(hwnd);
    gdi::IntersectClipRect(dc, area.left, client.top, area.right, client.bottom);
    for (int i = IsMulti(hwnd) ? e.firstLine : 0; i < static_cast<int>(lines.size()); ++i) {
      int y = LineTop(hwnd, m, e, i);
      if (y > client.bottom) break;
      int x = area.left + AlignOffset(hwnd, m, e, lines[i]) - e.scrollX;
      PaintLine(dc, m, e, lines[i], x, y, shown);
    }
    gdi::SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

// ---- Focus and messages ----

void GainFocus(HWND hwnd, Edit& e) {
  Measure m(hwnd);
  CreateCaret(hwnd, nullptr, 1, m.LineHeight());
  // The caret must exist before it can be placed, and it is placed before it is shown so that it
  // does not flash at an old spot.
  PlaceCaret(hwnd, e);
  ShowCaret(hwnd);
  // The highlight depends on the focus, so the text is painted again here and in LoseFocus.
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, EN_SETFOCUS);
}

void LoseFocus(HWND hwnd) {
  DestroyCaret();
  InvalidateRect(hwnd, nullptr, TRUE);
  if (GetCapture() == hwnd) ReleaseCapture();
  NotifyParent(hwnd, EN_KILLFOCUS);
}

void SetText(HWND hwnd, Edit& e, LPCSTR text) {
  e.text = text != nullptr ? text : "";
  if (!IsMulti(hwnd)) e.text = e.text.substr(0, e.text.find_first_of("\r\n"));
  if (static_cast<int>(e.text.size()) > e.limit) e.text.resize(static_cast<size_t>(e.limit));
  e.anchor = e.caret = 0;
  e.scrollX = 0;
  e.firstLine = 0;
  e.canUndo = false;
  e.modified = false;
  Refresh(hwnd, e);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

LRESULT GetText(const Edit& e, WPARAM size, LPSTR buffer) {
  if (buffer == nullptr || size == 0) return 0;
  // The size counts the closing zero: a text of 5 and a size of 4 copy 3 bytes and answer 3.
  size_t n = std::min(e.text.size(), static_cast<size_t>(size) - 1);
  e.text.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

void SetSelection(HWND hwnd, Edit& e, WPARAM start, LPARAM end) {
  int length = static_cast<int>(e.text.size());
  // A -1 arrives as a huge WPARAM; the casts make it negative again.
  auto s = static_cast<int>(static_cast<std::intptr_t>(start));
  auto t = static_cast<int>(end);
  if (s < 0) {  // -1 removes the selection, leaving the caret
    e.anchor = e.caret;
  } else {
    e.anchor = std::min(s, length);
    // An end below 0 or past the text means its end, so 0 and -1 select everything and leave the
    // caret last.
    e.caret = (t < 0 || t > length) ? length : t;
  }
  e.typing = false;
  Refresh(hwnd, e);
}

void SetLimit(HWND hwnd, Edit& e, WPARAM limit) {
  e.limit = limit == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(limit, 0x7FFFFFFE));
  if (static_cast<int>(e.text.size()) > e.limit) {
    // A lowered limit cuts the text at hand, and anchor and caret follow so that they stay within
    // it.
    e.text.resize(static_cast<size_t>(e.limit));
    e.anchor = std::min(e.anchor, e.limit);
    e.caret = std::min(e.caret, e.limit);
    Refresh(hwnd, e);
  }
}

// A multi-line field wants every key but Tab, Escape and, unless it has
// ES_WANTRETURN, Return: in a dialog those move on, cancel and press the
// default button.
LRESULT DialogCode(HWND hwnd, const MSG* msg) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (!IsMulti(hwnd)) return code;
  if (msg != nullptr && msg->message == WM_KEYDOWN) {
    bool wanted = msg->wParam != VK_TAB && msg->wParam != VK_ESCAPE &&
                  (msg->wParam != VK_RETURN || (Style(hwnd) & ES_WANTRETURN));
    if (!wanted) return code;
  }
  return code | DLGC_WANTALLKEYS;
}

LRESULT EditMessage(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd, e); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DialogCode(hwnd, reinterpret_cast<const MSG*>(lParam));
    case WM_VSCROLL: Scroll(hwnd, e, true, wParam); return 0;
    case WM_HSCROLL: Scroll(hwnd, e, false, wParam); return 0;
    case WM_MOUSEWHEEL: Wheel(hwnd, e, wParam, lParam); return 0;
    case WM_SETTEXT: SetText(hwnd, e, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: return GetText(e, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e.text.size());
    case WM_SETFOCUS: GainFocus(hwnd, e); return 0;
    case WM_KILLFOCUS: LoseFocus(hwnd); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, e, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: Char(hwnd, e, static_cast<BYTE>(wParam)); return 0;
    case WM_LBUTTONDOWN: MouseDown(hwnd, e, wParam, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(hwnd, e, wParam, lParam, true); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, e, lParam); return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SIZE:
    case WM_SETFONT: {
      // The default handling comes first; the control keeps no font in its own state, so Refresh
      // must measure after it.
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      Refresh(hwnd, e);
      return result;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Goes through Char, as WM_PASTE does, for its read-only test.
    case WM_CUT: Char(hwnd, e, 0x18); return 0;
    case WM_COPY: Copy(hwnd, e); return 0;
    case WM_PASTE: Char(hwnd, e, 0x16); return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) DeleteRange(hwnd, e, SelMin(e), SelMax(e));
      return 0;
    case WM_UNDO:
    case EM_UNDO: Undo(hwnd, e); return TRUE;
    case EM_CANUNDO: return e.canUndo;
    case EM_EMPTYUNDOBUFFER: e.canUndo = false; return 0;
    case EM_GETSEL:
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin(e));
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax(e));
      // The packed answer holds 16 bits for each end; the pointers get the full values.
      return MAKELONG(static_cast<WORD>(SelMin(e)), static_cast<WORD>(SelMax(e)));
    case EM_SETSEL: SetSelection(hwnd, e, wParam, lParam); return 0;
    case EM_SCROLLCARET: Refresh(hwnd, e); return TRUE;
    case EM_REPLACESEL: ReplaceSelection(hwnd, e, reinterpret_cast<LPCSTR>(lParam), false); return 0;
    case EM_LIMITTEXT: SetLimit(hwnd, e, wParam); return 0;
    case EM_GETLIMITTEXT: return e.limit;
    case EM_GETMODIFY: return e.modified;
    case EM_SETMODIFY: e.modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(e.text).size());
    case EM_SETREADONLY: {
      auto style = Style(hwnd);
      // The style bit is the state itself; ReadOnly reads it back on each use.
      SetWindowLong(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    auto e = std::make_unique<Edit>();
    e->text = cs->lpszName != nullptr ? cs->lpszName : "";
    if ((cs->style & ES_MULTILINE) == 0) e->text = e->text.substr(0, e->text.find_first_of("\r\n"));
    if (static_cast<int>(e->text.size()) > e->limit) e->text.resize(static_cast<size_t>(e->limit));
    // From here the window owns the state; WM_NCDESTROY deletes it.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(e.release()));
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    delete State(hwnd);
    // Cleared so that a later message finds no state and goes to DefWindowProc.
    SetWindowLongPtr(hwnd, 0, 0);
    return 0;
  }
  Edit* e = State(hwnd);
  if (e == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return EditMessage(hwnd, *e, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass() {
  // The 8 extra bytes hold the Edit pointer. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive,
  // and there is no background brush because Paint fills the background.
  WNDCLASS wc{CS_PARENTDC | CS_GLOBALCLASS | CS_DBLCLKS, EditProc, 0, 8, nullptr, nullptr,
              LoadCursor(nullptr, IDC_IBEAM), nullptr, nullptr, WC_EDIT};
  RegisterClass(&wc);
}

}  // namespace win::internal
