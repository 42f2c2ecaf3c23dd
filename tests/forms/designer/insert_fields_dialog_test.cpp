// The Insert Fields dialog run as a person would use it: the fields of the
// variant shown, by name in alphabetical order, chosen with the arrow keys
// or a typed letter and Return; Escape chooses nothing, and a variant
// without fields opens no dialog.
#include "forms/designer/insert_fields_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/designer/modal_dialog_fixture.h"

namespace {

FormElement Field(std::int32_t item, std::int16_t variant) {
  FormElement field;
  SetFormElementKind(&field, kFormElementData);
  field.item = item;
  field.variant = variant;
  field.rect = {0, 0, 1000, 200};
  return field;
}

class InsertFieldsDialogTest : public designertest::ModalDialogTest {
 protected:
  // Items of string list 4011: 3 Number, 4 Date, 1 Card Name and Address,
  // 9 Subtotal.
  const std::vector<FormElement> fieldList_{Field(3, 0), Field(4, 0), Field(1, 0), Field(9, 2)};
};

TEST_F(InsertFieldsDialogTest, TheKeysChooseAFieldOfTheVariantByItsPlaceInTheAlphabet) {
  struct Case {
    const char* what;
    std::vector<win::UINT> keys;
    std::int16_t variant;
    std::int32_t position;  // in the field list, 0 for none
  };
  const Case cases[] = {
      {"the first name", {win::VK_RETURN}, 0, 3},
      {"the second name", {win::VK_DOWN, win::VK_RETURN}, 0, 2},
      {"the last name", {win::VK_END, win::VK_DOWN, win::VK_RETURN}, 0, 1},
      {"Escape", {win::VK_DOWN, win::VK_ESCAPE}, 0, 0},
      {"another variant's only field", {win::VK_END, win::VK_RETURN}, 2, 4},
  };
  for (const Case& c : cases) {
    for (const win::UINT key : c.keys) win::headless::PressKey(key);
    EXPECT_EQ(ChooseFieldToInsert(nullptr, fieldList_, c.variant), c.position) << c.what;
  }
}

TEST_F(InsertFieldsDialogTest, ATypedLetterGoesToTheNameThatStartsWithIt) {
  win::headless::TypeText("n");
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_EQ(ChooseFieldToInsert(nullptr, fieldList_, 0), 1);
}

TEST_F(InsertFieldsDialogTest, AVariantWithoutFieldsOpensNoDialog) {
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_EQ(ChooseFieldToInsert(nullptr, fieldList_, 1), 0);
  EXPECT_EQ(ChooseFieldToInsert(nullptr, {}, 0), 0);
  // Return is still queued: no dialog took it.
  EXPECT_EQ(ChooseFieldToInsert(nullptr, fieldList_, 0), 3);
}

}  // namespace
