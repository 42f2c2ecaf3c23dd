// The payroll taxes, tax-table rows and payroll history as the tax engine
// reads them, kept in memory from one engine run to the next while the
// company file stays as it was. Each run begins by asking the file's change count: this
// program's writes, an aborted update and another program's commit all
// move it, and a moved count drops everything kept. Inside an update, or
// with the record cache on, nothing is kept and each read goes to the file
// (an update's own changes may not be stored yet).
//
// Outside a kept run every read here goes to the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A payroll tax: its id (0 when there is none), its code and its
// companion's code (at most four characters each), its flag word and its
// tax category.
struct KeptTax {
  std::int32_t id = 0;
  std::string code;
  std::string companion;
  std::uint32_t flags = 0;
  std::int32_t category = 0;
};

// A tax-table row: its tax, status and period numbers and its five values.
struct KeptTaxRow {
  std::int32_t tax = 0;
  std::int16_t status = 0;
  std::int16_t period = 0;
  double values[5] = {};
};

// A payroll history record: its employee, category and kind of amount
// (selector), and the sum of its twelve months.
struct KeptHistory {
  std::int32_t employee = 0;
  std::int32_t category = 0;
  std::int16_t selector = 0;
  double months = 0;
};

// A kept run, inside the run's held reads (so that the count and the reads
// share one snapshot). Runs nest; the last end stops keeping until the next.
void BeginKeptTaxTables();
void EndKeptTaxTables();

// The payroll tax of the code's first four characters (blank-padded).
KeptTax TaxTables_TaxOfCode(const char* code);
KeptTax TaxTables_Tax(std::int32_t id);
// The ids of the tax's rows of a kind and group, in index order.
std::vector<std::int32_t> TaxTables_RowIds(std::int32_t tax, std::int16_t kind, std::int32_t group);
// The row of the id; false when there is none.
bool TaxTables_Row(std::int32_t id, KeptTaxRow* row);
// The employee's history record of the category and selector, as
// FindPayrollHistoryRecord finds it; 0 when there is none.
std::int32_t TaxTables_HistoryRecord(std::int32_t employee, std::int32_t category, std::int16_t selector);
// The history record of the id; false when there is none.
bool TaxTables_History(std::int32_t id, KeptHistory* history);
