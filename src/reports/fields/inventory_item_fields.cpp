// Item, price-level, component and inventory-status fields (inventory_item_fields.h).
#include "reports/fields/inventory_item_fields.h"

#include <cstring>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "inventory/item_costs.h"
#include "objects/display_names.h"
#include "objects/tax_codes.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kItemType = 5;
constexpr std::int16_t kComponentType = 17;
constexpr std::int16_t kComponentsByItem = 2;
constexpr std::int32_t kItemSize = 560;

constexpr int kSellingPrice = 16;
constexpr int kCommitted = 24;
constexpr int kLastCost = 32;
constexpr int kOnOrder = 40;
constexpr int kOnHand = 64;
constexpr int kStandardCost = 80;
constexpr int kTaxCode = 108;
constexpr int kWord116 = 116;
constexpr int kCostFromLast = 118;
constexpr int kCostFromStandard = 120;
constexpr int kSellingFactor = 122;
constexpr int kBuyingFactor = 124;
constexpr int kNumber = 138;
constexpr int kNumberLength = 30;
constexpr int kName = 170;
constexpr int kNameLength = 30;
constexpr int kLevelZero = 256;
constexpr int kWord500 = 500;
constexpr int kComponentQuantity = 16;
constexpr int kComponentFirstItem = 24;
constexpr int kComponentSecondItem = 28;
constexpr int kComponentSwitch = 32;
constexpr std::int16_t kFieldTexts = 20056;

// The used item record's bytes, only when it holds a whole item.
const std::uint8_t* WholeItem(const RecordImage& item) { return item.Size() >= kItemSize ? item.Bytes() : nullptr; }

std::int32_t Factor(const RecordImage& item, int offset) { return item.Get<std::int16_t>(offset); }

// A unit factor for counting units: one of 0 or less counts as one unit.
std::int32_t UnitsFactor(const RecordImage& item, int offset) {
  const std::int32_t factor = Factor(item, offset);
  return factor > 0 ? factor : 1;
}

// The tax rate of the code as a fraction: a consolidated code sums its
// components' rates, leaving out codes that add no tax.
double TaxFraction(std::int32_t code) {
  if (GetTaxCodeType(code) != tax_code::kConsolidated) return GetTaxCodeRate(code) / 100;
  double sum = 0;
  for (const std::int32_t component : TaxCode_ComponentIds(code)) {
    if (GetTaxCodeType(component) != tax_code::kNoTax) sum += GetTaxCodeRate(component);
  }
  return sum / 100;
}

double SellingPriceTax(std::int32_t itemId) {
  const RecordImage item(kItemType, itemId);
  return RoundToDecimals(2, TaxFraction(item.IdAt(kTaxCode)) * item.Get<double>(kSellingPrice));
}

// The offset of amount k (1 to 5) of the price level.
int PriceLevelOffset(std::int32_t level, std::int32_t k) {
  const int base = level < 2 ? kLevelZero : 216 + 40 * level;
  return base + 8 * (k - 1);
}

}  // namespace

double ItemUnitCost(std::int32_t itemId, bool useAverage) {
  const RecordImage item(kItemType, itemId);
  double cost = -1;
  if (useAverage) {
    if (item.Get<std::int16_t>(kCostFromStandard) != 0 && item.Get<double>(kOnHand) >= 0 && WholeItem(item) != nullptr) {
      cost = GetItemAverageCost(WholeItem(item), false, false, false);
    }
  } else if (item.Get<std::int16_t>(kCostFromLast) != 0) {
    const std::int32_t buying = Factor(item, kBuyingFactor);
    cost = buying != 0 ? item.Get<double>(kLastCost) / buying : 0;
  } else if (item.Get<std::int16_t>(kCostFromStandard) != 0) {
    cost = item.Get<double>(kStandardCost);
  }
  if (cost > 0) cost *= Factor(item, kSellingFactor);
  return RoundToDecimals(4, cost);
}

