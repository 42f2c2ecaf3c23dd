// The users on file window (window kind 146), reached from File > Users
// List: the names of the users who have the company file open at the
// moment, one a row, from record list 90. The list is read again every few
// seconds while the window is open, so a program that ends, however it
// ends, drops off it. Close (button 1) closes the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/window.h"

constexpr std::int32_t kUsersOnFileKind = 146;
constexpr int kUsersOnFileList = 9;
constexpr int kUsersOnFileClose = 1;
constexpr unsigned kUsersOnFileRefreshMs = 2000;

// The names of the users who have the file open, as the window shows them.
std::vector<std::string> UsersOnFileNames();

void OpenUsersListWindow(std::int32_t unused);
void CloseUsersListWindow();
win::HWND UsersListWindowHandle();
// Reads the list again and fills the window's rows.
void UsersOnFile_FillRows();
