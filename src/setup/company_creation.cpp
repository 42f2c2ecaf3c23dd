// The creation run of a new company file; see company_creation.h.
#include "setup/company_creation.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "analysis/business_calendar.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/record_navigation.h"
#include "data/keys.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "inventory/location_object.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "setup/chart_templates.h"
#include "setup/new_company_settings.h"
#include "setup/payment_terms.h"
#include "setup/verification_pass.h"
#include "setup/user_records.h"
#include "setup/users.h"

std::vector<std::string> CreationLog;
std::int32_t CreatedAdministratorId = 0;

namespace {

CreationProgressProc progressProc = nullptr;

// Company record fields written by the run (offset; field id marked).
constexpr int kFlagWord0 = 24, kFlagWord1 = 28, kFlagWord2 = 32, kFlagWord4 = 40, kFlagWord5 = 44;
constexpr std::uint32_t kFlags0 = 0x7F, kFlags0Payroll = 0x80, kFlags1 = 0x00A00800, kFlags2 = 0x10040180;
constexpr std::uint32_t kFlags4Cleared = 1u << 23, kFlags4 = 0x004FC000, kFlags5 = 0x00308580;
constexpr int kDefaultTaxCodeOffset = 244;  // + 4 x index
constexpr std::int32_t kFieldDefaultTaxCode = 609;
constexpr int kConversionDateOffset = 312;
constexpr int kPeriodCountOffset = 342;
constexpr int kCompanyStartedOffset = 352;
constexpr int kFirstTextSetOffset = 428;
constexpr int kSecondTextSetOffset = 432;
constexpr int kTemplateChoiceOffsets[] = {556, 558};
constexpr int kPurgeMarkOffsets[] = {592, 596, 600, 604};
constexpr int kFormTextsOffset = 706;
constexpr std::int16_t kCompanyTextList = 2241;
constexpr std::int16_t kFormTextList = 5300;
constexpr std::int16_t kFirstUserList = 20045;
constexpr std::int16_t kFirstUserItem = 80;
constexpr std::uint8_t kSundayAndSaturday = (1u << 1) | (1u << 7);
// List entries (record type 20): the text at 34, a number at 32.
constexpr int kListNumberOffset = 32;
constexpr int kListTextOffset = 34;
constexpr int kListTextSize = 32;
constexpr std::int32_t kListEntryLength = kListTextOffset + kListTextSize;
constexpr std::int32_t kFieldInfoListEntry = 10504;
// Tax codes: list 544 in groups of four, list 547 the two defaults.
constexpr std::int16_t kTaxCodeList = 544;
constexpr std::int16_t kTaxDefaultsList = 547;
constexpr int kTaxCardLimitOffset = 32;
constexpr int kTaxSalesAccountOffset = 40;
constexpr int kTaxPurchasesAccountOffset = 44;
constexpr double kImportDutyLimit = 57123.0;
constexpr std::int16_t kTaxComponentKind = 69;
// The default location's code, name and second text.
constexpr std::int16_t kLocationList = 16601;

template <typename T>
T Get(const std::uint8_t* bytes, int offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

template <typename T>
void Put(std::uint8_t* bytes, int offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

std::string Item(std::int16_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }

std::int32_t CountListItems(std::int16_t list) {
  void* block = GetResource(MakeResType("STR#"), list);
  if (block == nullptr) return 0;
  std::int16_t count = 0;
  if (GetHandleSize(block) >= 2) std::memcpy(&count, block, 2);
  ReleaseResource(block);
  return count;
}

// Uses the company record grown to its full length; null without one.
std::uint8_t* UseCompanyRecord() {
  const std::int32_t id = GetCompanyInfoRecord();
  return id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeSystem, id, kCompanyRecordLength);
}

void OrFlags(std::uint8_t* record, int offset, std::uint32_t set, std::uint32_t cleared = 0) {
  Put<std::uint32_t>(record, offset, (Get<std::uint32_t>(record, offset) & ~cleared) | set);
}

// A text record of the company: texts 1 to count, each from its item.
std::int32_t StoreCompanyTexts(std::int32_t company, const std::vector<std::string>& texts) {
  std::int32_t id = 0;
  for (std::size_t n = 0; n < texts.size(); ++n) {
    if (texts[n].empty()) continue;
    id = SetType2Text(static_cast<std::int16_t>(n + 1), kRecordTypeSystem, company, id, texts[n].c_str());
  }
  return id;
}

std::int32_t StoreFormTexts(std::int32_t company) {
  const std::string name = NewCompany.companyName;
  const std::pair<std::int16_t, std::int16_t> sources[9] = {{2803, 3}, {2803, 1}, {2803, 2}, {2804, 3}, {2803, 1},
                                                            {2803, 2}, {5300, 33}, {5300, 34}, {5300, 37}};
  std::vector<std::string> texts;
  for (const auto& [list, item] : sources) {
    texts.push_back(NewListStringParams2(kFormTextList, 13, name.c_str(), "", "", "").c_str());
    texts.push_back(NewListStringParams2(kFormTextList, 14, Item(list, item).c_str(), "", "", "").c_str());
  }
  return StoreCompanyTexts(company, texts);
}

bool FillCompanyRecord(std::int32_t company) {
  const DayNumber start = NewCompanyFiscalYearStart(NewCompany);
  const DayNumber conversion = NewCompanyConversionDate(NewCompany);
  std::vector<std::string> texts(19);
  texts[0] = NewCompany.companyText1.substr(0, 255);
  texts[1] = NewCompany.companyText2.substr(0, 20);
  texts[2] = NewCompany.companyText3.substr(0, 19);
  texts[17] = NewCompany.companyText18.substr(0, 20);
  texts[18] = NewCompany.companyText19.substr(0, 255);
  for (int n = 8; n <= 13; ++n) texts[n - 1] = Item(kCompanyTextList, n - 1);
  std::vector<std::string> first(15), second(15);
  for (int n = 0; n < 15; ++n) {
    first[n] = Item(kCompanyTextList, 1 + n % 3);
    second[n] = Item(kCompanyTextList, 4 + n % 3);
  }
  const std::int32_t companyTexts = StoreCompanyTexts(company, texts);
  const std::int32_t firstSet = StoreCompanyTexts(company, first);
  const std::int32_t secondSet = StoreCompanyTexts(company, second);
  const std::int32_t formTexts = StoreFormTexts(company);
  std::uint8_t* record = UseCompanyRecord();
  if (record == nullptr) return false;
  OrFlags(record, kFlagWord0, kFlags0 | (PayrollAvailable ? kFlags0Payroll : 0));
  OrFlags(record, kFlagWord1, kFlags1);
  OrFlags(record, kFlagWord2, kFlags2);
  OrFlags(record, kFlagWord4, kFlags4, kFlags4Cleared);
  Put<std::int32_t>(record, kCompanyFirstTextChainOffset, companyTexts);
  Put<std::int32_t>(record, kCompanyPurgeDateOffset, static_cast<std::int32_t>(start));
  for (int offset : kPurgeMarkOffsets) Put<std::int32_t>(record, offset, static_cast<std::int32_t>(start));
  Put<std::int16_t>(record, kCompanyLastFiscalMonthOffset, NewCompany.lastFiscalMonth);
  Put<std::int16_t>(record, kCompanyFiscalYearOffset, NewCompany.fiscalYear);
  Put<std::int16_t>(record, kPeriodCountOffset, NewCompany.periodCount);
  CopyTextToField(record + kCompanyNameOffset, kCompanyNameSize, NewCompany.companyName.substr(0, 40).c_str());
  for (int k = 0; k < 3; ++k) Put<std::int16_t>(record, kCompanyAgingPeriodOffset + 2 * k, static_cast<std::int16_t>(30 * (k + 1)));
  Put<std::int16_t>(record, kCompanyAgingOptionAOffset, 1);
  Put<std::int32_t>(record, kFirstTextSetOffset, firstSet);
  Put<std::int32_t>(record, kSecondTextSetOffset, secondSet);
  Put<std::int32_t>(record, kFormTextsOffset, formTexts);
  Put<std::int32_t>(record, kCompanyEarliestDateOffset, static_cast<std::int32_t>(conversion));
  Put<std::int32_t>(record, kConversionDateOffset, static_cast<std::int32_t>(conversion));
  Put<std::int16_t>(record, kCompanyStartedOffset, 1);
  std::int16_t choice = -1;
  if (NewCompany.accountsListChoice == 1 && NewCompany.industryGroup == 1) choice = 1;
  if (NewCompany.accountsListChoice == 1 && (NewCompany.industryGroup == 2 || NewCompany.industryGroup == 3)) {
    choice = 0;
  }
  for (int offset : kTemplateChoiceOffsets) Put<std::int16_t>(record, offset, choice);
  OrFlags(record, kFlagWord5, kFlags5);
  MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), company);
  ReleaseRecord(kRecordTypeSystem, company);
  return true;
}

