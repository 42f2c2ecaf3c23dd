// The timesheet importer: one entry per record (timesheet_import.h).
#include "interchange/timesheet_import.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/employee_payroll.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lookup.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_notices.h"
#include "timebilling/timesheet_entries.h"

namespace {

// Reads one record into a Values, resolves the cards, wage category and job it names, and writes
// them as one timesheet entry inside an update. ReadOneField decides per field whether the text is
// usable, and the present flags that follow from it steer the later searches. FindCustomer,
// FindEmployee and FindCategory run in that order, each only while the status is not negative. An
// unknown customer or job is a positive remark and the entry is written without it; an unknown
// employee or category is negative and refuses the record.
constexpr int kFieldCount = 14;
constexpr std::int16_t kCardTexts = 1710;
constexpr std::int16_t kEmployeeNameItem = 245;
constexpr std::int16_t kTimesheetTexts = 8060;
constexpr std::int16_t kCustomerNameItem = 77;
constexpr std::int16_t kCustomerLookup = 17;
constexpr std::int16_t kEmployeeLookup = 19;
constexpr std::int16_t kJobLookup = 80;
constexpr std::int16_t kWageNameLookup = 70;
constexpr std::int16_t kPrefTimesheets = 1011;
constexpr std::int16_t kPrefTimesheetsHeld = 1012;
constexpr std::int16_t kPrefJobs = 953;
constexpr std::uint32_t kPaidAsWages = 1u << 4;

constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kNoHours = -54;
constexpr std::int32_t kBadEmployeeName = -63;
constexpr std::int32_t kEmployeeFirstNameCut = -64;
constexpr std::int32_t kBadCustomerName = -65;
constexpr std::int32_t kBadCustomerFirstName = -68;
constexpr std::int32_t kNoCategory = -212;
constexpr std::int32_t kInactiveEmployee = -213;
constexpr std::int32_t kBadCategory = -214;
constexpr std::int32_t kNoSuchCategory = -216;
constexpr std::int32_t kCategoryNotLinked = -217;
constexpr std::int32_t kCategoryNotHours = -218;
constexpr std::int32_t kNoSuchEmployee = -296;
constexpr std::int32_t kSeveralEmployees = -297;
constexpr std::int32_t kNoEmployeeNamed = -298;  // - the card-matching option, at most 2
constexpr std::int32_t kBadJob = 84;
constexpr std::int32_t kNoSuchJob = 85;
constexpr std::int32_t kNotesCut = 98;
constexpr std::int32_t kBadNotes = 99;
constexpr std::int32_t kCustomerMismatch = 137;
constexpr std::int32_t kCustomerUndecided = 140;
constexpr std::int32_t kBadHours = 187;
constexpr std::int32_t kNoSuchCustomer = 283;
constexpr std::int32_t kNoJob = 576;
constexpr std::int32_t kCategoryCut = 585;
constexpr std::int32_t kTimesheetsOff = 601;
constexpr std::int32_t kPayrollOnly = 602;
constexpr std::int32_t kSecondTextCut = 867;
constexpr std::int32_t kBadSecondText = 868;

// A present flag is set only when ReadOneField returned true, so a field that was read but
// unusable looks the same to the searches as one the file did not carry.
struct Values {
  bool present[kFieldCount + 1] = {};
  std::string lastName, firstName, category, job, customerLast, customerFirst, notes, text2;
  std::string cardId, customerCardId;
  DayNumber date = 0;
  double hours = 0;
  std::int32_t cardRecord = 0, customerRecord = 0;
};

struct Found {
  std::int32_t id = 0;
  std::int32_t count = 0;
};

// A kind answered from a record list looks in the list built afresh.
Found Lookup(const char* text, std::int16_t kind) {
  if (!IsKeyedLookupKind(kind)) BuildRecordList(kind);
  Found f;
  bool exact = false;
  LookupRecordByText(true, text, kind, &f.id, &f.count, &exact);
  // A single match that is not exact is dropped, so part of a name finds nothing. A count above 1
  // is kept even then, because FindCustomer and FindEmployee settle several matches by record id
  // or card ID.
  if (!exact && f.count <= 1) f = {};
  return f;
}

// Any characters up to the limit: the check's result, with the text cut.
std::int32_t CheckText(sys::CString& text, std::int32_t limit) {
  AllowAnyImportChars(limit);
  return CheckImportFieldChars(text);
}

bool TakeRecordId(sys::CString text, std::int32_t* id) {
  AllowDigitImportChars(10, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk) return false;
  const long long value = std::atoll(text.c_str());
  // Ten digits can exceed 32 bits: 2147483647 passes, 2147483648 does not. A text that fails here
  // notes no code and counts as not given.
  if (value <= 0 || value > 0x7FFFFFFF) return false;
  *id = static_cast<std::int32_t>(value);
  return true;
}

bool TakeCardId(sys::CString text, std::string* value) {
  // An ID over 15 characters, or one equal to the text LoadCardText287 returns, is passed over
  // without a remark, as if the field were absent.
  if (CheckText(text, 15) != kImportFieldOk || text == LoadCardText287()) return false;
  *value = text.c_str();
  return true;
}

// A text of the entry: a cut or odd one is noted and still taken.
bool TakeEntryText(const sys::CString& text, std::int32_t cut, std::int32_t odd, std::string* value) {
  // The check runs on a copy, so that a refused text can be taken whole from the original while a
  // cut one is taken from the copy.
  sys::CString checked = text;
  const std::int32_t check = CheckText(checked, 255);
  if (check == kImportFieldCut) NoteImportError(cut);
  if (check == kImportFieldRefused) NoteImportError(odd);
  *value = check == kImportFieldRefused ? std::string(text.c_str()) : std::string(checked.c_str());
  return true;
}

// A name field whose every fault refuses the record with the code.
bool TakeName(sys::CString text, std::int32_t limit, std::int32_t code, std::string* value) {
  const std::int32_t check = CheckText(text, limit);
  if (check != kImportFieldOk) NoteImportError(code);
  if (check == kImportFieldRefused) return false;
  *value = text.c_str();
  return check == kImportFieldOk;
}

bool ReadOneField(std::int16_t field, const sys::CString& text, Values& v) {
  sys::CString checked = text;
  switch (field) {
    case 1: return TakeName(text, 50, kBadEmployeeName, &v.lastName);
    case 2: {
      const std::int32_t check = CheckText(checked, 20);
      if (check == kImportFieldCut) NoteImportError(kEmployeeFirstNameCut);
      if (check != kImportFieldOk) return false;
      v.firstName = checked.c_str();
      return true;
    }
    case 3: {
      const std::int32_t check = CheckText(checked, 31);
      if (check == kImportFieldRefused) {
        NoteImportError(kBadCategory);
        return false;
      }
      if (check == kImportFieldCut) NoteImportError(kCategoryCut);
      v.category = checked.c_str();
      return true;
    }
    case 4: {
      const std::int32_t check = CheckText(checked, 15);
      // Both faults are remarked with 84, but a cut job number is still looked up, while one with
      // a refused character counts as missing.
      if (check != kImportFieldOk) NoteImportError(kBadJob);
      if (check == kImportFieldRefused) return false;
      v.job = checked.c_str();
      return true;
    }
    case 5: return TakeName(text, 50, kBadCustomerName, &v.customerLast);
    case 6: return TakeName(text, 20, kBadCustomerFirstName, &v.customerFirst);
    case 7: return TakeEntryText(text, kNotesCut, kBadNotes, &v.notes);
    case 8:
      if (CheckText(checked, 11) != kImportFieldOk || ParseDate(checked, 0) == 0) {
        NoteImportError(kBadDate);
        return false;
      }
      v.date = ParsedDayNumber;
      return true;
    case 9:
      AllowDateImportChars(11, true, false);
      // Zero is tested after rounding, so 0.004 is turned down as 0.00. The finite test is needed
      // because a NaN compares unequal to 0 and would pass.
      if (CheckImportFieldChars(checked) != kImportFieldOk || ParseFractionNumber(checked, 2) == 0 ||
          !std::isfinite(ParsedNumberValue) || RoundToDecimals(2, ParsedNumberValue) == 0) {
        // 187 is only a remark, but field 9 then stays absent and ImportTimesheetRecord refuses
        // the record with -54.
        NoteImportError(kBadHours);
        return false;
      }
      v.hours = RoundToDecimals(2, ParsedNumberValue);
      return true;
    case 10: return TakeCardId(text, &v.cardId);
    case 11: return TakeRecordId(text, &v.cardRecord);
    case 12: return TakeEntryText(text, kSecondTextCut, kBadSecondText, &v.text2);
    case 13: return TakeCardId(text, &v.customerCardId);
    case 14: return TakeRecordId(text, &v.customerRecord);
    default: return false;
  }
}

// The parts are put together by a list string, since the result is looked up and compared with
// card display names; without a first name the last name stands alone.
std::string FullName(const std::string& last, const std::string& first, std::int16_t list, std::int16_t item) {
  if (first.empty()) return last;
  sys::CString text;
  LoadListStringParams(text, list, item, last.c_str(), first.c_str(), "", "");
  return text.c_str();
}

// Gives 0 for an id that is not positive or a record that cannot be read, so one comparison with
// the wanted type also rejects a wrong record id from the file.
std::int16_t CardType(std::int32_t card) {
  const std::uint8_t* c = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return 0;
  const std::int16_t type = GetField<std::int16_t>(c, card::kType);
  ReleaseRecord(kRecordTypeCard, card);
  return type;
}

bool IsInactive(std::int32_t card) {
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (c == nullptr) return false;
  const bool inactive = GetField<std::int16_t>(c, card::kInactive) != 0;
  ReleaseRecord(kRecordTypeCard, card);
  return inactive;
}

// The card of that type with the card ID; 0 for none.
std::int32_t CardOfId(const std::string& cardId, std::int16_t type) {
  if (cardId.empty()) return 0;
  // The index key is the card ID twice, each copy padded with zeros to kCardIdLength, so E12 fills
  // the start of both halves. Even the longest copy leaves one zero byte at the end of its half.
  std::uint8_t key[2 * card::kCardIdLength] = {};
  const std::size_t n = std::min(cardId.size(), static_cast<std::size_t>(card::kCardIdLength - 1));
  std::memcpy(key, cardId.data(), n);
  std::memcpy(key + card::kCardIdLength, cardId.data(), n);
  // Cards of another type can have the same card ID, so the search walks on through the equal keys
  // until the type fits.
  for (std::int32_t id = FindRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual)) {
    if (CardType(id) == type) return id;
  }
  return 0;
}

