/*
 * Builds blocks of packed conditions and evaluates them against program state.
 * AppendPackedParameter adds entries at a block's end; the check functions parse the whole block
 * first, then walk its entries and stop at the first that fails. An entry's id picks its path: ids
 * in kWindowCheckIds go to the registered window checks, the others to the state reader, whose
 * value is compared with the entry's. The reader and the checks are shared state: until a reader
 * is set, state entries pass, and until a check is added, window entries fail.
 */
#include "data/packed_parameters.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "core/fatal.h"
#include "core/memory.h"

namespace {

StateParameterReader stateReader = nullptr;
// The areas' window checks: categories, and the sales and purchases windows.
constexpr int kMostWindowChecks = 4;
// Slots fill from the front without gaps, so the first null slot ends the list.
WindowParameterCheck windowChecks[kMostWindowChecks] = {};

// These ids lie between 1200 and 1499, so their values are 4 bytes long (1206 / 300 = 4). Their
// comparison byte is not consulted.
constexpr std::int16_t kWindowCheckIds[] = {
    1206, 1207, 1208, 1209, 1220, 1221, 1224, 1247, 1248, 1251, 1252, 1256, 1257, 1258, 1265,
    1266, 1267, 1268, 1270, 1273, 1274, 1275, 1276, 1281, 1282, 1283, 1284, 1296, 1298, 1300,
    1301, 1313, 1332, 1333, 1334, 1336, 1358, 1360, 1362, 1363, 1366, 1368,
};

std::int16_t ReadId(const std::uint8_t* at) {
  std::int16_t id;
  std::memcpy(&id, at, 2);
  return id;
}

template <typename T>
int CompareAs(const std::uint8_t* a, const std::uint8_t* b) {
  T x;
  T y;
  // Entry values follow a 3-byte header and may be unaligned, so both sides are copied out first.
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareDates(const std::uint8_t* a, const std::uint8_t* b) {
  // Two signed 16-bit parts, then an unsigned 32-bit part; the first that differs decides.
  int c = CompareAs<std::int16_t>(a, b);
  if (c == 0) c = CompareAs<std::int16_t>(a + 2, b + 2);
  if (c == 0) c = CompareAs<std::uint32_t>(a + 4, b + 4);
  return c;
}

int CompareValues(const std::uint8_t* current, const std::uint8_t* given, int length, StateValueKind kind) {
  bool isUnsigned = kind == kStateUnsigned;
  switch (length) {
    case 1: return isUnsigned ? CompareAs<std::uint8_t>(current, given) : CompareAs<std::int8_t>(current, given);
    case 2: return isUnsigned ? CompareAs<std::uint16_t>(current, given) : CompareAs<std::int16_t>(current, given);
    case 4: return isUnsigned ? CompareAs<std::uint32_t>(current, given) : CompareAs<std::int32_t>(current, given);
    case 8: return kind == kStateDate ? CompareDates(current, given) : CompareAs<double>(current, given);
    // Lengths 3, 5, 6 and 7 have no comparison type and count as equal.
    default: return 0;
  }
}

// order is the current value against the given one: current 5 and given 7 give -1, so less,
// less-or-equal and not-equal hold.
bool ComparisonHolds(int order, std::uint8_t comparison) {
  switch (comparison) {
    case kCompareLess: return order < 0;
    case kCompareLessOrEqual: return order <= 0;
    case kCompareEqual: return order == 0;
    case kCompareGreaterOrEqual: return order >= 0;
    case kCompareGreater: return order > 0;
    default: return order != 0;
  }
}

bool AnyWindowHolds(std::int16_t id, const std::uint8_t* value, int length) {
  for (WindowParameterCheck check : windowChecks) {
    if (check != nullptr && check(id, value, length)) return true;
  }
  return false;
}

bool EntryHolds(std::int16_t id, std::uint8_t comparison, const std::uint8_t* value, int length) {
  std::uint8_t given[256] = {};
  std::memcpy(given, value, static_cast<size_t>(length));
  if (IsWindowCheckParameter(id)) return AnyWindowHolds(id, given, length);
  std::uint8_t current[8] = {};
  StateValueKind kind = kStateSigned;
  // An id unknown to the reader, or a missing reader, lets the entry pass.
  if (!ReadStateParameter(id, current, &kind)) return true;
  return ComparisonHolds(CompareValues(current, given, length, kind), comparison);
}

}  // namespace

void SetStateParameterReader(StateParameterReader reader) { stateReader = reader; }
void SetWindowParameterCheck(WindowParameterCheck check) {
  // Checks added earlier are dropped too, so Set has to run before Add.
  std::fill(std::begin(windowChecks), std::end(windowChecks), nullptr);
  windowChecks[0] = check;
}

void AddWindowParameterCheck(WindowParameterCheck check) {
  for (WindowParameterCheck& slot : windowChecks) {
    // A null check also ends here, as it equals the first free slot. Once four different checks
    // are held, another is not stored.
    if (slot == check) return;
    if (slot == nullptr) {
      slot = check;
      return;
    }
  }
}

bool ReadStateParameter(std::int16_t parameterId, std::uint8_t value[8], StateValueKind* kind) {
  return stateReader != nullptr && stateReader(parameterId, value, kind);
}

bool IsWindowCheckParameter(std::int16_t parameterId) {
  return std::find(std::begin(kWindowCheckIds), std::end(kWindowCheckIds), parameterId) != std::end(kWindowCheckIds);
}

void AppendPackedParameter(void** block, std::int16_t parameterId, std::uint8_t comparison, const void* value) {
  int length = PackedValueLength(parameterId);
  std::int32_t oldSize = GetHandleSize(*block);
  std::int32_t newSize = oldSize + length + kPackedEntryHeader;
  if (newSize > kPackedBlockLimit) ReportInternalError(1242, "");
  SetHandleSize(block, newSize);
  // Taken after the resize, which receives the variable itself and may change the address in it.
  auto* at = static_cast<std::uint8_t*>(*block) + oldSize;
  std::memcpy(at, &parameterId, 2);
  at[2] = comparison;
  if (value != nullptr) std::memcpy(at + kPackedEntryHeader, value, static_cast<size_t>(length));
}

bool PackedParametersWellFormed(const std::uint8_t* bytes, std::int32_t size) {
  if (size < 0 || size > kPackedBlockLimit || (size > 0 && bytes == nullptr)) return false;
  std::int32_t at = 0;
  while (at < size) {
    if (size - at < kPackedEntryHeader) return false;
    int length = PackedValueLength(ReadId(bytes + at));
    // Only ids 300 to 2699 pass: 299 gives length 0 and 2700 gives 9. The upper bound keeps values
    // within the 8-byte buffer in EntryHolds.
    if (length < 1 || length > 8 || bytes[at + 2] > kCompareNotEqual) return false;
    if (size - at - kPackedEntryHeader < length) return false;
    at += kPackedEntryHeader + length;
  }
  return true;
}

std::int32_t CheckPackedParameterBytes(const std::uint8_t* bytes, std::int32_t size) {
  if (!PackedParametersWellFormed(bytes, size)) return 0;
  for (std::int32_t at = 0; at < size;) {
    std::int16_t id = ReadId(bytes + at);
    int length = PackedValueLength(id);
    if (!EntryHolds(id, bytes[at + 2], bytes + at + kPackedEntryHeader, length)) return 0;
    at += kPackedEntryHeader + length;
  }
  return 1;
}

std::int32_t CheckPackedParameters(const void* block) {
  if (block == nullptr) return 1;
  // The size comes from the handle, so block has to be a handle; plain bytes go to
  // CheckPackedParameterBytes.
  return CheckPackedParameterBytes(static_cast<const std::uint8_t*>(block), GetHandleSize(block));
}
