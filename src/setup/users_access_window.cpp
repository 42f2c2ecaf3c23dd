// The users and access window, opened from its window resource; see
// users_access_window.h.
#include "setup/users_access_window.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "gfx/gdi.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"
#include "objects/window_kinds.h"
#include "setup/positions_view.h"
#include "setup/setup_windows.h"
#include "setup/user_details_window.h"
#include "setup/users.h"
#include "setup/users_access.h"
#include "win/focus.h"
#include "windows/control_drawing.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCheckMarkItem = 17;
constexpr std::int16_t kRemovePasswordAlert = 336;
constexpr std::int16_t kRemoveAnswer = 2;
constexpr std::int32_t kIndentPerLevel = 16;

std::int32_t OwnWindow() { return FindWindowSlot(kUsersAccessKind); }

// Null while no controller of this kind exists, so callers test the result. The cast relies on
// OpenUsersAccessWindow being where the slot is filled, with a UsersAccessWindow.
UsersAccessWindow* Controller() { return static_cast<UsersAccessWindow*>(GetKindController(kUsersAccessKind)); }

// The users, one a row; the row of the selected user is the list's current
// row, and a double click edits the user.
class UsersView : public PositionsView {
 public:
  UsersView() : PositionsView(kUsersListControl, kUsersFirstCell, kUserEntriesList) {}
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // The base class moves the current row first, then the session follows it. Rows count from 0 and
  // UsersAccess.selected from 1: a click on row 2 while user 1 is selected selects entry 3.
  // ShowSession then selects row 2 again, and that nested call finds 2 + 1 equal to 3 and stops.
  // Without the comparison the two methods would call each other endlessly.
  std::int32_t SelectRow(std::int32_t row, bool scroll) override {
    ListView::SelectRow(row, scroll);
    if (CurrentRow() >= 0 && static_cast<std::size_t>(CurrentRow()) + 1 != UsersAccess.selected) {
      SelectUserEntry(static_cast<std::size_t>(CurrentRow()) + 1);
      if (UsersAccessWindow* window = Controller()) window->ShowSession();
    }
    return 1;
  }
  std::int32_t OpenSelected() override {
    if (SelectedUserEntry() != nullptr) OpenUserDetailsWindow(false);
    return 1;
  }
  void DrawRows(std::int32_t first, std::int32_t last) override {
    Paint([this](gdi::HDC dc, std::int32_t v, std::size_t entry) {
      const win::RECT cell = GetFieldRectById(CellOf(v, 0), CurrentWindow);
      DrawCellText(dc, cell, UsersAccess.entries[entry].name, 0, gdi::DT_LEFT, false);
    });
    ListView::DrawRows(first, last);
  }
};

// The access tree: the mark of a barred line in the first column, the
// line's text indented by its level in the second, top lines in bold;
// greyed and closed to clicks while no user is selected. A double click
// bars or allows a line and its subtree.
class AccessView : public PositionsView {
 public:
  AccessView() : PositionsView(kAccessTreeControl, kAccessFirstCell, kAccessItemsList) {}
  std::int32_t IsColumnEnabled(std::int32_t column) override {
    return column >= 0 && UsersAccess.selected != 0 ? 1 : 0;
  }
  std::int32_t OpenSelected() override {
    if (UsersAccess.selected == 0 || CurrentRow() < 0) return 0;
    ToggleSelectedUserItem(static_cast<std::size_t>(CurrentRow()));
    // One toggle can change the marks of a whole subtree and of the headings above it, so the
    // lists are built again rather than one row repainted.
    if (UsersAccessWindow* window = Controller()) window->ShowSession();
    return 1;
  }
  void DrawRows(std::int32_t first, std::int32_t last) override {
    const gdi::COLORREF ink = UsersAccess.selected != 0 ? 0x000000 : kGrey;
    Paint([this, ink](gdi::HDC dc, std::int32_t v, std::size_t item) {
      gdi::SetTextColor(dc, ink);
      // The size test keeps an item without a matching mark from reading past the end; such a line
      // is drawn unmarked.
      if (item < UsersAccess.checked.size() && UsersAccess.checked[item]) {
        DrawCellText(dc, GetFieldRectById(CellOf(v, 0), CurrentWindow),
                     GetIndString(kUsersTexts, kCheckMarkItem).c_str(), 0, gdi::DT_LEFT, false);
      }
      const AccessItem& entry = UsersAccess.items[item];
      // The indent is 16 for a level, so a line at level 2 starts 32 in and a top line at the
      // cell's edge.
      DrawCellText(dc, GetFieldRectById(CellOf(v, 1), CurrentWindow),
                   GetIndString(kAccessItemTexts, entry.text).c_str(), kIndentPerLevel * entry.level, gdi::DT_LEFT,
                   entry.level == 0);
    });
    ListView::DrawRows(first, last);
  }
};

}  // namespace

// ShowSession reaches the users list as ListViewAt(0), so the users view has to be added first.
UsersAccessWindow::UsersAccessWindow() : ListViewController(kUsersAccessKind, 0, 0, 0, 0, 0) {
  AddListView(new UsersView());
  AddListView(new AccessView());
}

// The session ends with the window however it closes.
UsersAccessWindow::~UsersAccessWindow() { CloseUsersAccess(); }

