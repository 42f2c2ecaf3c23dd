// Message boxes shown as a dialog and answered with the keyboard and mouse.
#include "controls_test_support.h"

#include "win/messagebox.h"
#include "win/sysmetrics.h"
#include "win/timers.h"

namespace win::testing {
namespace {

// Boxes are switched on after the base set-up, so each MessageBox call runs a real dialog and
// returns only once input has answered it.
class MessageBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    headless::ShowMessageBoxes(true);
  }
};

TEST_F(MessageBoxTest, KeysAnswerAsOnADisplay) {
  struct Case {
    UINT type;
    std::vector<UINT> keys;
    int answer;
  } cases[] = {
      {MB_YESNO, {VK_ESCAPE, 'N'}, IDNO},  // no Cancel button: Escape does nothing
      {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
      {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_OK | MB_ICONEXCLAMATION, {VK_ESCAPE}, IDOK},
  };
  for (const Case& c : cases) {
    // The keys go in before the call because MessageBox blocks until answered; in the first case
    // Escape leaves the box up and N then gives IDNO.
    for (UINT key : c.keys) headless::PressKey(key);
    EXPECT_EQ(MessageBox(parent, "Save the changes to this transaction?", "Sales", c.type), c.answer) << c.type;
    // The owner must be usable again once the modal box has gone.
    EXPECT_TRUE(IsWindowEnabled(parent));
  }
}

struct Seen {
  HWND box = nullptr;
  bool hasIcon = false;
  RECT rect{};
  std::string caption;
};
// Global because a timer callback has no parameter for passing a test's own data.
Seen seen;

// While the box is up: look at it, take its picture and click No.
void LookAndClickNo(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer repeats, so it is stopped before pumping messages could run this callback again.
  KillTimer(nullptr, id);
  seen.box = GetActiveWindow();
  UpdateWindow(seen.box);
  Pump();
  GetWindowRect(seen.box, &seen.rect);
  seen.caption = TextOf(seen.box);
  for (HWND c = GetWindow(seen.box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((GetWindowLong(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && TextOf(c) == "#32514") seen.hasIcon = true;
  }
  headless::SaveWindowPNG(seen.box, PicturePath("message_box.png").c_str());
  RECT no;
  GetWindowRect(GetDlgItem(seen.box, IDNO), &no);
  // GetWindowRect gives screen coordinates, so the midpoint is too: edges 100 and 180 give x 140.
  headless::Click(POINT{(no.left + no.right) / 2, (no.top + no.bottom) / 2});
}

TEST_F(MessageBoxTest, ShowsAQuestionAndAnswersTheButtonClicked) {
  seen = Seen{};
  // With no window the timer gets a new id, which the callback receives and kills; the box's own
  // message loop dispatches it.
  SetTimer(nullptr, 0, 50, LookAndClickNo);
  std::string text = "This transaction is dated more than 90 days in the future. Do you want to record it anyway?";
  EXPECT_EQ(MessageBox(parent, text.c_str(), "Sales", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Still null if the callback never ran.
  ASSERT_NE(seen.box, nullptr);
  EXPECT_NE(seen.box, parent);
  EXPECT_FALSE(IsWindow(seen.box));
  EXPECT_TRUE(seen.hasIcon);
  EXPECT_EQ(seen.caption, "Sales");
  EXPECT_LT(seen.rect.right - seen.rect.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(seen.rect.right - seen.rect.left, 200);
}

}  // namespace
}  // namespace win::testing
