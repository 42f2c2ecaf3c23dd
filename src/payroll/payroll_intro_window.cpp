// The Process Payroll introduction; see payroll_intro_window.h.
#include "payroll/payroll_intro_window.h"

#include "core/drawing_primitives.h"
#include "core/drawing_port.h"
#include "core/field_text.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "win/controls.h"
#include "objects/context_menus.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/text_style.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 8050;
constexpr std::int16_t kLinkTextItem = 10;
constexpr std::int16_t kRunHelpItem = 11;
constexpr std::int16_t kSetupHelpItem = 12;
constexpr std::int32_t kLinkTextField = 103;
constexpr std::int32_t kPictureField = 104;
constexpr std::int32_t kIntroPicture = 11000;
constexpr std::int32_t kFirstPeriodField = 105;
constexpr std::int32_t kLastPeriodField = 111;
constexpr std::int32_t kPeriodPicture = 11002;
constexpr std::int32_t kProcessPayrollKind = 208;
constexpr gdi::COLORREF kLinkColour = 0xCC0000;  // blue

void DrawPictureField(std::int32_t field, std::int32_t picture, std::int32_t window) {
  if (FindFieldIndexById(field, window) < 0) return;
  const gdi::RECT rect = GetFieldRectById(field, window);
  DrawPictureInRect(2, picture, &rect, 0, true);
}

void ShowBox(std::int32_t window) {
  if (win::HWND box = FindChildWindowById(kPayrollIntroBox, window)) {
    const bool ticked = GetPreferenceFlag(kPrefShowPayrollIntro) != 0;
    win::SendMessage(box, win::BM_SETCHECK, ticked ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
}

}  // namespace

void PayrollIntro_OpenHelp(std::int16_t item) { OpenHelpPageByName(GetIndString(kTexts, item).c_str()); }

PayrollIntroWindow::PayrollIntroWindow() : WindowController(kPayrollIntroKind, 0, 0, 0) {}

std::int32_t PayrollIntroWindow::OnOpen() {
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  SetHoverMode(kHoverTracks | kHoverDraws);
  AddHotField(kPayrollIntroLinkField);
  ShowBox(ControllerWindowIndex());
  return 1;
}

void PayrollIntroWindow::HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* text,
                                       gdi::COLORREF* colour, gdi::COLORREF* hoverColour) {
  if (fieldId != kPayrollIntroLinkField) {
    *fieldIdOut = -1;
    return;
  }
  *fieldIdOut = kLinkTextField;
  *text = GetIndString(kTexts, kLinkTextItem);
  *colour = kLinkColour;
  *hoverColour = StandardColours[kColourHighlight];
}

// The link is drawn here in both states, so the frame's plain hover drawing
// is not used.
void PayrollIntroWindow::OnHotFieldChanged(std::int32_t) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(kLinkTextField, own);
  if (index >= 0) InvalidateFieldAt(index, own);
}

std::int32_t PayrollIntroWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (slot->fields[fieldIndex].id != kPayrollIntroLinkField) return WindowController::OnFieldHit(fieldIndex);
  PayrollIntro_OpenHelp(kRunHelpItem);
  return 1;
}

void PayrollIntroWindow::ToggleShown() {
  const std::int32_t shown = GetPreferenceFlag(kPrefShowPayrollIntro) != 0 ? 0 : 1;
  if (BeginUpdate()) {
    SetPreferenceFlag(kPrefShowPayrollIntro, shown);
    EndUpdate();
  }
  ShowBox(ControllerWindowIndex());
}

void PayrollIntroWindow::GoOn() {
  PostClose();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) AppWindows[own].windowFlags |= kWindowPlacementNotKept;
  PostAppEvent(kOpenKindQueue, kProcessPayrollKind);
}

std::int32_t PayrollIntroWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kPayrollIntroRunHelp: PayrollIntro_OpenHelp(kRunHelpItem); return 1;
    case kPayrollIntroSetupHelp: PayrollIntro_OpenHelp(kSetupHelpItem); return 1;
    case kPayrollIntroBox: ToggleShown(); return 1;
    case kOkButtonId: GoOn(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t PayrollIntroWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  const AppWindowSlot* slot = &AppWindows[own];
  DrawPictureField(kPictureField, kIntroPicture, own);
  for (std::int32_t field = kFirstPeriodField; field <= kLastPeriodField; ++field) {
    DrawPictureField(field, kPeriodPicture, own);
  }
  std::int32_t target = -1;
  sys::CString text;
  gdi::COLORREF colour = 0;
  gdi::COLORREF hot = 0;
  HotFieldStyle(kPayrollIntroLinkField, &target, &text, &colour, &hot);
  if (FindFieldIndexById(target, own) < 0) return 1;
  const gdi::RECT rect = GetFieldRectById(target, own);
  TextStyle style;
  style.Set(DataFont.fontNumber, kStyleUnderline, DataFont.pointSize);
  PortColourSaver colours;
  colours.SetColours(slot->hoverField == kPayrollIntroLinkField ? hot : colour, StandardColours[0]);
  DrawTextJustified(text.c_str(), kJustifyLeft, &rect);
  colours.Restore();
  return 1;
}

void RegisterPayrollIntroWindow() {
  RegisterControllerClass(kPayrollIntroKind, [](std::int32_t) -> WindowController* { return new PayrollIntroWindow(); });
}
