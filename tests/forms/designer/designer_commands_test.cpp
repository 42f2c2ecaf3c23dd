// The designer's commands: Select All, front and back, Delete, Copy, Cut
// and Paste, inserted fields and Undo.
#include "forms/designer/designer_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/memory.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_undo.h"

namespace {

FormElement Element(std::uint32_t kind, std::int32_t item, AppRect rect, std::uint32_t band = kFormBandBody,
                    std::int16_t variant = 0) {
  FormElement element;
  SetFormElementKind(&element, kind);
  SetFormElementBand(&element, band);
  element.item = item;
  element.rect = rect;
  element.variant = variant;
  return element;
}

class DesignerCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeMemoryReserve();
    DesignerClipboard().clear();
    state.layout = FormLayout{};
    state.layout->form = AppRect{0, 0, 8000, 10000};
  }
  void TearDown() override { DesignerClipboard().clear(); }
  void Add(const FormElement& element) { state.layout->elements.push_back(element); }
  void Select(std::initializer_list<std::size_t> positions) {
    for (const std::size_t i : positions) state.layout->elements[i].flags |= kFormFlagSelected;
    state.selectionCount = CountSelectedElements(*state.layout);
  }
  std::vector<std::int32_t> Items() const {
    std::vector<std::int32_t> items;
    for (const FormElement& element : state.layout->elements) items.push_back(element.item);
    return items;
  }
  void AddFive() {
    for (std::int32_t i = 1; i <= 5; ++i) Add(Element(kFormElementText, i, {i * 1000, 500, i * 1000 + 500, 700}));
  }
  DesignerState state;
};

TEST_F(DesignerCommandsTest, FrontAndBackKeepTheSelectionsOrder) {
  AddFive();
  Select({0, 1, 2});
  BringSelectionToFront(&state);
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{4, 5, 1, 2, 3}));
  Select({3});  // items 2, 3 and 1 stay selected too
  state.layout->elements[2].flags &= ~kFormFlagSelected;
  state.layout->elements[4].flags &= ~kFormFlagSelected;
  state.selectionCount = CountSelectedElements(*state.layout);
  SendSelectionToBack(&state);
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{2, 4, 5, 1, 3}));
  EXPECT_TRUE(state.changed);
}

TEST_F(DesignerCommandsTest, SelectAllTakesTheShownElementsOfTheVariant) {
  Add(Element(kFormElementText, 1, {0, 0, 100, 100}));
  Add(Element(kFormElementText, 2, {0, 0, 100, 100}, kFormBandBody, 2));
  Add(Element(kFormElementText, 3, {0, 0, 100, 100}, kFormBandBody, 2));
  state.layout->elements[2].flags |= kFormFlagInactive;
  state.currentVariant = 2;
  SelectAllElements(&state);
  EXPECT_EQ(state.selectionCount, 1);
  EXPECT_FALSE(IsElementSelected(state.layout->elements[0]));  // variant 0 stays
  EXPECT_TRUE(IsElementSelected(state.layout->elements[1]));
  SelectAllElements(&state);
  EXPECT_EQ(state.selectionCount, 1);
  EXPECT_TRUE(SelectDesignerVariant(&state, 0));
  EXPECT_EQ(state.selectionCount, 0);
  EXPECT_EQ(CountSelectedElements(*state.layout), 0);
}

TEST_F(DesignerCommandsTest, PasteReplacesTheSelectionAQuarterInchOn) {
  AddFive();
  state.layout->elements[0].flags |= kFormFlagOwnText;
  state.layout->elements[0].text = "Own words";
  Select({0, 1});
  ASSERT_TRUE(CopySelection(&state));
  ASSERT_EQ(DesignerClipboard().size(), 2u);
  EXPECT_EQ(DesignerClipboard()[0].item, 0);  // an own text names no standard text
  state.layout->elements[0].flags &= ~kFormFlagSelected;
  state.layout->elements[1].flags &= ~kFormFlagSelected;
  Select({2, 3, 4});
  ASSERT_TRUE(PasteClipboard(&state));
  ASSERT_EQ(state.layout->elements.size(), 4u);
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{0, 2, 1, 2}));
  EXPECT_EQ(state.selectionCount, 2);
  EXPECT_EQ(state.layout->elements[0].rect.left, 1250);
  EXPECT_EQ(state.layout->elements[0].rect.top, 750);
  EXPECT_EQ(state.layout->elements[0].text.value_or(""), "Own words");
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(state.selectionCount, 3);
  ASSERT_TRUE(DesignerUndo(&state));  // Undo twice: the paste again
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{0, 2, 1, 2}));
}

