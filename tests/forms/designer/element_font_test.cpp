// The font of the designer's selected fields: the dialog starts from the
// first selected data or text field of the variant, its choice (sizes in
// whole points, the four style bits) reaches every selected one of that
// variant and nothing else, and without a selection it says so.
#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/font_names.h"
#include "forms/designer/element_font.h"
#include "objects/posting_fixture.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

FormElement Field(std::uint32_t kind, bool selected, std::int16_t variant, std::int16_t size) {
  FormElement e;
  SetFormElementKind(&e, kind);
  if (selected) e.flags |= kFormFlagSelected;
  e.variant = variant;
  e.font = 3;
  e.fontSize = size;
  e.fontStyle = kElementFontItalic;
  return e;
}

TEST(ElementFont, TheSelectionOfTheVariantTakesTheFont) {
  FormLayout layout;
  layout.elements = {Field(kFormElementRectangle, true, 1, 0), Field(kFormElementText, false, 1, 9),
                     Field(kFormElementData, true, 2, 14),      Field(kFormElementText, true, 1, 12),
                     Field(kFormElementData, true, 1, 8),       Field(kFormElementBarcode, true, 1, 20)};
  const ElementFont start = StartingElementFont(layout, 1);
  EXPECT_EQ(start.size, 12) << "the first selected text of the variant";
  EXPECT_EQ(start.style, kElementFontItalic);
  EXPECT_EQ(StartingElementFont(layout, 3).size, 0);
  EXPECT_EQ(ApplyElementFont(&layout, 1, {5, 10, kElementFontBold}), 2);
  const std::vector<std::int16_t> sizes{0, 9, 14, 10, 10, 20};
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(layout.elements[k].fontSize, sizes[k]) << k;
  EXPECT_EQ(layout.elements[3].font, 5);
  EXPECT_EQ(layout.elements[4].fontStyle, kElementFontBold);
  EXPECT_EQ(layout.elements[2].font, 3) << "another variant";
}

TEST(ElementFont, StylesAndSizesOfTheDialog) {
  EXPECT_EQ(PointsOfTenths(105), 10);
  EXPECT_EQ(PointsOfTenths(120), 12);
  EXPECT_EQ(PointsOfTenths(95), 9);
  for (std::int16_t style = 0; style < 16; ++style) {
    gdi::LOGFONT font{};
    SetLogFontStyle(&font, style);
    EXPECT_EQ(ElementFontStyleOf(font), style) << style;
  }
  gdi::LOGFONT heavy{};
  heavy.lfWeight = 900;
  EXPECT_EQ(ElementFontStyleOf(heavy), kElementFontBold);
  heavy.lfWeight = 600;
  EXPECT_EQ(ElementFontStyleOf(heavy), 0);
}

class ElementFontDialogTest : public objectstest::ObjectsTest {};

TEST_F(ElementFontDialogTest, WithoutASelectedFieldItSaysSo) {
  static std::vector<std::int16_t> alerts;
  alerts.clear();
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    alerts.push_back(id);
    return 1;
  });
  FormLayout layout;
  layout.elements = {Field(kFormElementText, false, 0, 10), Field(kFormElementLine, true, 0, 0)};
  const FormLayout before = layout;
  EXPECT_FALSE(FormDesigner_ChooseElementFont(nullptr, &layout, 0));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(layout, before);
  SetAlertResponder(nullptr);
}

TEST_F(ElementFontDialogTest, OkGivesTheStartingFontToTheWholeSelection) {
  FormLayout layout;
  FormElement first = Field(kFormElementText, true, 0, 12);
  first.font = FindFontNameIndex("Arial", true);
  first.fontStyle = kElementFontBold;
  layout.elements = {first, Field(kFormElementData, true, 0, 8), Field(kFormElementData, false, 0, 8)};
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_TRUE(FormDesigner_ChooseElementFont(nullptr, &layout, 0));
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(layout.elements[k].font, first.font) << k;
    EXPECT_EQ(layout.elements[k].fontSize, 12) << k;
    EXPECT_EQ(layout.elements[k].fontStyle, kElementFontBold) << k;
  }
  EXPECT_EQ(layout.elements[2].fontSize, 8);
}

}  // namespace
