// The import run: settings, field lists, status codes, the log, the summary
// and the run itself (see the design notes in the header).
#include "interchange/import_run.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_access.h"
#include "core/file_dialogs.h"
#include "core/file_errors.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/file_error_alert.h"
#include "data/file_spec.h"
#include "data/updates.h"
#include "interchange/import_reader.h"
#include "objects/window_kinds.h"
#include "sys/files.h"
#include "sys/errors.h"
#include "sys/paths.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

ImportRunSettings ImportSettings;
std::vector<std::int16_t> ImportFieldOrder;
std::int32_t ImportStatusCode = 0;
ImportCountsRecord ImportCounts;

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kImportKindNames = 5051;
constexpr std::int16_t kFileNames = 5072;
constexpr std::int16_t kErrorTexts = 5081;
constexpr std::int16_t kWarningTexts = 5082;
constexpr std::int16_t kBankImportTexts = 1480;

constexpr std::int16_t kItemProgressMessage = 78;  // + direction
constexpr std::int16_t kItemProgressHeading = 81;  // + direction
constexpr std::int16_t kItemErrorLine = 93;
constexpr std::int16_t kItemWarningLine = 94;
constexpr std::int16_t kItemCleanCount = 95;
constexpr std::int16_t kItemRejectedCount = 96;
constexpr std::int16_t kItemWarningCount = 97;
constexpr std::int16_t kItemLogUnwritable = 98;
constexpr std::int16_t kItemSummaryHeading = 100;
constexpr std::int16_t kItemSummaryKind = 101;
constexpr std::int16_t kItemCompanyFileBusy = 102;
constexpr std::int16_t kItemDelimiterName = 70;  // + delimiter type
constexpr std::int16_t kItemTextFiles = 105;
constexpr std::int16_t kItemQifFiles = 106;
constexpr std::int16_t kItemStoppedAfter = 107;
constexpr std::int16_t kItemFrameworkLogName = 50;
constexpr std::int16_t kItemBankLogName = 51;
constexpr std::int16_t kItemBankLogUnwritable = 25;
constexpr std::int16_t kItemQifVariantName = 34;

constexpr std::int16_t kSummaryDialog = 5080;
constexpr std::int32_t kSummaryKindItem = 4;
constexpr std::int32_t kSummaryReportItem = 6;
constexpr std::int32_t kSummaryLinesItem = 7;
constexpr int kSummaryLinesControl = 107;

constexpr std::int16_t kRefusedLineTexts = 5084;
constexpr std::int16_t kItemLinePrefix = 1;
constexpr std::int16_t kItemRefusedHeading = 2;
constexpr std::int16_t kItemMoreRefusedLines = 3;
// Refused lines the summary window lists; the log lists them all.
constexpr std::size_t kShownRefusedLines = 500;

constexpr std::int16_t kOpenDialogTitle = 299;
constexpr std::int16_t kFilterDelimited = 188;
constexpr std::int16_t kFilterQif = 148;
constexpr std::int16_t kFilterQifVariant = 174;

constexpr std::int16_t kFileOpRead = 2;
constexpr std::int16_t kFileOpDelete = 7;

constexpr std::int32_t kLogCopyPiece = 256;
constexpr std::int32_t kRunStopButton = 9401;
constexpr std::int32_t kOpenTable = 16;

// The window that edits the records of each import kind, closed before the
// run so that it shows nothing stale.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 31> kTargetWindows{{
    {1, 16},   {2, 34},   {3, 154},  {4, 156},  {5, 19},   {6, 40},   {7, 40},   {8, 40},   {9, 40},   {10, 26},
    {11, 26},  {12, 26},  {13, 26},  {14, 26},  {15, 27},  {16, 27},  {17, 27},  {18, 27},  {19, 100}, {20, 100},
    {21, 19},  {22, 22},  {23, 23},  {24, 12},  {25, 16},  {26, 221}, {27, 35},  {28, 151}, {29, 42},  {30, 30},
    {31, 31},
}};

