// Tax-table rows and their lookups; see tax_table_rows.h.
#include "payroll/tax_table_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "objects/record_fields.h"
#include "payroll/kept_tax_tables.h"

namespace {

constexpr int kSlots = 5;
constexpr int kTaxSlot = 0;
constexpr int kHistorySlot = 1;
constexpr int kFormulaSlot = 3;
constexpr std::int16_t kAnyStatus = -1;
constexpr char kPeriodLetters[] = " WETM  A";   // by period number
constexpr char kStatusLetters[] = " MSHX";       // by status number

std::array<std::int32_t, kSlots> slots = {-1, -1, -1, -1, -1};

std::int32_t SetSlot(std::int32_t slot, std::int32_t id) {
  slots[slot] = id > 0 ? id : -1;
  return id > 0 ? 0 : -1;
}

bool RowMatches(std::int32_t id, std::int16_t period, std::int16_t status) {
  KeptTaxRow row;
  if (!TaxTables_Row(id, &row)) return false;
  return row.period == period && (status == kAnyStatus || row.status == status || row.status == 0);
}

// The row in a row slot (2 to 4); false when the slot is empty.
bool SlotRow(std::int32_t slot, KeptTaxRow* row) {
  return slot >= 2 && !TaxTable_IsEmpty(slot) && TaxTables_Row(slots[slot], row);
}

std::int32_t LookupRow(const char* key, std::int32_t slot, std::int32_t group) {
  const std::int32_t tax = TaxTables_TaxOfCode(key).id;
  if (tax == 0) return SetSlot(slot, 0);
  const std::vector<std::int32_t> rows =
      TaxTables_RowIds(tax, slot == kFormulaSlot ? tax_table_row::kFormula : tax_table_row::kBracket, group);
  if (rows.empty() || strnlen(key, 5) < 5) return SetSlot(slot, rows.empty() ? 0 : rows.front());
  const std::int16_t period = TaxTablePeriodNumber(key[4]);
  const std::int16_t status = key[5] == '\0' ? kAnyStatus : TaxTableStatusNumber(key[5]);
  for (std::int32_t row : rows) {
    if (RowMatches(row, period, status)) return SetSlot(slot, row);
  }
  return SetSlot(slot, 0);
}

std::int32_t LookupHistory(const char* key) {
  const std::string text(key, strnlen(key, 13));
  if (text.size() < 9) return SetSlot(kHistorySlot, 0);
  const auto employee = static_cast<std::int32_t>(TaxTable_ParseDigits(text.substr(0, 9).c_str()));
  if (employee == 0) return SetSlot(kHistorySlot, 0);
  const KeptTax tax = TaxTables_TaxOfCode(text.substr(9).c_str());
  if (tax.id == 0) return SetSlot(kHistorySlot, 0);
  const std::int32_t category = tax.category;
  std::int32_t history = TaxTables_HistoryRecord(employee, category, 0);
  if (history == 0) history = TaxTables_HistoryRecord(employee, category, 2);
  return SetSlot(kHistorySlot, history);
}

double MonthsOf(std::int32_t id, std::int16_t* selector) {
  KeptHistory history;
  if (!TaxTables_History(id, &history)) return 0;
  *selector = history.selector;
  return history.months;
}

char LetterOf(const char* letters, std::size_t count, std::int16_t number) {
  return number >= 0 && static_cast<std::size_t>(number) < count ? letters[number] : ' ';
}

}  // namespace

std::int32_t CreateTaxTableRow(std::int32_t tax, std::int16_t kind, const TaxTableRowValues& row) {
  std::int32_t id = 0;
  NewRecord(tax_table_row::kRecordType, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(tax_table_row::kRecordType, id, tax_table_row::kSize);
  if (r == nullptr) return 0;
  for (int k = 0; k < 5; ++k) PutField<double>(r, tax_table_row::kValues + 8 * k, row.values[k]);
  PutField<std::int32_t>(r, tax_table_row::kTax, tax);
  PutField<std::int16_t>(r, tax_table_row::kStatus, row.status);
  PutField<std::int16_t>(r, tax_table_row::kPeriod, row.period);
  PutField<std::int32_t>(r, tax_table_row::kGroup, 0);
  ReleaseRecord(tax_table_row::kRecordType, id);
  return id;
}

void DeleteTaxTableRows(std::int32_t tax, std::int16_t kind) {
  const std::vector<std::int32_t> rows = TaxTables_RowIds(tax, kind, 0);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) DeleteRecord(tax_table_row::kRecordType, *row);
}

