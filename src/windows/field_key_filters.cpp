// The key filter builders over the current window's slot (field_key_filters.h).
#include "windows/field_key_filters.h"

#include <cstring>

#include "core/company_links.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "windows/window_table.h"

namespace {

constexpr char kDigits[] = "0123456789";
constexpr char kCapitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Every builder writes the current window's slot; without a current window a
// scratch slot takes the writes.
AppWindowSlot& Slot() {
  // Static, so bits set while no window is current pile up here from call to call until a builder
  // empties the set; reads through IsKeyAllowed then see this slot as well.
  static AppWindowSlot scratch{};
  AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? *slot : scratch;
}

// The filter holds one bit per character code: ch / 8 picks the byte and ch % 8 the bit, so 'A'
// (65) is bit 1 of byte 8. Setting a bit twice does no harm.
void Allow(std::uint8_t ch) { Slot().keyFilter[ch / 8] |= static_cast<std::uint8_t>(1u << (ch % 8)); }

void Disallow(std::uint8_t ch) { Slot().keyFilter[ch / 8] &= static_cast<std::uint8_t>(~(1u << (ch % 8))); }

void AllowRange(int first, int last) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and a range ending at
  // 255 would never finish.
  for (int ch = first; ch <= last; ++ch) Allow(static_cast<std::uint8_t>(ch));
}

void AllowText(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) Allow(static_cast<std::uint8_t>(*p));
}

void AllowText(const sys::CString& text) { AllowText(text.c_str()); }

// Clears only the character bits; input kind, length, decimals and currency keep their values, so
// a builder has to set those it depends on.
void EmptySet() { std::memset(Slot().keyFilter, 0, sizeof Slot().keyFilter); }

void SetEdit(std::int32_t kind, std::int32_t maximum) {
  Slot().editInputKind = kind;
  Slot().editMaxLength = maximum;
}

std::int32_t LengthOf(const sys::CString& text) { return static_cast<std::int32_t>(std::strlen(text.c_str())); }

}  // namespace

bool IsKeyAllowed(std::uint8_t ch) { return (Slot().keyFilter[ch / 8] & (1u << (ch % 8))) != 0; }

// Besides the bits, this resets the currency that AllowAmountKeysForCurrency may have stored.
// Input kind and maximum length stay as they were.
void ClearKeyFilter() {
  EmptySet();
  Slot().editCurrency = 0;
}

// Adds to the set without emptying it, so control characters allowed earlier remain allowed.
void AllowTextKeys(std::int32_t maximum) {
  AllowRange(32, 255);
  SetEdit(kInputText, maximum);
}

void AllowUpperCaseTextKeys(std::int32_t maximum) {
  AllowTextKeys(maximum);
  UpperCaseKeyFilter();
}

// Works on the set as it stands, so it must run after the keys have been allowed. With 'a' (97) in
// the set, bit 97 is cleared and bit 65 ('A') set.
void UpperCaseKeyFilter() {
  for (int ch = 32; ch <= 255; ++ch) {
    if (!IsKeyAllowed(static_cast<std::uint8_t>(ch))) continue;
    const char text[2] = {static_cast<char>(ch), '\0'};
    sys::CString upper;
    ToUpper(upper, text);
    const auto upperCh = static_cast<std::uint8_t>(upper.c_str()[0]);
    // Characters that are their own upper case, or for which ToUpper gives an empty text, keep
    // their bit.
    if (upperCh == ch || upperCh == 0) continue;
    Disallow(static_cast<std::uint8_t>(ch));
    Allow(upperCh);
  }
}

void AllowNonDigitTextKeys(std::int32_t maximum) {
  AllowTextKeys(maximum);
  for (const char* p = kDigits; *p != '\0'; ++p) Disallow(static_cast<std::uint8_t>(*p));
}

void AllowMultilineTextKeys(std::int32_t lines) {
  AllowTextKeys(255);
  Allow('\r');
  Allow('\n');
  // Replaces the kInputText that AllowTextKeys has just stored; the limit of 255 characters stays.
  Slot().editInputKind = kInputMultiline;
  Slot().editLineCount = lines;
}

void AllowUpperCaseCodeKeys() {
  AllowTextKeys(255);
  UpperCaseKeyFilter();
  Slot().editLineCount = 1;
  // Must follow AllowTextKeys, which stored 255 as the limit.
  Slot().editMaxLength = 3;
}

