// Key filters of the field being edited: which characters the current
// window's editor accepts, how long its text may grow, how many lines it has
// and how its text is checked when the edit is committed (the edit input
// kind). The field procedures build the filter when an edit begins; the
// keyboard handling refuses a character whose bit is clear.
#pragma once

#include <cstdint>

// Edit input kinds.
constexpr std::int32_t kInputText = 0;
constexpr std::int32_t kInputDate = 1;
constexpr std::int32_t kInputDateOrEmpty = 2;
constexpr std::int32_t kInputTime = 3;
constexpr std::int32_t kInputNumber = 4;
constexpr std::int32_t kInputAmount = 5;
constexpr std::int32_t kInputMultiline = 6;

bool IsKeyAllowed(std::uint8_t ch);

void ClearKeyFilter();
void AllowTextKeys(std::int32_t maximum);
void AllowUpperCaseTextKeys(std::int32_t maximum);
void UpperCaseKeyFilter();
void AllowNonDigitTextKeys(std::int32_t maximum);
void AllowMultilineTextKeys(std::int32_t lines);
void AllowUpperCaseCodeKeys();
void AllowCapitalLetterKeys();
void AllowDigitKeysOnly();
void AllowSignedIntegerKeys();
void AddNegativeSignKeys();
void AllowNumberKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative);
void AllowPercentKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative);
void AllowDateKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative);
void AllowTimeKeys(bool withAmPm);
void AllowCodeKeys(const char* extra, std::int32_t maximum, bool capitalsOnly);
// Digits, "-", "/", "&", "*", "." and the blank; at most 18 characters.
void AllowNumberTextKeys();
// Every character but the lower-case letters, the comma, tab, CR and LF; at
// most 12 characters.
void AllowCodeTextKeys();
void AllowAmountKeys(std::int32_t maximum, std::int32_t decimals, bool allowNegative);
void AllowAmountKeysDefault(std::int32_t maximum, bool allowNegative);
void AllowAmountKeysForCurrency(std::int32_t maximum, std::int32_t decimals, std::int32_t currencyId,
                                bool allowNegative);
void AllowAmountKeysForFormat(std::int32_t maximum, std::int32_t currencyId, bool allowNegative);
void AllowAmountKeysForWindow(std::int32_t maximum, bool allowNegative);
void AllowAmountKeysForWindowWithDecimals(std::int32_t maximum, std::int32_t decimals, bool allowNegative);
void SetKeyFilterByFieldType(std::int32_t fieldType);
