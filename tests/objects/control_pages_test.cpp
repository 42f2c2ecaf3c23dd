// The control pages of a transaction window, over the test window: one page
// shown at a time with its default button, the shown currency controls
// following the multi-currency preference, and the page's enable rules.
#include "objects/control_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "objects/posting_fixture.h"
#include "windows/grid_cells.h"
#include "windows/window_test_support.h"

namespace {

using namespace window_test;

class ControlPagesTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    WindowProcRegistry_Construct();
    MakeFrame();
    ASSERT_EQ(OpenAppWindow(kTestKind, kTestWindow), 1);
    for (std::int32_t id : {10, 11, 12, 20, 21, 22, 30, 65, 70, 5, kCurrency, kOtherCurrency}) {
      controls_[id] = win::CreateWindow("button", "", win::WS_CHILD, 10, 10, 80, 24, CurrentSlot()->hwnd,
                                        reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                                        nullptr);
    }
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearFieldLinkIndex();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  bool Shown(std::int32_t id) {
    return (win::GetWindowLongPtr(controls_[id], win::GWL_STYLE) & win::WS_VISIBLE) != 0;
  }
  bool Enabled(std::int32_t id) { return win::IsWindowEnabled(controls_[id]) != 0; }

  static constexpr std::int32_t kCurrency = 16391;
  static constexpr std::int32_t kOtherCurrency = 16395;
  std::map<std::int32_t, win::HWND> controls_;
};

TEST_F(ControlPagesTest, OnePageIsShownWithItsDefaultButton) {
  struct Case {
    std::int32_t page;
    std::vector<std::int32_t> shown, hidden;
    std::int32_t defaultButton;
  };
  const Case cases[] = {
      {0, {10, 11, 12}, {20, 21, 22, 30, 65}, 10},
      {1, {20, 21, 22}, {10, 11, 12, 30, 65}, 20},
      {5, {65}, {10, 11, 12, 20, 21, 22, 30}, 20},
      {2, {30}, {10, 20, 65}, 30},
  };
  for (const Case& c : cases) {
    ShowControlPage(c.page, true);
    for (std::int32_t id : c.shown) EXPECT_TRUE(Shown(id)) << "page " << c.page << " control " << id;
    for (std::int32_t id : c.hidden) EXPECT_FALSE(Shown(id)) << "page " << c.page << " control " << id;
    EXPECT_EQ(CurrentSlot()->defaultButton, controls_[c.defaultButton]) << "page " << c.page;
    EXPECT_FALSE(Shown(70)) << "id 70 is on no page";
    EXPECT_FALSE(Shown(5)) << "id 5 is on no page";
  }
}

TEST_F(ControlPagesTest, CurrencyControlsFollowTheMultiCurrencyPreference) {
  for (std::int32_t on : {1, 0, 1}) {
    SetFlag(kPrefMultiCurrency, on);
    ShowControlPage(0, false);
    EXPECT_EQ(Shown(kCurrency), on != 0);
    EXPECT_FALSE(Shown(kOtherCurrency)) << "other currency controls are left alone";
  }
}

TEST_F(ControlPagesTest, ThePageButtonsEnableFollowsTheChangedContents) {
  struct Case {
    bool changed, enabled11Before, enabled11, enabled12;
  };
  for (Case c : {Case{false, true, true, true}, Case{true, true, false, false}, Case{false, false, false, true}}) {
    win::EnableWindow(controls_[11], c.enabled11Before ? 1 : 0);
    win::EnableWindow(controls_[12], 0);
    CurrentSlot()->windowFlags = c.changed ? kWindowContentsChanged : 0;
    EnableControlPage(0);
    EXPECT_EQ(Enabled(11), c.enabled11) << c.changed;
    EXPECT_EQ(Enabled(12), c.enabled12) << c.changed;
  }
  win::EnableWindow(controls_[22], 0);
  EnableControlPage(0);
  EXPECT_FALSE(Enabled(22)) << "another page's controls are left alone";
}

}  // namespace
