// The contact log importer: reads a record's fields, finds its card and the
// entry it names, and adds, updates or deletes that entry in one update.
#include "interchange/contact_log_import.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cards/card_creation.h"
#include "cards/contact_log.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

// Each call handles one record. Its columns are gathered into a ContactLogImportRecord, where the
// given flags tell a usable field from an absent or ignored one, and those flags steer the search
// for the card, the choice of the target entry and the write. ImportStatusCode and
// ProgramFailureFlag are shared by the steps: once the status is negative or the flag is set,
// nothing more is written. Reading must come first and the card must be found before the target,
// because the duplicate check needs the card. The write runs inside one update, which is marked
// for abort if it fails.
constexpr std::int16_t kNameTexts = 20071;
constexpr std::int16_t kItemLastNameFirst = 4;
constexpr std::int16_t kIndexSortName = 2;
// Sizes the given array, which is indexed by field number from 1, so slot 0 stays unused. A new
// field needs this raised as well as a case in TakeField.
constexpr std::int32_t kLastField = 11;
// The longest elapsed time accepted, 99 hours and 59 minutes: 99 * 60 + 59 = 5999.
constexpr std::int32_t kMostMinutes = 5999;

constexpr std::int32_t kByRecordId = 1;
constexpr std::int32_t kRejectDuplicates = 0;
constexpr std::int32_t kUpdateExisting = 2;
constexpr std::int32_t kDeleteExisting = 3;

// Negative codes refuse the record, since the later steps run only while ImportStatusCode is at
// least 0. The positive ones below are remarks: the field concerned is shortened, dropped or
// defaulted and the entry is still written.
constexpr std::int32_t kNoCardNamed = -291;
constexpr std::int32_t kCardNotFound = -292;
constexpr std::int32_t kSeveralCards = -293;
constexpr std::int32_t kNoEntryId = -294;
constexpr std::int32_t kEntryExists = -295;
constexpr std::int32_t kContactCut = 96;
constexpr std::int32_t kContactRefused = 97;
constexpr std::int32_t kNotesCut = 98;
constexpr std::int32_t kNotesRefused = 99;
constexpr std::int32_t kDateOfToday = 828;
constexpr std::int32_t kDateKept = 846;
constexpr std::int32_t kBadTime = 847;
constexpr std::int32_t kTooLong = 848;
constexpr std::int32_t kBadRecontact = 849;

// The defaults matter as much as the values read: an entry built from a record without a time or
// recontact date gets 0 for them, and empty texts tell an update to keep what is stored.
struct ContactLogImportRecord {
  bool given[kLastField + 1] = {};
  std::string name, firstName, cardIdText, contact, notes;
  std::int32_t cardRecord = 0;
  std::int32_t entryRecord = 0;
  std::int32_t date = 0;
  bool dateOfToday = true;
  std::int32_t minutes = 0;
  std::int32_t recontact = 0;
  bool recontactDone = false;
};

// The text is a copy, so the caller's string keeps its full length. A cut text is still accepted
// with its remark, while a refused one leaves the value untouched. The name fields pass 0 for both
// codes, having no remark of their own.
bool TakeText(sys::CString text, std::int32_t limit, std::int32_t cut, std::int32_t refused, std::string* value) {
  AllowAnyImportChars(limit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(refused);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(cut);
  *value = text.c_str();
  return true;
}

// Ten digits can hold up to 9999999999, more than an int32 takes, so the number is parsed as long
// long and checked before it is narrowed. A cut text is rejected too, because its remaining digits
// would name a different record. On failure the id keeps its old value.
bool TakeRecordId(sys::CString text, std::int32_t* id) {
  AllowDigitImportChars(10, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk) return false;
  const long long value = std::atoll(text.c_str());
  if (value <= 0 || value > 0x7FFFFFFF) return false;
  *id = static_cast<std::int32_t>(value);
  return true;
}

// ParseDate leaves its result in the global ParsedDayNumber, which must be read before another
// date is parsed. On failure the day is not touched; the caller relies on this to keep today's
// date.
bool TakeDate(sys::CString text, std::int32_t* day) {
  AllowDateImportChars(11, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

// Hours before the first separator, minutes after it; a second separator
// is skipped.
bool TakeMinutes(sys::CString text, std::int32_t* minutes) {
  AllowTimeImportChars(false);
  ImportRule.maximumLength = 11;
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadTime);
    return false;
  }
  long long hours = 0;
  long long value = 0;
  bool separated = false;
  // Digits build the current number and the first character that is neither digit nor space closes
  // the hours. "1:30" gives hours 1, value 30 and a total of 90; "90" without a separator is 90
  // minutes.
  for (const char* p = text.c_str(); *p != '\0'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
      // The cap keeps a long run of digits from overflowing and is far above the limit, so such a
      // time is still reported as too long.
      value = std::min<long long>(value * 10 + (*p - '0'), 1000000);
    } else if (!separated && *p != ' ') {
      separated = true;
      hours = value;
      value = 0;
    }
  }
  // "99:59" gives 5999 and passes; "100:00" gives 6000 and is dropped with a remark, leaving the
  // minutes as they were.
  const long long total = value + hours * 60;
  if (total > kMostMinutes) {
    NoteImportError(kTooLong);
    return false;
  }
  *minutes = static_cast<std::int32_t>(total);
  return true;
}