bool CreateFirstUser() {
  const std::int32_t user = CreateUserRecord(Item(kFirstUserList, kFirstUserItem), 1, 0);
  if (user == 0) return false;
  CreatedAdministratorId = user;
  CompanyFile.userId = user;
  return CreateUserWindowPositions(user) && CreateUserSettings(user);
}

std::int32_t NewListEntry(std::int16_t kind, const std::string& text, bool whole) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeListEntry, kind, &id);
  const auto length = static_cast<std::int32_t>(whole && text.size() + 1 > kListTextSize
                                                    ? kListTextOffset + text.size() + 1
                                                    : kListEntryLength);
  std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeListEntry, id, length);
  if (record == nullptr) return 0;
  CopyTextToField(record + kListTextOffset, whole ? length - kListTextOffset : kListTextSize, text.c_str());
  ReleaseRecord(kRecordTypeListEntry, id);
  return id;
}

struct DefaultList {
  std::int16_t stringList;
  std::int16_t kind;
  std::int16_t notifiedList;
  bool numbered;  // odd items the names, each next item a number
};
constexpr DefaultList kDefaultLists[] = {{570, 29, 0, false}, {571, 46, 67, false}, {591, 145, 200, false},
                                         {592, 146, 202, true}};

bool CreateListEntries(const DefaultList& list) {
  const std::int32_t count = CountListItems(list.stringList);
  for (std::int32_t item = 1; item <= count; item += list.numbered ? 2 : 1) {
    const std::string text = Item(list.stringList, item);
    if (text.empty()) continue;
    const bool whole = list.kind == 29;
    const std::int32_t id = NewListEntry(list.kind, text, whole);
    if (id == 0) return false;
    if (list.numbered) {
      std::uint8_t* record = UseRecord(kRecordTypeListEntry, id);
      Put<std::int16_t>(record, kListNumberOffset,
                        static_cast<std::int16_t>(std::atoi(Item(list.stringList, item + 1).c_str())));
      ReleaseRecord(kRecordTypeListEntry, id);
    }
    MarkRecordChanged(whole || list.numbered ? kFieldListEntry : kFieldInfoListEntry, id);
    if (whole) ListEntry_InsertSorted(id);
  }
  if (list.notifiedList != 0) NotifyListUpdate(list.notifiedList, nullptr, false);
  return true;
}

