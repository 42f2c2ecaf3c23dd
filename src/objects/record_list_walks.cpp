// Key, subtree and job-tree walks that fill record lists
// (record_list_walks.h).
#include "objects/record_list_walks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/document_snapshot.h"
#include "objects/item_record.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"

namespace {

constexpr std::int32_t kLevelDescriptorKind = 4;  // a 16-bit value
constexpr std::int16_t kJobParentIndex = 5;
constexpr std::int16_t kCardsByName = 2;
constexpr std::int16_t kCardsOfKindByName = 4;
constexpr std::int16_t kAnySubKind = 5;
constexpr std::int16_t kJobsOfCustomer = 4;
constexpr std::uint32_t kJobAllocatedBit = 1;
constexpr std::int16_t kAllocationsByJob = 4;  // group, selector, job
constexpr std::int16_t kJournalKindAllocated = 2;
constexpr std::int16_t kKindSpendMoney = 22;
constexpr std::int16_t kKindPaycheck = 113;
constexpr std::uint32_t kMarkedLineBit = 0x8000;
constexpr std::int16_t kOpenLinesIndex = 14;  // account, status, date at 124
constexpr int kLineStatus = 132;
constexpr std::int16_t kClosedStatus = 2;
constexpr int kItemInactive = 544;
constexpr std::int16_t kRecordTypeLocation = 41;
constexpr std::int16_t kLocationsByCode = 2;
constexpr int kLocationFlags = 62;
constexpr int kEntryBlockSize = 92;
constexpr int kEntryKeyOffset = 84;
constexpr std::int16_t kAccountsByClassName = 14;
constexpr std::int16_t kAccountsByDetailClassNumber = 5;
constexpr std::int16_t kAccountsByCounterpart = 12;

std::int16_t Read16(const std::uint8_t* record, int offset) {
  std::int16_t value;
  std::memcpy(&value, record + offset, 2);
  return value;
}

void AppendKeysOnly(std::int16_t n, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                    std::int16_t length, bool forwards) {
  std::int32_t id = forwards ? GetRecordRefByKey(type, index, prefix, length, kRelationEqual)
                             : FindLastKeyRecordId(type, index, prefix, length, kRelationEqual);
  while (id != 0) {
    AppendToRecordList(n, id);
    id = forwards ? NextKeyRecordId(type, index, prefix, length, kRelationEqual)
                  : PrevKeyRecordId(type, index, prefix, length, kRelationEqual);
  }
}

// Walks the records under the prefix; the record is released before the
// next is read.
void AppendRecordsThatPass(std::int16_t n, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                           std::int16_t length, bool forwards, bool restrictions, std::int32_t test) {
  std::uint8_t* record = forwards ? FindRecord(type, index, prefix, length, kRelationEqual)
                                  : FindLastRecord(type, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool passes = RecordMatchesCriteria(id) && !(restrictions && IsRecordOfRestrictedKind(type, record)) &&
                        PassesListSpecificTest(record, test);
    ReleaseRecord(type, id);
    if (passes) AppendToRecordList(n, id);
    record = forwards ? NextMatchingRecord(type, index, prefix, length, kRelationEqual)
                      : PrevMatchingRecord(type, index, prefix, length, kRelationEqual);
  }
}

std::int16_t LevelOf(const std::uint8_t* record, std::int32_t id) {
  std::uint8_t value[kReportValueSize];
  ReadDescriptorField(record, id, 0, value);
  std::int16_t level;
  std::memcpy(&level, value, 2);
  return level;
}

struct JobTreeWalk {
  std::int16_t n;
  bool headersOnly;
  bool activeOnly;
  JobTest extraTest;
  std::vector<std::int32_t> path;  // the headers being descended, against a chain that loops
};

void AppendJobsUnder(JobTreeWalk& walk, std::int32_t parent) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &parent, 4);
  walk.path.push_back(parent);
  std::uint8_t* record = FindRecord(kRecordTypeJob, kJobParentIndex, prefix, 4, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool header = Read16(record, job::kHeader) != 0;
    const bool inactive = Read16(record, job::kInactive) != 0;
    ReleaseRecord(kRecordTypeJob, id);
    const bool qualifies = (!walk.headersOnly || header) && (!walk.activeOnly || !inactive) &&
                           (walk.extraTest == nullptr || walk.extraTest(id));
    if (qualifies) AppendToRecordList(walk.n, id);
    if (header && std::find(walk.path.begin(), walk.path.end(), id) == walk.path.end()) {
      std::int32_t position = 0;
      GetCurrentPosition(kRecordTypeJob, kJobParentIndex, &position);
      AppendJobsUnder(walk, id);
      SetCurrentPosition(kRecordTypeJob, kJobParentIndex, position);
    }
    record = NextMatchingRecord(kRecordTypeJob, kJobParentIndex, prefix, 4, kRelationEqual);
  }
  walk.path.pop_back();
}

