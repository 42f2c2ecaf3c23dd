// Tax-table rows (record type 31) and the lookups the tax engine reads them
// through. A row belongs to a payroll tax; its kind (the subtype) is 35 for
// a bracket row, also used for a wage base and its rate, or 36 for a
// formula row. Index 2 orders rows by kind, tax, group, status, period and
// first value, so the rows of one tax, status and period follow in
// ascending lower bound.
//
// Lookups leave their answer in one of five program-wide slots: 0 a payroll
// tax, 1 a history record, 2 and 4 a bracket row, 3 a formula row. A slot
// holds a record id, or -1 when nothing was found.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

namespace tax_table_row {
constexpr std::int16_t kRecordType = 31;
constexpr std::int16_t kBracket = 35;
constexpr std::int16_t kFormula = 36;
constexpr int kValues = 16;  // five doubles
constexpr int kTax = 56;
constexpr int kStatus = 60;  // 0 any, 1 M, 2 S, 3 H, 4 X
constexpr int kPeriod = 62;  // 1 W, 2 E, 3 T, 4 M, 7 A
constexpr int kGroup = 64;
constexpr int kSize = 68;
constexpr std::int16_t kIndexByTax = 2;
}  // namespace tax_table_row

struct TaxTableRowValues {
  std::int16_t status = 0;
  std::int16_t period = 0;
  double values[5] = {};
};

// A new row of the tax, in group 0. Inside an update.
std::int32_t CreateTaxTableRow(std::int32_t tax, std::int16_t kind, const TaxTableRowValues& row);
// Deletes the tax's rows of the kind in group 0, the last first. Inside an update.
void DeleteTaxTableRows(std::int32_t tax, std::int16_t kind);

// True when the tax has bracket rows and none of them holds a value in its
// third or fourth place (a base tax or percentage, or a wage base and its
// rate): a fund the tables carry that charges nothing.
bool TaxTable_ChargesNothing(std::int32_t tax);

// The status and period numbers of their letters; 0 for a blank or another
// letter, and 5 for a status letter that is no status.
std::int16_t TaxTableStatusNumber(char letter);
std::int16_t TaxTablePeriodNumber(char letter);

// Sets the slot from the key: slot 0 the tax of the code's first four
// characters; slot 1 the history of a 9-character employee field and a
// code; slots 2 to 4 the first row of the code's tax whose period and
// status match the key's fifth and sixth characters (none given: the first
// row). 0 when found, -1 when not, the slot then -1.
std::int32_t TaxTable_Lookup(const char* key, std::int32_t slot, std::int32_t group);
bool TaxTable_IsEmpty(std::int32_t slot);
// Moves a row slot (2 to 4) to the next row of the same tax, kind and
// group in index order: 0, or -1 past the tax's last row, the slot then -1.
std::int32_t TaxTable_NextRowOfTax(std::int32_t slot, std::int32_t group);
// The payroll tax of the row in a row slot; 0 when the slot is empty.
std::int32_t TaxTable_RowTax(std::int32_t slot);
std::int32_t TaxTable_ClearSlot(std::int32_t slot);
// The year-to-date sum of slot 1's history: of selector 0 (amounts), or of
// the companion selector 2 (wages subject to the tax); 0 when none.
double TaxTable_YearToDate(bool subjectWages);
// The five values of the row in the slot, left as they are when the slot is empty.
void TaxTable_ReadValues(std::int32_t slot, double values[5]);
// The row's period and status letters; blanks when the slot is empty.
char TaxTable_PeriodLetter(std::int32_t slot);
char TaxTable_StatusLetter(std::int32_t slot);
// The digits of the text read in order as one number, other characters skipped.
double TaxTable_ParseDigits(const char* text);
