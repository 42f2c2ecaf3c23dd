// Fields about the report being run rather than a stored record: tests on
// the report's working values, the texts of the designated account (which
// is never set: no account), the ledger side's word and the head entry of
// the company's list chain.
#pragma once

#include <cstdint>

// Field routines.
void NegativeRowValue2SetField(std::int32_t id, char* out);
void Value2SetField(std::int32_t id, char* out);
void NegatedValue0MagnitudeField(std::int32_t id, char* out);
void NoDesignatedAccountField(std::int32_t id, char* out);  // 26970
// The designated account's caption with the word of the balance's side:
// 0 less working value 0 (26926), or working value 0 less 1 (27023).
void DesignatedBalanceSideField(std::int32_t id, char* out);
void ValuesDifferenceSideField(std::int32_t id, char* out);
void LedgerSideWordField(std::int32_t id, char* out);       // 27177
void ChainHeadNameField(std::int32_t id, char* out);
template <std::int16_t N>
void ChainHeadTextField(std::int32_t id, char* out);
