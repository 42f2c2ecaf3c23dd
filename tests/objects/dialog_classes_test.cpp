// Dialog objects over a real company file: which items end each kind of
// question, the preference check box, the item table, the wait message,
// and the linked-account replacement check with its questions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/fatal.h"
#include "core/toolbox_windows.h"
#include "core/string_lists.h"
#include "objects/linked_account_confirm.h"
#include "objects/linked_accounts.h"
#include "objects/preference_check_dialog.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "windows/dialog_classes.h"
#include "windows/dialog_manager.h"
#include "picture_folder.h"

namespace {

using objectstest::ObjectsTest;

// Runs modal dialogs headlessly with scripted input. A question's constructor returns only after
// the question has ended, so a test first queues its user actions with Do, and a timer performs
// one per tick while the dialog is open. An empty queue afterwards shows that the dialog came up
// and used the whole script. The script and the recorded alerts outlive a single test, so the
// fixture's set-up clears them; a derived fixture adds accounts linked to roles for the
// replacement checks.
constexpr std::int32_t kThreeWayDialog = 679;
constexpr std::int32_t kPayrollReviewDialog = 9635;
constexpr std::int16_t kPrefNoPayrollReview = 1032;

// What the user does, one step per tick while a dialog is up.
std::deque<std::function<void(win::HWND)>> steps;

// The step leaves the queue before it runs, so a tick that arrives during it cannot run it twice.
// With no active window the step stays queued for a later tick.
void OnTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::HWND dialog = win::GetActiveWindow();
  if (steps.empty() || dialog == nullptr) return;
  auto step = std::move(steps.front());
  steps.pop_front();
  step(dialog);
  if (steps.empty()) win::KillTimer(nullptr, id);
}

void ClickItem(win::HWND dialog, int item) {
  win::RECT r{};
  win::GetWindowRect(win::GetDlgItem(dialog, item), &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}
std::function<void(win::HWND)> Click(int item) {
  return [item](win::HWND dialog) { ClickItem(dialog, item); };
}
std::function<void(win::HWND)> Key(win::UINT key) {
  return [key](win::HWND) { win::headless::PressKey(key); };
}

std::string ShotPath(const char* name) { return PictureFile(name); }

class DialogClasses : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    InstallDialogManager();
    win::WNDCLASS frameClass{0, win::DefWindowProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "TestFrame"};
    win::RegisterClass(&frameClass);
    FrameWindow = win::CreateWindow("TestFrame", "Frame", win::WS_OVERLAPPEDWINDOW, 0, 0, 900, 640, nullptr, nullptr,
                                    nullptr, nullptr);
    win::ShowWindow(FrameWindow, win::SW_SHOW);
    // The queue is global, so steps left over from a failed test would otherwise act on this
    // test's first dialog.
    steps.clear();
    // RecordAlert answers 1 at once, so an alert does not wait for input that no script supplies;
    // tests count the recorded ids instead.
    SetAlertResponder(RecordAlert);
    alerts().clear();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    SetModalAlertRunner(nullptr);
    SetFatalDialogHook(nullptr);
    ParamText("", "", "", "");
    win::DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  // Must come before the dialog is constructed, since the constructor does not return while the
  // question is open. Callers with no actions skip it: OnTick stops the timer only after running a
  // step, so an empty script would leave it ticking.
  void Do(std::vector<std::function<void(win::HWND)>> actions) {
    steps.assign(actions.begin(), actions.end());
    win::SetTimer(nullptr, 0, 10, OnTick);
  }
  static std::vector<std::int16_t>& alerts() {
    static std::vector<std::int16_t> list;
    return list;
  }
  static std::int16_t RecordAlert(std::int16_t alertId) {
    alerts().push_back(alertId);
    return 1;
  }
};

