// Words and amounts a report's heading takes from the options it was asked
// for: the card kind, price level, grouping, document status and ledger
// side chosen (items of string list 991), the two report amounts shown as
// money, the selection's description and the account label with the way
// items are named.
#pragma once

#include <cstdint>

// Field routines; the row id is ignored.
void SelectionKindWordField(std::int32_t id, char* out);     // 25209
void SelectionLevelWordField(std::int32_t id, char* out);    // 25210
void RowSourceWordField(std::int32_t id, char* out);         // 25235, 26987
void SelectionStatusWordField(std::int32_t id, char* out);   // 25409
// List 991 item ledgerSide + First.
template <std::int16_t First>
void LedgerSideOptionWordField(std::int32_t id, char* out);        // 25413, 27047, 27048
void FirstReportAmountField(std::int32_t id, char* out);     // 26966
void SecondReportAmountField(std::int32_t id, char* out);    // 26967
void SelectionDescriptionField(std::int32_t id, char* out);  // 26968
void ConstantCaptionField(std::int32_t id, char* out);       // 27009
void AccountNamingCaptionField(std::int32_t id, char* out);  // 27173
