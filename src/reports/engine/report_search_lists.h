// The record lists of the transaction reports that search by one kind of
// record, built from the current report request. The catalogue's sub-key
// of the report (the request's list sub-key) names the kind searched: 0
// accounts, 1 cards, 2 items, 3 sales, 4 purchases, 5 categories, 6 jobs,
// 7 payroll categories. The records searched are those of the kind's
// filter slot (slot 0, or slot 7 for categories and slot 4 for jobs) in
// slot order, else every one of the kind (for list 343 every banking
// account); each gives its journal lines
// dated in the range of the journal the choice names (6 every journal),
// within the number and amount ranges and of a transaction kind the user
// may see.
// - list 335: the lines of any kind's search.
// - list 343: the lines of an account search, the bank register's report;
//   other kinds leave it empty.
// - list 376: the job allocations of the searched accounts' lines, sorted
//   by account and date; it always searches accounts.
#pragma once

#include <cstdint>

constexpr std::int16_t kSearchedLinesList = 335;
constexpr std::int16_t kSearchedAccountLinesList = 343;
constexpr std::int16_t kSearchedAllocationsList = 376;

// Installs the builders of the lists above.
void RegisterReportSearchLists();
