// Imports asked for by an outside program (see external_import_requests.h).
#include "interchange/external_import_requests.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"

namespace {

// Turns a numbered request from another program into an unattended import run.
// HandleExternalImportRequest looks the request up in kRequests, then either logs a feature
// refusal or passes the flags and file item to RunExternalImport. The steps share their state
// through the global ImportSettings and the import reader, so order matters: options are set
// before the file is opened, and the field order and header skip come before the run. The
// temporary switches are cleared again on each way out.
constexpr std::int16_t kFileNames = 5058;
constexpr std::int32_t kTimeBillingUnavailable = -125;
constexpr std::int32_t kPayrollUnavailable = -215;
constexpr std::int32_t kCommaFlag = 0x2;
constexpr std::int32_t kHeaderFlag = 0x4;
constexpr std::int32_t kFlag4 = 0x10;
constexpr std::int32_t kFlag5 = 0x20;
constexpr std::int32_t kFlag6 = 0x40;
constexpr std::int32_t kFlag7 = 0x80;
constexpr std::int32_t kFlag8 = 0x100;

// Request kinds and import kinds are separate numberings: request 5 runs import kind 21 with file
// item 22, while request 21 runs import kind 5.
struct RequestRow {
  std::int32_t importKind;
  std::int16_t fileItem;
};

// Entry n - 1: request kind n.
constexpr RequestRow kRequests[31] = {
    {1, 20},  {2, 15},  {3, 23},  {4, 10},  {21, 22}, {6, 11}, {7, 12}, {8, 13},  {9, 14},  {10, 1}, {11, 2},
    {12, 3},  {13, 4},  {14, 5},  {15, 6},  {16, 7},  {17, 8}, {18, 9}, {19, 18}, {20, 19}, {5, 21}, {22, 16},
    {23, 17}, {30, 26}, {31, 28}, {24, 27}, {26, 29}, {25, 30}, {27, 31}, {28, 25}, {29, 24},
};

bool Has(std::int32_t flags, std::int32_t bit) { return (flags & bit) != 0; }

// The kinds a company without the feature cannot import: the refusal, 0
// when the kind may run.
std::int32_t FeatureRefusal(std::int32_t importKind) {
  // These tests take import kinds, not request kinds. Request 27 maps to import kind 26 and needs
  // payroll; request 26 maps to kind 24 and passes.
  if ((importKind == 3 || importKind == 4 || importKind == 13) && !TimeBillingAvailable) return kTimeBillingUnavailable;
  if (importKind == 26 && !PayrollAvailable) return kPayrollUnavailable;
  return 0;
}

// Leaves a log that holds the refusal and the counts.
void LogRefusal(std::int32_t refusal) {
  // No file is read for a refusal, so both record positions are zeroed rather than left from an
  // earlier import.
  ImportReader.recordStart = ImportReader.previousRecordStart = 0;
  ImportSettings.unattended = true;
  ClearImportRunState();
  OpenImportLog(true);
  BeginImportStatus();
  NoteImportError(refusal);
  LogImportRecord();
  ShowImportSummary();
  CloseImportLog();
  ImportSettings.unattended = false;
}

bool OpenRequestFile(std::int16_t fileItem) {
  const sys::CString name = GetIndString(kFileNames, fileItem);
  if (name.IsEmpty() || !CompanyFileSpec.HasPath()) return false;
  const std::string path = FileSpec_FromFolderAndName(CompanyFileSpec.GetDirectory(), name).GetPath().c_str();
  return OpenImportFile(path.c_str(), ImportSettings.delimiterType) == kImportFileOpened;
}

// Columns feed the kind's fields in list order.
void MatchInOrder(std::int32_t importKind) {
  // Fields are numbered from 1, so a kind with three fields gets the order 1, 2, 3.
  ImportFieldOrder.assign(static_cast<std::size_t>(CountImportFields(importKind)), 0);
  for (std::size_t i = 0; i < ImportFieldOrder.size(); ++i) ImportFieldOrder[i] = static_cast<std::int16_t>(i + 1);
}

void SkipHeader() {
  if (ImportSettings.firstRecordIsData || AtImportFileEnd()) return;
  // Reads fields until the record ends, so a header may have any number of columns; a program
  // failure also stops the loop.
  do {
    ReadImportField();
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  if (ProgramFailureFlag == 0) BeginImportRecord();
}

bool RunExternalImport(std::int32_t flags, std::int16_t fileItem) {
  // Must precede OpenRequestFile, which uses the delimiter, and SkipHeader, which tests
  // firstRecordIsData.
  ApplyExternalImportOptions(flags, ImportSettings.importKind);
  ImportSettings.unattended = true;
  ImportSettings.statusOption = 4;
  if (!OpenRequestFile(fileItem)) {
    ImportSettings.unattended = false;
    return false;
  }
  ResetImportReader();
  OpenImportLog(true);
  MatchInOrder(ImportSettings.importKind);
  SkipHeader();
  ImportSettings.quiet = true;
  // No one watches the run: the recordings' alerts take their first answer.
  const bool quietRun = IsQuietRun();
  // The earlier answer is kept in quietRun so that setting and clearing go together; a session
  // already quiet keeps its command line.
  if (!quietRun) SetAlertCommandLine(" QUIET");
  RunImportFromWindow();
  if (!quietRun) SetAlertCommandLine("");
  CloseImportFile();
  ImportSettings.quiet = false;
  ImportSettings.unattended = false;
  // True means the run took place, not that records were imported.
  return true;
}

}  // namespace

bool ExternalImportKind(std::int32_t requestKind, std::int32_t* importKind, std::int16_t* fileItem) {
  if (requestKind < 1 || requestKind > 31) return false;
  *importKind = kRequests[requestKind - 1].importKind;
  *fileItem = kRequests[requestKind - 1].fileItem;
  return true;
}

void ApplyExternalImportOptions(std::int32_t flags, std::int32_t importKind) {
  ImportRunSettings& s = ImportSettings;
  s.delimiterType = Has(flags, kCommaFlag) ? kImportComma : kImportTab;
  s.firstRecordIsData = !Has(flags, kHeaderFlag);
  // For kind 29, 0x40 decides first: 0x60 gives duplicate option 1, 0x50 gives 0, and 0x10 alone
  // gives 2.
  if (importKind == 29) {
    if (Has(flags, kFlag6)) s.duplicateOption = Has(flags, kFlag5) ? 1 : 0;
    else if (Has(flags, kFlag5)) s.duplicateOption = 1;
    else if (Has(flags, kFlag4)) s.duplicateOption = 2;
    else s.duplicateOption = Has(flags, kFlag8) ? 3 : 0;
    s.identificationOption = Has(flags, kFlag6) ? 0 : 1;
    return;
  }
  // Kind 28 leaves identificationOption unchanged.
  if (importKind == 28) {
    s.duplicateOption = Has(flags, kFlag4) ? 1 : Has(flags, kFlag8) ? 2 : 0;
    return;
  }
  // The higher duplicate flag wins, so 0x30 gives 2; with neither 0x40 nor 0x80, identification is
  // 2.
  s.duplicateOption = Has(flags, kFlag5) ? 2 : Has(flags, kFlag4) ? 1 : 0;
  s.identificationOption = Has(flags, kFlag6) ? 0 : Has(flags, kFlag7) ? 1 : 2;
}

bool HandleExternalImportRequest(std::int32_t flags, std::int32_t requestKind) {
  std::int32_t importKind = 0;
  std::int16_t fileItem = 0;
  if (!ExternalImportKind(requestKind, &importKind, &fileItem)) return false;
  // Held for refused and completed requests alike, and cleared below on both paths.
  ImportSettings.updateLockMode = true;
  ImportSettings.importKind = importKind;
  bool ran = false;
  if (const std::int32_t refusal = FeatureRefusal(importKind); refusal != 0) {
    LogRefusal(refusal);
  } else {
    ImportSettings.direction = 1;
    ran = RunExternalImport(flags, fileItem);
  }
  ImportSettings.updateLockMode = false;
  return ran;
}
