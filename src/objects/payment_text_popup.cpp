// The payment text pop-up and the payment notice; see payment_text_popup.h.
#include "objects/payment_text_popup.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "win/controls.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/shell_open.h"
#include "windows/text_style.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

PaymentDetailsState PaymentDetailsShared;

namespace {

constexpr std::int32_t kEditLineField = 1;
constexpr std::int32_t kCaptionField = 2;
constexpr std::int32_t kLinkHotField = 1;
constexpr std::int32_t kLinkTextField = 2;
constexpr std::int32_t kMessageField = 3;
constexpr std::int32_t kClearAndCloseControl = 0x4000;
constexpr std::int32_t kTabCharacter = 9;
constexpr std::int32_t kEnterCharacter = 13;
constexpr std::int32_t kSaleKind = 26;
constexpr std::int32_t kCaptionColour = 5;
constexpr std::uint32_t kLinkColour = 0xCC0000;  // blue
constexpr std::int32_t kMaxPopupText = 255;

// Draws a text field of the current window in a colour and face.
void DrawFieldText(std::int32_t field, const sys::CString& text, gdi::COLORREF colour, std::int32_t face) {
  const std::int32_t index = FindFieldIndexById(field, CurrentWindow);
  if (index < 0) return;
  const gdi::RECT rect = GetFieldRectById(field, CurrentWindow);
  EraseRect(&rect);
  TextStyle style;
  if (face != 0) style.SetFace(face);
  PortColourSaver colours;
  colours.SetColours(colour, 0xFFFFFF);
  DrawTextJustified(text, kJustifyLeft, &rect);
}

KeyEvent EnterKey() {
  KeyEvent key{};
  key.character = kEnterCharacter;
  return key;
}

}  // namespace

// ---- Kind 237 ------------------------------------------------------------------------

PaymentTextPopup::PaymentTextPopup() : FieldPopupController(kPaymentTextPopupKind) {
  PaymentDetailsShared.hasFieldText = 0;
  commitOnPutBack_ = true;
  firstFieldId_ = lastFieldId_ = kEditLineField;  // the edit line takes the focus on open
}

std::int32_t PaymentTextPopup::OnOpen() {
  const std::int32_t result = WindowController::OnOpen();
  const AppWindowSlot* slot = CurrentSlot();
  if (result != 0 && slot != nullptr && slot->kind == kPaymentTextPopupKind && slot->editHwnd != nullptr) {
    // The edit line is the window's focus, kept when the window is activated.
    SetCurrentField(CurrentWindow, kFocusKindField, slot->editHwnd, kEditLineField, 1);
  }
  return result;
}

std::int32_t PaymentTextPopup::OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) {
  // The edit line starts with the text of the origin's field.
  const std::int32_t origin = parameter >> 16;
  if (OwnWindow() == -1 && flag != 0 && IsValidWindowNumber(origin) && AppWindows[origin].editHwnd != nullptr) {
    char text[256] = {};
    win::GetWindowText(AppWindows[origin].editHwnd, text, sizeof text);
    valueText_ = text;
  }
  return FieldPopupController::OnOpenWithRecord(parameter, flag);
}

