// The dialog manager (see dialog_manager.h).
//
// Template layout written here: the header (style, extended style 0, item
// count, x, y, cx, cy), an empty menu, the default class and the title as a
// wide string; then each item on a 4-byte boundary (style, extended style 0,
// x, y, cx, cy, id, class 0xFFFF plus atom, title as a wide string or as the
// ordinal 0xFFFF plus number for item 100, and an empty creation-data word).
// Coordinates are dialog units: x * 4 / base width, y * 8 / base height.
#include "windows/dialog_manager.h"
#include "windows/posted_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/checked_calls.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "sys/codepage.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "windows/window_table.h"

// Turns stored dialog resources into in-memory Windows templates and runs them, either modally for
// alerts or as registered modeless dialogs. The item list is read and checked, converted to dialog
// units and written word by word into a global block, from which the dialog is created. Modeless
// dialogs have an entry in a linked list that holds their enabled flags and draw handlers; their
// procedure looks the entry up and reports a choice through this variable, which the message loop
// polls. A dialog must be opened before handlers are set or the loop runs, and closing it frees
// the entry and its template.
std::int16_t ItemHit = 0;

namespace {

// Bounds both the static item buffer and the slot array of an entry. ReadDialogItems rejects
// longer lists, so item numbers from a list that was read can index the slots without another
// check.
constexpr std::int32_t kMaxDialogItems = 255;
// Predefined class atoms of the Windows dialog template format; they follow the 0xFFFF marker in
// an item in place of a class name.
constexpr win::WORD kAtomButton = 0x80, kAtomEdit = 0x81, kAtomStatic = 0x82;
// In dialog units, not pixels: it is compared after the item's rectangle has been converted.
constexpr std::int32_t kMinButtonHeight = 12;

// 'ALRT': rectangle, item list id, stage word.
constexpr std::int32_t kAlertItemsOffset = 8;
constexpr std::int32_t kAlertStageOffset = 10;
constexpr std::int32_t kAlertSize = 12;
// 'DLOG': rectangle, procedure id, visible byte, reference constant, item
// list id, title.
constexpr std::int32_t kDlogVisibleOffset = 10;
constexpr std::int32_t kDlogRefConOffset = 14;
constexpr std::int32_t kDlogItemsOffset = 18;
constexpr std::int32_t kDlogTitleOffset = 20;
// 'CNTL' as converted: rectangle (top, left, bottom, right), value, visible
// byte, maximum, minimum, procedure id, reference constant, title.
constexpr std::int32_t kCntlValueOffset = 8;
constexpr std::int32_t kCntlVisibleOffset = 10;
constexpr std::int32_t kCntlMaxOffset = 12;
constexpr std::int32_t kCntlMinOffset = 14;
constexpr std::int32_t kCntlProcIdOffset = 16;
constexpr std::int32_t kCntlRefConOffset = 18;
constexpr std::int32_t kCntlTitleOffset = 22;

// For resources kept in big-endian order. The cast makes 0xFFFF come out as -1, which the item
// count and coordinates depend on.
std::int16_t Big16(const std::uint8_t* p) { return static_cast<std::int16_t>((p[0] << 8) | p[1]); }
std::int32_t Big32(const std::uint8_t* p) {
  // The top byte is widened to unsigned first, because shifting a byte of 0x80 or more by 24 as a
  // signed int would overflow.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
}
// Used for the converted 'CNTL' data, which is in the machine's own byte order. Copying instead of
// casting the pointer avoids any alignment requirement.
std::int16_t Native16(const std::uint8_t* p) {
  std::int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
std::int32_t Native32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A stored short rectangle (top, left, bottom, right) as an AppRect, in the
// pixels it declares. The items' texts are drawn in the unscaled label and
// button fonts, so a frame and items shrunk by a scaling rule would cut
// their lines off.
AppRect StoredRect(const std::uint8_t* stored) {
  // The stored order is top, left, bottom, right, while AppRect starts with left, hence the
  // crossed offsets.
  return AppRect{Big16(stored + 2), Big16(stored), Big16(stored + 6), Big16(stored + 4)};
}

// Holds a loaded resource for the length of a scope and releases it on every return path. Copying
// is deleted because two copies would release the same data twice. Pointers into data must not
// outlive the object.
struct Resource {
  Resource(const char (&type)[5], std::int32_t id)
      : data(static_cast<std::uint8_t*>(GetResource(MakeResType(type), id))),
        size(data == nullptr ? 0 : GetHandleSize(data)) {}
  ~Resource() {
    if (data != nullptr) ReleaseResource(data);
  }
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  // Must stay declared before size: members are initialised in declaration order, and the
  // initialiser of size reads data.
  std::uint8_t* data;
  // Zero when the resource is missing, so a size check also fails for it.
  std::int32_t size;
};

// ---- Template writing ------------------------------------------------------

class TemplateWriter {
 public:
  void Word(win::WORD w) { words_.push_back(w); }
  // Low word first, the little-endian order in which Windows reads the template's 32-bit fields.
  void Dword(win::DWORD d) {
    Word(static_cast<win::WORD>(d & 0xFFFF));
    Word(static_cast<win::WORD>(d >> 16));
  }
  // Keeps the low 16 bits, so a negative coordinate survives as two's complement: -6 is written as
  // 0xFFFA.
  void Short(std::int32_t v) { Word(static_cast<win::WORD>(static_cast<std::int16_t>(v))); }
  // Converts through UTF-8 and decodes that by hand into one word per character, then adds the
  // terminating zero. An empty string therefore still writes one word, which the template format
  // needs.
  void Wide(const char* ansi) {
    std::string utf8 = sys::Utf8FromAnsi(ansi);
    for (std::size_t i = 0; i < utf8.size();) {
      auto c = static_cast<unsigned char>(utf8[i]);
      std::uint32_t code = c;
      // The lead byte tells how many bytes follow. For 0xC3 0xA9 one byte follows: 0xC3 & 0x1F is
      // 3, and (3 << 6) | 0x29 gives 0xE9.
      int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (extra > 0) code = c & (extra == 2 ? 0x0F : 0x1F);
      // The size test in the condition stops a sequence cut off at the end of the string from
      // reading past it.
      for (int k = 1; k <= extra && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
      Word(static_cast<win::WORD>(code));
      i += 1 + extra;
    }
    Word(0);
  }
  // The buffer counts 16-bit words, so an odd count means the next item would start off a 4-byte
  // boundary; one zero word corrects it.
  void AlignDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::size_t Bytes() const { return words_.size() * 2; }
  const win::WORD* Data() const { return words_.data(); }

 private:
  std::vector<win::WORD> words_;
};

// Base width and height of the dialog font in pixels, with the conversion from pixels to dialog
// units. With a base of 8 by 16, 100 pixels become 50 units in either direction; the division
// drops any remainder.
struct DialogUnits {
  std::int32_t bx, by;
  std::int32_t X(std::int32_t x) const { return x * 4 / bx; }
  std::int32_t Y(std::int32_t y) const { return y * 8 / by; }
};

// The base units arrive packed in one value, width in the low word and height in the high word.
DialogUnits CurrentUnits() {
  auto units = static_cast<std::uint32_t>(win::GetDialogBaseUnits());
  DialogUnits u{static_cast<std::int32_t>(units & 0xFFFF), static_cast<std::int32_t>(units >> 16)};
  // A zero base would make X and Y divide by zero, so it is replaced by 1.
  if (u.bx == 0) u.bx = 1;
  if (u.by == 0) u.by = 1;
  return u;
}

// Writes the fixed header; the order of the calls is the binary layout. The count must equal the
// number of AppendDialogItem calls that follow, since Windows reads that many items.
void NewDialogTemplate(TemplateWriter& w, win::DWORD style, std::int32_t count, std::int32_t x, std::int32_t y,
                       std::int32_t cx, std::int32_t cy, const char* title) {
  w.Dword(style);
  w.Dword(0);
  w.Word(static_cast<win::WORD>(count));
  w.Short(x);
  w.Short(y);
  w.Short(cx);
  w.Short(cy);
  // Two zero words: no menu, then the default dialog class.
  w.Word(0);
  w.Word(0);
  // A title shorter than two characters is written as an empty one.
  w.Wide(std::strlen(title) < 2 ? "" : title);
}

void AppendDialogItem(TemplateWriter& w, win::DWORD style, std::int32_t x, std::int32_t y, std::int32_t cx,
                      std::int32_t cy, std::int32_t id, win::WORD atom, const char* title) {
  // Must come before the first field of each item: the previous item's title may end on an odd
  // word, and Windows looks for the next item on a 4-byte boundary.
  w.AlignDword();
  w.Dword(style);
  w.Dword(0);
  w.Short(x);
  w.Short(y);
  w.Short(cx);
  w.Short(cy);
  w.Word(static_cast<win::WORD>(id));
  w.Word(0xFFFF);
  w.Word(atom);
  // The icon item names its picture by number, so its title arrives as decimal text and is written
  // as the marker 0xFFFF plus the ordinal instead of a string.
  if (id == kAlertIconItem) {
    w.Word(0xFFFF);
    w.Word(static_cast<win::WORD>(std::atoi(title)));
  } else {
    w.Wide(title);
  }
  w.Word(0);
}

// The alert icon's place in dialog units, and the room kept between it and
// a text beside it: a text laid out closer starts after the icon instead,
// narrower by as much, so the icon never covers its lines.
constexpr std::int32_t kAlertIconEdge = 6;
constexpr std::int32_t kAlertIconSize = 16;
constexpr std::int32_t kAlertIconGap = 4;

// Works in dialog units. The text must start at 6 + 16 + 4 = 26 or later: x 20 with width 100
// becomes x 26 with width 94, which leaves the right edge in place. A text whose top is at 22 or
// lower lies below the icon and is left alone.
void KeepTextRightOfIcon(std::int32_t* x, std::int32_t* cx, std::int32_t y) {
  const std::int32_t start = kAlertIconEdge + kAlertIconSize + kAlertIconGap;
  if (y >= kAlertIconEdge + kAlertIconSize || *x >= start) return;
  *cx -= start - *x;
  *x = start;
}

// Centres the rectangle in the frame's client area, or on the screen when there is no frame,
// without changing its size. In a client area 800 wide, a rectangle from 50 to 350 moves to 250 to
// 550.
void CenterDialogRect(AppRect* rect) {
  win::RECT client{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)};
  if (FrameWindow != nullptr) win::GetClientRect(FrameWindow, &client);
  std::int32_t left = (client.right - client.left - (rect->right - rect->left)) / 2;
  // A dialog wider than the area keeps its stored position on both axes, since this returns before
  // the vertical step.
  if (left < 0) return;
  rect->right += left - rect->left;
  rect->left = left;
  // The caption height is subtracted because the rectangle covers the client part of the dialog
  // and the caption is added above it.
  std::int32_t top =
      (client.bottom - client.top - (rect->bottom - rect->top) - win::GetSystemMetrics(win::SM_CYCAPTION)) / 2;
  if (top < 0) return;
  rect->bottom += top - rect->top;
  rect->top = top;
  if (FrameWindow == nullptr) return;
  // The dialog will be owned by the last active popup, and its position counts from its owner. The
  // offset between the two windows is therefore added: with the frame at 100 and the popup at 140,
  // left drops by 40.
  win::HWND popup = win::GetLastActivePopup(FrameWindow);
  if (popup == FrameWindow || popup == nullptr) return;
  win::RECT frameRect, popupRect;
  win::GetWindowRect(FrameWindow, &frameRect);
  win::GetWindowRect(popup, &popupRect);
  rect->left += frameRect.left - popupRect.left;
  rect->right += frameRect.left - popupRect.left;
  rect->top += frameRect.top - popupRect.top;
  rect->bottom += frameRect.top - popupRect.top;
}

// ---- Modeless dialogs --------------------------------------------------------

struct ModelessDialogEntry {
  ModelessDialogEntry* next;
  win::HWND dialog;
  std::int16_t resourceId;
  sys::HGLOBAL templateBlock;
  std::int16_t itemCount;
  struct Slot {
    // Taken from the item list while the template is built. ModelessDialogProc and
    // ModelessDialogLoop report an item through ItemHit only if this is set, whatever the state of
    // its control; a filter's own answer is not checked against it.
    bool enabled;
    // Draws an owner-drawn item on WM_DRAWITEM; null until SetDialogItemHandler is called, and
    // then nothing is drawn for it.
    DialogItemHandler handler;
  } slots[kMaxDialogItems + 1];
};
ModelessDialogEntry* modelessDialogs = nullptr;
// The entry the template being built registers; it gets its window once the
// dialog exists.
ModelessDialogEntry* entryBeingBuilt = nullptr;

// A non-null window is matched by handle alone and the resource id is ignored; the id counts only
// when the window is null. Null is returned when no entry fits.
ModelessDialogEntry* FindModelessDialog(win::HWND dialog, std::int32_t resourceId) {
  for (ModelessDialogEntry* e = modelessDialogs; e != nullptr; e = e->next) {
    if ((dialog != nullptr && e->dialog == dialog) || (dialog == nullptr && e->resourceId == resourceId)) return e;
  }
  return nullptr;
}

ModelessDialogEntry* NewModelessDialogEntry(std::int32_t resourceId, std::int32_t itemCount) {
  // The empty braces zero the whole entry, so each slot starts disabled and without a handler.
  auto* entry = new ModelessDialogEntry{};
  entry->resourceId = static_cast<std::int16_t>(resourceId);
  entry->itemCount = static_cast<std::int16_t>(itemCount);
  ModelessDialogEntry** tail = &modelessDialogs;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = entry;
  return entry;
}

void RemoveModelessDialogEntry(ModelessDialogEntry* entry) {
  // Walks the links themselves rather than the entries, so removing the first entry needs no
  // special case.
  for (ModelessDialogEntry** at = &modelessDialogs; *at != nullptr; at = &(*at)->next) {
    if (*at == entry) {
      *at = entry->next;
      break;
    }
  }
  if (entry->templateBlock != nullptr) sys::GlobalFree(entry->templateBlock);
  delete entry;
}

bool IsClass(win::HWND hwnd, const char* name) {
  char buffer[32];
  win::GetClassName(hwnd, buffer, sizeof buffer);
  // Compared without regard to case, because Windows reports its own classes as "Button" or "Edit"
  // while the callers pass capitals.
  return strcasecmp(buffer, name) == 0;
}

// Walks the ids upward from 1 and stops at the first gap, which suits templates whose items are
// numbered by their place in the list.
void SetItemFonts(win::HWND dialog) {
  for (int id = 1;; ++id) {
    win::HWND item = win::GetDlgItem(dialog, id);
    if (item == nullptr) break;
    // Asks the control itself for its kind: those that answer as push buttons get the button font,
    // the rest the label font.
    win::LRESULT code = win::SendMessage(item, win::WM_GETDLGCODE, 0, 0);
    bool button = (code & (win::DLGC_DEFPUSHBUTTON | win::DLGC_UNDEFPUSHBUTTON)) != 0;
    gdi::HFONT font = button ? ButtonFont.font : LabelFont.font;
    if (font != nullptr) win::SendMessage(item, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(font), 1);
  }
}

// The dialog's own default button. The default look moves with the focus
// among push buttons, so the look alone does not tell which one it is.
win::HWND DialogDefaultButton(win::HWND dialog) {
  auto def = static_cast<std::uintptr_t>(win::SendMessage(dialog, win::DM_GETDEFID, 0, 0));
  // The high word says whether the dialog has a default button at all; only then is the low word
  // its id.
  if (win::HIWORD(def) != win::DC_HASDEFID) return nullptr;
  return win::GetDlgItem(dialog, win::LOWORD(def));
}

std::intptr_t ModelessDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      win::HWND parent = win::GetParent(dialog);
      // The owner is disabled while the dialog is open, so a modeless dialog behaves like a modal
      // one. CloseModelessDialog enables it again.
      if (parent != nullptr) win::EnableWindow(parent, win::FALSE);
      SetItemFonts(dialog);
      win::HWND proposed = reinterpret_cast<win::HWND>(wParam);
      if (proposed == nullptr) return 1;
      win::HWND edit = nullptr, defaultButton = nullptr, button = nullptr;
      win::HWND at = proposed;
      // Goes once round the tab order backwards from the proposed control, remembering the first
      // edit field, default button and plain push button it meets. It ends when it is back at the
      // start or finds no further control.
      do {
        if (edit == nullptr && IsClass(at, "EDIT")) edit = at;
        if (IsClass(at, "BUTTON")) {
          win::LRESULT code = win::SendMessage(at, win::WM_GETDLGCODE, 0, 0);
          if ((code & win::DLGC_DEFPUSHBUTTON) != 0 && defaultButton == nullptr) defaultButton = at;
          if ((code & win::DLGC_UNDEFPUSHBUTTON) != 0 && button == nullptr) button = at;
        }
        at = win::GetNextDlgTabItem(dialog, at, win::TRUE);
      } while (at != nullptr && at != proposed);
      if (win::HWND own = DialogDefaultButton(dialog)) defaultButton = own;
      // Focus goes to an edit field first, so the user can type at once, then to the default
      // button, any push button, or the control Windows proposed.
      win::HWND focus = edit != nullptr ? edit : defaultButton != nullptr ? defaultButton
                                              : button != nullptr       ? button
                                                                        : proposed;
      win::SetFocus(focus);
      // Zero tells Windows that the focus was set here; answering 1 would let it move the focus to
      // the proposed control.
      return 0;
    }
    case win::WM_DRAWITEM: {
      // Finds nothing until OpenModelessDialog has stored the window in the entry, so drawing
      // requests sent during creation are passed over.
      ModelessDialogEntry* entry = FindModelessDialog(dialog, 0);
      std::int32_t item = static_cast<std::int32_t>(wParam);
      if (entry != nullptr && item >= 1 && item <= entry->itemCount && entry->slots[item].handler != nullptr) {
        entry->slots[item].handler(dialog, item);
      }
      return 0;
    }
    case win::WM_MEASUREITEM: return 1;
    case win::WM_COMMAND: {
      auto control = reinterpret_cast<win::HWND>(lParam);
      // Commands from menus and accelerators carry no control window and are not choices of an
      // item.
      if (control == nullptr) return 0;
      std::int32_t notification = static_cast<std::int32_t>(wParam >> 16);
      if (notification == win::EN_SETFOCUS) {
        win::SetFocus(control);
        return 1;
      }
      // Zero is a button click; other notifications, such as changes in an edit field, do not
      // choose an item.
      if (notification != 0) return 0;
      std::int32_t item = static_cast<std::int32_t>(wParam & 0xFFFF);
      ModelessDialogEntry* entry = FindModelessDialog(dialog, 0);
      if (entry == nullptr) return 1;
      // Escape arrives from Windows as command 2. When item 2 is not a button and is disabled, for
      // instance a text in a dialog with only an OK button, it is answered as item 1.
      if (item == 2 && !IsClass(control, "BUTTON") && entry->itemCount >= 2 && !entry->slots[2].enabled) item = 1;
      if (item >= 1 && item <= entry->itemCount && entry->slots[item].enabled) {
        // This ends ModelessDialogLoop, which tests the variable after each message.
        ItemHit = static_cast<std::int16_t>(item);
      }
      return 1;
    }
    default: return 0;
  }
}

