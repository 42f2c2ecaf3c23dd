// The field pop-up base. The pop-up is a free-standing window of its kind
// (its window resource has reference value 1), opened from the window
// resource its kind names in the table of window ids per kind.

#include "windows/field_popup.h"

#include <cstring>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/resource_files.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/sysmetrics.h"
#include "windows/field_key_filters.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Number of the Fset resource that holds the table, not a count of entries; the table itself is
// indexed directly by window kind.
constexpr std::int32_t kWindowIdsPerKind = 1000;
constexpr std::int32_t kEnterCharacter = 13;
constexpr std::int32_t kEscapeCharacter = 27;

// Puts the text into window n's edit control, all of it selected; false
// when n has no edit host field.
bool SetEditTextOfOrigin(const char* text, std::int32_t n) {
  if (!IsValidWindowNumber(n) || AppWindows[n].editHostFieldId == 0 || AppWindows[n].editHwnd == nullptr) return false;
  win::HWND edit = AppWindows[n].editHwnd;
  // Selects the old text first, then the new text again after SetWindowText, because replacing the
  // text discards the selection.
  win::SendMessage(edit, win::EM_SETSEL, 0, -1);
  win::SetWindowText(edit, text);
  win::SendMessage(edit, win::EM_SETSEL, 0, -1);
  return true;
}

// The filter is a bitmap with one bit per byte value: 'A' (65) is bit 1 of byte 8. The cast to
// unsigned keeps characters above 127 from giving a negative index. An empty text passes.
bool PassesKeyFilter(const char* text, const AppWindowSlot& slot) {
  for (const char* c = text; *c != '\0'; ++c) {
    const auto ch = static_cast<std::uint8_t>(*c);
    if ((slot.keyFilter[ch / 8] & (1u << (ch % 8))) == 0) return false;
  }
  return true;
}

bool IsDateInput(std::int32_t kind) { return kind == kInputDate || kind == kInputDateOrEmpty; }
bool IsNumberInput(std::int32_t kind) { return kind == kInputNumber || kind == kInputAmount; }

}  // namespace

// Returns 0 for an invalid kind or when the table can't be loaded. The entry is copied out before
// the resource is released.
std::int32_t WindowResourceIdOfKind(std::int32_t kind) {
  if (!IsValidWindowKind(kind)) return 0;
  const auto* table = static_cast<const std::int16_t*>(GetResource(MakeResType("Fset"), kWindowIdsPerKind));
  if (table == nullptr) return 0;
  const std::int32_t id = table[kind];
  ReleaseResource(const_cast<std::int16_t*>(table));
  return id;
}

// The window that is current at construction serves as the origin until OnOpenWithRecord takes one
// from its parameter.
FieldPopupController::FieldPopupController(std::int32_t kind)
    : WindowController(kind), kind_(kind), origin_(CurrentWindow) {}

std::int32_t FieldPopupController::OwnWindow() const { return FindWindowSlot(kind_); }

