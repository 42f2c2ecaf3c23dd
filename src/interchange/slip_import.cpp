// The activity slips importer: one slip per record (slip_import.h).
#include "interchange/slip_import.h"

#include <algorithm>
#include <cctype>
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
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lookup.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_recording.h"
#include "timebilling/slip_time_units.h"

namespace {

// Field codes run from 1 to this number, and ImportSlipRecord drops codes outside that range
// before they can index Values::present.
constexpr int kFieldCount = 20;
constexpr std::int16_t kSlipTexts = 11300;
constexpr std::int16_t kFullNameItem = 66;
constexpr std::int16_t kActivityLookup = 136;
constexpr std::int16_t kCustomerLookup = 17;
constexpr std::int16_t kJobLookup = 80;
constexpr std::int16_t kWageNameLookup = 70;
constexpr std::int16_t kHourlyWageLookup = 76;
constexpr std::int16_t kIndexSortName = 2;
constexpr std::int16_t kPrefTimesheets = 1011;
constexpr std::int16_t kPrefTimesheetsHeld = 1012;
// These are two of the three ways to identify a card. FindCard takes any other value, such as the
// 2 from IdentificationOf, as the card's record id.
constexpr std::int32_t kByName = 0;
constexpr std::int32_t kByCardId = 1;
// StoreSlip adds this to a stop time that lies before the start, so a slip may run past midnight.
constexpr std::uint32_t kDaySeconds = 86400;

// The sign carries the meaning: ImportSlipRecord records nothing once ImportStatusCode is below 0,
// while the codes above 0 are warnings that let the slip through.
constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kNoSuchActivity = -50;
constexpr std::int32_t kNoCustomerField = -52;
constexpr std::int32_t kNoActivity = -56;
constexpr std::int32_t kBadActivity = -60;
constexpr std::int32_t kActivityTooLong = -61;
constexpr std::int32_t kBadCustomerName = -65;
constexpr std::int32_t kNoSuchCustomer = -66;
constexpr std::int32_t kEmptyCustomer = -67;
constexpr std::int32_t kBadCustomerFirstName = -68;
constexpr std::int32_t kBadUnits = -69;
// The option is subtracted from this, so option 0 gives -259, option 1 gives -260 and option 2
// gives -261, which ends just before kNoSuchCard.
constexpr std::int32_t kNoCardByName = -259;  // - the identification option
constexpr std::int32_t kNoSuchCard = -262;
constexpr std::int32_t kSeveralCards = -263;
constexpr std::int32_t kBadJob = 84;
constexpr std::int32_t kNoSuchJob = 85;
constexpr std::int32_t kNotesCut = 98;
constexpr std::int32_t kBadNotes = 99;
constexpr std::int32_t kLastNameCut = 102;
constexpr std::int32_t kStopWithoutStart = 177;
constexpr std::int32_t kStartWithoutStop = 178;
constexpr std::int32_t kRateOfActivity = 205;
constexpr std::int32_t kBadRate = 206;
constexpr std::int32_t kRateNotCharged = 207;
constexpr std::int32_t kJobNotCharged = 208;
constexpr std::int32_t kBadAdjustmentAmount = 209;
constexpr std::int32_t kAdjustmentAmountNotCharged = 210;
constexpr std::int32_t kBadAdjustmentUnits = 211;
constexpr std::int32_t kAdjustmentUnitsNotCharged = 212;
constexpr std::int32_t kBadBilledAmount = 213;
constexpr std::int32_t kBilledAmountNotCharged = 214;
constexpr std::int32_t kBadBilledUnits = 215;
constexpr std::int32_t kBilledUnitsNotCharged = 216;
constexpr std::int32_t kStartNotHourly = 217;
constexpr std::int32_t kStopNotHourly = 218;
constexpr std::int32_t kBadSlipId = 219;
constexpr std::int32_t kDefaultSlipId = 220;
constexpr std::int32_t kCustomerNotCharged = 283;
constexpr std::int32_t kCategoryCut = 585;
constexpr std::int32_t kBadCategory = 586;
constexpr std::int32_t kTimesheetsOff = 597;
constexpr std::int32_t kTimesheetsHeld = 598;
constexpr std::int32_t kNoPayroll = 599;
constexpr std::int32_t kCategoryOfVendor = 588;
constexpr std::int32_t kCategoryInCurrency = 589;
constexpr std::int32_t kCategoryNotHourly = 590;
constexpr std::int32_t kNoSuchCategory = 591;
constexpr std::int32_t kCategoryNotLinked = 592;
constexpr std::int32_t kCategoryNotHours = 593;
constexpr std::int32_t kCategoryWithoutUnits = 600;

// Holds what one record yielded. A flag in present is set only when ReadOneField accepted the
// field, so test the flag to tell a field not given from one given as 0 or empty.
struct Values {
  bool present[kFieldCount + 1] = {};
  std::string lastName, firstName, slipId, activityText, customerLast, customerFirst, job, notes, category, cardId;
  DayNumber date = 0;
  double units = 0, rate = 0, adjustmentAmount = 0, adjustmentUnits = 0, billedAmount = 0, billedUnits = 0;
  std::uint32_t start = 0, stop = 0;
  std::int32_t activity = 0, cardRecord = 0;
  // Tells a refused rate from an absent one: both leave present[9] false, but StoreSlip adds the
  // kRateOfActivity warning only for the absent one.
  bool badRate = false;
};

// A kind answered from a record list looks in the list built afresh.
std::int32_t Lookup(const char* text, std::int16_t kind) {
  if (!IsKeyedLookupKind(kind)) BuildRecordList(kind);
  std::int32_t id = 0, count = 0;
  bool exact = false;
  LookupRecordByText(true, text, kind, &id, &count, &exact);
  // Only an exact match counts; a near match returns 0, the same as finding nothing.
  return exact ? id : 0;
}

// Any characters up to the limit; a cut text is kept shortened.
bool TakeText(sys::CString text, std::int32_t limit, std::int32_t refused, std::int32_t cut, std::string* value) {
  // The rule set here is shared state that the next CheckImportFieldChars applies, so it has to be
  // set right before each check. The text comes in by value, which leaves the caller's text as it
  // was read when the check shortens this copy.
  AllowAnyImportChars(limit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    // A code of 0 means that the caller wants no message, as for the first name and the card ID.
    if (refused != 0) NoteImportError(refused);
    return false;
  }
  if (check == kImportFieldCut && cut != 0) NoteImportError(cut);
  *value = text.c_str();
  return true;
}

// Leaves *value alone on failure and notes nothing, so each caller picks its own code. The parser
// hands its result over in ParsedNumberValue, which is then rounded: 1.236 with 2 decimals becomes
// 1.24.
bool TakeNumber(sys::CString text, int decimals, bool amount, double* value) {
  if (amount) {
    AllowAmountImportChars(11, true, false);
  } else {
    AllowDateImportChars(11, true, false);
  }
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(text, decimals) == 0 ||
      !std::isfinite(ParsedNumberValue)) {
    return false;
  }
  *value = RoundToDecimals(decimals, ParsedNumberValue);
  return true;
}