bool TaxTable_ChargesNothing(std::int32_t tax) {
  const std::vector<std::int32_t> rows = TaxTables_RowIds(tax, tax_table_row::kBracket, 0);
  for (std::int32_t id : rows) {
    KeptTaxRow row;
    if (TaxTables_Row(id, &row) && (row.values[2] != 0 || row.values[3] != 0)) return false;
  }
  return !rows.empty();
}

std::int16_t TaxTableStatusNumber(char letter) {
  switch (letter) {
    case ' ': return 0;
    case 'M': return 1;
    case 'S': return 2;
    case 'H': return 3;
    case 'X': return 4;
    default: return 5;
  }
}

std::int16_t TaxTablePeriodNumber(char letter) {
  switch (letter) {
    case 'W': return 1;
    case 'E': return 2;
    case 'T': return 3;
    case 'M': return 4;
    case 'A': return 7;
    default: return 0;
  }
}

std::int32_t TaxTable_Lookup(const char* key, std::int32_t slot, std::int32_t group) {
  if (slot < 0 || slot >= kSlots || key == nullptr) return -1;
  if (slot == kTaxSlot) return SetSlot(slot, TaxTables_TaxOfCode(key).id);
  if (slot == kHistorySlot) return LookupHistory(key);
  return LookupRow(key, slot, group);
}

bool TaxTable_IsEmpty(std::int32_t slot) { return slot < 0 || slot >= kSlots || slots[slot] < 1; }

std::int32_t TaxTable_NextRowOfTax(std::int32_t slot, std::int32_t group) {
  if (slot < 2 || TaxTable_IsEmpty(slot)) return TaxTable_ClearSlot(slot);
  const std::vector<std::int32_t> rows =
      TaxTables_RowIds(TaxTable_RowTax(slot), slot == kFormulaSlot ? tax_table_row::kFormula : tax_table_row::kBracket, group);
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    if (rows[k] == slots[slot]) return SetSlot(slot, rows[k + 1]);
  }
  return TaxTable_ClearSlot(slot);
}

std::int32_t TaxTable_RowTax(std::int32_t slot) {
  KeptTaxRow row;
  return SlotRow(slot, &row) ? row.tax : 0;
}

std::int32_t TaxTable_ClearSlot(std::int32_t slot) {
  if (slot >= 0 && slot < kSlots) slots[slot] = -1;
  return -1;
}

double TaxTable_YearToDate(bool subjectWages) {
  if (TaxTable_IsEmpty(kHistorySlot)) return 0;
  std::int16_t selector = -1;
  const double sum = MonthsOf(slots[kHistorySlot], &selector);
  if (!subjectWages) return selector == 0 ? sum : 0;
  if (selector == 2) return sum;
  KeptHistory history;
  if (!TaxTables_History(slots[kHistorySlot], &history)) return 0;
  return MonthsOf(TaxTables_HistoryRecord(history.employee, history.category, 2), &selector);
}

void TaxTable_ReadValues(std::int32_t slot, double values[5]) {
  KeptTaxRow row;
  if (SlotRow(slot, &row)) std::copy(row.values, row.values + 5, values);
}

char TaxTable_PeriodLetter(std::int32_t slot) {
  KeptTaxRow row;
  return LetterOf(kPeriodLetters, sizeof kPeriodLetters - 1, SlotRow(slot, &row) ? row.period : 0);
}

char TaxTable_StatusLetter(std::int32_t slot) {
  KeptTaxRow row;
  return LetterOf(kStatusLetters, sizeof kStatusLetters - 1, SlotRow(slot, &row) ? row.status : 0);
}

double TaxTable_ParseDigits(const char* text) {
  double value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') value = value * 10 + (*p - '0');
  }
  return value;
}
