// The integrity check's printed summary; see integrity_summary.h.
#include "setup/integrity_summary.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/small_utils.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "setup/integrity_check_window.h"
#include "windows/event_queues.h"

namespace {

// Gathers the facts of the company file, the reconciled accounts and the results of the checks
// into one shared vector of rows, and serves that vector to the report. Printing asks first,
// rebuilds the rows, frees the old record list and calls the installed printer. The report reaches
// the rows through registered callbacks: the list case hands out row numbers, and each field
// writer looks its row up by number. Position carries meaning: the ten facts come first and the
// checks last, and the print filter works out from the index what a row is.
constexpr std::int16_t kTexts = 1850;
constexpr std::int16_t kKilobytes = 37, kMegabytes = 38, kNotSet = 39, kNeverBackedUp = 40, kNeverVerified = 41;
constexpr std::int16_t kNeverReconciled = 42, kProgramName = 48, kVersionItem = 62;
constexpr std::int16_t kAskTexts = 49;  // 49 to 51: the question's parameters
constexpr std::int16_t kCleanItem = 52, kBalancesItem = 53, kReviewItem = 54, kEntriesItem = 55;
constexpr std::int16_t kSectionTitles = 55;  // + section (1 to 3)
constexpr std::int16_t kFileLabels = 1, kCheckNames = 63;  // + row; + check - 34
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kPrefJobs = 953;
constexpr std::int16_t kReconciledAccounts = 12;
constexpr int kLastVerifiedOffset = 452;
constexpr int kFileRows = 10;
constexpr std::size_t kLabelLength = 50, kValueLength = 255, kPathLength = 259;
constexpr std::int32_t kLabelField = 27179, kValueField = 27180, kSectionField = 27181;
constexpr std::int32_t kSectionTitleField = 27182, kFileSectionField = 27183;
constexpr std::int32_t kTextFormat = 17, kNumberFormat = 5, kFlagFormat = 3;
constexpr std::int32_t kPrintButton = 2;

// RowOf hands out pointers into this vector, so a pointer must not be held across a rebuild, which
// clears and refills it.
std::vector<IntegrityReportRow> rows;
IntegritySummaryPrinter printer = nullptr;

// The stored values of the report fields: a text, a 32-bit number, a flag.
void WriteText(const std::string& text, char* out) { CopyToBuffer256(text.c_str(), out); }
// The bytes are copied because the field buffer is a plain char array with no promise of alignment
// for a 32-bit store.
void WriteNumber(std::int32_t value, char* out) { std::memcpy(out, &value, sizeof value); }
void WriteFlag(bool flag, char* out) { out[0] = flag ? 1 : 0; }

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }

std::string FileSize() {
  struct stat info {};
  if (stat(CompanyFileSpec.GetPathText(), &info) != 0) return "";
  // Part of a kilobyte counts as a whole one: 1025 bytes give 2.
  double size = static_cast<double>((static_cast<std::uint32_t>(info.st_size) + 1023u) / 1024u);
  std::int16_t item = kKilobytes;
  // Exactly 1024 stays in kilobytes; 1536 becomes 1.50 with the megabytes text.
  if (size > 1024) {
    size /= 1024;
    item = kMegabytes;
  }
  char number[32];
  std::snprintf(number, sizeof number, "%.2f", size);
  return NewListStringParams2(kTexts, item, number, "", "", "").c_str();
}

// Day 0 stands for no date and gives the text item passed in, so each caller chooses its own
// wording for a missing date.
std::string DateOr(DayNumber day, std::int16_t none) {
  return day == 0 ? Text(none) : std::string(FormatDate(day, 0).c_str());
}

// The result of a check as the summary says it: nothing when it did not
// run.
std::string CheckValue(int check) {
  switch (IntegrityCheckResult(check)) {
    case CheckResult::kClean: return Text(kCleanItem);
    case CheckResult::kProblem:
      // Check 43 shares the balances text although its number is above 40, so it has to be caught
      // here. Checks 37 to 40 get the review text, and later ones such as 41 the entries text.
      if (check <= 36 || check == 43) return Text(kBalancesItem);
      return Text(check <= 40 ? kReviewItem : kEntriesItem);
    default: return "";
  }
}

