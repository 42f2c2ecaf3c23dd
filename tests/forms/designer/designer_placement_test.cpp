// The designer's placement rules and mouse and keyboard editing: elements
// kept in the form, on the sheet and on the grid, clicks and handles,
// moves with their line bands, resizing and line ends.
#include "forms/designer/designer_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/memory.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_undo.h"

namespace {

// Rectangles and lines get font 1, the field in which these two kinds carry their pen. The rect is
// relative to the form's top left corner.
FormElement Element(std::uint32_t kind, AppRect rect, std::uint32_t band = kFormBandBody, std::int16_t variant = 0) {
  FormElement element;
  SetFormElementKind(&element, kind);
  SetFormElementBand(&element, band);
  element.rect = rect;
  element.variant = variant;
  if (kind == kFormElementLine || kind == kFormElementRectangle) element.font = 1;
  return element;
}

class DesignerPlacementTest : public ::testing::Test {
 protected:
  // The form starts at 0, 0, so form and sheet coordinates agree until a test moves it. At 96
  // pixels per inch one pixel is about 10.4 thousandths.
  void SetUp() override {
    MakeMemoryReserve();
    state.layout = FormLayout{};
    state.layout->form = AppRect{0, 0, 8000, 10000};
    state.ppiX = state.ppiY = 96;
  }
  void Add(const FormElement& element) { state.layout->elements.push_back(element); }
  FormElement& At(std::size_t i) { return state.layout->elements[i]; }
  // selectionCount is stored beside the flags, so it has to be counted anew whenever a flag is set
  // by hand.
  void Select(std::size_t i) {
    At(i).flags |= kFormFlagSelected;
    state.selectionCount = CountSelectedElements(*state.layout);
  }
  void SnapToEighths() {
    state.grid.snap = true;
    state.grid.index = 0;
  }
  DesignerState state;
};

TEST_F(DesignerPlacementTest, KeepsElementsInsideTheFormsLeftAndTop) {
  // Placed rects are relative to the form, so its offset of 500, 1000 must not turn up in a
  // result; only its size of 8000 by 8000 counts. Oversized elements end at 8000 - 90 = 7910,
  // while one that fits is at most moved: 8500 to 8900 becomes 7600 to 8000.
  const AppRect form{500, 1000, 8500, 9000};  // 8 inches wide and tall
  const struct {
    const char* what;
    AppRect rect;
    AppRect placed;
  } cases[] = {
      {"inside stays", {100, 200, 600, 400}, {100, 200, 600, 400}},
      {"9 inches tall fills the height to 90 short", {100, -300, 600, 8700}, {100, 0, 600, 7910}},
      {"wider than the form fills the width", {-50, 10, 9000, 60}, {0, 10, 7910, 60}},
      {"above and left moves in", {-300, -200, 200, 100}, {0, 0, 500, 300}},
      {"wholly below comes up to the bottom", {100, 8500, 600, 8900}, {100, 7600, 600, 8000}},
      {"overlapping the bottom stays", {100, 7900, 600, 8300}, {100, 7900, 600, 8300}},
      {"at the right edge comes back", {8000, 100, 8400, 200}, {7600, 100, 8000, 200}},
  };
  for (const auto& c : cases) {
    FormElement element = Element(kFormElementText, c.rect);
    KeepElementInForm(&element, form);
    EXPECT_EQ(element.rect.left, c.placed.left) << c.what;
    EXPECT_EQ(element.rect.top, c.placed.top) << c.what;
    EXPECT_EQ(element.rect.right, c.placed.right) << c.what;
    EXPECT_EQ(element.rect.bottom, c.placed.bottom) << c.what;
  }
}

TEST_F(DesignerPlacementTest, KeepsElementsOnTheSheet) {
  // Here the form's offset does count: 2000 + 18500 = 20500 lies 500 past the sheet's limit of
  // 20000, so the element moves 500 left. Its top, 3000 - 3500 = -500, moves down by 500. The size
  // survives both moves.
  const AppRect form{2000, 3000, 22000, 23000};
  FormElement element = Element(kFormElementText, {17500, -3500, 18500, -3000});
  KeepElementOnSheet(&element, form);
  EXPECT_EQ(element.rect.right, 18000);  // 2000 + 18000 = 20000
  EXPECT_EQ(element.rect.left, 17000);
  EXPECT_EQ(element.rect.top, -3000);  // the sheet's top
  EXPECT_EQ(element.rect.bottom, -2500);
}

TEST_F(DesignerPlacementTest, SnapsToTheNearestGridPoint) {
  // The spacing is in inches: 0.125 puts points 125 apart, so 62 goes back to 0 and 63 on to 125.
  // In the metric case the moves are whole thousandths, 400 - 6 = 394 and 200 + 193 = 393, so one
  // grid point comes out as two numbers.
  const AppRect form{0, 0, 8000, 10000};
  const struct {
    std::int32_t left, top;
    double spacing;
    bool metric;
    std::int32_t snappedLeft, snappedTop;
  } cases[] = {
      {190, 60, 0.125, false, 250, 0},
      {62, 63, 0.125, false, 0, 125},
      {1000, 2100, 1.0, false, 1000, 2000},
      {400, 200, 1 / 2.54, true, 394, 393},  // 1 cm, 393.7: 1.016 cm down, 0.508 up
      {1135, 1135, 0.25, false, 1250, 1250},  // exactly 115 on, not the 114.99... of binary fractions
  };
  for (const auto& c : cases) {
    FormElement element = Element(kFormElementText, {c.left, c.top, c.left + 300, c.top + 100});
    SnapElementToGrid(&element, form, c.spacing, c.metric);
    EXPECT_EQ(element.rect.left, c.snappedLeft) << c.left;
    EXPECT_EQ(element.rect.top, c.snappedTop) << c.top;
    EXPECT_EQ(element.rect.right - element.rect.left, 300);
  }
}

// An element that cannot sit between grid points inside the form is
// stepped once each way and stops.
TEST_F(DesignerPlacementTest, SteppingIntoTheFormStops) {
  const AppRect form{0, 0, 1500, 1500};
  FormElement element = Element(kFormElementText, {1000, 900, 2400, 1000});
  StepElementIntoForm(&element, form, 1.0);
  EXPECT_EQ(element.rect.left, 0);
  EXPECT_EQ(element.rect.right, 1400);
  // Left -600 needs one step right, to 400. Bottom 2100 needs one step up, to 1100, which takes
  // the top from 700 to -300; stepping down again would only restart the cycle.
  FormElement tall = Element(kFormElementText, {-600, 700, -100, 2100});
  StepElementIntoForm(&tall, form, 1.0);
  EXPECT_EQ(tall.rect.left, 400);
  EXPECT_EQ(tall.rect.top, -300);  // sticks out above after one pass up; no endless loop
}

TEST_F(DesignerPlacementTest, ClicksPickTheFirstShownElementOfTheVariant) {
  Add(Element(kFormElementText, {1000, 1000, 3000, 2000}));
  Add(Element(kFormElementText, {2000, 1500, 4000, 2500}));
  Add(Element(kFormElementText, {5000, 5000, 6000, 6000}, kFormBandBody, 2));
  EXPECT_EQ(HitElement(state, 2500, 1800), 0);  // overlapping: the one drawn underneath
  EXPECT_EQ(HitElement(state, 3500, 1800), 1);
  EXPECT_EQ(HitElement(state, 5500, 5500), -1);  // variant 2 while 0 is shown
  state.currentVariant = 2;
  EXPECT_EQ(HitElement(state, 2500, 1800), -1);  // variant 0 cannot be clicked while 2 is shown
  EXPECT_EQ(HitElement(state, 5500, 5500), 2);
  state.currentVariant = 0;
  At(0).flags |= kFormFlagHidden;
  EXPECT_EQ(HitElement(state, 2500, 1800), 1);
}

TEST_F(DesignerPlacementTest, ClicksSelectToggleAndClear) {
  Add(Element(kFormElementText, {1000, 1000, 3000, 2000}));
  Add(Element(kFormElementRectangle, {4000, 1000, 5000, 2000}));
  // The last two arguments are Shift and double click. A click on an unselected element selects it
  // and allows a drag only after a hold; on a selected one it drags at once.
  CanvasClick click = ClickCanvas(&state, 1500, 1500, false, false);
  EXPECT_EQ(click.result, CanvasClickResult::kDragAfterHold);
  EXPECT_EQ(state.selectionCount, 1);
  ClickCanvas(&state, 4500, 1500, true, false);
  EXPECT_EQ(state.selectionCount, 2);
  ClickCanvas(&state, 1500, 1500, true, false);
  EXPECT_EQ(state.selectionCount, 1);
  EXPECT_FALSE(IsElementSelected(At(0)));
  EXPECT_EQ(ClickCanvas(&state, 4500, 1500, false, false).result, CanvasClickResult::kDragSelection);
  EXPECT_EQ(ClickCanvas(&state, 4500, 1500, false, true).result, CanvasClickResult::kOpenElementDialog);
  // The rectangle is still selected, so its handles are live: 10 thousandths inside the top left
  // corner the click finds handle 1 before the element's body.
  const CanvasClick corner = ClickCanvas(&state, 4010, 1010, false, false);
  EXPECT_EQ(corner.result, CanvasClickResult::kResize);
  EXPECT_EQ(corner.handle, 1);
  EXPECT_EQ(ClickCanvas(&state, 7000, 7000, true, false).result, CanvasClickResult::kNothing);
  EXPECT_EQ(state.selectionCount, 1);
  // A double click on empty form only clears the selection while there is one; with nothing left
  // to clear, the next opens the setup.
  ClickCanvas(&state, 7000, 7000, false, true);
  EXPECT_EQ(state.selectionCount, 0);
  EXPECT_EQ(ClickCanvas(&state, 7000, 7000, false, true).result, CanvasClickResult::kOpenFormSetup);
}

TEST_F(DesignerPlacementTest, HandlesOfAnElement) {
  // The index is the handle number less one. Handles 1 to 4 are the corners top left, top right,
  // bottom left and bottom right; 5 to 8 are the top, right, left and bottom edges. Centring gives
  // (100 - 10) / 2 = 45.
  const std::array<AppRect, 8> big = HandleRects({0, 0, 100, 100}, 10);
  EXPECT_EQ(big[4].left, 45);   // 5: centred on the top edge
  EXPECT_EQ(big[5].top, 45);    // 6: centred on the right edge
  EXPECT_EQ(big[7].bottom, 100);
  // Two corner handles of 10 leave just 5 of the 25 between them, too little for a middle handle
  // of 10, so the middle ones stretch along the edge.
  const std::array<AppRect, 8> small = HandleRects({0, 0, 25, 25}, 10);
  EXPECT_EQ(small[4].right, 25);  // 5 spans handles 1 and 2
  EXPECT_EQ(small[6].bottom, 25); // 7 spans handles 1 and 3
}

TEST_F(DesignerPlacementTest, ArrowKeysStepByPixelsOrHalfAGridStep) {
  EXPECT_EQ(ArrowKeyStep(state), 1);
  SnapToEighths();
  // Half a step is 6 pixels or 62.5 thousandths; the extra pixel takes the move past the halfway
  // mark, so that snapping goes on to the next grid point instead of back.
  EXPECT_EQ(ArrowKeyStep(state), 7);  // 96 x 0.125 / 2 + 1
  Add(Element(kFormElementText, {1000, 1000, 2000, 1250}));
  EXPECT_FALSE(ArrowKeyMove(&state, kDesignerKeyRight));  // nothing selected
  Select(0);
  ASSERT_TRUE(ArrowKeyMove(&state, kDesignerKeyRight));
  EXPECT_EQ(At(0).rect.left, 1125);  // 7 pixels (73) snap to the next eighth
  ASSERT_TRUE(ArrowKeyMove(&state, kDesignerKeyUp));
  EXPECT_EQ(At(0).rect.top, 875);
  state.grid.snap = false;
  ASSERT_TRUE(ArrowKeyMove(&state, kDesignerKeyLeft));
  EXPECT_EQ(At(0).rect.left, 1115);  // one pixel, 10.4 thousandths
  EXPECT_TRUE(state.changed);
  // Undo takes the series back; Undo again brings its end.
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_EQ(At(0).rect.left, 1000);
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_EQ(At(0).rect.left, 1115);
}

TEST_F(DesignerPlacementTest, AMoveOffTheSheetIsRefusedWhole) {
  // With the form at 500, the sheet's left lies at -500 for the elements. Ten pixels are 104
  // thousandths, so the second would reach -504; the first has room but must stay too.
  state.layout->form = AppRect{500, 500, 8500, 10500};
  Add(Element(kFormElementText, {100, 100, 1000, 300}));
  Add(Element(kFormElementText, {-400, 2000, 1000, 2300}));
  Select(0);
  Select(1);
  EXPECT_FALSE(MoveSelection(&state, -10, 0));  // the second would pass the sheet's left
  EXPECT_EQ(At(0).rect.left, 100);
  EXPECT_FALSE(state.changed);
  EXPECT_TRUE(MoveSelection(&state, 0, 10));
}

TEST_F(DesignerPlacementTest, AVerticalMoveTakesTheLineBandAlong) {
  Add(Element(kFormElementData, {500, 3000, 1500, 3200}, kFormBandLines));
  Add(Element(kFormElementData, {2000, 3000, 3000, 3200}, kFormBandLines));
  Add(Element(kFormElementData, {4000, 3000, 5000, 3200}, kFormBandLines, 2));
  Add(Element(kFormElementData, {6000, 3000, 7000, 3200}, kFormBandBody));
  Select(0);
  state.ppiY = 100;  // 10 pixels make 0.1 inch
  ASSERT_TRUE(MoveSelection(&state, 0, 10));
  EXPECT_EQ(At(0).rect.top, 3100);
  EXPECT_EQ(At(1).rect.top, 3100);  // same band and variant
  EXPECT_EQ(At(1).rect.left, 2000);
  EXPECT_EQ(At(2).rect.top, 3000);  // another variant
  EXPECT_EQ(At(3).rect.top, 3000);  // another band
  ASSERT_TRUE(MoveSelection(&state, 10, 0));
  EXPECT_EQ(At(1).rect.left, 2000);  // a move across leaves the band
}

TEST_F(DesignerPlacementTest, HandlesStopAHundredFromTheOppositeEdge) {
  state.layout->form = AppRect{500, 500, 8500, 10500};
  Add(Element(kFormElementText, {1000, 1000, 2000, 1500}));
  // dx and dy are in thousandths, not pixels. ResizedRect only returns the new rect, so every case
  // starts from the same element. Handle 1 dragged by 2000 would carry the left to 3000 but stops
  // at 2000 - 100 = 1900.
  const struct {
    std::int32_t handle, dx, dy;
    AppRect resized;
  } cases[] = {
      {1, 2000, 2000, {1900, 1400, 2000, 1500}},
      {4, -5000, -5000, {1000, 1000, 1100, 1100}},
      {5, 0, -300, {1000, 700, 2000, 1500}},
      {6, 500, 99, {1000, 1000, 2500, 1500}},
      {7, -30000, 0, {0, 1000, 2000, 1500}},  // the form's left, not the sheet's
      {8, 0, 30000, {1000, 1000, 2000, 19500}},  // the sheet's bottom
  };
  for (const auto& c : cases) {
    const AppRect got = ResizedRect(state, At(0), c.handle, c.dx, c.dy);
    EXPECT_EQ(got.left, c.resized.left) << c.handle;
    EXPECT_EQ(got.top, c.resized.top) << c.handle;
    EXPECT_EQ(got.right, c.resized.right) << c.handle;
    EXPECT_EQ(got.bottom, c.resized.bottom) << c.handle;
  }
}

TEST_F(DesignerPlacementTest, APictureKeepsItsProportions) {
  // The ratio is width to height, and the picture shrinks to fit the box: 300 wide at 2.0 gives a
  // height of 150. The corner opposite the handle stays put. A ratio of 0 or a handle outside 1 to
  // 8 changes nothing.
  const struct {
    AppRect rect;
    double ratio;
    std::int32_t handle;
    AppRect fitted;
  } cases[] = {
      {{0, 0, 300, 300}, 2.0, 4, {0, 0, 300, 150}},     // 300 x 150
      {{0, 0, 300, 300}, 0.5, 4, {0, 0, 150, 300}},
      {{0, 0, 300, 300}, 2.0, 1, {0, 150, 300, 300}},   // bottom-right kept
      {{0, 0, 300, 300}, 0.5, 2, {0, 0, 150, 300}},     // bottom-left kept
      {{0, 0, 300, 300}, 0.5, 3, {150, 0, 300, 300}},   // top-right kept
      {{0, 0, 300, 300}, 0.0, 4, {0, 0, 300, 300}},
      {{0, 0, 300, 300}, 2.0, 9, {0, 0, 300, 300}},
  };
  for (const auto& c : cases) {
    AppRect rect = c.rect;
    FitPictureAspect(&rect, c.ratio, c.handle);
    EXPECT_EQ(rect.left, c.fitted.left) << c.handle << " " << c.ratio;
    EXPECT_EQ(rect.top, c.fitted.top) << c.handle << " " << c.ratio;
    EXPECT_EQ(rect.right, c.fitted.right) << c.handle << " " << c.ratio;
    EXPECT_EQ(rect.bottom, c.fitted.bottom) << c.handle << " " << c.ratio;
  }
}

TEST_F(DesignerPlacementTest, ResizingALineBandRowResizesTheRow) {
  Add(Element(kFormElementData, {500, 3000, 1500, 3200}, kFormBandLines));
  Add(Element(kFormElementData, {2000, 3000, 3000, 3200}, kFormBandLines));
  Add(Element(kFormElementData, {4000, 3000, 5000, 3200}, kFormBandBody));
  // The element goes by its index, as nothing is selected here. The last argument is the picture
  // ratio, with 0 for free proportions.
  ApplyResize(&state, 0, 4, 100, 200, 0);
  EXPECT_EQ(At(0).rect.right, 1600);
  EXPECT_EQ(At(0).rect.bottom, 3400);
  EXPECT_EQ(At(1).rect.right, 3000);  // only the vertical change
  EXPECT_EQ(At(1).rect.bottom, 3400);
  EXPECT_EQ(At(2).rect.bottom, 3200);
  EXPECT_TRUE(state.changed);
}

TEST_F(DesignerPlacementTest, LineEndsTurnAtFortyFiveDegrees) {
  const double kDegree = 3.14159265358979 / 180;
  const struct {
    double degrees;
    bool vertical;
  } cases[] = {{50, true}, {40, false}, {0, false}, {90, true}, {44.9, false}, {45.1, true}};
  // The fixed end is 2000, 2000 and the pointer lies left and below, as y grows downwards. At 44.9
  // degrees px is 708 and py 705, so the larger distance decides even close to the turn.
  for (const auto& c : cases) {
    const auto px = static_cast<std::int32_t>(1000 * std::cos(c.degrees * kDegree));
    const auto py = static_cast<std::int32_t>(1000 * std::sin(c.degrees * kDegree));
    std::int32_t x = 0, y = 0;
    LineEndForPointer(2000, 2000, 2000 - px, 2000 + py, &x, &y);
    EXPECT_EQ(x == 2000, c.vertical) << c.degrees;
    EXPECT_EQ(y == 2000, !c.vertical) << c.degrees;
  }
  Add(Element(kFormElementLine, {1000, 1000, 3000, 1000}));
  // 500 across beats 100 up, so the line stays level. Its rect is kept with left before right, so
  // the dragged end is now the left one, and true in the next call addresses the right end at
  // 1000, 1000.
  ASSERT_TRUE(ApplyLineEnd(&state, 0, true, 500, 900));  // end dragged left of the start
  EXPECT_EQ(At(0).rect.left, 500);
  EXPECT_EQ(At(0).rect.right, 1000);
  EXPECT_EQ(At(0).rect.top, 1000);
  EXPECT_FALSE(ApplyLineEnd(&state, 0, true, 1000, 1000));  // the end where it is
}

TEST_F(DesignerPlacementTest, ToolsCreateSelectedElementsAtTheStart) {
  Add(Element(kFormElementData, {500, 500, 1500, 700}));
  Select(0);
  NewElementDefaults defaults;
  defaults.text = "Text";
  defaults.font = 3;
  defaults.fontSize = 10;
  // New elements go in at index 0, ahead of the existing ones, and become the whole selection. The
  // text is 1000 by 200 around the start point: 2000 - 500 and 3000 - 100.
  CreateElement(&state, kDesignerToolText, 2000, 3000, defaults);
  FinishCreatingElement(&state);
  ASSERT_EQ(state.layout->elements.size(), 2u);
  // This reference points into the element list; the next CreateElement inserts there and may
  // leave it dangling, so it must not be used beyond that call.
  const FormElement& text = At(0);
  EXPECT_EQ(FormElementKind(text), kFormElementText);
  EXPECT_EQ(text.rect.left, 1500);
  EXPECT_EQ(text.rect.top, 2900);
  EXPECT_EQ(text.rect.right, 2500);
  EXPECT_EQ(text.rect.bottom, 3100);
  EXPECT_EQ(text.text.value_or(""), "Text");
  EXPECT_NE(text.flags & kFormFlagOwnText, 0u);
  EXPECT_EQ(state.selectionCount, 1);
  EXPECT_FALSE(IsElementSelected(At(1)));
  EXPECT_EQ(state.currentTool, kDesignerToolSelect);
  EXPECT_FALSE(state.undoUnavailable);
  CreateElement(&state, kDesignerToolRectangle, 4000, 4000, defaults);
  ApplyResize(&state, 0, 4, 600, 300, 0);
  FinishCreatingElement(&state);
  EXPECT_EQ(At(0).rect.right, 4600);
  EXPECT_EQ(At(0).rect.bottom, 4300);
  // The count must be back at 0 after finishing: creation and drag share one Undo step, and later
  // edits need their own.
  EXPECT_EQ(state.snapshotsSuppressed, 0);
  ASSERT_TRUE(DesignerUndo(&state));
  EXPECT_EQ(state.layout->elements.size(), 2u);  // the whole drawing is one step
}

}  // namespace
