// The job reports' fields: a job's profit before the report's start, a job
// account's balance at that date, budget amounts signed by the account's
// side, the job's opening and period ledger amounts, and the texts that join
// a job's number and name.
#pragma once

#include <cstdint>

// The job's balance on the account before the report's from date, from the
// job-account record (journal-line kind when fromLines, else allocation
// kind) and the period's lines or allocation rows dated before that day.
double JobAccountOpeningBalance(std::int32_t job, std::int32_t account, bool fromLines);
// The job's net profit before the report's from date.
double JobProfitBeforeDate(std::int32_t job);
// The job's ledger total over the report's periods of its fiscal year, less
// the allocation rows of the from date's period dated after it; for a later
// year the allocation rows from the year's start to the from date. To cents.
double JobOpeningBalance(std::int32_t job);

// A job-budget record's period amounts over the report's columns (first
// to last period of its fiscal year) and over its year to date, corrected
// to the report's dates by the job's journal lines on the account (by the
// allocation rows in the reports that list them); and its balance through
// the from date. To cents; 0 for a missing record.
double GetJobAccountColumnsTotal(std::int32_t budget);
double GetJobAccountYearToDate(std::int32_t budget);
double GetJobAccountThroughStart(std::int32_t budget);
// The balance before the report's from date of the job and account of an
// allocation row, from their allocation-kind budget record (its openings
// and earlier periods for balance classes or a later year, else the
// periods of the start's year before its period) and the pair's allocation
// rows of the start's period dated before the start.
void GetJobAccountOpeningBalance(std::int32_t allocationId, double* out);
// The pair's balance at the report's from date: through the start for the
// years the budget records keep; for a later year the record's openings and
// every period of both years kept, with the pair's allocation rows of that
// year up to the from date. To cents.
double GetJobAccountOpeningForYear(std::int32_t job, std::int32_t account);
// The row's balance before the from date by the report and its year: an
// allocation row's (reports 424, 427), a job-budget record's, or a later
// year's allocation row's in the reports of allocation rows; else 0.
double RowOpeningBalance(std::int32_t row);

// The job and account pairs of the job balance report, numbered from 1 in
// the order added; the report's list holds the numbers.
struct JobAccountAmount {
  std::int32_t job;
  std::int32_t account;
  double amount;
};
void ClearJobAccountAmounts();
std::int32_t AddJobAccountAmount(std::int32_t job, std::int32_t account, double amount);

// Job fields.
void JobNegatedIncomeTotalField(std::int32_t job, char* out);
void JobNegatedProfitTotalField(std::int32_t job, char* out);
void JobNegatedIncomeOpeningField(std::int32_t job, char* out);
void JobCostOpeningField(std::int32_t job, char* out);
void JobExpenseOpeningField(std::int32_t job, char* out);
void JobNegatedIncomePeriodField(std::int32_t job, char* out);
void JobCostPeriodField(std::int32_t job, char* out);
void JobExpensePeriodField(std::int32_t job, char* out);
void JobNumberField(std::int32_t job, char* out);
void JobNameIfNumberedField(std::int32_t job, char* out);
void JobNumberAndNameField(std::int32_t job, char* out);
void JobTextAndNameField(std::int32_t job, char* out);
// Journal-line fields.
void JournalLineNegatedAmountField(std::int32_t line, char* out);
void JournalLineJobOpeningField(std::int32_t line, char* out);
// Allocation-row fields.
void AllocationProfitBeforeDateField(std::int32_t row, char* out);
void AllocationSignedAmountField(std::int32_t row, char* out);
void AllocationDateFirstColumnField(std::int32_t row, char* out);
void AllocationDateSecondColumnField(std::int32_t row, char* out);
// Job-budget fields.
void BudgetJobField(std::int32_t budget, char* out);
void BudgetAccountAtLevelField(std::int32_t budget, char* out);
void BudgetSignedAmountBField(std::int32_t budget, char* out);
void BudgetEarnedAmountBField(std::int32_t budget, char* out);
void BudgetSignedAmountAField(std::int32_t budget, char* out);
void BudgetNegatedAmountBField(std::int32_t budget, char* out);
void BudgetEarnedNegatedAmountBField(std::int32_t budget, char* out);
void BudgetNegatedAmountAField(std::int32_t budget, char* out);
void BudgetSignedPeriodField(std::int32_t budget, char* out);
void BudgetSignedOpeningField(std::int32_t budget, char* out);
// Row fields of the job-account reports (the row is a pair number, a
// job-budget record, an allocation row or a journal line by the report and
// its year).
void RowAccountField(std::int32_t row, char* out);
void RowJobField(std::int32_t row, char* out);
void ColumnsActivityField(std::int32_t row, char* out);
void YearToDateActivityField(std::int32_t row, char* out);
// Also adds the shown amount to working value 2.
void BalanceAtStartField(std::int32_t row, char* out);
void RowOpeningBalanceField(std::int32_t row, char* out);  // 26317
// Unless the report's job-detail switch is 0 (then 0 and nothing added):
// adds the row's opening (as 26317 outside the allocation-pair reports) to
// working value 2 and its budgeted amount to working value 3, and gives 1.
void RowAccumulationField(std::int32_t row, char* out);  // 26261
// The row's budgeted amount in its account's sign: its own job-budget
// record's for the years kept, for a later year (reports of allocation rows
// only) that of the allocation row's job and account.
void RowActivityField(std::int32_t row, char* out);  // 25514
// The allocation row's line text: its sale or purchase line's description,
// else its journal line's memo (the second memo string when the first is
// empty); the first line of it.
void AllocationLineTextField(std::int32_t row, char* out);  // 26057
void NegatedColumnsActivityField(std::int32_t row, char* out);
void NegatedYearToDateActivityField(std::int32_t row, char* out);
// Working values 2 and 3, cleared once read.
void TakeWorkingValue2Field(std::int32_t id, char* out);
void TakeWorkingValue3Field(std::int32_t id, char* out);
