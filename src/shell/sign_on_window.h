// The sign-on window (window kind 124), laid out by its window resource:
// the user name and password for the company file chosen
// (CompanyFileSpec), both edited in place, the password shown as one "*"
// per character. OK opens the file and signs on (OpenCompanyFileAndSignOn,
// which ends in FinishCompanyFileOpen); once a file is open the command
// centre opens. Cancel leaves the file unopened and opens the welcome
// window. Enter presses OK and Escape Cancel. Change Password opens the
// change-password window for the typed user; a changed password signs on
// at once. Two radio buttons choose whether the file is opened alone or
// shared with other users (CompanyFile.openMode); only a shared opening
// offers the connection, a pop-up of string list 310
// (CompanyFile.connectionKind). Each choice is taken as it is made and
// remembered in the settings file after a sign-on succeeds.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSignOnWindowKind = 124;
constexpr std::int32_t kWelcomeWindowKind = 58;
// Fields of the layout.
constexpr std::int32_t kSignOnNameField = 10;
constexpr std::int32_t kSignOnFileField = 12;
constexpr std::int32_t kSignOnPasswordField = 11;
constexpr std::int32_t kSignOnConnectionField = 20;
constexpr std::int32_t kSignOnConnectionText = 21;
constexpr std::int32_t kSignOnConnectionArrow = 22;
// Controls of the layout.
constexpr int kSignOnChangePasswordControl = 105;
constexpr int kSignOnSharedControl = 106;
constexpr int kSignOnAloneControl = 107;
constexpr int kSignOnOkButton = kOkButtonId;
constexpr int kSignOnCancelButton = kCloseButtonId;

class SignOnWindow : public WindowController {
 public:
  SignOnWindow();
  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  const std::string& UserName() const { return name_; }
  const std::string& Password() const { return password_; }
  void SetUserName(const std::string& name) { name_ = name; }
  void ForgetPassword() { password_.clear(); }

 private:
  void ShowOpenMode(std::int16_t mode);
  void ChooseConnection();
  void Redraw(std::int32_t fieldId);

  std::string name_;
  std::string password_;
};

// The kind's open procedure (registered under kind 124): opens the window,
// or brings it forward with its password in edit.
void OpenSignOnWindow(std::int32_t unused);
void CloseSignOnWindow();
// The open sign-on window, null when none.
win::HWND SignOnWindowHandle();
// The open window's controller, null when none.
SignOnWindow* SignOnWindowController();
