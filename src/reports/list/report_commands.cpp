// Report commands that go to files (report_commands.h).
#include "reports/list/report_commands.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "data/system_chunks.h"
#include "objects/record_lists.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_export.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_list_window.h"
#include "reports/list/save_report_window.h"
#include "reports/list/saved_custom_reports.h"
#include "reports/styles/report_styles.h"
#include "services/pdf_printing.h"
#include "sys/paths.h"
#include "win/controls.h"
#include "win/window.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kOkItem = 1;
constexpr std::int16_t kCancelItem = 2;
constexpr std::int16_t kFirstFormatItem = 3;
constexpr std::int16_t kPdfItem = 7;
// Radio items 3 to 7 and the destinations they give.
constexpr std::int32_t kItemDestinations[] = {kDestinationTabs, kDestinationCommas, kDestinationText, kDestinationHtml,
                                              kDestinationPdf};
constexpr std::int16_t kExportTexts = 9002;
constexpr std::int16_t kExportFailedItem = 2;
constexpr std::int16_t kSaveFailedItem = 3;
constexpr std::int16_t kFilterDescriptionItem = 10;
constexpr std::int16_t kReportDescriptions = 9001;

void CheckOnly(win::HWND dialog, std::int16_t item) {
  for (std::int16_t i = kFirstFormatItem; i <= kPdfItem; ++i)
    win::SendMessage(win::GetDlgItem(dialog, i), win::BM_SETCHECK, i == item ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

// The save dialog's filter of a file kind: item 10 + destination of string
// list 9002 describes it.
FileDialogRequest SaveRequest(std::int32_t destination, const std::string& name, const char* extension) {
  FileDialogRequest request;
  request.save = 1;
  const std::string pattern = std::string("*") + extension;
  request.filters.push_back({GetIndString(kExportTexts, kFilterDescriptionItem + destination), pattern.c_str()});
  request.filters.push_back({"All Files (*.*)", "*.*"});
  request.defaultExtension = extension + 1;
  request.fileName = (name + extension).c_str();
  request.options = kFileDialogHideReadOnly | kFileDialogPathMustExist | kFileDialogOverwritePrompt;
  return request;
}

// A name fit for a file: characters a file name may not hold become blanks.
std::string FileNameOf(std::string name) {
  for (char& c : name) {
    if (std::string("\\/:*?\"<>|").find(c) != std::string::npos) c = ' ';
  }
  return name;
}

// The style block of the report's user entry, for a context that has none.
void FillStyleBlock(std::int32_t catalogIndex, ReportContext* context) {
  if (std::any_of(context->styleBlock.begin(), context->styleBlock.end(), [](std::uint8_t b) { return b != 0; }))
    return;
  ReadUserBlobEntry(GetUserReportStyleNumber(catalogIndex), context->styleBlock.data());
}

}  // namespace

std::int16_t ExportFormatItem(std::int32_t destination, bool noPdf) {
  for (std::int16_t i = 0; i < 5; ++i) {
    if (kItemDestinations[i] == destination && !(noPdf && destination == kDestinationPdf))
      return static_cast<std::int16_t>(kFirstFormatItem + i);
  }
  return kFirstFormatItem;
}

std::int32_t ExportFormatDestination(std::int16_t item) {
  if (item < kFirstFormatItem || item > kPdfItem) return kDestinationTabs;
  return kItemDestinations[item - kFirstFormatItem];
}

std::int32_t ChooseExportFormat(std::int32_t destination, bool noPdf) {
  win::HWND dialog = OpenDialogWindow(kExportFormatDialog, 1, false);
  if (dialog == nullptr) {
    ProgramFailureFlag = 1;
    return destination;
  }
  if (noPdf) HideDialogItem(dialog, kPdfItem);
  std::int16_t checked = ExportFormatItem(destination, noPdf);
  CheckOnly(dialog, checked);
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  while (item != kOkItem && item != kCancelItem) {
    item = 0;
    RunDialogLoop(true, &item);
    if (item >= kFirstFormatItem && item <= kPdfItem) {
      checked = item;
      CheckOnly(dialog, checked);
    }
  }
  CloseModelessDialog(dialog);
  if (item == kCancelItem) {
    ProgramFailureFlag = 1;
    return destination;
  }
  return ExportFormatDestination(checked);
}

void ExportReportAskingFile(std::int32_t catalogIndex, std::int32_t windowKind) {
  const std::int32_t destination = ChooseExportFormat(kDestinationCommas, false);
  if (ProgramFailureFlag != 0) return;
  const std::string name = FileNameOf(GetReportCatalogName(catalogIndex).c_str());
  if (destination == kDestinationPdf) {
    if (!PrepareCheckedReportRun(catalogIndex, windowKind)) return;
    PrintToPdfAskingName(MakePdfFileName(name.c_str()).c_str(),
                         [](PdfDevice* device, void*) { return DrawReportRunOnPdf(device); },
                         nullptr);
    return;
  }
  std::string path;
  if (!AskExportFileName(destination, name, &path) || !PrepareCheckedReportRun(catalogIndex, windowKind)) return;
  CurrentReportRequest.destination = destination;
  ExportPreparedReport(destination, path, name);
}

bool AskExportFileName(std::int32_t destination, const std::string& name, std::string* path) {
  FileDialogRequest request = SaveRequest(destination, name, ExportExtension(destination));
  if (!RunFileDialog(&request)) {
    ProgramFailureFlag = 1;
    return false;
  }
  *path = request.fileName.c_str();
  return true;
}

bool ExportPreparedReport(std::int32_t destination, const std::string& path, const std::string& name) {
  const std::int32_t result = ExportReportToFile(destination, sys::NativePath(path.c_str()), name);
  if (result > 0) {
    AlertListStringParams(kExportTexts, kExportFailedItem, path.c_str(), std::to_string(result).c_str(), "", "");
    ProgramFailureFlag = 1;
  }
  return result == 0 && ProgramFailureFlag == 0;
}

void SaveReportAsCustom(std::int32_t catalogIndex) {
  // The path of a name in the folder makes the folder when it is missing.
  if (GetCustomReportPath("x.rpt").empty() || !IsValidCatalogIndex(catalogIndex)) return;
  OpenSaveReportWindow(catalogIndex);
}

void ProposedSaveTexts(std::int32_t catalogIndex, std::string* name, std::string* description) {
  const std::optional<ReportContext>& context = ReportContexts[CurrentReportContextIndex];
  if (context && !context->fileName.empty()) {
    *name = StripExtension(context->fileName);
    *description = context->description;
    return;
  }
  *name = FitReportFileName(GetReportCatalogName(catalogIndex).c_str());
  *description = GetIndString(kReportDescriptions, static_cast<std::int16_t>(GetReportDescriptionIndex(catalogIndex))).c_str();
}

bool SaveReportToCustomFile(std::int32_t catalogIndex, const std::string& fileName, const std::string& description) {
  if (!IsValidCatalogIndex(catalogIndex)) return false;
  SaveContextRequest();
  std::optional<ReportContext>& context = ReportContexts[CurrentReportContextIndex];
  if (!context) return false;
  context->reportId = static_cast<std::int16_t>(GetReportCatalogId(catalogIndex));
  context->reportGroup = static_cast<std::int16_t>(GetReportGroup(catalogIndex));
  context->reportSubKey = static_cast<std::int16_t>(GetReportSubKey(catalogIndex));
  FillStyleBlock(catalogIndex, &*context);
  const std::int32_t result = SaveCustomReportFile(CurrentReportContextIndex, fileName, description);
  if (result != 0) {
    AlertListStringParams(kExportTexts, kSaveFailedItem, fileName.c_str(), std::to_string(result).c_str(), "", "");
    return false;
  }
  // The report list opens again with the saved report selected.
  RebuildCustomReportList();
  FreeRecordList(kReportListRows);
  PostAppEvent(kOpenKindForValueQueue, kReportListKind, FindCustomReportIndex(fileName));
  return true;
}
