// Employment classifications; see employment_classifications.h.
#include "objects/employment_classifications.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "windows/event_queues.h"

namespace {

constexpr int kShortBody = 66;     // a name of up to 31 characters
constexpr int kBodyBeyondName = 35;
constexpr int kNameClearLength = 32;
constexpr int kTextRecordOffset = 24;
constexpr std::int16_t kRecordTypeText = 2;
constexpr int kCardClassification = 396;
constexpr std::int32_t kFieldCardClassification = 6178;
constexpr std::int16_t kCardsByType = 4;
constexpr std::int16_t kNameTaken = 6;
constexpr std::int16_t kCardUsesIt = 9;
constexpr std::int16_t kGoOnOrCancel = 1;  // the alert of the two buttons
constexpr std::int16_t kCheckClassificationWindows = 7;
constexpr std::int32_t kClassificationWindowKind = 209;

int BodyLength(const char* name) {
  const int length = std::min<int>(static_cast<int>(std::strlen(name)), kClassificationMaxName);
  return std::max(kShortBody, length + kBodyBeyondName);
}

void WriteName(std::int32_t id, std::uint8_t** r, const char* name) {
  const std::size_t length = std::min<std::size_t>(std::strlen(name), kClassificationMaxName);
  ResizeRecordBody(kRecordTypeListEntry, id, r, BodyLength(name));
  std::memset(*r + kListEntryNameOffset, 0, kNameClearLength);
  std::memcpy(*r + kListEntryNameOffset, name, length);
  (*r)[kListEntryNameOffset + length] = 0;
  MarkRecordChanged(kFieldListEntry, id);
}

bool Refuse(std::int16_t item) {
  AlertFromStringList(kClassificationTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

// Each employee card that names the classification.
template <typename Visit>
void ForEachCardOf(std::int32_t classification, Visit visit) {
  std::vector<std::int32_t> cards;
  for (std::uint8_t* r = FirstRecord(kRecordTypeCard, kCardsByType); r != nullptr;
       r = NextRecord(kRecordTypeCard, kCardsByType)) {
    const std::int32_t id = RecordImageId(r);
    const bool names = GetField<std::int16_t>(r, card::kType) == card::kEmployee &&
                       GetRecordSize(r) >= kCardClassification + 4 &&
                       GetField<std::int32_t>(r, kCardClassification) == classification;
    ReleaseRecord(kRecordTypeCard, id);
    if (names) cards.push_back(id);
  }
  for (std::int32_t card : cards) visit(card);
}

void AnnounceList() { NotifyListUpdate(kClassificationsList, nullptr, false); }

}  // namespace

sys::CString Classification_GetName(std::int32_t classification) {
  const std::uint8_t* r = classification > 0 ? UseRecord(kRecordTypeListEntry, classification) : nullptr;
  if (r == nullptr) return {};
  sys::CString name;
  if (RecordImageKind(r) == kClassificationKind && GetRecordSize(r) > kListEntryNameOffset) {
    name = reinterpret_cast<const char*>(r + kListEntryNameOffset);
  }
  ReleaseRecord(kRecordTypeListEntry, classification);
  return name;
}

// Found on the list entries' index by kind and name, whose keys hold the
// name's first 32 characters: the few entries sharing those are told apart
// by their whole names, without a walk of the chain.
std::int32_t NamedList_FindByName(const char* name) {
  std::uint8_t prefix[kKeyBufferSize] = {};
  const std::int16_t prefixLength = MakeListEntryNameKey(kClassificationKind, name, prefix);
  constexpr std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t id = 0;
  constexpr std::int16_t index = kListEntriesByKindAndName;
  for (std::int32_t found =
           FindByKey(kRecordTypeListEntry, index, flags, prefix, prefixLength, kRelationEqual, key, &length, &id);
       found != 0;
       found = FindNextKeyMatch(kRecordTypeListEntry, index, flags, prefix, prefixLength, kRelationEqual, key, &length,
                                &id)) {
    length = kKeyBufferSize;
    if (id > 0 && std::strcmp(Classification_GetName(id).c_str(), name) == 0) return id;
  }
  return 0;
}

std::int32_t NamedList_Create(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  std::int32_t id = 0;
  NewRecord(kRecordTypeListEntry, kClassificationKind, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeListEntry, id, kShortBody) : nullptr;
  if (r == nullptr) return 0;
  WriteName(id, &r, name);
  ReleaseRecord(kRecordTypeListEntry, id);
  ListEntryC_InsertSorted(id);
  AnnounceList();
  return id;
}

std::int32_t NamedList_CreateUnique(const char* name) {
  if (NamedList_FindByName(name) == 0) return NamedList_Create(name);
  Refuse(kNameTaken);
  return 0;
}

bool NamedList_Rename(const char* name, std::int32_t classification) {
  if (NamedList_FindByName(name) != 0) return Refuse(kNameTaken);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, classification, kShortBody);
  if (r == nullptr) {
    PostAppEvent(kCheckClassificationWindows, kClassificationWindowKind);
    ProgramFailureFlag = 1;
    return false;
  }
  WriteName(classification, &r, name);
  ReleaseRecord(kRecordTypeListEntry, classification);
  ListEntryC_Remove(classification);
  ListEntryC_InsertSorted(classification);
  AnnounceList();
  return true;
}

bool NamedList_CheckUnused(std::int32_t classification) {
  if (classification == 0) return false;
  bool cancelled = false;
  ForEachCardOf(classification, [&cancelled](std::int32_t) {
    if (AlertListAt(kClassificationTexts, kCardUsesIt, kGoOnOrCancel) == 2) cancelled = true;
  });
  if (cancelled) ProgramFailureFlag = 1;
  return !cancelled;
}

void NamedList_Delete(std::int32_t classification) {
  ListEntryC_Remove(classification);
  const std::uint8_t* r = UseRecord(kRecordTypeListEntry, classification);
  const std::int32_t text = r != nullptr ? GetField<std::int32_t>(r, kTextRecordOffset) : 0;
  if (r != nullptr) ReleaseRecord(kRecordTypeListEntry, classification);
  if (text != 0) DeleteRecord(kRecordTypeText, text);
  ForEachCardOf(classification, [](std::int32_t card) {
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, kCardClassification + 4);
    if (c == nullptr) return;
    PutField<std::int32_t>(c, kCardClassification, 0);
    MarkRecordChanged(kFieldCardClassification, card);
    ReleaseRecord(kRecordTypeCard, card);
  });
  DeleteRecord(kRecordTypeListEntry, classification);
  AnnounceList();
}

void NamedList_DeleteChecked(std::int32_t classification) {
  if (BeginUpdate() == 0) return;
  if (Classification_GetName(classification).IsEmpty()) {
    AnnounceList();
  } else if (NamedList_CheckUnused(classification) && BeginTransactionChecked() != 0) {
    NamedList_Delete(classification);
    CommitOrAbortTransaction();
  }
  EndUpdate();
}

bool Classification_TakeTypedName(std::int32_t* shown, const char* typed) {
  sys::CString name = typed;
  name.Trim();
  if (name.IsEmpty()) return true;
  // Without the update nothing may be written.
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  bool taken = true;
  if (*shown != 0) {
    if (Classification_GetName(*shown) != name) taken = NamedList_Rename(name.c_str(), *shown);
  } else {
    const std::int32_t made = NamedList_CreateUnique(name.c_str());
    taken = made != 0;
    if (taken) *shown = made;
  }
  EndUpdate();
  return taken;
}
