// The record list tables and the value-array primitives they share.
#include "objects/record_lists.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "core/fatal.h"
#include "core/memory.h"
#include "objects/record_list_build.h"

namespace {

// Keeps a fixed table of value arrays, one per list number, and the growth, search and removal
// code they share. A build runs ResetRecordList, which allocates a block and takes a hold, then
// appends values, then calls TrimRecordList, which cuts the block to its count and gives the hold
// back. A non-null block is what marks a list as built, so freeing it makes the list unbuilt.
// Holds make PurgeRecordLists pass a list over, and a change of filter frees the lists that were
// built under the old one.
constexpr std::int32_t kAppendSizeMismatch = 2100;

// The arrays are indexed by list number, while extraBlocks has one slot for each list named in
// RecordListExtraBlock. The single instance has static storage, so before any build there are no
// blocks, no holds and no keep flags.
struct RecordListTables {
  IntArray lists[kRecordListCount];
  std::int32_t holds[kRecordListCount];
  bool keep[kRecordListCount];
  void* extraBlocks[3];
};

RecordListTables tables;
ListShownProc listShown = nullptr;

bool IsListNumber(std::int16_t n) { return n >= 0 && n < kRecordListCount; }

std::int32_t BytesOf(std::int32_t slots) { return static_cast<std::int32_t>(static_cast<std::size_t>(slots) * 4); }

// Resizes the array's block to capacity slots and takes the capacity from
// the block's real size.
void ResizeArrayBlock(IntArray& array, std::int32_t capacity) {
  SetHandleSize(&array.block, BytesOf(capacity));
  array.capacity = GetHandleSize(array.block) / 4;
  // If the block came back smaller than asked, the count drops with it, so that no later index
  // runs past its end.
  if (array.count > array.capacity) array.count = array.capacity;
}

}  // namespace

void InitIntArray(IntArray& array) {
  DisposeAndClear(&array.block);
  NewZeroedBlock(&array.block, BytesOf(kIntArrayGrowth));
  array.count = 0;
  array.capacity = kIntArrayGrowth;
}

void FreeIntArray(IntArray& array) {
  DisposeAndClear(&array.block);
  array.count = 0;
  array.capacity = 0;
}

// A refused insert returns the count unchanged, which is how a caller can tell that the value was
// not stored. This happens for a position outside 0 to count, at the maximum capacity, and when
// the block could not grow.
std::int32_t InsertIntoIntArray(IntArray& array, std::int32_t value, std::int32_t position) {
  if (position < 0 || position > array.count) return array.count;
  if (array.count >= array.capacity) {
    if (array.capacity >= kMaxIntArrayCapacity) {
      SetListIncompleteFlag(true);
      return array.count;
    }
    // Doubling keeps the copying of a growing list linear in its values.
    const std::int32_t step = std::min(std::max(kIntArrayGrowth, array.capacity), kMaxIntArrayCapacity - array.capacity);
    // Capacity 100 grows to 200, then 400. A list trimmed to 30 slots grows by the minimum step to
    // 130.
    ResizeArrayBlock(array, array.capacity + step);
    if (array.count >= array.capacity) return array.count;
  }
  if (position < array.count) {
    // Opens a gap of one slot. With 5 values and position 2, three values (12 bytes) move from
    // slot 2 to slot 3, so source and target overlap.
    MoveBytes(array.block + position, array.block + position + 1, BytesOf(array.count - position));
  }
  array.block[position] = value;
  return ++array.count;
}

std::int32_t AppendToIntArray(IntArray& array, std::int32_t value) {
  return InsertIntoIntArray(array, value, array.count);
}

// Closes the gap and lowers the caller's count; the block keeps its size. Position -1 is ignored,
// which lets RemoveValueFromIntArray pass on the result of a failed search.
void RemoveIntArrayElement(const std::int32_t* block, std::int32_t* count, std::int32_t position) {
  if (block == nullptr || position < 0 || position >= *count) return;
  auto* values = const_cast<std::int32_t*>(block);
  MoveBytes(values + position + 1, values + position, BytesOf(*count - position - 1));
  --*count;
}

// Takes out one element only, the last one equal to the value; earlier duplicates stay.
void RemoveValueFromIntArray(const std::int32_t* block, std::int32_t* count, std::int32_t value) {
  RemoveIntArrayElement(block, count, IndexOfValue(block, *count, value));
}

std::int32_t IndexOfValue(const std::int32_t* block, std::int32_t count, std::int32_t value) {
  if (block == nullptr) return -1;
  for (std::int32_t i = count - 1; i >= 0; --i) {
    if (block[i] == value) return i;
  }
  return -1;
}

