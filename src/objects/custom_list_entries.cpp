// Reading custom list entries and names; see custom_list_entries.h.
#include "objects/custom_list_entries.h"

#include <strings.h>

#include <cstring>

#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

// Resolves custom lists and their entries by reading company, text and list-entry records. An
// entry's kind tells its list, and a search by name goes through the list's record list, reading
// each entry's text back from its record. Bad list indexes and entries without a usable record
// give an empty text, 0 or -1.
constexpr int kListNamesOffset = 432;
constexpr int kEntryKindOffset = 12;
constexpr std::int32_t kEntryLength = kListEntryNameOffset + kCustomListEntryNameBytes;

}  // namespace

std::int16_t CustomListRecordList(int listIndex) {
  return static_cast<std::int16_t>(kCustomListFirstRecordList + listIndex);
}

std::string CustomListName(int listIndex) {
  // Text items count from 1, so list 0 reads item 1.
  if (listIndex < 0 || listIndex >= kCustomListCount) return {};
  return GetType2Text(static_cast<std::int16_t>(listIndex + 1), GetCompanyLong(kListNamesOffset)).c_str();
}

// The kind is copied out before the record is released. Kind 112 gives index 2; kinds outside 110
// to 124 give -1.
int CustomListOfEntry(std::int32_t entry) {
  const std::uint8_t* record = entry > 0 ? UseRecordAtLeast(kRecordTypeListEntry, entry, kEntryLength) : nullptr;
  if (record == nullptr) return -1;
  std::int16_t kind = 0;
  std::memcpy(&kind, record + kEntryKindOffset, 2);
  ReleaseRecord(kRecordTypeListEntry, entry);
  const int index = kind - kCustomListFirstEntryKind;
  return index >= 0 && index < kCustomListCount ? index : -1;
}

std::string CustomListEntryName(std::int32_t entry) {
  const std::uint8_t* record = entry > 0 ? UseRecordAtLeast(kRecordTypeListEntry, entry, kEntryLength) : nullptr;
  if (record == nullptr) return {};
  const char* name = reinterpret_cast<const char*>(record + kListEntryNameOffset);
  // Stops at 31 bytes when no terminator is found, and copies before the release.
  std::string text(name, strnlen(name, kCustomListEntryNameBytes - 1));
  ReleaseRecord(kRecordTypeListEntry, entry);
  return text;
}

std::int32_t FindCustomListEntry(int listIndex, const char* name) {
  if (listIndex < 0 || listIndex >= kCustomListCount) return 0;
  const std::int16_t list = CustomListRecordList(listIndex);
  // Dropped and built again on each call, so the ids come from a fresh build.
  FreeRecordList(list);
  BuildRecordList(list);
  const std::int32_t* ids = RecordListBlock(list);
  for (std::int32_t k = 0; k < RecordListCount(list); ++k) {
    if (strcasecmp(CustomListEntryName(ids[k]).c_str(), name) == 0) return ids[k];
  }
  return 0;
}