// Takes one field; false when it is ignored.
bool TakeField(std::int16_t field, const sys::CString& text, ContactLogImportRecord& r) {
  switch (field) {
    case 1: return TakeText(text, 50, 0, 0, &r.name);
    case 2: return TakeText(text, 20, 0, 0, &r.firstName);
    // A column that holds just the text LoadCardText287 returns counts as no card ID, so the card
    // is then sought by the other fields.
    case 3: return TakeText(text, 15, 0, 0, &r.cardIdText) && text != LoadCardText287();
    case 4: return TakeRecordId(text, &r.cardRecord);
    case 5: return TakeText(text, 255, kContactCut, kContactRefused, &r.contact);
    case 6:
      // When the date cannot be read, r.date still holds the day set by ImportContactLogs, and the
      // flag lets FindTarget choose the remark.
      r.dateOfToday = !TakeDate(text, &r.date);
      return !r.dateOfToday;
    case 7: return TakeText(text, 255, kNotesCut, kNotesRefused, &r.notes);
    case 8: return TakeMinutes(text, &r.minutes);
    case 9:
      if (!TakeDate(text, &r.recontact)) NoteImportError(kBadRecontact);
      return r.recontact != 0;
    case 10: {
      // Only a single "Y" or "y" counts; "Yes" is ignored without a remark.
      r.recontactDone = text.GetLength() == 1 && std::toupper(static_cast<unsigned char>(text.c_str()[0])) == 'Y';
      return r.recontactDone;
    }
    case 11: return TakeRecordId(text, &r.entryRecord);
    default: return false;
  }
}

// Empty time and recontact date columns count as given.
bool ReadContactLogRecord(ContactLogImportRecord& r) {
  const ImportFieldList fields(ImportSettings.importKind);
  const auto positions = static_cast<std::int32_t>(ImportFieldOrder.size());
  bool any = false;
  std::int32_t column = 0;
  do {
    sys::CString text = ReadImportField();
    ++column;
    text.Trim();
    // ImportFieldOrder gives, for each position in the field list, the file column that feeds it,
    // counted from 1. With the order {3, 1}, column 3 fills the first listed field and column 1
    // the second. The loop goes on after a match, so one column may feed several fields.
    for (std::int32_t p = 1; p <= positions && p <= fields.Count(); ++p) {
      if (ImportFieldOrder[static_cast<std::size_t>(p - 1)] != column) continue;
      const std::int16_t field = fields.GetField(p);
      if (field < 1 || field > kLastField) continue;
      if (text.IsEmpty()) {
        // Marking these as given lets an empty column reset the stored minutes or recontact date
        // to 0 in an update; other empty columns change nothing.
        r.given[field] = r.given[field] || field == 8 || field == 9;
        continue;
      }
      any = true;
      if (TakeField(field, text, r)) r.given[field] = true;
    }
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  // A quote left open ends its record at the line where it opened.
  return any || ImportQuoteOpenAtEnd();
}

// Must build the name in the form Card_GetDisplayName returns, as both NameMatches and CardOfName
// compare the two.
std::string FullName(const ContactLogImportRecord& r) {
  if (!r.given[2]) return r.name;
  sys::CString text;
  LoadListStringParams(text, kNameTexts, kItemLastNameFirst, r.name.c_str(), "", "", "");
  return std::string(text.c_str()) + r.firstName;
}

// The index key holds the ID twice, each copy in a zero-filled field. At most kCardIdLength - 1
// bytes are copied, so each copy keeps a closing zero.
std::int32_t CardOfId(const std::string& cardId) {
  std::uint8_t key[2 * card::kCardIdLength] = {};
  const std::size_t n = std::min(cardId.size(), static_cast<std::size_t>(card::kCardIdLength - 1));
  std::memcpy(key, cardId.data(), n);
  std::memcpy(key + card::kCardIdLength, cardId.data(), n);
  return FindRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual);
}

