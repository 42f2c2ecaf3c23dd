// Stock locations (see location_object.h).
#include "inventory/location_object.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

constexpr std::int32_t kPrimaryLocation = 1;
constexpr std::size_t kCodeCharacters = 10;
// Three four-byte values close the record: the details text's id at 58, the flags at 62 and the
// notes text's id at 66, so the last one ends at 70, which is kRecordSize.
constexpr int kDetailsText = 58;
constexpr int kFlags = 62;
constexpr int kNotesText = 66;
// Bits of the flags word at offset 62. Each setter changes its own bit and keeps the rest.
constexpr std::uint32_t kExclusion1 = 1;
constexpr std::uint32_t kExclusion2 = 2;
constexpr std::int32_t kFieldExclusion1 = 21537;
constexpr std::int32_t kFieldExclusion2 = 21538;
// The question before items' default locations are cleared: its first
// button stops, its second clears them.
constexpr std::int16_t kDefaultsQuestion = 16602;
// Before a file of the other edition's tag gets a second location: its
// first button stops.
constexpr std::int16_t kSecondLocationQuestion = 20600;
constexpr char kOtherEditionCreator[] = "ZRV+";
// String numbers in kLocationTexts, in the order ConfirmClearingDefaults hands them to ParamText.
constexpr std::int16_t kDeleteQuestionTexts[] = {17, 16, 15};
constexpr std::int16_t kIssueQuestionTexts[] = {20, 19, 18};
// The notes before a used location's code changes: sales or purchases,
// recurring transactions, or both.
constexpr std::int16_t kCodeUsedByLines = 21;
constexpr std::int16_t kCodeUsedByRecurring = 22;
constexpr std::int16_t kCodeUsedByBoth = 23;
constexpr std::int32_t kFieldNotesText = 21539;
// The size UseLocation asks for, large enough to take in the notes id at 66 to 69. It has to grow
// with any value added behind that id.
constexpr int kRecordSize = 70;
constexpr std::int16_t kDefaultName = 13;
constexpr std::int32_t kFieldWhole = 21525;
// The number of the text id itself; a line's number is this plus the line. The seven lines take
// 21530 to 21536, just below the exclusion flags' 21537 and 21538, so an eighth line would run
// into them.
constexpr std::int32_t kFieldDetailsText = 21529;
constexpr std::int16_t kRecordTypeLines = 16;
constexpr std::int16_t kRecordTypeRecurringLines = 22;
constexpr std::int16_t kJournalLocationIndex = 20;
constexpr std::int16_t kLinesLocationIndex = 8;
constexpr std::int16_t kRecurringLocationIndex = 7;
constexpr std::int16_t kItemsInOrder = 12;
constexpr std::int16_t kLocationLists[] = {302, 328, 459, 311, 323, 313, 321};

// Cuts spaces and tabs from both ends: "  A1 " has first 2 and last 3, giving the two characters
// "A1". Text that is all blanks must return early, since substr throws when it is started at npos.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Tells the lists and windows that show locations to catch up. The callers do this inside their
// update and after releasing the location record.
void AnnounceChange() {
  for (const std::int16_t list : kLocationLists) NotifyListUpdate(list, nullptr, false);
  NotifyCheckWindow(38, nullptr);
  NotifyCheckWindow(34, nullptr);
}

// An id of 0 or less gives null without a look-up, so an object whose location is still to be
// created reads as blank and its setters store nothing. A record that is returned must be given
// back with ReleaseRecord.
std::uint8_t* UseLocation(std::int32_t id) {
  return id > 0 ? UseRecordAtLeast(kRecordTypeLocation, id, kRecordSize) : nullptr;
}

