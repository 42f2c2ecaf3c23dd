// Deferred menu changes applied by the frame, the pending text list, the
// control properties and the access-key swap of shown and hidden controls.
#include "windows/posted_commands.h"

#include <thread>
#include <vector>

#include "win/controls.h"
#include "win/menus.h"
#include "window_test_support.h"
#include "windows/event_queues.h"

namespace {

// The first pair waiting in a queue, if any.
bool FirstAppEvent(std::int16_t queue, AppEvent* event) {
  // An empty queue leaves the event untouched, so callers check the result before they use the
  // pair.
  if (CountAppEvents(queue) == 0) return false;
  *event = GetAppEvent(queue, 0);
  return true;
}

using window_test::WindowTest;

// Filled by CountingFrameProc; a window procedure is a plain function and cannot capture a test's
// locals.
std::vector<win::UINT> engineMessagesTaken;
// The frame's own procedure, kept to pass other messages on and to be put back at the end.
win::WNDPROC frameProcBefore = nullptr;

// Notes and swallows the engine's messages 6 and 7, so that the frame never acts on them, and
// forwards the rest.
win::LRESULT CountingFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == AppMessage(6) || message == AppMessage(7)) {
    engineMessagesTaken.push_back(message);
    return 0;
  }
  return win::CallWindowProc(frameProcBefore, hwnd, message, wParam, lParam);
}

class PostedCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure here keeps the test body from running, so no test works with unregistered
    // messages.
    ASSERT_TRUE(RegisterAppMessages("ZORV"));
    ClearAppEventQueues();
    bar = win::CreateMenu();
    file = win::CreatePopupMenu();
    win::AppendMenu(file, win::MF_STRING, 101, "&New");
    win::AppendMenu(file, win::MF_STRING, 102, "&Open");
    win::AppendMenu(bar, win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(file), "&File");
    win::SetMenu(FrameWindow, bar);
  }
  void TearDown() override {
    // Changes still waiting refer to this test's menus, so they are dropped and not applied in a
    // later test.
    DiscardPendingMenuChanges();
    ClearAppEventQueues();
    WindowTest::TearDown();
  }
  // Counts the redraw messages by removing them, so a second call sees only those posted since the
  // first.
  int WaitingRedraws() {
    int n = 0;
    win::MSG msg;
    while (win::PeekMessage(&msg, FrameWindow, AppMessage(2), AppMessage(2), win::PM_REMOVE)) ++n;
    return n;
  }
  win::HMENU bar = nullptr;
  win::HMENU file = nullptr;
};

TEST_F(PostedCommandsTest, TextChangesWaitAndTheNewestWins) {
  // Items are counted from 1 here but from 0 by position in the Win32 calls, so item 1 is "&New"
  // at position 0.
  PostMenuItemTextChange(file, 1, "Older");
  PostMenuItemTextChange(file, 1, "Newer");
  EXPECT_STREQ(GetMenuItemTextPending(file, 1), "Newer");
  EXPECT_STREQ(GetMenuItemTextPending(file, 2), "&Open");
  // The menu itself still shows the old text; only the pending list knows the new one until the
  // changes are applied.
  char text[64];
  win::GetMenuString(file, 0, text, sizeof text, win::MF_BYPOSITION);
  EXPECT_STREQ(text, "&New");
  ApplyPendingMenuChanges();
  win::GetMenuString(file, 0, text, sizeof text, win::MF_BYPOSITION);
  EXPECT_STREQ(text, "Newer");
  EXPECT_EQ(win::GetMenuItemID(file, 0), 101u);
  EXPECT_EQ(PendingMenuTextCount(), 0u);
  // Two changes applied together ask for a single redraw.
  EXPECT_EQ(WaitingRedraws(), 1);
}

