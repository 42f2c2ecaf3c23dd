// The About window (see about_window.h).
#include "shell/about_window.h"

#include "core/drawing_port.h"
#include "core/field_text.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/text_style.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

// Builds the window's text on demand from string lists: AboutFieldText turns a field id into its
// string, and both field loading and extra painting ask it, so the two agree. The order of the
// acknowledgements is settled once, in the constructor, while the tax table line looks at
// PayrollAvailable at each request. Opening is posted to the event queue, and closing works on the
// handle found in the window table.
constexpr std::int32_t kPictureField = 100;
constexpr std::int32_t kNameField = 201;
constexpr std::int32_t kVersionField = 202;
constexpr std::int32_t kReleaseField = 203;
constexpr std::int32_t kTaxTablesField = 205;
constexpr std::int32_t kFirstCreditField = 300;
constexpr std::int32_t kAboutPicture = 16900;
constexpr std::int16_t kStartupTextList = 20045;
constexpr int kTaxTablesItem = 77;
constexpr std::int32_t kTextPointSize = 8;
constexpr std::uint32_t kCloseWithoutSaving = 0x20;
constexpr std::int32_t kTextFields[] = {kNameField, kVersionField, kReleaseField, kTaxTablesField};

sys::CString WithVersion(int item) {
  sys::CString text = GetIndString(kAboutTextList, item);
  SubstituteParams(text, GetIndString(kAboutVersionList, 1), "", "", "");
  return text;
}

}  // namespace

AboutWindowController::AboutWindowController() : WindowController(kAboutWindowKind) {
  std::int32_t n = 0;
  // The entries are packed without gaps: 10, 1, 2, 3, 4, 5, 6, 7 with payroll; without it 3 drops
  // out and 4 to 7 move up one place. The places left over keep their 0. Nothing checks n, so a
  // longer list needs a larger kAboutCreditCount.
  for (std::int32_t item : {10, 1, 2}) credits_[n++] = item;
  if (PayrollAvailable) credits_[n++] = 3;
  for (std::int32_t item : {4, 5, 6, 7}) credits_[n++] = item;
}

std::int32_t AboutWindowController::GetCreditLine(std::int32_t i) const {
  return i >= 0 && i < kAboutCreditCount ? credits_[i] : 0;
}

sys::CString AboutWindowController::AboutFieldText(std::int32_t fieldId) const {
  switch (fieldId) {
    case kNameField: return GetIndString(kAboutTextList, 1);
    case kVersionField: return WithVersion(2);
    case kReleaseField: return WithVersion(3);
    case kTaxTablesField: {
      if (!PayrollAvailable) return sys::CString();
      sys::CString text = GetIndString(kStartupTextList, kTaxTablesItem);
      SubstituteParams(text, FormatTaxTableDate(), "", "", "");
      return text;
    }
    default: break;
  }
  const std::int32_t line = fieldId - kFirstCreditField;
  if (line < 0 || line >= kAboutCreditCount || GetCreditLine(line) == 0) return sys::CString();
  return GetIndString(kAboutCreditList, GetCreditLine(line));
}

std::int32_t AboutWindowController::LoadFieldText(std::int32_t fieldIndex, const sys::CString& /*text*/) {
  const AppWindowSlot* slot = CurrentSlot();
  // The index is checked against the slot before it is used on the fields; the text passed in is
  // ignored in favour of the field's own.
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  return WindowController::LoadFieldText(fieldIndex, AboutFieldText(slot->fields[fieldIndex].id));
}

std::int32_t AboutWindowController::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kAboutCloseButton) {
    PostClose();
    const std::int32_t own = ControllerWindowIndex();
    // The flag lives in the window's table slot, so it can be set only while the controller still
    // has one; -1 is no valid index.
    if (own != -1) AppWindows[own].windowFlags |= kCloseWithoutSaving;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t AboutWindowController::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with 1 and must draw nothing.
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  if (FindFieldIndexById(kPictureField, own) >= 0) {
    const gdi::RECT picture = GetFieldRectById(kPictureField, own);
    DrawPicture(0, kAboutPicture, &picture, false);
  }
  TextStyle style;
  style.SetSize(kTextPointSize);
  auto draw = [own, this](std::int32_t fieldId) {
    // A field the window lacks is skipped, so the loops below may name every possible id.
    if (FindFieldIndexById(fieldId, own) < 0) return;
    const gdi::RECT rect = GetFieldRectById(fieldId, own);
    DrawTextJustified(AboutFieldText(fieldId), kJustifyLeft, &rect);
  };
  for (std::int32_t fieldId : kTextFields) draw(fieldId);
  for (std::int32_t line = 0; line < kAboutCreditCount; ++line) draw(kFirstCreditField + line);
  return 1;
}

void RegisterAboutWindowClass() {
  RegisterControllerClass(kAboutWindowKind, [](std::int32_t) -> WindowController* { return new AboutWindowController(); });
}

void OpenAboutWindow() { PostAppEvent(kOpenKindQueue, kAboutWindowKind, 0); }

win::HWND AboutWindowHandle() {
  const std::int32_t slot = FindWindowSlot(kAboutWindowKind);
  return slot >= 0 ? AppWindows[slot].hwnd : nullptr;
}

void CloseAboutWindow() {
  win::HWND about = AboutWindowHandle();
  if (about != nullptr) CloseAppWindow(about);
}
