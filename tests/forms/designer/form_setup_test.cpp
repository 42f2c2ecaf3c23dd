// The form setup window's working state: what confirming hands back to the
// layout, the background picture moved to the end of the element order at
// the form's top-left, and counts of forms that are never 0.
#include <gtest/gtest.h>

#include "forms/designer/form_setup.h"

namespace {

// Follows a setup from BeginFormSetup, which makes a working copy of a layout's settings and
// background picture, through edits of that copy to ConfirmFormSetup, which writes it into the
// layout and tells whether anything changed. The tests edit the copy's members directly or through
// setters that can refuse a value. The layout must stay as it was until the confirm. The two byte
// lists are mere markers that tell the old picture from the new, not images that could be drawn.
const std::vector<std::uint8_t> kOldPicture{1, 2, 3};
const std::vector<std::uint8_t> kNewPicture{9, 8, 7, 6};

FormElement Rectangle(std::int32_t left) {
  FormElement e;
  SetFormElementKind(&e, kFormElementRectangle);
  e.rect = {left, 100, left + 500, 600};
  return e;
}

FormElement Background() {
  FormElement e;
  SetFormElementKind(&e, kFormElementPicture);
  e.flags |= kFormFlagBackground;
  e.rect = {250, 300, 4000, 5000};
  e.picture = kOldPicture;
  e.picturePlacement = kFormPictureTiled;
  return e;
}

// The background goes between the two rectangles, so that a move to the end of the order can be
// seen. The rectangles are told apart by their left sides, 10 and 20.
FormLayout Layout(bool withBackground) {
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  layout.elements = {Rectangle(10), Rectangle(20)};
  if (withBackground) layout.elements.insert(layout.elements.begin() + 1, Background());
  return layout;
}

// Each case makes one edit to a fresh working copy and confirms it. A placement chosen while there
// is no picture is no change, and clearing the chosen picture removes the background element.
TEST(FormSetup, ConfirmingHandsBackOnlyWhatChanged) {
  enum class Edit { kNothing, kFormRect, kPaper, kCount, kNewPicture, kPlacement, kRemovePicture, kPlacementNoPicture };
  struct Case {
    const char* what;
    bool withBackground;
    Edit edit;
    bool changed;
    std::size_t elements;
    // The background after confirming: none when it is empty.
    std::vector<std::uint8_t> picture;
    std::int16_t placement;
    // Replacing the picture or its placement moves only the left and top to 0: {250, 300, 4000,
    // 5000} becomes {0, 0, 4000, 5000}, with right and bottom kept. A first picture starts with an
    // empty rectangle.
    AppRect rect;
  } const cases[] = {
      {"untouched", true, Edit::kNothing, false, 3, kOldPicture, kFormPictureTiled, {250, 300, 4000, 5000}},
      {"untouched without a picture", false, Edit::kNothing, false, 2, {}, 0, {}},
      {"a new form top", true, Edit::kFormRect, true, 3, kOldPicture, kFormPictureTiled, {250, 300, 4000, 5000}},
      {"a new paper size", false, Edit::kPaper, true, 2, {}, 0, {}},
      {"two forms down", false, Edit::kCount, true, 2, {}, 0, {}},
      {"a first picture", false, Edit::kNewPicture, true, 3, kNewPicture, 1, {0, 0, 0, 0}},
      {"a picture for the old one", true, Edit::kNewPicture, true, 3, kNewPicture, 1, {0, 0, 4000, 5000}},
      {"a new placement", true, Edit::kPlacement, true, 3, kOldPicture, 3, {0, 0, 4000, 5000}},
      {"the picture removed", true, Edit::kRemovePicture, true, 2, {}, 0, {}},
      {"a placement with no picture", false, Edit::kPlacementNoPicture, false, 2, {}, 0, {}},
  };
  for (const Case& c : cases) {
    FormLayout layout = Layout(c.withBackground);
    FormSetupWork work = BeginFormSetup(layout);
    switch (c.edit) {
      case Edit::kNothing: break;
      case Edit::kFormRect: work.header.form = {0, 500, 8500, 11500}; break;
      case Edit::kPaper: work.header.paperSize = 3; break;
      case Edit::kCount: ASSERT_TRUE(SetFormsDown(&work, 2)); break;
      case Edit::kNewPicture:
        work.chosenPicture = kNewPicture;
        work.chosenPlacement = 1;
        break;
      case Edit::kPlacement: work.chosenPlacement = 3; break;
      case Edit::kRemovePicture: work.chosenPicture.clear(); break;
      case Edit::kPlacementNoPicture: work.chosenPlacement = 3; break;
    }
    // The copy is taken before the confirm, so that a result of no change can be checked against
    // the whole layout and not just the returned flag.
    const FormLayout before = layout;
    EXPECT_EQ(ConfirmFormSetup(work, &layout), c.changed) << c.what;
    if (!c.changed) EXPECT_TRUE(layout == before) << c.what;
    ASSERT_EQ(layout.elements.size(), c.elements) << c.what;
    EXPECT_EQ(layout.elements[0].rect.left, 10) << c.what;
    const FormElement* background = nullptr;
    // The background is found by its flag because its position differs: second while untouched,
    // last once its picture or placement has changed.
    for (const FormElement& e : layout.elements)
      if ((e.flags & kFormFlagBackground) != 0) background = &e;
    if (c.picture.empty()) {
      EXPECT_EQ(background, nullptr) << c.what;
      EXPECT_EQ(layout.elements.back().rect.left, 20) << c.what;
      continue;
    }
    ASSERT_NE(background, nullptr) << c.what;
    // A change to the form rectangle alone is left out here, since it gives no reason to move the
    // background to the end.
    if (c.changed && c.edit != Edit::kFormRect) EXPECT_EQ(background, &layout.elements.back()) << c.what;
    EXPECT_EQ(background->picture, c.picture) << c.what;
    EXPECT_EQ(background->picturePlacement, c.placement) << c.what;
    EXPECT_EQ(FormElementKind(*background), kFormElementPicture) << c.what;
    const AppRect& r = background->rect;
    EXPECT_TRUE(r.left == c.rect.left && r.top == c.rect.top && r.right == c.rect.right && r.bottom == c.rect.bottom)
        << c.what << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  }
}

// Several settings are changed together, and the layout is compared with a freshly built one just
// before the confirm, so an edit that leaked through early would show.
TEST(FormSetup, TheSettingsReachTheLayoutOnlyOnConfirm) {
  FormLayout layout = Layout(true);
  FormSetupWork work = BeginFormSetup(layout);
  work.header.form = {1000, 1000, 5000, 6000};
  ASSERT_TRUE(SetFormsDown(&work, 3));
  ASSERT_TRUE(SetFormsAcross(&work, 4));
  work.header.paperSize = 2;
  EXPECT_TRUE(layout == Layout(true));
  ConfirmFormSetup(work, &layout);
  EXPECT_EQ(layout.form.left, 1000);
  EXPECT_EQ(layout.form.bottom, 6000);
  EXPECT_EQ(layout.formsDown, 3);
  EXPECT_EQ(layout.formsAcross, 4);
  EXPECT_EQ(layout.paperSize, 2);
}

// A refused count must leave the earlier value standing, here the 1 that a new layout starts with.
TEST(FormSetup, ACountOfNoFormsIsRefused) {
  FormSetupWork work = BeginFormSetup(Layout(false));
  EXPECT_FALSE(SetFormsDown(&work, 0));
  EXPECT_FALSE(SetFormsAcross(&work, 0));
  EXPECT_EQ(work.header.formsDown, 1);
  EXPECT_EQ(work.header.formsAcross, 1);
  EXPECT_TRUE(SetFormsAcross(&work, 12));
  EXPECT_EQ(work.header.formsAcross, 12);
}

// The working form is checked against the elements of the layout passed in. With an element ending
// at 19500, a left of 1000 reaches 20500 and is refused, while 500 reaches 20000 and is taken. The
// form keeps its width of 8500, so its right side becomes 9000.
TEST(FormSetup, AMoveOfTheWorkingFormKeepsTheLayoutsElementsOnTheSheet) {
  FormLayout layout = Layout(false);
  layout.elements.back().rect = {18500, 100, 19500, 600};
  FormSetupWork work = BeginFormSetup(layout);
  EXPECT_FALSE(SetWorkMeasurement(&work, layout, FormMeasure::kLeft, 1000));
  EXPECT_EQ(work.header.form.left, 0);
  EXPECT_TRUE(SetWorkMeasurement(&work, layout, FormMeasure::kLeft, 500));
  EXPECT_EQ(work.header.form.left, 500);
  EXPECT_EQ(work.header.form.right, 9000);
  EXPECT_EQ(layout.form.left, 0) << "the layout waits for the confirm";
}

}  // namespace
