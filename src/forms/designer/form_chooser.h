// The choices of the customise-form chooser: which form group and form type
// each of its thirteen templates customises, the option a template offers
// (the sales layout, statement kind, purchase layout, the year-end forms'
// kinds, the payment notice kind) as bits of the batch selection's form
// options word, the pop-up position of a sales option without the
// time-billing resources, and the description and preview picture shown for
// a choice. Template n is item n + 1 of the Customize Forms menu.
#pragma once

#include <cstdint>

constexpr std::int32_t kChooserTemplateCount = 13;
constexpr std::int32_t kChooserSalesTemplate = 3;
constexpr std::int32_t kChooserYearEndTemplate = 9;
constexpr std::int32_t kChooserNoOption = -1;

struct ChooserTemplate {
  std::int32_t formGroup;
  std::int32_t baseFormType;  // the form type with option 0
  // The option's pop-up field (0: none), its string list, its bits of the
  // options word and the user display option that keeps it.
  std::int32_t optionField;
  std::int16_t optionList;
  std::int32_t firstBit;
  std::int32_t bitCount;
  std::int16_t userOption;
  std::int16_t titleItem;  // of string list 4070
};

// The row of the template; template 0 for one outside 0 to 12.
const ChooserTemplate& ChooserTemplateOf(std::int32_t chooserTemplate);
// The option value the options word holds for the template (the year-end
// summary template takes the W-2 template's); kChooserNoOption without one.
std::int32_t ChooserOptionValue(std::int32_t chooserTemplate, std::uint32_t options);
// The options word with the template's option bits set to value.
std::uint32_t SetChooserOptionValue(std::int32_t chooserTemplate, std::uint32_t options, std::int32_t value);
std::int32_t ChooserFormType(std::int32_t chooserTemplate, std::uint32_t options);
// Whether the time-billing resources are open. Without them the sales
// layouts of time billing (3 and 10) are not offered: such a stored option
// opens as 0, and the pop-up leaves out value 3, so its positions from 3 on
// stand for one value higher.
bool TimeBillingInstalled();
std::uint32_t ChooserOpeningOptions(std::int32_t chooserTemplate, std::uint32_t options, bool timeBilling);
std::int32_t ChooserPopupPosition(std::int32_t chooserTemplate, std::int32_t value, bool timeBilling);
std::int32_t ChooserPopupValue(std::int32_t chooserTemplate, std::int32_t position, bool timeBilling);
// The item of string list 4070 describing the choice of a layout of the
// source; 0 when the combination has none (the description stays).
std::int16_t ChooserDescriptionItem(std::int32_t chooserTemplate, std::int32_t option, std::int32_t source);
struct ChooserPreview {
  std::int16_t picture = 0;  // 0: none
  bool scaled = false;       // scaled to fit, else at its natural size
};
ChooserPreview ChooserPreviewPicture(std::int32_t chooserTemplate, std::int32_t option, std::int32_t source);
