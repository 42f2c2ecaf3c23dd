// The asking window of the lookup list tests and demo: kind 226 laid out from
// window resource 9970, with one account field (field 1, lookup type 6 over
// record list 212) as the program's windows have them, and a few accounts
// to look up. Its controller takes a record handed back by the lookup list
// the way a window of the program does: TakeLookupChoice, then the field's
// commit.
#pragma once

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "core/toolbox_windows.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/test_list_window.h"
#include "win/focus.h"
#include "win/painting.h"
#include "windows/window_closing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace lookuptest {

constexpr std::int32_t kAskingWindow = 9970;
constexpr std::int32_t kAskingKind = 226;
constexpr std::int32_t kAccountField = 1;
constexpr std::int32_t kHoldsField = 2;
constexpr std::int16_t kAccountLookupList = 212;

struct LookupAccount {
  std::int16_t classification;
  std::int32_t number;
  const char* name;
  std::int16_t type;
};

// In number order, as list 212 holds them.
constexpr LookupAccount kAccounts[] = {
    {0, 1110, "Cheque Account", 1},   {0, 1120, "Cash Drawer", 1},    {0, 1130, "Cash on Hand", 3},
    {0, 1140, "Undeposited Funds", 3}, {1, 2110, "Card Clearing", 6},  {3, 4100, "Sales", 12},
    {3, 4200, "Sales Returns", 12},    {5, 6100, "Bank Charges", 14},  {5, 6200, "Cleaning", 14},
};

inline std::vector<std::int32_t>& AccountIds() {
  static std::vector<std::int32_t> ids;
  return ids;
}

inline void AppendLookupAccounts(std::int16_t n) {
  for (std::int32_t id : AccountIds()) AppendToRecordList(n, id);
}

inline void AddLookupAccounts() {
  AccountIds().clear();
  if (!BeginUpdate()) return;
  for (const LookupAccount& entry : kAccounts) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, entry.number);
    PutField<std::int16_t>(r, account::kClassification, entry.classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    PutField<std::int16_t>(r, account::kType, entry.type);
    PutFieldText(r, account::kName, entry.name, account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, id);
    AccountIds().push_back(id);
  }
  EndUpdate();
  SetRecordListCase(kAccountLookupList, AppendLookupAccounts);
}

class AskingController : public WindowController {
 public:
  AskingController() : WindowController(kAskingKind, kAccountField, kAccountField, 0) {}

  std::int32_t OnFieldEditBegin(sys::CString& text) override {
    std::int32_t unused = 0;
    AccountField_Handle(1, account, -1, &unused, "", false, false);
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    if (failed == 0 && ProgramFailureFlag == 0) {
      std::int32_t chosen = account;
      AccountField_Handle(0, account, -1, &chosen, "", false, false);
      if (ProgramFailureFlag == 0) account = chosen;
    }
    const std::int32_t r = WindowController::OnFieldEditEnd(failed);
    if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->hwnd, nullptr, 1);
    return r;
  }
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    for (std::int32_t id : {kAccountField, kHoldsField}) {
      const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
      if (index >= 0) DrawFieldTextFromController(index, false, false);
    }
    return 1;
  }
  sys::CString FieldText(std::int32_t fieldId) override {
    if (fieldId == kAccountField) return Account_GetDisplayName(account);
    if (fieldId == kHoldsField) return account != 0 ? Account_GetNumberAndName(account, true) : sys::CString();
    return {};
  }
  // The lookup list hands the chosen account back here.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    TakeLookupChoice(&text, value);
    return WindowController::AcceptHandedRecord(text, value, queryOnly);
  }

  std::int32_t account = 0;
};

inline WindowController* MakeAsking(std::int32_t) { return new AskingController(); }

// The dialog-style lookup window: as the list windows' procedure, with the
// focus going to the field in edit and the plain default.
inline win::LRESULT LookupDialogProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_PAINT || message == win::WM_LBUTTONDOWN || message == win::WM_VSCROLL ||
      message == win::WM_COMMAND) {
    return listwindow::ListChildProc(hwnd, message, wParam, lParam);
  }
  if (message == win::WM_CLOSE) {
    CloseAppWindow(hwnd);
    return 0;
  }
  // The program's window procedure gives the focus to the field in edit.
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (message == win::WM_SETFOCUS && index >= 0 && AppWindows[index].editHwnd != nullptr) {
    win::SetFocus(AppWindows[index].editHwnd);
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// What the program's menu command does for the Display List command.
inline void LookupMenuCommand(std::int32_t command) {
  if (command == (203 << 16) + 16 && SelectWindowByHwnd(FrontWindow())) ShowLookupListForCurrentField();
}

}  // namespace lookuptest
