// Loading the international settings from the system profile.
#include "core/intl_settings.h"

#include "core/number_format.h"

#include "core/company_links.h"
#include "core/settings_list.h"
#include "sys/profile.h"

DayNumber ParsedDayNumber = 0;
std::int32_t ParsedDateMarker = 0;
std::int32_t ParsedTimeOfDay = 0;

namespace {

IntlSettings* gIntlSettings = nullptr;

// Items of the settings' string list.
enum : std::int16_t {
  kDecimalSeparatorDefault = 1,
  kThousandsSeparatorDefault = 2,
  kCurrencyTextDefault = 3,
  kDecimalsDefault = 4,
  kCurrencyAfterDefault = 5,
  kNegativeStyleDefault = 6,
  kGroupSizeDefault = 7,
  kAdjustmentMarker = 12,
  kDateSeparatorDefault = 13,
  kTimeSeparatorDefault = 14,
  kAmTextDefault = 15,
  kPmTextDefault = 16,
  kListSeparatorDefault = 17,
  kListSeparatorSecondChoice = 18,
  kDecimalSeparatorKey = 19,
  kThousandsSeparatorKey = 20,
  kCurrencyTextKey = 21,
  kCurrencyAfterKey = 22,
  kLeadingZeroKey = 23,
  kNegativeCurrencyKey = 25,
  kDateOrderKey = 26,
  kDateSeparatorKey = 27,
  kDayLeadingZeroKey = 28,
  kMonthLeadingZeroKey = 29,
  kCenturyKey = 30,
  kTimeSeparatorKey = 31,
  kAmTextKey = 32,
  kPmTextKey = 33,
  kClock24Key = 34,
  kCenturyPattern = 35,
  kMonthLeadingZeroPattern = 36,
  kDayLeadingZeroPattern = 37,
  kShortDateKey = 38,
  kListSeparatorKey = 39,
  kSection = 40,
  kMeasurementKey = 41,
};

// The profile's measurement values: 0 metric, 1 US.
constexpr std::int32_t kMeasurementUS = 1;

sys::CString ProfileText(const char* section, std::int16_t keyItem, const sys::CString& fallback,
                         int maxLength) {
  char buffer[256];
  const sys::CString key = SettingsListText(keyItem);
  sys::GetProfileString(section, key.c_str(), fallback.c_str(), buffer,
                        static_cast<sys::DWORD>(maxLength + 1));
  return sys::CString(buffer);
}

std::int32_t ProfileNumber(const char* section, std::int16_t keyItem, std::int32_t fallback) {
  const sys::CString key = SettingsListText(keyItem);
  return static_cast<std::int32_t>(sys::GetProfileInt(section, key.c_str(), fallback));
}

std::int32_t ProfileFlag(const char* section, std::int16_t keyItem, std::int32_t fallback) {
  return ProfileNumber(section, keyItem, fallback) != 0 ? 1 : 0;
}

// Where the sign and the currency text of a negative amount go, from the
// profile's negative currency format (0 to 15).
std::int32_t NegativeCurrencyAfterOf(std::int32_t format) {
  switch (format) {
    case 4: case 5: case 6: case 7: case 8: case 10: case 13: case 15: return 1;
    default: return 0;
  }
}

std::int32_t NegativeStyleOf(std::int32_t format) {
  switch (format) {
    case 1: case 9: return 1;
    case 3: case 6: case 11: case 13: return 4;
    case 7: case 10: return 3;
    case 2: case 5: case 8: case 12: return 2;
    default: return 0;
  }
}

}  // namespace

IntlSettings::IntlSettings() {
  if (gIntlSettings) {
    *this = *gIntlSettings;
    return;
  }
  SetDefaults();
  ReadProfile();
  if (!CompanyHasLocalCurrencyRecord()) LocalNumberFormat = numberFormat_;
}

void IntlSettings::SetDefaults() {
  numberFormat_.decimals = SettingsListNumber(kDecimalsDefault);
  numberFormat_.groupSize = SettingsListNumber(kGroupSizeDefault);
  numberFormat_.leadingZero = 1;
  numberFormat_.decimalSeparator = SettingsListText(kDecimalSeparatorDefault);
  numberFormat_.thousandsSeparator = SettingsListText(kThousandsSeparatorDefault);
  numberFormat_.currencyText = SettingsListText(kCurrencyTextDefault);
  numberFormat_.currencyAfter = SettingsListNumber(kCurrencyAfterDefault);
  numberFormat_.negativeCurrencyAfter = numberFormat_.currencyAfter;
  numberFormat_.negativeStyle = SettingsListNumber(kNegativeStyleDefault);
  dateSeparator_ = SettingsListText(kDateSeparatorDefault);
  adjustmentMarker_ = SettingsListText(kAdjustmentMarker);
  timeSeparator_ = SettingsListText(kTimeSeparatorDefault);
  amText_ = SettingsListText(kAmTextDefault);
  pmText_ = SettingsListText(kPmTextDefault);
  listSeparator_ = SettingsListText(kListSeparatorDefault);
  if (listSeparator_ == numberFormat_.decimalSeparator) {
    listSeparator_ = SettingsListText(kListSeparatorSecondChoice);
  }
}

