// Item-by-location row fields (location_item_row_fields.h).
#include "reports/fields/location_item_row_fields.h"

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/text_records.h"
#include "inventory/item_costs.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/location_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/transaction_job_fields.h"

namespace {

constexpr std::int16_t kRecordTypeQuantity = 42;
constexpr int kQuantityItem = 16;
constexpr int kQuantityAmount = 24;
constexpr int kItemOnHand = 64;
constexpr std::int32_t kItemSize = 560;
constexpr std::int16_t kRecordTypeAudit = 40;
constexpr int kAuditItem = 68;
constexpr int kLocationFlags = 62;
constexpr std::uint16_t kNoIssueBit = 1u << 1;
constexpr std::int16_t kIssuingWords = 622;
constexpr std::int16_t kFieldTexts = 20056;
// Headings by selection 1 (location by location) from item 142, else 144.
constexpr std::int16_t kLocationFirstHeadings = 142;
constexpr std::int16_t kItemFirstHeadings = 144;

struct Pair {
  bool inTable = false;
  std::int32_t item = 0;
  std::int32_t location = 0;
};

// Number 0 reads as an empty pair; a number past the table as none.
Pair PairOf(std::int32_t number) {
  Pair pair;
  if (number == 0) {
    pair.inTable = true;
    return pair;
  }
  pair.inTable = ItemLocationPairs_At(number, &pair.item, &pair.location);
  return pair;
}

bool ByLocation() { return CurrentReportRequest.reportMode == 1; }

double PairQuantity(const Pair& pair) {
  return pair.item == 0 ? 0 : RoundToDecimals(3, ItemQuantityAtLocation(pair.item, pair.location));
}

sys::CString ItemText(std::int32_t item, std::int16_t string) {
  const std::int32_t text = RecordImage(kRecordTypeItem, item).IdAt(item::kTextRecord);
  return text == 0 ? sys::CString() : GetType2Text(string, text);
}

}  // namespace

void ItemNameOfIdField(std::int32_t item, char* out) { WriteTextValue(Item_GetName(item), out); }

void ItemOnHandOfIdField(std::int32_t item, char* out) {
  WriteMoneyValue(RecordImage(kRecordTypeItem, item).Get<double>(kItemOnHand), out);
}

void QuantityRecordAmountField(std::int32_t record, char* out) {
  WriteMoneyValue(RecordImage(kRecordTypeQuantity, record).Get<double>(kQuantityAmount), out);
}

void QuantityRecordUnitField(std::int32_t record, char* out) {
  ItemUnitTextField(RecordImage(kRecordTypeQuantity, record).IdAt(kQuantityItem), out);
}

void PairViewRecordField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  WriteLongValue(IsLocationView() ? pair.location : pair.item, out);
}

void PairViewCaptionField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (IsLocationView()) {
    WriteTextValue(Location_GetCode(pair.location), out);
  } else {
    WriteTextValue(CurrentReportRequest.yearChoice == 1 ? Item_GetName(pair.item) : Item_GetNumber(pair.item), out);
  }
}

void PairStockValueField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  const RecordImage item(kRecordTypeItem, pair.item);
  const double cost = item.Size() >= kItemSize ? GetItemAverageCost(item.Bytes(), false, false, false) : 0;
  WriteMoneyValue(RoundToDecimals(2, ItemQuantityAtLocation(pair.item, pair.location) * RoundToDecimals(6, cost)), out);
}

void EntryItemField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteLongValue(pair.item, out);
}

void EntryLocationField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteLongValue(pair.location, out);
}

void EntryItemNameField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteTextValue(Item_GetName(pair.item), out);
}

void EntryLocationNameField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteTextValue(Location_GetName(pair.location), out);
}

void EntryItemNumberField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteTextValue(Item_GetNumber(pair.item), out);
}

void EntryLocationCodeField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteTextValue(Location_GetCode(pair.location), out);
}

void EntryQuantityField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteMoneyValue(PairQuantity(pair), out);
}

void EntryUnitField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) ItemUnitTextField(pair.item, out);
}

template <std::int16_t String>
void EntryItemTextField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteTextValue(ItemText(pair.item, String), out);
}
template void EntryItemTextField<2>(std::int32_t, char*);
template void EntryItemTextField<3>(std::int32_t, char*);
template void EntryItemTextField<4>(std::int32_t, char*);
template void EntryItemTextField<5>(std::int32_t, char*);

template <std::int32_t List>
void EntryItemListEntryField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (!pair.inTable) return;
  const std::int32_t entry = RecordImage(kRecordTypeItem, pair.item).IdAt(item::kCustomListEntries + 4 * (List - 1));
  WriteTextValue(entry == 0 ? sys::CString() : ListEntry_GetName(entry), out);
}
template void EntryItemListEntryField<1>(std::int32_t, char*);
template void EntryItemListEntryField<2>(std::int32_t, char*);
template void EntryItemListEntryField<3>(std::int32_t, char*);

void EntryRowCodeField(std::int32_t number, char* out) {
  const Pair pair = PairOf(number);
  if (pair.inTable) WriteTextValue(ByLocation() ? Location_GetCode(pair.location) : Item_GetNumber(pair.item), out);
}

template <std::int32_t Column>
void PairReportHeadingField(std::int32_t /*id*/, char* out) {
  const std::int16_t first = ByLocation() ? kLocationFirstHeadings : kItemFirstHeadings;
  WriteTextValue(GetIndString(kFieldTexts, static_cast<std::int16_t>(first + Column)), out);
}
template void PairReportHeadingField<0>(std::int32_t, char*);
template void PairReportHeadingField<1>(std::int32_t, char*);

void LocationIssuingWordField(std::int32_t location, char* out) {
  const RecordImage record(kRecordTypeLocation, location);
  if (!record.Exists()) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  const bool noIssue = (record.Get<std::uint16_t>(kLocationFlags) & kNoIssueBit) != 0;
  WriteTextValue(GetIndString(kIssuingWords, noIssue ? 2 : 1), out);
}

void AuditItemNameField(std::int32_t entry, char* out) {
  WriteTextValue(Item_GetName(RecordImage(kRecordTypeAudit, entry).IdAt(kAuditItem)), out);
}

void AuditItemNumberField(std::int32_t entry, char* out) {
  WriteTextValue(Item_GetNumber(RecordImage(kRecordTypeAudit, entry).IdAt(kAuditItem)), out);
}