// The window kinds whose data an import kind also writes, beyond the
// window that edits its records: the journal entries of the combined, taxed
// and payroll-service imports, and the accounts and entries of the QIF
// import.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 5> kFurtherDataWindows{{
    {32, 19}, {33, 16}, {33, 19}, {38, 19}, {39, 19},
}};

// The fields whose values the log never copies: card numbers, expiry dates
// and bank account numbers of the card imports, and the bank account
// numbers of the account imports.
const std::set<std::int16_t> kMaskedCardFields{127, 128, 152, 153, 154};
const std::set<std::int16_t> kMaskedAccountFields{15, 30};
// The name on the card, card number, expiry date and approval code of a
// sale's or purchase's payment, and of an imported payment.
const std::set<std::int16_t> kMaskedSaleFields{65, 66, 67, 74};
const std::set<std::int16_t> kMaskedPaymentFields{21, 22, 23, 38};

std::map<std::int32_t, ImportRecordProc> Importers;

std::bitset<kLastImportErrorCode + 1> ErrorCodesSeen;
std::bitset<kLastImportWarningCode + 1> WarningCodesSeen;

// A code noted for the record being read and the file position it
// concerns; unplaced ones concern the record's first line.
struct ImportReason {
  std::int32_t code;
  std::int32_t position;
  bool placed;
};
std::vector<ImportReason> RecordReasons;

struct RefusedLine {
  std::int32_t line;
  std::int32_t code;
};
std::vector<RefusedLine> RefusedLines;
sys::CString RefusedLinesReport;

struct ImportLog {
  bool inUse = false;
  bool framework = true;
  win::HANDLE file = nullptr;
  sys::CString path;
  std::int32_t bytesWritten = 0;
};

ImportLog Log;
sys::CString SummaryReport;
std::int32_t ProgressTotal = 0;
bool RunWindowOpen = false;

sys::CString RunText(std::int16_t item) { return GetIndString(kRunTexts, item); }

sys::CString KindName(std::int32_t kind) {
  if (kind == 33 && ImportSettings.delimiterType == kImportQifVariant) return GetIndString(kImportKindNames, kItemQifVariantName);
  return GetIndString(kImportKindNames, static_cast<std::int16_t>(kind));
}

sys::CString WithParam(const sys::CString& text, const sys::CString& p0) {
  std::string s(text.c_str());
  const std::size_t at = s.find("^0");
  if (at != std::string::npos) s.replace(at, 2, p0.c_str());
  return sys::CString(s.c_str());
}

bool IsMaskedField(std::int32_t kind, std::int16_t field) {
  if (kind == 1 || kind == 37) return kMaskedAccountFields.count(field) != 0;
  if (kind >= 10 && kind <= 18) return kMaskedSaleFields.count(field) != 0;
  if (kind == 30 || kind == 31) return kMaskedPaymentFields.count(field) != 0;
  return kind >= 6 && kind <= 9 && kMaskedCardFields.count(field) != 0;
}

// The file columns (from 1) that feed a field the log must not copy.
std::set<std::int32_t> MaskedColumns() {
  std::set<std::int32_t> columns;
  const ImportFieldList list(ImportSettings.importKind);
  for (std::size_t i = 0; i < ImportFieldOrder.size(); ++i) {
    if (ImportFieldOrder[i] > 0 && IsMaskedField(ImportSettings.importKind, list.GetField(static_cast<std::int32_t>(i) + 1))) {
      columns.insert(ImportFieldOrder[i]);
    }
  }
  return columns;
}

void LogIoFailed() {
  if (Log.file != nullptr) sys::CloseHandle(Log.file);
  if (Log.path.GetLength() > 0) sys::DeleteFile(Log.path);
  const bool framework = Log.framework;
  Log = ImportLog{};
  if (!ImportSettings.quiet) {
    AlertFromStringList(framework ? kRunTexts : kBankImportTexts, framework ? kItemLogUnwritable : kItemBankLogUnwritable);
  }
}