TEST_F(PostedCommandsTest, PendingTextListGrowsPastOldLimit) {
  // Each string dies at the end of its own statement, so the list has to keep a copy of the text.
  // Changes to the same item are not merged, which is why 500 are waiting.
  for (int i = 0; i < 500; ++i) PostMenuItemTextChange(file, 2, std::to_string(i).c_str());
  EXPECT_EQ(PendingMenuTextCount(), 500u);
  EXPECT_STREQ(GetMenuItemTextPending(file, 2), "499");
  ApplyPendingMenuChanges();
  EXPECT_EQ(PendingMenuTextCount(), 0u);
  // With the list empty, the text now comes from the menu, where the last change won.
  EXPECT_STREQ(GetMenuItemTextPending(file, 2), "499");
}

TEST_F(PostedCommandsTest, OnlyRealChangesRedrawTheMenuBar) {
  PostMenuItemEnable(file, 1);  // already enabled
  ApplyPendingMenuChanges();
  EXPECT_EQ(WaitingRedraws(), 0);
  // Item 0 stands for the whole menu, so the change greys position 0 of the bar and not an item of
  // File.
  PostMenuItemDisable(file, 0);  // the File menu itself in the bar
  ApplyPendingMenuChanges();
  EXPECT_EQ(WaitingRedraws(), 1);
  EXPECT_NE(win::GetMenuState(bar, 0, win::MF_BYPOSITION) & win::MF_GRAYED, 0u);
  // The item is checked twice and another disabled, yet the batch asks for one redraw.
  PostMenuItemCheck(file, 2, true);
  PostMenuItemCheck(file, 2, true);
  PostMenuItemDisable(file, 1);
  ApplyPendingMenuChanges();
  EXPECT_EQ(WaitingRedraws(), 1);
  EXPECT_NE(win::GetMenuState(file, 1, win::MF_BYPOSITION) & win::MF_CHECKED, 0u);
  // A change for a null menu is passed over and does not stop those behind it.
  PostMenuItemDisable(nullptr, 1);
  // The flags decide how the number is read: 0 is a position, 102 a command. New and Open become
  // First, New, Open and then First, New.
  PostMenuItemInsert(file, 0, win::MF_BYPOSITION | win::MF_STRING, 100, "First");
  PostMenuItemRemove(file, 102, win::MF_BYCOMMAND);
  ApplyPendingMenuChanges();
  EXPECT_EQ(win::GetMenuItemCount(file), 2);
  EXPECT_EQ(win::GetMenuItemID(file, 0), 100u);
}

TEST_F(PostedCommandsTest, InternalEventsGoToTheirQueues) {
  PostCloseWindowsOfKind(16);
  PostOpenWindowOfKind(17);
  PostRegistryCommand(18, 5);
  PostRecordToKind(19, 6);
  PostRefreshAndRecord(20, true);
  PostRefreshWindowsOfKind(21);
  RequestEditField();
  struct Expect { std::int16_t queue; std::int32_t first, second; };
  // Each row gives a queue and the pair expected first in it. Posts without a second value leave 0
  // there, and the one for 20 fills two queues, 3 and 4.
  for (Expect e : {Expect{2, 16, 0}, Expect{12, 17, 0}, Expect{13, 18, 5}, Expect{14, 19, 6}, Expect{3, 20, 0},
                   Expect{4, 20, 0}, Expect{7, 21, 0}, Expect{15, 203, 16}}) {
    AppEvent got{};
    ASSERT_TRUE(FirstAppEvent(e.queue, &got)) << e.queue;
    EXPECT_EQ(got.first, e.first);
    EXPECT_EQ(got.second, e.second);
  }
}

// Win32 takes & as the mark of an access key and ~ as an ordinary character. Swapping them keeps a
// hidden control from answering to its key, yet remembers where the mark goes.
TEST_F(PostedCommandsTest, AccessKeyFollowsVisibility) {
  win::HWND button = win::CreateWindow("button", "~Record", win::WS_CHILD, 10, 10, 80, 24, FrameWindow,
                                       reinterpret_cast<win::HMENU>(7), nullptr, nullptr);
  ShowChildWindow(button, true);
  EXPECT_STREQ(GetWindowTextAsString(button), "&Record");
  EXPECT_TRUE(win::IsWindowVisible(button));
  ShowChildWindow(button, false);
  EXPECT_STREQ(GetWindowTextAsString(button), "~Record");
  EXPECT_FALSE(win::IsWindowVisible(button));

  sys::CString stored;
  SetTextIfChanged(button, sys::CString(), &stored, 44);
  AppEvent got{};
  EXPECT_TRUE(FirstAppEvent(3, &got));
  // The button was hidden above; a text that differs from the stored one is stored and shows it
  // again.
  SetTextIfChanged(button, sys::CString("x"), &stored, 44);
  EXPECT_TRUE(win::IsWindowVisible(button));
  EXPECT_STREQ(stored, "x");
  win::DestroyWindow(button);
}

