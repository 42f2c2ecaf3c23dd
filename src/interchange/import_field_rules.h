// Import field rules: what a field read from an import file may hold. One
// program-wide rule (a set of allowed characters and a maximum length) is
// built by a setter for the kind of field (codes, names, digits, dates,
// percentages, amounts, times of day) and CheckImportFieldChars tests a
// text against it: an over-long text is cut (answer 1), a character outside
// the set refuses the text (answer 2, which outranks 1), else 0.
// Characters are tested by their unsigned code 0 to 255.
#pragma once

#include <cstdint>
#include <string>

#include "sys/cstring.h"

struct CharSet256 {
  std::uint8_t bits[32] = {};
};

struct ImportCharRule {
  CharSet256 allowed;
  std::int32_t maximumLength = 0;
};

extern ImportCharRule ImportRule;

void AddCharToSet(CharSet256& set, std::uint8_t c);
void RemoveCharFromSet(CharSet256& set, std::uint8_t c);
bool IsCharInSet(const CharSet256& set, std::uint8_t c);

// The default currency's decimal, digit-grouping and currency symbols, kept
// up to date by the currency code; until it sets them they follow the
// international settings.
void SetImportNumberSymbols(const char* decimal, const char* grouping, const char* currency);

void ClearImportCharSet();
void AllowDigitImportChars(std::int32_t n, bool decimal, bool extra);
void AllowDateImportChars(std::int32_t n, bool decimal, bool extra);
void AllowPercentImportChars(std::int32_t n, bool decimal, bool extra);
void AllowAmountImportChars(std::int32_t n, bool decimal, bool extra);
void AllowExtraImportChars();
void AllowGroupingImportChars();
void AllowDateSeparatorChars();
void AllowAnyImportChars(std::int32_t n);
void AllowAnyImportCharsFwd(std::int32_t n);
void AllowUpperTextImportChars(std::int32_t n);
void AllowAlphanumericImportChars(std::int32_t n);
void AllowCodeImportChars(std::int32_t n);
void AllowSignedDigitImportChars(std::int32_t n);
void AllowLetterImportChars(std::int32_t n, bool space);
void AllowUpperLetterImportChars(std::int32_t n);
void AllowTimeImportChars(bool amPm);
void SetDigitImportChars();
void UppercaseImportCharSet();

constexpr std::int32_t kImportFieldOk = 0;
constexpr std::int32_t kImportFieldCut = 1;
constexpr std::int32_t kImportFieldRefused = 2;
std::int32_t CheckImportFieldChars(sys::CString& text);
// A field of any characters up to the limit: a refusal notes its code (0
// for none) and takes nothing; a cut notes its code and is taken only with
// keepCut. True when the text was taken into value.
bool TakeImportText(sys::CString text, std::int32_t limit, std::int32_t refused, std::int32_t cut, bool keepCut,
                    std::string* value);

// An amount field read strictly: blanks around it, at most one currency
// text at its start or end (the default currency's; with foreign symbols
// also any run of symbol characters that are neither letters, digits nor
// blanks, such as a foreign currency's sign), digits with digit grouping
// and at most one decimal separator. A minus sign before or after the
// number, or parentheses around it, make the amount negative; any other
// character, a second sign or an amount of 10^13 or more make it
// malformed. The value is rounded to the given decimals.
constexpr std::int32_t kImportAmountOk = 0;
constexpr std::int32_t kImportAmountNegative = 1;
constexpr std::int32_t kImportAmountMalformed = 2;
std::int32_t ReadImportAmount(const sys::CString& text, std::int32_t decimals, bool foreignSymbols, double* value);

// Employee payroll letter codes of the card import: 1 "E", 2 "B", 3 "A",
// else 0; and whether the text is one of "E", "B", "A" or "P". Exact and
// case-sensitive.
std::int32_t ImportLetterCode(const sys::CString& text);
bool IsImportLetterCode(const sys::CString& text);

// A yes/no field: yes when its first character, upper-cased, is the
// program's "yes" letter.
bool IsImportYes(const std::string& text);
