// The record lists of the job and category reports, built from the current
// report request (report_list_filters.h says which request words the lists
// read). Jobs and categories share one record type; slot 4 chooses jobs and
// slot 7 categories, and a job counts as chosen when a job above it is.
// - list 387: the allocations of the chosen jobs, job by job (the choice 1
//   takes the second group of allocations).
// - list 388: the account totals of the chosen jobs on income and expense
//   accounts; with no job chosen, every job's, account by account.
// - list 423: the categories slot 7 takes, by number.
// - list 428: every account total of the jobs and categories slot 7 takes.
#pragma once

#include <cstdint>

constexpr std::int16_t kChosenJobAllocationsList = 387;
constexpr std::int16_t kJobAccountTotalsList = 388;
constexpr std::int16_t kReportCategoriesList = 423;
constexpr std::int16_t kJobAndCategoryTotalsList = 428;

// Installs the builders of the lists above.
void RegisterReportJobLists();