std::int32_t PaymentTextPopup::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId == kEditLineField) {
    AllowTextKeys(kMaxPopupText);
    PaymentDetailsShared.fieldText.Empty();
    if (text.IsEmpty()) text = valueText_;
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t PaymentTextPopup::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId == kEditLineField) {
    const sys::CString text = GetEditFieldText(CurrentWindow);
    if (std::strcmp(text, valueText_) != 0) {
      valueText_ = text;
      if (!closing_) OnKey(EnterKey());
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t PaymentTextPopup::OnKey(KeyEvent key) {
  if (key.character == kTabCharacter) {
    CommitFieldEdit(kCommitField);
    return 1;
  }
  if (key.character == kEnterCharacter) {
    if (!closing_) TakeEditLine();
    closing_ = true;  // what is taken now goes back on close
    PostClose();
  }
  return 0;
}

void PaymentTextPopup::TakeEditLine() {
  const std::int32_t own = OwnWindow();
  if (own == -1 || AppWindows[own].editFieldId != kEditLineField || AppWindows[own].editHwnd == nullptr) return;
  char text[256] = {};
  win::GetWindowText(AppWindows[own].editHwnd, text, sizeof text);
  valueText_ = text;
}

std::int32_t PaymentTextPopup::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (HandleCommonWindowButton(control) != 0) return 1;
  if (id != kClearAndCloseControl) return 0;
  valueText_.Empty();
  closing_ = true;  // the emptied text is what goes back, not the edit line
  OnKey(EnterKey());
  return 1;
}

std::int32_t PaymentTextPopup::OnClose() {
  // A close by any way takes what was typed, without closing a second time.
  if (!closing_) TakeEditLine();
  closing_ = true;
  PutValueBack(nullptr);
  return WindowController::OnClose();
}

std::int32_t PaymentTextPopup::OnPaintExtra(std::int32_t /*flag*/) {
  DrawFieldText(kCaptionField, GetIndString(kPaymentTextList, 2), StandardColours[kCaptionColour], 0);
  return 1;
}

bool PaymentTextPopup::PlaceBelowField(const win::RECT& /*fieldScreenRect*/) { return false; }

// ---- Kind 238 ------------------------------------------------------------------------

std::int32_t PaymentNotice::LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount &&
      slot->fields[fieldIndex].id == kLinkHotField) {
    AddWindowHotField(kLinkHotField, CurrentWindow);
  }
  return WindowController::LoadFieldText(fieldIndex, text);
}

std::int32_t PaymentNotice::HotFieldStyle(std::int32_t hotField, sys::CString* text, std::uint32_t* colour) const {
  if (hotField != kLinkHotField) return 0;
  *text = GetIndString(kPaymentNoticeList, 2);
  *colour = StandardColours[kColourHighlight];
  return kLinkTextField;
}

std::int32_t PaymentNotice::OnPaintExtra(std::int32_t /*flag*/) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  DrawFieldText(kMessageField, GetIndString(kPaymentNoticeList, 1), 0, 0);
  sys::CString text = GetIndString(kPaymentNoticeList, 2);
  std::uint32_t colour = kLinkColour;
  if (slot->hoverField == kLinkHotField) HotFieldStyle(kLinkHotField, &text, &colour);
  DrawFieldText(kLinkTextField, text, colour, kStyleUnderline);
  return 1;
}

std::int32_t PaymentNotice::OnFieldHit(std::int32_t fieldIndex) {
  if (WindowController::OnFieldHit(fieldIndex) != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (slot->fields[fieldIndex].id != kLinkHotField) return 0;
  ShellOpenFile(GetIndString(kPaymentNoticeList, 3));
  PostClose();
  return 1;
}

std::int32_t PaymentNotice::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (HandleCommonWindowButton(control) != 0) return 1;
  if (id != kOkButtonId) return WindowController::OnItemHit(control);
  if (PaymentDetailsShared.sourceKind == kSaleKind && AskFollowUp()) {
    PostRegistryCommand(kReceivePaymentsKind, PaymentDetailsShared.customerId);
  }
  PostClose();
  return 1;
}

bool PaymentNotice::AskFollowUp() {
  const std::int32_t f = GetPreferenceFlag(kPrefNoticeFollowUpText) != 0 ? 1 : 0;
  const sys::CString part0 = GetIndString(kPaymentNoticeList, 8 + f);
  const sys::CString part1 = GetIndString(kPaymentNoticeList, 5 + f);
  sys::CString message = GetIndString(kPaymentNoticeList, 7);
  SubstituteParams(message, part0, part1, "", "");
  const sys::CString title = GetIndString(kPaymentNoticeList, 4);
  ParamText(title, message, PaymentDetailsShared.noticeTexts[0], PaymentDetailsShared.noticeTexts[1]);
  return ShowAlert(kPaymentFollowUpAlert, 3) == 2;
}

void RegisterPaymentTextClasses() {
  RegisterControllerClass(kPaymentTextPopupKind, [](std::int32_t) -> WindowController* { return new PaymentTextPopup(); });
  RegisterControllerClass(kPaymentNoticeKind, [](std::int32_t) -> WindowController* { return new PaymentNotice(); });
}
