// Window messages and questions on a real window, answered by a script: a
// message names the open window once per failing step, a conflict closes
// the window, questions answered "no" set the failure flag; the Edit menu's
// command texts follow the command state; texts are trimmed to a width.
#include "objects/window_messages.h"

#include <gtest/gtest.h>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/window_test_support.h"

namespace {

using namespace window_test;

constexpr std::int32_t kKind = 91;
constexpr std::int32_t kRecordButton = 16385;

std::int16_t answer = 1;
std::int16_t ScriptedAnswer(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return answer;
}

class WindowMessagesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetAlertResponder(ScriptedAnswer);
    answer = 1;
    ProgramFailureFlag = 0;
    ClearAppEventQueues();
    editMenu_ = win::CreatePopupMenu();
    for (win::UINT item = 1; item <= 16; ++item) win::AppendMenu(editMenu_, win::MF_STRING, 20300 + item, "-");
    MenuHandles[kEditMenu] = editMenu_;
  }
  void TearDown() override {
    DiscardPendingMenuChanges();
    MenuHandles[kEditMenu] = nullptr;
    win::DestroyMenu(editMenu_);
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    WindowTest::TearDown();
  }
  std::string EditItem(int item) { return GetMenuItemTextPending(editMenu_, item).c_str(); }
  win::HMENU editMenu_ = nullptr;
};

TEST_F(WindowMessagesTest, MessagesNameTheOpenWindowOnceAndConflictsCloseIt) {
  ShowWindowMessage(kWindowMessageList, 15, kKind);  // no window of the kind
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(ProgramFailureFlag, 0);

  ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
  const std::int32_t n = FindWindowSlot(kKind);
  ShowWindowMessage(kWindowMessageList, 15, kKind);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_STREQ(GetParamText(0).c_str(), "Test Window: The entry is not valid.");
  EXPECT_EQ(ProgramFailureFlag, 1);

  ReportWindowRecordConflict(kWindowMessageList, 15, kKind, 1);  // the step already failed
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(AppWindows[n].windowFlags & kWindowClosedForConflict, 0u);

  ProgramFailureFlag = 0;
  ReportWindowRecordConflict(kWindowMessageList, 15, kKind, 1);
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_STREQ(GetParamText(0).c_str(),
               "The entry is not valid. The Test Window window will close. Another user has changed this record.");
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_NE(AppWindows[n].windowFlags & kWindowClosedForConflict, 0u);
  EXPECT_TRUE(AppEventQueueReady(kCloseKindQueue));

  ProgramFailureFlag = 0;
  ClearAppEventQueues();
  AppWindows[n].windowFlags = 0;
  ShowOptionalListMessage(kWindowMessageList, 15, kKind, 0);  // reason 0: closes without a word
  EXPECT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_NE(AppWindows[n].windowFlags & kWindowClosedForConflict, 0u);
  EXPECT_TRUE(AppEventQueueReady(kCloseKindQueue));
  ShowOptionalListMessage(kWindowMessageList, 15, kKind, 1);
  EXPECT_EQ(Alerts().size(), 3u);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(WindowMessagesTest, QuestionsAnsweredNoSetTheFailureFlag) {
  ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
  struct Case {
    std::int16_t answer;
    bool window;
    std::int16_t alert;
    std::int32_t failed;
  };
  const Case cases[] = {{1, false, kConfirmAlert, 0},
                        {2, false, kConfirmAlert, 1},
                        {1, true, kWindowConfirmAlert, 0},
                        {2, true, kWindowConfirmAlert, 1}};
  for (const Case& c : cases) {
    Alerts().clear();
    ProgramFailureFlag = 0;
    answer = c.answer;
    if (c.window) {
      ConfirmForCurrentWindow(true);
      EXPECT_STREQ(GetParamText(0).c_str(), "Test Window");
      EXPECT_STREQ(GetParamText(1).c_str(), "The changes you made will be lost.");
    } else {
      ConfirmFromList(kWindowMessageList, 16);
      EXPECT_STREQ(GetParamText(0).c_str(), "The changes you made will be lost.");
    }
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], c.alert);
    EXPECT_EQ(ProgramFailureFlag, c.failed) << c.alert << " " << c.answer;
  }
  ProgramFailureFlag = 0;
  AlertInvalidEntry();
  EXPECT_EQ(ProgramFailureFlag, 1);
}

TEST_F(WindowMessagesTest, EditCommandStateSetsTheMenuTextAndItsWindowItem) {
  ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
  win::HWND button = GetFieldWindow(kRecordButton);
  const int position = MapMenuItemIndex(kEditMenu, 15);
  {
    EditCommandState state(kRecordButton, 1);
    EXPECT_EQ(state.Get(), 1);
    EXPECT_EQ(state.GetPrevious(), 0);
    EXPECT_TRUE(state.IsState1());
    EXPECT_EQ(EditItem(position), "Select All Lines");
    EXPECT_TRUE(win::IsWindowVisible(button));
    state.Set(2);
    EXPECT_EQ(EditItem(position), "Deselect All Lines");
    char text[64] = {};
    win::GetWindowText(button, text, sizeof text);
    EXPECT_STREQ(text, "Every line is selected.");
    state.Set(0);
    EXPECT_FALSE(win::IsWindowVisible(button));
    state.Set(7);  // no such state: menu and item stay
    EXPECT_EQ(EditItem(position), "Select All");
    EXPECT_EQ(state.Get(), 7);
    EXPECT_EQ(state.GetPrevious(), 0);
    state.Set(1);
    EXPECT_EQ(EditItem(position), "Select All Lines");
  }
  EXPECT_EQ(EditItem(position), "Select All");  // the destructor resets the text
  {
    win::ShowWindow(button, win::SW_SHOW);
    EditCommandState noItem(2);
    EXPECT_EQ(EditItem(position), "Deselect All Lines");
    noItem.Set(0);
    EXPECT_TRUE(win::IsWindowVisible(button));
  }
  SetEditMenuItemTextDefault();
  EXPECT_EQ(EditItem(MapMenuItemIndex(kEditMenu, 7)), "Erase Transaction");
}

TEST_F(WindowMessagesTest, TrimmedTextsKeepTheirLastCharacter) {
  ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
  SelectWindowPort(FindWindowSlot(kKind));
  struct Case {
    const char* text;
    const char* fits;
    const char* trimmed;
  };
  const Case cases[] = {{"Customer Name)", "Cust)", "Cust)"}, {"Ab cd)", "Ab )", "Ab)"}, {"Short", "Short.", "Short"},
                        {"W", "", "W"}};  // one character is never cut
  for (const Case& c : cases) {
    gdi::RECT rect{0, 0, TextWidth(c.fits, false) + 1, 20};
    sys::CString text(c.text);
    TrimTextToWidth(&text, rect);
    EXPECT_STREQ(text.c_str(), c.trimmed) << c.text;
  }
}

}  // namespace
