// The change-password window, opened from its window resource; see
// change_password_window.h.
#include "setup/change_password_window.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/quit_flag.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/window_kinds.h"
#include "setup/users.h"
#include "win/focus.h"
#include "win/window.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kSignOnTexts = 2054;
constexpr std::int16_t kUnknownUserItem = 12;
constexpr std::int16_t kWrongOldItem = 13;
constexpr std::int16_t kDifferItem = 14;
constexpr std::int16_t kChangedItem = 15;

PasswordWindowDoneProc doneProc = nullptr;

// Opens the company file for a moment; false when it cannot be opened.
bool OpenForCheck() {
  if (IsCompanyFileOpen()) return true;
  OpenCompanyFile();
  if (!IsCompanyFileOpen()) {
    ProgramFailureFlag = 0;
    QuitFlag = 0;
    return false;
  }
  return true;
}

// Closes the window, then tells the sign-on window. Runs after the
// window's controller is gone, so it takes its own copy of the password.
void Finish(bool changed, const std::string& password) {
  CloseChangePasswordWindow();
  if (doneProc != nullptr) doneProc(changed, password);
}

std::int32_t FindUser(const std::string& userName) {
  return FindUserRecordByName(userName.substr(0, kUserNameLength).c_str());
}

std::int32_t OwnWindow() { return FindWindowSlot(kChangePasswordKind); }

// The field's text is the edit's while the edit shows over it.
bool ShownInEdit(const AppWindowSlot& slot, std::int32_t field) {
  return slot.editHostFieldId == field && slot.editHwnd != nullptr && win::IsWindowVisible(slot.editHwnd);
}

}  // namespace

ChangePasswordWindow::ChangePasswordWindow(const std::string& userName)
    : WindowController(kChangePasswordKind, kOldPasswordField, kConfirmPasswordField), user_(userName) {}

std::int32_t ChangePasswordWindow::OnOpen() {
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  BeginEditField(kOldPasswordField);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::string* ChangePasswordWindow::TextOf(std::int32_t fieldId) {
  switch (fieldId) {
    case kOldPasswordField: return &old_;
    case kNewPasswordField: return &new_;
    case kConfirmPasswordField: return &confirmation_;
    default: return nullptr;
  }
}

const std::string& ChangePasswordWindow::Typed(std::int32_t fieldId) const {
  return *const_cast<ChangePasswordWindow*>(this)->TextOf(fieldId);
}

sys::CString ChangePasswordWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kPasswordUserField) return user_.c_str();
  const std::string* text = TextOf(fieldId);
  if (text == nullptr) return sys::CString();
  return std::string(text->size(), '*').c_str();
}

std::int32_t ChangePasswordWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  const std::string* text = slot != nullptr ? TextOf(slot->editFieldId) : nullptr;
  if (text == nullptr || ProgramFailureFlag != 0) return 0;
  EditString = text->c_str();
  AllowUpperCaseTextKeys(static_cast<std::int32_t>(kPasswordLength));
  MaskFieldEdit();
  editing_ = 1;
  return 1;
}

std::int32_t ChangePasswordWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  std::string* text = slot != nullptr ? TextOf(slot->editFieldId) : nullptr;
  if (text == nullptr || failed != 0) return 0;
  std::string typed = EditString.c_str();
  const auto first = typed.find_first_not_of(' ');
  *text = first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  InvalidateFieldInWindow(slot->editFieldId, CurrentWindow);
  return 1;
}

void ChangePasswordWindow::Again(std::int16_t item, std::initializer_list<std::int32_t> cleared) {
  AlertFromStringList(kSignOnTexts, item);
  for (std::int32_t id : cleared) {
    TextOf(id)->clear();
    InvalidateFieldInWindow(id, ControllerWindowIndex());
  }
  BeginEditField(*cleared.begin());
}

void ChangePasswordWindow::Change() {
  if (CommitCurrentField(1) == 0 || !OpenForCheck()) return;
  bool changed = false;
  if (!ChangeUserPassword(user_, old_, "", false)) {
    Again(kWrongOldItem, {kOldPasswordField});
  } else if (!NewPasswordsAgree(new_, confirmation_)) {
    Again(kDifferItem, {kNewPasswordField, kConfirmPasswordField});
  } else {
    changed = ChangeUserPassword(user_, old_, new_, true);
  }
  CloseCompanyFile();
  ProgramFailureFlag = 0;
  QuitFlag = 0;
  if (!changed) return;
  AlertFromStringList(kSignOnTexts, kChangedItem);
  // The window and this controller close first; nothing of it is touched
  // after.
  Finish(true, NormalizePassword(new_));
}

std::int32_t ChangePasswordWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kChangeButton: Change(); return 1;
    case kChangePasswordCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      Finish(false, "");
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t ChangePasswordWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kPasswordUserField, kOldPasswordField, kNewPasswordField, kConfirmPasswordField}) {
    if (ShownInEdit(AppWindows[own], field) || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    EraseRect(&inset);
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}

bool CheckSignOnUser(const std::string& userName) {
  const bool wasOpen = IsCompanyFileOpen();
  if (!OpenForCheck()) return false;
  const bool found = FindUser(userName) != 0;
  if (!wasOpen) CloseCompanyFile();
  if (!found) AlertFromStringList(kSignOnTexts, kUnknownUserItem);
  ProgramFailureFlag = 0;
  QuitFlag = 0;
  return found;
}

bool NewPasswordsAgree(const std::string& newPassword, const std::string& confirmation) {
  return NormalizePassword(newPassword) == NormalizePassword(confirmation);
}

bool ChangeUserPassword(const std::string& userName, const std::string& oldPassword,
                        const std::string& newPassword, bool store) {
  const std::int32_t user = FindUser(userName);
  if (user == 0 || !PasswordMatches(user, oldPassword)) return false;
  if (!store) return true;
  if (!BeginUpdate()) return false;
  const bool stored = StorePasswordDigest(user, newPassword);
  if (stored) MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), user);
  if (!stored) MarkUpdateForAbort();
  EndUpdate();
  return stored;
}

void SetPasswordWindowDoneProc(PasswordWindowDoneProc proc) { doneProc = proc; }

win::HWND ChangePasswordWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

ChangePasswordWindow* ChangePasswordWindowController() {
  return static_cast<ChangePasswordWindow*>(GetKindController(kChangePasswordKind));
}

void OpenChangePasswordWindow(const std::string& userName) {
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kChangePasswordKind);
    return;
  }
  ProgramFailureFlag = 0;
  DestroyKindControllers(kChangePasswordKind);
  WindowController** controller = KindControllerSlot(kChangePasswordKind);
  if (controller == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  *controller = new ChangePasswordWindow(userName);
  if ((*controller)->OnOpen() == 0 && OwnWindow() == -1) {
    DestroyKindControllers(kChangePasswordKind);
  }
}

void CloseChangePasswordWindow() {
  const std::int32_t open = OwnWindow();
  if (open >= 0) DisposeAppWindow(open);
}