// A figure of fields 12 to 15: a bad one is noted and counts as 0.
bool TakeFigure(const sys::CString& text, std::int32_t bad, double* value) {
  if (TakeNumber(text, 2, false, value)) return true;
  // The codes for these fields are warnings, so a bad figure costs only its own value and the slip
  // can still be recorded.
  NoteImportError(bad);
  *value = 0;
  return false;
}

// Hours, minutes and seconds of the day (an AM or PM after them), on the
// slips' time base.
bool TakeTime(sys::CString text, std::int32_t bad, std::uint32_t* time) {
  AllowTimeImportChars(true);
  // Set after the call above, so this length holds whatever limit the time rule brought with it.
  ImportRule.maximumLength = 11;
  std::uint32_t parts[3] = {};
  int part = 0;
  bool digits = false, pm = false, am = false;
  if (CheckImportFieldChars(text) == kImportFieldOk) {
    for (const char* p = text.c_str(); *p != '\0'; ++p) {
      const int c = std::toupper(static_cast<unsigned char>(*p));
      if (std::isdigit(c) != 0) {
        // The cap keeps a long run of digits from overflowing, yet stays far above 59, so a part
        // such as 9999 is still refused below.
        parts[part] = std::min<std::uint32_t>(parts[part] * 10 + static_cast<std::uint32_t>(c - '0'), 1000);
        digits = true;
      } else if (c == 'P') {
        pm = true;
      } else if (c == 'A') {
        am = true;
      } else if ((c == ':' || c == '.') && part < 2) {
        // Moves on from hours to minutes to seconds; the limit on part keeps the index inside the
        // three entries.
        ++part;
      }
    }
  }
  std::uint32_t hours = parts[0];
  // Turns 12-hour times into 24-hour ones: 1:30 PM becomes 13:30, 12:15 PM stays as it is, and
  // 12:15 AM becomes 0:15. An hour already above 12 is not raised again by a PM.
  if (pm && hours < 12) hours += 12;
  if (am && hours == 12) hours = 0;
  // A text that failed the character check also ends here, because no digit was ever seen. Minutes
  // and seconds left out count as 0.
  if (!digits || hours > 23 || parts[1] > 59 || parts[2] > 59) {
    NoteImportError(bad);
    return false;
  }
  *time = static_cast<std::uint32_t>(kSlipTimeBase) + hours * 3600 + parts[1] * 60 + parts[2];
  return true;
}