void WriteLogBytes(const char* bytes, std::int32_t count) {
  if (!Log.inUse || count <= 0) return;
  win::DWORD written = 0;
  if (!sys::WriteFile(Log.file, bytes, static_cast<win::DWORD>(count), &written, nullptr) ||
      written != static_cast<win::DWORD>(count)) {
    LogIoFailed();
    return;
  }
  Log.bytesWritten += count;
}

// Reads the bytes between two positions of the import file, leaving the
// reader's file position as it was.
bool ReadImportBytes(std::int32_t from, std::int32_t to, std::string* bytes) {
  std::int32_t saved = 0;
  if (GetFPos(ImportReader.file, &saved) != 0) return false;
  bool ok = SetFPos(ImportReader.file, kFromStart, from) == 0;
  char piece[kLogCopyPiece];
  for (std::int32_t at = from; ok && at < to;) {
    std::int32_t count = std::min(kLogCopyPiece, to - at);
    ok = FSRead(ImportReader.file, &count, piece) == 0 && count > 0;
    if (ok) bytes->append(piece, static_cast<std::size_t>(count));
    at += count;
  }
  if (!ok) SetLastFileError(1, kFileOpRead);
  return SetFPos(ImportReader.file, kFromStart, saved) == 0 && ok;
}

void WriteSeparator() {
  if (ImportSettings.delimiterType == kImportTab) {
    WriteLogBytes("\t", 1);
  } else if (ImportSettings.delimiterType == kImportComma) {
    WriteLogBytes(",", 1);
  } else {
    WriteLogBytes("\r\n", 2);
  }
}

void CopyRecordToLog() {
  if (ImportReader.previousRecordStart == ImportReader.recordStart) {
    WriteLogBytes("\r\n", 2);
    return;
  }
  std::string record;
  if (!ReadImportBytes(ImportReader.previousRecordStart, ImportReader.recordStart, &record)) {
    CheckFileIoError();
    return;
  }
  MaskImportRecordColumns(record, ImportSettings.delimiterType, MaskedColumns());
  WriteLogBytes(record.data(), static_cast<std::int32_t>(record.size()));
}

sys::CString QuotedLine(const sys::CString& text, bool onlyWithComma) {
  const bool quote = ImportSettings.delimiterType != kImportTab &&
                     (!onlyWithComma || std::strchr(text.c_str(), ',') != nullptr);
  sys::CString line;
  if (quote) line += "\"";
  line += text;
  if (quote) line += "\"";
  line += "\r\n";
  return line;
}

void WriteCodeLines(bool errors) {
  const std::int32_t last = errors ? kLastImportErrorCode : kLastImportWarningCode;
  bool any = false;
  for (std::int32_t j = 0; j <= last; ++j) any = any || (errors ? ErrorCodesSeen[j] : WarningCodesSeen[j]);
  if (!any) return;
  WriteImportLogText("\r\n");
  for (std::int32_t j = 0; j <= last; ++j) {
    if (!(errors ? ErrorCodesSeen[j] : WarningCodesSeen[j])) continue;
    sys::CString code;
    code.Format("%d", errors ? -j : j);
    sys::CString line = WithParam(RunText(errors ? kItemErrorLine : kItemWarningLine), code);
    line += GetIndString(errors ? kErrorTexts : kWarningTexts, static_cast<std::int16_t>(j));
    WriteImportLogText(QuotedLine(line, true));
  }
  WriteImportLogText("\r\n");
}

void AddReason(std::int32_t code, std::int32_t position, bool placed) {
  if (code == 0) return;
  for (const ImportReason& r : RecordReasons) {
    if (r.code == code && r.placed == placed && r.position == position) return;
  }
  RecordReasons.push_back({code, position, placed});
}

