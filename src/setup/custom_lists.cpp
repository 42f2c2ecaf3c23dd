// Custom list entries and their references; see custom_lists.h.
#include "setup/custom_lists.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kFirstEntryKind = kCustomListFirstEntryKind;
constexpr std::int16_t kFirstRecordList = kCustomListFirstRecordList;
constexpr int kNameBytes = kCustomListEntryNameBytes;
constexpr std::int32_t kEntryLength = kListEntryNameOffset + kNameBytes;
constexpr std::int32_t kNameField = 10504;
constexpr std::int16_t kCardsByName = 2;
constexpr int kCardListOffset = 192;
constexpr std::int32_t kFirstCardListField = 5794;
constexpr std::int16_t kEntryTexts = 1520;
constexpr std::int16_t kRepeatedItem = 3;
constexpr std::int16_t kCardsUseItem = 6;


void WriteName(std::int32_t entry, const char* name) {
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeListEntry, entry, kEntryLength);
  if (record == nullptr) return;
  std::memset(record + kListEntryNameOffset, 0, kNameBytes);
  CopyTextToField(record + kListEntryNameOffset, kNameBytes, name);
  MarkRecordChanged(kNameField, entry);
  ReleaseRecord(kRecordTypeListEntry, entry);
}

// The cards whose reference word for the list holds the entry.
std::vector<std::int32_t> CardsUsing(std::int32_t entry, int listIndex) {
  std::vector<std::int32_t> cards;
  if (listIndex < 3) return cards;  // item lists: items keep their own references
  const int offset = kCardListOffset + 4 * (listIndex % 3);
  std::vector<std::int32_t> seen;
  for (std::int32_t id = FirstRecordId(kRecordTypeCard, kCardsByName); id != 0;
       id = NextRecordId(kRecordTypeCard, kCardsByName)) {
    if (!seen.empty() && id == seen.front()) break;
    seen.push_back(id);
    const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, id, offset + 4);
    if (card == nullptr) continue;
    std::int32_t held = 0;
    std::memcpy(&held, card + offset, 4);
    ReleaseRecord(kRecordTypeCard, id);
    if (held == entry) cards.push_back(id);
  }
  return cards;
}

}  // namespace

std::string CustomListEntryText(const char* typed) {
  std::string text(typed);
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) return {};
  }
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return text.substr(0, kCustomListNameLength);
}

std::int32_t CreateCustomListEntry(const char* name, int listIndex) {
  if (name[0] == '\0' || listIndex < 0 || listIndex >= kCustomListCount) return 0;
  std::int32_t id = 0;
  NewRecord(kRecordTypeListEntry, static_cast<std::int16_t>(kFirstEntryKind + listIndex), &id);
  if (id == 0) return 0;
  WriteName(id, name);
  NotifyListUpdate(CustomListRecordList(listIndex), nullptr, false);
  return id;
}

void RenameCustomListEntry(const char* name, std::int32_t entry) {
  const int listIndex = CustomListOfEntry(entry);
  if (listIndex < 0) return;
  WriteName(entry, name);
  NotifyListUpdate(CustomListRecordList(listIndex), nullptr, false);
}

bool CanDeleteCustomListEntry(std::int32_t entry, int listIndex) {
  if (CardsUsing(entry, listIndex).empty()) return true;
  ProgramFailureFlag = 0;
  ConfirmFromList(kEntryTexts, kCardsUseItem);  // the second answer sets the error flag
  return ProgramFailureFlag == 0;
}

bool ClearCustomListReferences(std::int32_t entry, int listIndex) {
  const std::vector<std::int32_t> cards = CardsUsing(entry, listIndex);
  const int offset = kCardListOffset + 4 * (listIndex % 3);
  for (std::int32_t card : cards) {
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeCard, card, offset + 4);
    if (record == nullptr) continue;
    std::memset(record + offset, 0, 4);
    MarkRecordChanged(kFirstCardListField + listIndex % 3, card);
    ReleaseRecord(kRecordTypeCard, card);
  }
  return !cards.empty();
}

void DeleteCustomListEntry(std::int32_t entry, int listIndex) {
  DeleteRecord(kRecordTypeListEntry, entry);
  ClearCustomListReferences(entry, listIndex);
  NotifyListUpdate(CustomListRecordList(listIndex), nullptr, false);
  NotifyCustomListEntryDeleted(entry);
}

std::int32_t AddCustomListEntry(const char* name, std::int16_t recordList) {
  const int listIndex = recordList - kFirstRecordList;
  const std::string text = CustomListEntryText(name);
  if (listIndex < 0 || listIndex >= kCustomListCount || text.empty()) return 0;
  if (FindCustomListEntry(listIndex, text.c_str()) != 0) {
    ShowMessage(GetIndString(kEntryTexts, kRepeatedItem).c_str());
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!BeginUpdate()) return 0;
  const std::int32_t id = CreateCustomListEntry(text.c_str(), listIndex);
  EndUpdate();
  return id;
}
