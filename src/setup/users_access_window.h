// The users and access window (window kind 92), laid out by its window
// resource: the users other than the administrator in list control 9 and,
// for the selected user, the tree of what the user is barred from in list
// control 17, a mark beside each barred line, the lines greyed while no
// user is selected. A double click on a line bars it and its subtree, or
// allows them again; a double click on a user edits the user. New and Edit
// open the user details window (user_details_window.h), which reports back
// on OK; Delete takes the user out. Nothing is written before OK. Both
// windows work on the users and access session (users_access.h), which
// holds the company file exclusively while the users window is open.
#pragma once

#include <cstdint>

#include "objects/list_view.h"
#include "win/window.h"

constexpr std::int32_t kUsersAccessKind = 92;

// Controls of the layout.
constexpr int kUsersListControl = 9;
constexpr int kAccessTreeControl = 17;
constexpr int kEditUserButton = 102;
constexpr int kNewUserButton = 103;
constexpr int kDeleteUserButton = 104;
constexpr int kUsersOkButton = kOkButtonId;
constexpr int kUsersCancelButton = kCloseButtonId;
// The first cells of the two lists.
constexpr std::int32_t kUsersFirstCell = 4001;
constexpr std::int32_t kAccessFirstCell = 8002;
// The record lists the two lists show: positions (from 1) in the session's
// entries and items.
constexpr std::int16_t kUserEntriesList = 271;
constexpr std::int16_t kAccessItemsList = 272;

class UsersAccessWindow : public ListViewController {
 public:
  UsersAccessWindow();
  ~UsersAccessWindow() override;
  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  // Builds both lists again from the session and redraws them.
  void ShowSession();

 private:
  void EnableUserButtons();
};

// Opens the users window for an active administrator; the failure flag
// when refused.
void OpenUsersAccessWindow(std::int32_t unused);
void CloseUsersAccessWindow();
win::HWND UsersAccessWindowHandle();

// The user details window has closed: the users window takes the keys
// again and sets its lists' scroll bars, which work only in the front
// window.
void UsersAccess_DetailsClosed();
// What the user details window hands back on OK.
void UsersAccess_DetailsReturned(bool newUser, const char* name, const char* password, std::size_t source);
