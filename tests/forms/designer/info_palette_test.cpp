// The info palette's rules: typed positions and sizes kept on the 20-inch
// page through the form rectangle, a barcode's least size, the border boxes
// of a rounded border, OK giving a line band its new row, Cancel putting the
// saved values back, and neither written once the element index names
// another element.
#include <gtest/gtest.h>

#include "forms/designer/info_palette.h"

namespace {

using M = PaletteMeasure;

FormElement Element(std::uint32_t kind, AppRect rect, std::uint32_t band = kFormBandBody, std::int16_t variant = 0) {
  FormElement element;
  SetFormElementKind(&element, kind);
  SetFormElementBand(&element, band);
  element.rect = rect;
  element.item = 7;
  element.variant = variant;
  return element;
}

TEST(InfoPalette, TypedMeasurementsStayOnThePage) {
  struct Case {
    std::uint32_t kind;
    AppRect form, rect;
    M measure;
    std::int32_t value;
    bool taken;
    AppRect kept;
  } const cases[] = {
      // A barcode is at least 0.787 in high and 3.150 in wide.
      {kFormElementBarcode, {0, 0, 8500, 11000}, {1000, 1000, 6000, 2000}, M::kHeight, 500, true, {1000, 1000, 6000, 1787}},
      {kFormElementBarcode, {0, 0, 8500, 11000}, {1000, 1000, 6000, 2000}, M::kWidth, 2000, true, {1000, 1000, 4150, 2000}},
      {kFormElementBarcode, {0, 0, 8500, 11000}, {1000, 1000, 6000, 2000}, M::kWidth, 4000, true, {1000, 1000, 5000, 2000}},
      {kFormElementData, {0, 0, 8500, 11000}, {1000, 1000, 6000, 2000}, M::kHeight, 500, true, {1000, 1000, 6000, 1500}},
      // A form a quarter inch down: a half-inch element's top of 19.5 in
      // would end past the page; 19.25 in ends at it.
      {kFormElementText, {0, 250, 8500, 11000}, {0, 0, 1000, 500}, M::kTop, 19500, false, {0, 0, 1000, 500}},
      {kFormElementText, {0, 250, 8500, 11000}, {0, 0, 1000, 500}, M::kTop, 19250, true, {0, 19250, 1000, 19750}},
      {kFormElementText, {0, 250, 8500, 11000}, {0, 100, 1000, 600}, M::kTop, -250, true, {0, -250, 1000, 250}},
      {kFormElementText, {0, 250, 8500, 11000}, {0, 100, 1000, 600}, M::kTop, -251, false, {0, 100, 1000, 600}},
      {kFormElementData, {500, 0, 8500, 11000}, {100, 0, 1100, 200}, M::kLeft, -500, true, {-500, 0, 500, 200}},
      {kFormElementData, {0, 0, 8500, 11000}, {100, 0, 1100, 200}, M::kLeft, -1, false, {100, 0, 1100, 200}},
      {kFormElementData, {0, 0, 8500, 11000}, {100, 0, 1100, 200}, M::kLeft, 19000, true, {19000, 0, 20000, 200}},
      {kFormElementData, {0, 0, 8500, 11000}, {0, 1000, 100, 1200}, M::kHeight, 19000, true, {0, 1000, 100, 20000}},
      {kFormElementData, {0, 0, 8500, 11000}, {0, 1000, 100, 1200}, M::kHeight, 19001, false, {0, 1000, 100, 1200}},
      {kFormElementData, {1000, 0, 8500, 11000}, {500, 0, 600, 200}, M::kWidth, 18500, true, {500, 0, 19000, 200}},
      {kFormElementData, {1000, 0, 8500, 11000}, {500, 0, 600, 200}, M::kWidth, 18501, false, {500, 0, 600, 200}},
  };
  for (const Case& c : cases) {
    InfoPaletteWork work = BeginInfoPalette(Element(c.kind, c.rect));
    EXPECT_EQ(SetPaletteMeasure(&work, c.form, c.measure, c.value), c.taken) << c.value;
    const AppRect& r = work.working.rect;
    EXPECT_EQ((std::vector<std::int32_t>{r.left, r.top, r.right, r.bottom}),
              (std::vector<std::int32_t>{c.kept.left, c.kept.top, c.kept.right, c.kept.bottom}))
        << c.value;
  }
}

TEST(InfoPalette, ARoundedBorderHasAllFourSides) {
  constexpr std::uint32_t L = kFormFlagBorderLeft, R = kFormFlagBorderRight, T = kFormFlagBorderTop,
                          B = kFormFlagBorderBottom, O = kFormFlagRounded;
  struct Case {
    std::uint32_t start;
    std::vector<std::uint32_t> clicks;
    std::uint32_t border;
  } const cases[] = {
      {L, {O}, L | R | T | B | O},
      {L, {O, T}, L | R | B},
      {L | R | T | B | O, {O}, L | R | T | B},
      {0, {L, T}, L | T},
      {L | T, {T}, L},
      {0, {O, O}, L | R | T | B},
  };
  for (const Case& c : cases) {
    FormElement element = Element(kFormElementData, {0, 0, 100, 100});
    element.flags |= c.start | kFormFlagSelected;
    InfoPaletteWork work = BeginInfoPalette(element);
    for (std::uint32_t bit : c.clicks) TogglePaletteBorder(&work, bit);
    EXPECT_EQ(work.working.flags, c.border | kFormFlagSelected | (element.flags & ~(L | R | T | B | O | kFormFlagSelected)))
        << c.start;
  }
}

// Three band-1 elements of variant 0, one band-1 element of variant 2 and
// one body element.
FormLayout BandLayout() {
  FormLayout layout;
  layout.form = {0, 0, 8500, 11000};
  layout.elements = {Element(kFormElementData, {0, 4000, 1000, 4200}, kFormBandLines),
                     Element(kFormElementData, {1000, 4000, 2000, 4200}, kFormBandLines),
                     Element(kFormElementText, {2000, 4000, 3000, 4200}, kFormBandLines),
                     Element(kFormElementData, {3000, 4000, 4000, 4200}, kFormBandLines, 2),
                     Element(kFormElementData, {0, 4000, 1000, 4200}, kFormBandBody)};
  layout.elements[2].text = "Qty";
  return layout;
}

TEST(InfoPalette, OkGivesTheLineBandItsRowAndCancelPutsTheSavedBack) {
  FormLayout layout = BandLayout();
  InfoPaletteWork work = BeginInfoPalette(layout.elements[1]);
  ASSERT_TRUE(SetPaletteMeasure(&work, layout.form, M::kTop, 5000));
  ASSERT_TRUE(SetPaletteMeasure(&work, layout.form, M::kHeight, 300));
  EXPECT_EQ(ApplyInfoPalette(&layout, 1, work, true, 0), ElementEditResult::kApplied);
  const std::int32_t tops[] = {5000, 5000, 5000, 4000, 4000};
  const std::int32_t bottoms[] = {5300, 5300, 5300, 4200, 4200};
  for (std::size_t k = 0; k < layout.elements.size(); ++k) {
    EXPECT_EQ(layout.elements[k].rect.top, tops[k]) << k;
    EXPECT_EQ(layout.elements[k].rect.bottom, bottoms[k]) << k;
  }
  EXPECT_EQ(layout.elements[0].rect.left, 0);

  const FormLayout before = layout;
  work = BeginInfoPalette(layout.elements[2]);
  SetPaletteText(&work, "Quantity shipped");
  TogglePaletteBorder(&work, kFormFlagRounded);
  work.working.fillColour = 0x00FF0000;
  EXPECT_EQ(ApplyInfoPalette(&layout, 2, work, false, 0), ElementEditResult::kUnchanged);
  EXPECT_EQ(layout, before);
  SetPaletteText(&work, "");
  EXPECT_FALSE(work.working.text.has_value());
}

TEST(InfoPalette, OnlyTheElementThePaletteOpenedOnIsWritten) {
  for (const bool accept : {true, false}) {
    FormLayout layout = BandLayout();
    InfoPaletteWork work = BeginInfoPalette(layout.elements[2]);
    SetPaletteText(&work, "Ordered");
    ASSERT_TRUE(SetPaletteMeasure(&work, layout.form, M::kWidth, 1500));
    // Meanwhile the designer deletes the element before it and then the
    // element itself, so index 2 names another element and then none.
    layout.elements.erase(layout.elements.begin() + 1);
    FormLayout before = layout;
    before.elements[2].text = "Left alone";
    layout.elements[2].text = "Left alone";
    EXPECT_EQ(ApplyInfoPalette(&layout, 2, work, accept, 0), ElementEditResult::kDropped) << accept;
    EXPECT_EQ(layout, before) << accept;
    layout.elements.erase(layout.elements.begin() + 1, layout.elements.end());
    before = layout;
    EXPECT_EQ(ApplyInfoPalette(&layout, 2, work, accept, 0), ElementEditResult::kDropped) << accept;
    EXPECT_EQ(layout, before) << accept;
  }
}

}  // namespace