// ---- The alert dialog procedure ---------------------------------------------

void SubstituteItemParams(win::HWND dialog) {
  for (int id = 1;; ++id) {
    win::HWND item = win::GetDlgItem(dialog, id);
    if (item == nullptr) break;
    char text[1024];
    // Reads at most 255 characters into the larger buffer, which leaves room for the parameter
    // texts to lengthen the string.
    if (win::GetWindowText(item, text, 256) == 0) break;
    if (SubstituteDialogParams(text, sizeof text)) win::SetWindowText(item, text);
  }
}

std::intptr_t AlertDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      SetItemFonts(dialog);
      SubstituteItemParams(dialog);
      win::HWND proposed = reinterpret_cast<win::HWND>(wParam);
      win::HWND defaultButton = nullptr, button = nullptr;
      win::HWND at = proposed;
      while (at != nullptr) {
        win::LRESULT code = win::SendMessage(at, win::WM_GETDLGCODE, 0, 0);
        // Has no null test, unlike the line below, so the last default-looking button in tab order
        // wins here; the dialog's own default id still overrides it.
        if ((code & win::DLGC_DEFPUSHBUTTON) != 0) defaultButton = at;
        if ((code & win::DLGC_UNDEFPUSHBUTTON) != 0 && button == nullptr) button = at;
        at = win::GetNextDlgTabItem(dialog, at, win::FALSE);
        if (at == proposed) break;
      }
      if (win::HWND own = DialogDefaultButton(dialog)) defaultButton = own;
      win::HWND focus = defaultButton != nullptr ? defaultButton : button;
      // Without a push button the answer 1 leaves the focus to Windows.
      if (focus == nullptr) return 1;
      win::SetFocus(focus);
      return 0;
    }
    case win::WM_COMMAND: {
      if (lParam == 0 || (wParam >> 16) != 0) return 0;
      // A click on another item ends the alert with the nearest usable
      // button at or below its id.
      std::int32_t id = static_cast<std::int32_t>(wParam & 0xFFFF);
      // With buttons 1 and 2, a click on text item 4 steps down through 3 and ends the alert with
      // 2. The walk stops at 1 without testing that item.
      while (id > 1) {
        win::HWND item = win::GetDlgItem(dialog, id);
        if (item != nullptr && IsClass(item, "BUTTON") && win::IsWindowEnabled(item) && win::IsWindowVisible(item))
          break;
        --id;
      }
      win::EndDialog(dialog, id < 1 ? 1 : id);
      return 1;
    }
    default: return 0;
  }
}

