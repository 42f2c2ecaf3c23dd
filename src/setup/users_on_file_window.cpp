// The users on file window, opened from its window resource; see
// users_on_file_window.h.
#include "setup/users_on_file_window.h"

#include "core/failure.h"
#include "data/notifications.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/window_kinds.h"
#include "objects/record_lists.h"
#include "win/timers.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr win::UINT_PTR kRefreshTimer = 1;

std::int32_t OwnWindow() { return FindWindowSlot(kUsersOnFileKind); }

UsersOnFileWindow* Controller() { return static_cast<UsersOnFileWindow*>(GetKindController(kUsersOnFileKind)); }

// Looks the controller up again at each tick through UsersOnFile_FillRows, so a tick that finds no
// controller does nothing.
void RefreshTick(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) { UsersOnFile_FillRows(); }

}  // namespace

UsersOnFileWindow::UsersOnFileWindow() : ListWindowController(kUsersOnFileKind, kUsersRecordList, -1) {}

// The list is read afresh once the window is open: the users on the file
// change without notice when a program is killed.
std::int32_t UsersOnFileWindow::OnOpen() {
  // The timer below needs the window's handle, so a failed open or a missing window ends here with
  // no timer started.
  if (OpenBuiltList() == 0 || ControllerWindowIndex() == -1) return 0;
  RebuildShownList(true);
  win::SetTimer(AppWindows[ControllerWindowIndex()].hwnd, kRefreshTimer, kUsersOnFileRefreshMs, RefreshTick);
  return 1;
}

// The refresh timer goes with the window.
std::int32_t UsersOnFileWindow::OnClose() {
  // The list update is posted only once the base class agrees to close; after a refusal the window
  // and its list carry on.
  const std::int32_t closing = ListWindowController::OnClose();
  if (closing != 0) PostAppEvent(kQueueListUpdate, kUsersRecordList);
  return closing;
}

std::int32_t UsersOnFileWindow::OnRefresh() {
  RebuildShownList(true);
  return 1;
}

std::int32_t UsersOnFileWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

// The cell is filled white before the id is looked at, so a row that has lost its user is wiped:
// when three names become two, the third row has id 0 and its old name disappears.
void UsersOnFileWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    win::RECT cell = GetFieldRectById(p.firstCell + 1, CurrentWindow);
    gdi::FillRect(p.dc, &cell, p.white);
    if (p.id != 0) DrawCellText(p.dc, cell, User_GetName(p.id).c_str(), 0, gdi::DT_LEFT, false);
  });
}

// Refills the same record list the window is built from, without redrawing the window. A missing
// block gives an empty result, and zero ids are skipped.
std::vector<std::string> UsersOnFileNames() {
  ResetRecordList(kUsersRecordList);
  AppendUserIdsToList(kUsersRecordList);
  std::vector<std::string> names;
  const std::int32_t* ids = RecordListBlock(kUsersRecordList);
  for (std::int32_t k = 0; ids != nullptr && k < RecordListCount(kUsersRecordList); ++k) {
    if (ids[k] != 0) names.emplace_back(User_GetName(ids[k]).c_str());
  }
  return names;
}

// Takes the ids from the rows as they stand and reads nothing afresh, so the result can lag behind
// UsersOnFileNames until the next refresh tick.
std::vector<std::string> UsersOnFileShownNames() {
  std::vector<std::string> names;
  UsersOnFileWindow* window = Controller();
  if (window == nullptr || OwnWindow() < 0) return names;
  for (std::int32_t row = 0; row < window->VisibleRows(); ++row) {
    const std::int32_t id = window->RecordIdAtVisibleRow(row);
    if (id != 0) names.emplace_back(User_GetName(id).c_str());
  }
  return names;
}

void UsersOnFile_FillRows() {
  if (UsersOnFileWindow* window = Controller()) window->RebuildShownList(true);
}

// An open window is reopened as it is. Otherwise old controllers of the kind are destroyed before
// the slot is filled again, since the new pointer overwrites what the slot holds.
void OpenUsersListWindow(std::int32_t) {
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kUsersOnFileKind);
    return;
  }
  ProgramFailureFlag = 0;
  DestroyKindControllers(kUsersOnFileKind);
  WindowController** controller = KindControllerSlot(kUsersOnFileKind);
  if (controller == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  *controller = new UsersOnFileWindow();
  // The controller is dropped only when no window came up; a window that exists still needs it,
  // even if OnOpen returned 0.
  if ((*controller)->OnOpen() == 0 && OwnWindow() == -1) DestroyKindControllers(kUsersOnFileKind);
}

void CloseUsersListWindow() {
  if (win::HWND open = UsersListWindowHandle()) CloseAppWindow(open);
}

win::HWND UsersListWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}
