// The customise-form chooser's choices (form_chooser.h).
#include "forms/designer/form_chooser.h"

#include <array>

#include "core/resource_files.h"
#include "forms/form_catalogue.h"
#include "forms/form_layout.h"

namespace {

constexpr std::int32_t kTimeBillingSales = 3;
constexpr std::int32_t kTimeBillingLabel = 10;
constexpr std::int16_t kAnyCustomItem = 46;
constexpr std::int32_t kTimeBillingFiles = 0x80;

// Form group, form type, option field, list, first bit, bits, user option,
// title item.
constexpr std::array<ChooserTemplate, kChooserTemplateCount> kTemplates{{
    {0, 0, 0, 0, 0, 0, 0, 7},
    {0, 0, 0, 0, 0, 0, 0, 8},
    {8, 24, 0, 0, 0, 0, 0, 9},
    {1, 1, 6, 545, 0, 4, 794, 10},
    {3, 15, 7, 537, 6, 1, 796, 11},
    {2, 12, 8, 528, 4, 2, 795, 12},
    {4, 17, 0, 0, 0, 0, 0, 13},
    {7, 20, 10, 8201, 15, 1, 799, 15},
    {6, 18, 9, 8089, 7, 1, 798, 14},
    {6, 18, 0, 0, 0, 0, 0, 16},
    {10, 28, 0, 0, 0, 0, 0, 17},
    {11, 29, 11, 21110, 27, 2, 806, 18},
    {12, 32, 0, 0, 0, 0, 0, 53},
}};

bool IsTemplate(std::int32_t t) { return t >= 0 && t < kChooserTemplateCount; }

std::int32_t BitsOf(const ChooserTemplate& row, std::uint32_t options) {
  const std::uint32_t mask = (1u << row.bitCount) - 1u;
  return static_cast<std::int32_t>((options >> row.firstBit) & mask);
}

// The source column of the description table: 0, 1 or another.
std::int16_t BySource(std::int32_t source, std::int16_t standard, std::int16_t alternative) {
  if (source == 0) return standard;
  if (source == 1) return alternative;
  return 0;
}

std::int16_t SalesDescription(std::int32_t option, std::int32_t source) {
  constexpr std::array<std::int16_t, 7> kStandard{25, 23, 27, 29, 26, 24, 28};
  if (option >= 7) return BySource(source, 38, 39);
  if (option == 5 && source == kCatalogueSourceOptional) return 24;
  if (option < 0) return 0;
  return BySource(source, kStandard[static_cast<std::size_t>(option)], 30);
}

std::int16_t OptionDescription(std::int32_t t, std::int32_t option, std::int32_t source) {
  switch (t) {
    case 0: case 1: return BySource(source, 19, 20);
    case 2: return BySource(source, 21, 22);
    case kChooserSalesTemplate: return SalesDescription(option, source);
    case 4: return BySource(source, option == 0 ? 31 : 32, 33);
    case 5: {
      constexpr std::array<std::int16_t, 3> kStandard{35, 34, 36};
      if (option < 0 || option > 2) return 0;
      return BySource(source, kStandard[static_cast<std::size_t>(option)], 37);
    }
    case 6: return BySource(source, 38, 39);
    case 7: return BySource(source, 42, 43);
    case 8: return BySource(source, 40, 41);
    case kChooserYearEndTemplate: return BySource(source, 44, 45);
    case 10: return BySource(source, 0, 48);
    case 11: return option >= 0 && option <= 2 ? BySource(source, 0, static_cast<std::int16_t>(49 + option)) : 0;
    case 12: return BySource(source, 0, 52);
    default: return 0;
  }
}

// Pictures of the sales layouts (options 0 to 6) and of the purchase ones.
constexpr std::array<std::int16_t, 7> kSalesPreviews{4062, 4063, 4064, 4062, 4062, 4063, 4064};

}  // namespace

const ChooserTemplate& ChooserTemplateOf(std::int32_t chooserTemplate) {
  return kTemplates[static_cast<std::size_t>(IsTemplate(chooserTemplate) ? chooserTemplate : 0)];
}

