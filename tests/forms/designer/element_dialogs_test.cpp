// The line and rectangle dialogs run as a person would use them: a line
// turned vertical keeps its length, a top past the page is pulled back
// when its field is left, a line size is chosen by its key, Cancel changes
// nothing, and an element deleted after the dialog was asked for takes no
// dialog at all.
#include <gtest/gtest.h>

#include "core/port_text_style.h"
#include "forms/designer/element_dialogs.h"
#include "objects/posting_fixture.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

class ElementDialogsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    FormElement line;
    SetFormElementKind(&line, kFormElementLine);
    line.rect = {500, 1000, 3500, 1000};
    line.font = 1;
    FormElement box;
    SetFormElementKind(&box, kFormElementRectangle);
    box.rect = {1000, 2000, 4000, 2500};
    box.font = 2;
    layout_.form = {0, 0, 8500, 11000};
    layout_.elements = {line, box};
  }
  void TearDown() override {
    DisposeAllPortRecords();
    DisposeStandardFonts();
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  static void Alt(char key) {
    win::headless::InjectKey(win::VK_MENU, true);
    win::headless::PressKey(key);
    win::headless::InjectKey(win::VK_MENU, false);
  }
  static void ReplaceFocusedText(const char* text) {
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(text);
  }
  ElementEditResult Edit(std::int32_t index) {
    return EditLineOrRectangle(nullptr, &layout_, index, layout_.elements[static_cast<std::size_t>(index)]);
  }
  FormLayout layout_;
};

TEST_F(ElementDialogsTest, ALineTurnedVerticalKeepsItsLength) {
  Alt('V');
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_EQ(Edit(0), ElementEditResult::kApplied);
  const AppRect r = layout_.elements[0].rect;
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.top, 1000);
  EXPECT_EQ(r.bottom, 4000);
}

TEST_F(ElementDialogsTest, ATopPastThePageIsPulledBackAndTheSizeChosenByItsKey) {
  ReplaceFocusedText("25");
  win::headless::PressKey(win::VK_TAB);
  Alt('4');
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_EQ(Edit(1), ElementEditResult::kApplied);
  const FormElement& box = layout_.elements[1];
  EXPECT_EQ(box.rect.top, 19500) << "the box's bottom on the page's end";
  EXPECT_EQ(box.rect.bottom, 20000);
  EXPECT_EQ(box.rect.left, 1000);
  EXPECT_EQ(box.rect.right, 4000);
  EXPECT_EQ(box.font, 4);
}

TEST_F(ElementDialogsTest, CancelAndOkWithoutChangesLeaveTheLayout) {
  const FormLayout before = layout_;
  ReplaceFocusedText("3");
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_EQ(Edit(1), ElementEditResult::kUnchanged);
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_EQ(Edit(0), ElementEditResult::kUnchanged);
  EXPECT_EQ(layout_, before);
}

TEST_F(ElementDialogsTest, AnElementGoneSinceThePostTakesNoDialog) {
  const FormElement posted = layout_.elements[0];
  layout_.elements.erase(layout_.elements.begin());
  const FormLayout before = layout_;
  EXPECT_EQ(EditLineOrRectangle(nullptr, &layout_, 0, posted), ElementEditResult::kDropped);
  EXPECT_EQ(EditLineOrRectangle(nullptr, &layout_, 1, posted), ElementEditResult::kDropped);
  EXPECT_EQ(layout_, before);
}

}  // namespace