// The card of a name on the cards' sort-name index; -1 for several.
std::int32_t CardOfName(const std::string& name) {
  std::uint8_t key[2 * card::kSortNameLength] = {};
  const std::size_t n = std::min(name.size(), static_cast<std::size_t>(card::kSortNameLength - 1));
  std::memcpy(key, name.data(), n);
  std::memcpy(key + card::kSortNameLength, name.data(), n);
  std::int32_t found = 0;
  // The walk also ends when it comes back to the card already found, so that card is not taken for
  // a second match.
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kIndexSortName, key, sizeof key, kRelationEqual); id != 0 && id != found;
       id = NextMatchingRecordId(kRecordTypeCard, kIndexSortName, key, sizeof key, kRelationEqual)) {
    // The key holds only the first kSortNameLength - 1 bytes, so longer names can share it; the
    // full display name decides.
    if (Card_GetDisplayName(id) != sys::CString(name.c_str())) continue;
    if (found != 0) return -1;
    found = id;
  }
  return found;
}

// Without a card name there is nothing to compare, so a first name given alone is not checked.
bool NameMatches(std::int32_t card, const ContactLogImportRecord& r) {
  return !r.given[1] || Card_GetDisplayName(card) == sys::CString(FullName(r).c_str());
}

// The strongest identifier given decides: record id, then card ID, then name. Weaker ones that are
// also given must agree with it, and a mismatch yields 0 instead of a search by the next one. The
// name search relies on the caller having refused records that give none of the three.
std::int32_t FindCard(const ContactLogImportRecord& r) {
  if (r.given[4]) {
    const bool matches = GetKey(kRecordTypeCard, r.cardRecord) != 0 &&
                         (!r.given[3] || Card_GetCardId(r.cardRecord) == sys::CString(r.cardIdText.c_str())) && NameMatches(r.cardRecord, r);
    return matches ? r.cardRecord : 0;
  }
  if (r.given[3]) {
    const std::int32_t card = CardOfId(r.cardIdText);
    return card != 0 && NameMatches(card, r) ? card : 0;
  }
  const std::int32_t card = CardOfName(FullName(r));
  if (card < 0) NoteImportError(kSeveralCards);
  return std::max(card, 0);
}

// Any entry of the card on that day counts, whatever its notes or contact. The key is the card id
// followed by the day number, four bytes each.
bool EntryExists(std::int32_t card, std::int32_t date) {
  std::uint8_t key[8];
  std::memcpy(key, &card, 4);
  std::memcpy(key + 4, &date, 4);
  return FindRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate, key, sizeof key, kRelationEqual) != 0;
}

bool IsContactLogEntry(std::int32_t id) { return id > 0 && GetKey(kRecordTypeContactLog, id) != 0; }