void IntlSettings::ReadProfile() {
  const sys::CString sectionText = SettingsListText(kSection);
  const char* section = sectionText.c_str();
  // A missing measurement key counts as US measure, the edition's own.
  metric_ = ProfileNumber(section, kMeasurementKey, kMeasurementUS) == 0 ? 1 : 0;
  ReadDateKeys(section);
  ReadTimeKeys(section);
  ReadNumberKeys(section);
  ReadListSeparator(section);
}

void IntlSettings::ReadDateKeys(const char* section) {
  dateOrder_ = ProfileNumber(section, kDateOrderKey, dateOrder_);
  dateSeparator_ = ProfileText(section, kDateSeparatorKey, dateSeparator_, 1);
  dayLeadingZero_ = ProfileFlag(section, kDayLeadingZeroKey, dayLeadingZero_);
  monthLeadingZero_ = ProfileFlag(section, kMonthLeadingZeroKey, monthLeadingZero_);
  showCentury_ = ProfileFlag(section, kCenturyKey, showCentury_);
  const sys::CString shortDate = ProfileText(section, kShortDateKey, "", 255);
  if (shortDate.IsEmpty()) return;
  showCentury_ = shortDate.Find(SettingsListText(kCenturyPattern).c_str()) >= 0 ? 1 : 0;
  monthLeadingZero_ = shortDate.Find(SettingsListText(kMonthLeadingZeroPattern).c_str()) >= 0 ? 1 : 0;
  dayLeadingZero_ = shortDate.Find(SettingsListText(kDayLeadingZeroPattern).c_str()) >= 0 ? 1 : 0;
}

void IntlSettings::ReadTimeKeys(const char* section) {
  timeSeparator_ = ProfileText(section, kTimeSeparatorKey, timeSeparator_, 1);
  amText_ = ProfileText(section, kAmTextKey, amText_, 5);
  pmText_ = ProfileText(section, kPmTextKey, pmText_, 5);
  clock24_ = ProfileFlag(section, kClock24Key, clock24_);
}

void IntlSettings::ReadNumberKeys(const char* section) {
  NumberFormat& f = numberFormat_;
  f.decimalSeparator = ProfileText(section, kDecimalSeparatorKey, f.decimalSeparator, 1);
  f.thousandsSeparator = ProfileText(section, kThousandsSeparatorKey, f.thousandsSeparator, 1);
  f.leadingZero = ProfileFlag(section, kLeadingZeroKey, f.leadingZero);
  f.currencyText = ProfileText(section, kCurrencyTextKey, f.currencyText, 4);
  const std::int32_t after = ProfileNumber(section, kCurrencyAfterKey, 0);
  f.currencyAfter = after == 1 || after == 3 ? 1 : 0;
  const std::int32_t negative = ProfileNumber(section, kNegativeCurrencyKey, f.negativeStyle);
  f.negativeCurrencyAfter = NegativeCurrencyAfterOf(negative);
  f.negativeStyle = NegativeStyleOf(negative);
}

void IntlSettings::ReadListSeparator(const char* section) {
  listSeparator_ = ProfileText(section, kListSeparatorKey, listSeparator_, 1);
  if (listSeparator_ == numberFormat_.decimalSeparator) {
    listSeparator_ = SettingsListText(kListSeparatorDefault);
  }
  if (listSeparator_ == numberFormat_.decimalSeparator) {
    listSeparator_ = SettingsListText(kListSeparatorSecondChoice);
  }
}

std::int32_t IntlSettings::IsCurrencyAfter(std::int32_t negative) const {
  return negative ? numberFormat_.negativeCurrencyAfter : numberFormat_.currencyAfter;
}

// The number texts of the same string list (minus sign, negative marks,
// suffix) are loaded with the settings, when the toolbox opens.
IntlSettings& GetIntlSettings() {
  if (!gIntlSettings) {
    gIntlSettings = new IntlSettings();
    LoadNumberTexts();
  }
  return *gIntlSettings;
}

void DestroyIntlSettings() {
  delete gIntlSettings;
  gIntlSettings = nullptr;
}
