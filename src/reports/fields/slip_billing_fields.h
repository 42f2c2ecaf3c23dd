// Billing values of an activity slip (record type 32) with its activity and
// cards: the rate that applies, billable units and amounts, the variance
// against that rate, elapsed minutes, and percentages of the report's
// running totals.
#pragma once

#include <cstdint>

// The rate the slip's activity bills at: the first or second card's billing
// rate or the activity's own rate, by the activity's billing-rate kind; 0
// when the slip or its activity is missing.
double SlipRate(std::int32_t slipId);
// The slip's own rate less the rate that applies.
double SlipRateVariance(std::int32_t slipId);

// Field routines.
void BillableUnitsField(std::int32_t id, char* out);
void BilledUnitsField(std::int32_t id, char* out);
void UnbilledUnitsField(std::int32_t id, char* out);
void SlipUnitsField(std::int32_t id, char* out);
void UnbilledUnitsIfBilledField(std::int32_t id, char* out);
void AdjustmentUnitsField(std::int32_t id, char* out);
void BillableAmountField(std::int32_t id, char* out);
void UnbilledAmountField(std::int32_t id, char* out);
void RateTimesUnitsField(std::int32_t id, char* out);
void CardValueField(std::int32_t id, char* out);
void CardValueAmountField(std::int32_t id, char* out);
void BillableLessCardValueField(std::int32_t id, char* out);
void ElapsedMinutesField(std::int32_t id, char* out);
template <int A, int B>
void RunningPercentField(std::int32_t id, char* out);
void SlipRateField(std::int32_t id, char* out);
void SlipRateVarianceField(std::int32_t id, char* out);
void VarianceAmountField(std::int32_t id, char* out);