TEST_F(DialogClasses, EachQuestionEndsOnItsOwnItems) {
  struct Case {
    const char* name;
    bool threeItems;
    std::vector<std::function<void(win::HWND)>> actions;
    std::int16_t result;
  };
  // Both classes open the same dialog, so a difference in outcome comes from the class. In the
  // second case a click on item 3 would end E with 3; A stays open, the next tick sends Escape,
  // and the result is 2.
  std::vector<Case> cases = {
      {"E ends on item 3", true, {Click(3)}, 3},
      {"A ignores item 3 and goes on to Escape", false, {Click(3), Key(win::VK_ESCAPE)}, 2},
      {"A ends on Return with item 1", false, {Key(win::VK_RETURN)}, 1},
      {"E ends on a click of item 2", true, {Click(2)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamText("Record the changes now?", "", "", "");
    Do(c.actions);
    std::int16_t result = 0;
    if (c.threeItems) {
      AlertDialogE question(kThreeWayDialog);
      EXPECT_TRUE(steps.empty());
      result = question.Result();
    } else {
      AlertDialogA question(kThreeWayDialog);
      EXPECT_TRUE(steps.empty());
      result = question.Result();
    }
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(DialogClasses, TheDialogShowsItsParametersAndKeepsItsResultAfterDisposal) {
  ParamText("Record the changes now?", "", "", "");
  win::HWND seen = nullptr;
  Do({[&](win::HWND dialog) {
        seen = dialog;
        char text[256] = "";
        win::GetWindowText(win::GetDlgItem(dialog, 4), text, sizeof text);
        EXPECT_STREQ(text, "Record the changes now?");
        EXPECT_EQ(CurrentPortKey(), dialog);
        EXPECT_TRUE(win::headless::SaveWindowPNG(dialog, ShotPath("question_dialog.png").c_str()));
      },
      Key(win::VK_RETURN)});
  // Taken before construction, because the port is the dialog's while the question is up; Dispose
  // must bring this one back.
  PortKey before = CurrentPortKey();
  AlertDialogE question(kThreeWayDialog);
  EXPECT_EQ(question.Window(), seen);
  // The answered question still reports its window until now. Disposal destroys the window and
  // clears the pointer, but the result stays readable.
  question.Dispose();
  EXPECT_EQ(question.Result(), 1);
  EXPECT_EQ(question.Window(), nullptr);
  EXPECT_FALSE(win::IsWindow(seen));
  EXPECT_EQ(CurrentPortKey(), before);

  // No step is queued, because neither call opens a dialog: id 0 and an id with no dialog both
  // give result 0 and a null window.
  AlertDialogA none(0);
  EXPECT_EQ(none.Result(), 0);
  EXPECT_EQ(none.Window(), nullptr);
  AlertDialogA missing(4242);
  EXPECT_EQ(missing.Result(), 0);
  EXPECT_EQ(missing.Window(), nullptr);
}

TEST_F(DialogClasses, ThePreferenceCheckBoxChangesThePreferenceAtOnce) {
  SetFlag(kPrefNoPayrollReview, 0);
  std::vector<std::int32_t> flags, checks;
  auto look = [&](win::HWND dialog) {
    flags.push_back(GetPreferenceFlag(kPrefNoPayrollReview));
    checks.push_back(static_cast<std::int32_t>(win::SendMessage(win::GetDlgItem(dialog, 3), win::BM_GETCHECK, 0, 0)));
  };
  // Each look samples the stored flag and the box together while the question is open: 0 at first,
  // 1 after one click, 0 after the second. If the flag were stored only on Return, the samples
  // would be 0, 0, 0.
  Do({look, Click(3), look, Click(3), look, Key(win::VK_RETURN)});
  PreferenceCheckDialog question(kPayrollReviewDialog, kPrefNoPayrollReview);
  EXPECT_EQ(question.Result(), 1);
  EXPECT_EQ(flags, (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(checks, (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(question.GetValue(3), 0);

  SetFlag(kPrefNoPayrollReview, 1);
  // Starts from 1, so the single click clears the preference. Item 2 then ends the question with
  // 2, and the flag stays 0: declining does not bring the old value back.
  Do({look, Click(3), Click(2)});
  PreferenceCheckDialog declined(kPayrollReviewDialog, kPrefNoPayrollReview);
  EXPECT_EQ(declined.Result(), 2);
  EXPECT_EQ(checks.back(), 1) << "the box starts as the preference";
  EXPECT_EQ(GetPreferenceFlag(kPrefNoPayrollReview), 0);
}

// An item table with no window: the table alone.
class TableOnly : public ItemTableDialog {
 public:
  void ItemHit(std::int16_t) override {}
};

TEST_F(DialogClasses, TheItemTableAnswersValuesAndGroupSelections) {
  TableOnly table;
  // Arguments are item, group and starting value. Group 0 holds items 5 and 6, with 6 set. Items 7
  // and 8 are set too, but their groups, -1 and 0x8001, answer no selection, and group 3 has no
  // items.
  table.AddItem(5, 0, 0);
  table.AddItem(6, 0, 1);
  table.AddItem(7, -1, 1);
  table.AddItem(8, 0x8001, 1);
  EXPECT_EQ(table.GetSelected(0), 6);
  EXPECT_EQ(table.GetSelected(-1), -1) << "a lone check box is never a selection";
  EXPECT_EQ(table.GetSelected(0x8001), -1);
  EXPECT_EQ(table.GetSelected(3), -1);
  table.SetValue(6, 0);
  table.SetValue(5, 1);
  EXPECT_EQ(table.GetSelected(0), 5);
  EXPECT_EQ(table.GetValue(7), 1);
  EXPECT_EQ(table.GetValue(9), 0);
}

TEST_F(DialogClasses, TheWaitMessageStaysUpWhileItsCallerWorks) {
  PortKey before = CurrentPortKey();
  // Unlike the questions, this constructor returns with the window still up, so no script is
  // queued and the result is still 0.
  WaitMessageDialog wait;
  ASSERT_NE(wait.Window(), nullptr);
  EXPECT_TRUE(win::IsWindowVisible(wait.Window()));
  wait.SetItemText(1, "Counting the accounts...");
  wait.Update();
  EXPECT_EQ(std::string(wait.GetItemText(1)), "Counting the accounts...");
  EXPECT_EQ(wait.Result(), 0);
  wait.Dispose();
  EXPECT_EQ(CurrentPortKey(), before);
}

class LinkedAccountChange : public DialogClasses {
 protected:
  void SetUp() override {
    DialogClasses::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t& id : accounts_) {
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      PutField<std::int16_t>(r, account::kLevel, 1);
      PutField<std::int16_t>(r, account::kDetail, 1);
      ReleaseRecord(kRecordTypeAccount, id);
    }
    // Roles 3, 4 and 12 get the first three accounts; the fourth stays unlinked, so tests can use
    // it as a replacement that collides with no role.
    SetCompanyLinkedAccount(3, accounts_[0]);
    SetCompanyLinkedAccount(4, accounts_[1]);
    SetCompanyLinkedAccount(12, accounts_[2]);
    EndUpdate();
  }
  std::int32_t accounts_[4] = {};
};

TEST_F(LinkedAccountChange, GuardedRolesAreRefusedConfirmedOrWarned) {
  const std::int32_t receivable = accounts_[0], payable = accounts_[1], deposits = accounts_[2],
                     other = accounts_[3];
  struct Case {
    const char* name;
    std::int32_t role, oldAccount, newAccount;
    std::vector<std::function<void(win::HWND)>> user;  // empty: no question
    std::int32_t answer;
    std::int16_t textItem;  // the string-list text shown as a message, 0 for none
    const char* param0;     // the question's first parameter
  };
  // Answer 1 lets the change go ahead, 0 stops it. Roles 3 and 4 may not share an account and are
  // refused with text 43 or 44, while role 14 on role 12's account shows text 50 and still answers
  // 1. Replacing the account of role 3 or 4 brings a question: Return keeps the old one, item 2 or
  // Escape accepts the new. With old account 0 there is nothing to replace and no question.
  std::vector<Case> cases = {
      {"4 for the first time", 4, 0, other, {}, 1, 0, ""},
      {"4 to role 3's account", 4, payable, receivable, {}, 0, 44, ""},
      {"4 replaced and confirmed", 4, payable, other, {Click(2)}, 1, 0, "payables"},
      {"4 replaced and kept", 4, payable, other, {Key(win::VK_RETURN)}, 0, 0, "payables"},
      {"3 to role 4's account, even if the user would confirm", 3, receivable, payable, {}, 0, 43, ""},
      {"3 replaced and confirmed", 3, receivable, other, {Click(2)}, 1, 0, "receivables"},
      {"3 replaced by Escape, which answers the second button", 3, receivable, other, {Key(win::VK_ESCAPE)}, 1, 0, "receivables"},
      {"14 to role 12's account warns and goes ahead", 14, 0, deposits, {}, 1, 50, ""},
      {"14 to another account", 14, 0, other, {}, 1, 0, ""},
      {"an unguarded role", 7, receivable, payable, {}, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts().clear();
    // Cleared so that a case without a question or message finds an empty first parameter, not the
    // previous case's word.
    ParamText("", "", "", "");
    if (!c.user.empty()) Do(c.user);
    EXPECT_EQ(ConfirmLinkedAccountChange(c.role, c.oldAccount, c.newAccount), c.answer);
    EXPECT_TRUE(steps.empty()) << "a question was expected";
    EXPECT_EQ(alerts().size(), c.textItem != 0 ? 1u : 0u);
    if (c.textItem != 0) {
      EXPECT_EQ(std::string(GetParamText(0)), std::string(GetIndString(kLinkedAccountTexts, c.textItem)));
    } else {
      EXPECT_EQ(std::string(GetParamText(0)), c.param0);
    }
  }
}

TEST_F(LinkedAccountChange, TheSetterAsksBeforeReplacingAndMarksTheAccounts) {
  const std::int32_t receivable = accounts_[0], payable = accounts_[1], other = accounts_[3];
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t id : accounts_) {
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, id, account::kSize), account::kBanking, 1);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  EndUpdate();
  LinkedAccountBlock block;
  LinkedAccounts_Load(&block, 0);
  // The bit is read before ReleaseRecord, since the pointer is only good while the record is held.
  auto marked = [](std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    bool mark = (GetField<std::uint32_t>(r, account::kFlags) & 0x20) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    return mark;
  };
  struct Case {
    const char* name;
    std::int32_t role, account;
    std::vector<std::function<void(win::HWND)>> user;
    std::int32_t result, after;
  };
  // The cases build on each other. The first leaves role 4 on payable, the second moves it to
  // other, and only because of that is other refused for role 3 in the third, which leaves
  // receivable in place.
  std::vector<Case> cases = {
      {"4 replaced but kept", 4, other, {Key(win::VK_RETURN)}, 0, payable},
      {"4 replaced and confirmed", 4, other, {Click(2)}, 1, other},
      {"3 to role 4's account is refused without a question", 3, other, {}, 0, receivable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFailureFlag = 0;
    if (!c.user.empty()) Do(c.user);
    ASSERT_TRUE(BeginUpdate());
    EXPECT_EQ(LinkedAccounts_SetAccount(&block, c.role, c.account), c.result);
    EndUpdate();
    EXPECT_TRUE(steps.empty()) << "a question was expected";
    EXPECT_EQ(GetLinkedAccount(c.role, 0), c.after);
  }
  ProgramFailureFlag = 0;
  EXPECT_TRUE(marked(other));
  // Clearing role 4's flag clears its account, once the user confirms.
  Do({Click(2)});
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(LinkedAccounts_SetFlag(&block, 4, 0), 1);
  EndUpdate();
  EXPECT_TRUE(steps.empty()) << "a question was expected";
  EXPECT_EQ(GetLinkedAccount(4, 0), 0);
  // Role 4 was the only link to this account, so its mark goes with the link.
  EXPECT_FALSE(marked(other));
}

}  // namespace