// Whether the run answers every alert by itself (tests, hidden runs).
std::int16_t RunAlertThroughDialogManager(std::int16_t alertId, std::int16_t iconCode) {
  // The alert runs its own message loop, so the current window and its port are put back
  // afterwards and the caller goes on drawing where it was.
  std::int32_t savedWindow = CurrentWindow;
  std::int16_t result = RunModalDialog(alertId, nullptr, iconCode);
  CurrentWindow = savedWindow;
  SelectWindowPort(savedWindow);
  return result;
}

}  // namespace

bool ReadDialogItems(std::int32_t ditlId, DialogItem* items, std::int32_t capacity, std::int32_t* count) {
  *count = 0;
  Resource ditl("DITL", ditlId);
  if (ditl.data == nullptr || ditl.size < 2) return false;
  // The list stores its item count less one, so a stored -1 means an empty list and 0 means one
  // item.
  std::int32_t n = Big16(ditl.data) + 1;
  if (n < 0) n = 0;
  if (n > kMaxDialogItems) return false;
  std::int32_t at = 2;
  for (std::int32_t i = 0; i < n; ++i) {
    // Each item has 14 fixed bytes: 4 that are skipped, 8 of rectangle, the kind and the text
    // length. They are checked before the length byte is read, and the text itself right after.
    if (at + 14 > ditl.size) return false;
    std::int32_t length = ditl.data[at + 13];
    if (at + 14 + length > ditl.size) return false;
    // Items beyond the capacity are still checked and counted, but not stored.
    if (items != nullptr && i < capacity) {
      DialogItem& item = items[i];
      item.rect = StoredRect(ditl.data + at + 4);
      item.kind = ditl.data[at + 12] & 0x7F;
      // The high bit of the kind byte marks a disabled item; the lower seven bits are the kind.
      item.enabled = (ditl.data[at + 12] & 0x80) == 0;
      // The length is a single byte, so at most 255 characters plus the terminator fill the
      // 256-byte text exactly.
      std::memcpy(item.text, ditl.data + at + 14, static_cast<std::size_t>(length));
      item.text[length] = 0;
    }
    at += 14 + length;
    // Items start on even offsets: a text of 5 characters at offset 2 ends at 21, and the next
    // item begins at 22.
    at += at & 1;
  }
  *count = n;
  return true;
}

