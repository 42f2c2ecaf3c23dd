// Import field rules: the one rule, its setters and the check.
#include "interchange/import_field_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "interchange/import_run.h"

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

constexpr double kLargestImportAmount = 1e13;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One pass over an amount's text, its pieces taken in order.
class AmountText {
 public:
  AmountText(const sys::CString& text, bool foreignSymbols) : text_(text.c_str()), foreign_(foreignSymbols) {
    const NumberSymbols& symbols = CurrentSymbols();
    decimal_ = symbols.decimal.c_str();
    grouping_ = symbols.grouping.c_str();
    currency_ = symbols.currency.c_str();
    TrimBlanks(currency_);
  }

  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  bool Take(const std::string& piece) {
    if (piece.empty() || text_.compare(at_, piece.size(), piece) != 0) return false;
    at_ += piece.size();
    return true;
  }
  bool Take(char c) { return Take(std::string(1, c)); }
  // The default currency's text, or with foreign symbols a run of symbol
  // characters.
  bool TakeCurrency() {
    if (Take(currency_)) return true;
    if (!foreign_) return false;
    const std::size_t start = at_;
    while (at_ < text_.size() && IsForeignSymbol(text_[at_])) ++at_;
    return at_ > start;
  }
  // Digits with grouping and at most one decimal separator, written as a
  // plain number ("1234.5") to number; false when there is no digit.
  bool TakeNumber(std::string* number) {
    bool digits = false;
    bool point = false;
    while (!AtEnd()) {
      const char c = text_[at_];
      if (IsDigitChar(c)) {
        *number += c;
        digits = true;
        ++at_;
      } else if (!point && Take(decimal_)) {
        *number += '.';
        point = true;
      } else if (!point && digits && GroupFollows() && Take(grouping_)) {
      } else {
        break;
      }
    }
    return digits;
  }

 private:
  static void TrimBlanks(std::string& text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
  }
  char Peek(std::size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : 0; }
  // A grouping separator here followed by a group of exactly three digits.
  bool GroupFollows() const {
    const std::size_t g = grouping_.size();
    if (g == 0 || text_.compare(at_, g, grouping_) != 0) return false;
    return IsDigitChar(Peek(g)) && IsDigitChar(Peek(g + 1)) && IsDigitChar(Peek(g + 2)) && !IsDigitChar(Peek(g + 3));
  }
  bool IsForeignSymbol(char c) const {
    const std::string one(1, c);
    return c != ' ' && c != '-' && c != '(' && c != ')' && !IsDigitChar(c) && !IsAsciiLetter(c) &&
           static_cast<unsigned char>(c) > 32 && one != decimal_ && one != grouping_;
  }

  std::string text_;
  bool foreign_;
  std::string decimal_;
  std::string grouping_;
  std::string currency_;
  std::size_t at_ = 0;
};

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

// The pieces in order: "(", a sign, the currency, a sign, the number, the
// currency, a sign, ")"; each may be missing, a sign and parentheses are
// one negative mark, two marks make the text malformed.
bool TakeImportText(sys::CString text, std::int32_t limit, std::int32_t refused, std::int32_t cut, bool keepCut,
                    std::string* value) {
  AllowAnyImportChars(limit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    if (refused != 0) NoteImportError(refused);
    return false;
  }
  if (check == kImportFieldCut) {
    if (cut != 0) NoteImportError(cut);
    if (!keepCut) return false;
  }
  *value = text.c_str();
  return true;
}

std::int32_t ReadImportAmount(const sys::CString& text, std::int32_t decimals, bool foreignSymbols, double* value) {
  AmountText a(text, foreignSymbols);
  int marks = 0;
  bool currency = false;
  std::string number;
  a.SkipBlanks();
  const bool bracketed = a.Take('(');
  for (int i = 0; i < 2; ++i) {
    a.SkipBlanks();
    if (a.Take('-')) ++marks;
    a.SkipBlanks();
    if (!currency) currency = a.TakeCurrency();
  }
  a.SkipBlanks();
  if (!a.TakeNumber(&number)) return kImportAmountMalformed;
  for (int i = 0; i < 2; ++i) {
    a.SkipBlanks();
    if (!currency) currency = a.TakeCurrency();
    a.SkipBlanks();
    if (a.Take('-')) ++marks;
  }
  a.SkipBlanks();
  if (bracketed && !a.Take(')')) return kImportAmountMalformed;
  a.SkipBlanks();
  marks += bracketed ? 1 : 0;
  const double amount = std::strtod(number.c_str(), nullptr);
  if (!a.AtEnd() || marks > 1 || amount >= kLargestImportAmount) return kImportAmountMalformed;
  *value = RoundToDecimals(decimals, marks == 1 ? -amount : amount);
  return marks == 1 ? kImportAmountNegative : kImportAmountOk;
}

std::int32_t ImportLetterCode(const sys::CString& text) {
  if (text == "E") return 1;
  if (text == "B") return 2;
  if (text == "A") return 3;
  return 0;
}

bool IsImportLetterCode(const sys::CString& text) { return ImportLetterCode(text) != 0 || text == "P"; }

bool IsImportYes(const std::string& text) {
  constexpr std::int16_t kRunTexts = 5050, kItemYes = 121;
  const std::string yes = GetIndString(kRunTexts, kItemYes).c_str();
  return !text.empty() && !yes.empty() && std::toupper(static_cast<unsigned char>(text[0])) == yes[0];
}
