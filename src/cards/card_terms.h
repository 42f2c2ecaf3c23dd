// Payment terms of cards and of the company's defaults: terms records
// (type 29) are shared by every user with equal values, found by their
// values and deleted when the last user lets go of them.
#pragma once

#include <cstdint>

struct TermsValues {
  std::int16_t rule = 0;
  std::int16_t days1 = 0;
  std::int16_t days2 = 0;
  double discount = 0.0;
  double lateCharge = 0.0;
};

// Fields of the terms that a change names.
constexpr std::int32_t kTermsFieldRule = 81;
constexpr std::int32_t kTermsFieldDays2 = 83;
constexpr std::int32_t kTermsFieldDays1 = 84;
constexpr std::int32_t kTermsFieldDays2Alt = 85;
constexpr std::int32_t kTermsFieldDiscount = 86;
constexpr std::int32_t kTermsFieldLateCharge = 87;

// Whether the company defaults, a card, a sale or purchase or a recurring
// transaction points to the terms record.
bool IsTermsRecordReferenced(std::int32_t terms);
// Points the card to the terms record and deletes the old one when nothing
// refers to it any more. Inside an update.
void Card_SetTermsRecord(std::int32_t card, std::int32_t terms);
// The same for a card the caller has in use.
void CardRecord_SetTermsRecord(std::uint8_t* card, std::int32_t terms);
// The values of a terms record; false when it cannot be used (the values
// are then all 0).
bool ReadTermsValues(std::int32_t terms, TermsValues* values);
// The terms record holding exactly these values, made when none does.
std::int32_t FindOrCreateTermsRecord(const TermsValues& values);
// Applies one change to the values: a rule without day values clears them
// and the percentages; a change between day-of-month and day-count rules
// resets the day values.
void ApplyTermsChange(TermsValues* values, std::int32_t field, std::int16_t shortValue, double doubleValue);
// Changes one value of the card's terms and points the card to the terms
// record with the new set of values. Inside an update; false when the
// card's terms could not be read.
bool Card_SetTermsValue(std::uint8_t* card, std::int32_t field, std::int16_t shortValue, double doubleValue);
// Whether the rule names days of the month.
bool IsDayOfMonthRule(std::int16_t rule);

// The company's default terms for sales (0) or purchases (1); setting it
// deletes the replaced record when nothing refers to it any more.
std::int32_t GetSalesPurchasesDefaultValue(std::int32_t side);
void SetSalesPurchasesDefaultValue(std::int32_t side, std::int32_t terms);
