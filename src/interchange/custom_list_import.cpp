// The custom list importer: one entry added, renamed or deleted per record.
#include "interchange/custom_list_import.h"

#include <string>

#include "core/failure.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "setup/custom_lists.h"

namespace {

// Each record's fields are checked while they are read and collected in CustomListImportValues,
// with refusals going to ImportStatusCode. Only a record with a name, a valid group and a valid
// list number reaches WriteEntry, which turns group and list into one list index and looks the
// name up there. An unknown name is created; for a known one the duplicate option picks renaming,
// deleting or refusal. The write runs inside one update, which is marked for abort if a refusal or
// failure comes up on the way.
constexpr std::int32_t kNoName = -282;
constexpr std::int32_t kBadName = -283;
constexpr std::int32_t kNoGroup = -284;
constexpr std::int32_t kBadGroup = -285;
constexpr std::int32_t kNoList = -286;
constexpr std::int32_t kBadList = -287;
constexpr std::int32_t kNameTaken = -288;
constexpr std::int32_t kNoNewName = -289;
constexpr std::int32_t kBadNewName = -290;
constexpr std::int32_t kNameCut = 844;
constexpr std::int32_t kNewNameCut = 845;
constexpr std::int32_t kCardReferencesCleared = 873;
constexpr std::int32_t kItemReferencesCleared = 874;
// Must match the place of "I" in GroupOfLetter's letters, because DeleteEntry compares a group
// number with it.
constexpr int kItemGroup = 0;

// Faults in the new name are kept as flags instead of being noted at once, since they matter only
// when an entry is really renamed. In the other modes a bad new name does not refuse the record.
struct CustomListImportValues {
  std::string name;
  std::string newName;
  int group = -1;
  int list = 0;
  bool hasName = false, hasGroup = false, hasList = false;
  bool hasNewName = false, newNameValid = true, newNameCut = false;
};

// The group of a letter: I items, C customers, V vendors, E employees, P
// personal cards; -1 for any other text.
int GroupOfLetter(sys::CString text) {
  static constexpr char kLetters[] = "ICVEP";
  if (text.GetLength() != 1) return -1;
  text.MakeUpper();
  // The place of the letter is the group number, so the order of the letters fixes which lists a
  // record reaches; "v" gives 2.
  for (int g = 0; g < kCustomListGroups; ++g) {
    if (text[0] == kLetters[g]) return g;
  }
  return -1;
}

void ReadCustomListField(std::int16_t field, sys::CString text, CustomListImportValues& v) {
  switch (field) {
    case 1: {
      AllowAnyImportChars(kCustomListNameLength);
      const std::int32_t check = CheckImportFieldChars(text);
      if (check == kImportFieldRefused) {
        NoteImportError(kBadName);
        break;
      }
      if (check == kImportFieldCut) NoteImportError(kNameCut);
      v.name = text.c_str();
      v.hasName = true;
      break;
    }
    case 2:
      // Set even for a bad letter, so the group counts as present but wrong, not as missing.
      v.hasGroup = true;
      v.group = GroupOfLetter(text);
      if (v.group < 0) NoteImportError(kBadGroup);
      break;
    case 3:
      v.hasList = true;
      // Only the exact texts "1", "2" and "3" pass; "01" gives 0 and is refused.
      v.list = text == "1" ? 1 : text == "2" ? 2 : text == "3" ? 3 : 0;
      if (v.list == 0) NoteImportError(kBadList);
      break;
    case 4: {
      AllowAnyImportChars(kCustomListNameLength);
      const std::int32_t check = CheckImportFieldChars(text);
      v.hasNewName = true;
      v.newNameValid = check != kImportFieldRefused;
      v.newNameCut = check == kImportFieldCut;
      v.newName = text.c_str();
      break;
    }
    default: break;
  }
}

bool ReadCustomListRecord(CustomListImportValues& v) {
  return ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) { ReadCustomListField(field, text, v); });
}

// Runs after reading and leaves an earlier refusal in place: a refused name also has hasName
// false, but should be reported as bad, not missing. Only the first missing field is noted.
void NoteMissingField(const CustomListImportValues& v) {
  if (ImportStatusCode < 0) return;
  if (!v.hasName) {
    NoteImportError(kNoName);
  } else if (!v.hasGroup) {
    NoteImportError(kNoGroup);
  } else if (!v.hasList) {
    NoteImportError(kNoList);
  }
}

void RenameEntry(std::int32_t entry, int listIndex, const CustomListImportValues& v) {
  if (!v.hasNewName) {
    NoteImportError(kNoNewName);
    return;
  }
  if (!v.newNameValid) {
    NoteImportError(kBadNewName);
    return;
  }
  const std::int32_t holder = FindCustomListEntry(listIndex, v.newName.c_str());
  // Finding the entry itself is no conflict. As names are compared ignoring case, this lets
  // "Paint" be renamed to "PAINT".
  if (holder != 0 && holder != entry) {
    NoteImportError(kNameTaken);
    return;
  }
  RenameCustomListEntry(v.newName.c_str(), entry);
  if (v.newNameCut) NoteImportError(kNewNameCut);
}

void DeleteEntry(std::int32_t entry, int listIndex) {
  // References are cleared while the entry still exists; the result is kept for the remark after
  // the deletion.
  const bool cleared = ClearCustomListReferences(entry, listIndex);
  DeleteCustomListEntry(entry, listIndex);
  // Dividing by 3 recovers the group from the index: 8 / 3 = 2, a card group, while indexes 0 to 2
  // belong to items.
  if (cleared) NoteImportError(listIndex / 3 == kItemGroup ? kItemReferencesCleared : kCardReferencesCleared);
}

void WriteEntry(const CustomListImportValues& v) {
  // Three lists per group, counted from 0: group V (2) with list 3 gives 2 * 3 + 3 - 1 = 8. The
  // caller's checks ensure that group and list are valid here.
  const int listIndex = v.group * 3 + v.list - 1;
  const std::int32_t entry = FindCustomListEntry(listIndex, v.name.c_str());
  if (entry == 0) {
    // The entry is created under the name in field 1, even in rename mode, where the new name is
    // then not used.
    if (CreateCustomListEntry(v.name.c_str(), listIndex) == 0) ProgramFailureFlag = 1;
    return;
  }
  switch (ImportSettings.duplicateOption) {
    case kCustomListRenameMode: RenameEntry(entry, listIndex, v); break;
    case kCustomListDeleteMode: DeleteEntry(entry, listIndex); break;
    default: NoteImportError(kNameTaken); break;
  }
}

}  // namespace

// A record for which the reader returns false leaves without a log line; others are logged once,
// after the update has ended.
void ImportCustomListRecord() {
  ImportStatusCode = 0;
  CustomListImportValues v;
  const bool any = ReadCustomListRecord(v);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return;
  NoteMissingField(v);
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    WriteEntry(v);
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  LogImportRecord();
}