bool SubstituteDialogParams(char* text, std::size_t size) {
  sys::CString s(text);
  SubstituteParams(s, GetParamText(0), GetParamText(1), GetParamText(2), GetParamText(3));
  // Returning early on an unchanged text leaves the buffer alone and spares the caller a needless
  // window update.
  if (std::strcmp(s, text) == 0) return false;
  std::strncpy(text, s, size - 1);
  // strncpy writes no terminator when the result fills the buffer, so a longer text is cut off
  // here.
  text[size - 1] = 0;
  return true;
}

sys::HGLOBAL BuildDialogTemplate(std::int32_t resourceId, std::int32_t ditlId, const char* title, AppRect rect,
                                 std::int32_t refCon, std::int32_t iconCode, std::int32_t defaultItem,
                                 bool visible) {
  (void)refCon;
  // Static because 255 items with their texts are too large to put on the stack lightly. One build
  // must finish before another starts, as they share this buffer.
  static DialogItem items[kMaxDialogItems];
  std::int32_t count = 0;
  if (!ReadDialogItems(ditlId, items, kMaxDialogItems, &count)) return nullptr;
  win::DWORD style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | (visible ? win::WS_VISIBLE : 0u);
  if (iconCode == 0) {
    // Only modeless dialogs are registered; an alert's result comes from EndDialog and needs no
    // entry. This follows the read, so an unreadable list leaves no entry behind.
    entryBeingBuilt = NewModelessDialogEntry(resourceId, count);
  }
  CenterDialogRect(&rect);
  DialogUnits u = CurrentUnits();
  TemplateWriter w;
  // The icon counts as one more item only for icon codes above 1, matching the condition under
  // which it is appended below. The height gets 10 extra dialog units.
  NewDialogTemplate(w, style, count + (iconCode > 1 ? 1 : 0), u.X(rect.left), u.Y(rect.top),
                    u.X(rect.right - rect.left), u.Y(rect.bottom - rect.top) + 10, title);
  bool inRadioRun = false;
  for (std::int32_t i = 0; i < count; ++i) {
    const DialogItem& item = items[i];
    std::int32_t number = i + 1;
    std::int32_t x = u.X(item.rect.left), y = u.Y(item.rect.top);
    // Both edges are converted before subtracting, so rounding matches that of neighbouring items.
    // With a base width of 8, left 10 and right 70 give 5 and 35, hence a width of 31.
    std::int32_t cx = u.X(item.rect.right) - x + 1, cy = u.Y(item.rect.bottom) - y + 1;
    if (iconCode == 0) entryBeingBuilt->slots[number].enabled = item.enabled;
    win::DWORD itemStyle = win::WS_CHILD | win::WS_VISIBLE;
    win::DWORD disabled = item.enabled ? 0u : win::WS_DISABLED;
    win::WORD atom = kAtomButton;
    char text[1024];
    std::strcpy(text, item.text);
    switch (item.kind) {
      case kItemPushButton:
        itemStyle |= (number == defaultItem ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON) | win::WS_GROUP |
                     win::WS_TABSTOP | disabled;
        break;
      case kItemCheckBox: itemStyle |= win::BS_CHECKBOX | win::WS_GROUP | win::WS_TABSTOP | disabled; break;
      case kItemRadioButton:
        // Only the first radio button of a run opens a group and takes a tab stop; the others join
        // it, so the arrow keys move within the run.
        itemStyle |= win::BS_RADIOBUTTON | disabled | (inRadioRun ? 0u : win::WS_GROUP | win::WS_TABSTOP);
        break;
      case kItemStaticText:
        atom = kAtomStatic;
        itemStyle |= win::SS_NOPREFIX;
        // Done while building, so the parameters must be set before the dialog is opened; later
        // changes do not reach this text.
        SubstituteDialogParams(text, sizeof text);
        if (iconCode > 1) KeepTextRightOfIcon(&x, &cx, y);
        break;
      case kItemEditText:
        atom = kAtomEdit;
        // The disabled style is not applied to edit fields: one marked disabled can still be typed
        // in, but its keys are not reported as a hit.
        itemStyle |= win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL;
        break;
      case kItemKind7:
        atom = kAtomStatic;
        text[0] = 0;
        break;
      case kItemUser:
        itemStyle |= win::BS_OWNERDRAW | disabled;
        text[0] = 0;
        break;
      default: itemStyle |= win::BS_OWNERDRAW | disabled; break;
    }
    bool radio = item.kind == kItemRadioButton;
    // The first item after a run of radio buttons starts a new group; without it that item would
    // belong to the radio group.
    if (!radio && inRadioRun) itemStyle |= win::WS_GROUP;
    inRadioRun = radio;
    if (item.kind == kItemPushButton || item.kind == kItemCheckBox || item.kind == kItemRadioButton ||
        item.kind == kItemEditText) {
      if (cy < kMinButtonHeight) {
        // Grows equally up and down so that the centre stays put. A height of 8 becomes 12 with y
        // two units higher; 9 becomes 11, as half of 3 rounds down to 1.
        std::int32_t grow = (kMinButtonHeight - cy) / 2;
        y -= grow;
        cy += 2 * grow;
      }
    }
    AppendDialogItem(w, itemStyle, x, y, cx, cy, number, atom, text);
  }
  if (iconCode > 1) {
    AppendDialogItem(w, win::WS_CHILD | win::WS_VISIBLE | win::SS_ICON, kAlertIconEdge, kAlertIconEdge, kAlertIconSize,
                     kAlertIconSize, kAlertIconItem, kAtomStatic,
                     std::to_string(kAlertIconOrdinal).c_str());
  }
  sys::HGLOBAL block = sys::GlobalAlloc(sys::GMEM_MOVEABLE, w.Bytes());
  if (block == nullptr) return nullptr;
  std::memcpy(sys::GlobalLock(block), w.Data(), w.Bytes());
  sys::GlobalUnlock(block);
  // From here the entry owns the block and frees it on removal. For an alert the caller owns it.
  if (iconCode == 0) entryBeingBuilt->templateBlock = block;
  return block;
}

