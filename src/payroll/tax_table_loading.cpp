// Loading the tax-table file beside the program; see tax_table_loading.h.
#include "payroll/tax_table_loading.h"

#include <fstream>
#include <iterator>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_expense_refresh.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/tax_table_file.h"
#include "payroll/tax_table_load.h"
#include "sys/paths.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kTexts = 6030;
constexpr std::int16_t kItemFileName = 10;
constexpr std::int16_t kItemLoading = 9;
constexpr std::int16_t kItemReading = 13;
constexpr std::int16_t kItemCheckingEmployees = 21;
constexpr std::int16_t kItemLoaded = 24;
constexpr std::int16_t kItemKey = 40;
constexpr std::int16_t kItemNotTaxTableFile = 44;
constexpr std::int16_t kItemNotTaxTableFileDetail = 45;
constexpr std::int16_t kMissingFileAlert = 2142;
constexpr std::int16_t kOpenTitle = 299;
constexpr std::int16_t kTaxTableFilter = 190;
constexpr std::size_t kLongestPath = 260;
constexpr std::int16_t kStateNames = 550;
constexpr std::int32_t kFieldTaxWhole = 12075;
constexpr std::int16_t kPrefPayrollInUse = 792;

TaxTablesLoadedHook loadedHook = nullptr;

// A file that is no tax-table file is named in item 44, followed by item
// 45; any other fault shows its step's item.
void ShowFault(TaxTableFault fault) {
  if (fault != TaxTableFault::kNotTaxTableFile) {
    AlertFromStringList(kTexts, static_cast<std::int16_t>(fault));
    return;
  }
  const sys::CString name = GetIndString(kTexts, kItemFileName);
  const sys::CString first = NewListStringParams(name.c_str(), "", "", "", kTexts, kItemNotTaxTableFile);
  ShowMessage((std::string(first.c_str()) + " " + GetIndString(kTexts, kItemNotTaxTableFileDetail).c_str()).c_str());
}

// A file over the size limit is left unread and told as no tax-table file.
bool ReadFileBytes(const std::string& path, bool quiet, std::string* bytes) {
  std::ifstream in(sys::NativePath(path.c_str()), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  if (static_cast<std::size_t>(size) > kTaxTableMaxFileSize) {
    if (!quiet) ShowFault(TaxTableFault::kNotTaxTableFile);
    return false;
  }
  in.seekg(0);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Alert 2142 names the missing file; its first button chooses another.
std::string ChosenInstead() {
  ParamText(GetIndString(kTexts, kItemFileName).c_str(), "", "", "");
  if (AlertKind3(kMissingFileAlert) != 1) return std::string();
  ParamText(GetIndString(kTexts, 11).c_str(), GetIndString(kTexts, 12).c_str(), "", "");
  FileSpec chosen;
  ShowOpenFileDialog(kOpenTitle, &chosen, kTaxTableFilter, 0);
  if (ProgramFailureFlag != 0) return std::string();
  return chosen.GetPathText();
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One state record per item of list 550 (code in characters 1-2, name in
// 5-34), when the file has none yet.
void CreateStateRecords() {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, payroll_tax::kKindState);
  if (FindRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 2, kRelationEqual) != 0) return;
  for (std::int16_t item = 1;; ++item) {
    const std::string line = GetIndString(kStateNames, item).c_str();
    if (line.empty()) break;
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindState, &id);
    std::uint8_t* r = id != 0 ? UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize) : nullptr;
    if (r == nullptr) continue;
    PutFieldText(r, payroll_tax::kCode, Trimmed(line.substr(0, 2)).c_str(), payroll_tax::kCodeLength);
    PutFieldText(r, payroll_tax::kName, Trimmed(line.size() > 4 ? line.substr(4, 30) : "").c_str(),
                 payroll_tax::kNameLength);
    MarkRecordChanged(kFieldTaxWhole, id);
    ReleaseRecord(payroll_tax::kRecordType, id);
  }
}

