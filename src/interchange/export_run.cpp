// The export run (see the design notes in the header).
#include "interchange/export_run.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_access.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "interchange/export_record_writer.h"
#include "interchange/export_selection.h"
#include "interchange/export_writer.h"
#include "interchange/import_dialogs.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/progress_window.h"

ExportChoiceSettings ExportChoices;
ExportCountsRecord ExportCounts;

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kImportKindNames = 5051;
constexpr std::int16_t kItemNothingToExport = 85;
constexpr std::int16_t kItemProgressMessage = 80;
constexpr std::int16_t kItemProgressHeading = 83;
constexpr std::int16_t kItemWrittenCount = 138;
constexpr std::int16_t kItemUnreadableCount = 139;
constexpr std::int16_t kItemUnreadableNotice = 140;
constexpr std::int32_t kRunStopButton = 9401;

sys::CString SummaryReport;

sys::CString WithCount(std::int16_t item, std::int32_t count) {
  sys::CString text = GetIndString(kRunTexts, item);
  SubstituteParams(text, LongToString(count).c_str(), "", "", "");
  return text;
}

void WriteHeaderLine(const std::vector<std::int16_t>& fields) {
  for (const std::int16_t field : fields) {
    std::string name = ExportFieldName(ImportSettings.importKind, field).c_str();
    if (!name.empty() && name.back() == ':') name.pop_back();
    WriteExportField(name.c_str(), ',', ExportValueKind::kProgramValue);
  }
  EndExportRecord();
}

void MakeSummary() {
  SummaryReport = WithCount(kItemWrittenCount, ExportCounts.written) + "\r\n";
  if (ExportCounts.unreadable > 0) SummaryReport += WithCount(kItemUnreadableCount, ExportCounts.unreadable) + "\r\n";
}

// Writes the last block, closes the file and deletes it when the run
// failed or wrote nothing.
void FinishExportFile() {
  FlushExportOutput();
  const bool keep = ProgramFailureFlag == 0 && ExportBytesWritten() > 0;
  const sys::CString path = ImportReader.filePath;
  CloseImportFile();
  if (!keep && path.GetLength() > 0) FSDelete(path.c_str());
}

}  // namespace

bool IsExportKindOffered(std::int32_t kind) { return ExportRecordType(kind) != 0; }

std::int16_t ExportRecordType(std::int32_t kind) {
  switch (kind) {
    case 1:
    case 25: return 4;
    case 5:
    case 21: return 7;
    case 6:
    case 7:
    case 8:
    case 9: return 11;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: return 16;
    case 19: return 30;
    case 20: return 36;
    case 24: return 13;
    case 28: return 20;
    case 29: return 14;
    default: return 0;
  }
}

std::vector<std::int16_t> ExportFieldNumbers() {
  const ImportFieldList list(ImportSettings.importKind);
  std::vector<std::int16_t> fields;
  for (std::size_t p = 0; p < ImportFieldOrder.size(); ++p) {
    const std::int16_t position = ImportFieldOrder[p];
    if (position <= 0) continue;
    if (fields.size() < static_cast<std::size_t>(position)) fields.resize(static_cast<std::size_t>(position), 0);
    fields[static_cast<std::size_t>(position - 1)] = list.GetField(static_cast<std::int32_t>(p) + 1);
  }
  return fields;
}

sys::CString ExportFieldName(std::int32_t kind, std::int16_t field) { return ImportFieldName(kind, field); }

void RunExport(const sys::CString& title, const sys::CString& message, bool allowEmpty) {
  const bool quiet = ImportSettings.quiet;
  const std::int32_t kind = ImportSettings.importKind;
  ExportCounts = ExportCountsRecord{};
  if (!quiet) SetProgressMessage(message.c_str(), true);
  const std::vector<std::int16_t> fields = ExportFieldNumbers();
  if (ProgramFailureFlag == 0) {
    RegisterExportSelection();
    BuildRecordList(kExportRecordList);
  }
  const std::int32_t total = RecordListCount(kExportRecordList);
  if (ProgramFailureFlag == 0 && total == 0 && !allowEmpty) {
    if (!quiet) AlertFromStringList(kRunTexts, kItemNothingToExport);
    ProgramFailureFlag = 1;
  }
  if (ProgramFailureFlag == 0) {
    if (!quiet) UpdateProgress(0, total, title.c_str(), message.c_str());
    if (!ImportSettings.firstRecordIsData) WriteHeaderLine(fields);
    const std::int16_t recordType = ExportRecordType(kind);
    for (std::int32_t i = 0; i < total && ProgramFailureFlag == 0; ++i) {
      const std::int32_t id = RecordListBlock(kExportRecordList)[i];
      if (WriteExportRecord(kind, fields, recordType, id)) {
        ++ExportCounts.written;
      } else {
        ++ExportCounts.unreadable;
      }
      if (!quiet) UpdateProgress(i + 1, total, title.c_str(), message.c_str());
    }
  }
  FreeRecordList(kExportRecordList);
}

void RunExportFile() {
  const bool quiet = ImportSettings.quiet;
  const std::int32_t kind = ImportSettings.importKind;
  const sys::CString kindName = GetIndString(kImportKindNames, static_cast<std::int16_t>(kind));
  const sys::CString title = GetIndString(kRunTexts, kItemProgressHeading);
  sys::CString message = GetIndString(kRunTexts, kItemProgressMessage);
  SubstituteParams(message, kindName.c_str(), "", "", "");
  if (!IsExportKindOffered(kind) || IsImportKindRestricted(kind, !quiet)) ProgramFailureFlag = 1;
  const bool windowOpen = !quiet && ProgramFailureFlag == 0;
  if (windowOpen) {
    OpenProgressWindow(nullptr);
    SetProgressTitle(title.c_str(), kRunStopButton, false, "");
  }
  SetExportFormulaGuard(ExportChoices.guardFormulas);
  if (ProgramFailureFlag == 0) RunExport(title, message, false);
  if (windowOpen) {
    // Closing the window keeps the failure flag a Stop set.
    const std::int32_t failure = ProgramFailureFlag;
    ProgramFailureFlag = 0;
    CloseProgressWindow();
    ProgramFailureFlag = failure;
  }
  FinishExportFile();
  MakeSummary();
  if (!quiet && !ImportSettings.unattended && ExportCounts.unreadable > 0) {
    sys::CString notice = GetIndString(kRunTexts, kItemUnreadableNotice);
    SubstituteParams(notice, LongToString(ExportCounts.unreadable).c_str(), "", "", "");
    ShowMessage(notice.c_str());
  }
  ImportSettings.direction = 0;
  ImportFieldOrder.clear();
}

const sys::CString& ExportSummaryReport() { return SummaryReport; }