std::int16_t RunModalDialog(std::int16_t alertId, void* /*filter*/, std::int16_t iconCode) {
  Resource alert("ALRT", alertId);
  if (alert.data == nullptr || alert.size < kAlertSize) return 0;
  // Saved only after the resource check, so the early return leaves the flag untouched.
  std::int32_t savedFailure = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  win::MessageBeep(win::MB_ICONEXCLAMATION);
  char title[256];
  LoadProgramText(kStrAlertTitle, title);
  // The high bit of this stage byte makes item 2 the default button instead of item 1.
  std::int32_t defaultItem = (alert.data[kAlertStageOffset] & 0x80) != 0 ? 2 : 1;
  sys::HGLOBAL block = BuildDialogTemplate(alertId, Big16(alert.data + kAlertItemsOffset), title,
                                           StoredRect(alert.data), 0, iconCode, defaultItem, true);
  std::int16_t result = 0;
  if (block != nullptr) {
    // An alert raised over an open dialog is owned by that dialog, not by the frame, so it stays
    // above it and blocks it.
    win::HWND owner = FrameWindow != nullptr ? win::GetLastActivePopup(FrameWindow) : nullptr;
    auto* dialogTemplate = static_cast<const win::DLGTEMPLATE*>(sys::GlobalLock(block));
    result = static_cast<std::int16_t>(win::DialogBoxIndirectParam(nullptr, dialogTemplate, owner, AlertDialogProc, 0));
    sys::GlobalUnlock(block);
    sys::GlobalFree(block);
  }
  ProgramFailureFlag = savedFailure;
  return result;
}

