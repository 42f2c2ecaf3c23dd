// Packed parameters: conditions on the receiving program's state carried by
// a notification, deciding whether the event concerns that program.
//
// A block holds at most 255 bytes of entries, each: a 16-bit parameter id
// (id / 300 is the value's length in bytes), an 8-bit comparison and the
// value, little-endian. Blocks from other programs are outside input: every
// entry is checked against the block's size, and a block that does not parse
// exactly is malformed and its event dropped.
#pragma once

#include <cstdint>

constexpr std::int32_t kPackedBlockLimit = 255;
constexpr int kPackedEntryHeader = 3;

enum PackedComparison : std::uint8_t {
  kCompareLess = 0,
  kCompareLessOrEqual = 1,
  kCompareEqual = 2,
  kCompareGreaterOrEqual = 3,
  kCompareGreater = 4,
  kCompareNotEqual = 5,
};

inline int PackedValueLength(std::int16_t parameterId) { return parameterId / 300; }

// Appends one entry (a zero value when value is null) to the block the
// variable holds, making one when it holds none; a block above 255 bytes is
// internal error 1242.
void AppendPackedParameter(void** block, std::int16_t parameterId, std::uint8_t comparison, const void* value);

// Whether the bytes parse as whole entries with known comparisons and a
// value length from 1 to 8, within 255 bytes.
bool PackedParametersWellFormed(const std::uint8_t* bytes, std::int32_t size);

// 1 when every entry holds for this program; no block, or an empty one,
// holds. A malformed block never holds.
std::int32_t CheckPackedParameters(const void* block);
std::int32_t CheckPackedParameterBytes(const std::uint8_t* bytes, std::int32_t size);

// The windows and reports that own the state answer for it.
enum StateValueKind : std::int16_t { kStateSigned, kStateUnsigned, kStateDate };
// The program's current value for a parameter id; false when the id is unknown.
using StateParameterReader = bool (*)(std::int16_t parameterId, std::uint8_t value[8], StateValueKind* kind);
void SetStateParameterReader(StateParameterReader reader);
bool ReadStateParameter(std::int16_t parameterId, std::uint8_t value[8], StateValueKind* kind);

// The window checks: whether the window the id names is open and holds the
// value. Each area answers for its own windows; an id holds when one of the
// registered checks says so, and without one no such window is open. Set
// leaves only the given check (none for null); Add joins the others once.
using WindowParameterCheck = bool (*)(std::int16_t parameterId, const std::uint8_t* value, int length);
void SetWindowParameterCheck(WindowParameterCheck check);
void AddWindowParameterCheck(WindowParameterCheck check);
bool IsWindowCheckParameter(std::int16_t parameterId);