bool HasReason(std::int32_t code) {
  return std::any_of(RecordReasons.begin(), RecordReasons.end(), [code](const ImportReason& r) { return r.code == code; });
}

// The refused record's errors become refused lines, in the order of the
// file (so that its lines are counted onward only).
void KeepRefusedLines(std::int32_t code) {
  std::vector<std::pair<std::int32_t, std::int32_t>> placed;
  for (const ImportReason& r : RecordReasons) {
    if (r.code < 0) placed.emplace_back(r.placed ? r.position : ImportReader.previousRecordStart, r.code);
  }
  if (placed.empty()) placed.emplace_back(ImportReader.previousRecordStart, code);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, error] : placed) {
    const RefusedLine line{ImportLineOfPosition(position), error};
    const bool kept = std::any_of(RefusedLines.begin(), RefusedLines.end(),
                                  [&line](const RefusedLine& l) { return l.line == line.line && l.code == line.code; });
    if (!kept) RefusedLines.push_back(line);
  }
}

// "Line 12: Error -16: The debit amount is not an amount."
sys::CString RefusedLineText(const RefusedLine& line) {
  sys::CString number;
  number.Format("%d", line.line);
  sys::CString code;
  code.Format("%d", line.code);
  sys::CString text = WithParam(GetIndString(kRefusedLineTexts, kItemLinePrefix), number);
  text += WithParam(RunText(kItemErrorLine), code);
  if (-line.code <= kLastImportErrorCode) text += GetIndString(kErrorTexts, static_cast<std::int16_t>(-line.code));
  return text;
}

void WriteRefusedLines() {
  if (RefusedLines.empty()) return;
  WriteImportLogText("\r\n");
  WriteImportLogText(QuotedLine(GetIndString(kRefusedLineTexts, kItemRefusedHeading), false));
  for (const RefusedLine& line : RefusedLines) WriteImportLogText(QuotedLine(RefusedLineText(line), false));
}

void MakeRefusedLinesReport() {
  RefusedLinesReport = "";
  const std::size_t shown = std::min(RefusedLines.size(), kShownRefusedLines);
  for (std::size_t i = 0; i < shown; ++i) RefusedLinesReport += RefusedLineText(RefusedLines[i]) + "\r\n";
  if (shown == RefusedLines.size()) return;
  sys::CString more;
  more.Format("%d", static_cast<int>(RefusedLines.size() - shown));
  RefusedLinesReport += WithParam(GetIndString(kRefusedLineTexts, kItemMoreRefusedLines), more) + "\r\n";
}

// The refused lines in a read-only box that scrolls both ways (its lines
// do not wrap), over the dialog's placeholder item.
void ShowRefusedLines(win::HWND dialog) {
  win::RECT rect{};
  if (RefusedLinesReport.IsEmpty() || GetDialogItemRect(dialog, kSummaryLinesItem, nullptr, &rect) == nullptr) return;
  const win::DWORD style = win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::WS_VSCROLL | win::WS_HSCROLL | win::WS_TABSTOP |
                           win::ES_MULTILINE | win::ES_READONLY | win::ES_AUTOVSCROLL;
  win::HWND box = win::CreateWindow("edit", RefusedLinesReport.c_str(), style, rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, dialog,
                                    reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(kSummaryLinesControl)), nullptr,
                                    nullptr);
  if (box != nullptr) win::SendMessage(box, win::WM_SETFONT, win::SendMessage(dialog, win::WM_GETFONT, 0, 0), 0);
}

void ShowSummaryDialog(const sys::CString& heading) {
  ParamText(heading, "", "", "");
  win::HWND dialog = OpenDialogWindow(kSummaryDialog, 1, false);
  if (dialog == nullptr) return;
  SetDialogItemText(dialog, kSummaryKindItem, WithParam(RunText(kItemSummaryKind), KindName(ImportSettings.importKind)));
  SetDialogItemText(dialog, kSummaryReportItem, heading.GetLength() > 0 ? heading + "\r\n\r\n" + SummaryReport : SummaryReport);
  ShowRefusedLines(dialog);
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  RunDialogLoop(true, &item);
  CloseModelessDialog(dialog);
}

