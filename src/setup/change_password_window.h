// The change-password window (window kind 199), reached from the sign-on
// window: the user named there types the old password, the new one and the
// new one again. The company file is opened only for the moment of the
// check and the change. On a change the sign-on goes on at once with the
// new password; Cancel goes back to the sign-on window. Both are handed to
// the shell through the procedure it sets.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kChangePasswordKind = 199;
constexpr int kOldPasswordControl = 110;
constexpr int kNewPasswordControl = 111;
constexpr int kConfirmPasswordControl = 112;
constexpr int kChangeButton = 107;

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
