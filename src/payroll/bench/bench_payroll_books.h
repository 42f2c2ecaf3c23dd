// The payroll benchmarks' company, written once as raw records inside the
// open company file of fiscal and payroll year 2026: the shipped 2026 tax
// tables loaded, a bank, wage expense and payroll liability account linked
// for paychecks, the standard kinds of payroll category (wages, deductions
// of fixed amounts per pay, accruals of hours and the federal, social
// security, Medicare and Pennsylvania tax categories), salaried employees
// in Pennsylvania holding every category, each with a yearly history
// record per category and selector (wages amounts and hours, deductions,
// accruals, taxes and their subject wages) for January to October, and on
// request the paychecks of those months as journal lines filled up to a
// count of lines with plain ledger lines.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/bench/bench_company.h"

namespace benchpay {

constexpr std::int16_t kYear = 2026;
constexpr int kMonthsPaid = 10;  // January to October

struct BooksSize {
  int employees = 0;
  int weekly = 0;  // the first ones, paid weekly; the others monthly
  int wageCategories = 9;
  int deductionCategories = 4;
  int journalLines = 0;  // 0: no journal lines at all
};

struct PayrollBooks {
  std::int32_t bank = 0, wageExpense = 0, payable = 0;
  std::vector<std::int32_t> wages, deductions, accruals;
  std::int32_t federal = 0, socialSecurity = 0, medicare = 0, state = 0;  // tax categories
  std::int32_t stateTax = 0;  // the Pennsylvania tax record
  std::vector<std::int32_t> employees;
  std::vector<std::vector<std::int32_t>> history;  // by employee: its history records
  // What was written, for the benchmarks' checks: box 1 of every W-2 (the
  // federal subject wages) added up, the journal lines and, by month, the
  // paycheck lines owed as liabilities.
  double federalWages = 0;
  std::int64_t journalLines = 0;
  std::int64_t owedLines[12] = {};
  std::int64_t historyRecords() const;
};

// The tax-table file the program ships, from the resource folder.
std::string ShippedTaxTableBytes();

// Writes the company into the open file; aborts with a message when the
// tables do not load.
PayrollBooks WritePayrollBooks(const BooksSize& size);

// The company file of a benchmark program and the books written into it.
struct PayrollCompany {
  CompanyFileForBench file{kYear};
  PayrollBooks books;
};
// The program's resources opened and every alert answered with its first
// button.
void OpenPayrollProgram();
// That, and a new company file with the books of that size written; the
// file and its folder go with it.
std::unique_ptr<PayrollCompany> NewPayrollCompany(const BooksSize& size);
// The last alert answered.
std::int16_t LastAlert();

// Plain SQLite reading records of the file by their keys, each read once
// per call: the floor of the reads a timed step makes.
class PlainReader {
 public:
  explicit PlainReader(const std::string& path);
  ~PlainReader();
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;
  // Seconds to read the records (type, id) and add up a number of each.
  double ReadSeconds(const std::vector<std::pair<int, std::int32_t>>& records);
  // The same inside one read transaction, as a listing reads one snapshot.
  double ReadSecondsInOneTransaction(const std::vector<std::pair<int, std::int32_t>>& records);
  // Seconds to read every record of the type.
  double ReadTypeSeconds(int type);

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* one_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

// The records an employee's paycheck is worked out from: the card, its
// categories, its history records and the tax records with their rows.
std::vector<std::pair<int, std::int32_t>> PaycheckReads(const PayrollBooks& books, std::size_t employee);

// Stops the benchmark program with a message: a wrong result must not
// pass for a fast one.
[[noreturn]] void Fail(const char* what);

}  // namespace benchpay
