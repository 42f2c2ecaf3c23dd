// Item fields (item_fields.h).
#include "reports/fields/item_fields.h"

#include <cstdint>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "inventory/item_costs.h"
#include "objects/item_as_of_date.h"
#include "objects/record_texts.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kItemType = 5;
constexpr std::int32_t kItemSize = 560;
constexpr int kFirstPrice = 16;
constexpr int kSecondPrice = 32;
constexpr int kName = 170;
constexpr int kNameLength = 31;
constexpr int kCustomListBase = 200;  // list k at 200 + 4k
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kNameItem = 18;
constexpr int kFlags = 112;
constexpr std::uint16_t kTaxInclusiveBit = 1u << 1;
constexpr int kTextRecord = 496;
constexpr int kPriceBasis = 502;
constexpr std::int16_t kPriceBasisNames = 1595;
constexpr std::int16_t kTaxInclusiveWords = 9119;
constexpr std::int16_t kDescriptionString = 5;
// Price levels' names are company texts from string 8 on (basis 4 on).
constexpr std::int16_t kFirstLevelBasis = 4;
constexpr std::int16_t kLevelTextOffset = 4;

const ReportRequest& Request() { return CurrentReportRequest; }

}  // namespace

void ItemNameLabelField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  if (!item.Exists()) return;
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, kNameItem, item.Text(kName, kNameLength).c_str(), "", "", "");
  WriteTextValue(text, out);
}

void ItemAverageCostField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  const double cost = item.Size() >= kItemSize ? GetItemAverageCost(item.Bytes(), false, false, false) : 0;
  WriteMoneyValue(RoundToDecimals(6, cost), out);
}

template <std::int32_t List>
void ItemCustomListField(std::int32_t id, char* out) {
  const std::int32_t entry = RecordImage(kItemType, id).IdAt(kCustomListBase + 4 * List);
  if (entry != 0) WriteTextValue(ListEntry_GetName(entry), out);
}
template void ItemCustomListField<1>(std::int32_t, char*);
template void ItemCustomListField<2>(std::int32_t, char*);
template void ItemCustomListField<3>(std::int32_t, char*);

void ItemPriceBasisField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  if (!item.Exists()) return;
  const std::int16_t basis = item.Get<std::int16_t>(kPriceBasis);
  if (basis >= kFirstLevelBasis && basis <= INT16_MAX - kLevelTextOffset) {
    WriteTextValue(GetCompanyText(static_cast<std::int16_t>(basis + kLevelTextOffset)), out);
  } else if (basis >= 0 && basis < kFirstLevelBasis) {
    WriteTextValue(GetIndString(kPriceBasisNames, static_cast<std::int16_t>(basis + 1)), out);
  }
}

void ItemTaxInclusiveField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  if (!item.Exists()) return;
  const bool inclusive = (item.Get<std::uint16_t>(kFlags) & kTaxInclusiveBit) != 0;
  WriteTextValue(GetIndString(kTaxInclusiveWords, inclusive ? 1 : 2), out);
}

void ItemDescriptionField(std::int32_t id, char* out) {
  const std::int32_t text = RecordImage(kItemType, id).IdAt(kTextRecord);
  if (text != 0) WriteTextValue(GetType2Text(kDescriptionString, text), out);
}

void ItemFirstPriceField(std::int32_t id, char* out) {
  WriteMoneyValue(RecordImage(kItemType, id).Get<double>(kFirstPrice), out);
}

void ItemSecondPriceField(std::int32_t id, char* out) {
  WriteMoneyValue(RecordImage(kItemType, id).Get<double>(kSecondPrice), out);
}

void ItemQuantityAsOfField(std::int32_t id, char* out) {
  if (id <= 0) return;
  WriteMoneyValue(ItemQuantityAsOf(id, Request().fromDate, Request().fromAdjustment != 0), out);
}

void ItemValueAsOfField(std::int32_t id, char* out) {
  if (id <= 0) return;
  WriteMoneyValue(ItemValueAsOf(id, Request().fromDate, Request().fromAdjustment != 0), out);
}

void ItemOpeningValueField(std::int32_t id, char* out) {
  if (id <= 0) return;
  WriteMoneyValue(ItemQuantityValueBefore(id, Request().fromDate, Request().fromAdjustment != 0).value, out);
}

void ItemOpeningQuantityField(std::int32_t id, char* out) {
  if (id <= 0) return;
  WriteMoneyValue(ItemQuantityValueBefore(id, Request().fromDate, Request().fromAdjustment != 0).quantity, out);
}
