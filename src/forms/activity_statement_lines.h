// The rows of a customer's activity statement: the customer's receivables
// lines dated within the statement's period, one per transaction, in date
// order, and the balance brought forward into the period.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

// One receivables line of the customer as the statement walk reads it.
struct ActivityLine {
  std::int32_t id = 0;
  std::int32_t transaction = 0;
  DayNumber date = 0;
  std::int32_t yearEnd = 0;
  std::uint32_t flags = 0;
  std::int16_t journalClass = 0;
};

// The lines kept as rows, in the order given (date order): the first line
// of each transaction, without the lines of roles 3 to 5 (flags bits 4-7)
// outside journal class 3. A row moves the running balance by its
// transaction's lines applied to the customer as it is drawn.
std::vector<std::int32_t> ReduceActivityLines(const std::vector<ActivityLine>& lines);

// The statement's rows for the customer within the running period, as
// negated journal line ids. Ages the customer's sales dated before the
// period on the day before it, and leaves the balance brought forward (the
// total due, less the interest when the run adds interest to the balance)
// in working value 6, which the rows' running balance moves from; then ages
// the sales dated up to the statement date on it into the aging slots the
// statement's foot shows.
std::vector<std::int32_t> ActivityStatementLineIds(std::int32_t customer);
