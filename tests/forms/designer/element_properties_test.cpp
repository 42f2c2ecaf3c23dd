// The element property dialogs' rules: a typed position or size kept on the
// 20-inch page (in inches and in centimetres), a line's orientation and
// its length, the pen width of a line size on a device port and by its
// text, and a dialog's result written only while its element index still
// names the element it was opened on.
#include <gtest/gtest.h>

#include "core/string_lists.h"
#include "forms/designer/element_properties.h"
#include "objects/posting_fixture.h"

namespace {

using F = MeasurementField;

// The titles and line sizes come from the resource files.
class ElementValuesTest : public objectstest::ObjectsTest {};

TEST(ElementProperties, TypedMeasurementsStayOnThePage) {
  struct Case {
    double formTop, formLeft;
    TypedMeasurements typed;
    F field;
    bool horizontal;
    double limit, kept;
  } const cases[] = {
      {0, 0.5, {0, 19.0, 0, 1}, F::kWidth, false, 20, 0.5},
      {0, 0.5, {0, 19.8, 0, 0}, F::kLeft, false, 20, 19.5},
      {0.25, 0, {-1, 0, 0, 0}, F::kTop, false, 20, -0.25},
      {0, 0, {0, 0, -2, 0}, F::kHeight, false, 20, 0},
      {0, 0, {25, 0, 0, 0}, F::kTop, false, 20, 20},
      {0, 0, {20, 0, 0, 0}, F::kTop, false, 20, 20},
      {0, 0, {19, 0, 2, 0}, F::kTop, false, 20, 18},
      {0, 0, {19, 0, 2, 0}, F::kHeight, false, 20, 1},
      {0, 0, {0, 0, 0, -3}, F::kWidth, false, 20, 0},
      {0, 0, {0, 18, 3, 0}, F::kHeight, true, 20, 2},
      {0, 0, {0, 18, 3, 9}, F::kWidth, true, 20, 2},
      {0, 1.27, {0, 50.0, 0, 0}, F::kLeft, false, 50.8, 49.53},
      {0, 0, {0, 0, 50.8, 0}, F::kHeight, false, 50.8, 50.8},
      {0, 0, {0, 0, 51, 0}, F::kHeight, false, 50.8, 50.8},
      {-2, 0, {1, 0, 20, 0}, F::kHeight, false, 20, 20},
  };
  for (const Case& c : cases) {
    ElementPropertyValues values;
    values.formTop = c.formTop;
    values.formLeft = c.formLeft;
    EXPECT_NEAR(KeepMeasurementOnPage(values, c.typed, c.field, c.horizontal, c.limit), c.kept, 1e-9)
        << static_cast<int>(c.field) << " " << c.typed.top << " " << c.typed.left << " " << c.typed.height << " "
        << c.typed.width;
  }
}

TEST(ElementProperties, ALineKeepsItsLengthAcrossOrientations) {
  ElementPropertyValues line;
  line.top = 1000;
  line.left = 500;
  SetLineOrientation(&line, true, 3000);
  EXPECT_EQ(line.width, 3000);
  EXPECT_EQ(line.height, 0);
  EXPECT_FALSE(LineOpensVertical(line));
  const AppRect across = ElementRectOf(line);
  EXPECT_EQ(across.right, 3500);
  EXPECT_EQ(across.bottom, 1000);
  SetLineOrientation(&line, false, 3000);
  EXPECT_EQ(line.width, 0);
  EXPECT_EQ(line.height, 3000);
  const AppRect down = ElementRectOf(line);
  EXPECT_EQ(down.right, 500);
  EXPECT_EQ(down.bottom, 4000);
  line.height = 1;
  EXPECT_TRUE(LineOpensVertical(line));
}

TEST(ElementProperties, LineSizesBecomePenWidths) {
  struct Case {
    std::int32_t size, portX, portY, printer, width;
  } const cases[] = {
      {3, 600, 600, 600, 3}, {3, 96, 96, 600, 13}, {1, 96, 96, 600, 1}, {6, 96, 96, 600, 31},
      {2, 0, 96, 400, 6},    {2, 96, 0, 400, 6},   {4, 72, 72, 1000, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineSizeToDevicePenWidth(c.size, c.portX, c.portY, c.printer), c.width) << c.size << " " << c.portX;
}

TEST_F(ElementValuesTest, TheValuesBlockShowsTheElementOnItsForm) {
  FormLayout layout;
  layout.form = {500, 250, 8500, 11000};
  FormElement box;
  SetFormElementKind(&box, kFormElementRectangle);
  box.rect = {1000, 2000, 4000, 2500};
  const ElementPropertyValues values = ElementValuesOf(layout, box);
  EXPECT_EQ(values.variant, kElementValuesRectangle);
  EXPECT_DOUBLE_EQ(values.formLeft, 0.5);
  EXPECT_DOUBLE_EQ(values.formTop, 0.25);
  EXPECT_EQ(values.top, 2000);
  EXPECT_EQ(values.left, 1000);
  EXPECT_EQ(values.height, 500);
  EXPECT_EQ(values.width, 3000);
  EXPECT_EQ(values.title, "Rectangle");
  struct Case {
    std::uint32_t kind;
    std::int32_t variant;
  } const kinds[] = {{kFormElementData, 1}, {kFormElementText, 0}, {kFormElementPicture, 4},
                     {kFormElementLine, 2}, {kFormElementBarcode, 1}, {6, -1}};
  for (const Case& c : kinds) EXPECT_EQ(ElementValuesVariant(c.kind), c.variant) << c.kind;
}

TEST_F(ElementValuesTest, ALineSizeChosenByItsTextIsItsPosition) {
  EXPECT_EQ(LineSizeToPenWidth(4, ""), 4);
  EXPECT_EQ(LineSizeToPenWidth(0, "3"), 0);
  EXPECT_EQ(LineSizeToPenWidth(8, "3"), 0);
  for (std::int16_t item = 1; item <= 6; ++item)
    EXPECT_EQ(LineSizeToPenWidth(7, GetIndString(1063, item).c_str()), item);
  EXPECT_EQ(LineSizeToPenWidth(7, "thick"), 0);
}

TEST(ElementProperties, OnlyTheElementTheDialogOpenedOnTakesItsResult) {
  FormLayout layout;
  FormElement line;
  SetFormElementKind(&line, kFormElementLine);
  line.rect = {100, 200, 3100, 200};
  line.font = 1;
  FormElement box;
  SetFormElementKind(&box, kFormElementRectangle);
  box.rect = {0, 0, 1000, 500};
  layout.elements = {line, box};
  FormElement thicker = line;
  thicker.font = 4;

  FormLayout unchangedLayout = layout;
  EXPECT_EQ(ApplyElementEdit(&unchangedLayout, 0, line, line), ElementEditResult::kUnchanged);

  struct Case {
    const char* what;
    void (*change)(FormLayout*);
    ElementEditResult result;
  } const cases[] = {
      {"untouched", [](FormLayout*) {}, ElementEditResult::kApplied},
      {"deleted", [](FormLayout* l) { l->elements.erase(l->elements.begin()); }, ElementEditResult::kDropped},
      {"emptied by undo", [](FormLayout* l) { l->elements.clear(); }, ElementEditResult::kDropped},
      {"moved", [](FormLayout* l) { l->elements[0].rect.top += 10; }, ElementEditResult::kDropped},
      {"pasted over", [](FormLayout* l) { l->elements.insert(l->elements.begin(), l->elements[1]); },
       ElementEditResult::kDropped},
      {"another variant", [](FormLayout* l) { l->elements[0].variant = 2; }, ElementEditResult::kDropped},
      {"recoloured only", [](FormLayout* l) { l->elements[0].borderColour = 0xFF; }, ElementEditResult::kApplied},
  };
  for (const Case& c : cases) {
    FormLayout now = layout;
    c.change(&now);
    const FormLayout before = now;
    EXPECT_EQ(ApplyElementEdit(&now, 0, line, thicker), c.result) << c.what;
    if (c.result == ElementEditResult::kApplied) {
      EXPECT_EQ(now.elements[0].font, 4) << c.what;
    } else {
      EXPECT_EQ(now, before) << c.what;
    }
  }
}

}  // namespace
