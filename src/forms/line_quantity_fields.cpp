// The line quantity fields (line_quantity_fields.h).
#include "forms/line_quantity_fields.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "inventory/item_locations.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr int kQuantity = 16;
constexpr int kItem = 60;
constexpr int kSecondQuantity = 120;
constexpr int kLocation = 136;
constexpr int kSellingConversion = 122;
constexpr int kBuyingConversion = 124;

struct LookedUp {
  std::int32_t item = 0;
  std::int32_t location = 0;
  bool valid = false;
};
LookedUp lastOnHandLookup;

struct SaleLine {
  explicit SaleLine(std::int32_t id)
      : record(kRecordTypeLine, id == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(id)) {}
  bool IsPurchaseLine() const { return record.Kind() == kPurchaseLineKind; }
  double Signed(double value) const { return IsPurchaseLine() ? 0.0 - value : value; }
  double Quantity() const { return Signed(record.Get<double>(kQuantity)); }
  double SecondQuantity() const { return Signed(record.Get<double>(kSecondQuantity)); }
  double ItemsToMove() const {
    const RecordImage item(kRecordTypeItem, record.IdAt(kItem));
    const auto conversion = item.Get<std::int16_t>(IsPurchaseLine() ? kBuyingConversion : kSellingConversion);
    return (Quantity() - SecondQuantity()) * conversion;
  }
  double ItemsToMoveTurned() const { return IsPurchaseLine() ? ItemsToMove() : 0.0 - ItemsToMove(); }
  RecordImage record;
};

}  // namespace

void SignedLineQuantityField(std::int32_t id, char* out) { WriteMoneyValue(SaleLine(id).Quantity(), out); }

void SignedLineSecondQuantityField(std::int32_t id, char* out) { WriteMoneyValue(SaleLine(id).SecondQuantity(), out); }

void LineItemsToMoveField(std::int32_t id, char* out) { WriteMoneyValue(SaleLine(id).ItemsToMove(), out); }

void LineItemsToMoveTurnedField(std::int32_t id, char* out) { WriteMoneyValue(SaleLine(id).ItemsToMoveTurned(), out); }

void LineItemsToMoveAddedField(std::int32_t id, char* out) {
  ReportWorkingValues[0] += SaleLine(id).ItemsToMoveTurned();
  WriteMoneyValue(0, out);
}

void LineOnHandAtLocationField(std::int32_t id, char* out) {
  const SaleLine line(id);
  const std::int32_t item = line.record.IdAt(kItem), location = line.record.IdAt(kLocation);
  if (!lastOnHandLookup.valid || lastOnHandLookup.item != item || lastOnHandLookup.location != location) {
    const RecordImage onHand(kRecordTypeItemLocation, FindItemLocationRecord(item, location));
    ReportWorkingValues[0] = onHand.Get<double>(item_location::kOnHand);
    lastOnHandLookup = {item, location, true};
  }
  WriteMoneyValue(0, out);
}

void ClearFormWorkingValues() {
  std::fill(std::begin(ReportWorkingValues), std::end(ReportWorkingValues), 0.0);
  lastOnHandLookup = {};
}