// An element a damaged file holds with its sides the wrong way round, on
// a form wider than the sheet or itself the wrong way round, copied and pasted again and again, each
// paste a quarter inch on, stays within the sheet and within what a
// layout file's coordinates hold.
TEST_F(DesignerCommandsTest, PastingAgainAndAgainKeepsAnInvertedElementOnTheSheet) {
  const struct {
    AppRect form;  // as a damaged file may give it
    AppRect element;
  } cases[] = {
      {{0, 0, 20788, 11000}, {20500, 266, 20000, 250}},     // wider than the sheet
      {{29285, -223, -30508, 10759}, {250, 350, 5993, 550}},  // its sides the wrong way round, off the sheet
  };
  for (const auto& c : cases) {
    state.layout->elements.clear();
    state.selectionCount = 0;
    state.layout->form = c.form;
    Add(Element(kFormElementRectangle, 0, c.element));
    Select({0});
    for (int paste = 0; paste < 60; ++paste) {
      ASSERT_TRUE(CopySelection(&state));
      ASSERT_TRUE(PasteClipboard(&state));
    }
    ASSERT_EQ(state.layout->elements.size(), 1u);
    const AppRect& rect = state.layout->elements[0].rect;
    EXPECT_LE(std::max(rect.left, rect.right), kDesignerSheetLimit) << c.form.left;
    EXPECT_LE(std::max(rect.top, rect.bottom), kDesignerSheetLimit) << c.form.left;
    EXPECT_GE(std::min(rect.left, rect.right), -kDesignerSheetLimit) << c.form.left;
    EXPECT_GE(std::min(rect.top, rect.bottom), -kDesignerSheetLimit) << c.form.left;
  }
}

TEST_F(DesignerCommandsTest, PasteSkipsFieldsTheFormTypeDoesNotOffer) {
  Add(Element(kFormElementData, 700, {100, 100, 900, 300}));
  Add(Element(kFormElementData, 701, {100, 400, 900, 600}));
  Add(Element(kFormElementRectangle, 0, {100, 700, 900, 900}));
  Select({0, 1, 2});
  ASSERT_TRUE(CutSelection(&state));
  EXPECT_TRUE(state.layout->elements.empty());
  state.fieldList = {Element(kFormElementData, 701, {0, 0, 800, 200})};
  ASSERT_TRUE(PasteClipboard(&state));
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{701, 0}));
}

TEST_F(DesignerCommandsTest, PastedLineBandElementsGoOnTheirBandsRow) {
  Add(Element(kFormElementData, 10, {500, 4000, 1500, 4200}, kFormBandLines));
  Add(Element(kFormElementData, 11, {2000, 6000, 3000, 6300}, kFormBandLines));
  Add(Element(kFormElementData, 12, {3000, 7000, 3500, 7300}, kFormBandFoot));
  state.fieldList = state.layout->elements;
  Select({1, 2});
  ASSERT_TRUE(CopySelection(&state));
  ClearSelection(&state);
  ASSERT_TRUE(PasteClipboard(&state));
  const FormElement& lineField = state.layout->elements[0];
  EXPECT_EQ(lineField.item, 11);
  EXPECT_EQ(lineField.rect.top, 4000);  // the first band 1 element's row
  EXPECT_EQ(lineField.rect.bottom, 4200);
  EXPECT_EQ(lineField.rect.left, 2250);
  EXPECT_EQ(state.layout->elements[1].rect.top, 7250);  // the foot moves on
}

TEST_F(DesignerCommandsTest, InsertedFieldsCascadeFromTheFormsCorner) {
  state.fieldList = {Element(kFormElementData, 50, {4000, 4000, 5000, 4200}),
                     Element(kFormElementData, 51, {0, 0, 1500, 300}),
                     Element(kFormElementData, 52, {0, 0, 700, 200}, kFormBandBody, 3)};
  state.fieldList[0].flags |= kFormFlagInactive;
  InsertChosenFields(&state, {2, 1, 3});
  ASSERT_EQ(state.layout->elements.size(), 2u);
  const FormElement& second = state.layout->elements[0];
  const FormElement& first = state.layout->elements[1];
  EXPECT_EQ(first.item, 50);
  EXPECT_EQ(first.rect.left, 340);
  EXPECT_EQ(first.rect.top, 430);
  EXPECT_EQ(first.rect.right, 1340);
  EXPECT_EQ(first.flags & kFormFlagInactive, 0u);
  EXPECT_EQ(second.rect.left, 430);
  EXPECT_EQ(second.rect.top, 610);
  EXPECT_EQ(second.rect.bottom, 910);
  EXPECT_EQ(state.selectionCount, 2);
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_TRUE(state.layout->elements.empty());
}

