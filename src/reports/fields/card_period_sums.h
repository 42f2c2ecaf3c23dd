// A card's sales or purchases over the report's period columns, read from
// its yearly history and held to the report's dates, and the fields that
// show them or filter card rows by them.
#pragma once

#include <cstdint>

#include "core/dates.h"

// Takes out of a period total the card's sales (kind 15) or purchases
// (kind 16) posted in periods first to last of the fiscal year index but
// dated outside the window; other card kinds are left alone.
void AdjustCardTotalForDates(std::int16_t cardKind, double* total, std::int32_t card, std::int32_t firstPeriod,
                             std::int32_t lastPeriod, std::int32_t yearIndex, DayNumber fromDate,
                             std::int32_t fromFlag, DayNumber toDate, std::int32_t toFlag);
// The card's history amounts of the report's first to last period, of the
// current fiscal year or the one the report chose, held to the report's
// dates; 0 without a history record.
double CardPeriodSum(std::int32_t card, bool useCurrentYear);

void CardColumnsActivityField(std::int32_t card, char* out);  // 25797, 26467
// Row filters: store the sums in the working values and say whether the
// row has anything to show.
void CardYearsActivityFilterField(std::int32_t card, char* out);  // 25308
void CardActivityFilterField(std::int32_t card, char* out);       // 25307
// The card's deposit balance as the card's side shows it: a customer's
// negated, a vendor's as stored, 0 for other cards.
void CardBalanceByKindField(std::int32_t card, char* out);  // 26224
// The card's history amount of the period cursor's period, of the previous
// fiscal year when the cursor is on its second year.
void CardHistoryAtCursorField(std::int32_t card, char* out);  // 26280