bool TaxCodeExists(std::int32_t id) { return id > 0 && GetTaxCodeType(id) >= 0; }

std::int32_t DefaultTaxCode(std::int16_t item, bool excludeTypes) {
  const std::string text = Item(kTaxDefaultsList, item);
  char* end = nullptr;
  const long id = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || !TaxCodeExists(static_cast<std::int32_t>(id))) return 1;
  const std::int16_t type = GetTaxCodeType(static_cast<std::int32_t>(id));
  if (excludeTypes && (type == 1 || type == 4 || type == 9)) return 1;
  return static_cast<std::int32_t>(id);
}

std::int32_t NewTaxCode(const std::string& code, const std::string& name, std::int16_t type, const std::string& last) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeTaxCode, 55, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeTaxCode, id, tax_code::kSize);
  if (record == nullptr) return 0;
  CopyTextToField(record + tax_code::kCode, tax_code::kCodeLength, code.c_str());
  CopyTextToField(record + tax_code::kDescription, 31, name.c_str());
  Put<std::int16_t>(record, tax_code::kType, type);
  const std::int32_t* r = RememberedAccounts;
  const std::int32_t accounts[9][2] = {{0, 0},    {0, r[3]}, {r[0], 0}, {r[1], r[2]}, {0, 0},
                                       {r[0], r[4]}, {r[5], 0}, {r[7], r[6]}, {r[8], r[9]}};
  if (type >= 1 && type <= 8) {
    Put<std::int32_t>(record, kTaxSalesAccountOffset, accounts[type][0]);
    Put<std::int32_t>(record, kTaxPurchasesAccountOffset, accounts[type][1]);
  }
  if (type == 6) Put<double>(record, kTaxCardLimitOffset, kImportDutyLimit);
  if (type != tax_code::kConsolidated) {
    Put<double>(record, tax_code::kRate, RoundToDecimals(4, std::atof(last.c_str())));
  }
  ReleaseRecord(kRecordTypeTaxCode, id);
  return id;
}

void DeletePartFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lck"}) std::remove((path + suffix).c_str());
}

// The part files of the run in progress. A storage failure (a full disk)
// ends the program from inside the run; the shut-down then stops the data
// engine as always and deletes what this run made, so nothing is left
// beside the target.
std::string runningPath;

void ShutDownDuringCreation() {
  ExitDataEngine();
  if (!runningPath.empty()) DeletePartFiles(runningPath);
}

std::string TemporaryPathFor(const std::string& path) {
  static std::atomic<int> serial{0};
  const std::filesystem::path target(path);
  const std::string name = "." + target.filename().string() + ".new-" + std::to_string(getpid()) + "-" +
                           std::to_string(serial++);
  return (target.parent_path() / name).string();
}

bool RunStep(int step) {
  switch (step) {
    case 1: return CreateNewCompanyRecord();
    case 4: {
      const std::int16_t chart = NewCompanyChartTemplate(NewCompany);
      return CreateDefaultAccounts(chart);
    }
    case 10: return CreateDefaultCalendar();
    case 20: return CreateDefaultListEntries();
    case 29: return CreateDefaultTermsRecord();
    case 30: return CreateDefaultTaxCodes();
    case 41: return CreateDefaultLocation();
    default: return true;
  }
}

// Inside the data file just made: every step within one update.
bool FillNewFile() {
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) return false;
  for (int step = 1; step <= kCreationSteps && ProgramFailureFlag == 0; ++step) {
    if (progressProc != nullptr) progressProc(step, 100.0f * static_cast<float>(step) / kCreationSteps);
    if (ProgramFailureFlag == 0 && !RunStep(step)) ProgramFailureFlag = 1;
  }
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  if (ProgramFailureFlag != 0) return false;
  SetVersionBlockField(0);
  return ProgramFailureFlag == 0;
}

}  // namespace

void SetCreationProgressProc(CreationProgressProc proc) { progressProc = proc; }

void NoteCreationProblem(const char* text) { CreationLog.emplace_back(text); }

bool CreateNewCompanyRecord() {
  const std::int32_t company = CreateCompanyRecord(NewCompany.lastFiscalMonth, NewCompany.fiscalYear);
  if (company == 0 || !FillCompanyRecord(company)) return false;
  ScheduleSettingsCacheRefresh();
  return CreateFirstUser();
}

bool CreateDefaultCalendar() {
  std::uint8_t* record = UseCompanyRecord();
  if (record == nullptr) return false;
  ReleaseRecord(kRecordTypeSystem, GetCompanyInfoRecord());
  SetClosedWeekdays(kSundayAndSaturday);
  for (int y = -1; y <= 1; ++y) {
    if (!Calendar_CreateYear(static_cast<std::int16_t>(NewCompany.fiscalYear + y))) return false;
  }
  return true;
}

bool CreateDefaultListEntries() {
  for (const DefaultList& list : kDefaultLists) {
    if (!CreateListEntries(list)) return false;
  }
  return true;
}