bool TakeCompanyFile() {
  if (ImportSettings.updateLockMode) return LockFileForUpdate(false, false) != 0;
  return BeginExclusiveAccess() != 0;
}

void GiveBackCompanyFile() {
  if (ImportSettings.updateLockMode) {
    FinishUpdate(false);
  } else {
    EndExclusiveAccess();
  }
}

// The company file could not be had under the update lock: the outside
// caller gets a log and summary that say so.
void ReportCompanyFileBusy() {
  ImportReader.previousRecordStart = 0;
  ImportReader.recordStart = 0;
  ImportSettings.unattended = true;
  if (!Log.inUse) OpenImportLog(true);
  NoteImportError(kImportCompanyFileBusy);
  LogImportRecord();
  ShowImportSummary();
  CloseImportLog();
  ImportSettings.unattended = false;
  ImportSettings.updateLockMode = false;
}

// Closes the run's progress window, keeping the failure flag a Stop set.
void CloseRunWindow() {
  if (!RunWindowOpen) return;
  const std::int32_t failure = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  CloseProgressWindow();
  ProgramFailureFlag = failure;
  RunWindowOpen = false;
}

// The hundredth of the file the run has read up to.
std::int32_t ProgressStep() {
  return ProgressTotal > 0 ? static_cast<std::int32_t>(std::int64_t{ImportReader.blockNumber + 1} * 100 / ProgressTotal)
                           : 0;
}

// Each record is stored in an update of its own, but the disk is synced
// only when the run reaches the next hundredth of its file and at its end:
// a sync per record took most of a run's time.
void ImportRecords(const sys::CString& heading, const sys::CString& message) {
  SetImportProgressTotal((ImportReader.fileLength + kImportBlockSize - 1) / kImportBlockSize);
  CloseImportTargetWindow();
  const ImportRecordProc importer = ImporterOfKind(ImportSettings.importKind);
  BeginDeferredSyncs();
  std::int32_t syncedStep = 0;
  while (!AtImportFileEnd() && ProgramFailureFlag == 0 && importer != nullptr) {
    importer();
    SetImportProgressCurrent(ImportReader.blockNumber + 1);
    if (!ImportSettings.quiet) UpdateProgress(ImportReader.blockNumber + 1, ProgressTotal, heading, message);
    if (ProgressStep() > syncedStep) {
      syncedStep = ProgressStep();
      SyncDeferredUpdates();
    }
  }
  EndDeferredSyncs();
  // The summary is not shown behind the progress window.
  CloseRunWindow();
  ShowImportSummary();
}

}  // namespace

void ImportFieldList::SetKind(std::int32_t kind) {
  if (kind == kind_) return;
  kind_ = kind;
  fields_.clear();
  const std::int16_t resource = ImportFieldListResource(kind);
  if (resource == 0) return;
  void* block = GetResource(MakeResType("Ints"), resource);
  if (block == nullptr) return;
  std::int16_t count = 0;
  std::memcpy(&count, block, sizeof count);
  const std::int32_t stored = (GetHandleSize(block) - 2) / 2;
  for (std::int32_t i = 0; i < count && i < stored; ++i) {
    std::int16_t field = 0;
    std::memcpy(&field, static_cast<const std::uint8_t*>(block) + 2 + 2 * i, sizeof field);
    fields_.push_back(field);
  }
  ReleaseResource(block);
}

std::int16_t ImportFieldList::GetField(std::int32_t n) const {
  return n >= 1 && n <= Count() ? fields_[static_cast<std::size_t>(n - 1)] : 0;
}

std::int32_t CountImportFields(std::int32_t kind) { return ImportFieldList(kind).Count(); }

