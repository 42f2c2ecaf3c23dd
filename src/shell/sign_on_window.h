// The sign-on window (window kind 124): the user name and password for the
// company file chosen (CompanyFileSpec). OK opens the file and signs on
// (OpenCompanyFileAndSignOn, which ends in FinishCompanyFileOpen); once a
// file is open the command centre opens. Cancel leaves the file unopened
// and opens the welcome window. Enter presses OK and Escape Cancel. Change
// Password opens the change-password window for the typed user; a changed
// password signs on at once. Two radio buttons choose whether the file is
// opened alone or shared with other users (CompanyFile.openMode); only a
// shared opening offers the connection (CompanyFile.connectionKind, named
// by string list 310). Each choice is taken as it is made and remembered
// in the settings file after a sign-on succeeds.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kSignOnWindowKind = 124;
constexpr std::int32_t kWelcomeWindowKind = 58;
constexpr int kSignOnNameControl = 101;
constexpr int kSignOnPasswordControl = 102;
constexpr int kSignOnChangePasswordControl = 105;
constexpr int kSignOnSharedControl = 106;
constexpr int kSignOnAloneControl = 107;
constexpr int kSignOnConnectionControl = 108;

// The kind's open procedure (registered under kind 124).
void OpenSignOnWindow(std::int32_t unused);
void CloseSignOnWindow();
// The open sign-on window, null when none.
win::HWND SignOnWindowHandle();