// Ten digits can exceed 32 bits, so the number is read wide and then held to 1 through 0x7FFFFFFF.
// A bad id is not noted: the field counts as not given, and IdentificationOf falls back to the
// card ID or the name.
bool TakeRecordId(sys::CString text, std::int32_t* id) {
  AllowDigitImportChars(10, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk) return false;
  const long long value = std::atoll(text.c_str());
  if (value <= 0 || value > 0x7FFFFFFF) return false;
  *id = static_cast<std::int32_t>(value);
  return true;
}

bool TakeActivity(sys::CString text, Values& v) {
  AllowAnyImportChars(30);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(kBadActivity);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(kActivityTooLong);
  v.activityText = text.c_str();
  v.activity = Lookup(text.c_str(), kActivityLookup);
  // Noted only while no other code stands. If a mere warning stands already, the false result
  // leaves field 5 absent, and ImportSlipRecord then notes kNoActivity, so the slip is still
  // refused.
  if (v.activity == 0 && ImportStatusCode == 0) NoteImportError(kNoSuchActivity);
  return v.activity != 0;
}

// Unlike the other texts, an ID that is too long is not shortened but dropped with a warning.
// StoreSlip then passes on an empty ID, as if the field had not been given.
bool TakeSlipId(sys::CString text, Values& v) {
  AllowAnyImportChars(activity_slip::kSlipIdLength - 1);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadSlipId);
    return false;
  }
  v.slipId = text.c_str();
  return true;
}

// The wage category is read only while payroll may pay slip hours.
bool TakeCategory(const sys::CString& text, Values& v) {
  // The first of the three conditions that fails decides the code. All of them are warnings, so
  // the slip is still imported, only without its category.
  if ((InstalledFilesCode() & kInstalledDirectoryFile) == 0) {
    NoteImportError(kNoPayroll);
    return false;
  }
  if (GetPreferenceFlag(kPrefTimesheets) == 0) {
    NoteImportError(kTimesheetsOff);
    return false;
  }
  if (GetPreferenceFlag(kPrefTimesheetsHeld) != 0) {
    NoteImportError(kTimesheetsHeld);
    return false;
  }
  return TakeText(text, 30, kBadCategory, kCategoryCut, &v.category);
}