bool ShowsName(std::int32_t card, const std::string& name) {
  return card != 0 && Card_GetDisplayName(card) == sys::CString(name.c_str());
}

// The customer among several of the name: the record id's or the card
// ID's card, whichever shows the name; none when both or neither do.
std::int32_t DecideCustomer(std::int32_t byRecord, std::int32_t byId, const std::string& name) {
  const bool recordStays = ShowsName(byRecord, name);
  const bool idStays = ShowsName(byId, name);
  // An identification whose card shows another name is remarked but does not end the search: with
  // record 12 showing the name and card 30 of the card ID not, 137 is noted and 12 returned.
  if ((byRecord != 0 && !recordStays) || (byId != 0 && !idStays)) NoteImportError(kCustomerMismatch);
  if (recordStays && idStays && byRecord != byId) {
    NoteImportError(kCustomerUndecided);
    return 0;
  }
  if (recordStays) return byRecord;
  if (idStays) return byId;
  NoteImportError(kCustomerUndecided);
  return 0;
}

// Used when no name settled the customer. Record id 12 with a card ID that found nothing or also
// found 12 gives 12; with a card ID that leads to card 30 it gives 0 and notes 137.
std::int32_t CustomerOfIds(const Values& v, std::int32_t byRecord, std::int32_t byId) {
  if (v.present[14]) {
    if (byRecord == 0) return 0;
    if (byId == 0 || byId == byRecord) return byRecord;
  } else if (byId != 0) {
    return byId;
  }
  if (v.present[13] || v.present[14]) NoteImportError(kCustomerMismatch);
  return 0;
}

