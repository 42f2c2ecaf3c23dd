// The activities importer: one activity per record (activity_import.h).
#include "interchange/activity_import.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "timebilling/activity_record.h"

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kYesWord = 121;
constexpr std::int16_t kNoWord = 122;
constexpr std::int16_t kActivityLookup = 136;
constexpr std::int16_t kAccountLookup = 114;
constexpr std::int16_t kDescriptionString = 5;
constexpr int kFieldCount = 12;

constexpr std::int32_t kNoIdentifier = -56;
constexpr std::int32_t kIdentifierExists = -59;
constexpr std::int32_t kBadIdentifier = -60;
constexpr std::int32_t kIdentifierTooLong = -61;
constexpr std::int32_t kDescriptionCut = 134;
constexpr std::int32_t kBadDescription = 135;
constexpr std::int32_t kBadRate = 186;
constexpr std::int32_t kBadUnit = 187;
constexpr std::int32_t kChargeableKept = 188;
constexpr std::int32_t kAccountNotCharged = 189;
constexpr std::int32_t kBadAccount = 190;
constexpr std::int32_t kNoName = 191;
constexpr std::int32_t kBadName = 192;
constexpr std::int32_t kNameCut = 193;
constexpr std::int32_t kHourlyKept = 194;
constexpr std::int32_t kBadRateSource = 196;
constexpr std::int32_t kRateSourceUnused = 199;
constexpr std::int32_t kRateNotCharged = 200;
constexpr std::int32_t kUnitOfHours = 201;
constexpr std::int32_t kUnitCut = 202;
constexpr std::int32_t kAccountNotFound = 203;
constexpr std::int32_t kDescriptionNotCharged = 204;
constexpr std::int32_t kRateOfCard = 281;
constexpr std::int32_t kBadTaxCode = 355;
constexpr std::int32_t kTaxCodeNotCharged = 356;
constexpr std::int32_t kBadInactive = 401;

struct Values {
  bool present[kFieldCount + 1] = {};
  std::string identifier, name, description, unit;
  bool useDescription = false, hourly = true, chargeable = true, inactive = false;
  std::int16_t rateSource = activity::kRateOwn;
  double rate = 0;
  std::int32_t account = 0, taxCode = 0;
};

std::int32_t Lookup(const char* text, std::int16_t kind) {
  std::int32_t id = 0, count = 0;
  bool exact = false;
  LookupRecordByText(true, text, kind, &id, &count, &exact);
  return exact ? id : 0;
}

// A separator after the classification digit goes, the number is padded
// to five digits and looked up; a failure makes the activity non-chargeable.
bool TakeAccount(const sys::CString& text, Values& v) {
  std::string digits = text.c_str();
  if (digits.size() > 1 && !std::isdigit(static_cast<unsigned char>(digits[1]))) digits.erase(1, 1);
  while (digits.size() < 5) digits += '0';
  sys::CString padded(digits.c_str());
  AllowDigitImportChars(5, false, false);
  std::int32_t code = 0;
  if (CheckImportFieldChars(padded) != kImportFieldOk) {
    code = kBadAccount;
  } else {
    v.account = Lookup(NormalizeAccountNumberText(padded.c_str(), false).c_str(), kAccountLookup);
    if (v.account == 0) code = kAccountNotFound;
  }
  if (code == 0) return true;
  NoteImportError(code);
  v.chargeable = false;
  return false;
}

bool TakeRate(sys::CString text, Values& v) {
  AllowAmountImportChars(11, true, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(text, 4) == 0 ||
      !std::isfinite(ParsedNumberValue)) {
    NoteImportError(kBadRate);
    return false;
  }
  v.rate = RoundToDecimals(4, ParsedNumberValue);
  return true;
}

bool TakeRateSource(const sys::CString& text, Values& v) {
  switch (std::toupper(static_cast<unsigned char>(text.c_str()[0]))) {
    case 'E': v.rateSource = activity::kRateFromEmployee; break;
    case 'C': v.rateSource = activity::kRateFromCustomer; break;
    case 'A': v.rateSource = activity::kRateOwn; break;
    default:
      NoteImportError(kBadRateSource);
      v.rateSource = activity::kRateFromEmployee;
      break;
  }
  return true;
}

bool TakeTaxCode(const sys::CString& text, Values& v) {
  std::string upper = text.c_str();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto Word = [](std::int16_t item) {
    std::string word = GetIndString(kRunTexts, item).c_str();
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
  };
  if (upper == Word(kNoWord)) {
    v.taxCode = 1;
  } else if (upper == Word(kYesWord)) {
    v.taxCode = 2;
  } else {
    NoteImportError(kBadTaxCode);
    return false;
  }
  return true;
}

