// The linked accounts window driven as a person would: opened at a slot it
// shows that slot's section with its field current; a typed account number
// is stored as the slot's link; OK confirms a section only when every slot
// in use holds an account, after which its accounts cannot be cleared; a
// slot opened while switched off is switched on.
#include "setup/linked_accounts_window.h"

#include <gtest/gtest.h>

#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"

namespace datatest {
namespace {

class LinkedAccountsWindowTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    // The sections start unconfirmed, as in a company set up by hand.
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t bit : {785, 787, 789, 791}) SetCompanyFlagBit(bit, 0);
    EndUpdate();
    for (int section = 1; section <= 4; ++section) ASSERT_FALSE(IsSectionConfirmed(section));
  }
  void TearDown() override {
    CloseLinkedAccountsWindow();
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static win::HWND Item(int id) { return win::GetDlgItem(LinkedAccountsWindowHandle(), id); }
  static int Focused() { return win::GetDlgCtrlID(win::GetFocus()); }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  // Types into a field and leaves it with Tab, as a person does.
  static void TypeInto(int id, const char* text) {
    win::SetFocus(Item(id));
    win::SetWindowText(Item(id), text);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  static void Press(int id) {
    win::SendMessage(Item(id), win::BM_CLICK, 0, 0);
    Pump();
  }
  static std::string Text(int id) {
    char text[64] = {};
    win::GetWindowText(Item(id), text, sizeof text);
    return text;
  }
};

TEST_F(LinkedAccountsWindowTest, OpeningAtASlotShowsItsSectionWithItsFieldCurrent) {
  const struct {
    std::int32_t slot;
    int section;
    int field;
  } cases[] = {{3, 1, 104}, {19, 4, 401}, {23, 4, 406}, {6, 2, 201}, {18, 3, 307}, {2, 1, 103}};
  for (const auto& c : cases) {
    OpenLinkedAccountsWindow(c.slot);
    ASSERT_NE(LinkedAccountsWindowHandle(), nullptr);
    EXPECT_EQ(GetLinkedAccountsSection(), c.section) << c.slot;
    EXPECT_TRUE(win::IsWindowVisible(Item(c.field))) << c.slot;
    if (win::IsWindowEnabled(Item(c.field))) {
      EXPECT_EQ(Focused(), c.field) << c.slot;
    }
    for (int other = 1; other <= 4; ++other) {
      if (other != c.section) {
        EXPECT_FALSE(win::IsWindowVisible(Item(AccountFieldOf(other, 1)))) << c.slot;
      }
    }
  }
  EXPECT_EQ(LinkedAccountSlotOfItem(4, 3), 3);
  EXPECT_EQ(LinkedAccountSlotOfItem(3, 8), -1);
  EXPECT_EQ(ItemOfSlot(3), 4);
}

TEST_F(LinkedAccountsWindowTest, ATypedAccountIsStoredAndOkConfirmsTheSection) {
  const std::int32_t before = GetLinkedAccount(6, 0);
  const std::int32_t other = FirstDetail(0);
  ASSERT_NE(other, before);
  OpenLinkedAccountsWindow(6);
  EXPECT_EQ(Text(201), Account_GetNumberText(before, true).c_str());
  TypeInto(201, Account_GetNumberText(other, true).c_str());
  EXPECT_EQ(GetLinkedAccount(6, 0), other);
  EXPECT_EQ(Text(251), Account_GetName(other).c_str());
  EXPECT_FALSE(IsSectionConfirmed(2));
  Press(kLinkedAccountsOk);
  EXPECT_TRUE(IsSectionConfirmed(2));
  EXPECT_EQ(LinkedAccountsWindowHandle(), nullptr) << "OK closes the window";
  // A confirmed section keeps its accounts: clearing one is refused.
  OpenLinkedAccountsWindow(6);
  TypeInto(201, "");
  EXPECT_EQ(GetLinkedAccount(6, 0), other);
  EXPECT_EQ(Text(201), Account_GetNumberText(other, true).c_str());
  EXPECT_FALSE(SetSlotAccount(6, 0));
}

TEST_F(LinkedAccountsWindowTest, AMissingAccountKeepsTheSectionUnconfirmed) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(12, 0);
  EndUpdate();
  OpenLinkedAccountsWindow(14);
  alertsShown.clear();
  Press(kLinkedAccountsOk);
  EXPECT_FALSE(IsSectionConfirmed(3));
  EXPECT_FALSE(alertsShown.empty()) << "the missing account is named";
  ASSERT_NE(LinkedAccountsWindowHandle(), nullptr);
  EXPECT_EQ(Focused(), 301) << "the missing slot's field takes the focus";
  // An account number that does not exist changes nothing.
  alertsShown.clear();
  TypeInto(301, "9-9999");
  EXPECT_EQ(GetLinkedAccount(12, 0), 0);
  EXPECT_FALSE(alertsShown.empty());
}

TEST_F(LinkedAccountsWindowTest, OpeningASwitchedOffSlotSwitchesItOn) {
  OpenLinkedAccountsWindow(9);
  const int box = CheckBoxOf(2, 4);
  ASSERT_EQ(box, 22);
  Press(box);
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  ASSERT_EQ(LinkedAccounts_GetFlag(block, 9), 0);
  EXPECT_FALSE(win::IsWindowEnabled(Item(204)));
  CloseLinkedAccountsWindow();
  OpenLinkedAccountsWindow(9);
  block = LinkedAccounts_Construct(0);
  EXPECT_NE(LinkedAccounts_GetFlag(block, 9), 0);
  EXPECT_EQ(win::SendMessage(Item(box), win::BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Focused(), 204);
}

TEST_F(LinkedAccountsWindowTest, TabMovesThroughTheSectionToOkAndCancel) {
  OpenLinkedAccountsWindow(6);
  std::vector<int> order;
  for (int k = 0; k < 14; ++k) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
    order.push_back(Focused());
  }
  EXPECT_EQ(order.front(), 20) << "from the first field to the next slot's check box";
  EXPECT_NE(std::find(order.begin(), order.end(), 202), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), kLinkedAccountsOk), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), kLinkedAccountsCancel), order.end());
  for (int id : order) EXPECT_TRUE(id < 100 || (id > 200 && id < 300)) << "only this section: " << id;
}

}  // namespace
}  // namespace datatest
