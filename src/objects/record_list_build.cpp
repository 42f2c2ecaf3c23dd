// The frame of every record list build, the field criteria and the sort.
#include "objects/record_list_build.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/failure.h"
#include "core/memory.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_lists.h"
#include "objects/field_dictionary.h"

namespace {

constexpr std::int32_t kFirstTextKind = 16;

struct FieldDescriptor {
  std::int16_t recordType;
  std::int16_t parent;
  std::int16_t offset;
  std::int16_t bit;
  std::int32_t kind;
};

struct FieldCriterion {
  std::int16_t descriptor;
  std::int32_t comparison;
  std::uint8_t operand[8];
};

struct SortState {
  SortKeyEntry* keys = nullptr;
  std::int32_t keyCount = 0;
  std::int16_t recordType = 0;
};

RecordListCase listCases[kRecordListCount];
SortState sortState;
bool listIncomplete = false;
std::int32_t buildSelector = 0;
FieldDescriptor descriptors[kFieldDescriptorCount];
FieldCriterion criteria[kFieldCriterionCount];
int criteriaCount = 0;

std::int32_t ValueWidth(std::int32_t kind) {
  if (kind <= 3) return 1;
  if (kind == 4) return 2;
  if (kind <= 8) return 4;
  if (kind <= 15) return 8;
  return kReportValueSize - 1;
}

template <typename T>
std::int32_t Order(T a, T b) {
  if (a < b) return kCompareLess;
  return a == b ? kCompareEqual : kCompareGreater;
}

template <typename T>
T Read(const void* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

bool Passes(std::int32_t result, std::int32_t comparison) {
  switch (comparison) {
    case kLessOrEqual: return result != kCompareGreater;
    case kGreaterOrEqual: return result != kCompareLess;
    case kNotEqual: return result != kCompareEqual;
    default: return result == comparison;
  }
}

}  // namespace

void SetRecordListCase(std::int16_t n, RecordListCase buildCase) {
  if (n >= 0 && n < kRecordListCount) listCases[n] = buildCase;
}

bool SetListIncompleteFlag(bool on) { return listIncomplete = on; }

bool ListIncompleteFlag() { return listIncomplete; }

void SetSortKeys(SortKeyEntry* block, std::int32_t count, std::int16_t recordType) {
  if (sortState.keys != block) DisposeAndClear(&sortState.keys);
  sortState = {block, count, recordType};
}

void SetListBuildSelector(std::int32_t value) { buildSelector = value; }

std::int32_t ListBuildSelector() { return buildSelector; }

std::int32_t BuildRecordList(std::int16_t n) {
  if (n < 0 || n >= kRecordListCount) return 0;
  SetListIncompleteFlag(false);
  ResetRecordList(n);
  const SortState outer = sortState;
  sortState = {};
  criteriaCount = 0;
  // The build reads one snapshot of the file, without a look for other
  // programs' changes at each record it releases (a round trip each on a
  // server company); the next build sees what they committed meanwhile.
  BeginHeldReads();
  if (listCases[n] != nullptr) listCases[n](n);
  TrimRecordList(n);
  if (sortState.keyCount != 0) {
    RecordListInUse hold(n);
    SortRecordList(RecordListArray(n).block, sortState.recordType);
  }
  EndHeldReads();
  DisposeAndClear(&sortState.keys);
  sortState = outer;
  if (ListIncompleteFlag()) AlertFromStringList(kListIncompleteStringList, 1);
  return 0;
}

// --- Field criteria ----------------------------------------------------------

void SetFieldDescriptor(int i, std::int16_t recordType, std::int16_t parent, std::int16_t offset, std::int16_t bit,
                        std::int32_t kind) {
  if (i >= 0 && i < kFieldDescriptorCount) descriptors[i] = {recordType, parent, offset, bit, kind};
}

void SetFieldCriterion(int i, std::int16_t descriptor, std::int32_t comparison, const void* operand8) {
  if (i < 0 || i >= kFieldCriterionCount) return;
  criteria[i].descriptor = descriptor;
  criteria[i].comparison = comparison;
  std::memcpy(criteria[i].operand, operand8, sizeof criteria[i].operand);
}

int CriteriaCount() { return criteriaCount; }

void SetCriteriaCount(int count) { criteriaCount = count < 0 ? 0 : (count > kFieldCriterionCount ? kFieldCriterionCount : count); }

void ReadDescriptorField(const std::uint8_t* record, std::int32_t recordId, int descriptor, std::uint8_t* out) {
  const FieldDescriptor& d = descriptors[descriptor];
  const std::int32_t width = ValueWidth(d.kind);
  std::memset(out, 0, d.kind >= kFirstTextKind ? kReportValueSize : 8);
  const bool own = record == nullptr;
  if (own) record = UseRecord(d.recordType, recordId);
  if (record == nullptr) return;
  const std::int32_t available = GetRecordSize(record) - d.offset;
  if (d.offset >= 0 && available > 0) {
    const std::int32_t take = width < available ? width : available;
    std::memcpy(out, record + d.offset, static_cast<std::size_t>(take));
    if (d.kind == 0) out[0] = static_cast<std::uint8_t>((out[0] >> (d.bit & 7)) & 1);
  }
  if (own) ReleaseRecord(d.recordType, recordId);
}

std::int32_t FollowDescriptorChain(std::int32_t recordId, int descriptor) {
  const std::int16_t parent = descriptors[descriptor].parent;
  if (parent < 0 || parent >= kFieldDescriptorCount || parent == descriptor) return recordId;
  const std::int32_t holder = FollowDescriptorChain(recordId, parent);
  std::uint8_t value[kReportValueSize];
  ReadDescriptorField(nullptr, holder, parent, value);
  switch (ValueWidth(descriptors[parent].kind)) {
    case 1: return value[0];
    case 2: return Read<std::int16_t>(value);
    default: return Read<std::int32_t>(value);
  }
}

std::int32_t CompareFieldValues(const void* a, const void* b, std::int32_t kind) {
  if (kind <= 3) return Order(Read<std::uint8_t>(a), Read<std::uint8_t>(b));
  if (kind == 4) return Order(Read<std::int16_t>(a), Read<std::int16_t>(b));
  if (kind <= 6) return Order(Read<std::int32_t>(a), Read<std::int32_t>(b));
  if (kind <= 8) return Order(Read<std::uint32_t>(a), Read<std::uint32_t>(b));
  if (kind <= 15) return Order(Read<double>(a), Read<double>(b));
  return CompareNoCase(static_cast<const char*>(a), static_cast<const char*>(b)) * 2 + kCompareEqual;
}

bool RecordMatchesCriteria(std::int32_t recordId) {
  std::uint8_t value[kReportValueSize];
  for (int i = 0; i < criteriaCount; ++i) {
    const FieldCriterion& c = criteria[i];
    const std::int32_t holder = FollowDescriptorChain(recordId, c.descriptor);
    ReadDescriptorField(nullptr, holder, c.descriptor, value);
    if (!Passes(CompareFieldValues(value, c.operand, descriptors[c.descriptor].kind), c.comparison)) return false;
  }
  return true;
}

// --- The sort ----------------------------------------------------------------

namespace {

// The key values of every entry, fetched once through the field dictionary
// (each field's own table and links say which record it is read from):
// numbers as 8 bytes per key, texts in one buffer per text key with a
// power-of-two slot per entry.
class SortKeyValues {
 public:
  SortKeyValues(const SortKeyEntry* keys, std::int32_t keyCount, std::int32_t entries)
      : keys_(keys), keyCount_(keyCount > kMaxSortKeys ? kMaxSortKeys : keyCount), entries_(entries) {
    for (int k = 0; k < keyCount_; ++k) {
      const ReportFieldEntry* entry = LookupReportField(keys[k].reportField);
      format_[k] = entry != nullptr ? entry->format : kFormatLong;
      slot_[k] = 2;
      const std::int32_t width = entry != nullptr ? entry->width + 1 : 4;
      while (slot_[k] < width) slot_[k] *= 2;
      if (IsTextFormat(format_[k])) texts_[k].resize(static_cast<std::size_t>(entries) * slot_[k]);
    }
    numbers_.resize(static_cast<std::size_t>(entries) * keyCount_ * 8);
  }