win::HWND OpenModelessDialog(std::int32_t dialogId) {
  Resource dlog("DLOG", dialogId);
  // The extra byte is the title's length byte, which is read next; the title that follows is
  // checked against the block separately.
  if (dlog.data == nullptr || dlog.size < kDlogTitleOffset + 1) return nullptr;
  std::int32_t length = dlog.data[kDlogTitleOffset];
  if (kDlogTitleOffset + 1 + length > dlog.size) return nullptr;
  char title[256];
  std::memcpy(title, dlog.data + kDlogTitleOffset + 1, static_cast<std::size_t>(length));
  title[length] = 0;
  // A dialog stored without a title shows the program's own.
  if (length == 0) LoadProgramText(kStrProgramTitle, title);
  sys::HGLOBAL block = BuildDialogTemplate(dialogId, Big16(dlog.data + kDlogItemsOffset), title,
                                           StoredRect(dlog.data), Big32(dlog.data + kDlogRefConOffset), 0, 0,
                                           dlog.data[kDlogVisibleOffset] != 0);
  if (block == nullptr) return nullptr;
  // BuildDialogTemplate hands the new entry over through this variable. It is cleared at once, so
  // a dialog opened later cannot pick up this entry.
  ModelessDialogEntry* entry = entryBeingBuilt;
  entryBeingBuilt = nullptr;
  win::HWND owner = FrameWindow != nullptr ? win::GetLastActivePopup(FrameWindow) : nullptr;
  auto* dialogTemplate = static_cast<const win::DLGTEMPLATE*>(sys::GlobalLock(block));
  win::HWND dialog = win::CreateDialogIndirectParam(nullptr, dialogTemplate, owner, ModelessDialogProc, 0);
  sys::GlobalUnlock(block);
  if (dialog == nullptr) {
    // Frees the template block too, so the block must not be freed separately here.
    RemoveModelessDialogEntry(entry);
    return nullptr;
  }
  // From now on the dialog's messages find their entry, and handlers can be set for its items.
  entry->dialog = dialog;
  return dialog;
}