void AddRow(std::int32_t section, std::string label, std::string value) {
  IntegrityReportRow row;
  // The size is read before the row is added, so the first row gets number 1. RowOf depends on
  // number being index plus one.
  row.number = static_cast<std::int32_t>(rows.size()) + 1;
  row.section = section;
  row.label = label.substr(0, kLabelLength);
  row.value = value.substr(0, kValueLength);
  rows.push_back(row);
}

// Row 1 is rows[0]. A number outside the rows gives null, which the field writers turn into an
// empty text, 0 or a cleared flag.
const IntegrityReportRow* RowOf(std::int32_t number) {
  return number >= 1 && static_cast<std::size_t>(number) <= rows.size() ? &rows[static_cast<std::size_t>(number) - 1]
                                                                         : nullptr;
}

void WriteLabel(std::int32_t number, char* out) {
  const IntegrityReportRow* row = RowOf(number);
  WriteText(row != nullptr ? row->label : std::string(), out);
}

void WriteValue(std::int32_t number, char* out) {
  const IntegrityReportRow* row = RowOf(number);
  WriteText(row != nullptr ? row->value : std::string(), out);
}

void WriteSection(std::int32_t number, char* out) {
  const IntegrityReportRow* row = RowOf(number);
  WriteNumber(row != nullptr ? row->section : 0, out);
}

void WriteSectionTitle(std::int32_t number, char* out) {
  const IntegrityReportRow* row = RowOf(number);
  const std::int32_t section = row != nullptr ? row->section : 0;
  // Section 0 must not reach the lookup: 55 + 0 is the item of the entries result, not a title.
  // Sections 1 to 3 read items 56 to 58.
  WriteText(section >= 1 && section <= 3 ? Text(static_cast<std::int16_t>(kSectionTitles + section)) : std::string(), out);
}

void WriteFileSection(std::int32_t number, char* out) {
  const IntegrityReportRow* row = RowOf(number);
  // The null test is needed because the file section is itself 0, the same value WriteSection
  // gives for a row that does not exist.
  WriteFlag(row != nullptr && row->section == kSummaryFileSection, out);
}

void RowsCase(std::int16_t n) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The list holds row numbers, not indexes: index 3 is entered as 4, which is what the field
    // writers expect back.
    if (IntegritySummaryRowPrints(i)) AppendToRecordList(n, rows[i].number);
  }
}

}  // namespace

std::string IntegrityFileFact(int row) {
  const std::int16_t month = GetLastFiscalMonth();
  const std::int16_t year = GetCurrentFiscalYear();
  switch (row) {
    case 0: return CompanyFileSpec.GetFileName().c_str();
    case 1: return Text(kProgramName) + Text(kVersionItem);
    case 3: return std::string(CompanyFileSpec.GetPathText()).substr(0, kPathLength);
    case 4: return FileSize();
    case 5: return DateOr(static_cast<DayNumber>(GetCompanyLong(kCompanyLastBackupOffset)), kNeverBackedUp);
    case 6: return DateOr(static_cast<DayNumber>(GetCompanyLong(kLastVerifiedOffset)), kNeverVerified);
    case 7:
      // The month is checked before it serves as a text index; a missing month or year makes the
      // whole fact read as not set.
      if (month < 1 || month > 12 || year == 0) return Text(kNotSet);
      return std::string(GetIndString(kMonthNames, month).c_str()) + " " + std::to_string(year);
    case 8:
      // The stored lock date counts only while the preference is on; a zero date with the
      // preference on also reads as not set.
      return GetPreferenceFlag(kPrefLockPeriods) != 0 ? DateOr(static_cast<DayNumber>(GetLockPeriodDate()), kNotSet)
                                                      : Text(kNotSet);
    case 9: return FormatTaxTableDate().c_str();
    default: return "";
  }
}

std::vector<std::int32_t> IntegrityReconciledAccounts() {
  if (!IsRecordListBuilt(kReconciledAccounts)) BuildRecordList(kReconciledAccounts);
  const std::int32_t* ids = RecordListBlock(kReconciledAccounts);
  std::vector<std::int32_t> accounts;
  for (std::int32_t i = 0; i < RecordListCount(kReconciledAccounts); ++i) {
    // An id for which GetKey gives 0 is left out, so the result can be shorter than the record
    // list.
    if (GetKey(kRecordTypeAccount, ids[i]) != 0) accounts.push_back(ids[i]);
  }
  return accounts;
}