bool CreateDefaultTermsRecord() {
  const std::int32_t id = FindOrCreateTermsRecord(PaymentTerms{});
  if (id == 0) return false;
  SetSalesPurchasesDefaultValue(0, id);
  SetSalesPurchasesDefaultValue(1, id);
  return true;
}

bool CreateDefaultTaxCodes() {
  const std::int32_t count = CountListItems(kTaxCodeList);
  const std::int32_t groups = count == 0 ? 0 : (count - 1) / 4 + 1;
  for (std::int32_t g = 0; g < groups; ++g) {
    const std::int16_t type = static_cast<std::int16_t>(std::atoi(Item(kTaxCodeList, 4 * g + 3).c_str()));
    const std::string last = Item(kTaxCodeList, 4 * g + 4);
    const std::int32_t id = NewTaxCode(Item(kTaxCodeList, 4 * g + 1), Item(kTaxCodeList, 4 * g + 2), type, last);
    if (id == 0) return false;
    if (type == tax_code::kConsolidated) AddTaxCodeComponents(id, last);
    MarkRecordChanged(RecordFieldId(kRecordTypeTaxCode, 0), id);
  }
  SetCompanyLong(kDefaultTaxCodeOffset, kFieldDefaultTaxCode, DefaultTaxCode(1, true));
  SetCompanyLong(kDefaultTaxCodeOffset + 4, kFieldDefaultTaxCode + 1, DefaultTaxCode(2, false));
  return true;
}

void AddTaxCodeComponents(std::int32_t taxCodeId, const std::string& text) {
  std::int32_t position = 0;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const auto code = static_cast<std::int32_t>(std::atol(text.substr(at, comma - at).c_str()));
    at = comma + 1;
    if (code == taxCodeId || !TaxCodeExists(code) || GetTaxCodeType(code) == tax_code::kConsolidated) continue;
    std::int32_t id = 0;
    NewRecord(tax_component::kRecordType, kTaxComponentKind, &id);
    std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(tax_component::kRecordType, id, tax_component::kSize);
    if (record == nullptr) continue;
    Put<std::int32_t>(record, tax_component::kOwner, taxCodeId);
    Put<std::int32_t>(record, tax_component::kComponent, code);
    Put<std::int32_t>(record, tax_component::kPosition, position++);
    MarkRecordChanged(RecordFieldId(tax_component::kRecordType, 0), id);
    ReleaseRecord(tax_component::kRecordType, id);
  }
}

// The primary location through the location object: its code, its name
// and its second text (the first line of its details).
bool CreateDefaultLocation() {
  const std::string code = Item(kLocationList, 1);
  if (code.empty()) return true;
  LocationObject location;
  LocationObject_Construct(location, 0);
  if (!LocationObject_CreateWithCode(location, code)) return false;
  LocationObject_SetName(location, Item(kLocationList, 2));
  const std::string second = Item(kLocationList, 3);
  return second.empty() || LocationObject_SetDetailsLine(location, 1, second);
}

bool CreateCompanyFile(const std::string& path) {
  CreationLog.clear();
  CreatedAdministratorId = 0;
  ProgramFailureFlag = 0;
  const std::string temporary = TemporaryPathFor(path);
  CompanyFileSpec.SetPath(temporary.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CompanyFile.userId = 0;
  runningPath = temporary;
  SetFatalShutdownHook(ShutDownDuringCreation);
  CreateCompanyDataFile();
  bool made = IsCompanyFileOpen() && ProgramFailureFlag == 0 && FillNewFile();
  if (IsCompanyFileOpen()) CloseCompanyFile();
  SetFatalShutdownHook(ExitDataEngine);
  runningPath.clear();
  CompanyFile.userId = 0;
  std::error_code error;
  if (made) {
    // A log left by the file being replaced must not be read into the new one.
    for (const char* suffix : {"-wal", "-shm"}) std::remove((path + suffix).c_str());
    std::filesystem::rename(temporary, path, error);
    made = !error;
  }
  if (!made) {
    DeletePartFiles(temporary);
    ProgramFailureFlag = 1;
    CompanyFileSpec.SetPath("");
    return false;
  }
  DeletePartFiles(temporary);
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFileJustCreated = true;  // no reminder to verify a file made this session
  return true;
}