void ModelessDialogLoop(DialogFilter filter, std::int16_t* result) {
  win::HWND dialog = FrontWindow();
  if (dialog != nullptr) win::UpdateWindow(dialog);
  // Drops a choice left over from an earlier dialog, which would otherwise end this loop at once.
  ItemHit = 0;
  while (ItemHit == 0) {
    win::MSG msg;
    if (win::GetMessage(&msg, nullptr, 0, 0) <= 0) continue;
    // IsDialogMessage handles and dispatches the dialog's own messages, so only the others are
    // dispatched here. During that call the dialog procedure may already have set ItemHit.
    if (dialog == nullptr || !win::IsDialogMessage(dialog, &msg)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
      continue;
    }
    if (ItemHit != 0) break;
    bool key = msg.message == win::WM_CHAR ||
               (msg.message == win::WM_KEYDOWN && (msg.wParam == win::VK_ESCAPE || msg.wParam == win::VK_RETURN));
    if (!key) continue;
    if (filter != nullptr) {
      // A filter ends the loop by returning true, whatever number it stored. If it returns false
      // but stored an item, the search below is skipped and the loop ends as well.
      if (filter(dialog, &msg, &ItemHit)) break;
    } else if (msg.message == win::WM_KEYDOWN && msg.wParam == win::VK_RETURN) {
      ItemHit = 1;
      break;
    }
    ModelessDialogEntry* entry = FindModelessDialog(dialog, 0);
    for (std::int32_t i = 1; entry != nullptr && i <= entry->itemCount && ItemHit == 0; ++i) {
      if (!entry->slots[i].enabled) continue;
      win::HWND item = win::GetDlgItem(dialog, i);
      // A key typed in an enabled edit field counts as a hit on that field, so the caller can
      // react to each keystroke.
      if (item != nullptr && item == msg.hwnd && IsClass(item, "EDIT")) ItemHit = static_cast<std::int16_t>(i);
    }
  }
  *result = ItemHit;
}

void CloseModelessDialog(win::HWND dialog) {
  win::HWND parent = win::GetParent(dialog);
  if (parent == nullptr || !win::IsWindow(parent)) parent = FrameWindow;
  if (parent != nullptr) {
    // The owner is enabled before the dialog is destroyed; otherwise Windows would find it
    // disabled and might activate another program's window.
    win::EnableWindow(parent, win::TRUE);
    win::SetFocus(parent);
  }
  win::DestroyWindow(dialog);
  // The handle serves only as a search key by now. The entry is kept until the window is gone, so
  // messages sent during destruction still find it.
  ModelessDialogEntry* entry = FindModelessDialog(dialog, 0);
  if (entry != nullptr) RemoveModelessDialogEntry(entry);
}

void SetDialogItemHandler(win::HWND dialog, std::int32_t item, DialogItemHandler handler) {
  ModelessDialogEntry* entry = FindModelessDialog(dialog, 0);
  // An unknown dialog or an item number out of range is ignored without a report.
  if (entry == nullptr || item < 1 || item > entry->itemCount) return;
  entry->slots[item].handler = handler;
}

win::HWND GetNewControl(std::int32_t id, win::HWND parent) {
  Resource cntl("CNTL", id);
  if (cntl.data == nullptr || cntl.size < kCntlTitleOffset + 1) {
    for (int i = 0; i < 3; ++i) win::MessageBeep(win::MB_OK);
    char format[256], title[256], text[300];
    LoadProgramText(kStrControlNotAvailable, format);
    LoadProgramText(kStrFatalErrorTitle, title);
    std::snprintf(text, sizeof text, format, static_cast<short>(id));
    win::MessageBox(nullptr, text, title, win::MB_OKCANCEL | win::MB_TASKMODAL);
    // The code below depends on this not returning, since it reads the data without another check.
    ExitProgram();
  }
  const std::uint8_t* d = cntl.data;
  AppRect rect{Native16(d + 2), Native16(d), Native16(d + 6), Native16(d + 4)};
  char title[256];
  // The search for the terminator is bounded by the block, so a title without one ends with the
  // resource.
  std::size_t length = strnlen(reinterpret_cast<const char*>(d + kCntlTitleOffset),
                               static_cast<std::size_t>(cntl.size - kCntlTitleOffset));
  if (length > 255) length = 255;
  std::memcpy(title, d + kCntlTitleOffset, length);
  title[length] = 0;
  // The resource stores the maximum before the minimum, while the function takes the minimum
  // first. The reference constant becomes the control's id.
  return NewControlWindow(parent, rect, title, d[kCntlVisibleOffset] != 0, Native16(d + kCntlValueOffset),
                          Native16(d + kCntlMinOffset), Native16(d + kCntlMaxOffset), Native16(d + kCntlProcIdOffset),
                          Native32(d + kCntlRefConOffset));
}

// One variable serves all subclassed controls, which works because they are all of the button
// class and share its procedure.
win::WNDPROC PreviousControlProc = nullptr;

namespace {
win::WNDPROC controlSubclassProc = nullptr;
}  // namespace