std::int32_t FieldPopupController::OnOpen() {
  // Must be determined before OpenAppWindow, since afterwards the pop-up's own window would be
  // found in either case.
  OpenMarkedAlreadyOpen = OwnWindow() != -1;
  if (OpenAppWindow(kind_, WindowResourceIdOfKind(kind_)) == 0) return 0;
  if (NoFailureNorAlreadyOpen()) {
    AppWindowSlot& slot = AppWindows[CurrentWindow];
    win::HWND hidden = FindChildWindowById(kHiddenFocusControlId, CurrentWindow);
    if (hidden != nullptr) {
      // The slot's focus record is filled in before SetFocus, which sends its messages at once, so
      // handlers run by the focus change already see the hidden control there.
      slot.focusKind = 1;
      slot.focusHwnd = hidden;
      slot.focusFieldId = -1;
      win::SetFocus(hidden);
      win::MoveWindow(hidden, -10, -10, 1, 1, win::TRUE);
      win::ShowWindow(hidden, win::SW_HIDE);
    }
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t FieldPopupController::OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) {
  if (flag == 0) return 0;
  // The high half is the window number: origin 3 with '5' (53) arrives as 196661, and 196661 >> 16
  // gives 3.
  const std::int32_t origin = parameter >> 16;
  // Text and field rectangle are taken before OnOpen, which opens another window and moves the
  // focus away from the field.
  sys::CString text = GetEditControlTextOfWindow(origin);
  win::RECT fieldRect{0, 0, 0, 0};
  const std::int32_t host = IsValidWindowNumber(origin) ? AppWindows[origin].editHostFieldId : 0;
  if (host != 0) {
    fieldRect = GetFieldRectById(host, origin);
    win::POINT topLeft{fieldRect.left, fieldRect.top}, bottomRight{fieldRect.right, fieldRect.bottom};
    win::ClientToScreen(AppWindows[origin].hwnd, &topLeft);
    win::ClientToScreen(AppWindows[origin].hwnd, &bottomRight);
    fieldRect = win::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  const std::int32_t result = OnOpen();
  // If the pop-up was already open, this block is skipped: origin_ and valueText_ keep their
  // values and just the placement below still runs.
  if (result != 0 && NoFailureNorAlreadyOpen() && IsValidWindowNumber(origin)) {
    origin_ = origin;
    const AppWindowSlot& from = AppWindows[origin];
    AppWindowSlot& own = AppWindows[CurrentWindow];
    own.editInputKind = from.editInputKind;
    own.editDecimals = from.editDecimals;
    own.editCurrency = from.editCurrency;
    // Text that is empty or doesn't parse as the field's kind leaves valueText_ as it was.
    if (!text.IsEmpty()) {
      if (IsDateInput(from.editInputKind) && ParseDate(text, 0) != 0) {
        valueText_ = text;
      } else if (IsNumberInput(from.editInputKind) && ParseFractionNumber(text, from.editDecimals) != 0) {
        valueText_ = text;  // the parse leaves the plain number without trailing zeros
      }
    }
  }
  PlaceBelowField(fieldRect);
  return result;
}

bool FieldPopupController::PlaceBelowField(const win::RECT& fieldScreenRect) {
  const std::int32_t own = OwnWindow();
  if (own == -1) return false;
  win::HWND hwnd = AppWindows[own].hwnd;
  win::RECT window{};
  WindowRectForPlacement(hwnd, 1, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  // With a field ending at right 500, bottom 300 and a pop-up of 200 by 150, left is 300 and top
  // 300, so it would cover 300..500 by 300..450. If that leaves the area, the pop-up stays where
  // it opened instead of being shifted to fit.
  const int left = fieldScreenRect.right - width, top = fieldScreenRect.bottom;
  const win::RECT area = FullScreenClientRect(hwnd);
  if (left < area.left || top < area.top || left + width > area.right || top + height > area.bottom) return false;
  MoveWindowKeepSize(hwnd, left, top, true);
  return true;
}

void WindowRectForPlacement(win::HWND window, std::int32_t mode, win::RECT* rect) {
  *rect = win::RECT{0, 0, 0, 0};
  if (mode != 0 && mode != 1) return;
  win::GetWindowRect(window, rect);
  if (mode == 0) {
    // The bottom takes the old top before the top moves up: a window top of 100 and a caption
    // height of 23 give the strip 77..100.
    rect->bottom = rect->top;
    rect->top -= win::GetSystemMetrics(win::SM_CYCAPTION);
  }
}

void MoveWindowKeepSize(win::HWND window, int x, int y, bool repaint) {
  win::RECT rect{};
  win::GetWindowRect(window, &rect);
  win::MoveWindow(window, x, y, rect.right - rect.left, rect.bottom - rect.top, repaint ? win::TRUE : win::FALSE);
}

std::int32_t FieldPopupController::PutValueBack(const char* text) {
  sys::CString value = text != nullptr ? sys::CString(text) : valueText_;
  if (IsValidWindowNumber(origin_)) {
    const AppWindowSlot& origin = AppWindows[origin_];
    if (IsNumberInput(origin.editInputKind)) {
      // The parse can rewrite its argument, so it gets a copy; if it fails, value is still the
      // text as given.
      sys::CString number = value;
      if (ParseFractionNumber(number, origin.editDecimals) != 0) {
        value = FormatNumberString(origin.editDecimals, ParsedNumberValue);
      }
    }
    const auto length = static_cast<std::int32_t>(std::strlen(value));
    // A maximum length of 0 or less means no limit. Length and filter are tested on the formatted
    // number, not on the text passed in.
    const bool fits = origin.editMaxLength <= 0 || length <= origin.editMaxLength;
    if (fits && PassesKeyFilter(value, origin)) {
      if (commitOnPutBack_ && origin.editHostFieldId != 0) return SetEditControlTextAndCommit(value, 1, origin_);
      if (SetEditTextOfOrigin(value, origin_)) return 1;
    }
  }
  win::MessageBeep(0);
  return 0;
}

std::int32_t FieldPopupController::OnKey(KeyEvent key) {
  // Enter closes the pop-up whatever PutValueBack returns; a refused value is signalled by the
  // beep alone.
  if (key.character == kEnterCharacter) {
    PutValueBack(nullptr);
    PostClose();
    return 1;
  }
  if (key.character == kEscapeCharacter) {
    PostClose();
    return 1;
  }
  return 0;
}