void AllowCapitalLetterKeys() {
  EmptySet();
  AllowText(kCapitals);
  SetEdit(kInputText, 10);
}

// Leaves input kind and maximum length to the caller, as the digit cases of
// SetKeyFilterByFieldType show.
void AllowDigitKeysOnly() {
  ClearKeyFilter();
  AllowText(kDigits);
}

void AllowSignedIntegerKeys() {
  EmptySet();
  AllowText(kDigits);
  Allow('-');
  SetEdit(kInputText, 11);
}

// Only adds bits, so it has to come after a builder that empties the set.
void AddNegativeSignKeys() { AllowText(NegativeSignChars()); }

void AllowNumberKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative) {
  EmptySet();
  AllowText(kDigits);
  if (decimals != 0) {
    const sys::CString separator = GetIntlSettings().DecimalSeparator();
    AllowText(separator);
    // The caller's maximum counts the separator as one character; a two-character separator raises
    // a maximum of 10 to 11.
    if (LengthOf(separator) > 1) maximum += LengthOf(separator) - 1;
  }
  SetEdit(kInputNumber, maximum);
  Slot().editDecimals = decimals;
  if (allowNegative) AddNegativeSignKeys();
}

void AllowPercentKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative) {
  // Must come first: it empties the set, and would wipe out the percent sign and separator added
  // below.
  AllowNumberKeys(maximum, decimals, allowNegative);
  Allow('%');
  AllowText(GetIntlSettings().ThousandsSeparator());
}

void AllowDateKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative) {
  AllowNumberKeys(maximum, decimals, allowNegative);
  AllowText(GetIntlSettings().ThousandsSeparator());
  Allow('/');
  Allow(' ');
}

void AllowTimeKeys(bool withAmPm) {
  EmptySet();
  AllowText(kDigits);
  const IntlSettings& intl = GetIntlSettings();
  AllowText(intl.TimeSeparator());
  // With ":" as separator the limit is 1 + 4 = 5, enough for "12:30".
  SetEdit(kInputText, LengthOf(intl.TimeSeparator()) + 4);
  if (!withAmPm) return;
  AllowText(intl.AmText());
  AllowText(intl.PmText());
  const std::int32_t am = LengthOf(intl.AmText());
  const std::int32_t pm = LengthOf(intl.PmText());
  // Builds on the limit stored above and takes the longer of the two texts: 5 + 2 + 1 = 8 when
  // both have two characters. The input kind changes from text to time.
  SetEdit(kInputTime, Slot().editMaxLength + (am > pm ? am : pm) + 1);
}

// Does not empty the set, so the caller clears it first when earlier keys must not survive; extra
// may be null.
void AllowCodeKeys(const char* extra, std::int32_t maximum, bool capitalsOnly) {
  AllowText(kDigits);
  AllowText(kCapitals);
  if (!capitalsOnly) AllowRange('a', 'z');
  if (extra != nullptr) AllowText(extra);
  Slot().editLineCount = 1;
  SetEdit(kInputText, maximum);
}

void AllowNumberTextKeys() {
  EmptySet();
  AllowText(kDigits);
  AllowText("-/&*. ");
  Slot().editLineCount = 1;
  SetEdit(kInputText, 18);
}

void AllowCodeTextKeys() {
  // Lower case letters and the listed separators are taken out after the whole range is added; in
  // the other order the range would bring them back.
  AllowRange(1, 255);
  for (int ch = 'a'; ch <= 'z'; ++ch) Disallow(static_cast<std::uint8_t>(ch));
  for (std::uint8_t ch : {',', '\t', '\r', '\n'}) Disallow(ch);
  Slot().editLineCount = 1;
  SetEdit(kInputText, 12);
}

void AllowAmountKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative) {
  AllowNumberKeys(maximum, decimals, allowNegative);
  AllowText(GetIntlSettings().CurrencyText());
  AllowText(GetIntlSettings().ThousandsSeparator());
  // Overrides the kInputNumber set by AllowNumberKeys, while its length and decimals stay in
  // force.
  Slot().editInputKind = kInputAmount;
}

void AllowAmountKeysDefault(std::int32_t maximum, bool allowNegative) {
  AllowAmountKeys(maximum, LocalNumberFormat.decimals, allowNegative);
}

