// A top-level window left and activated again gives the keyboard back to
// the control that had it, whichever way it was left: the display took
// the program's activation away and gave it back, another window was
// activated, or an owned window in front of it closed. Tab then moves on
// from that control. A control hidden or disabled meanwhile is not given
// the keyboard; the window takes it itself. A control hidden or closed
// while it has the keyboard hands it to its parent, so keys still come as
// plain keys.
#include "controls_test_support.h"

namespace win::testing {
namespace {

class ActivationFocusTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    for (int k = 0; k < 3; ++k) {
      fields[k] = Child(WC_EDIT, "", WS_BORDER | WS_TABSTOP, 10 + k, RECT{10, 10 + 30 * k, 200, 32 + 30 * k});
      SetWindowPos(fields[k], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // Tab order
    }
    SetActiveWindow(parent);
    SetFocus(fields[1]);
    Pump(parent);
  }
  HWND fields[3] = {};
};

HWND MakeOwned(HWND owner) {
  return CreateWindow("static", "In front", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 120, 80, owner, nullptr,
                      nullptr, nullptr);
}

TEST_F(ActivationFocusTest, TheControlThatHadTheKeyboardHasItAgainAndTabMovesOn) {
  struct Way {
    const char* name;
    void (*leaveAndReturn)(HWND parent);
  };
  const Way ways[] = {
      {"the program deactivated and activated again",
       [](HWND) {
         headless::InjectAppActivation(false);
         headless::InjectAppActivation(true);
       }},
      {"another window activated, then this one",
       [](HWND parent) {
         HWND other = CreateWindow("static", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                   nullptr);
         SetActiveWindow(other);
         SetActiveWindow(parent);
         DestroyWindow(other);
       }},
      {"an owned window in front closed",
       [](HWND parent) {
         HWND front = MakeOwned(parent);
         SetActiveWindow(front);
         DestroyWindow(front);
       }},
  };
  for (const Way& way : ways) {
    SetFocus(fields[1]);
    way.leaveAndReturn(parent);
    Pump(parent);
    EXPECT_EQ(GetActiveWindow(), parent) << way.name;
    EXPECT_EQ(GetFocus(), fields[1]) << way.name;
    headless::PressKey(VK_TAB);
    Pump(parent);
    EXPECT_EQ(GetFocus(), fields[2]) << way.name;
  }
}

TEST_F(ActivationFocusTest, AControlHiddenOrDisabledMeanwhileIsPassedOver) {
  struct Change {
    const char* name;
    void (*apply)(HWND field);
  };
  const Change changes[] = {
      {"hidden", [](HWND field) { ShowWindow(field, SW_HIDE); }},
      {"disabled", [](HWND field) { EnableWindow(field, FALSE); }},
  };
  for (const Change& change : changes) {
    ShowWindow(fields[1], SW_SHOW);
    EnableWindow(fields[1], TRUE);
    SetFocus(fields[1]);
    headless::InjectAppActivation(false);
    change.apply(fields[1]);
    headless::InjectAppActivation(true);
    Pump(parent);
    EXPECT_EQ(GetFocus(), parent) << change.name;
  }
}

TEST_F(ActivationFocusTest, AControlLosingTheKeyboardHandsItToItsParent) {
  struct Change {
    const char* name;
    void (*apply)(HWND field);
  };
  const Change changes[] = {
      {"hidden", [](HWND field) { ShowWindow(field, SW_HIDE); }},
      {"closed", [](HWND field) { DestroyWindow(field); }},
  };
  for (const Change& change : changes) {
    HWND field = Child(WC_EDIT, "", WS_BORDER | WS_TABSTOP, 20, RECT{10, 120, 200, 142});
    SetFocus(field);
    change.apply(field);
    Pump(parent);
    EXPECT_EQ(GetFocus(), parent) << change.name;
    // Space reaches the window as a plain key, not as a system key.
    headless::InjectKey(VK_SPACE, true);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) << change.name;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN)) << change.name;
    EXPECT_EQ(msg.hwnd, parent) << change.name;
    headless::InjectKey(VK_SPACE, false);
    Pump(parent);
    DestroyWindow(field);
  }
}

}  // namespace
}  // namespace win::testing
