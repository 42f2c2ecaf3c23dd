// The 1099 slots shown; see card_1099_slots.h.
#include "payroll/card_1099_slots.h"

#include <cstring>

#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"

namespace {

constexpr std::int16_t kSlotsResource = 1213;
constexpr std::int16_t kLastSlot = 19;
constexpr std::size_t kMostSlots = 19;

std::int16_t Int16At(const std::uint8_t* data, std::size_t at) {
  std::int16_t value = 0;
  std::memcpy(&value, data + at, sizeof value);
  return value;
}

}  // namespace

std::vector<std::int16_t> ParseCard1099Slots(const std::uint8_t* data, std::size_t size) {
  std::vector<std::int16_t> slots;
  if (data == nullptr || size < 2) return slots;
  const std::int16_t count = Int16At(data, 0);
  const std::size_t stored = (size - 2) / 2;
  for (std::size_t i = 0; count > 0 && i < static_cast<std::size_t>(count) && i < stored && i < kMostSlots; ++i) {
    const std::int16_t slot = Int16At(data, 2 + 2 * i);
    if (slot >= 1 && slot <= kLastSlot) slots.push_back(slot);
  }
  return slots;
}

std::vector<std::int16_t> LoadCard1099Slots() {
  void* list = GetResource(MakeResType("Ints"), kSlotsResource);
  if (list == nullptr) return {};
  const std::int32_t size = GetHandleSize(list);
  std::vector<std::int16_t> slots =
      ParseCard1099Slots(static_cast<const std::uint8_t*>(list), size > 0 ? static_cast<std::size_t>(size) : 0);
  ReleaseResource(list);
  return slots;
}
