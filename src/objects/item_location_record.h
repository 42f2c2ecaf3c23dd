// The item location record (type 42, kind 125): an item's quantities at
// one location. Its layout and lookup are shared by the item record, the
// record lists and the inventory engine that keeps the quantities.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeItemLocation = 42;
constexpr std::int16_t kKindItemLocation = 125;

namespace item_location {
constexpr int kItem = 16;
constexpr int kLocation = 20;
constexpr int kOnHand = 24;
constexpr int kCommitted = 32;
constexpr int kOnOrder = 40;
constexpr int kSize = 48;
constexpr std::int32_t kFieldWhole = 22050;
constexpr std::int16_t kIndexItemLocation = 2;
constexpr std::int16_t kIndexLocationItem = 3;
}  // namespace item_location

// The record of the item at the location, 0 when there is none.
std::int32_t FindItemLocationRecord(std::int32_t itemId, std::int32_t locationId);