// Opens no update and sends no notice: the callers wrap it in BeginUpdate and EndUpdate and
// announce the change themselves. Code and name both go through here and are marked under the
// whole-record number.
bool StoreText(std::int32_t id, int offset, int width, const std::string& text) {
  std::uint8_t* r = UseLocation(id);
  if (r == nullptr) return false;
  CopyTextToField(r + offset, width, text.c_str());
  MarkRecordChanged(kFieldWhole, id);
  ReleaseRecord(kRecordTypeLocation, id);
  return true;
}

// Whether some item names the location as its default for stock issued
// (issue) or received (receive).
bool AnyItemDefaultsTo(std::int32_t location, bool issue, bool receive) {
  bool found = false;
  for (std::uint8_t* r = FirstRecord(kRecordTypeItem, kItemsInOrder); r != nullptr && !found;
       r = NextRecord(kRecordTypeItem, kItemsInOrder)) {
    const std::int32_t item = RecordImageId(r);
    // A record shorter than item::kSize is passed over, because the default location fields may
    // lie beyond its end.
    if (GetRecordSize(r) >= item::kSize) {
      found = (issue && GetField<std::int32_t>(r, item::kSellLocation) == location) ||
              (receive && GetField<std::int32_t>(r, item::kReceiveLocation) == location);
    }
    ReleaseRecord(kRecordTypeItem, item);
  }
  return found;
}

// Asks before items' defaults are cleared; false (with the failure flag)
// when the user stops.
bool ConfirmClearingDefaults(const std::int16_t (&texts)[3]) {
  // The texts go into the alert's first three parameters, so this has to come before ShowAlert.
  ParamText(GetIndString(kLocationTexts, texts[0]).c_str(), GetIndString(kLocationTexts, texts[1]).c_str(),
            GetIndString(kLocationTexts, texts[2]).c_str(), "");
  if (ShowAlert(kDefaultsQuestion, 2) != 1) return true;
  ProgramFailureFlag = 1;
  return false;
}

// Before a used location's code changes: says which transactions use it;
// false (with the failure flag) when the user cancels.
bool ConfirmCodeChange(std::int32_t location) {
  // The user's answer is read back from the failure flag, so a flag that is already set would look
  // like a Cancel. The question is left out in that case.
  if (ProgramFailureFlag != 0) return true;
  const bool lines = KeyWithValueExists(kRecordTypeLines, kLinesLocationIndex, location);
  const bool recurring = KeyWithValueExists(kRecordTypeRecurringLines, kRecurringLocationIndex, location);
  if (!lines && !recurring) return true;
  const std::int16_t item = lines && recurring ? kCodeUsedByBoth : (lines ? kCodeUsedByLines : kCodeUsedByRecurring);
  AlertListAt(kLocationTexts, item, 0);  // Cancel sets the failure flag
  return ProgramFailureFlag == 0;
}

// Line n of the text record the location names at the offset.
std::string ReadLine(std::int32_t id, int textOffset, std::int16_t line) {
  const std::uint8_t* r = UseLocation(id);
  if (r == nullptr) return {};
  const std::int32_t textId = GetField<std::int32_t>(r, textOffset);
  // The text's id is copied out first, so the location is not held while the text record is read.
  // A missing location and an id of 0 both read as an empty line.
  ReleaseRecord(kRecordTypeLocation, id);
  return textId != 0 ? std::string(GetType2Text(line, textId).c_str()) : std::string();
}

// Writes line n of the text record named at the offset (made when there is
// none); the text id's field is textField, the line's textField + n.
bool StoreLine(std::int32_t id, int textOffset, std::int32_t textField, std::int16_t line, const std::string& text) {
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseLocation(id);
  if (r != nullptr) {
    const std::int32_t before = GetField<std::int32_t>(r, textOffset);
    // SetType2Text returns the id of the text record that now holds the line. When it differs from
    // the old one, as when the first line of a location without a text is written, it must be
    // stored in the location or the new text could not be found again.
    const std::int32_t after = SetType2Text(line, kRecordTypeLocation, id, before, text.c_str());
    if (after != before) {
      PutField<std::int32_t>(r, textOffset, after);
      MarkRecordChanged(textField, id);
    }
    MarkRecordChanged(textField + line, id);
    ReleaseRecord(kRecordTypeLocation, id);
    AnnounceChange();
  }
  EndUpdate();
  // The record is already released here; the pointer only tells whether the location was found.
  return r != nullptr;
}

