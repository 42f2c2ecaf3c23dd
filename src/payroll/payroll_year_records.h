// The year record of a card (record type 12, kind 47): kept for a vendor
// whose payments are reported at the year's end, linked both ways with the
// card (the card names it at 328, the record names the card at 16). Both
// routines run inside the caller's update.
#pragma once

#include <cstdint>

namespace card_year_record {
constexpr std::int16_t kRecordType = 12;
constexpr std::int16_t kKind = 47;
constexpr int kCard = 16;
constexpr int kSize = 20;
constexpr int kText = 264;  // its text record (record type 2), when the record reaches it
constexpr int kCardLink = 328;
constexpr std::int32_t kFieldWhole = 6300;
constexpr std::int32_t kFieldCardLink = 5820;
}  // namespace card_year_record

// The card's year record, made and linked on first use; 0 when the card
// cannot be used.
std::int32_t Employee_GetPayrollRecord(std::int32_t card);
// Deletes a vendor's year record, if any, with its text record, and clears
// the card's link.
void RemoveVendorYearRecord(std::int32_t card);
