// List-entry chains: sorted insertion and removal, with the chain ends kept
// in the company record.
#include "data/list_entries.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "core/collation.h"
#include "core/failure.h"
#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/engine_errors.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/updates.h"

namespace {

struct Chain {
  int firstOffset;
  std::int32_t firstField;
  int lastOffset;
  std::int32_t lastField;
  std::int16_t kind;  // the kind every entry of the chain has; 0 for chains of mixed kinds
};

constexpr std::int16_t kClassificationEntryKind = 209;
constexpr Chain kChainA = {kCompanyList1FirstOffset, 614, kCompanyList1LastOffset, 613, 0};
constexpr Chain kChainB = {kCompanyList2FirstOffset, 943, kCompanyList2LastOffset, 942, 0};
constexpr Chain kChainC = {kCompanyList3FirstOffset, 973, kCompanyList3LastOffset, 972, kClassificationEntryKind};

constexpr int kListEntryKindOffset = 12;
constexpr std::size_t kNameKeyLength = 32;

constexpr std::int16_t kListA1 = 66;
constexpr std::int16_t kListA2 = 74;
constexpr std::int16_t kListAParameter = 646;
constexpr std::int16_t kListB = 260;
constexpr std::int16_t kListC = 284;

std::int32_t Link(const std::uint8_t* entry, int offset) {
  std::int32_t id;
  std::memcpy(&id, entry + offset, 4);
  return id;
}

// Sets a neighbour's link, marking it when it changed.
void SetNeighbourLink(std::int32_t neighbour, int offset, std::int32_t fieldId, std::int32_t value) {
  std::uint8_t* entry = UseRecordOrFail(kRecordTypeListEntry, neighbour);
  std::memcpy(entry + offset, &value, 4);
  MarkRecordChanged(fieldId, neighbour);
  ReleaseRecord(kRecordTypeListEntry, neighbour);
}

void NotifyChain(const Chain& chain) {
  if (&chain == &kChainA) {
    NotifyListUpdate(kListA1, nullptr, false);
    void* block = nullptr;
    std::int32_t zero = 0;
    AppendPackedParameter(&block, kListAParameter, kCompareEqual, &zero);
    NotifyListUpdate(kListA2, block, false);
  } else {
    NotifyListUpdate(&chain == &kChainB ? kListB : kListC, nullptr, false);
  }
}

void ReportDamagedChain() {
  ParamText("20", "", "", "");
  ShowAlert(kDamagedFileAlert, 0);
  MarkUpdateForAbort();
  ProgramFailureFlag = 1;
}

std::string EntryName(const std::uint8_t* entry) {
  const std::int32_t size = GetRecordSize(entry);
  std::string name;
  for (std::int32_t at = kListEntryNameOffset; at < size && entry[at] != 0; ++at) name.push_back(static_cast<char>(entry[at]));
  return name;
}

// The entry of the chain's kind just below the name on the index by kind
// and name (whose keys hold the first 32 characters case-blind), from which
// the walk to the name's place starts; 0 when there is none, or the chain's
// entries have no kind of their own. The entry placed is passed over: a
// renamed one is still on the index under its old name.
std::int32_t EntryBelowOnIndex(const Chain& chain, std::int32_t entryId, const std::string& name) {
  if (chain.kind == 0) return 0;
  std::uint8_t prefix[kKeyBufferSize] = {};
  const std::int16_t prefixLength = MakeListEntryNameKey(chain.kind, name.c_str(), prefix);
  constexpr std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t id = 0;
  std::int32_t found = FindLastKeyMatch(kRecordTypeListEntry, kListEntriesByKindAndName, flags, prefix, prefixLength,
                                        kRelationLess, key, &length, &id);
  while (found != 0 && id == entryId) {
    length = kKeyBufferSize;
    found = FindPrevKeyMatch(kRecordTypeListEntry, kListEntriesByKindAndName, flags, prefix, prefixLength,
                             kRelationLess, key, &length, &id);
  }
  if (found == 0 || id <= 0) return 0;
  const std::uint8_t* below = UseRecord(kRecordTypeListEntry, id);
  if (below == nullptr) return 0;
  std::int16_t kind = 0;
  std::memcpy(&kind, below + kListEntryKindOffset, 2);
  ReleaseRecord(kRecordTypeListEntry, id);
  return kind == chain.kind ? id : 0;
}

// One step of the walk: the entry's name and its two neighbours.
struct Visited {
  bool below = false;  // the entry's name sorts before the new one
  std::int32_t towardFirst = 0;
  std::int32_t towardLast = 0;
};

Visited Visit(std::int32_t id, const std::string& name) {
  std::uint8_t* other = UseRecordOrFail(kRecordTypeListEntry, id);
  Visited visited{CompareNoCase(EntryName(other).c_str(), name.c_str()) < 0, Link(other, kListEntryFirstLinkOffset),
                  Link(other, kListEntrySecondLinkOffset)};
  ReleaseRecord(kRecordTypeListEntry, id);
  return visited;
}

// From its first entry the chain holds the names that do not sort before
// a new one case-blind, then those that do: the new entry goes between the
// two. The walk starts at the place the index gives (a chain of mixed
// kinds at its first entry) and moves toward the first entry while the
// entry passed sorts before the name, then toward the last while the next
// does not, which puts right a place the index's cut and collation gave a
// little off. False when it meets an entry again.
bool FindPlace(const Chain& chain, std::int32_t entryId, const std::string& name, std::int32_t* passed,
               std::int32_t* at) {
  std::set<std::int32_t> seen;
  const auto fresh = [&](std::int32_t id) { return seen.insert(id).second && id != entryId; };
  *at = EntryBelowOnIndex(chain, entryId, name);
  if (*at != 0) {
    *passed = Visit(*at, name).towardFirst;
  } else if (chain.kind != 0) {
    *passed = GetCompanyLong(chain.lastOffset);  // no entry of the index sorts before the name
  } else {
    *passed = 0;  // walked from the first entry
    *at = GetCompanyLong(chain.firstOffset);
  }
  if (*at != 0 && !fresh(*at)) return false;
  while (*passed != 0) {
    if (!fresh(*passed)) return false;
    const Visited visited = Visit(*passed, name);
    if (!visited.below) break;
    *at = *passed;
    *passed = visited.towardFirst;
  }
  while (*at != 0) {
    const Visited visited = Visit(*at, name);
    if (visited.below) break;
    *passed = *at;
    *at = visited.towardLast;
    if (*at != 0 && !fresh(*at)) return false;
  }
  return true;
}

void InsertSorted(const Chain& chain, std::int32_t entryId) {
  std::uint8_t* entry = UseRecordOrFail(kRecordTypeListEntry, entryId);
  const std::string name = EntryName(entry);
  std::int32_t passed = 0;
  std::int32_t at = 0;
  if (!FindPlace(chain, entryId, name, &passed, &at)) {
    ReleaseRecord(kRecordTypeListEntry, entryId);
    ReportDamagedChain();
    return;
  }
  std::memcpy(entry + kListEntryFirstLinkOffset, &passed, 4);
  std::memcpy(entry + kListEntrySecondLinkOffset, &at, 4);
  if (at != 0) {
    SetNeighbourLink(at, kListEntryFirstLinkOffset, kFieldListEntryFirstLink, entryId);
  } else {
    SetCompanyLong(chain.lastOffset, chain.lastField, entryId);
  }
  if (passed != 0) {
    SetNeighbourLink(passed, kListEntrySecondLinkOffset, kFieldListEntrySecondLink, entryId);
  } else {
    SetCompanyLong(chain.firstOffset, chain.firstField, entryId);
  }
  NotifyChain(chain);
  MarkRecordChanged(kFieldListEntry, entryId);
  ReleaseRecord(kRecordTypeListEntry, entryId);
}

void Remove(const Chain& chain, std::int32_t entryId) {
  std::uint8_t* entry = UseRecordOrFail(kRecordTypeListEntry, entryId);
  const std::int32_t toFirst = Link(entry, kListEntryFirstLinkOffset);
  const std::int32_t toLast = Link(entry, kListEntrySecondLinkOffset);
  ReleaseRecord(kRecordTypeListEntry, entryId);
  if (toLast != 0) {
    SetNeighbourLink(toLast, kListEntryFirstLinkOffset, kFieldListEntryFirstLink, toFirst);
  } else {
    SetCompanyLong(chain.lastOffset, chain.lastField, toFirst);
  }
  if (toFirst != 0) {
    SetNeighbourLink(toFirst, kListEntrySecondLinkOffset, kFieldListEntrySecondLink, toLast);
  } else {
    SetCompanyLong(chain.firstOffset, chain.firstField, toLast);
  }
  NotifyChain(chain);
}

}  // namespace

std::int16_t MakeListEntryNameKey(std::int16_t kind, const char* name, std::uint8_t* prefix) {
  std::uint8_t image[kListEntryNameOffset + kNameKeyLength + 1] = {};
  std::memcpy(image + kListEntryKindOffset, &kind, 2);
  std::memcpy(image + kListEntryNameOffset, name, std::min(std::strlen(name), kNameKeyLength));
  std::int16_t length = kKeyBufferSize;
  MakeKey(kRecordTypeListEntry, kListEntriesByKindAndName, image, sizeof image, prefix, &length, 0);
  return KeyIdOffset(kRecordTypeListEntry, kListEntriesByKindAndName);
}

void ListEntry_InsertSorted(std::int32_t entryId) { InsertSorted(kChainA, entryId); }
void ListEntry_Remove(std::int32_t entryId) { Remove(kChainA, entryId); }
void ListEntryB_InsertSorted(std::int32_t entryId) { InsertSorted(kChainB, entryId); }
void ListEntryB_Remove(std::int32_t entryId) { Remove(kChainB, entryId); }
void ListEntryC_InsertSorted(std::int32_t entryId) { InsertSorted(kChainC, entryId); }
void ListEntryC_Remove(std::int32_t entryId) { Remove(kChainC, entryId); }
