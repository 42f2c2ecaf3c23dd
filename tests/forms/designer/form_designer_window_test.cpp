// The form designer window, headless: it opens on the request's layout, a
// tool draws a new text field where the canvas is clicked, the arrow keys
// move it, Done with changes asks first, and a second request while it is
// open is refused. The window is drawn to designer_window.png.
#include <gtest/gtest.h>

#include "analysis/analysis_window_fixture.h"
#include "core/alerts.h"
#include "core/memory.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/form_designer_window.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "windows/event_queues.h"

namespace {

std::vector<std::int16_t> alerts;
std::int16_t answer = 2;

class FormDesignerWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterFormDesignerWindow);
    MakeMemoryReserve();
    alerts.clear();
    answer = 2;
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alerts.push_back(id);
      return answer;
    });
    CurrentDesignerRequest() = FormDesignerRequest{};
    CurrentDesignerRequest().formType = 0;
    CurrentDesignerRequest().layoutSource = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    AnalysisWindowTest::TearDown();
  }
  window_test::KindWindowDriver driver_{kFormDesignerKind};
  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
};

TEST_F(FormDesignerWindowTest, ADrawnTextFieldMovesByArrowAndDoneAsks) {
  OpenKind(kFormDesignerKind);
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0);
  DesignerState& state = TheDesigner();
  ASSERT_TRUE(state.layout.has_value());
  const std::size_t before = state.layout->elements.size();
  EXPECT_FALSE(state.changed);
  driver_.Picture("designer_window.png");

  driver_.ClickField(4);  // the text tool
  EXPECT_EQ(state.currentTool, kDesignerToolText);
  driver_.ClickField(1);
  ASSERT_EQ(state.layout->elements.size(), before + 1);
  EXPECT_EQ(FormElementKind(state.layout->elements[0]), kFormElementText);
  EXPECT_EQ(state.currentTool, kDesignerToolSelect);
  EXPECT_EQ(state.selectionCount, 1);
  EXPECT_TRUE(state.changed);
  const std::int32_t left = state.layout->elements[0].rect.left;
  win::headless::PressKey(win::VK_RIGHT);
  window_test::KindWindowDriver::Settle();
  EXPECT_GT(state.layout->elements[0].rect.left, left);
  EXPECT_TRUE(win::IsWindowEnabled(FindChildWindowById(10, driver_.Slot()))) << "Undo takes the new field back";
  EXPECT_TRUE(alerts.empty());
  driver_.Picture("designer_window_text.png");

  // Page Down shows the sheet two inches further down, the rulers with it.
  const std::int32_t top = state.formTopPixels + state.scrollY;
  win::headless::PressKey(win::VK_NEXT);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.formTopPixels + state.scrollY, top - 2 * state.ppiY);
  driver_.Picture("designer_window_scrolled.png");
  win::headless::PressKey(win::VK_PRIOR);
  win::headless::PressKey(win::VK_PRIOR);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(state.formTopPixels + state.scrollY, top) << "no higher than the sheet's top";

  OpenKind(kFormDesignerKind);  // another request while it is open
  EXPECT_EQ(state.layout->elements.size(), before + 1);
  EXPECT_FALSE(alerts.empty());

  alerts.clear();
  driver_.ClickButton(1);
  EXPECT_EQ(alerts, std::vector<std::int16_t>{4120});
  EXPECT_LT(FindWindowSlot(kFormDesignerKind), 0);
  EXPECT_FALSE(state.layout.has_value());
}

TEST_F(FormDesignerWindowTest, AMissingLayoutClosesAtOnce) {
  CurrentDesignerRequest().layoutSource = kLayoutSourceCustom;
  CurrentDesignerRequest().entry.name = "Missing";
  OpenKind(kFormDesignerKind);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kFormDesignerKind), 0);
}

}  // namespace
