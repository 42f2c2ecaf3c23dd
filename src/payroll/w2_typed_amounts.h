// Typed W-2 and W-3 amounts. A typed W-2 box amount is kept as the
// difference from the worked-out amount in the box's adjustment slot of the
// employee's W-2 record, so that W2_BoxAmount gives exactly what was typed;
// a typed W-3 total likewise in the row's slot of the company's W-3 record
// (record type 12, kind 44, owner 0), so that a row is its employees' W-2
// amounts plus its slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stores the typed amount of box 1 to 18 inside its own update; false when
// nothing changed, the box is outside 1 to 18, the employee has no W-2
// record or the file cannot be updated.
bool W2_StoreTypedAmount(std::int32_t employee, std::int32_t box, double typed);
// Stores the typed amount of a state or local line: the history record's
// adjustment moves by the difference from its adjusted year, inside its
// own update; false when nothing changed or the record is missing.
bool PayrollHistory_StoreTypedAmount(std::int32_t history, double typed);
// Stores a typed locality as string 1 of the history record's own text,
// inside its own update; an empty text lets the category's name show
// again. False when the text is what the line shows already or the record
// is missing.
bool PayrollHistory_StoreLocalityName(std::int32_t history, std::int32_t category, const std::string& typed);
// Clears the employee's eighteen box adjustments and the adjustment of
// every history record of the employee, inside one update.
void W2_RemoveAdjustments(std::int32_t employee);
// The boxes 12a to 12d whose code is a deferred compensation code, summed.
double Employee_DeferredCompTotal(std::int32_t employee);
// The W-3 record's id; 0 while there is none.
std::int32_t W3_ExistingRecordId();
// The W-3 record's id, made when missing; 0 when it cannot be made.
std::int32_t W3_RecordId();
// Row 1 to 13 or 16 to 19 of the W-3 over the employees: rows 1 to 11 sum
// the W-2 boxes of the same number, row 12 the deferred compensation, rows
// 16 to 19 the state and local wages and taxes; row 13 is its slot alone.
// Rounded to cents; 0 for rows 14, 15 and others.
double W3_RowAmount(std::int32_t row, const std::vector<std::int32_t>& employees);
// The W-3 record's own correction of a row; 0 for rows without one.
double W3_RowCorrection(std::int32_t row);
// Clears every correction of the W-3 record and its state code and state
// ID texts, inside one update.
void W3_RemoveCorrections();
// Stores a typed total of an amount row, as W2_StoreTypedAmount does.
bool W3_StoreTypedTotal(std::int32_t row, const std::vector<std::int32_t>& employees, double typed);