// Returns true when the field counts as given. False makes the later steps treat it as absent,
// whether or not a code was noted, so a field that must refuse the record has to note a negative
// code as well.
bool ReadOneField(std::int16_t field, const sys::CString& text, Values& v) {
  switch (field) {
    case 1: {
      // A name too long is no name at all.
      AllowAnyImportChars(50);
      sys::CString name = text;
      if (CheckImportFieldChars(name) != kImportFieldOk) return false;
      v.lastName = name.c_str();
      return true;
    }
    case 2: return TakeText(text, 20, 0, 0, &v.firstName);
    case 3: return TakeSlipId(text, v);
    case 4: {
      sys::CString date = text;
      AllowAnyImportChars(11);
      // ParseDate leaves its result in ParsedDayNumber, which is copied below at once. A bad date
      // refuses the record, whereas a date not given becomes today's.
      if (CheckImportFieldChars(date) != kImportFieldOk || ParseDate(date, 0) == 0) {
        NoteImportError(kBadDate);
        return false;
      }
      v.date = ParsedDayNumber;
      return true;
    }
    case 5: return TakeActivity(text, v);
    // Cutting and refusing share one negative code here, so a customer name over 50 characters
    // refuses the record rather than being looked up in shortened form.
    case 6: return TakeText(text, 50, kBadCustomerName, kBadCustomerName, &v.customerLast);
    case 7: return TakeText(text, 20, kBadCustomerFirstName, kBadCustomerFirstName, &v.customerFirst);
    case 8:
      if (TakeNumber(text, 2, false, &v.units)) return true;
      NoteImportError(kBadUnits);
      return false;
    case 9:
      if (TakeNumber(text, 4, true, &v.rate)) return true;
      NoteImportError(kBadRate);
      v.badRate = true;
      return false;
    case 10: return TakeText(text, 15, kBadJob, kBadJob, &v.job);
    case 11: {
      AllowAnyImportChars(255);
      sys::CString notes = text;
      const std::int32_t check = CheckImportFieldChars(notes);
      if (check == kImportFieldCut) NoteImportError(kNotesCut);
      if (check == kImportFieldRefused) NoteImportError(kBadNotes);
      // Refused notes are still kept, taken from the text as read and not from the checked copy;
      // the field counts as given either way.
      v.notes = check == kImportFieldRefused ? std::string(text.c_str()) : std::string(notes.c_str());
      return true;
    }
    case 12: return TakeFigure(text, kBadAdjustmentAmount, &v.adjustmentAmount);
    case 13: return TakeFigure(text, kBadAdjustmentUnits, &v.adjustmentUnits);
    case 14: return TakeFigure(text, kBadBilledAmount, &v.billedAmount);
    case 15: return TakeFigure(text, kBadBilledUnits, &v.billedUnits);
    case 16: return TakeTime(text, kStartWithoutStop, &v.start);
    case 17: return TakeTime(text, kStopWithoutStart, &v.stop);
    case 18: return TakeCategory(text, v);
    // A cell equal to the text from LoadCardText287 counts as no card ID, although v.cardId
    // already holds it by then. Rely on present[19], not on the string being empty.
    case 19: return TakeText(text, 15, 0, 0, &v.cardId) && text != LoadCardText287();
    case 20: return TakeRecordId(text, &v.cardRecord);
    default: return false;
  }
}

// Builds the name in the form that CardOfName compares with the cards' display names and that the
// customer lookup searches for, so a change to the list string affects both.
std::string FullName(const std::string& last, const std::string& first) {
  if (first.empty()) return last;
  sys::CString text;
  LoadListStringParams(text, kSlipTexts, kFullNameItem, last.c_str(), first.c_str(), "", "");
  return text.c_str();
}

std::int16_t CardType(std::int32_t card) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return 0;
  const std::int16_t type = GetField<std::int16_t>(c, card::kType);
  // The type is copied out first, because the record's memory must not be read after its release.
  // A card that is 0 or cannot be read has type 0, which IsWorker turns down.
  ReleaseRecord(kRecordTypeCard, card);
  return type;
}