// Walks the cards in key order and appends those the test keeps.
template <typename Keep>
void AppendCardsThat(std::int16_t n, std::int16_t kind, std::int16_t order, Keep keep) {
  const auto index = static_cast<std::int16_t>((kind != 0 ? kCardsOfKindByName : kCardsByName) + order);
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  const std::int16_t length = kind != 0 ? 2 : 0;
  std::uint8_t* record = FindRecord(kRecordTypeCard, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool kept = keep(record);
    ReleaseRecord(kRecordTypeCard, id);
    if (kept && id != 0) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeCard, index, prefix, length, kRelationEqual);
  }
}

bool CardInactive(const std::uint8_t* card) { return Read16(card, card::kInactive) != 0; }

// Allocation walks: the journal line an allocation belongs to qualifies.
bool AllocationLineQualifies(std::int32_t lineId, bool restrictions, bool skipMarked) {
  const std::uint8_t* line = UseRecord(kRecordTypeJournal, lineId);
  if (line == nullptr) return false;
  const std::int16_t kind = Read16(line, journal::kSecondKind);
  const bool ofKind = Read16(line, journal::kJournalClass) == kJournalKindAllocated || kind == kKindSpendMoney ||
                      kind == kKindPaycheck;
  const bool marked = (journal::Flags(line) & kMarkedLineBit) != 0;
  const bool restricted = restrictions && IsRecordOfRestrictedKind(kRecordTypeJournal, line);
  ReleaseRecord(kRecordTypeJournal, lineId);
  return ofKind && !(skipMarked && marked) && !restricted;
}

void AppendAllocationsOfJob(std::int16_t n, std::int32_t job, std::int16_t selector, bool restrictions,
                            bool skipMarked) {
  for (const std::int16_t group : {std::int16_t{0}, std::int16_t{1}}) {
    std::uint8_t prefix[8];
    std::memcpy(prefix, &group, 2);
    std::memcpy(prefix + 2, &selector, 2);
    std::memcpy(prefix + 4, &job, 4);
    std::uint8_t* record = FindRecord(kRecordTypeAllocation, kAllocationsByJob, prefix, 8, kRelationEqual);
    while (record != nullptr) {
      const std::int32_t id = RecordImageId(record);
      const std::int32_t line = GetField<std::int32_t>(record, allocation::kJournalLine);
      ReleaseRecord(kRecordTypeAllocation, id);
      if (AllocationLineQualifies(line, restrictions, skipMarked)) AppendToRecordList(n, id);
      record = NextMatchingRecord(kRecordTypeAllocation, kAllocationsByJob, prefix, 8, kRelationEqual);
    }
  }
}

// A detail job flagged for allocations; the first form also needs a customer.
bool JobTakesAllocations(std::int32_t job, bool needCustomer) {
  const std::uint8_t* record = UseRecord(kRecordTypeJob, job);
  if (record == nullptr) return false;
  const bool takes = Read16(record, job::kHeader) == 0 &&
                     (GetField<std::uint32_t>(record, job::kFlags) & kJobAllocatedBit) != 0 &&
                     (!needCustomer || GetField<std::int32_t>(record, job::kCustomer) != 0);
  ReleaseRecord(kRecordTypeJob, job);
  return takes;
}

