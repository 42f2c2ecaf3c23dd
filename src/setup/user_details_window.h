// The user details window (window kind 3), laid out by its window resource
// and opened by the users and access window: the name of a new user (an
// existing user's name is only shown), the password and its confirmation,
// each edited in place and shown as one "*" per character, the inactive
// flag of an existing user (changed in the users window's list at once and
// put back by Cancel) and, from a pop-up of the other users, a user whose
// restrictions the user takes over. OK checks the name and the passwords
// and hands them to the users window (UsersAccess_DetailsReturned); nothing
// reaches the company file from here.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"
#include "windows/window_controller.h"

constexpr std::int32_t kUserDetailsKind = 3;
// Fields of the layout.
constexpr std::int32_t kUserNameField = 1;
constexpr std::int32_t kUserPasswordField = 3;
constexpr std::int32_t kUserConfirmationField = 4;
constexpr std::int32_t kUserSourceField = 5;
constexpr std::int32_t kUserSourceText = 6;
constexpr std::int32_t kUserSourceArrow = 7;
// Controls of the layout.
constexpr int kUserInactiveControl = 103;
constexpr int kUserDetailsOkButton = kOkButtonId;
constexpr int kUserDetailsCancelButton = kCloseButtonId;

class UserDetailsWindow : public WindowController {
 public:
  explicit UserDetailsWindow(bool newUser);
  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  // The typed text of the name, password or confirmation field.
  const std::string& Typed(std::int32_t fieldId) const;
  // The chosen source of restrictions: a 1-based position in the users
  // window's entries, 0 for none.
  std::size_t Source() const { return source_; }
  void ChooseSource(std::size_t position);

 private:
  std::string* TextOf(std::int32_t fieldId);
  void SetFieldStates();
  void Refuse(std::int16_t item, std::int32_t field);
  void Ok();
  void Cancel();
  void ToggleInactive();
  void PopUpSources();
  void Redraw(std::int32_t fieldId);

  bool newUser_;
  std::int16_t inactiveAtOpen_ = 0;
  std::string name_;
  std::string password_;
  std::string confirmation_;
  std::size_t source_ = 0;
};

// new user: true for New, false to edit the users window's selected user.
void OpenUserDetailsWindow(bool newUser);
void CloseUserDetailsWindow();
win::HWND UserDetailsWindowHandle();
// The open window's controller, null when none.
UserDetailsWindow* UserDetailsWindowController();