bool IsWorker(std::int32_t card) {
  const std::int16_t type = CardType(card);
  return type == kKindEmployeeCard || type == kKindVendorCard;
}

// One employee card of the name, else one vendor card.
std::int32_t CardOfName(const std::string& name) {
  std::uint8_t key[2 * card::kSortNameLength] = {};
  // The name fills both halves of the key, each cut one byte short so that a zero still ends it.
  const std::size_t n = std::min(name.size(), static_cast<std::size_t>(card::kSortNameLength - 1));
  std::memcpy(key, name.data(), n);
  std::memcpy(key + card::kSortNameLength, name.data(), n);
  std::vector<std::int32_t> employees, vendors;
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kIndexSortName, key, sizeof key, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kIndexSortName, key, sizeof key, kRelationEqual)) {
    // The key holds only a shortened name, so longer names can share it; the full display name
    // decides.
    if (Card_GetDisplayName(id) != sys::CString(name.c_str())) continue;
    const std::int16_t type = CardType(id);
    // The index may return a card more than once. Listing each id a single time keeps one card
    // from being taken for several.
    if (type == kKindEmployeeCard && std::find(employees.begin(), employees.end(), id) == employees.end()) {
      employees.push_back(id);
    } else if (type == kKindVendorCard && std::find(vendors.begin(), vendors.end(), id) == vendors.end()) {
      vendors.push_back(id);
    }
  }
  // Vendors count only when no employee has the name: one employee and two vendors give the
  // employee, while two employees refuse the record.
  const std::vector<std::int32_t>& found = !employees.empty() ? employees : vendors;
  if (found.size() > 1) {
    NoteImportError(kSeveralCards);
    return 0;
  }
  if (found.empty()) NoteImportError(kNoSuchCard);
  return found.empty() ? 0 : found.front();
}

// Returns the first card that the index gives for the ID, or 0. The key may be shortened, so
// FindCard compares the whole ID afterwards.
std::int32_t CardOfId(const std::string& cardId) {
  std::uint8_t key[2 * card::kCardIdLength] = {};
  const std::size_t n = std::min(cardId.size(), static_cast<std::size_t>(card::kCardIdLength - 1));
  std::memcpy(key, cardId.data(), n);
  std::memcpy(key + card::kCardIdLength, cardId.data(), n);
  return FindRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual);
}

// The card the record names; 0 after the code that refuses it.
std::int32_t FindCard(const Values& v, std::int32_t way) {
  if (way == kByName) {
    std::string last = v.lastName;
    // The limit of 30 applies only beside a first name: a last name of 34 characters is then cut
    // to 30 with a warning, while one standing alone may keep the 50 that field 1 allows.
    if (!v.firstName.empty() && last.size() > 30) {
      NoteImportError(kLastNameCut);
      last.resize(30);
    }
    return CardOfName(FullName(last, v.firstName));
  }
  const std::int32_t card = way == kByCardId ? CardOfId(v.cardId) : v.cardRecord;
  // Each identifying field that was given must match the card found, which must also be an
  // employee or a vendor. A right record id with a wrong last name is therefore refused as
  // kNoSuchCard.
  const bool agrees = card != 0 && GetKey(kRecordTypeCard, card) != 0 && IsWorker(card) &&
                      (!v.present[19] || Card_GetCardId(card) == sys::CString(v.cardId.c_str())) &&
                      (!v.present[1] || Card_GetName(card) == sys::CString(v.lastName.c_str())) &&
                      (!v.present[2] || Card_GetFirstName(card) == sys::CString(v.firstName.c_str()));
  if (!agrees) NoteImportError(kNoSuchCard);
  return agrees ? card : 0;
}

// The record id wins over the card ID, and that over the name; -1 means none was given. A blank
// record has nothing to choose by and takes the run's option.
std::int32_t IdentificationOf(const Values& v, bool blank) {
  if (blank) return ImportSettings.identificationOption;
  if (v.present[20]) return 2;
  if (v.present[19]) return kByCardId;
  return v.present[1] ? kByName : -1;
}

