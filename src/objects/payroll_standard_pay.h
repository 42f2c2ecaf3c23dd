// An employee's standard pay: the pay lines a normal pay period brings, one
// per payroll category of the employee, kept as a chain of stored lines
// (record type 8, template kind 40) whose first record the employee card
// holds. The lines are built from the employee's categories (its base wage
// line computed from the card), take over the amounts and hours entered in
// the stored chain, and keep only what a person enters: entered wages,
// deductions and accrual hours; computed, tax and expense lines are
// cleared, to be worked out afresh on each paycheck.
//
// Every write happens inside the caller's update. A card that is no
// employee, a missing chain or a missing record leaves the lines as far as
// they were built and reports nothing. Amounts are rounded to cents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/stored_chains.h"
#include "objects/transaction_lines.h"

// The two reserved ids that mark where the accrual and the expense groups
// begin in a list of pay lines; they name no category and are never stored.
constexpr std::int32_t kAccrualGroupMarker = 0x7FFFFFFD;
constexpr std::int32_t kExpenseGroupMarker = 0x7FFFFFFE;
bool IsPayLineMarker(std::int32_t category);

// The employee's categories (its id list of kind 77) in pay-line order:
// hourly wages, other wages, deductions with contributions, taxes,
// accruals, expenses, by name inside a group; the negated markers stand
// before a non-empty accrual and expense group.
std::vector<std::int32_t> EmployeePayLineCategories(std::int32_t card);

// The chain of the card's standard pay (offset 416); 0 when the card
// cannot be used. Setting another chain deletes the one it replaces.
std::int32_t Card_GetStandardPayChain(std::int32_t card);
void Card_SetStandardPayChain(std::int32_t card, std::int32_t chain);
// The tracking category kept in a chain's first record (offset 136).
std::int32_t PayrollRecord_GetCategory(std::int32_t record);
void PayrollRecord_SetCategory(std::int32_t record, std::int32_t category);

// Whether a category's lines are entered rather than computed: with the
// hours flag, an hourly wage or an accrual counted from entered hours;
// without it, a wage, deduction or contribution of an entered amount.
bool PayrollCategory_TakesHours(std::int32_t category, bool hours);

// What a standard pay keeps besides its lines.
struct StandardPayHeader {
  std::string memo;
  std::int32_t category = 0;  // tracking category
  bool printed = false;
};
// Reads the header of a stored chain; false, with the header left as it
// was, when there is none.
bool StandardPay_LoadHeader(std::int32_t chain, StandardPayHeader* header);

// Writes pay lines as the chain of an employee's standard pay: named by the
// employee, scheduled at its pay frequency. Made for one write.
class StandardPayWriter {
 public:
  StandardPayWriter(std::int32_t card, const StandardPayHeader& header);
  const StoredTransaction& Template() const { return template_; }

 private:
  StoredTransaction template_;
};
// Writes every line but the markers over the old chain (0 for a new one);
// gives the first record's id, 0 when nothing was written.
std::int32_t WriteStandardPayChain(const StandardPayWriter& writer, std::int32_t oldChain,
                                   const TransactionLine* lines);

// One stored line of a standard pay as a paycheck takes it: its category,
// account, card, job, hours and signed amount, the counts flag (bit 6) and
// the deposit flag (line status 2).
struct StandardPayLine {
  std::int32_t record = 0;
  std::int32_t category = 0;
  std::int32_t account = 0;
  std::int32_t card = 0;
  std::int32_t job = 0;
  double hours = 0;
  double amount = 0;
  double magnitude = 0;
  bool counts = false;
  bool deposit = false;
};
// The chain's lines in chain order; none for a missing chain.
std::vector<StandardPayLine> StandardPay_ReadLines(std::int32_t chain);
// Keeps a recorded paycheck's printed mark in the chain's first
// record and, when final, its memo as the chain's memo, every record then
// naming that text record. Inside the caller's update.
void StandardPay_KeepPaycheckHeader(std::int32_t chain, const std::string& memo, bool printed, bool final);

// Builds the employee's lines afresh from its categories and the amounts of
// the given chain, keeps the entered ones, and writes them: over the chain,
// or as a new chain with the replace flag. The card takes the chain's id,
// which is given back; without an employee the chain id comes back as is.
std::int32_t StandardPay_Rebuild(std::int32_t card, std::int32_t chain, TransactionLine** lines, bool replace);
// After a change of the employee's pay: the lines are built again from its
// categories, keep the amounts of the lines given (or of the stored chain
// when none are given), and every wage line is worked out again from the
// card's pay; the old chain is deleted and the lines written as a new one
// that the card takes. Gives the new chain's id.
std::int32_t RecalculateStandardPay(std::int32_t card, TransactionLine** lines);
