// Fields that test the state of the report run rather than a record's data:
// whether a currency column applies to the report's chosen card or
// currency, whether the row's id names a record, whether the payroll
// resource file is open, and whether the report column being formatted
// shows an item's quantity break.
#pragma once

#include <cstdint>

// Currency-column tests by the report's catalogue index; both are 1 while
// multiple currencies are off.
void CurrencyColumnShownField(std::int32_t id, char* out);  // 26078
void CurrencyColumnLocalField(std::int32_t id, char* out);  // 26079
// 1 when the row id (its absolute value for catalogue index 163) lies
// above 0 and below the special statement rows.
void ValidRowIdField(std::int32_t id, char* out);           // 26785
void PayrollResourcesField(std::int32_t id, char* out);     // 27521
// 1 unless the column being formatted is 5 or more and the report has a
// selection.
void EarlyColumnOrNoSelectionField(std::int32_t id, char* out);  // 26414
// Break N (1 to 4) of the item is set and the column test above holds.
template <int N>
void QuantityBreakShownField(std::int32_t item, char* out);  // 26405 to 26408
