// List-entry chains: sorted insertion and removal, with the chain ends kept
// in the company record.
#include "data/list_entries.h"

#include <cstring>
#include <set>
#include <string>

#include "core/collation.h"
#include "core/failure.h"
#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/engine_errors.h"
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
};

constexpr Chain kChainA = {kCompanyList1FirstOffset, 614, kCompanyList1LastOffset, 613};
constexpr Chain kChainB = {kCompanyList2FirstOffset, 943, kCompanyList2LastOffset, 942};
constexpr Chain kChainC = {kCompanyList3FirstOffset, 973, kCompanyList3LastOffset, 972};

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

void InsertSorted(const Chain& chain, std::int32_t entryId) {
  std::uint8_t* entry = UseRecordOrFail(kRecordTypeListEntry, entryId);
  const std::string name = EntryName(entry);
  std::int32_t passed = 0;
  std::int32_t at = GetCompanyLong(chain.firstOffset);
  std::set<std::int32_t> seen;
  while (at != 0) {
    if (!seen.insert(at).second || at == entryId) {
      ReleaseRecord(kRecordTypeListEntry, entryId);
      ReportDamagedChain();
      return;
    }
    std::uint8_t* other = UseRecordOrFail(kRecordTypeListEntry, at);
    const bool below = CompareNoCase(EntryName(other).c_str(), name.c_str()) < 0;
    const std::int32_t next = Link(other, kListEntrySecondLinkOffset);
    ReleaseRecord(kRecordTypeListEntry, at);
    if (below) break;
    passed = at;
    at = next;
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

void ListEntry_InsertSorted(std::int32_t entryId) { InsertSorted(kChainA, entryId); }
void ListEntry_Remove(std::int32_t entryId) { Remove(kChainA, entryId); }
void ListEntryB_InsertSorted(std::int32_t entryId) { InsertSorted(kChainB, entryId); }
void ListEntryB_Remove(std::int32_t entryId) { Remove(kChainB, entryId); }
void ListEntryC_InsertSorted(std::int32_t entryId) { InsertSorted(kChainC, entryId); }
void ListEntryC_Remove(std::int32_t entryId) { Remove(kChainC, entryId); }
