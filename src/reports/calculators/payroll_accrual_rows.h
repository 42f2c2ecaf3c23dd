// The rows of the payroll accrual reports (record list 382): hours that
// employees accrue in accrual categories and the hours they use through the
// wages linked to those accruals. The list holds row numbers 1, 2, 3 ...
// of a table worked out when the list is built; the report's computed
// fields read each row's columns by its number.
//
// The activity report (report 95) has one row per paycheck line and per
// month of payroll history, so that a running balance can be printed; the
// other reports one row per employee and accrual category with the opening
// hours, hours accrued and used, the balance and its value.
//
// Building list 382 replaces the current row builder; the report run drops
// it when the report ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dates.h"

constexpr std::int16_t kPayrollAccrualList = 382;
constexpr std::int32_t kAccrualActivityReport = 95;
// The sort fields that replace the format's sort levels: employee, then
// category.
constexpr std::int32_t kAccrualEmployeeSortField = 25965;
constexpr std::int32_t kAccrualCategorySortField = 25966;

// Row kinds of the activity rows.
constexpr std::int32_t kAccrualRowLine = 0;
constexpr std::int32_t kAccrualRowEarlierOnly = 3;
constexpr std::int32_t kAccrualRowOpeningOnly = 4;

// One paycheck line the walk hands to the rows.
struct AccrualLine {
  std::int32_t id = 0;
  std::int32_t employee = 0;
  std::int32_t category = 0;
  std::int32_t detail = 0;
  std::int32_t transaction = 0;
  DayNumber date = 0;
  double hours = 0;
};

struct AccrualActivityRow {
  std::int32_t employee = 0;
  std::int32_t category = 0;
  std::int32_t wageCategory = 0;  // hours used: the wage of the line
  std::int32_t detail = 0;
  double hours = 0;
  DayNumber date = 0;
  std::int32_t detailWord1 = 0;
  std::int32_t detailWord2 = 0;
  std::int32_t transaction = 0;  // -1 for a row of payroll history
  std::int32_t rowKind = kAccrualRowLine;
};

struct AccrualBalanceRow {
  std::int32_t employee = 0;
  std::int32_t category = 0;
  double opening = 0;
  double accrued = 0;
  double used = 0;
  double balance = 0;
  double value = 0;
};

class PayrollAccrualRows {
 public:
  PayrollAccrualRows() = default;
  PayrollAccrualRows(const PayrollAccrualRows&) = delete;
  PayrollAccrualRows& operator=(const PayrollAccrualRows&) = delete;
  virtual ~PayrollAccrualRows() = default;
  virtual std::int32_t GetRowEmployee(std::int32_t row) const = 0;
  virtual std::int32_t GetRowCategory(std::int32_t row) const = 0;
  // Completes the table over the employees and appends the row numbers.
  virtual void BuildRows(std::int16_t list, const std::vector<std::int32_t>& employees) = 0;
  virtual void AddLine(const AccrualLine& line, std::int32_t linkedAccrual) = 0;
  // Fills the list from the current report request.
  void Build(std::int16_t list);

  // Whether the last row the report asked about began a new employee and
  // category, and that row's employee and category; a new table starts a
  // group.
  std::int32_t groupChanged = 1;
  std::int32_t groupEmployee = 0;
  std::int32_t groupCategory = 0;

 protected:
  virtual void Clear() = 0;
  // The accrual categories of the run: those chosen in filter slot 1, or
  // every accrual category.
  std::vector<std::int32_t> RunCategories() const;
  bool CategoryChosen(std::int32_t category) const;
  bool EmployeeChosen(std::int32_t employee) const;
  DayNumber YearStart() const;

 private:
  void WalkPaychecks(const std::vector<std::int32_t>& employees);
};

class AccrualActivityRows : public PayrollAccrualRows {
 public:
  std::int32_t GetRowEmployee(std::int32_t row) const override;
  std::int32_t GetRowCategory(std::int32_t row) const override;
  void BuildRows(std::int16_t list, const std::vector<std::int32_t>& employees) override;
  void AddLine(const AccrualLine& line, std::int32_t linkedAccrual) override;

  // Row n (1-based); null outside the table.
  const AccrualActivityRow* Row(std::int32_t row) const;
  // Used hours count down.
  double SignedHours(std::int32_t row) const;
  bool IsAccrual(std::int32_t row) const;
  std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }


 protected:
  void Clear() override { rows_.clear(); }

 private:
  void ScanHistory(std::int32_t employee, std::int32_t category, const std::vector<DayNumber>& monthStarts,
                   bool metInPaychecks, std::vector<AccrualActivityRow>* scan) const;
  std::vector<AccrualActivityRow> rows_;
};

class AccrualBalanceRows : public PayrollAccrualRows {
 public:
  std::int32_t GetRowEmployee(std::int32_t row) const override;
  std::int32_t GetRowCategory(std::int32_t row) const override;
  void BuildRows(std::int16_t list, const std::vector<std::int32_t>& employees) override;
  void AddLine(const AccrualLine& line, std::int32_t linkedAccrual) override;

  const AccrualBalanceRow* Row(std::int32_t row) const;
  std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }

 protected:
  void Clear() override { rows_.clear(); }

 private:
  AccrualBalanceRow* FindRow(std::int32_t employee, std::int32_t category);
  std::vector<AccrualBalanceRow> rows_;
};

// The hours in the employee's payroll history of the category from one day
// to another of the payroll year (whole months from the history, part
// months corrected by the posted paycheck lines); 0 when from is after to.
double AccrualHistoryHours(std::int32_t employee, std::int32_t category, DayNumber from, DayNumber to);
// The hours carried over into the payroll year for an accrual category.
double AccrualCarryOver(std::int32_t employee, std::int32_t category);

// The row builder of the last build of list 382; null when none.
PayrollAccrualRows* CurrentPayrollAccrualRows();
void DestroyPayrollAccrualRows();
// Installs the builder of list 382.
void RegisterPayrollAccrualList();