TEST_F(PostedCommandsTest, BackColourBrushesAreSharedOrOwned) {
  win::HWND control = win::CreateWindow("static", "", win::WS_CHILD, 0, 0, 10, 10, FrameWindow, nullptr, nullptr,
                                        nullptr);
  // This colour has no shared brush, so setting it twice makes a new brush each time and the
  // property holds a different handle.
  SetControlBackColour(control, 0x123456);
  win::HANDLE first = win::GetProp(control, "BACKCOLOR");
  SetControlBackColour(control, 0x123456);
  win::HANDLE second = win::GetProp(control, "BACKCOLOR");
  EXPECT_NE(first, second);
  EXPECT_FALSE(IsSharedBackBrush(second));
  // This colour has a shared brush, so setting it again leaves the same handle in the property.
  SetControlBackColour(control, 0xFDE9D5);
  win::HANDLE shared = win::GetProp(control, "BACKCOLOR");
  EXPECT_TRUE(IsSharedBackBrush(shared));
  SetControlBackColour(control, 0xFDE9D5);
  EXPECT_EQ(win::GetProp(control, "BACKCOLOR"), shared);
  SetControlDisplayValue(control, 3);
  EXPECT_EQ(GetControlDisplayValue(control), 3);
  win::DestroyWindow(control);
}

// While the program is busy it takes the engine's two messages, posted
// from this thread or another, whenever they wait, and nothing else.
TEST_F(PostedCommandsTest, BusyPumpTakesTheEnginesWaitingMessagesAndNothingElse) {
  // Replaces the shared-open test for the whole program, so it is reset at the end of this test.
  SetSharedOpenTest([] { return true; });
  frameProcBefore = reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongPtr(FrameWindow, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(CountingFrameProc)));
  engineMessagesTaken.clear();
  const win::UINT six = AppMessage(6);
  const win::UINT seven = AppMessage(7);
  struct Step {
    const char* what;
    std::vector<win::UINT> posted;
    bool fromAnotherThread;
    // What the pump should take, in order. It works by kind and not by time of posting: 7, 6, 7
    // comes out as 6, 7, 7.
    std::vector<win::UINT> taken;
  } const steps[] = {
      {"one waiting", {six}, false, {six}},
      {"none waiting", {}, false, {}},
      {"both, in their order of kind", {seven, six, seven}, false, {six, seven, seven}},
      {"posted by another thread", {seven}, true, {seven}},
      {"another message only", {AppMessage(2)}, false, {}},
  };
  for (const Step& step : steps) {
    const auto post = [&] {
      for (const win::UINT m : step.posted) win::PostMessage(FrameWindow, m, 0, 0);
    };
    if (step.fromAnotherThread) {
      // Joining first makes sure the messages are in the queue before the pump looks.
      std::thread(post).join();
    } else {
      post();
    }
    // Emptied just before the pump, so the list holds only what this call took.
    engineMessagesTaken.clear();
    PumpWindowMessagesWhileBusy();
    EXPECT_EQ(engineMessagesTaken, step.taken) << step.what;
  }
  // The last step posted message 2, and the pump must have left it in the queue.
  EXPECT_EQ(WaitingRedraws(), 1) << "the other message still waits";
  // The frame gets its own procedure back before TearDown, so that closing it does not run through
  // the counting one.
  win::SetWindowLongPtr(FrameWindow, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(frameProcBefore));
  SetSharedOpenTest(nullptr);
}

}  // namespace
