// Item order totals (item_order_totals.h).
#include "trade/item_order_totals.h"

#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

// Changes one of an item's two order totals in place, then sends two list notifications, the first
// general and the second carrying the item's id. The side picks both the total and the field
// reported as changed.
constexpr std::int32_t kFieldOnSalesOrders = 2629;
constexpr std::int32_t kFieldOnPurchaseOrders = 2631;
constexpr std::int16_t kItemLists = 42;
constexpr std::int16_t kItemDetailLists = 43;

void Append(void** block, std::int16_t id, std::int64_t value) { AppendPackedParameter(block, id, kCompareEqual, &value); }

}  // namespace

void Item_AdjustOrderQuantity(std::int32_t side, double quantity, std::int32_t itemId) {
  if (quantity == 0 || itemId == 0) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize);
  if (r == nullptr) return;
  const bool purchase = side != 0;
  const int offset = purchase ? item::kOnOrderQuantity : item::kCommittedQuantity;
  // The quantity is subtracted, so a negative one adds to the total: 12 becomes 7 for a quantity
  // of 5, and 17 for -5. The record must be marked as changed before it is released.
  PutField<double>(r, offset, RoundToDecimals(3, GetField<double>(r, offset) - quantity));
  MarkRecordChanged(purchase ? kFieldOnPurchaseOrders : kFieldOnSalesOrders, itemId);
  ReleaseRecord(kRecordTypeItem, itemId);
  void* lists = nullptr;
  Append(&lists, 639, 7);
  NotifyListUpdate(kItemLists, lists, false);
  void* details = nullptr;
  Append(&details, 639, 7);
  Append(&details, 603, 2);
  Append(&details, 1210, itemId);
  NotifyListUpdate(kItemDetailLists, details, false);
}
