// Import field rules: the one rule, its setters and the check.
#include "interchange/import_field_rules.h"

#include <algorithm>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/string_utils.h"

ImportCharRule ImportRule;

namespace {

constexpr const char* kDigits = "0123456789";
constexpr std::int16_t kExtraCharsList = 5203;

struct NumberSymbols {
  bool set = false;
  sys::CString decimal;
  sys::CString grouping;
  sys::CString currency;
};

NumberSymbols Symbols;

const NumberSymbols& CurrentSymbols() {
  if (!Symbols.set) {
    const IntlSettings& intl = GetIntlSettings();
    Symbols = {true, intl.DecimalSeparator(), intl.ThousandsSeparator(), intl.CurrencyText()};
  }
  return Symbols;
}

void AllowText(const char* text) {
  for (const char* p = text; *p != 0; ++p) AddCharToSet(ImportRule.allowed, static_cast<std::uint8_t>(*p));
}

void AllowRange(int first, int last) {
  for (int c = first; c <= last; ++c) AddCharToSet(ImportRule.allowed, static_cast<std::uint8_t>(c));
}

void StartRule(std::int32_t n) {
  ClearImportCharSet();
  ImportRule.maximumLength = n;
}

}  // namespace

void AddCharToSet(CharSet256& set, std::uint8_t c) { set.bits[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8)); }

void RemoveCharFromSet(CharSet256& set, std::uint8_t c) {
  set.bits[c / 8] &= static_cast<std::uint8_t>(~(1u << (c % 8)));
}

bool IsCharInSet(const CharSet256& set, std::uint8_t c) { return (set.bits[c / 8] & (1u << (c % 8))) != 0; }

void SetImportNumberSymbols(const char* decimal, const char* grouping, const char* currency) {
  Symbols = {true, decimal, grouping, currency};
}

void ClearImportCharSet() { ImportRule.allowed = CharSet256{}; }

void AllowDigitImportChars(std::int32_t n, bool decimal, bool extra) {
  StartRule(n);
  AllowText(kDigits);
  if (decimal) AllowText(CurrentSymbols().decimal);
  if (extra) AllowExtraImportChars();
}

void AllowDateImportChars(std::int32_t n, bool decimal, bool extra) {
  AllowDigitImportChars(n, decimal, false);
  AllowGroupingImportChars();
  AllowDateSeparatorChars();
  if (extra) AllowExtraImportChars();
}

void AllowPercentImportChars(std::int32_t n, bool decimal, bool extra) {
  AllowDigitImportChars(n, decimal, false);
  AllowText("%");
  AllowGroupingImportChars();
  if (extra) AllowExtraImportChars();
}

void AllowAmountImportChars(std::int32_t n, bool decimal, bool extra) {
  AllowDigitImportChars(n, decimal, false);
  AllowText(CurrentSymbols().currency);
  AllowGroupingImportChars();
  if (extra) AllowExtraImportChars();
}

// The extra characters are items 9 and 8 of the list, in that order.
void AllowExtraImportChars() {
  AllowText(GetIndString(kExtraCharsList, 9));
  AllowText(GetIndString(kExtraCharsList, 8));
}

void AllowGroupingImportChars() { AllowText(CurrentSymbols().grouping); }

void AllowDateSeparatorChars() { AllowText("/ "); }

void AllowAnyImportChars(std::int32_t n) {
  StartRule(n);
  AllowRange(32, 255);
}

void AllowAnyImportCharsFwd(std::int32_t n) { AllowAnyImportChars(n); }

void AllowUpperTextImportChars(std::int32_t n) {
  StartRule(n);
  AllowRange(0, 255);
  for (int c = 'a'; c <= 'z'; ++c) RemoveCharFromSet(ImportRule.allowed, static_cast<std::uint8_t>(c));
  for (std::uint8_t c : {std::uint8_t{','}, std::uint8_t{9}, std::uint8_t{13}, std::uint8_t{10}}) {
    RemoveCharFromSet(ImportRule.allowed, c);
  }
}

void AllowAlphanumericImportChars(std::int32_t n) {
  StartRule(n);
  AllowRange('A', 'Z');
  AllowRange('a', 'z');
  AllowText(kDigits);
}

void AllowCodeImportChars(std::int32_t n) {
  StartRule(n);
  AllowRange('A', 'Z');
  AllowText(kDigits);
  AllowText("-/&*. ");
}

void AllowSignedDigitImportChars(std::int32_t n) {
  StartRule(n);
  AllowText(kDigits);
  AllowText("-");
}

void AllowLetterImportChars(std::int32_t n, bool space) {
  StartRule(n);
  AllowRange('A', 'Z');
  AllowRange('a', 'z');
  if (space) AllowText(" ");
}

void AllowUpperLetterImportChars(std::int32_t n) {
  StartRule(n);
  AllowRange('A', 'Z');
}

void AllowTimeImportChars(bool amPm) {
  const IntlSettings& intl = GetIntlSettings();
  const sys::CString separator = intl.TimeSeparator();
  SetDigitImportChars();
  AllowText(" ");
  AllowText(separator);
  ImportRule.maximumLength = separator.GetLength() + 4;
  if (amPm) {
    const sys::CString am = intl.AmText();
    const sys::CString pm = intl.PmText();
    AllowText(am);
    AllowText(pm);
    ImportRule.maximumLength += std::max(am.GetLength(), pm.GetLength()) + 1;
  }
}

void SetDigitImportChars() {
  ClearImportCharSet();
  AllowText(kDigits);
}

void UppercaseImportCharSet() {
  for (int c = 'a'; c <= 'z'; ++c) {
    const auto lower = static_cast<std::uint8_t>(c);
    if (!IsCharInSet(ImportRule.allowed, lower)) continue;
    RemoveCharFromSet(ImportRule.allowed, lower);
    AddCharToSet(ImportRule.allowed, static_cast<std::uint8_t>(c - 'a' + 'A'));
  }
}

std::int32_t CheckImportFieldChars(sys::CString& text) {
  std::int32_t result = kImportFieldOk;
  if (text.GetLength() > ImportRule.maximumLength) {
    TruncateString(text, std::max(ImportRule.maximumLength, 0), true);
    TrimString(text, false);
    result = kImportFieldCut;
  }
  for (int i = 0; i < text.GetLength(); ++i) {
    if (!IsCharInSet(ImportRule.allowed, static_cast<std::uint8_t>(GetCharAt(text, i)))) return kImportFieldRefused;
  }
  return result;
}

std::int32_t ImportLetterCode(const sys::CString& text) {
  if (text == "E") return 1;
  if (text == "B") return 2;
  if (text == "A") return 3;
  return 0;
}

bool IsImportLetterCode(const sys::CString& text) { return ImportLetterCode(text) != 0 || text == "P"; }
