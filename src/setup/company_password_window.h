// The company password window (window kind 222): the password the company
// file keeps beside the users' passwords, asked for before a customer's
// credit limit is changed (preference 1003). It is stored as company text
// 26 in the same salted, slow hash as the users' passwords, never in clear,
// and the window always opens with empty fields: an existing password is
// replaced, never shown. A password may not be the administrator's own.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kCompanyPasswordKind = 222;
constexpr std::int16_t kCompanyPasswordText = 26;
constexpr int kCompanyPasswordField = 101;
constexpr int kCompanyConfirmationField = 102;
constexpr int kCompanyPasswordOk = 16385;
constexpr int kCompanyPasswordCancel = 16384;

// Whether the typed text is the company password (any letter case); false
// while none is set.
bool CheckCompanyPassword(const std::string& typed);
bool HasCompanyPassword();

// mode 1: changing the password; other modes: setting a new one.
void OpenCompanyPasswordWindow(std::int32_t mode);
void CloseCompanyPasswordWindow();
win::HWND CompanyPasswordWindowHandle();