// A line flagged 0x8000 needs the line before it on the entry index, when
// that line is of the same entry and account, to have no currency.
bool MarkedLineStandsAlone(std::int32_t lineId, std::int32_t entry, std::int32_t account) {
  if (FindRecordInIndex(kRecordTypeJournal, journal::kIndexSet, lineId) == nullptr) return true;
  ReleaseRecord(kRecordTypeJournal, lineId);
  const std::uint8_t* before = PrevRecord(kRecordTypeJournal, journal::kIndexSet);
  if (before == nullptr) return true;
  const bool sameGroup = GetField<std::int32_t>(before, journal::kSetId) == entry &&
                         GetField<std::int32_t>(before, journal::kAccount) == account;
  const bool noCurrency = GetField<std::int32_t>(before, journal::kCurrencyRecord) == 0;
  ReleaseRecord(kRecordTypeJournal, RecordImageId(before));
  return !sameGroup || noCurrency;
}

struct OpenLineTest {
  std::int16_t n;
  bool restrictions;
  std::int32_t currency;
  DayNumber date;
};

bool OpenLineQualifies(const OpenLineTest& t, const std::uint8_t* line) {
  if (t.restrictions && IsRecordOfRestrictedKind(kRecordTypeJournal, line)) return false;
  if (t.n == kBankMatchingList) {
    const std::int32_t lineCurrency = GetField<std::int32_t>(line, journal::kCurrencyRecord);
    if (lineCurrency != 0 && lineCurrency != GetLocalCurrencyId() && lineCurrency != t.currency) return false;
  } else if (GetField<DayNumber>(line, journal::kDate) > t.date) {
    return false;
  }
  return true;
}

// Walks the lines under the prefix from the first at or after the start
// key, appending those that pass; stops at the first beyond the prefix.
void AppendOpenLinesFrom(const OpenLineTest& t, const std::uint8_t* start, std::int16_t startLength,
                         const std::uint8_t* prefix, std::int16_t prefixLength, bool skipStatus1) {
  std::uint8_t* line = FindRecord(kRecordTypeJournal, kOpenLinesIndex, start, startLength, kRelationGreaterOrEqual);
  while (line != nullptr && std::memcmp(line + journal::kAccount, prefix, 4) == 0 &&
         (prefixLength == 4 || std::memcmp(line + kLineStatus, prefix + 4, 2) == 0)) {
    const std::int32_t id = RecordImageId(line);
    const std::int16_t status = Read16(line, kLineStatus);
    if (prefixLength == 4 && status >= kClosedStatus) {
      ReleaseRecord(kRecordTypeJournal, id);
      return;
    }
    bool keep = !(skipStatus1 && status == 1) && OpenLineQualifies(t, line);
    const bool marked = (journal::Flags(line) & kMarkedLineBit) != 0;
    const std::int32_t entry = GetField<std::int32_t>(line, journal::kSetId);
    const std::int32_t account = GetField<std::int32_t>(line, journal::kAccount);
    ReleaseRecord(kRecordTypeJournal, id);
    if (keep && marked) keep = MarkedLineStandsAlone(id, entry, account);
    if (keep) AppendToRecordList(t.n, id);
    if (marked && FindRecordInIndex(kRecordTypeJournal, kOpenLinesIndex, id) != nullptr) {
      ReleaseRecord(kRecordTypeJournal, id);
    }
    line = NextRecord(kRecordTypeJournal, kOpenLinesIndex);
  }
  if (line != nullptr) ReleaseRecord(kRecordTypeJournal, RecordImageId(line));
}

}  // namespace

void CardKeyFind(std::int16_t n, std::int16_t kind, std::int16_t order, bool skipInactive) {
  AppendCardsThat(n, kind, order, [skipInactive](const std::uint8_t* card) {
    return !(skipInactive && CardInactive(card));
  });
}

void AppendCombineCardCandidates(std::int16_t n, std::int32_t kept, std::int16_t order, bool skipInactive) {
  const std::uint8_t* card = kept > 0 ? UseRecord(kRecordTypeCard, kept) : nullptr;
  if (card == nullptr) return;
  const std::int16_t kind = Read16(card, card::kType);
  ReleaseRecord(kRecordTypeCard, kept);
  if (kind == 0) return;
  AppendCardsThat(n, kind, order, [kept, skipInactive](const std::uint8_t* other) {
    return RecordImageId(other) != kept && !(skipInactive && CardInactive(other));
  });
}