std::int32_t UsersAccessWindow::OnOpen() {
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  SetListActive(kUsersListControl, true);
  SetListActive(kAccessTreeControl, true);
  ShowSession();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// The session is the source of what is shown, so callers change it first and then come here.
// CurrentWindow is switched for the duration, because the drawing code looks up its cells in that
// window, and is put back for callers working in another one. With no window the call does
// nothing.
void UsersAccessWindow::ShowSession() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  BuildLists(1);
  RefreshList(1);
  // The rows must exist before one can be selected, hence after BuildLists. The 1-based selection
  // becomes a 0-based row; with none selected the list is left without this step.
  if (UsersAccess.selected != 0) ListViewAt(0)->SelectRow(static_cast<std::int32_t>(UsersAccess.selected) - 1, true);
  RefreshListScrollBars();
  EnableUserButtons();
  InvalidateWindowClient(own);
  CurrentWindow = saved;
}

void UsersAccessWindow::EnableUserButtons() {
  for (int id : {kEditUserButton, kDeleteUserButton}) SetItemEnabled(id, UsersAccess.selected != 0 ? 1 : 0);
}

std::int32_t UsersAccessWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kUsersOkButton:
      // A refused store raises the failure flag, but the window closes either way and the session
      // ends with it.
      if (!StoreUsersAccess()) ProgramFailureFlag = 1;
      CloseUsersAccessWindow();
      return 1;
    case kUsersCancelButton: CloseUsersAccessWindow(); return 1;
    case kEditUserButton:
      // EnableUserButtons disables the button without a selection; this branch answers a hit that
      // arrives all the same.
      if (UsersAccess.selected == 0) {
        AlertFromStringList(kUsersTexts, kNoUserToEditItem);
        ProgramFailureFlag = 1;
      } else {
        OpenUserDetailsWindow(false);
      }
      return 1;
    case kNewUserButton: OpenUserDetailsWindow(true); return 1;
    case kDeleteUserButton:
      // The result is not needed here: a refusal shows its own message, and the lists are rebuilt
      // in both cases.
      DeleteSelectedEntry();
      ShowSession();
      return 1;
    default: return ListViewController::OnItemHit(control);
  }
}

std::int32_t UsersAccessWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) LoadList(-1);
  return 1;
}

// An open window is reopened through OpenWindowOfKind, without starting a second session. The
// restriction test comes before OpenUsersAccess, so a barred user never takes the exclusive hold,
// and a failed OpenUsersAccess has already given it back.
void OpenUsersAccessWindow(std::int32_t) {
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kUsersAccessKind);
    return;
  }
  if (IsWindowKindRestricted(kUsersAccessKind, true)) {
    ProgramFailureFlag = 1;
    return;
  }
  AccessModules modules;
  modules.payroll = PayrollAvailable;
  modules.timeBilling = TimeBillingAvailable;
  modules.multiCurrency = IsMultiCurrencyEnabled();
  if (!OpenUsersAccess(modules)) return;
  // Both list cases read the session's sizes when they run, so later inserts and deletions are
  // picked up. They are set before OnOpen, which builds the lists through ShowSession.
  SetRecordListCase(kUserEntriesList, [](std::int16_t n) { FillPositions(n, UsersAccess.entries.size()); });
  SetRecordListCase(kAccessItemsList, [](std::int16_t n) { FillPositions(n, UsersAccess.items.size()); });
  ProgramFailureFlag = 0;
  DestroyKindControllers(kUsersAccessKind);
  WindowController** controller = KindControllerSlot(kUsersAccessKind);
  if (controller == nullptr) {
    // No controller exists yet whose destructor would end the session, so it is ended by hand.
    CloseUsersAccess();
    ProgramFailureFlag = 1;
    return;
  }
  *controller = new UsersAccessWindow();
  // OnOpen can also return 0 with the window in place, when the failure flag is up; the controller
  // then stays with its window. Without a window, destroying the controller also ends the session.
  if ((*controller)->OnOpen() == 0 && OwnWindow() == -1) {
    DestroyKindControllers(kUsersAccessKind);
    ProgramFailureFlag = 1;
  }
}

void CloseUsersAccessWindow() {
  // The details window works on the same session, so it goes before the session does.
  CloseUserDetailsWindow();
  if (win::HWND open = UsersAccessWindowHandle()) {
    CloseAppWindow(open);
  } else {
    CloseUsersAccess();
  }
}

win::HWND UsersAccessWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

void UsersAccess_DetailsClosed() {
  win::HWND users = UsersAccessWindowHandle();
  if (users == nullptr) return;
  win::EnableWindow(users, true);
  win::SetActiveWindow(users);
  if (UsersAccessWindow* window = Controller()) window->ShowSession();
}

void UsersAccess_DetailsReturned(bool newUser, const char* name, const char* password, std::size_t source) {
  // OK counts as a change even when the fields are as before.
  UsersAccess.changed = true;
  if (newUser) {
    InsertNewEntry(name, password);
  } else if (UserEntry* entry = SelectedUserEntry()) {
    const std::string typed = NormalizePassword(password);
    // An empty password asks before it replaces a stored one, and any answer but 2 keeps the old.
    // A different, non-empty password is taken without a question, and an equal one changes
    // nothing.
    if (typed != entry->password && (!typed.empty() || ShowAlert(kRemovePasswordAlert, 2) == kRemoveAnswer)) {
      // Clearing the whole field first keeps the tail of a longer old password from surviving: XY
      // over ABCDEF would otherwise read XYCDEF.
      std::memset(entry->password, 0, sizeof entry->password);
      std::memcpy(entry->password, typed.data(), typed.size());
      entry->passwordChanged = 1;
    }
  }
  // The bars go into the selected entry, which is the edited user or the one InsertNewEntry has
  // just selected.
  if (source != 0) CopyRestrictionsFrom(source);
  if (UsersAccessWindow* window = Controller()) window->ShowSession();
}