// A file with the other edition's creator tag keeps one location there:
// before its second is made the user is asked; false (with the failure
// flag) when the user stops.
bool ConfirmSecondLocation() {
  // Only the step from one location to two is asked about. With any other count, or another
  // creator tag, the answer is yes without a question.
  if (GetRecordCount(kRecordTypeLocation) != 1 || !CompanyFileCreatorIs(kOtherEditionCreator)) return true;
  if (ShowAlert(kSecondLocationQuestion, 2) != 1) return true;
  ProgramFailureFlag = 1;
  return false;
}

}  // namespace

void LocationObject_Construct(LocationObject& location, std::int32_t id) {
  location.id = id;
  location.error = kLocationNoError;
}

std::string LocationObject_GetCode(const LocationObject& location) { return Location_GetCode(location.id).c_str(); }
std::string LocationObject_GetName(const LocationObject& location) { return Location_GetName(location.id).c_str(); }

std::string LocationObject_GetDetailsLine(const LocationObject& location, std::int16_t line) {
  return ReadLine(location.id, kDetailsText, line);
}

// Walks the locations and compares the code field byte by byte, so case and blanks count; callers
// trim first. "WAREHOUSE-12" is looked up as "WAREHOUSE-". An empty text is not refused here: it
// matches a location whose code is blank.
std::int32_t Location_FindByCode(const std::string& code) {
  const std::string wanted = code.substr(0, kCodeCharacters);
  for (std::uint8_t* r = FirstRecord(kRecordTypeLocation, 2); r != nullptr; r = NextRecord(kRecordTypeLocation, 2)) {
    const std::int32_t id = RecordImageId(r);
    const bool match = std::strncmp(reinterpret_cast<const char*>(r + location::kCode), wanted.c_str(),
                                    location::kCodeLength) == 0;
    ReleaseRecord(kRecordTypeLocation, id);
    // The record was released just above, so leaving in the middle of the walk keeps nothing in
    // use.
    if (match) return id;
  }
  return 0;
}

// Judges the trimmed text, so blanks around a code do not count towards its length. The length
// test must come before the search, which would cut an 11-character code to ten and compare only
// those. Finding the location itself is no clash, so its own code passes; a new location has id 0,
// so any match counts as taken.
std::int32_t LocationObject_CheckCode(const LocationObject& location, const std::string& code) {
  const std::string text = Trimmed(code);
  if (text.empty()) return kLocationCodeEmpty;
  if (text.size() > kCodeCharacters) return kLocationCodeTooLong;
  const std::int32_t other = Location_FindByCode(text);
  return other != 0 && other != location.id ? kLocationCodeTaken : kLocationNoError;
}

// Expects an object whose id is 0, because the result is read from the id at the end. The record
// is made first and then filled through StoreText, all in one update.
bool LocationObject_CreateWithCode(LocationObject& location, const std::string& code) {
  location.error = LocationObject_CheckCode(location, code);
  if (location.error != kLocationNoError) return false;
  if (BeginUpdate() == 0) {
    location.error = -1;
    return false;
  }
  if (!ConfirmSecondLocation()) location.error = -1;
  std::int32_t id = 0;
  // A stop at the second-location question has set the failure flag, which skips the creation
  // here; id then stays 0 and the rest is passed over up to EndUpdate.
  if (ProgramFailureFlag == 0) NewRecord(kRecordTypeLocation, kKindLocation, &id);
  if (id != 0 && UseLocation(id) != nullptr) {
    // The record was taken only to see that it can be used. It is released at once, since
    // StoreText takes it again for each text.
    ReleaseRecord(kRecordTypeLocation, id);
    location.id = id;
    StoreText(id, location::kCode, location::kCodeLength, Trimmed(code));
    StoreText(id, location::kName, location::kNameLength, GetIndString(kLocationTexts, kDefaultName).c_str());
    // The count already includes the new record, so 2 means that the file has just gone from one
    // location to several. Later locations do not send these notices.
    if (GetRecordCount(kRecordTypeLocation) == 2) {
      for (const std::int16_t kind : {26, 27, 35, 36}) NotifyCheckWindow(kind, nullptr);
    }
    NotifyListUpdate(43, nullptr, false);
    NotifyCheckWindow(38, nullptr);
    AnnounceChange();
  }
  EndUpdate();
  return location.id != 0;
}