void AppendCardsExceptKind17(std::int16_t n, std::int16_t order, bool skipInactive) {
  AppendCardsThat(n, 0, order, [skipInactive](const std::uint8_t* card) {
    return Read16(card, card::kType) != card::kEmployee && !(skipInactive && CardInactive(card));
  });
}

void AppendCardsOfKindFiltered(std::int16_t n, std::int16_t kind, bool skipInactive, bool requireFlag,
                               std::int16_t subKind, std::int16_t order) {
  AppendCardsThat(n, kind, order, [=](const std::uint8_t* card) {
    if (skipInactive && CardInactive(card)) return false;
    if (GetField<std::int32_t>(card, card::kCurrency) != 0) return false;
    if (subKind != -1 && subKind != kAnySubKind && Read16(card, card::kLayout) != subKind) return false;
    return !requireFlag || GetField<std::int32_t>(card, card::kTermination) == 0;
  });
}

void AppendJobAllocations(std::int16_t n, std::int32_t job, std::int16_t selector, bool honourRestrictions) {
  if (job == 0 || !JobTakesAllocations(job, true)) return;
  AppendAllocationsOfJob(n, job, selector, honourRestrictions && HasRestrictedKinds(kRecordTypeJournal), false);
}

void AppendCustomerJobAllocations(std::int16_t n, std::int32_t card, std::int16_t selector) {
  if (card == 0) return;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &card, 4);
  std::vector<std::int32_t> jobs;
  for (std::int32_t job = FindRecordId(kRecordTypeJob, kJobsOfCustomer, prefix, 4, kRelationEqual); job != 0;
       job = NextMatchingRecordId(kRecordTypeJob, kJobsOfCustomer, prefix, 4, kRelationEqual)) {
    jobs.push_back(job);
  }
  for (const std::int32_t job : jobs) {
    if (JobTakesAllocations(job, false)) AppendAllocationsOfJob(n, job, selector, false, true);
  }
}

void AppendOpenLinesOfCard(std::int16_t n, std::int32_t card, bool honourRestrictions, std::int32_t currency,
                           DayNumber date, bool stopAtOpen) {
  if (card == 0 || date == 0) return;
  const OpenLineTest test{n, honourRestrictions && HasRestrictedKinds(kRecordTypeJournal), currency, date};
  std::uint8_t key[10];
  std::memcpy(key, &card, 4);
  AppendOpenLinesFrom(test, key, 4, key, 4, n == kBankMatchingList);
  if (stopAtOpen) return;
  const std::int16_t closed = kClosedStatus;
  std::memcpy(key + 4, &closed, 2);
  std::memcpy(key + 6, &date, 4);
  AppendOpenLinesFrom(test, key, 10, key, 6, false);
}

void AppendEntryPositionsWithKey(std::int16_t n, std::int32_t key, const std::uint8_t* block, std::int32_t entries) {
  for (std::int32_t e = 1; block != nullptr && e < entries; ++e) {
    if (GetField<std::int32_t>(block + static_cast<std::size_t>(e) * kEntryBlockSize, kEntryKeyOffset) == key) {
      AppendToRecordList(n, e);
    }
  }
}

void AppendAccountsByIndex(std::int16_t n, bool skipInactive, bool detailOnly, bool nameOrder,
                           std::int16_t classification, bool removeCounterparts) {
  std::uint8_t prefix[4];
  const std::int16_t detail = detailOnly ? 1 : 0;
  std::int16_t length = 2;
  if (nameOrder) {
    std::memcpy(prefix, &classification, 2);
  } else {
    std::memcpy(prefix, &detail, 2);
    std::memcpy(prefix + 2, &classification, 2);
    length = 4;
  }
  const std::int16_t index = nameOrder ? kAccountsByClassName : kAccountsByDetailClassNumber;
  std::vector<std::int32_t> listed;
  std::uint8_t* record = FindRecord(kRecordTypeAccount, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool inactive = Read16(record, account::kInactive) != 0;
    const bool isDetail = Read16(record, account::kDetail) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    if (!(skipInactive && inactive) && (!detailOnly || isDetail)) listed.push_back(id);
    record = NextMatchingRecord(kRecordTypeAccount, index, prefix, length, kRelationEqual);
  }
  for (const std::int32_t id : listed) {
    const bool counterpart = removeCounterparts && GetRecordRefByKey(kRecordTypeAccount, kAccountsByCounterpart,
                                                                     reinterpret_cast<const std::uint8_t*>(&id), 4,
                                                                     kRelationEqual) != 0;
    if (!counterpart) AppendToRecordList(n, id);
  }
}