// The expenses that follow the loaded taxes: the company's social security,
// Medicare and unemployment expenses, and each state's unemployment and
// disability expenses.
void RefreshFollowingExpenses(const TaxTableContents& contents) {
  for (const TaxTableTax& tax : contents.taxes) {
    if (tax.code == "FSOC") PayrollCategory_RefreshFromTaxTable(GetPayrollCategoryIdB());
    if (tax.code == "FMED") PayrollCategory_RefreshFromTaxTable(GetPayrollCategoryIdA());
    if (tax.code == "FUTA") PayrollCategory_RefreshFromTaxTable(GetPayrollCategoryIdC());
    const std::string suffix = tax.code.substr(2);
    if (suffix != "UI" && suffix != "DI") continue;
    for (std::int32_t state : FindStateRecords(tax.code.substr(0, 2).c_str())) {
      PayrollCategory_RefreshFromTaxTable(StateRecord_GetCategory(state, suffix == "UI"));
    }
  }
}

bool ReadAndCheck(std::string* bytes, TaxTableContents* contents) {
  if (!ReadPayrollTaxTableFile(false, bytes)) return false;
  std::string text;
  TaxTableFault fault = DecipherTaxTableFile(*bytes, GetIndString(kTexts, kItemKey).c_str(), &text);
  if (fault == TaxTableFault::kNone) fault = ParseTaxTableText(text, contents);
  if (fault == TaxTableFault::kNone) return true;
  ShowFault(fault);
  return false;
}

bool StoreChecked(const TaxTableContents& contents) {
  if (!BeginUpdate()) return false;
  CreateStateRecords();
  StoreTaxTables(contents);
  if (PayrollSetUpFlag(kPrefPayrollInUse)) RefreshFollowingExpenses(contents);
  EndUpdate();
  return ProgramFailureFlag == 0;
}

}  // namespace

std::string TaxTableFilePath() {
  const std::string path = ResourceFilesFolder() + GetIndString(kTexts, kItemFileName).c_str();
  return path.size() > kLongestPath ? std::string() : path;
}

bool ReadPayrollTaxTableFile(bool quiet, std::string* bytes) {
  std::string path = TaxTableFilePath();
  if (path.empty() || !sys::FileExists(path.c_str())) path = quiet ? std::string() : ChosenInstead();
  if (!path.empty() && ReadFileBytes(path, quiet, bytes)) return true;
  ProgramFailureFlag = 1;
  return false;
}

bool LoadPayrollTaxTables() {
  if (BeginExclusiveAccess() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  // The progress shows where there is a display to show it on.
  const bool progress = FrameWindow != nullptr && OpenProgressWindow(nullptr) != 0;
  SetProgressMessage(GetIndString(kTexts, kItemLoading).c_str(), true);
  std::string bytes;
  TaxTableContents contents;
  bool loaded = ReadAndCheck(&bytes, &contents);
  if (loaded) {
    SetProgressMessage(GetIndString(kTexts, kItemReading).c_str(), true);
    loaded = StoreChecked(contents);
    for (std::int32_t notice : contents.notices) AlertFromStringList(kTexts, static_cast<std::int16_t>(notice));
  }
  if (loaded && PayrollSetUpFlag(kPrefPayrollInUse) && loadedHook != nullptr) {
    SetProgressMessage(GetIndString(kTexts, kItemCheckingEmployees).c_str(), true);
    loadedHook();
  }
  if (progress) CloseProgressWindow();
  EndExclusiveAccess();
  if (!loaded) ProgramFailureFlag = 1;
  return loaded;
}

void TellTaxTablesLoaded() {
  const sys::CString date = FormatDate(static_cast<DayNumber>(GetPayrollTaxTablesDate()), 0);
  ShowMessage(NewListStringParams(date.c_str(), "", "", "", kTexts, kItemLoaded).c_str());
}

bool IsNewerTaxTableFileAvailable() {
  std::string bytes;
  std::string text;
  const bool read = ReadPayrollTaxTableFile(true, &bytes) &&
                    DecipherTaxTableFile(bytes, GetIndString(kTexts, kItemKey).c_str(), &text) == TaxTableFault::kNone;
  ProgramFailureFlag = 0;
  TaxTableContents contents;
  if (!read || ParseTaxTableText(text, &contents) != TaxTableFault::kNone) return false;
  return static_cast<std::int32_t>(DayNumberOf(contents.year, contents.month, contents.day)) > GetPayrollTaxTablesDate();
}

void SetTaxTablesLoadedHook(TaxTablesLoadedHook hook) { loadedHook = hook; }