bool LocationObject_SetCode(LocationObject& location, const std::string& code) {
  location.error = LocationObject_CheckCode(location, code);
  if (location.error != kLocationNoError) return false;
  // Typing the same code again, with or without blanks around it, succeeds without a question or
  // an update.
  if (Trimmed(code) == LocationObject_GetCode(location)) return true;
  // Asked before the update is opened, so a cancel leaves nothing to close. The -1 marks a refusal
  // that has no message of its own.
  if (!ConfirmCodeChange(location.id)) {
    location.error = -1;
    return false;
  }
  if (BeginUpdate() == 0) return false;
  const bool stored = StoreText(location.id, location::kCode, location::kCodeLength, Trimmed(code));
  if (stored) AnnounceChange();
  EndUpdate();
  return stored;
}

// Unlike the code, the name is neither trimmed nor checked here, and two locations may share one.
bool LocationObject_SetName(LocationObject& location, const std::string& name) {
  if (BeginUpdate() == 0) return false;
  const bool stored = StoreText(location.id, location::kName, location::kNameLength, name);
  if (stored) AnnounceChange();
  EndUpdate();
  return stored;
}

bool LocationObject_SetDetailsLine(LocationObject& location, std::int16_t line, const std::string& text) {
  if (line < 1 || line > 7) return false;
  // An unchanged line succeeds without opening an update or sending notices.
  if (LocationObject_GetDetailsLine(location, line) == text) return true;
  return StoreLine(location.id, kDetailsText, kFieldDetailsText, line, text);
}

std::string LocationObject_GetNotes(const LocationObject& location) { return ReadLine(location.id, kNotesText, 1); }

bool LocationObject_SetNotes(LocationObject& location, const std::string& text) {
  if (LocationObject_GetNotes(location) == text) return true;
  return StoreLine(location.id, kNotesText, kFieldNotesText, 1, text);
}

bool LocationObject_GetExclusion1(const LocationObject& location) {
  const std::uint8_t* r = UseLocation(location.id);
  if (r == nullptr) return false;
  const bool on = (GetField<std::uint32_t>(r, kFlags) & kExclusion1) != 0;
  ReleaseRecord(kRecordTypeLocation, location.id);
  return on;
}

bool LocationObject_SetExclusion1(LocationObject& location, bool on) {
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseLocation(location.id);
  if (r != nullptr) {
    const std::uint32_t flags = GetField<std::uint32_t>(r, kFlags);
    // With flags 2, turning this on gives 3 and turning it off again gives 2, so the other
    // exclusion survives.
    const std::uint32_t wanted = on ? flags | kExclusion1 : flags & ~kExclusion1;
    if (wanted != flags) {
      PutField<std::uint32_t>(r, kFlags, wanted);
      MarkRecordChanged(kFieldExclusion1, location.id);
    }
    ReleaseRecord(kRecordTypeLocation, location.id);
    // The notices wait until the record is released, and are left out when the bit already had the
    // wanted value.
    if (wanted != flags) {
      NotifyCheckWindow(234, nullptr);
      AnnounceChange();
    }
  }
  EndUpdate();
  // True whenever the location could be read, even if the flag did not change;
  // LocationObject_SetExclusion2 returns true only for a change.
  return r != nullptr;
}