std::int32_t IndexOfValueForward(const std::int32_t* block, std::int32_t count, std::int32_t value) {
  if (block == nullptr) return -1;
  for (std::int32_t i = 0; i < count; ++i) {
    if (block[i] == value) return i;
  }
  return -1;
}

bool IsValueInArray(const std::int32_t* block, std::int32_t count, std::int32_t value) {
  return IndexOfValue(block, count, value) >= 0;
}

void AppendIntArrayToArray(const std::int32_t* source, std::int32_t sourceCount, IntArray& target) {
  if (source == nullptr || sourceCount <= 0 || target.block == nullptr) return;
  const std::int64_t total = static_cast<std::int64_t>(target.count) + sourceCount;
  // All or nothing: when the sum would pass the maximum, no value is copied and the list is
  // flagged incomplete.
  if (total > kMaxIntArrayCapacity) {
    SetListIncompleteFlag(true);
    return;
  }
  const auto newCount = static_cast<std::int32_t>(total);
  const bool ontoItself = source == target.block;  // the resize may move the source too
  SetHandleSize(&target.block, BytesOf(newCount));
  if (ontoItself) source = target.block;
  if (GetHandleSize(target.block) != BytesOf(newCount)) ReportInternalError(kAppendSizeMismatch, "AppendIntArrayToArray");
  // target.count still holds the old count here and so marks where the new values start. Appending
  // 2 values to 3 resizes to 20 bytes and copies 8 bytes to slot 3.
  MoveBytes(source, target.block + target.count, BytesOf(sourceCount));
  target.count = newCount;
  target.capacity = newCount;
}

// Unlike the queries below, this does not check the range, so n must be at least 0 and below
// kRecordListCount.
IntArray& RecordListArray(std::int16_t n) { return tables.lists[n]; }

bool IsRecordListBuilt(std::int16_t n) { return IsListNumber(n) && tables.lists[n].block != nullptr; }

std::int32_t RecordListCount(std::int16_t n) { return IsRecordListBuilt(n) ? tables.lists[n].count : 0; }

const std::int32_t* RecordListBlock(std::int16_t n) { return IsListNumber(n) ? tables.lists[n].block : nullptr; }

// Returns the address of the slot, not the block, so that FreeRecordList can dispose of the block
// and clear the slot through it.
void** RecordListExtraBlock(std::int16_t n) {
  switch (n) {
    case kItemLocationPairsList: return &tables.extraBlocks[0];
    case kReportBlockList: return &tables.extraBlocks[1];
    case kSlipGroupsList: return &tables.extraBlocks[2];
    default: return nullptr;
  }
}

void ResetRecordList(std::int16_t n) {
  InitIntArray(tables.lists[n]);
  HoldRecordList(n);
}

void TrimRecordList(std::int16_t n) {
  IntArray& list = tables.lists[n];
  if (list.count < list.capacity) ResizeArrayBlock(list, list.count);
  ReleaseRecordList(n);
}

// Frees the list whatever holds it has and sets them to 0. Code that must spare a list in use has
// to ask IsRecordListInUse first, as PurgeRecordLists does.
void FreeRecordList(std::int16_t n) {
  FreeIntArray(tables.lists[n]);
  if (void** extra = RecordListExtraBlock(n)) DisposeAndClear(extra);
  tables.holds[n] = 0;
}

void FreeAllRecordLists() {
  for (std::int16_t n = 0; n < kRecordListCount; ++n) FreeRecordList(n);
}

namespace {
// The record each filtered list group was last built for; -2 before the
// first. The lists of one group share their filter.
std::map<std::int16_t, std::int32_t> listFilters;
constexpr std::int32_t kNoFilterYet = -2;

// The currency groups of the account and card lists: each row names the
// lists that share one currency; the first list keys the group.
constexpr std::int16_t kCurrencyGroups[][5] = {
    {114, 159, 214, 226, 248}, {115, 160, 215, 227, 249}, {116, 170, 217, 229, 251}, {117, 171, 218, 230, 252},
    {118, 196, 220, 232, 256}, {119, 197, 221, 233, 257}, {120, 198, 222, 234, 254}, {121, 199, 223, 235, 255},
    {139, 172, 219, 231, 253}, {122, 161, 179, 190, 0},   {123, 162, 180, 191, 0},   {124, 163, 181, 192, 0},
    {125, 164, 182, 193, 0},   {126, 165, 183, 194, 0},
};
// The group whose currency is never stored: it is rebuilt on every change.
constexpr std::int16_t kUnstoredGroup = 139;

const std::int16_t* CurrencyGroupOf(std::int16_t n) {
  for (const auto& group : kCurrencyGroups) {
    for (const std::int16_t list : group) {
      // 0 pads the shorter rows but is also a valid list number, so list 0 must not match the
      // padding.
      if (list == n && list != 0) return group;
    }
  }
  return nullptr;
}

// Lists of a group are stored under its first number: 214 and 226 both give 114. A list outside
// the groups is its own key.
std::int16_t FilterKey(std::int16_t n) {
  const std::int16_t* group = CurrencyGroupOf(n);
  return group == nullptr ? n : group[0];
}
}  // namespace

