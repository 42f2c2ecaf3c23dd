// The users on file window (window kind 146), reached from File > Users
// List and laid out by its window resource: the names of the users who have
// the company file open at the moment, one a row of list control 9, from
// record list 90. The list is read again every few seconds while the window
// is open, so a program that ends, however it ends, drops off it. Close
// closes the window and has list 90 built afresh the next time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/list_window_controller.h"
#include "win/window.h"

constexpr std::int32_t kUsersOnFileKind = 146;
constexpr int kUsersOnFileClose = kCloseButtonId;
constexpr unsigned kUsersOnFileRefreshMs = 2000;

class UsersOnFileWindow : public ListWindowController {
 public:
  UsersOnFileWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 0; }
};

// The names of the users who have the file open, read afresh.
std::vector<std::string> UsersOnFileNames();
// The names the window's rows show, top row first; empty while it is closed.
std::vector<std::string> UsersOnFileShownNames();

void OpenUsersListWindow(std::int32_t unused);
void CloseUsersListWindow();
win::HWND UsersListWindowHandle();
// Reads the list again and fills the window's rows.
void UsersOnFile_FillRows();