bool TimesheetShowsCustomers() {
  return GetPreferenceFlag(kPrefTimesheetsHeld) == 0 && (InstalledFilesCode() & kInstalledTimeBillingFile) != 0;
}

// Returns 0 both for no customer and for one that cannot be settled. The codes noted on the way
// are positive, so the entry is still written, without a customer.
std::int32_t FindCustomer(const Values& v) {
  std::int32_t byRecord = 0;
  if (v.present[14]) {
    byRecord = CardType(v.customerRecord) == kKindCustomerCard ? v.customerRecord : 0;
    if (byRecord == 0) NoteImportError(kCustomerMismatch);
  }
  const std::int32_t byId = v.present[13] ? CardOfId(v.customerCardId, kKindCustomerCard) : 0;
  const bool named = v.present[5] || v.present[6];
  if (!named && !v.present[13] && !v.present[14]) return 0;
  if (GetPreferenceFlag(kPrefTimesheets) == 0) {
    NoteImportError(kTimesheetsOff);
    return 0;
  }
  if (!TimesheetShowsCustomers()) {
    if (v.present[5]) NoteImportError(kPayrollOnly);
    return 0;
  }
  if (named) {
    const std::string name = FullName(v.customerLast, v.customerFirst, kTimesheetTexts, kCustomerNameItem);
    const Found f = Lookup(name.c_str(), kCustomerLookup);
    if (f.count == 1 && f.id != 0) return f.id;
    if (f.count > 1) return DecideCustomer(byRecord, byId, name);
    NoteImportError(kNoSuchCustomer);
  }
  return CustomerOfIds(v, byRecord, byId);
}