  void Fetch(const std::int32_t* block) {
    std::uint8_t value[kReportValueSize];
    for (std::int32_t e = 0; e < entries_; ++e) {
      const std::int32_t id = block[e] < 0 ? -block[e] : block[e];
      for (int k = 0; k < keyCount_; ++k) {
        GetReportFieldValue(id, keys_[k].reportField, value);
        if (IsTextFormat(format_[k])) {
          std::memcpy(&texts_[k][static_cast<std::size_t>(e) * slot_[k]], value, static_cast<std::size_t>(slot_[k] - 1));
        } else {
          std::memcpy(Number(e, k), value, 8);
        }
      }
    }
  }

  std::int32_t Compare(std::int32_t a, std::int32_t b, int k) const {
    if (IsTextFormat(format_[k])) return CompareFieldValues(Text(a, k), Text(b, k), format_[k]);
    return CompareFieldValues(Number(a, k), Number(b, k), format_[k]);
  }

  bool Descending(int k) const { return (keys_[k].flags & kSortKeyDescending) != 0; }
  int KeyCount() const { return keyCount_; }

 private:
  std::uint8_t* Number(std::int32_t e, int k) { return &numbers_[(static_cast<std::size_t>(e) * keyCount_ + k) * 8]; }
  const std::uint8_t* Number(std::int32_t e, int k) const {
    return &numbers_[(static_cast<std::size_t>(e) * keyCount_ + k) * 8];
  }
  const std::uint8_t* Text(std::int32_t e, int k) const { return &texts_[k][static_cast<std::size_t>(e) * slot_[k]]; }

