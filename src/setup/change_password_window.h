// The change-password window (window kind 199), laid out by its window
// resource and reached from the sign-on window: the user named there types
// the old password, the new one and the new one again, each edited in place
// and shown as one "*" per character. The company file is opened only for
// the moment of the check and the change. On a change the sign-on goes on
// at once with the new password; Cancel goes back to the sign-on window.
// Both are handed to the shell through the procedure it sets.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"
#include "windows/window_controller.h"

constexpr std::int32_t kChangePasswordKind = 199;
// Fields of the layout.
constexpr std::int32_t kPasswordUserField = 9;
constexpr std::int32_t kOldPasswordField = 10;
constexpr std::int32_t kNewPasswordField = 11;
constexpr std::int32_t kConfirmPasswordField = 12;
// Buttons of the layout.
constexpr int kChangeButton = kOkButtonId;
constexpr int kChangePasswordCancelButton = kCloseButtonId;

class ChangePasswordWindow : public WindowController {
 public:
  explicit ChangePasswordWindow(const std::string& userName);
  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  // The typed text of one of the three password fields.
  const std::string& Typed(std::int32_t fieldId) const;

 private:
  std::string* TextOf(std::int32_t fieldId);
  void Change();
  void Again(std::int16_t item, std::initializer_list<std::int32_t> cleared);

  std::string user_;
  std::string old_;
  std::string new_;
  std::string confirmation_;
};

// Whether the company file (CompanyFileSpec) holds a user of that name;
// the file is opened for the look-up and closed again. An unknown name
// shows its message.
bool CheckSignOnUser(const std::string& userName);
// Whether the new password and its confirmation agree (case aside).
bool NewPasswordsAgree(const std::string& newPassword, const std::string& confirmation);
// With the company file open: checks the old password of the named user,
// then, unless only checking, stores the new one in its own update.
bool ChangeUserPassword(const std::string& userName, const std::string& oldPassword,
                        const std::string& newPassword, bool store);

// changed: the new password, with which the sign-on goes on; cancelled:
// back to the sign-on window.
using PasswordWindowDoneProc = void (*)(bool changed, const std::string& newPassword);
void SetPasswordWindowDoneProc(PasswordWindowDoneProc proc);
void OpenChangePasswordWindow(const std::string& userName);
void CloseChangePasswordWindow();
win::HWND ChangePasswordWindowHandle();
// The open window's controller, null when none.
ChangePasswordWindow* ChangePasswordWindowController();