win::HWND NewControlWindow(win::HWND parent, const AppRect& rect, const char* title, bool visible,
                           std::int32_t value, std::int32_t minimum, std::int32_t maximum, std::int32_t procId,
                           std::int32_t controlId) {
  // The procedure id selects the kind: 16 a scroll bar, 1 and 9 check boxes, 2 and 10 radio
  // buttons, 654, 668 and 2048 upwards owner-drawn buttons, and the remaining ids plain push
  // buttons.
  bool scrollBar = procId == 16;
  bool ownerDrawn = procId == 654 || procId == 668 || procId >= 2048;
  win::DWORD style = win::WS_CHILD | win::WS_CLIPSIBLINGS | (visible ? win::WS_VISIBLE : 0u);
  std::int32_t width = rect.right - rect.left;
  std::int32_t top = rect.top, bottom = rect.bottom;
  if (scrollBar) {
    // A bar taller than it is wide becomes vertical; otherwise it keeps the default horizontal
    // style.
    if (width < bottom - top) style |= win::SBS_VERT;
  } else if (procId == 1 || procId == 9) {
    style |= win::BS_CHECKBOX;
  } else if (procId == 2 || procId == 10) {
    style |= win::BS_RADIOBUTTON;
  } else if (ownerDrawn) {
    style |= win::BS_OWNERDRAW;
  } else {
    style |= win::BS_PUSHBUTTON;
  }
  // For buttons the bottom edge is inclusive, hence the extra pixel; a scroll bar's is not.
  std::int32_t height = scrollBar ? bottom - top : bottom - top + 1;
  if (procId == 1 || procId == 2 || procId == 9 || procId == 10) {
    // Grows a check box or radio button to the cell height one pixel at a time, first at the top,
    // then at the bottom. From 13 to 16 the top moves up by 2 and the bottom down by 1.
    for (bool moveTop = true; height < CheckBoxCellHeight; moveTop = !moveTop, ++height) {
      if (moveTop) --top;
    }
  }
  win::HWND control =
      CreateWindowChecked(scrollBar ? "SCROLLBAR" : "BUTTON", title, style, rect.left, top, width, height, parent,
                          reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(controlId)), nullptr, nullptr);
  // Scroll bars leave here, so they get no font, properties or subclass procedure. The range is
  // set before the position, because a position outside the current range would be clamped.
  if (scrollBar) {
    win::SendMessage(control, win::SBM_SETRANGE, static_cast<win::WPARAM>(minimum), maximum);
    win::SendMessage(control, win::SBM_SETPOS, static_cast<win::WPARAM>(value), 0);
    return control;
  }
  bool labelFont = procId == 8 || procId == 9 || procId == 10 || ownerDrawn;
  gdi::HFONT font = labelFont ? LabelFont.font : ButtonFont.font;
  if (font != nullptr) win::SendMessage(control, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(font), 0);
  if (procId < 2048) win::SendMessage(control, win::BM_SETCHECK, static_cast<win::WPARAM>(value), 0);
  // The procedure id is kept with the window as a property, so it can be looked up from the handle
  // alone; owner-drawn buttons keep their value the same way.
  win::SetProp(control, "PROCID", reinterpret_cast<win::HANDLE>(static_cast<std::intptr_t>(procId)));
  if (ownerDrawn) win::SetProp(control, "TVVAL", reinterpret_cast<win::HANDLE>(static_cast<std::intptr_t>(value)));
  if (controlSubclassProc != nullptr) {
    PreviousControlProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtr(control, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(controlSubclassProc)));
  }
  return control;
}

// Affects only controls made after the call; those that exist keep the procedure they have.
void SetControlSubclassProc(win::WNDPROC proc) { controlSubclassProc = proc; }

namespace {

// The fatal dialog: its two texts are the alert parameters ^0 and ^1; it
// answers once OK was pressed.
bool ShowFatalDialog() {
  win::HWND dialog = OpenModelessDialog(kFatalDialogId);
  if (dialog == nullptr) return false;
  // Shows the window even when the resource marks it as hidden, since the loop below waits for the
  // user's answer.
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  while (item != 1) ModelessDialogLoop(nullptr, &item);
  CloseModelessDialog(dialog);
  return true;
}

}  // namespace

// Passes both functions to the core code as callbacks, so it can raise alerts without depending on
// this module.
void InstallDialogManager() {
  SetModalAlertRunner(RunAlertThroughDialogManager);
  SetFatalDialogHook(ShowFatalDialog);
}

win::HWND GetDialogItemRect(win::HWND dialog, std::int32_t item, std::int16_t* type, win::RECT* rect) {
  win::HWND control = win::GetDlgItem(dialog, item);
  if (control == nullptr) return nullptr;
  if (type != nullptr) *type = static_cast<std::int16_t>(win::GetWindowLongPtr(control, win::GWL_STYLE) & 0xFFFF);
  if (rect != nullptr) {
    win::GetWindowRect(control, rect);
    // A RECT is laid out as two points, so both corners are converted from screen to dialog
    // coordinates in one call.
    win::MapWindowPoints(nullptr, dialog, reinterpret_cast<win::POINT*>(rect), 2);
  }
  return control;
}

void HideDialogItem(win::HWND dialog, std::int32_t item) {
  win::HWND control = win::GetDlgItem(dialog, item);
  if (control == nullptr) return;
  win::ShowWindow(control, win::SW_HIDE);
  SwapMnemonicMarker(control, false);
}

void MoveDialogItem(win::HWND dialog, std::int32_t item, const AppRect& rect) {
  win::HWND control = win::GetDlgItem(dialog, item);
  if (control == nullptr) return;
  // Both edges belong to the item, so left 10 and right 29 give a width of 20.
  win::MoveWindow(control, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, win::TRUE);
}

std::intptr_t RunProgramDialog(std::int32_t templateId, win::HWND owner, win::DLGPROC proc, win::LPARAM param) {
  const win::ProgramResource* found = win::FindProgramResource(win::RT_DIALOG, templateId);
  // A template shorter than the fixed header is treated like a missing one, before anything in it
  // is read.
  if (found == nullptr || found->size < sizeof(win::DLGTEMPLATE)) return -1;
  // Copied so that the template is read on 16-bit boundaries.
  std::vector<win::WORD> words((found->size + 1) / 2 + 1, 0);
  // The word count is rounded up and one zero word added, so an odd size still fits. The copy
  // lives until the modal call returns.
  std::memcpy(words.data(), found->data, found->size);
  return win::DialogBoxIndirectParam(nullptr, reinterpret_cast<const win::DLGTEMPLATE*>(words.data()), owner, proc,
                                     param);
}