bool LocationObject_GetExclusion2(const LocationObject& location) {
  const std::uint8_t* r = UseLocation(location.id);
  if (r == nullptr) return false;
  const bool on = (GetField<std::uint32_t>(r, kFlags) & kExclusion2) != 0;
  ReleaseRecord(kRecordTypeLocation, location.id);
  return on;
}

bool LocationObject_SetExclusion2(LocationObject& location, bool on) {
  if (location.id <= 0) return false;
  // Only defaults for stock issued matter here, so items that receive into the location keep it.
  // The question and the clearing come before this function's own update, and a stop returns with
  // the flag untouched.
  if (on && AnyItemDefaultsTo(location.id, true, false)) {
    if (!ConfirmClearingDefaults(kIssueQuestionTexts)) return false;
    ClearItemLocationDefaults(location.id, true, false);
  }
  if (BeginUpdate() == 0) return false;
  bool changed = false;
  if (std::uint8_t* r = UseLocation(location.id); r != nullptr) {
    const std::uint32_t flags = GetField<std::uint32_t>(r, kFlags);
    const std::uint32_t wanted = on ? flags | kExclusion2 : flags & ~kExclusion2;
    changed = wanted != flags;
    if (changed) {
      PutField<std::uint32_t>(r, kFlags, wanted);
      MarkRecordChanged(kFieldExclusion2, location.id);
    }
    ReleaseRecord(kRecordTypeLocation, location.id);
    if (changed) AnnounceChange();
  }
  EndUpdate();
  // False also when the flag already had the wanted value, so a false result alone does not mean a
  // failure.
  return changed;
}

void ClearItemLocationDefaults(std::int32_t location, bool issue, bool receive) {
  // BeginUpdate stands last in the condition, so no update is opened when the arguments rule the
  // work out, and none is owed an EndUpdate. The function asks nothing: its callers put the
  // question first.
  if (location <= 0 || (!issue && !receive) || BeginUpdate() == 0) return;
  for (std::uint8_t* r = FirstRecord(kRecordTypeItem, kItemsInOrder); r != nullptr;
       r = NextRecord(kRecordTypeItem, kItemsInOrder)) {
    const std::int32_t item = RecordImageId(r);
    if (GetRecordSize(r) >= item::kSize) {
      if (issue && GetField<std::int32_t>(r, item::kSellLocation) == location) {
        // 0 means no default. The two defaults are tested and marked separately, since an item may
        // name this location in one of them and another location in the other.
        PutField<std::int32_t>(r, item::kSellLocation, 0);
        MarkRecordChanged(2754, item);
      }
      if (receive && GetField<std::int32_t>(r, item::kReceiveLocation) == location) {
        PutField<std::int32_t>(r, item::kReceiveLocation, 0);
        MarkRecordChanged(2755, item);
      }
    }
    ReleaseRecord(kRecordTypeItem, item);
  }
  EndUpdate();
}

// Looks at both kinds of default, because a deletion clears both. With the failure flag already
// set it asks nothing and reports no error, so callers clear the flag beforehand when they want
// the question.
std::int32_t LocationObject_CheckItemDefaults(const LocationObject& location) {
  if (ProgramFailureFlag != 0 || !AnyItemDefaultsTo(location.id, true, true)) return kLocationNoError;
  return ConfirmClearingDefaults(kDeleteQuestionTexts) ? kLocationNoError : -1;
}