std::int16_t ImportFieldListResource(std::int32_t kind) {
  if (kind <= 0 || kind > 39) return 0;
  if (kind == 39) return 5055;
  return static_cast<std::int16_t>(5050 + kind);
}

void SetImporterOfKind(std::int32_t kind, ImportRecordProc importer) { Importers[kind] = importer; }

ImportRecordProc ImporterOfKind(std::int32_t kind) {
  const auto found = Importers.find(kind);
  return found == Importers.end() ? nullptr : found->second;
}

void NoteImportError(std::int32_t code) {
  KeepImportStatusCode(code);
  AddReason(code, 0, false);
}

void NoteImportErrorAt(std::int32_t code, std::int32_t position) {
  KeepImportStatusCode(code);
  AddReason(code, position, true);
}

void PlaceImportReasons(std::int32_t position) {
  for (ImportReason& r : RecordReasons) {
    if (r.placed) continue;
    r.position = position;
    r.placed = true;
  }
}

void BeginImportStatus() {
  ImportStatusCode = 0;
  RecordReasons.clear();
}

void KeepImportStatusCode(std::int32_t code) {
  if (code == 0) return;
  const std::int32_t current = ImportStatusCode;
  if (current == 0 || (code > 0 && current > 0 && code < current) || (code < 0 && current > 0) ||
      (code < 0 && current < 0 && code > current)) {
    ImportStatusCode = code;
  }
}

void ClearImportRunState() {
  ImportCounts = ImportCountsRecord{};
  ErrorCodesSeen.reset();
  WarningCodesSeen.reset();
  ImportStatusCode = 0;
  RecordReasons.clear();
  RefusedLines.clear();
}

bool ImportCodeSeen(std::int32_t code) {
  if (code < 0) return -code <= kLastImportErrorCode && ErrorCodesSeen[static_cast<std::size_t>(-code)];
  return code <= kLastImportWarningCode && WarningCodesSeen[static_cast<std::size_t>(code)];
}

void LogImportRecord() {
  if (HasReason(kImportQuoteOpenAtEnd)) ImportStatusCode = kImportQuoteOpenAtEnd;
  const std::int32_t code = ImportStatusCode;
  if (code < 0 && code != kImportCompanyFileBusy) KeepRefusedLines(code);
  RecordReasons.clear();
  if (code == 0) {
    ++ImportCounts.clean;
    return;
  }
  if (code < 0) {
    ++ImportCounts.rejected;
    if (-code <= kLastImportErrorCode) ErrorCodesSeen.set(static_cast<std::size_t>(-code));
  } else {
    ++ImportCounts.warnings;
    if (code <= kLastImportWarningCode) WarningCodesSeen.set(static_cast<std::size_t>(code));
  }
  sys::CString text;
  text.Format("%d", code);
  WriteImportLogText(text);
  WriteSeparator();
  if (Log.inUse && ProgramFailureFlag == 0) CopyRecordToLog();
  ImportStatusCode = 0;
}

bool OpenImportLog(bool framework) {
  CloseImportLog();
  Log.framework = framework;
  const sys::CString name = GetIndString(kFileNames, framework ? kItemFrameworkLogName : kItemBankLogName);
  Log.path = FileSpec_FromFolderAndName(CompanyFileSpec.GetDirectory(), name).GetPath();
  // An old log is removed first; a file or link that reappears in its place
  // is refused rather than written through.
  if (sys::GetFileAttributes(Log.path) != sys::INVALID_FILE_ATTRIBUTES && !sys::DeleteFile(Log.path)) {
    SetLastFileError(static_cast<std::int32_t>(sys::GetLastError()), kFileOpDelete);
    Log.path = "";
    LogIoFailed();
    return false;
  }
  Log.file = sys::CreateOwnerOnlyFile(Log.path);
  if (Log.file == sys::INVALID_HANDLE_VALUE) {
    Log.file = nullptr;
    Log.path = "";
    LogIoFailed();
    return false;
  }
  Log.inUse = true;
  Log.bytesWritten = 0;
  return true;
}

