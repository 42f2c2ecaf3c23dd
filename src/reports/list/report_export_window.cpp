// The export window (report_export_window.h).
#include "reports/list/report_export_window.h"

#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_merge.h"
#include "reports/list/spreadsheet_merge.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kExportProgressTexts = 20050;
constexpr std::int16_t kExportProgressItem = 2;

}  // namespace

std::int32_t ExportWindowDestination(std::int32_t destination) {
  switch (destination) {
    case kDestinationText:
    case kDestinationTabs:
    case kDestinationCommas:
    case kDestinationHtml: return destination;
    default: return kDestinationTabs;
  }
}

bool ExportToFile() {
  if (!HasReportCatalog() || RecordListCount(kRequestedReportList) < 1) return false;
  const std::int32_t report = RecordListBlock(kRequestedReportList)[0];
  if (!IsValidCatalogIndex(report)) return false;
  const std::string name = GetReportCatalogName(report).c_str();
  if (CurrentReportRequest.destination == kDestinationSpreadsheet) {
    MergeDriver driver;
    return MergePreparedReportToSpreadsheet(driver, name, GetReportTemplateName(report).c_str(), kReportMergeTimeoutMs);
  }
  if (CurrentReportRequest.destination == kDestinationWordProcessor) {
    MergeDriver driver;
    return MergePreparedReport(driver, kReportMergeTimeoutMs);
  }
  const std::int32_t destination = ExportWindowDestination(CurrentReportRequest.destination);
  std::string path;
  if (!AskExportFileName(destination, name, &path)) return false;
  CurrentReportRequest.destination = destination;
  const bool progress = OpenProgressWindow(nullptr) != 0;
  SetProgressTitle(name.c_str(), 0, true, nullptr);
  SetProgressMessage(GetIndString(kExportProgressTexts, kExportProgressItem).c_str(), true);
  const bool written = ExportPreparedReport(destination, path, name);
  if (progress) CloseProgressWindow();
  return written;
}

void RegisterReportExportWindow() {
  RegisterKindProc(16, kReportExportKind, [](std::int32_t) {
    ProgramFailureFlag = 0;
    ExportToFile();
  });
}
