// The customise-form chooser's choices: the form type each template
// customises under the options word, the sales pop-up without the
// time-billing resources, and the description and preview of a choice.
#include <gtest/gtest.h>

#include "forms/designer/form_chooser.h"

namespace {

// The form type is a base number for the template plus the value of that template's bits in the
// options word. Template 3 reads the low four bits, so 10 | 0xF0 gives 1 + 10 = 11 and the higher
// bits are ignored; template 5 reads two bits from bit 4, so 2u << 4 | 0xF gives 12 + 2 = 14.
TEST(FormChooser, TemplatesCustomiseTheirFormTypes) {
  // Rows with every bit set pin templates 0, 6 and 10 as having no option. 0xFFFFFFBF clears bit 6
  // alone, so template 4 stays at 15. Templates 8 and 9 both reach type 19 through bit 7.
  struct Case {
    std::int32_t chooserTemplate;
    std::uint32_t options;
    std::int32_t formType;
  } const cases[] = {
      {0, 0xFFFFFFFFu, 0},       {2, 0, 24},
      {3, 0, 1},                 {3, 2, 3},                  {3, 10 | 0xF0u, 11},
      {4, 0, 15},                {4, 1u << 6, 16},           {4, 0xFFFFFFBFu, 15},
      {5, 0, 12},                {5, 1u << 4, 13},           {5, 2u << 4 | 0xF, 14},
      {6, 0xFFFFFFFFu, 17},      {7, 1u << 15, 21},          {8, 1u << 7, 19},
      {9, 0, 18},                {9, 1u << 7, 19},           {10, 0xFFFFFFFFu, 28},
      {11, 0, 29},               {11, 2u << 27, 31},         {11, 1u << 27 | 1u << 29, 30},
      {12, 0, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooserFormType(c.chooserTemplate, c.options), c.formType) << c.chooserTemplate << " " << c.options;
}

// Writing replaces the template's own bits and keeps the others: template 11 puts 3 into bits 27
// and 28 while bit 29 survives.
TEST(FormChooser, AnOptionIsWrittenIntoItsOwnBitsOnly) {
  // Templates 0 and 9 have nothing to write, so their word comes back unchanged, although template
  // 9's form type does depend on bit 7.
  struct Case {
    std::int32_t chooserTemplate, value;
    std::uint32_t before, after;
  } const cases[] = {
      {3, 6, 0xFFFFFFF0u, 0xFFFFFFF6u}, {5, 2, 0, 2u << 4},  {4, 1, 0, 1u << 6},
      {11, 3, 1u << 29, 3u << 27 | 1u << 29}, {0, 5, 7, 7}, {9, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetChooserOptionValue(c.chooserTemplate, c.before, c.value), c.after) << c.chooserTemplate;
  }
}

// Layouts 3 and 10 are the time-billing ones. Without them the pop-up closes the gap, so positions
// from 3 on stand for the value one higher.
TEST(FormChooser, WithoutTimeBillingTheSalesPopupSkipsItsLayout) {
  // Just the low four bits are reset; 0x100 belongs to another option and must survive.
  EXPECT_EQ(ChooserOpeningOptions(3, 10 | 0x100u, false), 0x100u) << "a stored time-billing label opens as 0";
  EXPECT_EQ(ChooserOpeningOptions(3, 3, false), 0u);
  EXPECT_EQ(ChooserOpeningOptions(3, 4, false), 4u);
  EXPECT_EQ(ChooserOpeningOptions(3, 10, true), 10u);
  EXPECT_EQ(ChooserOpeningOptions(5, 3, false), 3u) << "not a sales template";
  struct Case {
    std::int32_t position, value;
  } const cases[] = {{0, 0}, {2, 2}, {3, 4}, {4, 5}, {8, 9}};
  // Value and position must stay inverse, or the pop-up would show one layout and store another:
  // position 3 gives value 4, and 4 leads back to 3.
  for (const Case& c : cases) {
    EXPECT_EQ(ChooserPopupValue(3, c.position, false), c.value) << c.position;
    EXPECT_EQ(ChooserPopupPosition(3, c.value, false), c.position) << c.value;
    EXPECT_EQ(ChooserPopupValue(3, c.position, true), c.position);
    EXPECT_EQ(ChooserPopupValue(5, c.position, false), c.position);
  }
}

TEST(FormChooser, EachChoiceHasItsDescription) {
  // Option -1 goes with templates that offer no option, and item 0 means there is no description.
  // Source 2 gives item 46 whatever the template or option.
  struct Case {
    std::int32_t chooserTemplate, option, source;
    std::int16_t item;
  } const cases[] = {
      {0, -1, 0, 19}, {1, -1, 1, 20},  {2, -1, 0, 21},  {2, -1, 1, 22},  {3, 0, 0, 25},  {3, 1, 0, 23},
      {3, 2, 0, 27},  {3, 3, 0, 29},   {3, 4, 0, 26},   {3, 5, 0, 24},   {3, 5, 3, 24},  {3, 6, 0, 28},
      {3, 6, 1, 30},  {3, 7, 0, 38},   {3, 10, 1, 39},  {3, 4, 3, 0},    {4, 0, 0, 31},  {4, 1, 0, 32},
      {4, 1, 1, 33},  {5, 0, 0, 35},   {5, 1, 0, 34},   {5, 2, 0, 36},   {5, 2, 1, 37},  {6, -1, 0, 38},
      {7, 1, 0, 42},  {7, 0, 1, 43},   {8, 0, 0, 40},   {8, 1, 1, 41},   {9, -1, 0, 44}, {9, -1, 1, 45},
      {10, -1, 0, 0}, {10, -1, 1, 48}, {11, 0, 0, 0},   {11, 2, 1, 51},  {12, -1, 1, 52}, {12, -1, 0, 0},
      {0, -1, 2, 46}, {5, 1, 2, 46},   {11, 0, 2, 46},  {13, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooserDescriptionItem(c.chooserTemplate, c.option, c.source), c.item)
        << c.chooserTemplate << " " << c.option << " " << c.source;
}

TEST(FormChooser, EachChoiceHasItsPreview) {
  // Several choices share a picture, such as 4062 for template 3's options 0 and 3 and for
  // template 4. Picture 0 means no preview, and it is never scaled.
  struct Case {
    std::int32_t chooserTemplate, option, source;
    std::int16_t picture;
    bool scaled;
  } const cases[] = {
      {0, -1, 0, 4060, true}, {1, -1, 2, 4061, false}, {10, -1, 1, 4061, false}, {2, -1, 0, 4072, false},
      {2, -1, 2, 4073, false}, {3, 0, 0, 4062, false}, {3, 3, 1, 4062, false},  {3, 5, 0, 4063, false},
      {3, 6, 2, 4064, false}, {3, 8, 0, 4065, false},  {3, 10, 2, 4066, false}, {4, 1, 1, 4062, false},
      {5, 2, 0, 4064, false}, {6, -1, 0, 4065, false}, {6, -1, 1, 4067, false}, {7, 0, 0, 4070, false},
      {7, 1, 2, 4071, false}, {8, 0, 0, 4068, false},  {8, 1, 1, 4069, false},  {9, -1, 1, 4074, true},
      {11, 1, 1, 4076, false}, {12, -1, 2, 4078, true}, {12, -1, 0, 0, false},
  };
  for (const Case& c : cases) {
    const ChooserPreview preview = ChooserPreviewPicture(c.chooserTemplate, c.option, c.source);
    EXPECT_EQ(preview.picture, c.picture) << c.chooserTemplate << " " << c.option << " " << c.source;
    EXPECT_EQ(preview.scaled, c.scaled) << c.chooserTemplate << " " << c.option << " " << c.source;
  }
}

}  // namespace
