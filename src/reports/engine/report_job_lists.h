// The record lists of the job and category reports, built from the current
// report request (report_list_filters.h says which request words the lists
// read). Jobs and categories share one record type; slot 4 chooses jobs and
// slot 7 categories, and a job counts as chosen when a job above it is.
// - list 387: the allocations of the chosen jobs, job by job (the choice 1
//   takes the second group of allocations).
// - list 388: the account totals of the chosen jobs on income and expense
//   accounts; with no job chosen, every job's, account by account. For the
//   jobs analysis report the analysis rows of the job slot 4 holds.
// - list 423: the categories slot 7 takes, by number.
// - list 428: every account total of the jobs and categories slot 7 takes.
// - list 386: the allocations of the jobs of the customers slot 0 takes (of
//   every customer by name when it is empty), customer by customer.
// - lists 424 and 427: the category allocations, dated in the range, of the
//   accounts slot 0 takes (any journal), else of every detail account (the
//   journal the choice names, 6 every journal), whose category slot 7
//   takes and whose line passes the report's line filters: card (slot 3),
//   job (slot 4; a line spread over jobs when any of its jobs is chosen),
//   number, amount and entry-date ranges, memo, user (slot 8) and currency
//   (slot 9). List 424 is sorted by account, then category; 427 the other
//   way round.
// - lists 425 and 341: for the detail jobs and categories slot 7 takes, the
//   account totals on income and expense accounts with an amount in the
//   request's period range of its fiscal year; for the next fiscal year,
//   which no totals record holds, the allocations dated in the range.
// - list 426: the numbers 1..n of a new table of (job, account, amount)
//   entries: for each job and category slot 7 takes (every one by number
//   when it is empty), its balance at the to date on each detail asset,
//   liability and equity account that has one; the current-earnings account
//   holds the job's income less expenses of the to date's fiscal year and
//   the retained-earnings account those of the earlier years. With the
//   second choice 1, one entry (job 0) per account with the sum over them.
#pragma once

#include <cstdint>

constexpr std::int16_t kChosenJobAllocationsList = 387;
constexpr std::int16_t kJobAccountTotalsList = 388;
constexpr std::int16_t kReportCategoriesList = 423;
constexpr std::int16_t kJobAndCategoryTotalsList = 428;
constexpr std::int16_t kCustomerJobAllocationsList = 386;
constexpr std::int16_t kCategoryAllocationsList = 424;
constexpr std::int16_t kCategoryAllocationsByCategoryList = 427;
constexpr std::int16_t kJobActivityList = 425;
constexpr std::int16_t kJobActivityList2 = 341;
constexpr std::int16_t kJobBalancesList = 426;

// Installs the builders of the lists above.
void RegisterReportJobLists();