bool TakeUnit(sys::CString text, Values& v) {
  AllowAnyImportChars(5);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check != kImportFieldOk) NoteImportError(kUnitCut);
  if (check == kImportFieldRefused) {
    NoteImportError(kBadUnit);
    return false;
  }
  v.unit = text.c_str();
  return true;
}

bool TakeInactive(sys::CString text, Values& v) {
  AllowAnyImportChars(1);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadInactive);
    return false;
  }
  v.inactive = std::toupper(static_cast<unsigned char>(text.c_str()[0])) != 'N';
  return true;
}

bool ReadOneField(std::int16_t field, const sys::CString& text, Values& v) {
  switch (field) {
    case 1: {
      AllowAnyImportChars(30);
      sys::CString identifier = text;
      const std::int32_t check = CheckImportFieldChars(identifier);
      if (check != kImportFieldOk) {
        NoteImportError(check == kImportFieldRefused ? kBadIdentifier : kIdentifierTooLong);
        return false;
      }
      v.identifier = identifier.c_str();
      return true;
    }
    case 2: return TakeImportText(text, 30, kBadName, kNameCut, true, &v.name);
    case 3: return TakeImportText(text, 255, kBadDescription, kDescriptionCut, true, &v.description);
    case 4: v.useDescription = true; return true;
    case 5: v.hourly = false; return true;
    case 6: v.chargeable = false; return true;
    case 7: return TakeRateSource(text, v);
    case 8: return TakeRate(text, v);
    case 9: return TakeAccount(text, v);
    case 10: return TakeTaxCode(text, v);
    case 11: return TakeUnit(text, v);
    case 12: return TakeInactive(text, v);
    default: return false;
  }
}

