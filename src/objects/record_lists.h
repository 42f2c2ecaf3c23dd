// The numbered record lists (0 to 473) and the growable value arrays they are
// made of. A list holds 32-bit values, as a rule the record ids of one record
// type in the order a window, lookup or report shows them. A list is built
// when it holds a block, unbuilt when not; a built list may be empty.
//
// A list that someone is building or walking is held in use: the memory purge
// and the refresh of dependent windows leave it alone. Holds nest (a build
// inside a walk of the same list does not end the walk's hold); a walk takes
// its hold through RecordListInUse.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordListCount = 474;  // 473: the batch editor's catalogue rows
// An array starts with room for this many values and doubles when full.
constexpr std::int32_t kIntArrayGrowth = 100;
// The most values an array may hold: its block stays well inside the largest
// block size the memory layer serves.
constexpr std::int32_t kMaxIntArrayCapacity = 0x7FFFFF00 / 4 / kIntArrayGrowth * kIntArrayGrowth;

// Lists that own one more block, freed with the list: item/location pairs,
// a report block, slip groups.
constexpr std::int16_t kItemLocationPairsList = 349;
constexpr std::int16_t kReportBlockList = 398;
constexpr std::int16_t kSlipGroupsList = 460;

struct IntArray {
  std::int32_t* block = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

void InitIntArray(IntArray& array);
void FreeIntArray(IntArray& array);
// Inserts before position (position == count appends); the new count.
std::int32_t InsertIntoIntArray(IntArray& array, std::int32_t value, std::int32_t position);
std::int32_t AppendToIntArray(IntArray& array, std::int32_t value);
void RemoveIntArrayElement(const std::int32_t* block, std::int32_t* count, std::int32_t position);
void RemoveValueFromIntArray(const std::int32_t* block, std::int32_t* count, std::int32_t value);
// The last element equal to the value, searching backwards; -1 when absent.
std::int32_t IndexOfValue(const std::int32_t* block, std::int32_t count, std::int32_t value);
std::int32_t IndexOfValueForward(const std::int32_t* block, std::int32_t count, std::int32_t value);
bool IsValueInArray(const std::int32_t* block, std::int32_t count, std::int32_t value);
void AppendIntArrayToArray(const std::int32_t* source, std::int32_t sourceCount, IntArray& target);

// The slot of list n (0..472).
IntArray& RecordListArray(std::int16_t n);
bool IsRecordListBuilt(std::int16_t n);
std::int32_t RecordListCount(std::int16_t n);
const std::int32_t* RecordListBlock(std::int16_t n);
// The extra block of lists 349, 398 and 460; null for every other list.
void** RecordListExtraBlock(std::int16_t n);

void ResetRecordList(std::int16_t n);
void TrimRecordList(std::int16_t n);
void FreeRecordList(std::int16_t n);
void FreeAllRecordLists();
// Keeps the record (a currency, 0 for none) the list is filtered by and
// frees the list when that record changes, so that it is built again
// filtered. The account and card lists of one currency group share their
// currency and are freed together (those not in use); the group of list
// 139 keeps none and is freed on every call.
void InvalidateRelatedLists(std::int16_t n, std::int32_t filter);
std::int32_t RelatedListsFilter(std::int16_t n);
std::int32_t AppendToRecordList(std::int16_t n, std::int32_t value);
std::int32_t InsertIntoRecordList(std::int16_t n, std::int32_t value, std::int32_t position);
void RemoveFromRecordList(std::int16_t n, std::int32_t value);
std::int32_t FindInRecordList(std::int32_t value, std::int16_t n);
std::int32_t FindFirstInRecordList(std::int32_t value, std::int16_t n);
bool IsInRecordList(std::int32_t value, std::int16_t n);
void CopyRecordListToIntArray(IntArray& array, std::int16_t n);
void SetRecordListFromArray(const std::int32_t* block, std::int32_t count, std::int16_t n);
void AppendRecordListToList(std::int16_t source, std::int16_t target);

// Holds on list n: a build holds it from reset to trim, a walk while it may
// allocate. The list is in use while any hold remains.
void HoldRecordList(std::int16_t n);
void ReleaseRecordList(std::int16_t n);
bool IsRecordListInUse(std::int16_t n);

// A walk's hold on a list for the guard's lifetime.
class RecordListInUse {
 public:
  explicit RecordListInUse(std::int16_t n) : list_(n) { HoldRecordList(n); }
  ~RecordListInUse() { ReleaseRecordList(list_); }
  RecordListInUse(const RecordListInUse&) = delete;
  RecordListInUse& operator=(const RecordListInUse&) = delete;

 private:
  std::int16_t list_;
};

// The keep flag: a built list nobody shows is rebuilt rather than freed by
// its refresh event while the flag is set.
void SetRecordListKeep(std::int16_t n, bool keep);
bool RecordListKeep(std::int16_t n);

// Which window kinds show a list, for the purge: true when an open window
// depends on list n. With no test set, no window depends on any list.
using ListShownProc = bool (*)(std::int16_t n);
void SetListShownTest(ListShownProc test);
// Frees every built list that is not in use and that no open window shows;
// true when one was freed. Registered as the memory purge's list step.
bool PurgeRecordLists();