void InvalidateRelatedLists(std::int16_t n, std::int32_t filter) {
  if (n < 0 || n >= kRecordListCount) return;
  const std::int16_t key = FilterKey(n);
  // Before the first call the stored value is -2, so even filter 0 counts as a change and frees
  // the list.
  if (key != kUnstoredGroup && RelatedListsFilter(n) == filter) return;
  if (key != kUnstoredGroup) listFilters[key] = filter;
  const std::int16_t* group = CurrencyGroupOf(n);
  if (group == nullptr) {
    FreeRecordList(n);
    return;
  }
  for (int i = 0; i < 5; ++i) {
    if (group[i] != 0 && !IsRecordListInUse(group[i])) FreeRecordList(group[i]);
  }
}

std::int32_t RelatedListsFilter(std::int16_t n) {
  const auto found = listFilters.find(FilterKey(n));
  return found == listFilters.end() ? kNoFilterYet : found->second;
}

std::int32_t AppendToRecordList(std::int16_t n, std::int32_t value) { return AppendToIntArray(tables.lists[n], value); }

std::int32_t InsertIntoRecordList(std::int16_t n, std::int32_t value, std::int32_t position) {
  return InsertIntoIntArray(tables.lists[n], value, position);
}

void RemoveFromRecordList(std::int16_t n, std::int32_t value) {
  RemoveValueFromIntArray(tables.lists[n].block, &tables.lists[n].count, value);
}

std::int32_t FindInRecordList(std::int32_t value, std::int16_t n) {
  return IndexOfValue(tables.lists[n].block, tables.lists[n].count, value);
}

std::int32_t FindFirstInRecordList(std::int32_t value, std::int16_t n) {
  return IndexOfValueForward(tables.lists[n].block, tables.lists[n].count, value);
}

// Duplicates do not matter here. They do for the positions: in 7, 3, 7 FindInRecordList gives 2
// for the value 7 and FindFirstInRecordList gives 0.
bool IsInRecordList(std::int32_t value, std::int16_t n) { return FindInRecordList(value, n) >= 0; }

void CopyRecordListToIntArray(IntArray& array, std::int16_t n) {
  DisposeAndClear(&array.block);
  // AppendIntArrayToArray does nothing for a target without a block, so an empty one is made
  // first.
  NewZeroedBlock(&array.block, 0);
  array.count = 0;
  array.capacity = 0;
  AppendIntArrayToArray(tables.lists[n].block, tables.lists[n].count, array);
}

// The block must not be list n's own, because the reset disposes of that before the copy. The hold
// taken by the reset is still in place on return; TrimRecordList gives it back.
void SetRecordListFromArray(const std::int32_t* block, std::int32_t count, std::int16_t n) {
  ResetRecordList(n);
  for (std::int32_t i = 0; i < count; ++i) AppendToRecordList(n, block[i]);
}

void AppendRecordListToList(std::int16_t source, std::int16_t target) {
  AppendIntArrayToArray(tables.lists[source].block, tables.lists[source].count, tables.lists[target]);
}

void HoldRecordList(std::int16_t n) {
  if (IsListNumber(n)) ++tables.holds[n];
}

void ReleaseRecordList(std::int16_t n) {
  // Stopping at 0 matters when FreeRecordList has cleared the holds while a RecordListInUse guard
  // is alive: its later release must not make the number negative.
  if (IsListNumber(n) && tables.holds[n] > 0) --tables.holds[n];
}

bool IsRecordListInUse(std::int16_t n) { return IsListNumber(n) && tables.holds[n] > 0; }

void SetRecordListKeep(std::int16_t n, bool keep) {
  if (IsListNumber(n)) tables.keep[n] = keep;
}

bool RecordListKeep(std::int16_t n) { return IsListNumber(n) && tables.keep[n]; }

void SetListShownTest(ListShownProc test) { listShown = test; }

bool PurgeRecordLists() {
  bool freed = false;
  for (std::int16_t n = 0; n < kRecordListCount; ++n) {
    // Freeing a held list would take the block away from the build or walk that is using it.
    if (!IsRecordListBuilt(n) || IsRecordListInUse(n)) continue;
    if (listShown != nullptr && listShown(n)) continue;
    FreeRecordList(n);
    freed = true;
  }
  return freed;
}