void IntegrityCheck_BuildSummaryRows() {
  rows.clear();
  for (int row = 0; row < kFileRows; ++row) {
    if (row == 2) {
      // An empty row holds the place of fact 2, so that index and fact number stay equal; the
      // print filter tests indexes 2 and 9 directly.
      AddRow(kSummaryFileSection, "", "");
      continue;
    }
    AddRow(kSummaryFileSection, Text(static_cast<std::int16_t>(kFileLabels + row)), IntegrityFileFact(row));
  }
  for (std::int32_t account : IntegrityReconciledAccounts()) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    if (r == nullptr) continue;
    // The date is copied out before the release, since the record pointer must not be read
    // afterwards.
    const DayNumber reconciled = GetField<DayNumber>(r, account::kReconciledDate);
    ReleaseRecord(kRecordTypeAccount, account);
    AddRow(kSummaryAccountSection,
           std::string(Account_GetNumberText(account, true).c_str()) + " " + Account_GetName(account).c_str(),
           DateOr(reconciled, kNeverReconciled));
  }
  // This loop must stay last and add one row for every check, even one that did not run, because
  // the print filter finds the checks by counting back from the end.
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    AddRow(check <= 43 ? kSummaryBalancesSection : kSummaryTaxSection,
           Text(static_cast<std::int16_t>(kCheckNames + check - kIntegrityFirstCheck)), CheckValue(check));
  }
}

const std::vector<IntegrityReportRow>& IntegritySummaryRows() { return rows; }

// The third fact never prints; the tax tables' date and the payroll check
// only with payroll; the job checks only with jobs kept.
bool IntegritySummaryRowPrints(std::size_t i) {
  // This test also covers an empty vector, for which the unsigned subtraction below would wrap.
  if (i >= rows.size()) return false;
  // The number of accounts varies, so the checks are placed from the end. With 3 accounts there
  // are 10 + 3 + 12 = 25 rows and the checks start at index 13; index 22 is then check 22 - 13 +
  // 34 = 43.
  const std::size_t checks = rows.size() - (kIntegrityLastCheck - kIntegrityFirstCheck + 1);
  if (i == 2) return false;
  if (i == 9 && !PayrollAvailable) return false;
  if (i < checks) return true;
  const int check = static_cast<int>(i - checks) + kIntegrityFirstCheck;
  if (check == 43) return PayrollAvailable;
  if (check == 41 || check == 42) return GetPreferenceFlag(kPrefJobs) != 0;
  return true;
}

bool IntegrityCheck_PrintSummary() {
  ParamText(Text(kAskTexts).c_str(), Text(kAskTexts + 1).c_str(), Text(kAskTexts + 2).c_str(), "");
  bool printed = false;
  if (AlertKind0(kIntegrityPrintAlert) != kPrintButton) {
    // Declining sets the failure flag and leaves the rows of the previous print as they were.
    ProgramFailureFlag = 1;
  } else {
    IntegrityCheck_BuildSummaryRows();
    // The list must be freed after the rows are rebuilt, or the report could use row numbers
    // gathered from the earlier ones.
    FreeRecordList(kIntegrityRowsList);
    const IntegrityRange& range = IntegrityCheckRange();
    // Without an installed printer the rows are still built, but the answer is false. The printer
    // gets plain days, without the adjustment marks.
    printed = printer != nullptr && printer(range.start.day, range.end.day);
  }
  PostAppEvent(kCloseKindQueue, kIntegrityCheckKind, 0);
  return printed;
}

void SetIntegritySummaryPrinter(IntegritySummaryPrinter installed) { printer = installed; }

// The callbacks read the shared rows when they are called, so one registration serves every later
// rebuild.
void RegisterIntegritySummaryFields() {
  SetComputedFieldEntry(kLabelField, WriteLabel, 0, kTextFormat, 50, 0, 0);
  SetComputedFieldEntry(kValueField, WriteValue, 0, kTextFormat, 50, 0, 0);
  SetComputedFieldEntry(kSectionField, WriteSection, 0, kNumberFormat, 1, 0, 0);
  // The title and the flag are read from the row, as its section is.
  SetComputedFieldEntry(kSectionTitleField, WriteSectionTitle, 0, kTextFormat, 30, 0, 0);
  SetComputedFieldEntry(kFileSectionField, WriteFileSection, 0, kFlagFormat, 1, 0, 0);
  SetRecordListCase(kIntegrityRowsList, RowsCase);
}
