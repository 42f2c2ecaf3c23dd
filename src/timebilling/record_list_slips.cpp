// The record list cases of activity slips (record_list_slips.h). The slip
// indexes begin with a 16-bit billing value and the card at 76; the time-
// billing list picks the index whose leading fields its flags fix, and
// appends the ids from the keys alone.
#include "timebilling/record_list_slips.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "timebilling/activity_slip_record.h"

namespace {

// Index 5: slip kind, the logged card (the employee), date.
constexpr std::int16_t kSlipsByKindCardDate = activity_slip::kIndexKindEmployee;
constexpr std::int16_t kLinkedSlipKinds[] = {activity_slip::kKindSlip, activity_slip::kKindTimesheetEntry};
// Billing indexes: value, card, then X (offset 72) and Y (offset 84).
constexpr std::int16_t kSlipsByCardX = 2;
constexpr std::int16_t kSlipsByCard = 12;
constexpr std::int16_t kSlipsByCardY = 14;
constexpr std::int16_t kSlipsByCardXY = 15;
constexpr std::int16_t kGroupedBillingValue = 2;
constexpr char kGroupedMode = 'g';
constexpr std::int32_t kFieldSlipSort = 6954;
constexpr std::int32_t kGroupSortFields[] = {16817, 27104, 2737, 6954, 26331, 16816, 16801};

struct SlipLink {
  std::int32_t slip;
  std::int32_t link;
  std::int32_t slot;
};

SlipListSettings settings;

// Packs 16-bit v followed by up to three 32-bit values; the length used.
struct BillingKey {
  std::uint8_t bytes[14] = {};
  std::int16_t length = 2;
  explicit BillingKey(std::int16_t v) { std::memcpy(bytes, &v, 2); }
  BillingKey& Then(std::int32_t value) {
    std::memcpy(bytes + length, &value, 4);
    length += 4;
    return *this;
  }
};

void ActivityLogCase(std::int16_t n) {
  if (settings.logCard == 0) return;
  const DayNumber from = settings.logFrom != 0 ? settings.logFrom : TodayDayNumber;
  const DayNumber to = settings.logTo != 0 ? settings.logTo : TodayDayNumber;
  std::uint8_t first[10];
  const std::int16_t kind = activity_slip::kKindSlip;
  std::memcpy(first, &kind, 2);
  std::memcpy(first + 2, &settings.logCard, 4);
  std::memcpy(first + 6, &from, 4);
  std::int32_t id = FindRecordId(kRecordTypeActivitySlip, kSlipsByKindCardDate, first, 10, kRelationGreaterOrEqual);
  while (id != 0) {
    const std::uint8_t* slip = UseRecord(kRecordTypeActivitySlip, id);
    if (slip == nullptr) break;
    const bool inRange = GetField<std::int16_t>(slip, kRecordKindOffset) == activity_slip::kKindSlip &&
                         GetField<std::int32_t>(slip, activity_slip::kEmployee) == settings.logCard &&
                         GetField<DayNumber>(slip, activity_slip::kDate) <= to;
    ReleaseRecord(kRecordTypeActivitySlip, id);
    if (!inRange) break;
    AppendToRecordList(n, id);
    id = NextRecordId(kRecordTypeActivitySlip, kSlipsByKindCardDate);
  }
}

void BillableSlipsCase(std::int16_t n) {
  const SlipListSettings& s = settings;
  if (!s.flagA && s.billingThird == 0) return;
  const std::int16_t v = s.billingMode == kGroupedMode ? kGroupedBillingValue : 0;
  BillingKey key(v);
  key.Then(s.billingCard);
  std::int16_t index;
  if (s.flagB) {
    if (s.flagA && !s.flagE) {
      index = kSlipsByCard;
    } else {
      index = kSlipsByCardY;
      if (!s.flagA) key.Then(s.billingThird);
    }
  } else {
    key.Then(s.billingSecond);
    if (s.flagA && !s.flagE) {
      index = kSlipsByCardX;
    } else {
      index = kSlipsByCardXY;
      if (!s.flagA) key.Then(s.billingThird);
    }
  }
  AppendRecordsByKey(n, kRecordTypeActivitySlip, index, key.bytes, key.length, true, false);
  if (s.flagA && s.flagE) {
    SortKeyEntry* keys = nullptr;
    NewZeroedBlock(&keys, static_cast<std::int32_t>(sizeof(SortKeyEntry)));
    if (keys == nullptr) return;
    keys[0] = {kFieldSlipSort, {-1, -1}, 0};
    SetSortKeys(keys, 1, kRecordTypeActivitySlip);
  }
}

void BillingLineSlipsCase(std::int16_t n) {
  for (std::int32_t row = 0; settings.lineTable != nullptr && row < settings.lineCount; ++row) {
    const std::uint8_t* line = settings.lineTable + static_cast<std::size_t>(row) * kBillingRowSize;
    if (GetField<double>(line, kBillingRowAmount) == 0 && GetField<double>(line, kBillingRowSecondAmount) == 0) continue;
    const std::int32_t slipId = GetField<std::int32_t>(line, kBillingRowSlip);
    const std::uint8_t* slip = slipId != 0 ? UseRecord(kRecordTypeActivitySlip, slipId) : nullptr;
    if (slip == nullptr) continue;
    const bool ofCard = GetField<std::int32_t>(slip, activity_slip::kCard) == settings.lineCard;
    ReleaseRecord(kRecordTypeActivitySlip, slipId);
    if (ofCard) AppendToRecordList(n, slipId);
  }
}

// The linked slips of the employee from the start to the end date, one
// kind after the other, appended to the list.
std::vector<SlipLink> CollectSlipLinks(std::int16_t n) {
  const SlipListSettings& s = settings;
  std::vector<SlipLink> links;
  for (const std::int16_t kind : kLinkedSlipKinds) {
    std::uint8_t first[10];
    std::memcpy(first, &kind, 2);
    std::memcpy(first + 2, &s.groupEmployee, 4);
    std::memcpy(first + 6, &s.groupStart, 4);
    std::int32_t id = FindRecordId(kRecordTypeActivitySlip, kSlipsByKindCardDate, first, 10, kRelationGreaterOrEqual);
    while (id != 0) {
      const std::uint8_t* slip = UseRecord(kRecordTypeActivitySlip, id);
      if (slip == nullptr) break;
      const DayNumber date = GetField<DayNumber>(slip, activity_slip::kDate);
      const bool inRange = GetField<std::int16_t>(slip, kRecordKindOffset) == kind &&
                           GetField<std::int32_t>(slip, activity_slip::kEmployee) == s.groupEmployee && date <= s.groupEnd;
      const bool linked = GetField<std::int32_t>(slip, activity_slip::kPayrollCategory) != 0;
      const std::int32_t link = GetField<std::int32_t>(slip, activity_slip::kTimesheetLine);
      ReleaseRecord(kRecordTypeActivitySlip, id);
      if (!inRange) break;
      const auto slot = static_cast<std::int32_t>(date - s.groupStart) + 1;
      if (linked && slot >= 1 && slot < kSlipGroupSlots) {
        links.push_back({id, link, slot});
        AppendToRecordList(n, id);
      }
      id = NextRecordId(kRecordTypeActivitySlip, kSlipsByKindCardDate);
    }
  }
  return links;
}

// Sorts the collected slips now and leaves no sort for the frame, which
// would otherwise reorder the groups.
void SortSlips(std::int16_t n) {
  const auto count = static_cast<std::int32_t>(std::size(kGroupSortFields));
  SortKeyEntry* keys = nullptr;
  NewZeroedBlock(&keys, static_cast<std::int32_t>(count * sizeof(SortKeyEntry)));
  if (keys == nullptr) return;
  for (std::int32_t k = 0; k < count; ++k) keys[k] = {kGroupSortFields[k], {-1, -1}, 0};
  SetSortKeys(keys, count, kRecordTypeActivitySlip);
  TrimRecordList(n);
  SortRecordList(RecordListArray(n).block, kRecordTypeActivitySlip);
  SetSortKeys(nullptr, 0, 0);
}

void SlipGroupsCase(std::int16_t n) { BuildSlipGroups(n); }

}  // namespace

