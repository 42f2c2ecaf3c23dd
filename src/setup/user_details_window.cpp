// The user details window, opened from its window resource; see
// user_details_window.h.
#include "setup/user_details_window.h"

#include <vector>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "objects/window_kinds.h"
#include "setup/users.h"
#include "setup/users_access.h"
#include "setup/users_access_window.h"
#include "win/focus.h"
#include "windows/control_drawing.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kLayoutTexts = 1030;
constexpr std::int16_t kNoSourceItem = 5;
constexpr std::int16_t kEditTitleItem = 3;
constexpr std::int16_t kPasswordsDifferItem = 18;
constexpr std::int16_t kNameTakenItem = 24;
constexpr std::int16_t kNoNameItem = 31;
constexpr std::int16_t kOwnsRecordsItem = 34;

std::int32_t OwnWindow() { return FindWindowSlot(kUserDetailsKind); }

std::string Trimmed(const char* text) {
  const std::string s = text;
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The field's text is the edit's while the edit shows over it.
bool ShownInEdit(const AppWindowSlot& slot, std::int32_t field) {
  return slot.editHostFieldId == field && slot.editHwnd != nullptr && win::IsWindowVisible(slot.editHwnd);
}

// The users the restrictions may come from: every entry but the one edited,
// as 1-based positions in the entries.
std::vector<std::size_t> SourcePositions(bool newUser) {
  const UserEntry* editing = newUser ? nullptr : SelectedUserEntry();
  std::vector<std::size_t> positions;
  for (std::size_t k = 0; k < UsersAccess.entries.size(); ++k) {
    if (&UsersAccess.entries[k] != editing) positions.push_back(k + 1);
  }
  return positions;
}

}  // namespace

UserDetailsWindow::UserDetailsWindow(bool newUser)
    : WindowController(kUserDetailsKind, kUserNameField, kUserSourceField), newUser_(newUser) {}

std::int32_t UserDetailsWindow::OnOpen() {
  const UserEntry* entry = newUser_ ? nullptr : SelectedUserEntry();
  if (entry != nullptr) {
    name_ = entry->name;
    password_ = confirmation_ = entry->password;
    inactiveAtOpen_ = entry->inactive;
  }
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  if (entry != nullptr) SetTitle(GetIndString(kUsersTexts, kEditTitleItem).c_str());
  SetItemVisible(kUserInactiveControl, newUser_ ? 0 : 1);
  SetFieldStates();
  if (newUser_) {
    BeginEditField(kUserNameField);
  } else if (entry->inactive == 0) {
    BeginEditField(kUserPasswordField);
  } else if (win::HWND ok = FindChildWindowById(kUserDetailsOkButton, CurrentWindow)) {
    FocusChildWindow(ok, 1, CurrentWindow);
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::string* UserDetailsWindow::TextOf(std::int32_t fieldId) {
  switch (fieldId) {
    case kUserNameField: return &name_;
    case kUserPasswordField: return &password_;
    case kUserConfirmationField: return &confirmation_;
    default: return nullptr;
  }
}

const std::string& UserDetailsWindow::Typed(std::int32_t fieldId) const {
  return *const_cast<UserDetailsWindow*>(this)->TextOf(fieldId);
}

sys::CString UserDetailsWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kUserNameField: return name_.c_str();
    case kUserPasswordField: return std::string(password_.size(), '*').c_str();
    case kUserConfirmationField: return std::string(confirmation_.size(), '*').c_str();
    case kUserSourceText:
      if (source_ == 0 || source_ > UsersAccess.entries.size()) return GetIndString(kLayoutTexts, kNoSourceItem);
      return UsersAccess.entries[source_ - 1].name;
    default: return sys::CString();
  }
}

std::int32_t UserDetailsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  const std::string* text = slot != nullptr ? TextOf(slot->editFieldId) : nullptr;
  if (text == nullptr || ProgramFailureFlag != 0) return 0;
  EditString = text->c_str();
  if (slot->editFieldId == kUserNameField) {
    AllowTextKeys(static_cast<std::int32_t>(kUserNameLength));
  } else {
    AllowUpperCaseTextKeys(static_cast<std::int32_t>(kPasswordLength));
    MaskFieldEdit();
  }
  editing_ = 1;
  return 1;
}

std::int32_t UserDetailsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  std::string* text = slot != nullptr ? TextOf(slot->editFieldId) : nullptr;
  if (text == nullptr || failed != 0) return 0;
  *text = Trimmed(EditString.c_str());
  Redraw(slot->editFieldId);
  return 1;
}

std::int32_t UserDetailsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id >= kUserSourceField && id <= kUserSourceArrow) {
    PopUpSources();
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

void UserDetailsWindow::ChooseSource(std::size_t position) {
  source_ = position <= UsersAccess.entries.size() ? position : 0;
  Redraw(kUserSourceText);
}

// The pop-up of the other users, no other user first.
void UserDetailsWindow::PopUpSources() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(kUserSourceField, own);
  if (index < 0 || !IsFieldUsable(index, own) || CommitCurrentField(1) == 0) return;
  const std::vector<std::size_t> positions = SourcePositions(newUser_);
  void* list = NewEmptyStringList();
  AppendStringToList(GetIndString(kLayoutTexts, kNoSourceItem).c_str(), &list);
  std::int32_t current = 0;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    AppendStringToList(UsersAccess.entries[positions[k] - 1].name, &list);
    if (positions[k] == source_) current = static_cast<std::int32_t>(k + 1);
  }
  CurrentWindow = own;
  const gdi::RECT rect = GetFieldRect(index, own);
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, current, 0);
  DisposeHandle(list);
  ChooseSource(chosen <= 0 ? 0 : positions[static_cast<std::size_t>(chosen - 1)]);
}