TEST_F(DesignerCommandsTest, DeleteIsOneUndoStep) {
  AddFive();
  Select({1, 3});
  ASSERT_TRUE(DesignerEditCommand(&state, kDesignerCommandDelete));
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{1, 3, 5}));
  EXPECT_EQ(state.selectionCount, 0);
  ASSERT_TRUE(DesignerEditCommand(&state, kDesignerCommandUndo));
  EXPECT_EQ(Items(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(state.selectionCount, 2);
  ResetDesignerUndo(&state);
  EXPECT_FALSE(DesignerEditCommand(&state, kDesignerCommandUndo));
}

// Without the memory reserve nothing reaches the clipboard.
TEST_F(DesignerCommandsTest, CopyNeedsTheMemoryReserve) {
  AddFive();
  Select({0});
  ReleaseMemoryReserve();
  EXPECT_FALSE(CopySelection(&state));
  EXPECT_TRUE(DesignerClipboard().empty());
  MakeMemoryReserve();
}

// The changed mark follows the layout: an undo back to the saved layout
// clears it, and the selection alone never sets it.
TEST_F(DesignerCommandsTest, TheChangedMarkFollowsTheSavedLayout) {
  AddFive();
  state.savedLayout = state.layout;
  Select({0});
  SelectAllElements(&state);
  TakeUndoSnapshot(&state, true);
  TakeUndoSnapshot(&state, false);
  EXPECT_FALSE(state.changed);
  DeleteSelection(&state);
  EXPECT_TRUE(state.changed);
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_FALSE(state.changed);
}

}  // namespace

namespace {

// Which elements the fill colour reaches: selected data and text fields of
// the variant shown, hidden ones too; the colour offered first is the
// first of them's.
TEST_F(DesignerCommandsTest, TheFillColourReachesTheSelectedFieldsOfTheVariantShown) {
  struct Case {
    std::uint32_t kind;
    std::int16_t variant;
    bool selected;
    bool hidden;
    bool fills;
  };
  const Case cases[] = {
      {kFormElementPicture, 2, true, false, false},  // a picture has no fill
      {kFormElementData, 0, true, false, false},     // another variant
      {kFormElementText, 2, false, false, false},    // not selected
      {kFormElementBarcode, 2, true, false, false},
      {kFormElementRectangle, 2, true, false, false},
      {kFormElementData, 2, true, false, true},
      {kFormElementText, 2, true, true, true},
      {kFormElementData, 2, true, false, true},
  };
  std::int32_t item = 0;
  for (const Case& c : cases) {
    FormElement element = Element(c.kind, ++item, {0, 0, 500, 200}, kFormBandBody, c.variant);
    element.fillColour = 0x0000FF00u + static_cast<std::uint32_t>(item);
    if (c.selected) element.flags |= kFormFlagSelected;
    if (c.hidden) element.flags |= kFormFlagHidden;
    Add(element);
  }
  state.currentVariant = 2;
  state.selectionCount = CountSelectedElements(*state.layout);
  state.savedLayout = state.layout;
  EXPECT_EQ(SelectionFillColour(state), 0x0000FF06u) << "the sixth element is the first that fills";
  ASSERT_TRUE(FillSelection(&state, 0x00336699u));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint32_t untouched = 0x0000FF00u + static_cast<std::uint32_t>(i + 1);
    EXPECT_EQ(state.layout->elements[i].fillColour, cases[i].fills ? 0x00336699u : untouched) << "element " << i;
  }
  EXPECT_TRUE(state.changed);
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_EQ(state.layout, state.savedLayout);
}

TEST_F(DesignerCommandsTest, WithoutASelectedFieldTheFillStartsWhiteAndChangesNothing) {
  AddFive();
  state.layout->elements[1].fillColour = 0x00112233u;
  state.layout->elements[1].variant = 1;
  Select({1});
  const FormLayout before = *state.layout;
  EXPECT_EQ(SelectionFillColour(state), kWhite);
  EXPECT_FALSE(FillSelection(&state, 0x00445566u));
  EXPECT_EQ(*state.layout, before);
  EXPECT_FALSE(DesignerCanUndo(state));
}

}  // namespace