// Start and stop go together, and a 0 drops both.
void PairTimes(Values& v) {
  const bool start = v.present[16], stop = v.present[17];
  // This test comes first, so a midnight time drops the pair without a warning: a start of 0:00
  // with a stop of 8:00 leaves neither. Afterwards present[16] implies present[17], which
  // StoreSlip relies on.
  if ((start && v.start == static_cast<std::uint32_t>(kSlipTimeBase)) ||
      (stop && v.stop == static_cast<std::uint32_t>(kSlipTimeBase))) {
    v.present[16] = v.present[17] = false;
  } else if (start && !stop) {
    NoteImportError(kStartWithoutStop);
    v.present[16] = false;
  } else if (stop && !start) {
    NoteImportError(kStopWithoutStart);
    v.present[17] = false;
  }
}

// What a non-chargeable activity's slip cannot keep is noted and dropped.
void DropChargeableValues(Values& v) {
  if (v.rate != 0) NoteImportError(kRateNotCharged);
  if (v.adjustmentUnits != 0) NoteImportError(kAdjustmentUnitsNotCharged);
  if (v.adjustmentAmount != 0) NoteImportError(kAdjustmentAmountNotCharged);
  if (v.billedUnits != 0) NoteImportError(kBilledUnitsNotCharged);
  if (v.billedAmount != 0) NoteImportError(kBilledAmountNotCharged);
  if (v.present[10]) NoteImportError(kJobNotCharged);
}

// The wage category that pays the hours; 0 after the code that refuses it.
std::int32_t WageCategory(const Values& v, std::int32_t card, bool hourly) {
  if (CardType(card) == kKindVendorCard) {
    NoteImportError(kCategoryOfVendor);
    return 0;
  }
  if (!hourly) {
    NoteImportError(kCategoryNotHourly);
    return 0;
  }
  const std::int32_t category = Lookup(v.category.c_str(), kWageNameLookup);
  // Each test runs only while code is 0, so the first failure is the one reported. Every code here
  // is a warning: the slip is recorded, but not paid as wages.
  std::int32_t code = category == 0 ? kNoSuchCategory : 0;
  if (code == 0 && v.units == 0) code = kCategoryWithoutUnits;
  // The name must lead to the same category among the hourly ones; finding none, or a different
  // one, means that this category does not pay hours.
  if (code == 0 && Lookup(v.category.c_str(), kHourlyWageLookup) != category) code = kCategoryNotHours;
  const std::vector<std::int32_t> linked = Employee_GetCategories(card);
  if (code == 0 && std::find(linked.begin(), linked.end(), category) == linked.end()) code = kCategoryNotLinked;
  if (code == 0 && !IsSlipEmployeePayable(card)) code = kCategoryInCurrency;
  if (code != 0) NoteImportError(code);
  return code == 0 ? category : 0;
}

