// The sign-on window, opened from its window resource (see sign_on_window.h).
#include "shell/sign_on_window.h"

#include <string>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "objects/window_kinds.h"
#include "services/restore_command.h"
#include "setup/change_password_window.h"
#include "setup/users.h"
#include "shell/command_centre.h"
#include "shell/sign_on.h"
#include "shell/welcome_window.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/window.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kConnectionNames = 310;
constexpr std::int16_t kNoUserNameItem = 2;

std::string Trimmed(const char* text) {
  std::string s = text;
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::int32_t OwnWindow() { return FindWindowSlot(kSignOnWindowKind); }

void CheckRadio(int id, bool checked) {
  if (win::HWND radio = FindChildWindowById(id, OwnWindow())) {
    win::SendMessage(radio, win::BM_SETCHECK, checked ? win::BST_CHECKED : 0, 0);
  }
}

// Closes the window, then opens the file and signs on with what was typed.
// Runs after the window's controller is gone, so it holds its own copies.
void SignOnWith(const std::string& name, const std::string& password) {
  SignOnUserName = name;
  SignOnPassword = password;
  CloseSignOnWindow();
  ProgramFailureFlag = 0;
  const std::string path = CompanyFileSpec.GetPath().c_str();
  OpenCompanyFileAndSignOn();
  SignOnPassword.assign(SignOnPassword.size(), '\0');
  SignOnPassword.clear();
  if (IsCompanyFileOpen() && CompanyFile.userId != 0) {
    KeepRestoredFiles();
    ShowCommandCentre(0);
  } else if (ProgramFailureFlag != 0 && CompanyFileSpec.GetPath().IsEmpty()) {
    RemoveFailedRestore(path);  // the file itself would not open: a restored one is not left behind
  }
}

// After the change-password window: a changed password signs on at once;
// otherwise the sign-on window takes the keys again, its name in edit and
// the password typed before gone.
void PasswordWindowDone(bool changed, const std::string& newPassword) {
  SignOnWindow* window = SignOnWindowController();
  if (window == nullptr || OwnWindow() < 0) return;
  if (changed) {
    SignOnWith(window->UserName(), newPassword);
    return;
  }
  CurrentWindow = OwnWindow();
  win::SetActiveWindow(AppWindows[CurrentWindow].hwnd);
  window->ForgetPassword();
  InvalidateFieldInWindow(kSignOnPasswordField, CurrentWindow);
  window->BeginEditField(kSignOnNameField);
}

void ChangePassword(SignOnWindow& window) {
  if (!CheckSignOnUser(window.UserName())) {
    window.SetUserName(GetLastSignOnUserName());
    window.BeginEditField(kSignOnNameField);
    return;
  }
  SetPasswordWindowDoneProc(PasswordWindowDone);
  OpenChangePasswordWindow(window.UserName());
}

void Cancel() {
  KeepRestoredFiles();
  CloseSignOnWindow();
  CompanyFileSpec.SetPath("");
  OpenWelcomeWindow(0);
}

std::string WindowTitle() {
  const std::string path = CompanyFileSpec.GetPath().c_str();
  return "Sign-on - " + path.substr(path.find_last_of('/') + 1);
}

// The path as wide as it fits: a path too long keeps its end, the folder
// nearest the file and the file's name, behind "...".
std::string PathThatFits(const std::string& path, std::int32_t width) {
  std::string shown = path;
  for (std::size_t cut = 1; cut < path.size() && TextWidthForDevice(shown.c_str(), true, false) > width; ++cut) {
    shown = "..." + path.substr(cut);
  }
  return shown;
}

// The field's text is the edit's while the edit shows over it.
bool ShownInEdit(const AppWindowSlot& slot, std::int32_t field) {
  return slot.editHostFieldId == field && slot.editHwnd != nullptr && win::IsWindowVisible(slot.editHwnd);
}

}  // namespace

SignOnWindow::SignOnWindow() : WindowController(kSignOnWindowKind, kSignOnNameField, kSignOnPasswordField) {}

std::int32_t SignOnWindow::OnOpen() {
  name_ = SignOnUserName.empty() ? GetLastSignOnUserName() : SignOnUserName;
  password_.clear();
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  SetTitle(WindowTitle().c_str());
  ShowOpenMode(CompanyFile.openMode);
  BeginEditField(name_.empty() ? kSignOnNameField : kSignOnPasswordField);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

sys::CString SignOnWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kSignOnFileField: return CompanyFileSpec.GetPath();
    case kSignOnNameField: return name_.c_str();
    case kSignOnPasswordField: return std::string(password_.size(), '*').c_str();
    case kSignOnConnectionText: return GetIndString(kConnectionNames, static_cast<std::int16_t>(CompanyFile.connectionKind + 1));
    default: return sys::CString();
  }
}