std::int32_t ChooserOptionValue(std::int32_t chooserTemplate, std::uint32_t options) {
  const std::int32_t owner = chooserTemplate == kChooserYearEndTemplate ? 8 : chooserTemplate;
  const ChooserTemplate& row = ChooserTemplateOf(owner);
  if (!IsTemplate(chooserTemplate) || row.bitCount == 0) return kChooserNoOption;
  return BitsOf(row, options);
}

std::uint32_t SetChooserOptionValue(std::int32_t chooserTemplate, std::uint32_t options, std::int32_t value) {
  const ChooserTemplate& row = ChooserTemplateOf(chooserTemplate);
  if (!IsTemplate(chooserTemplate) || row.bitCount == 0) return options;
  const std::uint32_t mask = ((1u << row.bitCount) - 1u) << row.firstBit;
  return (options & ~mask) | ((static_cast<std::uint32_t>(value) << row.firstBit) & mask);
}

std::int32_t ChooserFormType(std::int32_t chooserTemplate, std::uint32_t options) {
  const std::int32_t option = ChooserOptionValue(chooserTemplate, options);
  return ChooserTemplateOf(chooserTemplate).baseFormType + (option == kChooserNoOption ? 0 : option);
}

std::uint32_t ChooserOpeningOptions(std::int32_t chooserTemplate, std::uint32_t options, bool timeBilling) {
  if (chooserTemplate != kChooserSalesTemplate || timeBilling) return options;
  const std::int32_t sales = ChooserOptionValue(chooserTemplate, options);
  if (sales != kTimeBillingSales && sales != kTimeBillingLabel) return options;
  return SetChooserOptionValue(chooserTemplate, options, 0);
}

bool TimeBillingInstalled() { return (InstalledFilesCode() & kTimeBillingFiles) != 0; }

std::int32_t ChooserPopupPosition(std::int32_t chooserTemplate, std::int32_t value, bool timeBilling) {
  const bool skips = chooserTemplate == kChooserSalesTemplate && !timeBilling;
  return skips && value > 2 ? value - 1 : value;
}

std::int32_t ChooserPopupValue(std::int32_t chooserTemplate, std::int32_t position, bool timeBilling) {
  const bool skips = chooserTemplate == kChooserSalesTemplate && !timeBilling;
  return skips && position > 2 ? position + 1 : position;
}

std::int16_t ChooserDescriptionItem(std::int32_t chooserTemplate, std::int32_t option, std::int32_t source) {
  if (!IsTemplate(chooserTemplate)) return 0;
  if (source == kLayoutSourceCustom) return kAnyCustomItem;
  return OptionDescription(chooserTemplate, option, source);
}

ChooserPreview ChooserPreviewPicture(std::int32_t chooserTemplate, std::int32_t option, std::int32_t source) {
  const bool standard = source == 0;
  switch (chooserTemplate) {
    case 0: case 1: case 10: return standard ? ChooserPreview{4060, true} : ChooserPreview{4061, false};
    case 2: return {static_cast<std::int16_t>(standard ? 4072 : 4073), false};
    case kChooserSalesTemplate:
      if (option >= 7) return {static_cast<std::int16_t>(standard ? 4065 : 4066), false};
      if (option < 0) return {};
      return {kSalesPreviews[static_cast<std::size_t>(option)], false};
    case 4: return {4062, false};
    case 5: return option >= 0 && option <= 2 ? ChooserPreview{static_cast<std::int16_t>(4062 + option), false}
                                              : ChooserPreview{};
    case 6: return {static_cast<std::int16_t>(standard ? 4065 : 4067), false};
    case 7: return {static_cast<std::int16_t>(standard ? 4070 : 4071), false};
    case 8: return {static_cast<std::int16_t>(standard ? 4068 : 4069), false};
    case kChooserYearEndTemplate: return {4074, true};
    case 11: return option >= 0 && option <= 2 ? ChooserPreview{static_cast<std::int16_t>(4075 + option), false}
                                               : ChooserPreview{};
    case 12: return standard ? ChooserPreview{} : ChooserPreview{4078, true};
    default: return {};
  }
}
