// The analysis of one job by account: its budget, the budget earned so far
// (budget x percent complete) and its actual activity. A header job covers
// its whole subtree, each sub-job earning by its own percent complete.
#pragma once

#include <cstdint>
#include <vector>

#include "ledger/job_object.h"
#include "sys/cstring.h"

// Row markers of the analysis besides accounts: gross profit (income less
// cost of sales) and net profit before other items.
constexpr std::int32_t kAnalysisGrossProfitRow = 2147483641;
constexpr std::int32_t kAnalysisOperatingProfitRow = 2147483642;

struct JobAnalysisAmounts {
  double budget = 0;
  double actual = 0;
  double earned = 0;
};

// Adds one account's amounts of the job (its subtree for a header job).
void JobObject_SumAccountBudgets(const JobObject& job, std::int32_t accountId, JobAnalysisAmounts& sums,
                                 double percent);
// The amounts of one analysis row, rounded to cents: a detail account, a
// header account (every account under it), a profit row, or the marker
// account of the job's overall totals.
JobAnalysisAmounts JobObject_AnalysisTotals(const JobObject& job, std::int32_t accountId);

// The rows of the analysis: the accounts of income and expenses, and of
// cost of sales and the other classifications when they have accounts
// below their top header, in chart order; each header's accounts are
// followed by a total row carrying the header's negated id. Then the
// gross-profit row after cost of sales, the operating-profit row after
// expenses when other income or other expenses have accounts, and the
// marker account of the job's overall totals at the end, each block
// after the first behind a blank row (0). Only accounts down to the
// level (1 to 4) are rows; a header at that level stands for every
// account under it.
std::vector<std::int32_t> JobAnalysis_Rows(std::int16_t level);

// The amounts of every row, in the order of the rows, computed in one
// pass: each account's amounts are added up over the job's detail jobs
// once, and the header, total and profit rows sum them. A blank row has
// none.
// How a row shows its amounts: not at all for a blank row or a header
// account above the level (it has none of its own there); negated for the
// income and other income accounts, the profit rows and the job's totals
// row, so that income reads positive.
bool JobAnalysis_RowHasAmounts(std::int32_t row, std::int16_t level);
double JobAnalysis_RowSign(std::int32_t row);
// A row's title: the account's name, a total row's after the total prefix,
// a profit row's text (string list 2060); empty for a blank row.
sys::CString JobAnalysis_RowTitle(std::int32_t row);

std::vector<JobAnalysisAmounts> JobAnalysis_RowTotals(const JobObject& job, const std::vector<std::int32_t>& rows);
