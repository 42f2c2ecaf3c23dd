// The jobs analysis report's rows and fields: for the job in selection slot
// 4, the rows of the jobs analysis down to the request's account level,
// each with its title and its budget, budget earned, actual and variance
// (actual less budget earned) on the side the analysis shows them. The
// amounts are worked out once, when the report's list is built.
#pragma once

#include <cstdint>
#include <vector>

// The analysis rows of the request's job (none without one), their amounts
// kept for the fields below.
std::vector<std::int32_t> PrepareJobAnalysisReportRows();

void JobAnalysisJobTitleField(std::int32_t rowId, char* out);  // 26148
void JobAnalysisRowTitleField(std::int32_t rowId, char* out);  // 26149
void JobAnalysisBudgetField(std::int32_t rowId, char* out);    // 26150
void JobAnalysisEarnedField(std::int32_t rowId, char* out);    // 26151
void JobAnalysisActualField(std::int32_t rowId, char* out);    // 26152
void JobAnalysisVarianceField(std::int32_t rowId, char* out);  // 26153
