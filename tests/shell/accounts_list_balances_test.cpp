// The open accounts list follows changed balances, in the running program
// (WinMain, headless, the sample company): the redraw of an account's
// balance field, which a posting here sends at once (queue 9) and another
// program's posting sends through the notification engine (queue 10, with
// other users' changes turned on), redraws the balance cell of that
// account's row and no other row.
#include <gtest/gtest.h>

#include "data/preferences.h"
#include "objects/list_window_controller.h"
#include "objects/record_fields.h"
#include "program_script.h"
#include "sample_company_run.h"
#include "setup/preferences_window.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

using namespace program_script;

constexpr win::UINT kAccountsListCommand = 20401;
constexpr win::UINT kPreferencesCommand = 20604;
constexpr std::int32_t kAccountsListKind = 107;
constexpr std::int32_t kBalanceColumn = 3;

using AccountsListBalancesTest = SampleCompanyRunTest;

// The balance cell of a visible row of the accounts list.
win::RECT BalanceCell(std::int32_t visibleRow) {
  const std::int32_t n = FindWindowSlot(kAccountsListKind);
  return GetFieldRectById(GridRowFirstCellId(visibleRow, n) + kBalanceColumn, n);
}

bool Overlaps(const win::RECT& a, const win::RECT& b) {
  win::RECT both{};
  return win::IntersectRect(&both, &a, &b) != 0;
}

TEST_F(AccountsListBalancesTest, AChangedBalanceRedrawsTheBalanceCellOfItsRow) {
  Script s;
  SignOnToTheSampleCompany(s);
  // Setup > Preferences: show other users' changes.
  ChooseMenuCommand(s, kPreferencesCommand);
  WaitForWindow(s, "the preferences window", PreferencesWindowHandle);
  ClickItem(s, PreferencesWindowHandle, kFirstTabButton);
  ClickItem(s, PreferencesWindowHandle, kFirstItemCheckBox);
  s.WaitUntil("the preference on", [] { return GetPreferenceValue(kPrefRefreshForOthers) != 0; });
  ClickItem(s, PreferencesWindowHandle, kPreferencesCloseButton);
  s.WaitUntil("the preferences closed", [] { return PreferencesWindowHandle() == nullptr; });
  ChooseMenuCommand(s, kAccountsListCommand);
  WaitForFrontKind(s, kAccountsListKind);
  for (const std::int16_t queue : {std::int16_t{9}, std::int16_t{10}}) {
    s.Do("the balance of the third row redrawn through queue " + std::to_string(queue), [queue] {
      auto* list = dynamic_cast<ListWindowController*>(GetKindController(kAccountsListKind));
      ASSERT_NE(list, nullptr);
      const std::int32_t account = list->RecordIdAtVisibleRow(2);
      ASSERT_NE(account, 0);
      const win::HWND hwnd = WindowOfKind(kAccountsListKind);
      win::ValidateRect(hwnd, nullptr);
      PostAppEvent(queue, account::kFieldBalance, account);
      ProcessAppEvents();
      win::RECT dirty{};
      win::GetUpdateRect(hwnd, &dirty, 0);
      EXPECT_TRUE(Overlaps(dirty, BalanceCell(2))) << "queue " << queue;
      EXPECT_FALSE(Overlaps(dirty, BalanceCell(5))) << "queue " << queue;
    });
  }
  RunOnTheSampleCompany(s);
}

}  // namespace