void BuildSlipGroups(std::int16_t n) {
  const SlipListSettings& s = settings;
  if (s.groupEmployee == 0 || s.groupStart == 0 || s.groupEnd == 0) return;
  std::vector<SlipLink> links = CollectSlipLinks(n);
  SortSlips(n);
  const std::int32_t* block = RecordListBlock(n);
  std::vector<std::int32_t> order(block, block + RecordListCount(n));
  ResetRecordList(n);
  const auto takeLink = [&links](std::int32_t slip) {
    const auto at = std::find_if(links.begin(), links.end(), [slip](const SlipLink& l) { return l.slip == slip; });
    const SlipLink taken = *at;
    links.erase(at);
    return taken;
  };
  while (!order.empty()) {
    std::int32_t group[kSlipGroupSlots] = {};
    const SlipLink first = takeLink(order.front());
    order.erase(order.begin());
    group[0] = first.slip;
    group[first.slot] = first.slip;
    for (auto it = links.begin(); it != links.end() && group[kSlipGroupSlots - 1] == 0;) {
      if (it->link == first.link && group[it->slot] == 0) {
        group[it->slot] = it->slip;
        order.erase(std::find(order.begin(), order.end(), it->slip));
        it = links.erase(it);
      } else {
        ++it;
      }
    }
    for (const std::int32_t slot : group) AppendToRecordList(n, slot);
  }
}

SlipListSettings& SlipListSettingsNow() { return settings; }

void InstallSlipListCases() {
  SetRecordListCase(kActivityLogList, ActivityLogCase);
  SetRecordListCase(kBillableSlipsList, BillableSlipsCase);
  SetRecordListCase(kBillingLineSlipsList, BillingLineSlipsCase);
  SetRecordListCase(kTimesheetGroupsList, SlipGroupsCase);
}