// Expects an open update and a status that is not negative. Returns the id of the slip recorded,
// or 0, on which ImportSlipRecord aborts the update.
std::int32_t StoreSlip(Values& v, std::int32_t card, std::int32_t customer, bool chargeable, bool hourly) {
  SlipEntry e;
  e.activity = v.activity;
  e.employee = card;
  e.customer = customer;
  e.date = v.date;
  e.units = v.units;
  if (chargeable) {
    e.rate = v.rate;
    if (!v.present[9]) {
      // Without a usable rate, the slip takes the one worked out for this activity, card and
      // customer. A rate given as 0 counts as given and stays 0.
      e.rate = GetActivityRate(v.activity, card, customer);
      if (!v.badRate) NoteImportError(kRateOfActivity);
    }
    e.adjustmentUnits = v.adjustmentUnits;
    e.adjustmentAmount = v.adjustmentAmount;
    e.unitsBilled = v.billedUnits;
    e.amountBilled = v.billedAmount;
    if (v.present[10]) {
      e.job = Lookup(v.job.c_str(), kJobLookup);
      // An unknown job is only a warning; the slip is recorded with job 0.
      if (e.job == 0) NoteImportError(kNoSuchJob);
    }
  } else {
    DropChargeableValues(v);
  }
  if (!hourly) {
    if (v.present[16]) NoteImportError(kStartNotHourly);
    if (v.present[17]) NoteImportError(kStopNotHourly);
  } else if (v.present[16]) {
    e.startTime = v.start;
    e.stopTime = v.stop;
    // A stop before the start belongs to the next day: 22:00 to 6:00 gives 21600 + 86400 - 79200 =
    // 28800 seconds, or 8 hours. The time base is in both values and cancels out, and adding the
    // day first keeps the unsigned result from wrapping.
    e.elapsedSeconds = v.stop >= v.start ? v.stop - v.start : v.stop + kDaySeconds - v.start;
  }
  e.notes = v.notes;
  e.notesChanged = v.present[11];
  if (!v.present[3]) NoteImportError(kDefaultSlipId);
  e.slipId = v.present[3] ? v.slipId : std::string();
  if (v.present[18]) {
    e.payrollCategory = WageCategory(v, card, hourly);
    // Set only when WageCategory accepted the category, so a slip is never marked for wages
    // without one.
    e.payAsWages = e.payrollCategory != 0;
  }
  return ActivitySlip_Record(e);
}

}  // namespace

// Reads the fields, checks them together, finds the card and customer, then records the slip in
// one update. ImportStatusCode is cleared first because the later steps test it to decide whether
// to go on. Returns 0 for a refused record.
std::int32_t ImportSlipRecord() {
  ImportStatusCode = 0;
  Values v;
  const bool any = ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) {
    if (field > 0 && field <= kFieldCount && ReadOneField(field, text, v)) v.present[field] = true;
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  // These checks are for a record with content that nothing has refused yet. A blank one skips
  // them but still goes through FindCard with empty values.
  if (any && ImportStatusCode >= 0) {
    if (IdentificationOf(v, false) < 0) NoteImportError(kNoCardByName - ImportSettings.identificationOption);
    if (!v.present[5]) NoteImportError(kNoActivity);
    if (!v.present[4]) v.date = TodayDayNumber;
    PairTimes(v);
  }
  std::int32_t id = 0;
  if (ProgramFailureFlag == 0 && ImportStatusCode >= 0) {
    const std::int32_t card = FindCard(v, IdentificationOf(v, !any));
    // Activity 0, as in a blank record, is taken as chargeable and hourly without asking about an
    // activity that does not exist.
    const bool chargeable = v.activity == 0 || IsChargeableActivity(v.activity);
    const bool hourly = v.activity == 0 || IsHourlyActivity(v.activity);
    std::int32_t customer = 0;
    if (v.present[6]) {
      customer = Lookup(FullName(v.customerLast, v.customerFirst).c_str(), kCustomerLookup);
      // The same failure weighs differently: a chargeable slip needs its customer and is refused,
      // while any other is recorded with customer 0 and a warning.
      if (customer == 0) NoteImportError(chargeable ? kNoSuchCustomer : kCustomerNotCharged);
    } else if (chargeable) {
      // A first name alone leaves the customer's last name empty.
      NoteImportError(v.present[7] ? kEmptyCustomer : kNoCustomerField);
    }
    // BeginUpdate stands last so that an update is opened only once everything else has passed,
    // and each one opened reaches EndUpdate.
    if (card != 0 && ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
      id = StoreSlip(v, card, customer, chargeable, hourly);
      // Has to come before EndUpdate, so that a slip refused or failed partway leaves nothing
      // written.
      if (id == 0 || ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
      EndUpdate();
    }
  }
  // Runs for refused records too, so each record read is logged with its outcome.
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

// Drops the id for callers that need a function without a result; the outcome can still be read
// from ImportStatusCode.
void ImportSlipRecordOfRun() { ImportSlipRecord(); }