std::string StoredText(const std::uint8_t* a, int offset, int length) {
  const char* text = reinterpret_cast<const char*>(a + offset);
  return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The unit an activity takes: its text by unit, the hour text by the hour.
std::string UnitFor(bool hourly, const Values& v) {
  if (!hourly) return v.present[11] ? v.unit : std::string();
  const std::string hour = ActivityHourText();
  if (v.present[11] && !SameIgnoringCase(v.unit, hour)) NoteImportError(kUnitOfHours);
  return hour;
}

void StoreDescription(std::uint8_t* a, std::int32_t id, const std::string& text, bool notify) {
  const std::int32_t old = GetField<std::int32_t>(a, activity::kDescription);
  const std::int32_t record = SetType2Text(kDescriptionString, kRecordTypeItem, id, old, text.c_str());
  PutField<std::int32_t>(a, activity::kDescription, record);
  if (notify && record != old) NotifyActivityFieldChanged(id, 3, true);
  if (notify) NotifyActivityFieldChanged(id, 3, false);
}

std::int32_t CreateActivity(Values& v) {
  if (!v.chargeable) {
    if (v.present[10]) NoteImportError(kTaxCodeNotCharged);
    if (v.present[9]) NoteImportError(kAccountNotCharged);
    v.taxCode = 0;
    v.account = 0;
  } else if (!v.present[10]) {
    v.taxCode = 1;
  }
  if (v.chargeable && v.account == 0) {
    NoteImportError(kBadAccount);
    v.chargeable = false;
    v.taxCode = 0;
  }
  std::int32_t id = 0;
  NewActivity values;
  values.identifier = v.identifier.c_str();
  values.hourly = v.hourly;
  values.useDescription = v.useDescription;
  values.chargeable = v.chargeable;
  values.inactive = v.present[12] && v.inactive;
  values.rateSource = v.rateSource;
  std::uint8_t* a = CreateActivityRecord(&id, &v.account, &v.taxCode, values);
  if (a == nullptr) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (v.present[2]) {
    CopyUtf8TextToField(a + activity::kName, activity::kNameLength, v.name.c_str());
  } else {
    NoteImportError(kNoName);
  }
  if (v.useDescription && !v.chargeable) NoteImportError(kDescriptionNotCharged);
  if (v.present[3]) StoreDescription(a, id, v.description, false);
  const bool hourlyCharged = v.hourly && v.chargeable;
  double rate = v.rate;
  if (!v.chargeable && rate != 0) {
    NoteImportError(kRateNotCharged);
    rate = 0;
  }
  std::int16_t source = activity::kRateOwn;
  if (hourlyCharged) {
    source = v.present[7] ? v.rateSource : activity::kRateFromEmployee;
  } else if (v.present[7]) {
    NoteImportError(kRateSourceUnused);
  }
  if (source != activity::kRateOwn && rate != 0) {
    NoteImportError(kRateOfCard);
    rate = 0;
  }
  PutField<double>(a, activity::kRate, rate);
  PutField<std::int16_t>(a, activity::kRateSource, source);
  CopyUtf8TextToField(a + activity::kUnit, activity::kUnitLength, UnitFor(v.hourly, v).c_str());
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

template <typename T>
void Change(std::uint8_t* a, std::int32_t id, int offset, T value, std::int16_t code, bool flag = false) {
  if (GetField<T>(a, offset) == value) return;
  PutField<T>(a, offset, value);
  NotifyActivityFieldChanged(id, code, flag);
}

void ChangeText(std::uint8_t* a, std::int32_t id, int offset, int length, const std::string& text, std::int16_t code) {
  if (StoredText(a, offset, length) == text) return;
  CopyUtf8TextToField(a + offset, length, text.c_str());
  NotifyActivityFieldChanged(id, code, false);
}

void UpdateActivity(std::int32_t id, Values& v) {
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  const bool chargeable = GetField<std::int16_t>(a, activity::kChargeable) != 0;
  const bool hourly = GetField<std::int16_t>(a, activity::kHourly) != 0;
  if (v.chargeable != chargeable && v.present[6]) NoteImportError(kChargeableKept);
  if (chargeable) {
    if (v.account == 0) v.account = GetField<std::int32_t>(a, activity::kIncomeAccount);
    if (!v.present[10]) v.taxCode = GetField<std::int32_t>(a, activity::kTaxCode);
  } else {
    if (v.present[9]) NoteImportError(kAccountNotCharged);
    if (v.present[10]) NoteImportError(kTaxCodeNotCharged);
    if (v.rate != 0) NoteImportError(kRateNotCharged);
    v.present[9] = v.present[10] = v.present[8] = false;
  }
  if (v.present[2]) ChangeText(a, id, activity::kName, activity::kNameLength, v.name, 2);
  if (v.present[3]) {
    const std::int32_t text = GetField<std::int32_t>(a, activity::kDescription);
    if (std::string(GetType2Text(kDescriptionString, text).c_str()) != v.description) {
      StoreDescription(a, id, v.description, true);
    }
  }
  if (v.present[4]) {
    const std::uint32_t flags = GetField<std::uint32_t>(a, activity::kFlags);
    Change<std::uint32_t>(a, id, activity::kFlags,
                          v.useDescription ? flags | activity::kUseDescription : flags & ~activity::kUseDescription, 4);
  }
  if (v.present[5] && v.hourly != hourly) NoteImportError(kHourlyKept);
  if (v.present[7]) {
    if (v.hourly && chargeable && hourly) {
      Change<std::int16_t>(a, id, activity::kRateSource, v.rateSource, 7);
      if (v.rateSource != activity::kRateOwn) Change<double>(a, id, activity::kRate, 0.0, 8);
    } else {
      NoteImportError(kRateSourceUnused);
    }
  }
  if (v.present[8] && GetField<double>(a, activity::kRate) != v.rate) {
    const bool takesRate = !hourly || GetField<std::int16_t>(a, activity::kRateSource) == activity::kRateOwn;
    if (!takesRate) NoteImportError(kRateOfCard);
    Change<double>(a, id, activity::kRate, takesRate ? v.rate : 0.0, 8);
  }
  if (v.present[9]) Change<std::int32_t>(a, id, activity::kIncomeAccount, v.account, 9);
  if (v.present[10]) Change<std::int32_t>(a, id, activity::kTaxCode, v.taxCode, 10);
  if (v.present[11]) ChangeText(a, id, activity::kUnit, activity::kUnitLength, UnitFor(hourly, v), 11);
  if (v.present[12]) Change<std::int16_t>(a, id, activity::kInactive, v.inactive ? 1 : 0, 12, chargeable);
  ReleaseRecord(kRecordTypeItem, id);
}

}  // namespace

std::int32_t ImportActivityRecord() {
  ImportStatusCode = 0;
  Values v;
  const bool any = ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) {
    if (field > 0 && field <= kFieldCount && ReadOneField(field, text, v)) v.present[field] = true;
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  std::int32_t existing = 0;
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0) {
    if (!v.present[1]) {
      NoteImportError(kNoIdentifier);
    } else {
      existing = Lookup(v.identifier.c_str(), kActivityLookup);
      if (existing != 0 && ImportSettings.duplicateOption == 0) NoteImportError(kIdentifierExists);
    }
  }
  std::int32_t id = 0;
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    if (existing != 0) {
      UpdateActivity(existing, v);
      id = existing;
    } else {
      id = CreateActivity(v);
    }
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

void ImportActivityRecordOfRun() { ImportActivityRecord(); }