// The employee the record names; 0 after the code that refuses it.
std::int32_t FindEmployee(const Values& v) {
  // A first name alone does not identify an employee. The code carries the matching option: option
  // 0 gives -298, option 1 gives -299, and 2 or more give -300.
  if (!v.present[11] && !v.present[1] && !v.present[10]) {
    NoteImportError(kNoEmployeeNamed - std::min<std::int32_t>(ImportSettings.identificationOption, 2));
    return 0;
  }
  std::int32_t employee = 0;
  if (v.present[11]) {
    if (CardType(v.cardRecord) != kKindEmployeeCard) {
      NoteImportError(kNoSuchEmployee);
      return 0;
    }
    employee = v.cardRecord;
  }
  const std::int32_t byId = v.present[10] ? CardOfId(v.cardId, kKindEmployeeCard) : 0;
  if (v.present[1]) {
    const std::string name = FullName(v.lastName, v.firstName, kCardTexts, kEmployeeNameItem);
    const Found f = Lookup(name.c_str(), kEmployeeLookup);
    if (f.count == 0 || f.id == 0) {
      NoteImportError(kNoSuchEmployee);
      return 0;
    }
    // With several employees of the name, the record id or else the card ID picks one, provided
    // its card shows the name; with neither given, -297 is noted.
    if (f.count == 1) {
      if (employee == 0) employee = f.id;
    } else if (employee != 0) {
      if (!ShowsName(employee, name)) {
        NoteImportError(kNoSuchEmployee);
        return 0;
      }
    } else if (ShowsName(byId, name)) {
      employee = byId;
    } else {
      NoteImportError(kSeveralEmployees);
      return 0;
    }
  }
  // A card ID that was given must lead to the same employee: card 12 by name and card 15 by ID
  // refuse the record with -296. The test also ensures that byId is a real card where the next
  // step falls back to it.
  if (v.present[10] && (byId == 0 || (employee != 0 && byId != employee))) {
    NoteImportError(kNoSuchEmployee);
    return 0;
  }
  if (employee == 0) employee = byId;
  if (employee == 0) {
    NoteImportError(kNoSuchEmployee);
    return 0;
  }
  if (IsInactive(employee)) {
    NoteImportError(kInactiveEmployee);
    return 0;
  }
  return employee;
}