void AllowAmountKeysForCurrency(std::int32_t maximum, std::int32_t decimals, std::int32_t currencyId,
                                bool allowNegative) {
  const bool local = CompanyIsLocalCurrency(currencyId) != 0;
  // A foreign currency passes 0 decimals here, which keeps the local decimal separator out of the
  // set; the currency's own separator is added further down.
  AllowNumberKeys(maximum, local ? decimals : 0, allowNegative);
  Slot().editInputKind = kInputAmount;
  if (local) {
    AllowText(LocalNumberFormat.currencyText);
    AllowText(LocalNumberFormat.thousandsSeparator);
    return;
  }
  // The local branch returns without touching this field, so there it keeps its earlier value
  // unless ClearKeyFilter ran before.
  Slot().editCurrency = currencyId;
  const NumberFormat format = GetCurrencyNumberFormat(currencyId);
  // A currency format without a decimal separator keeps the 0 decimals stored by AllowNumberKeys,
  // whatever the caller asked for.
  if (LengthOf(format.decimalSeparator) > 0) {
    AllowText(format.decimalSeparator);
    Slot().editDecimals = decimals;
  }
  AllowText(format.currencyText);
  // The maximum already counts one character for the currency text, so a three-character text adds
  // 2.
  Slot().editMaxLength += LengthOf(format.currencyText) - 1;
  AllowText(format.thousandsSeparator);
}

void AllowAmountKeysForFormat(std::int32_t maximum, std::int32_t currencyId, bool allowNegative) {
  AllowAmountKeysForCurrency(maximum, CurrencyDecimals(currencyId), currencyId, allowNegative);
}

void AllowAmountKeysForWindow(std::int32_t maximum, bool allowNegative) {
  AllowAmountKeysForFormat(maximum, CompanyWindowCurrency(), allowNegative);
}

void AllowAmountKeysForWindowWithDecimals(std::int32_t maximum, std::int32_t decimals, bool allowNegative) {
  AllowAmountKeysForCurrency(maximum, decimals, CompanyWindowCurrency(), allowNegative);
}

void SetKeyFilterByFieldType(std::int32_t fieldType) {
  // Empties the set and resets the currency through AllowDigitKeysOnly, but leaves the input kind
  // alone; cases that need a particular kind set it afterwards.
  auto digitsWith = [](const char* extra, std::int32_t maximum) {
    AllowDigitKeysOnly();
    AllowText(extra);
    Slot().editMaxLength = maximum;
  };
  auto setDecimalsZero = [] { Slot().editDecimals = 0; };
  switch (fieldType) {
    // The plain text cases only add keys, whereas the digit and capital cases start from an empty
    // set.
    case 1: case 2: case 5: case 21: AllowTextKeys(30); break;
    case 3: digitsWith("- ", 9); setDecimalsZero(); break;
    case 4: digitsWith("", 17); setDecimalsZero(); break;
    case 6: AllowTextKeys(9); break;
    case 7: case 8: AllowTextKeys(8); break;
    case 9: digitsWith("-", 17); Slot().editInputKind = kInputText; break;
    case 10:
      EmptySet();
      AllowRange(0, 255);
      for (int ch = 'a'; ch <= 'z'; ++ch) Disallow(static_cast<std::uint8_t>(ch));
      for (std::uint8_t ch : {',', '\t', '\r', '\n'}) Disallow(ch);
      SetEdit(kInputText, 30);
      break;
    case 11: EmptySet(); AllowText(kCapitals); AllowText("& "); SetEdit(kInputText, 3); break;
    case 12: digitsWith("", 6); setDecimalsZero(); break;
    case 13: digitsWith("-", 9); Slot().editInputKind = kInputText; break;
    case 14: digitsWith(" ", 17); setDecimalsZero(); break;
    case 15: case 16: EmptySet(); AllowText(kCapitals); AllowText("0123456789-/&*. "); SetEdit(kInputText, 30); break;
    // AllowCodeKeys does not clear, hence the EmptySet before it; the blank is added on top of
    // digits and capitals.
    case 17: EmptySet(); AllowCodeKeys("", 17, true); Allow(' '); break;
    case 18: EmptySet(); AllowText(kCapitals); AllowText("0123456789& -/.'"); SetEdit(kInputText, 50); break;
    case 19: digitsWith("", 9); break;
    case 20: digitsWith("", 17); break;
    case 22: AllowTextKeys(50); break;
    // An unknown field type accepts text up to 255 characters instead of blocking input.
    default: AllowTextKeys(255); break;
  }
}