void CloseImportLog() {
  if (Log.file != nullptr) sys::CloseHandle(Log.file);
  if (Log.bytesWritten == 0 && Log.path.GetLength() > 0) sys::DeleteFile(Log.path);
  const bool framework = Log.framework;
  Log = ImportLog{};
  Log.framework = framework;
}

bool ImportLogInUse() { return Log.inUse; }

const sys::CString& ImportLogPath() { return Log.path; }

void WriteImportLogText(const char* text) { WriteLogBytes(text, static_cast<std::int32_t>(std::strlen(text))); }

// A log that holds no record stays empty, so that a clean run leaves none.
void ShowImportSummary() {
  const bool logged = Log.bytesWritten > 0;
  if (logged) WriteImportLogText("\r\n");
  SummaryReport = "";
  const std::pair<std::int16_t, std::int32_t> counts[] = {
      {kItemCleanCount, ImportCounts.clean}, {kItemRejectedCount, ImportCounts.rejected}, {kItemWarningCount, ImportCounts.warnings}};
  for (const auto& [item, count] : counts) {
    sys::CString number;
    number.Format("%d", count);
    const sys::CString line = WithParam(RunText(item), number);
    if (logged) WriteImportLogText(QuotedLine(line, false));
    SummaryReport += line + "\r\n";
  }
  if (ProgramFailureFlag != 0) {
    sys::CString number;
    number.Format("%d", ImportCounts.clean + ImportCounts.rejected + ImportCounts.warnings);
    const sys::CString line = WithParam(RunText(kItemStoppedAfter), number);
    if (logged) WriteImportLogText(QuotedLine(line, false));
    SummaryReport += line + "\r\n";
  }
  if (Log.inUse && logged) {
    WriteRefusedLines();
    WriteCodeLines(true);
    WriteCodeLines(false);
  }
  MakeRefusedLinesReport();
  sys::CString heading;
  if (Log.inUse && (ImportCounts.rejected > 0 || ImportCounts.warnings > 0)) {
    heading = WithParam(RunText(kItemSummaryHeading), Log.path);
  }
  if (!ImportSettings.unattended && !ImportSettings.quiet) ShowSummaryDialog(heading);
}

const sys::CString& ImportSummaryReport() { return SummaryReport; }

const sys::CString& ImportRefusedLinesReport() { return RefusedLinesReport; }

void MaskImportRecordColumns(std::string& record, std::int32_t delimiterType, const std::set<std::int32_t>& columns) {
  if (columns.empty()) return;
  const char delimiter = delimiterType == kImportTab ? '\t' : ',';
  const bool quotes = delimiterType != kImportTab;
  std::int32_t column = 1;
  bool quoted = false;
  for (char& c : record) {
    if (quotes && c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == delimiter) {
      ++column;
    } else if (!quoted && (c == '\r' || c == '\n')) {
      column = 1;  // the group's next line
    } else if (c != '\r' && c != '\n' && columns.count(column) != 0) {
      c = '*';
    }
  }
}

namespace {

// Forgets the run's settings and file.
void EndRun() {
  ImportSettings.direction = 0;
  ImportFieldOrder.clear();
  CloseImportFile();
  CloseImportLog();
  ClearImportRunState();
}

}  // namespace

void CloseImportTargetWindow() {
  for (const auto& [kind, windowKind] : kTargetWindows) {
    if (kind != ImportSettings.importKind) continue;
    const std::int32_t n = FindWindowNumberOfKind(windowKind);
    if (n >= 0) CloseAppWindow(GetWindowRecord(n)->hwnd);
  }
}

