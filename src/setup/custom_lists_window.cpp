// The custom lists window and the custom list entry window; see
// custom_lists_window.h.
#include "setup/custom_lists_window.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "setup/custom_lists.h"
#include "windows/procedure_registry.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"

namespace {

// Runs two windows over fifteen custom lists, arranged as five groups of three: one browses the
// entries of a list, the other names, renames or deletes a single entry. ListsProc and EntryProc
// pass commands to ListsCommand and EntryCommand, which work on the static handles and indexes
// below, so there is one window of either kind at a time. A typed name reaches the records through
// CommitName, which then calls FillEntries to bring the browser up to date. CommitName must
// succeed before the entry window turns to another entry or closes. A null handle marks a window
// as closed.
constexpr const char* kListsClass = "ZORVCustomListsClass";
constexpr const char* kEntryClass = "ZORVCustomListEntryClass";
constexpr std::int16_t kListTexts = 2196;
constexpr std::int16_t kNoSelectionItem = 3;
constexpr std::int16_t kFirstTabItem = 5;
constexpr std::int16_t kEditItem = 15;
constexpr std::int16_t kNewItem = 16;
constexpr std::int16_t kCloseItem = 17;
constexpr std::int16_t kEntryTexts = 1520;
constexpr std::int16_t kRepeatedItem = 3;
constexpr std::int16_t kDeletedElsewhereItem = 4;
constexpr std::int32_t kRefreshTable = 5;
// Record lists are numbered on from here by list index, so list 7 is record list 98.
constexpr std::int16_t kFirstRecordList = 91;

win::HWND listsWindow = nullptr;
win::HWND entryWindow = nullptr;
int currentGroup = 0;
// Counts across all the groups, not within one: the second list of group 2 is 2 * 3 + 1 = 7.
int currentList = 0;
// Zero stands for a new entry that has not been stored yet.
std::int32_t shownEntry = 0;
int entryList = 0;
// While this is set CommitName returns true without reading the field, so text put there by the
// program is not taken for typing.
bool filling = false;

win::HWND ListsItem(int id) { return win::GetDlgItem(listsWindow, id); }
win::HWND EntryItem(int id) { return win::GetDlgItem(entryWindow, id); }

void FillEntries() {
  if (listsWindow == nullptr) return;
  win::HWND box = ListsItem(kCustomEntries);
  // The selected id has to be read before the box is emptied, so that the same entry can be
  // selected again after the refill. With no selection the box answers LB_ERR (-1) instead of an
  // id.
  const auto selected = static_cast<std::int32_t>(
      win::SendMessage(box, win::LB_GETITEMDATA, static_cast<win::WPARAM>(win::SendMessage(box, win::LB_GETCURSEL, 0, 0)), 0));
  win::SendMessage(box, win::LB_RESETCONTENT, 0, 0);
  const auto list = static_cast<std::int16_t>(kFirstRecordList + currentList);
  FreeRecordList(list);
  BuildRecordList(list);
  // Row 0 is selected when the earlier entry is not found, as after a change of list. On an empty
  // list there is no row to select, and SelectedEntry then returns 0.
  int select = 0;
  for (std::int32_t k = 0; k < RecordListCount(list); ++k) {
    const std::int32_t id = RecordListBlock(list)[k];
    const auto at = win::SendMessage(box, win::LB_ADDSTRING, 0,
                                     reinterpret_cast<win::LPARAM>(CustomListEntryName(id).c_str()));
    // The id travels with its row as item data; SelectedEntry reads it back from there, so the row
    // text never has to be looked up.
    win::SendMessage(box, win::LB_SETITEMDATA, static_cast<win::WPARAM>(at), id);
    if (id == selected) select = static_cast<int>(at);
  }
  win::SendMessage(box, win::LB_SETCURSEL, static_cast<win::WPARAM>(select), 0);
}

void FillChooser() {
  win::HWND chooser = ListsItem(kCustomListChooser);
  win::SendMessage(chooser, win::CB_RESETCONTENT, 0, 0);
  for (int n = 0; n < 3; ++n) {
    win::SendMessage(chooser, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(CustomListName(currentGroup * 3 + n).c_str()));
  }
  // The chooser holds only the group's three lists, so the index is made relative: list 7 in group
  // 2 is row 1. Setting the row this way sends no CBN_SELCHANGE, so callers fill the entries
  // themselves.
  win::SendMessage(chooser, win::CB_SETCURSEL, static_cast<win::WPARAM>(currentList - currentGroup * 3), 0);
}

// Switching group returns to the group's first list. The radios are plain BS_RADIOBUTTON, which do
// not check themselves, so all five marks are set here.
void SelectGroup(int group) {
  currentGroup = group;
  currentList = group * 3;
  for (int g = 0; g < 5; ++g) {
    win::SendMessage(ListsItem(kCustomGroupFirstRadio + g), win::BM_SETCHECK, g == group, 0);
  }
  FillChooser();
  FillEntries();
}

std::int32_t SelectedEntry() {
  win::HWND box = ListsItem(kCustomEntries);
  const auto at = win::SendMessage(box, win::LB_GETCURSEL, 0, 0);
  if (at < 0) return 0;
  return static_cast<std::int32_t>(win::SendMessage(box, win::LB_GETITEMDATA, static_cast<win::WPARAM>(at), 0));
}

void EditSelected() {
  const std::int32_t entry = SelectedEntry();
  if (entry == 0) {
    ShowMessage(GetIndString(kListTexts, kNoSelectionItem).c_str());
    return;
  }
  OpenCustomListEntry(entry);
}

void ListsCommand(int id, int notice) {
  if (id >= kCustomGroupFirstRadio && id < kCustomGroupFirstRadio + 5) {
    // Pressing the radio of the group already shown does nothing, which keeps the chosen list and
    // the selected entry.
    if (id - kCustomGroupFirstRadio != currentGroup) SelectGroup(id - kCustomGroupFirstRadio);
  } else if (id == kCustomListChooser && notice == win::CBN_SELCHANGE) {
    currentList = currentGroup * 3 + static_cast<int>(win::SendMessage(ListsItem(id), win::CB_GETCURSEL, 0, 0));
    FillEntries();
  } else if (id == kCustomEntries && notice == win::LBN_DBLCLK) {
    EditSelected();
  } else if (id == kCustomEditButton || id == win::IDOK) {
    EditSelected();
  } else if (id == kCustomNewButton) {
    // The complement makes every list index negative, list 0 included: 0 becomes -1 and 7 becomes
    // -8. A plain minus sign would leave list 0 looking like an entry number.
    OpenCustomListEntry(~currentList);
  } else if (id == kCustomCloseButton || id == win::IDCANCEL) {
    CloseCustomListsWindow();
  }
}

win::LRESULT ListsProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    ListsCommand(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseCustomListsWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildListsWindow() {
  listsWindow = CreateSetupWindow(kCustomListsKind, kListsClass, ListsProc, 520, 400);
  if (listsWindow == nullptr) return;
  // The radios start at 12, 110, 208, 306 and 404, each 96 wide. WS_GROUP on the first radio and
  // on the chooser after them marks where the radio group begins and ends.
  for (int g = 0; g < 5; ++g) {
    AddSetupControl(listsWindow, "button", GetIndString(kListTexts, static_cast<std::int16_t>(kFirstTabItem + g)).c_str(),
                    win::WS_VISIBLE | win::WS_TABSTOP | win::BS_RADIOBUTTON | (g == 0 ? win::WS_GROUP : 0), 12 + 98 * g,
                    12, 96, 26, kCustomGroupFirstRadio + g);
  }
  AddSetupControl(listsWindow, "combobox", "", win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP | win::CBS_DROPDOWNLIST,
                  20, 52, 300, 120, kCustomListChooser);
  // LBS_NOTIFY is what makes the box report the double click that ListsCommand acts on. There is
  // no LBS_SORT, so rows keep the order of the record list.
  AddSetupControl(listsWindow, "listbox", "",
                  win::WS_VISIBLE | win::WS_TABSTOP | win::WS_BORDER | win::WS_VSCROLL | win::LBS_NOTIFY, 20, 86, 480,
                  220, kCustomEntries);
  const int buttons = 320;
  AddSetupControl(listsWindow, "button", GetIndString(kListTexts, kEditItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP,
                  20, buttons, 86, 26, kCustomEditButton);
  AddSetupControl(listsWindow, "button", GetIndString(kListTexts, kNewItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP,
                  116, buttons, 86, 26, kCustomNewButton);
  AddSetupControl(listsWindow, "button", GetIndString(kListTexts, kCloseItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP,
                  414, buttons, 86, 26, kCustomCloseButton);
}

// --- The entry window ------------------------------------------------------

void ShowEntry() {
  // The flag covers only the program's own changes to the text; it is down again before the focus
  // moves to the field and the whole name is selected for overtyping.
  filling = true;
  const std::string label = CustomListName(entryList) + ":";
  win::SetWindowText(EntryItem(kEntryListLabel), label.c_str());
  win::SetWindowText(EntryItem(kEntryNameField), CustomListEntryName(shownEntry).c_str());
  filling = false;
  win::SetFocus(EntryItem(kEntryNameField));
  win::SendMessage(EntryItem(kEntryNameField), win::EM_SETSEL, 0, -1);
}

// Stores the typed name: a new entry, a rename, or with an empty name the
// deletion of the shown entry; false when refused.
bool CommitName() {
  // True tells the caller it may go on, whether or not anything had to be stored. A closed window
  // counts as nothing to store, which lets focus messages arrive during its destruction.
  if (entryWindow == nullptr || filling) return true;
  char typed[64] = {};
  win::GetWindowText(EntryItem(kEntryNameField), typed, sizeof typed);
  const std::string text = CustomListEntryText(typed);
  // The cleaned text is compared, not the raw one, so adding a blank after a name starts no
  // update.
  if (text == CustomListEntryName(shownEntry)) return true;
  ProgramFailureFlag = 0;
  if (text.empty()) {
    // The question comes before the update, and a cancelled deletion never begins one. On refusal
    // ShowEntry puts the stored name back in the field.
    if (!CanDeleteCustomListEntry(shownEntry, entryList) || !BeginUpdate()) {
      ShowEntry();
      return false;
    }
    DeleteCustomListEntry(shownEntry, entryList);
    EndUpdate();
    shownEntry = 0;
  } else {
    const std::int32_t same = FindCustomListEntry(entryList, text.c_str());
    // A match that is the shown entry itself is no repeat; only a different entry of the same list
    // refuses the name.
    if (same != 0 && same != shownEntry) {
      ShowMessage(GetIndString(kEntryTexts, kRepeatedItem).c_str());
      ProgramFailureFlag = 1;
      ShowEntry();
      return false;
    }
    // Here the typed text stays in the field, unlike the refusals above, which restore the stored
    // name.
    if (!BeginUpdate()) return false;
    if (shownEntry != 0) {
      RenameCustomListEntry(text.c_str(), shownEntry);
    } else {
      // The new entry becomes the shown one, so the next commit renames it instead of creating a
      // second.
      shownEntry = CreateCustomListEntry(text.c_str(), entryList);
    }
    EndUpdate();
  }
  // The field is rewritten with the name as stored, which may be shorter than what was typed
  // because blanks were trimmed.
  filling = true;
  win::SetWindowText(EntryItem(kEntryNameField), CustomListEntryName(shownEntry).c_str());
  filling = false;
  FillEntries();
  return true;
}

// The shown entry was deleted by an import or another program: the window
// says so and closes without storing its text.
void RefreshEntryWindow(std::int32_t) {
  // An entry that still belongs to the window's list needs nothing, and neither does a new entry,
  // which has no record to lose.
  if (entryWindow == nullptr || shownEntry == 0 || CustomListOfEntry(shownEntry) == entryList) return;
  shownEntry = 0;
  ShowMessage(GetIndString(kEntryTexts, kDeletedElsewhereItem).c_str());
  filling = true;
  win::SetWindowText(EntryItem(kEntryNameField), "");
  filling = false;
  CloseCustomListEntry();
}

void EntryCommand(int id, int notice) {
  if (id == kEntryNewButton) {
    // A refused name keeps the window on the present entry. Otherwise it turns to a new entry in
    // the same list, since entryList is left alone.
    if (CommitName()) {
      shownEntry = 0;
      ShowEntry();
    }
  } else if (id == kCustomCloseButton || id == win::IDCANCEL || id == win::IDOK) {
    CloseCustomListEntry();
  } else if (id == kEntryNameField && notice == win::EN_KILLFOCUS) {
    // Leaving the field stores the name, so a later commit from New or Close usually finds the
    // text unchanged and returns at once.
    CommitName();
  }
}

win::LRESULT EntryProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    EntryCommand(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseCustomListEntry();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildEntryWindow() {
  entryWindow = CreateSetupWindow(kCustomListEntryKind, kEntryClass, EntryProc, 420, 150);
  if (entryWindow == nullptr) return;
  AddSetupControl(entryWindow, "static", "", win::WS_VISIBLE, 20, 23, 130, 20, kEntryListLabel);
  AddSetupControl(entryWindow, "edit", "", win::WS_VISIBLE | win::WS_BORDER | win::WS_TABSTOP, 150, 20, 250, 24,
                  kEntryNameField);
  // The limit holds typing to the stored length, which also fits well within CommitName's 64-byte
  // buffer.
  win::SendMessage(EntryItem(kEntryNameField), win::EM_LIMITTEXT, kCustomListNameLength, 0);
  AddSetupControl(entryWindow, "button", GetIndString(kListTexts, kNewItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 20,
                  70, 86, 26, kEntryNewButton);
  AddSetupControl(entryWindow, "button", GetIndString(kListTexts, kCloseItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP,
                  314, 70, 86, 26, kCustomCloseButton);
}

}  // namespace

void OpenCustomListsWindow(std::int32_t group) {
  // An unknown group means the one shown last. This must be settled before currentGroup is set to
  // -1 below.
  if (group < 0 || group >= 5) group = currentGroup;
  if (listsWindow == nullptr) {
    if (IsWindowKindRestricted(kCustomListsKind, true)) return;
    BuildListsWindow();
    if (listsWindow == nullptr) return;
    // No group equals -1, so a freshly built window is always filled, even for the group shown
    // before it was closed.
    currentGroup = -1;
  }
  if (group != currentGroup) SelectGroup(group);
  win::SetActiveWindow(listsWindow);
  win::SetFocus(ListsItem(kCustomEntries));
  win::BringWindowToTop(listsWindow);
}

void CloseCustomListsWindow() {
  if (listsWindow == nullptr) return;
  win::HWND closing = listsWindow;
  // The handle is cleared before the window is destroyed, so calls made meanwhile, such as
  // FillEntries, see it as closed.
  listsWindow = nullptr;
  DestroySetupWindow(closing);
}

win::HWND CustomListsWindowHandle() { return listsWindow; }
int CurrentCustomList() { return currentList; }

void OpenCustomListEntry(std::int32_t p) {
  // Undoes the encoding used by the New button: -8 gives list 7. An index outside the lists ends
  // the call before a window is built or an open one disturbed.
  const int list = p < 0 ? ~p : CustomListOfEntry(p);
  if (list < 0 || list >= kCustomListCount) return;
  if (entryWindow == nullptr) {
    if (IsWindowKindRestricted(kCustomListEntryKind, true)) return;
    BuildEntryWindow();
    if (entryWindow == nullptr) return;
  } else if (!CommitName()) {
    return;
  }
  entryList = list;
  shownEntry = p < 0 ? 0 : p;
  win::SetActiveWindow(entryWindow);
  win::BringWindowToTop(entryWindow);
  ShowEntry();
}

void CloseCustomListEntry() {
  // A refused name keeps the window open. Once it is accepted, clearing the handle first makes
  // CommitName ignore the field losing focus during destruction.
  if (entryWindow == nullptr || !CommitName()) return;
  win::HWND closing = entryWindow;
  entryWindow = nullptr;
  shownEntry = 0;
  DestroySetupWindow(closing);
  if (listsWindow != nullptr) {  // the list it came from comes back to the front
    win::BringWindowToTop(listsWindow);
    win::SetActiveWindow(listsWindow);
    win::SetFocus(ListsItem(kCustomEntries));
  }
}

win::HWND CustomListEntryHandle() { return entryWindow; }
std::int32_t ShownCustomListEntry() { return shownEntry; }

// RefreshEntryWindow has no other caller here; it runs only through this registration.
void RegisterCustomListEntryProcedures() { RegisterSlotlessKindProc(kRefreshTable, kCustomListEntryKind, RefreshEntryWindow); }
