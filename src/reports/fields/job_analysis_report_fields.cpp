// The jobs analysis report's rows and fields (job_analysis_report_fields.h).
#include "reports/fields/job_analysis_report_fields.h"

#include <map>
#include <string>

#include "ledger/job_analysis.h"
#include "ledger/job_object.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int32_t kJobSlot = 4;
constexpr std::int16_t kDeepestLevel = 4;
constexpr int kIndentPerLevel = 2;

struct ReportRow {
  JobAnalysisAmounts sums;
  bool shown = false;
  double sign = 1;
};

std::int32_t reportJob = 0;
std::map<std::int32_t, ReportRow> reportRows;

std::int16_t RequestLevel() {
  const std::int32_t level = CurrentReportRequest.accountLevel;
  return static_cast<std::int16_t>(level < 1 || level > kDeepestLevel ? kDeepestLevel : level);
}

std::int16_t IndentOf(std::int32_t row) {
  if (row >= kAnalysisGrossProfitRow) return 0;
  const RecordImage account(kRecordTypeAccount, row < 0 ? -row : row);
  const std::int16_t level = account.Get<std::int16_t>(account::kLevel);
  return static_cast<std::int16_t>(level > 1 ? kIndentPerLevel * (level - 1) : 0);
}

// The row's amount on its shown side; 0 for a row without amounts.
template <typename Pick>
void WriteRowAmount(std::int32_t rowId, char* out, Pick pick) {
  const auto it = reportRows.find(rowId);
  const bool shown = it != reportRows.end() && it->second.shown;
  WriteMoneyValue(shown ? it->second.sign * pick(it->second.sums) : 0, out);
}

}  // namespace

std::vector<std::int32_t> PrepareJobAnalysisReportRows() {
  reportRows.clear();
  const std::vector<std::int32_t>& slot = CurrentReportRequest.filterSlots[kJobSlot];
  reportJob = slot.empty() ? 0 : slot.front();
  if (reportJob == 0) return {};
  JobObject job;
  JobObject_Construct(job, reportJob);
  if (job.jobId == 0) return {};
  const std::int16_t level = RequestLevel();
  const std::vector<std::int32_t> rows = JobAnalysis_Rows(level);
  const std::vector<JobAnalysisAmounts> totals = JobAnalysis_RowTotals(job, rows);
  for (std::size_t i = 0; i < rows.size() && i < totals.size(); ++i) {
    if (rows[i] == 0) continue;
    reportRows[rows[i]] = {totals[i], JobAnalysis_RowHasAmounts(rows[i], level), JobAnalysis_RowSign(rows[i])};
  }
  return rows;
}

void JobAnalysisJobTitleField(std::int32_t /*rowId*/, char* out) {
  JobObject job;
  JobObject_Construct(job, reportJob);
  if (job.jobId == 0) {
    WriteTextValue(std::string(), out);
    return;
  }
  WriteTextValue(Job_GetNumberText(job) + " " + JobObject_GetName(job), out);
}

void JobAnalysisRowTitleField(std::int32_t rowId, char* out) {
  if (rowId == 0) {
    WriteTextValue(std::string(), out);
    return;
  }
  WriteTextValue(std::string(static_cast<std::size_t>(IndentOf(rowId)), ' ') + JobAnalysis_RowTitle(rowId).c_str(), out);
}

void JobAnalysisBudgetField(std::int32_t rowId, char* out) {
  WriteRowAmount(rowId, out, [](const JobAnalysisAmounts& s) { return s.budget; });
}

void JobAnalysisEarnedField(std::int32_t rowId, char* out) {
  WriteRowAmount(rowId, out, [](const JobAnalysisAmounts& s) { return s.earned; });
}

void JobAnalysisActualField(std::int32_t rowId, char* out) {
  WriteRowAmount(rowId, out, [](const JobAnalysisAmounts& s) { return s.actual; });
}

void JobAnalysisVarianceField(std::int32_t rowId, char* out) {
  WriteRowAmount(rowId, out, [](const JobAnalysisAmounts& s) { return s.actual - s.earned; });
}