std::int32_t SignOnWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  if (slot->editFieldId == kSignOnNameField) {
    EditString = name_.c_str();
    AllowTextKeys(static_cast<std::int32_t>(kUserNameLength));
  } else if (slot->editFieldId == kSignOnPasswordField) {
    EditString = password_.c_str();
    AllowUpperCaseTextKeys(static_cast<std::int32_t>(kPasswordLength));
    MaskFieldEdit();
  } else {
    return 0;
  }
  editing_ = 1;
  return 1;
}

std::int32_t SignOnWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::string text = Trimmed(EditString.c_str());
  if (slot->editFieldId == kSignOnNameField) name_ = text;
  if (slot->editFieldId == kSignOnPasswordField) password_ = text;
  Redraw(slot->editFieldId);
  return 1;
}

std::int32_t SignOnWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id >= kSignOnConnectionField && id <= kSignOnConnectionArrow) {
    ChooseConnection();
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// The pop-up of the connections; the choice is taken at once, as the mode is.
void SignOnWindow::ChooseConnection() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(kSignOnConnectionField, own);
  if (index < 0 || !IsFieldUsable(index, own)) return;
  const std::int32_t chosen = PopupFieldSelectAt(index, kConnectionNames, CompanyFile.connectionKind);
  CompanyFile.connectionKind = static_cast<std::int16_t>(chosen);
  Redraw(kSignOnConnectionText);
}

// The connection is a choice of a shared opening only.
void SignOnWindow::ShowOpenMode(std::int16_t mode) {
  CompanyFile.openMode = mode;
  CheckRadio(kSignOnSharedControl, mode == kOpenModeShared);
  CheckRadio(kSignOnAloneControl, mode != kOpenModeShared);
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t id = kSignOnConnectionField; id <= kSignOnConnectionArrow; ++id) {
    SetFieldEnabledById(id, mode == kOpenModeShared ? 1 : 0, 1, own);
  }
}

void SignOnWindow::Redraw(std::int32_t fieldId) {
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateFieldInWindow(fieldId, own);
}

std::int32_t SignOnWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kSignOnSharedControl: ShowOpenMode(kOpenModeShared); return 1;
    case kSignOnAloneControl: ShowOpenMode(kOpenModeSingleUser); return 1;
    case kSignOnChangePasswordControl:
      if (CommitCurrentField(1) != 0) ChangePassword(*this);
      return 1;
    case kSignOnOkButton: {
      if (CommitCurrentField(1) == 0) return 1;
      if (name_.empty()) {
        AlertFromStringList(kSignOnMessageList, kNoUserNameItem);
        BeginEditField(kSignOnNameField);
        return 1;
      }
      // The window and this controller close first; nothing of it is
      // touched after.
      SignOnWith(std::string(name_), std::string(password_));
      return 1;
    }
    case kSignOnCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      Cancel();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t SignOnWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kSignOnNameField, kSignOnPasswordField}) {
    if (ShownInEdit(AppWindows[own], field) || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    EraseRect(&inset);
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  if (FindFieldIndexById(kSignOnFileField, own) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kSignOnFileField, own);
    DrawTextJustified(PathThatFits(FieldText(kSignOnFileField).c_str(), rect.right - rect.left).c_str(), 0, &rect);
  }
  const std::int32_t connection = FindFieldIndexById(kSignOnConnectionText, own);
  if (connection >= 0) DrawFieldTextFromController(connection, false, false);
  return 1;
}

void OpenSignOnWindow(std::int32_t) {
  const std::int32_t open = OwnWindow();
  if (open >= 0 && SignOnWindowController() != nullptr) {
    OpenWindowOfKind(kSignOnWindowKind);
    CurrentWindow = open;
    SignOnWindowController()->BeginEditField(kSignOnPasswordField);
    return;
  }
  ProgramFailureFlag = 0;
  WindowController** controller = KindControllerSlot(kSignOnWindowKind);
  if (controller == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  if (*controller == nullptr) *controller = new SignOnWindow();
  if ((*controller)->OnOpen() == 0 && OwnWindow() == -1) {
    DestroyKindControllers(kSignOnWindowKind);
  }
}

void CloseSignOnWindow() {
  const std::int32_t open = OwnWindow();
  if (open < 0) return;
  DisposeAppWindow(open);
  // The keyboard goes back to the frame (and through it to the menu bar).
  if (FrameWindow != nullptr && win::IsWindow(FrameWindow)) {
    win::SetActiveWindow(FrameWindow);
    win::SetFocus(FrameWindow);
  }
}

win::HWND SignOnWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

SignOnWindow* SignOnWindowController() {
  return static_cast<SignOnWindow*>(GetKindController(kSignOnWindowKind));
}