bool IsImportKindRestricted(std::int32_t kind, bool alert) {
  const auto barredIn = [kind](const auto& table) {
    return std::any_of(table.begin(), table.end(), [kind](const std::pair<std::int32_t, std::int32_t>& entry) {
      return entry.first == kind && IsWindowKindRestricted(entry.second, false);
    });
  };
  const bool barred = barredIn(kTargetWindows) || barredIn(kFurtherDataWindows);
  if (barred && alert) AlertFromStringList(kFeatureRestrictionList, kFeatureRestrictionItem);
  return barred;
}

void SetImportProgressTotal(std::int32_t total) {
  ProgressTotal = total;
  if (!ImportSettings.quiet) SetProgressPosition(0, total);
}

void SetImportProgressCurrent(std::int32_t current) {
  if (!ImportSettings.quiet) SetProgressPosition(current, ProgressTotal);
}

namespace {
ImportRecordProc exportRun = nullptr;
}  // namespace

void SetExportRun(ImportRecordProc run) { exportRun = run; }

void RunImport() {
  if (ImportSettings.direction == 2) {
    if (exportRun != nullptr) exportRun();
    return;
  }
  if (ImportSettings.direction != 1) return;
  const bool alreadyRunning = RunWindowOpen;
  if (!alreadyRunning && IsImportKindRestricted(ImportSettings.importKind, !ImportSettings.quiet)) {
    ProgramFailureFlag = 1;
    EndRun();
    return;
  }
  if (!ImportSettings.quiet && !alreadyRunning) {
    OpenProgressWindow(nullptr);
    RunWindowOpen = true;
  }
  const bool tookFile = ProgramFailureFlag == 0 && !alreadyRunning && TakeCompanyFile();
  if (!tookFile && ImportSettings.updateLockMode && !alreadyRunning) {
    ProgramFailureFlag = 0;
    ReportCompanyFileBusy();
  } else if (!tookFile || ProgramFailureFlag != 0) {
    if (!ImportSettings.quiet) AlertFromStringList(kRunTexts, kItemCompanyFileBusy);
    if (tookFile) GiveBackCompanyFile();
  } else {
    const sys::CString heading = RunText(static_cast<std::int16_t>(ImportSettings.direction + kItemProgressHeading));
    const sys::CString message =
        WithParam(RunText(static_cast<std::int16_t>(ImportSettings.direction + kItemProgressMessage)), KindName(ImportSettings.importKind));
    if (!ImportSettings.quiet) {
      SetProgressTitle(heading, kRunStopButton, false, "");
      SetProgressMessage(message, true);
    }
    ImportRecords(heading, message);
    GiveBackCompanyFile();
  }
  if (!alreadyRunning) CloseRunWindow();
  if (alreadyRunning) return;
  EndRun();
}

void RunImportFromWindow() { RunImport(); }

bool ChooseImportFile() {
  CloseImportFile();
  const std::int32_t type = ImportSettings.delimiterType;
  const std::int16_t filter = type == kImportQifVariant ? kFilterQifVariant : type == kImportQif ? kFilterQif : kFilterDelimited;
  while (ProgramFailureFlag == 0) {
    ParamText(RunText(static_cast<std::int16_t>(type + kItemDelimiterName)), RunText(type == kImportQif ? kItemQifFiles : kItemTextFiles),
              KindName(ImportSettings.importKind), "");
    FileSpec chosen;
    ShowOpenFileDialog(kOpenDialogTitle, &chosen, filter, 0);
    if (ProgramFailureFlag != 0) break;
    const std::int32_t answer = OpenImportFile(chosen.GetPathText(), type);
    if (answer == kImportFileOpened) {
      ResetImportReader();
      return ProgramFailureFlag == 0;
    }
    if (!ImportSettings.quiet) ShowMessage(ImportOpenErrorText(answer));
  }
  return false;
}

void RegisterImportRun() {
  RegisterKindProc(kOpenTable, kImportRunKind, [](std::int32_t) { RunImportFromWindow(); });
}
