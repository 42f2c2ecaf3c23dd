// The users and access window (window kind 92): the users other than the
// administrator on the left and the tree of bars of the selected user on
// the right, a mark beside each barred line; a double click on a line bars
// it and its subtree, or allows them again. New and Edit open the user
// details window (user_details_window.h), which reports back on OK; Delete
// takes the user out. Nothing is written before OK. Both windows work on
// the users and access session (users_access.h), which holds the company
// file exclusively while the users window is open.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kUsersAccessKind = 92;

// Users window controls.
constexpr int kUsersListControl = 9;
constexpr int kAccessTreeControl = 17;
constexpr int kEditUserButton = 102;
constexpr int kNewUserButton = 103;
constexpr int kDeleteUserButton = 104;

// Opens the users window for an active administrator; the failure flag
// when refused.
void OpenUsersAccessWindow(std::int32_t unused);
void CloseUsersAccessWindow();
win::HWND UsersAccessWindowHandle();

// The users window, for the dialog keys (Tab, Return, Escape); null when
// it is closed. The user details window takes its keys as every layout
// window does.
win::HWND UsersDialogHandle();

// What the user details window hands back on OK.
void UsersAccess_DetailsReturned(bool newUser, const char* name, const char* password, std::size_t source);