// The entry the record acts on, 0 for a new one; the date is dropped when
// an update keeps the stored one.
std::int32_t FindTarget(ContactLogImportRecord& r, std::int32_t card) {
  const std::int32_t option = ImportSettings.duplicateOption;
  if (ImportSettings.identificationOption != kByRecordId) {
    if (option == kRejectDuplicates && EntryExists(card, r.date)) NoteImportError(kEntryExists);
    if (r.dateOfToday) NoteImportError(kDateOfToday);
    return 0;
  }
  // An id that names no stored entry does not refuse the record; the 0 returned makes WriteEntry
  // add a new one.
  if (!IsContactLogEntry(r.entryRecord)) {
    if (r.dateOfToday) NoteImportError(kDateOfToday);
    return 0;
  }
  if (option == kRejectDuplicates) {
    NoteImportError(kEntryExists);
    return 0;
  }
  if (r.dateOfToday && option == kUpdateExisting) {
    NoteImportError(kDateKept);
    r.given[6] = false;
  } else if (r.dateOfToday) {
    NoteImportError(kDateOfToday);
  }
  // With the add option this id is returned as well, but WriteEntry then ignores it and stores a
  // new entry.
  return r.entryRecord;
}

// A recontact marked as done leaves no recontact date, even when the record gives one.
ContactLogEntry NewEntry(const ContactLogImportRecord& r, std::int32_t card) {
  ContactLogEntry entry;
  entry.card = card;
  entry.date = r.date;
  entry.notes = r.notes;
  entry.contact = r.contact;
  entry.minutes = r.minutes;
  entry.recontact = r.recontactDone ? 0 : r.recontact;
  return entry;
}

// The loaded entry with the record's changes.
ContactLogEntry UpdatedEntry(const ContactLogEntry& loaded, const ContactLogImportRecord& r, std::int32_t card) {
  // Starting from the loaded entry keeps whatever the record does not set. The card is always
  // replaced, so an update can move an entry to another card.
  ContactLogEntry entry = loaded;
  entry.card = card;
  if (r.given[6]) entry.date = r.date;
  // Texts are tested for being empty, not for being given, so an import cannot blank stored notes
  // or contact.
  if (!r.notes.empty()) entry.notes = r.notes;
  if (!r.contact.empty()) entry.contact = r.contact;
  if (r.given[8]) entry.minutes = r.minutes;
  // A "Y" without a recontact date also clears the stored one.
  if (r.given[9] || r.recontactDone) entry.recontact = r.recontactDone ? 0 : r.recontact;
  return entry;
}

std::int32_t WriteEntry(const ContactLogImportRecord& r, std::int32_t card, std::int32_t target) {
  const std::int32_t option = ImportSettings.duplicateOption;
  if (target != 0 && option == kDeleteExisting) {
    DeleteContactLogEntry(target);
    return 0;
  }
  // For a new entry, loaded stays default-constructed; for an update it holds the state before the
  // change, which ContactLog_Store receives beside the new one.
  ContactLogEntry loaded;
  ContactLogEntry entry = NewEntry(r, card);
  if (target != 0 && option == kUpdateExisting) {
    if (!ContactLog_Load(target, &loaded)) return 0;
    entry = UpdatedEntry(loaded, r, card);
  }
  // The flag makes ImportContactLogs mark the update for abort.
  if (!ContactLog_Store(&entry, loaded)) ProgramFailureFlag = 1;
  return entry.id;
}

}  // namespace

// A record with no text in its mapped columns returns early and is not logged. Any other is logged
// once, refused or not, after its update has ended.
std::int32_t ImportContactLogs() {
  ImportStatusCode = 0;
  ContactLogImportRecord r;
  r.date = TodayDayNumber;
  const bool any = ReadContactLogRecord(r);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  std::int32_t card = 0;
  std::int32_t target = 0;
  if (ImportSettings.identificationOption == kByRecordId && !r.given[11]) NoteImportError(kNoEntryId);
  if (!r.given[1] && !r.given[3] && !r.given[4]) NoteImportError(kNoCardNamed);
  if (ImportStatusCode >= 0) {
    card = FindCard(r);
    // The status is tested again because FindCard may already have noted that several cards share
    // the name.
    if (card == 0 && ImportStatusCode >= 0) NoteImportError(kCardNotFound);
  }
  if (ImportStatusCode >= 0) target = FindTarget(r, card);
  std::int32_t id = 0;
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    id = WriteEntry(r, card, target);
    // The mark has to be set before EndUpdate closes the update.
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  const bool refused = ImportStatusCode < 0 || ProgramFailureFlag != 0;
  LogImportRecord();
  return refused ? 0 : id;
}

void ImportContactLogRecord() { ImportContactLogs(); }