  const SortKeyEntry* keys_;
  int keyCount_;
  std::int32_t entries_;
  std::int32_t format_[kMaxSortKeys]{};
  std::int32_t slot_[kMaxSortKeys]{};
  std::vector<std::uint8_t> texts_[kMaxSortKeys];
  std::vector<std::uint8_t> numbers_;
};

// True when entry b must go before entry a on key k.
bool MustPrecede(const SortKeyValues& values, std::int32_t a, std::int32_t b, int k) {
  const std::int32_t result = values.Compare(a, b, k);
  return values.Descending(k) ? result == kCompareLess : result == kCompareGreater;
}

// A stable bottom-up merge sort of positions [from, to) on key k; false when
// the failure flag stopped it.
bool MergeSortRange(std::vector<std::int32_t>& order, std::int32_t from, std::int32_t to, const SortKeyValues& values,
                    int k) {
  std::vector<std::int32_t> merged(static_cast<std::size_t>(to - from));
  for (std::int32_t width = 1; width < to - from; width *= 2) {
    for (std::int32_t left = from; left < to; left += 2 * width) {
      const std::int32_t middle = left + width < to ? left + width : to;
      const std::int32_t end = middle + width < to ? middle + width : to;
      std::int32_t i = left;
      std::int32_t j = middle;
      std::int32_t out = 0;
      while (i < middle && j < end) {
        merged[out++] = MustPrecede(values, order[i], order[j], k) ? order[j++] : order[i++];
      }
      while (i < middle) merged[out++] = order[i++];
      while (j < end) merged[out++] = order[j++];
      std::memcpy(&order[left], merged.data(), static_cast<std::size_t>(out) * 4);
      if (ProgramFailureFlag != 0) return false;
    }
  }
  return true;
}

bool EqualOnKeysBefore(const SortKeyValues& values, std::int32_t a, std::int32_t b, int j) {
  for (int k = 0; k < j; ++k) {
    if (values.Compare(a, b, k) != kCompareEqual) return false;
  }
  return true;
}

}  // namespace

void SortRecordList(std::int32_t* block, std::int16_t /*recordType*/) {
  if (block == nullptr || sortState.keys == nullptr) return;
  const std::int32_t entries = GetHandleSize(block) / 4;
  const int keyCount = sortState.keyCount > kMaxSortKeys ? kMaxSortKeys : sortState.keyCount;
  int first = 0;
  while (first < keyCount && (sortState.keys[first].flags & kSortKeyAlreadyInOrder) != 0) ++first;
  if (first == keyCount || entries < 2) return;

  SortKeyValues values(sortState.keys, keyCount, entries);
  values.Fetch(block);
  std::vector<std::int32_t> order(static_cast<std::size_t>(entries));
  for (std::int32_t e = 0; e < entries; ++e) order[e] = e;

  for (int j = first; j < keyCount; ++j) {
    std::int32_t runStart = 0;
    for (std::int32_t e = 1; e <= entries; ++e) {
      if (j > 0 && e < entries && EqualOnKeysBefore(values, order[runStart], order[e], j)) continue;
      if (j == 0 && e < entries) continue;
      if (!MergeSortRange(order, runStart, e, values, j)) return;
      runStart = e;
    }
  }
  std::vector<std::int32_t> sorted(static_cast<std::size_t>(entries));
  for (std::int32_t e = 0; e < entries; ++e) sorted[e] = block[order[e]];
  std::memcpy(block, sorted.data(), static_cast<std::size_t>(entries) * 4);
}
