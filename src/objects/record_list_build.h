// Building the numbered record lists: the frame around each list's case
// (reset, one held snapshot of the file for the case's reads, trim, the
// sort after the build, the message when a list ran out of room), the field criteria that filter records, and the stable multi-key
// sort of a list by report fields (a computed report field gives its value
// through its callback).
//
// Each list's case is registered by the area that owns its records; a list
// without a case builds empty.
#pragma once

#include <cstdint>

constexpr std::int16_t kListIncompleteStringList = 20079;
constexpr std::int32_t kSortKeyDescending = 0x8;
constexpr std::int32_t kSortKeyAlreadyInOrder = 0x10;
constexpr int kMaxSortKeys = 10;
constexpr int kFieldDescriptorCount = 13;
constexpr int kFieldCriterionCount = 12;

enum Comparison : std::int32_t { kLess, kLessOrEqual, kEqual, kGreaterOrEqual, kGreater, kNotEqual };
// CompareFieldValues' results.
constexpr std::int32_t kCompareLess = 0;
constexpr std::int32_t kCompareEqual = 2;
constexpr std::int32_t kCompareGreater = 4;

// One entry of the sort key block.
struct SortKeyEntry {
  std::int32_t reportField;
  std::int32_t unused[2];
  std::int32_t flags;
};

// The case of a list: fills list n, which is built, empty and in use.
using RecordListCase = void (*)(std::int16_t n);
void SetRecordListCase(std::int16_t n, RecordListCase buildCase);

std::int32_t BuildRecordList(std::int16_t n);
bool SetListIncompleteFlag(bool on);
bool ListIncompleteFlag();

// The sort the frame runs after a case: the case gives a fresh block of
// keys (it becomes the frame's, disposed at the end of the build) and the
// record type whose records the ids name (0: fetch without using them).
void SetSortKeys(SortKeyEntry* block, std::int32_t count, std::int16_t recordType);
// The value of the build selector that the refresh of dependent windows
// sets around a rebuild; 0 otherwise.
void SetListBuildSelector(std::int32_t value);
std::int32_t ListBuildSelector();

void SetFieldDescriptor(int i, std::int16_t recordType, std::int16_t parent, std::int16_t offset, std::int16_t bit,
                        std::int32_t kind);
void SetFieldCriterion(int i, std::int16_t descriptor, std::int32_t comparison, const void* operand8);
void SetCriteriaCount(int count);
int CriteriaCount();
bool RecordMatchesCriteria(std::int32_t recordId);
// Zero-fills out (8 bytes, or 256 for text kinds) and reads the field;
// record may be null, then the descriptor's record is used and released.
void ReadDescriptorField(const std::uint8_t* record, std::int32_t recordId, int descriptor, std::uint8_t* out);
std::int32_t FollowDescriptorChain(std::int32_t recordId, int descriptor);
// kCompareLess, kCompareEqual or kCompareGreater, the first value first.
std::int32_t CompareFieldValues(const void* a, const void* b, std::int32_t kind);

// Sorts a list's block by the current sort keys; the block is left as it was
// when the failure flag is set during the sort.
void SortRecordList(std::int32_t* block, std::int16_t recordType);