// The category must exist, be an hours category and be linked to this employee, and each failure
// has its own negative code. The employee is a real card here, because the caller skips this
// search once the status is negative.
std::int32_t FindCategory(const Values& v, std::int32_t employee) {
  const std::int32_t category = Lookup(v.category.c_str(), kWageNameLookup).id;
  if (category == 0) {
    NoteImportError(kNoSuchCategory);
    return 0;
  }
  if (!IsHoursPayrollCategory(category)) {
    NoteImportError(kCategoryNotHours);
    return 0;
  }
  const std::vector<std::int32_t> linked = Employee_GetCategories(employee);
  if (std::find(linked.begin(), linked.end(), category) == linked.end()) {
    NoteImportError(kCategoryNotLinked);
    return 0;
  }
  return category;
}

std::int32_t WriteEntry(const Values& v, std::int32_t employee, std::int32_t customer, std::int32_t category,
                        std::int32_t job) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, &id);
  std::uint8_t* s = id != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize) : nullptr;
  // Returning 0 makes the caller abort the update, so a record made just above is not kept half
  // filled.
  if (s == nullptr) return 0;
  PutField<std::int32_t>(s, activity_slip::kEmployee, employee);
  PutField<std::int32_t>(s, activity_slip::kCard, customer);
  PutField<std::int32_t>(s, activity_slip::kPayrollCategory, category);
  PutField<std::uint32_t>(s, activity_slip::kPayrollFlags,
                          GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) | kPaidAsWages);
  PutField<std::int32_t>(s, activity_slip::kJob, job);
  std::int32_t texts = 0;
  // Each call is given the text id returned by the one before, starting from 0, so the id stored
  // in the slip afterwards is the one that stands for both texts.
  if (!v.notes.empty()) texts = SetType2Text(1, kRecordTypeActivitySlip, id, texts, v.notes.c_str());
  if (!v.text2.empty()) texts = SetType2Text(2, kRecordTypeActivitySlip, id, texts, v.text2.c_str());
  PutField<std::int32_t>(s, activity_slip::kNotes, texts);
  PutField<double>(s, activity_slip::kUnits, v.hours);
  PutField<DayNumber>(s, activity_slip::kDate, v.date);
  PutField<std::int16_t>(s, activity_slip::kStatus, activity_slip::kStatusNonChargeable);
  Timesheet_AssignLineId(s, id);
  MarkRecordChanged(activity_slip::kFieldWhole, id);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  NotifyTimesheetRows(employee, v.date, false);
  return id;
}

}  // namespace

std::int32_t ImportTimesheetRecord() {
  ImportStatusCode = 0;
  Values v;
  const bool any = ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) {
    if (field > 0 && field <= kFieldCount && ReadOneField(field, text, v)) v.present[field] = true;
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  std::int32_t id = 0;
  if (any && ImportStatusCode >= 0 && ProgramFailureFlag == 0) {
    if (!v.present[3]) NoteImportError(kNoCategory);
    if (!v.present[9]) NoteImportError(kNoHours);
    // An absent date means today; an unreadable one does not get here, because -10 has already
    // refused the record.
    if (!v.present[8]) v.date = TodayDayNumber;
    // The status is tested again before each search, because the one before may have refused the
    // record; FindCategory thereby gets an employee other than 0.
    const std::int32_t customer = ImportStatusCode >= 0 ? FindCustomer(v) : 0;
    const std::int32_t employee = ImportStatusCode >= 0 ? FindEmployee(v) : 0;
    const std::int32_t category = ImportStatusCode >= 0 ? FindCategory(v, employee) : 0;
    std::int32_t job = 0;
    if (v.present[4]) {
      job = Lookup(v.job.c_str(), kJobLookup).id;
      if (job == 0) NoteImportError(kNoSuchJob);
    } else if (GetPreferenceFlag(kPrefJobs) != 0) {
      NoteImportError(kNoJob);
    }
    if (ImportStatusCode >= 0 && BeginUpdate()) {
      id = WriteEntry(v, employee, customer, category, job);
      // A failed write returns 0 without noting a status code, so the id has to be tested too.
      if (id == 0 || ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
      EndUpdate();
    }
  }
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

void ImportTimesheetRecordOfRun() { ImportTimesheetRecord(); }
