// Merging a report into a word-processor document (report_merge.h).
#include "reports/list/report_merge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "reports/engine/replacing_file.h"
#include "reports/engine/report_run.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "reports/list/report_dispatch.h"
#include "sys/paths.h"
#include "sys/profile.h"

namespace {

// The line sink takes no context argument, so the open file and the running count reach it through
// this one shared record, which is filled just for the length of a Report_Generate call.
struct MergeFileRun {
  ReplacingFile* file = nullptr;
  std::int32_t records = 0;
};
MergeFileRun gMergeFile;

// Writes a buffer's lines as quoted records, leaving out blank ones; with no merge file set it
// does nothing.
void WriteMergeLines(const ReportLineBuffer& buffer, bool body) {
  if (gMergeFile.file == nullptr) return;
  for (std::int32_t i = 0; i < buffer.height; ++i) {
    const std::string line = MergeDataLine(buffer.lines[static_cast<std::size_t>(i)]);
    if (line.empty()) continue;
    // A failed write can only be signalled through the flag, which ExportReportToMergeFile reads
    // after generation, before it commits.
    if (gMergeFile.file->Write(line) != 0) {
      ProgramFailureFlag = 1;
      return;
    }
    // Lines passed with body false are written too but stay out of the record count.
    if (body) ++gMergeFile.records;
  }
}

// A path without a slash gives ".", so a file name can be appended either way.
std::string FolderOf(const std::string& nativePath) {
  const std::size_t slash = nativePath.rfind('/');
  return slash == std::string::npos ? std::string(".") : nativePath.substr(0, slash);
}

// Travels through the driver as the untyped context, and brings the data file's path back to
// MergePreparedReport for the cleanup.
struct MergeWriter {
  std::string appId;
  std::string dataFile;  // system path, removed after the run
};

// Fills the command file: the data file beside it first, then the settings
// that name it.
bool WriteMergeCommand(const char* commandFile, void* context) {
  auto* writer = static_cast<MergeWriter*>(context);
  // The path is stored before the export starts, so the cleanup finds it even when a later step
  // fails.
  writer->dataFile = FolderOf(sys::NativePath(commandFile).c_str()) + "/" + kMergeDataFileName;
  std::int32_t records = 0;
  if (ExportReportToMergeFile(writer->dataFile, &records) != 0) return false;
  // Only the owner may read or write the report's data.
  chmod(writer->dataFile.c_str(), 0600);
  // A count set beforehand wins over the lines counted: with MergeRecordCount 12 and 30 body
  // lines, "12" is written.
  const std::string count = std::to_string(MergeRecordCount > 0 ? MergeRecordCount : records);
  const bool written =
      sys::WritePrivateProfileString("Settings", "AppID", writer->appId.c_str(), commandFile) != 0 &&
      sys::WritePrivateProfileString("Settings", "NumRecords", count.c_str(), commandFile) != 0 &&
      sys::WritePrivateProfileString("Settings", "MergeFile", writer->dataFile.c_str(), commandFile) != 0;
  // Without a template the command is complete here; a chosen template whose path comes back empty
  // fails the merge.
  if (!written || MergeTemplateName.empty()) return written;
  const std::string templatePath = GetMergeTemplatePath(kDestinationWordProcessor, MergeTemplateName);
  return !templatePath.empty() && sys::WritePrivateProfileString("Settings", "Template",
                                                                 sys::NativePath(templatePath.c_str()).c_str(),
                                                                 commandFile) != 0;
}

}  // namespace

// Turns tab-separated cells into quoted, comma-separated ones, doubling quotes inside a cell: A,
// tab, 5" becomes "A","5""" and a CR LF. A line of only spaces and tabs gives an empty string,
// which the writer skips.
std::string MergeDataLine(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return std::string();
  std::string out = "\"";
  for (char c : line) {
    if (c == '\t') {
      out += "\",\"";
    } else {
      out += c;
      if (c == '"') out += '"';
    }
  }
  return out + "\"\r\n";
}

// Keeps the earlier choice while the driver still lists it, else takes the first target; empty
// means there is none.
std::string MergeTargetId(MergeDriver& driver) {
  const std::vector<std::string> ids = MergingTargetIds(driver);
  if (ids.empty()) return std::string();
  return std::find(ids.begin(), ids.end(), MergeAppId) != ids.end() ? MergeAppId : ids.front();
}

// Asks only when nothing is chosen yet and several targets exist; with none, MergeAppId stays
// empty.
void ChooseMergeWordProcessor(MergeDriver& driver) {
  if (!MergeAppId.empty()) return;
  const std::vector<std::string> ids = MergingTargetIds(driver);
  if (ids.size() == 1) {
    MergeAppId = ids.front();
  } else if (ids.size() > 1) {
    MergeAppId = ShowAlert(kChooseWordProcessorAlert, 0) == 1 ? kWordMergeAppId : kWordPerfectMergeAppId;
  }
}

// Returns 0 on success; records may be null and is left untouched when opening or generating
// fails.
std::int32_t ExportReportToMergeFile(const std::string& nativePath, std::int32_t* records) {
  ReplacingFile file;
  if (const std::int32_t error = file.Open(nativePath)) return error;
  ReportRun& run = CurrentReportRun;
  // Tab-separated cells whose amounts read as the report prints them.
  run.sinkKind = kSinkWordProcessor;
  run.lineSink = WriteMergeLines;
  // The run is shared, so callbacks left in it by another output are cleared.
  run.progress = nullptr;
  run.pageBreak = nullptr;
  run.bodyStart = nullptr;
  run.pageHeight = 0;
  gMergeFile = MergeFileRun{&file, 0};
  Report_Generate(nullptr);
  const std::int32_t written = gMergeFile.records;
  // The record points at the local file, so it must be emptied before this function returns.
  gMergeFile = MergeFileRun{};
  run.lineSink = nullptr;
  if (ProgramFailureFlag != 0) return -1;
  if (records != nullptr) *records = written;
  return file.Commit();
}

// Expects the report to be prepared already, as MergeReport does through PrepareCheckedReportRun.
bool MergePreparedReport(MergeDriver& driver, std::uint32_t timeoutMs) {
  MergeWriter writer{MergeTargetId(driver), std::string()};
  if (writer.appId.empty()) {
    AlertFromStringList(kMergeTexts, kMergeNoTargetItem);
    ProgramFailureFlag = 1;
    return false;
  }
  MergeAppId = writer.appId;
  CurrentReportRequest.destination = kDestinationWordProcessor;
  const bool merged = RunWordProcessorMerge(driver, WriteMergeCommand, &writer, timeoutMs);
  // The count serves a single merge, whether it succeeded or not.
  MergeRecordCount = 0;
  // The driver has removed the command file; the data file and then the
  // folder go here.
  if (!writer.dataFile.empty()) {
    std::remove(writer.dataFile.c_str());
    // rmdir removes only an empty folder, hence the data file goes first.
    rmdir(FolderOf(writer.dataFile).c_str());
  }
  if (!merged) ProgramFailureFlag = 1;
  return merged;
}

bool MergeReport(std::int32_t catalogIndex, std::int32_t windowKind) {
  MergeDriver driver;
  // Checked before the preparation, so a missing word processor is reported without that work.
  if (MergeTargetId(driver).empty()) {
    AlertFromStringList(kMergeTexts, kMergeNoTargetItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!PrepareCheckedReportRun(catalogIndex, windowKind)) return false;
  // A report sent from the list fills no template chosen for another merge
  // and counts its own body lines.
  MergeTemplateName.clear();
  MergeRecordCount = 0;
  return MergePreparedReport(driver, kReportMergeTimeoutMs);
}
