// Sending a report to a spreadsheet (spreadsheet_merge.h).
#include "reports/list/spreadsheet_merge.h"

#include <algorithm>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_export.h"
#include "reports/engine/report_run.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_merge.h"
#include "sys/paths.h"
#include "sys/profile.h"

namespace {

constexpr int kDriverTextRoom = 256;
constexpr std::int16_t kTemplateFilter = 172;
constexpr std::int16_t kGiveUpButton = 1;

struct SpreadsheetWriter {
  std::vector<std::string> targets;
  std::string reportName;
  std::string templateName;
};

bool Write(const char* section, const char* key, const std::string& value, const char* file) {
  return sys::WritePrivateProfileString(section, key, value.c_str(), file) != 0;
}

// The template's path in the program's form: the report's own in the
// templates folder, or one the user finds; empty when he gives up.
std::string TemplatePath(const SpreadsheetWriter& writer) {
  MergeTemplateName = writer.templateName;
  if (!writer.templateName.empty() && CountMergeTemplates(kDestinationSpreadsheet) > 0)
    return GetMergeTemplatePath(kDestinationSpreadsheet, writer.templateName);
  // A report that names no template has nothing to look for: the user
  // picks one.
  if (!writer.templateName.empty()) {
    ParamText(writer.templateName.c_str(), writer.reportName.c_str(), "", "");
    if (ShowAlert(kMissingTemplateAlert, 0) == kGiveUpButton) return std::string();
  }
  FileDialogRequest request = MakeFileDialogRequest(0, kTemplateFilter);
  request.options |= kFileDialogFileMustExist;
  return RunFileDialog(&request) != 0 ? std::string(request.fileName.c_str()) : std::string();
}

// The settings before the table, the table, and the settings the table's
// run gives.
bool WriteSpreadsheetCommand(const char* commandFile, void* context) {
  const auto* writer = static_cast<SpreadsheetWriter*>(context);
  for (const std::string& id : writer->targets) {
    if (!Write("Settings", "AppID", id, commandFile)) return false;
  }
  const std::string path = TemplatePath(*writer);
  MergeTemplateName.clear();
  if (path.empty()) {
    ProgramFailureFlag = 1;
    return false;
  }
  const std::string folder = GetMergeTemplateFolder(kDestinationSpreadsheet);
  if (folder.empty() || !Write("Template", "TemplateFName", sys::NativePath(path.c_str()).c_str(), commandFile))
    return false;
  if (MergeAppId == kWordPerfectMergeAppId &&
      !Write("Settings", "MacroDir", sys::NativePath(folder.c_str()).c_str(), commandFile))
    return false;
  if (!Write("Fill", "x", "x", commandFile)) return false;
  if (AppendReportMergeTable(sys::NativePath(commandFile).c_str()) != 0) return false;
  const MergeTableState& merge = CurrentReportRun.merge;
  const std::int32_t rows = std::max(merge.mergeRow - 1, 0);
  const bool written = Write("BodyTable", "Num", std::to_string(std::min(rows, kMergeTableRowLimit)), commandFile) &&
                       Write("Settings", "LongestLine", std::to_string(merge.longestLine), commandFile) &&
                       Write("Settings", "LinesPerBlock", std::to_string(MergeLinesPerBlock(merge.longestLine)),
                             commandFile);
  CurrentReportRun.merge.columnCount = 0;
  if (written && rows > kMergeTableRowLimit) {
    AlertListStringParams(kMergeTexts, kMergeRowsLeftOutItem, std::to_string(rows - kMergeTableRowLimit).c_str(), "",
                          "", "");
  }
  return written;
}

}  // namespace

std::int32_t MergeLinesPerBlock(std::int32_t longestLine) {
  return std::min(kMergeTableRowLimit / (std::max(longestLine, 0) + 2), kMergeLinesPerBlockLimit);
}

std::vector<std::string> SpreadsheetTargetIds(MergeDriver& driver) {
  std::vector<std::string> ids;
  char id[kDriverTextRoom] = {};
  for (int found = driver.GetFirstID(id, sizeof id); found != 0; found = driver.GetNextID(id, sizeof id)) {
    int canMerge = 1;
    if (driver.CanMerge(id, &canMerge) != 0 && canMerge == 0) ids.emplace_back(id);
  }
  return ids;
}

bool MergePreparedReportToSpreadsheet(MergeDriver& driver, const std::string& reportName,
                                      const std::string& templateName, std::uint32_t timeoutMs) {
  SpreadsheetWriter writer{SpreadsheetTargetIds(driver), reportName, templateName};
  if (writer.targets.empty()) {
    AlertFromStringList(kMergeTexts, kNoSpreadsheetItem);
    ProgramFailureFlag = 1;
    return false;
  }
  CurrentReportRequest.destination = kDestinationSpreadsheet;
  const bool merged = RunWordProcessorMerge(driver, WriteSpreadsheetCommand, &writer, timeoutMs);
  if (!merged) ProgramFailureFlag = 1;
  return merged;
}

bool MergeReportToSpreadsheet(std::int32_t catalogIndex, std::int32_t windowKind) {
  MergeDriver driver;
  if (SpreadsheetTargetIds(driver).empty()) {
    AlertFromStringList(kMergeTexts, kNoSpreadsheetItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!PrepareCheckedReportRun(catalogIndex, windowKind)) return false;
  return MergePreparedReportToSpreadsheet(driver, GetReportCatalogName(catalogIndex).c_str(),
                                          GetReportTemplateName(catalogIndex).c_str(), kReportMergeTimeoutMs);
}
