// The item-by-location pairs and their fields (item_location_pairs.h).
#include "reports/fields/item_location_pairs.h"

#include <utility>
#include <vector>

#include "objects/record_texts.h"
#include "reports/fields/location_fields.h"
#include "reports/fields/record_image.h"

namespace {

std::vector<std::pair<std::int32_t, std::int32_t>>& Pairs() {
  static std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  return pairs;
}

}  // namespace

void ItemLocationPairs_Free() { std::vector<std::pair<std::int32_t, std::int32_t>>().swap(Pairs()); }

std::int32_t ItemLocationPairs_Append(std::int32_t item, std::int32_t location) {
  Pairs().emplace_back(item, location);
  return ItemLocationPairs_Count();
}

std::int32_t ItemLocationPairs_Count() { return static_cast<std::int32_t>(Pairs().size()); }

bool ItemLocationPairs_At(std::int32_t number, std::int32_t* item, std::int32_t* location) {
  *item = 0;
  *location = 0;
  if (number < 1 || number > ItemLocationPairs_Count()) return false;
  *item = Pairs()[static_cast<std::size_t>(number - 1)].first;
  *location = Pairs()[static_cast<std::size_t>(number - 1)].second;
  return true;
}

void PairItemField(std::int32_t number, char* out) {
  std::int32_t item = 0, location = 0;
  if (ItemLocationPairs_At(number, &item, &location)) WriteLongValue(item, out);
}

void PairLocationField(std::int32_t number, char* out) {
  std::int32_t item = 0, location = 0;
  if (ItemLocationPairs_At(number, &item, &location)) WriteLongValue(location, out);
}

void PairQuantityField(std::int32_t number, char* out) {
  std::int32_t item = 0, location = 0;
  if (ItemLocationPairs_At(number, &item, &location)) WriteMoneyValue(ItemQuantityAtLocation(item, location), out);
}

void LocationCodeOfIdField(std::int32_t location, char* out) {
  if (location > 0) WriteTextValue(Location_GetCode(location), out);
}

void LocationNameOfIdField(std::int32_t location, char* out) {
  if (location > 0) WriteTextValue(Location_GetName(location), out);
}