void AppendItemsByIndex(std::int16_t n, std::int16_t kind, std::int16_t index, bool skipInactive) {
  std::uint8_t prefix[4];
  const std::int16_t one = 1;
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &one, 2);
  const std::int16_t length = index <= 3 ? 2 : 4;
  if (!skipInactive) {
    // Every item under the prefix: the keys hold the ids.
    AppendKeysOnly(n, kRecordTypeItem, index, prefix, length, true);
    return;
  }
  std::uint8_t* record = FindRecord(kRecordTypeItem, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool inactive = GetRecordSize(record) >= kItemInactive + 2 && Read16(record, kItemInactive) != 0;
    ReleaseRecord(kRecordTypeItem, id);
    if (!(skipInactive && inactive)) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeItem, index, prefix, length, kRelationEqual);
  }
}

void AppendLocations(std::int16_t n, bool skip0, bool skip1) {
  std::uint8_t* record = FindRecord(kRecordTypeLocation, kLocationsByCode, nullptr, 0, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const auto flags = static_cast<std::uint16_t>(
        GetRecordSize(record) >= kLocationFlags + 2 ? Read16(record, kLocationFlags) : 0);
    ReleaseRecord(kRecordTypeLocation, id);
    if (!(skip0 && (flags & 1) != 0) && !(skip1 && (flags & 2) != 0)) AppendToRecordList(n, id);
    record = NextRecord(kRecordTypeLocation, kLocationsByCode);
  }
}

bool PassesListSpecificTest(const std::uint8_t* record, std::int32_t test) {
  if (test != kLinkedItemFlagTest) return true;
  if (GetRecordSize(record) < sale_line::kItem + 4) return false;
  return Item_IsInventoried(GetField<std::int32_t>(record, sale_line::kItem)) != 0;
}

void AppendRecordsByKey(std::int16_t n, std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                        std::int16_t prefixLength, bool forwards, bool honourRestrictions) {
  const bool restrictions = honourRestrictions && HasRestrictedKinds(recordType);
  if (CriteriaCount() == 0 && !restrictions && KeyIdOffset(recordType, index) >= 0) {
    AppendKeysOnly(n, recordType, index, prefix, prefixLength, forwards);
    return;
  }
  AppendRecordsThatPass(n, recordType, index, prefix, prefixLength, forwards, restrictions, 0);
}

void AppendRecordsByKeyIf(std::int16_t n, std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                          std::int16_t prefixLength, bool forwards, bool honourRestrictions, std::int32_t test) {
  const bool restrictions = honourRestrictions && HasRestrictedKinds(recordType);
  AppendRecordsThatPass(n, recordType, index, prefix, prefixLength, forwards, restrictions, test);
}

void AppendRecordsFromIndex(std::int16_t n, std::int16_t levelOffset, std::int16_t recordType, std::int16_t index,
                            std::int32_t startId) {
  SetFieldDescriptor(0, recordType, -1, levelOffset, 0, kLevelDescriptorKind);
  std::uint8_t* record = FindRecordInIndex(recordType, index, startId);
  if (record == nullptr) return;
  const std::int16_t reference = LevelOf(record, startId);
  ReleaseRecord(recordType, startId);
  if (RecordMatchesCriteria(startId)) AppendToRecordList(n, startId);
  for (record = NextRecord(recordType, index); record != nullptr; record = NextRecord(recordType, index)) {
    const std::int32_t id = RecordImageId(record);
    const bool deeper = LevelOf(record, id) > reference;
    ReleaseRecord(recordType, id);
    if (!deeper) break;
    if (RecordMatchesCriteria(id)) AppendToRecordList(n, id);
  }
}

void AppendJobTree(std::int16_t n, std::int32_t parentJob, bool headersOnly, bool activeOnly, JobTest extraTest) {
  JobTreeWalk walk{n, headersOnly, activeOnly, extraTest, {}};
  AppendJobsUnder(walk, parentJob);
}
