// The item-by-location pairs and their fields (item_location_pairs.h).
#include "reports/fields/item_location_pairs.h"

#include <utility>
#include <vector>

#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/fields/location_fields.h"
#include "reports/fields/record_image.h"

namespace {

std::vector<std::pair<std::int32_t, std::int32_t>>& Pairs() {
  static std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  return pairs;
}

// The item record's text record (strings 2 to 5) and its three custom list
// entries.
constexpr int kItemTextRecord = 496;
constexpr int kItemListEntries = 204;

bool HasPairList() { return ItemLocationPairs_Count() > 0; }

std::int32_t PairItem(std::int32_t number) {
  std::int32_t item = 0, location = 0;
  ItemLocationPairs_At(number, &item, &location);
  return item;
}

std::int32_t PairLocation(std::int32_t number) {
  std::int32_t item = 0, location = 0;
  ItemLocationPairs_At(number, &item, &location);
  return location;
}

// A pair's text; without a pair list the caller's buffer is left as it is.
void WritePairText(const sys::CString& text, char* out) {
  if (HasPairList()) WriteTextValue(text, out);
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
  ItemLocationPairs_At(number, &item, &location);
  WriteLongValue(item, out);
}

void PairLocationField(std::int32_t number, char* out) {
  std::int32_t item = 0, location = 0;
  ItemLocationPairs_At(number, &item, &location);
  WriteLongValue(location, out);
}

void PairQuantityField(std::int32_t number, char* out) {
  std::int32_t item = 0, location = 0;
  const bool inTable = ItemLocationPairs_At(number, &item, &location);
  WriteMoneyValue(inTable ? ItemQuantityAtLocation(item, location) : 0, out);
}

void LocationCodeOfIdField(std::int32_t location, char* out) {
  if (location > 0) WriteTextValue(Location_GetCode(location), out);
}

void LocationNameOfIdField(std::int32_t location, char* out) {
  if (location > 0) WriteTextValue(Location_GetName(location), out);
}

void PairItemOrRowField(std::int32_t number, char* out) {
  WriteLongValue(HasPairList() ? PairItem(number) : number, out);
}

void PairLocationOrNoneField(std::int32_t number, char* out) {
  WriteLongValue(HasPairList() ? PairLocation(number) : 0, out);
}

void PairSplitRecordField(std::int32_t number, char* out) {
  if (!HasPairList()) {
    WriteLongValue(0, out);
    return;
  }
  WriteLongValue(GetLocationSplitOption() != 0 ? PairLocation(number) : PairItem(number), out);
}

void PairItemNumberField(std::int32_t number, char* out) { WritePairText(Item_GetNumber(PairItem(number)), out); }
void PairItemNameField(std::int32_t number, char* out) { WritePairText(Item_GetName(PairItem(number)), out); }
void PairLocationCodeField(std::int32_t number, char* out) {
  WritePairText(Location_GetCode(PairLocation(number)), out);
}
void PairLocationNameField(std::int32_t number, char* out) {
  WritePairText(Location_GetName(PairLocation(number)), out);
}

sys::CString PairItemText(std::int32_t number, std::int16_t string) {
  const std::int32_t item = PairItem(number);
  const std::int32_t text = item == 0 ? 0 : RecordImage(kRecordTypeItem, item).IdAt(kItemTextRecord);
  return text == 0 ? sys::CString() : GetType2Text(string, text);
}

sys::CString PairItemListEntryName(std::int32_t number, std::int32_t list) {
  const std::int32_t item = PairItem(number);
  if (item == 0) return {};
  return ListEntry_GetName(RecordImage(kRecordTypeItem, item).IdAt(kItemListEntries + 4 * (list - 1)));
}
