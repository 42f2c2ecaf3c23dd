// The signed-on user's restricted transaction kinds (restricted_kinds.h).
#include "objects/restricted_kinds.h"

#include <bitset>
#include <cstring>

namespace {

// Keeps one set of 256 bits for the whole program, which ClearRestrictedKinds empties and
// SetKindRestricted changes one kind at a time. The queries turn a record type into a list of
// kinds, or a record into the kind stored in it, and look that up in the set.
constexpr std::int16_t kJournalLineType = 7;
constexpr std::int16_t kSalePurchaseType = 15;
constexpr int kJournalLineKindOffset = 108;
constexpr int kSalePurchaseKindOffset = 130;

constexpr std::int32_t kJournalLineKinds[] = {8, 9, 19, 22, 23, 26, 27, 35, 36, 98, 113, 149, 185, 206, 232};
constexpr std::int32_t kSalePurchaseKinds[] = {8, 9, 26, 27};

std::bitset<256> restrictedKinds;

template <std::size_t N>
bool AnyRestricted(const std::int32_t (&kinds)[N]) {
  for (std::int32_t kind : kinds) {
    if (restrictedKinds.test(static_cast<std::size_t>(kind))) return true;
  }
  return false;
}

std::int16_t Read16(const std::uint8_t* record, int offset) {
  std::int16_t value;
  std::memcpy(&value, record + offset, 2);
  return value;
}

}  // namespace

void ClearRestrictedKinds() { restrictedKinds.reset(); }

void SetKindRestricted(std::int32_t kind, bool restricted) {
  if (kind >= 0 && kind < 256) restrictedKinds.set(static_cast<std::size_t>(kind), restricted);
}

bool IsKindRestricted(std::int32_t kind) {
  // The range test must come first, as bitset::test throws for a position past the end and a
  // negative kind would turn into a huge one.
  return kind >= 0 && kind < 256 && restrictedKinds.test(static_cast<std::size_t>(kind));
}

bool HasRestrictedKinds(std::int16_t recordType) {
  if (recordType == kJournalLineType) return AnyRestricted(kJournalLineKinds);
  if (recordType == kSalePurchaseType) return AnyRestricted(kSalePurchaseKinds);
  return false;
}

// The record must reach past the two bytes read: at least 110 bytes for type 7 and 132 for type
// 15.
bool IsRecordOfRestrictedKind(std::int16_t recordType, const std::uint8_t* record) {
  if (recordType == kJournalLineType) return IsKindRestricted(Read16(record, kJournalLineKindOffset));
  if (recordType == kSalePurchaseType) return IsKindRestricted(Read16(record, kSalePurchaseKindOffset));
  return false;
}