std::int32_t LocationObject_CheckDelete(const LocationObject& location) {
  const std::int32_t id = location.id;
  // The only location left is refused as well, under the same error as location 1.
  if (id == kPrimaryLocation || GetRecordCount(kRecordTypeLocation) <= 1) return kLocationPrimary;
  // Three index look-ups settle whether any journal, transaction line or recurring line names the
  // location, without walking those records.
  if (KeyWithValueExists(7, kJournalLocationIndex, id) || KeyWithValueExists(kRecordTypeLines, kLinesLocationIndex, id) ||
      KeyWithValueExists(kRecordTypeRecurringLines, kRecurringLocationIndex, id)) {
    return kLocationInUse;
  }
  // The index starts with the location's id, so these four bytes as a prefix match the location's
  // quantity records whatever the item.
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, id);
  const std::int16_t index = item_location::kIndexLocationItem;
  std::int32_t error = kLocationNoError;
  for (std::uint8_t* r = FindRecord(kRecordTypeItemLocation, index, prefix, 4, kRelationEqual);
       r != nullptr && error == kLocationNoError;
       r = NextMatchingRecord(kRecordTypeItemLocation, index, prefix, 4, kRelationEqual)) {
    const std::int32_t record = RecordImageId(r);
    const double onHand = GetField<double>(r, item_location::kOnHand);
    const double committed = GetField<double>(r, item_location::kCommitted);
    const double onOrder = GetField<double>(r, item_location::kOnOrder);
    ReleaseRecord(kRecordTypeItemLocation, record);
    // The first test that holds names the error, and the order matters: with nothing on hand, 3
    // committed and 2 on order, the result is kLocationOnOrder (33), not kLocationCommitted (35).
    // A quantity record lets the deletion go on only when all three amounts are zero.
    if (onHand > 0) error = kLocationOnHand;
    else if (committed < 0) error = kLocationCommittedNegative;
    else if (onOrder > 0) error = kLocationOnOrder;
    else if (onHand < 0) error = kLocationOnHandNegative;
    else if (committed > 0) error = kLocationCommitted;
    else if (onOrder < 0) error = kLocationOnOrderNegative;
  }
  return error;
}

bool LocationObject_DeleteLocation(LocationObject& location, bool askAboutItemDefaults) {
  if (BeginUpdate() == 0) {
    location.error = -1;
    return false;
  }
  location.error = LocationObject_CheckDelete(location);
  if (location.error == kLocationNoError && askAboutItemDefaults) {
    location.error = LocationObject_CheckItemDefaults(location);
  }
  if (location.error == kLocationNoError) {
    // The ids of the two texts must be copied out before the location goes, as nothing else here
    // leads to those records.
    const std::uint8_t* r = UseLocation(location.id);
    const std::int32_t textId = r != nullptr ? GetField<std::int32_t>(r, kDetailsText) : 0;
    const std::int32_t notesId = r != nullptr ? GetField<std::int32_t>(r, kNotesText) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeLocation, location.id);
    DeleteRecord(kRecordTypeLocation, location.id);
    std::uint8_t prefix[4];
    PutField<std::int32_t>(prefix, 0, location.id);
    // Each round searches again from the start instead of stepping on from a record that has just
    // been deleted. The loop ends when no quantity record of the location is left.
    for (std::int32_t record = FindRecordId(kRecordTypeItemLocation, item_location::kIndexLocationItem, prefix, 4,
                                            kRelationEqual);
         record != 0;
         record = FindRecordId(kRecordTypeItemLocation, item_location::kIndexLocationItem, prefix, 4, kRelationEqual)) {
      DeleteRecord(kRecordTypeItemLocation, record);
    }
    // Runs even when the question was not asked for, so that no item goes on naming a location
    // that is gone. It opens an update of its own inside this one.
    ClearItemLocationDefaults(location.id, true, true);
    if (textId != 0) DeleteRecord(2, textId);
    if (notesId != 0) DeleteRecord(2, notesId);
    NotifyListUpdate(43, nullptr, false);
    for (const std::int16_t kind : {234, 38, 36, 35, 26, 27}) NotifyCheckWindow(kind, nullptr);
    AnnounceChange();
  }
  EndUpdate();
  return location.error == kLocationNoError;
}
