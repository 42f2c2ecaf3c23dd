// The text format dialog run as a person would: it opens on the element's
// face, size, style, justification and switch, hands back whole points,
// stores the justification chosen from its list and a data field's active
// switch, shows a text field's lines as one, and Cancel hands back nothing.
#include <gtest/gtest.h>

#include "core/font_names.h"
#include "forms/designer/element_font.h"
#include "forms/designer/modal_dialog_fixture.h"
#include "forms/designer/text_format_dialog.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/timers.h"

namespace {

class TextFormatDialogTest : public designertest::ModalDialogTest {
 protected:
  void SetUp() override {
    ModalDialogTest::SetUp();
    SetFormElementKind(&field_, kFormElementData);
    field_.item = 1;
    field_.rect = {1000, 1000, 3000, 1200};
    field_.font = FindFontNameIndex("Arial", true);
    field_.fontSize = 10;
    field_.fontStyle = kElementFontBold | kElementFontItalic;
    field_.flags |= kFormJustifyRight << 4;
    field_.textColour = 0x123456;
  }
  FormLayout layout_;
  FormElement field_;
};

TEST_F(TextFormatDialogTest, OkKeepsWhatTheFieldHad) {
  TextFormatValues values = TextFormatValuesOf(layout_, field_);
  EXPECT_EQ(values.values.title, "Data Field");
  EXPECT_EQ(values.justification, 2);
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_TRUE(TextFormatDialog(nullptr, &values));
  FormElement taken = field_;
  TakeTextFormat(values, &taken);
  EXPECT_EQ(taken, field_);
}

TEST_F(TextFormatDialogTest, TheJustificationAndTheSwitchAreTakenFromTheDialog) {
  TextFormatValues values = TextFormatValuesOf(layout_, field_);
  Alt('J');
  win::headless::PressKey(win::VK_DOWN);
  Alt('T');
  Alt('O');
  ASSERT_TRUE(TextFormatDialog(nullptr, &values));
  EXPECT_EQ(values.justification, 3) << "On Decimal";
  EXPECT_FALSE(values.active);
  FormElement taken = field_;
  TakeTextFormat(values, &taken);
  EXPECT_EQ((taken.flags >> 4) & 3u, 3u);
  EXPECT_NE(taken.flags & kFormFlagInactive, 0u);
}

TEST_F(TextFormatDialogTest, ATextFieldsLinesShowAsOneAndCancelHandsBackNothing) {
  SetFormElementKind(&field_, kFormElementText);
  field_.text = std::string("Thank you\r\nfor your order");
  TextFormatValues values = TextFormatValuesOf(layout_, field_);
  EXPECT_EQ(values.values.variant, kElementValuesText);
  EXPECT_EQ(values.text, "Thank you\r\nfor your order");
  // Read from the dialog while it runs, then Escape.
  static std::string sample;
  sample.clear();
  win::SetTimer(nullptr, 0, 10, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
    char text[128] = {};
    win::GetDlgItemText(win::GetActiveWindow(), 1092, text, sizeof text);
    sample = text;
    win::KillTimer(nullptr, id);
    win::headless::PressKey(win::VK_ESCAPE);
  });
  EXPECT_FALSE(TextFormatDialog(nullptr, &values));
  EXPECT_EQ(sample, "Thank you  for your order");
}

TEST(TextFormat, SizesAreWholePointsAndStylesItsFourBits) {
  TextFormatValues values;
  values.values.variant = kElementValuesText;
  values.justification = 1;
  values.pointSize = PointsOfTenths(105);
  SetLogFontStyle(&values.font, kElementFontUnderline | kElementFontStrikeOut);
  values.style = ElementFontStyleOf(values.font);
  FormElement text;
  SetFormElementKind(&text, kFormElementText);
  text.flags |= kFormFlagInactive;
  TakeTextFormat(values, &text);
  EXPECT_EQ(text.fontSize, 10);
  EXPECT_EQ(text.fontStyle, kElementFontUnderline | kElementFontStrikeOut);
  EXPECT_EQ((text.flags >> 4) & 3u, 1u);
  EXPECT_NE(text.flags & kFormFlagInactive, 0u) << "a text field keeps its inactive bit";
}

}  // namespace