// The name is typed only for a new user; an inactive user's passwords and
// source are greyed.
void UserDetailsWindow::SetFieldStates() {
  const std::int32_t own = ControllerWindowIndex();
  const UserEntry* entry = newUser_ ? nullptr : SelectedUserEntry();
  const bool active = entry == nullptr || entry->inactive == 0;
  SetFieldEnabledById(kUserNameField, newUser_ ? 1 : 0, 1, own);
  for (std::int32_t id : {kUserPasswordField, kUserConfirmationField, kUserSourceField, kUserSourceText,
                          kUserSourceArrow}) {
    SetFieldEnabledById(id, active ? 1 : 0, 1, own);
  }
  if (entry != nullptr) SetItemCheck(kUserInactiveControl, entry->inactive != 0 ? 1 : 0);
}

void UserDetailsWindow::Refuse(std::int16_t item, std::int32_t field) {
  AlertFromStringList(kUsersTexts, item);
  BeginEditField(field);
  ProgramFailureFlag = 1;
}

void UserDetailsWindow::Ok() {
  if (CommitCurrentField(1) == 0) return;
  if (newUser_ && !IsNewUserNameFree(name_)) return Refuse(kNameTakenItem, kUserNameField);
  if (name_.empty()) return Refuse(kNoNameItem, kUserNameField);
  if (NormalizePassword(password_) != NormalizePassword(confirmation_)) {
    return Refuse(kPasswordsDifferItem, kUserConfirmationField);
  }
  // The user goes into the users window's list before this window closes;
  // the closing ends this controller, so its values are copied first.
  const bool newUser = newUser_;
  const std::string name = name_, password = password_;
  const std::size_t source = source_;
  UsersAccess_DetailsReturned(newUser, name.c_str(), password.c_str(), source);
  CloseUserDetailsWindow();
}

void UserDetailsWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (UserEntry* entry = newUser_ ? nullptr : SelectedUserEntry()) entry->inactive = inactiveAtOpen_;
  CloseUserDetailsWindow();
}

void UserDetailsWindow::ToggleInactive() {
  UserEntry* entry = newUser_ ? nullptr : SelectedUserEntry();
  if (entry == nullptr || CommitCurrentField(1) == 0) return;
  entry->inactive = entry->inactive != 0 ? 0 : 1;
  UsersAccess.changed = true;
  if (entry->inactive != 0 && entry->userId != 0 && UserOwnsRecords(entry->userId)) {
    AlertFromStringList(kUsersTexts, kOwnsRecordsItem);
  }
  CurrentWindow = ControllerWindowIndex();
  SetFieldStates();
}

std::int32_t UserDetailsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kUserDetailsOkButton: Ok(); return 1;
    case kUserDetailsCancelButton: Cancel(); return 1;
    case kUserInactiveControl: ToggleInactive(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void UserDetailsWindow::Redraw(std::int32_t fieldId) {
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateFieldInWindow(fieldId, own);
}

std::int32_t UserDetailsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kUserNameField, kUserPasswordField, kUserConfirmationField}) {
    const std::int32_t index = FindFieldIndexById(field, own);
    if (ShownInEdit(AppWindows[own], field) || index < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    EraseRect(&inset);
    PortColourSaver colours;
    if (!IsFieldUsable(index, own)) {
      gdi::COLORREF back = StandardColours[0];
      GetPortBackColour(&back);
      colours.SetColours(kGrey, back);
    }
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  const std::int32_t source = FindFieldIndexById(kUserSourceText, own);
  if (source >= 0) DrawFieldTextFromController(source, false, false);
  return 1;
}

void OpenUserDetailsWindow(bool newUser) {
  win::HWND users = UsersAccessWindowHandle();
  if (users == nullptr) return;
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kUserDetailsKind);
    return;
  }
  if (!newUser && SelectedUserEntry() == nullptr) return;
  ProgramFailureFlag = 0;
  DestroyKindControllers(kUserDetailsKind);
  WindowController** controller = KindControllerSlot(kUserDetailsKind);
  if (controller == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  *controller = new UserDetailsWindow(newUser);
  if ((*controller)->OnOpen() == 0 && OwnWindow() == -1) {
    DestroyKindControllers(kUserDetailsKind);
    return;
  }
  // The users window waits behind, and the clicks go to this window.
  win::EnableWindow(users, false);
  win::SetActiveWindow(UserDetailsWindowHandle());
}

void CloseUserDetailsWindow() {
  const std::int32_t open = OwnWindow();
  if (open < 0) return;
  DisposeAppWindow(open);
  UsersAccess_DetailsClosed();
}

win::HWND UserDetailsWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

UserDetailsWindow* UserDetailsWindowController() {
  return static_cast<UserDetailsWindow*>(GetKindController(kUserDetailsKind));
}