void InventoryStatusRowField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  for (double& value : ReportWorkingValues) value = 0;
  if (item.Exists()) {
    ReportWorkingValues[0] = item.Get<double>(kOnHand);
    ReportWorkingValues[1] = RoundToDecimals(3, -item.Get<double>(kCommitted) * UnitsFactor(item, kSellingFactor));
    ReportWorkingValues[2] = RoundToDecimals(3, UnitsFactor(item, kBuyingFactor) * item.Get<double>(kOnOrder));
    ReportWorkingValues[3] = ReportWorkingValues[0] - ReportWorkingValues[1] + ReportWorkingValues[2];
  }
  WriteMoneyValue(0, out);
}

void UnitCostField(std::int32_t id, char* out) {
  const double cost = ItemUnitCost(id, CurrentReportRequest.costChoice == 0);
  WriteMoneyValue(cost > 0 ? cost : 0, out);
}

void SellingPriceTaxField(std::int32_t id, char* out) { WriteMoneyValue(SellingPriceTax(id), out); }

void SellingPriceWithTaxField(std::int32_t id, char* out) {
  const double price = RecordImage(kItemType, id).Get<double>(kSellingPrice);
  WriteMoneyValue(RoundToDecimals(2, price + SellingPriceTax(id)), out);
}

void ChargeableActivityFlagField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  WriteFlagValue(item.Get<std::int16_t>(kWord116) != 0 && item.Get<std::int16_t>(kWord500) != 0, out);
}

void FirstComponentField(std::int32_t id, char* out) {
  std::uint8_t key[4];
  std::memcpy(key, &id, 4);
  WriteLongValue(id > 0 ? FindRecordId(kComponentType, kComponentsByItem, key, 4, kRelationEqual) : 0, out);
}

void ComponentValueField(std::int32_t id, char* out) {
  const RecordImage component(kComponentType, id);
  const int itemOffset = component.Get<std::int16_t>(kComponentSwitch) != 0 ? kComponentSecondItem : kComponentFirstItem;
  const RecordImage item(kItemType, component.IdAt(itemOffset));
  const std::uint8_t* whole = WholeItem(item);
  const double cost = whole != nullptr ? GetItemAverageCost(whole, true, false, false) : 0;
  WriteMoneyValue(RoundToDecimals(2, cost * component.Get<double>(kComponentQuantity)), out);
}

void CostPerUnitField(std::int32_t id, char* out) {
  const double cost = ItemUnitCost(id, false);
  WriteMoneyValue(cost > 0 ? cost : 0, out);
}

void ItemSortTextField(std::int32_t id, char* out) {
  const RecordImage item(kItemType, id);
  WriteTextValue(CurrentReportRequest.yearChoice == 1 ? item.Text(kName, kNameLength) : item.Text(kNumber, kNumberLength),
                 out);
}

void ItemWord500TextField(std::int32_t id, char* out) {
  WriteTextValue(GetIndString(kFieldTexts, 91 - RecordImage(kItemType, id).Get<std::int16_t>(kWord500)), out);
}

void ItemWord116TextField(std::int32_t id, char* out) {
  WriteTextValue(GetIndString(kFieldTexts, 93 - RecordImage(kItemType, id).Get<std::int16_t>(kWord116)), out);
}

template <std::int32_t K>
void PriceLevelAmountField(std::int32_t id, char* out) {
  const std::int32_t level = CurrentReportRequest.reportMode;
  if (level < 0 || level > 6) return;
  WriteMoneyValue(RecordImage(kItemType, id).Get<double>(PriceLevelOffset(level, K)), out);
}
template void PriceLevelAmountField<1>(std::int32_t, char*);
template void PriceLevelAmountField<2>(std::int32_t, char*);
template void PriceLevelAmountField<3>(std::int32_t, char*);
template void PriceLevelAmountField<4>(std::int32_t, char*);
template void PriceLevelAmountField<5>(std::int32_t, char*);

void ItemNumberField(std::int32_t id, char* out) {
  if (id > 0) WriteTextValue(Item_GetNumber(id), out);
}
