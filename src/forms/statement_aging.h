// Statement aging: each open sale of a customer's statement is aged into a
// bucket by days overdue or by months, its balance added to the bucket and
// to the total due, and late-payment interest charged on the amount left
// unpaid after the due date. The results go to the working values of the
// form (0 to 3 the buckets, 4 the total due, 5 the interest, 7 the row's
// balance), which the print run clears before each form.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr std::int32_t kStatementBucketCount = 4;
constexpr std::int32_t kTotalDueSlot = 4;
constexpr std::int32_t kInterestSlot = 5;
constexpr std::int32_t kRowBalanceSlot = 7;
// Run option bits: the statement kind, and interest added to the current
// bucket and the total due.
constexpr std::uint32_t kStatementKindOption = 1u << 6;
constexpr std::uint32_t kInterestInBalanceOption = 1u << 9;

struct AgingRule {
  bool byDays = true;
  std::int32_t limit1 = 30;
  std::int32_t limit2 = 60;
};
// The company's aging mode and limits.
AgingRule CompanyAgingRule();

// 0 current, 1 to 3 overdue by the rule; a sale dated after the statement
// is current when aging by days.
std::int32_t AgingBucket(const AgingRule& rule, DayNumber statementDate, DayNumber saleDate, DayNumber dueDate);

// A journal line applied to the sale, in the order of its index.
struct AppliedLine {
  DayNumber date = 0;
  std::int32_t yearEnd = 0;
  bool credit = false;
  double amount = 0;
};
// Interest on the amount left unpaid from the due date to the statement
// date: the lines up to the statement date raise (debits) or lower
// (credits) the amount; each stretch after the due date with an amount
// above 0 accrues days x amount x daily rate. Rounded to cents.
double AccruedInterest(const std::vector<AppliedLine>& lines, DayNumber dueDate, DayNumber statementDate,
                       std::int32_t statementYearEnd, double dailyRate);

// Field 26225 while a statement is drawn: the sale's balance on the
// statement date as its aging takes it, so that its row agrees with the
// total due; elsewhere the amount due at the report's start date.
void StatementRowBalanceDueField(std::int32_t id, char* out);

// Field 25391: ages the sale (a journal line by its negated id ages
// nothing) on the running statement's date and gives its balance (or the
// row balance, when the company shows row balances on other statements).
void StatementAgeSaleField(std::int32_t id, char* out);
