// The To Do List's marks and reorder quantities (todo_list_marks.h).
#include "analysis/todo_list_marks.h"

#include <cmath>

#include "analysis/todo_list_entries.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/item_record.h"
#include "objects/list_refresh.h"
#include "objects/record_fields.h"

namespace {

IntArray marked;

constexpr int kItemReadSize = item::kItemsPerBuyingUnit + 2;

// A step of a thousandth that no longer changes a huge figure ends the walk.
double BuyingUnitsCovering(double shortfall, std::int16_t factor) {
  double units = RoundToDecimals(3, shortfall / factor);
  while (RoundToDecimals(3, units * factor) < shortfall) {
    const double next = RoundToDecimals(3, units + 0.001);
    if (next == units) break;
    units = next;
  }
  return units;
}

}  // namespace

IntArray& ToDoList_MarkedList() { return marked; }

bool ToDoList_IsMarked(std::int32_t recordId) { return IsValueInArray(marked.block, marked.count, recordId); }

bool ToDoList_SetMark(std::int32_t mode, std::int32_t recordId) {
  const bool wasMarked = ToDoList_IsMarked(recordId);
  const bool mark = mode == -1 ? !wasMarked : mode == 1;
  if (mark == wasMarked || (mode != -1 && mode != 0 && mode != 1)) return false;
  if (mark) {
    AppendToIntArray(marked, recordId);
  } else {
    RemoveValueFromIntArray(marked.block, &marked.count, recordId);
  }
  return true;
}

void ToDoList_MarkAllRows(bool mark) {
  InitIntArray(marked);
  if (mark) AppendIntArrayToArray(RecordListBlock(kToDoList), RecordListCount(kToDoList), marked);
}

void ToDoList_PruneMarks() {
  for (std::int32_t i = marked.count - 1; i >= 0; --i) {
    if (!IsInRecordList(marked.block[i], kToDoList)) RemoveIntArrayElement(marked.block, &marked.count, i);
  }
}

void InstallToDoListMarks() { SetListRebuiltHook(kToDoList, ToDoList_PruneMarks); }

double ToDoList_ReorderQuantity(std::int32_t itemId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, itemId, kItemReadSize);
  if (r == nullptr) return 0;
  const auto sellingFactor = GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
  const auto buyingFactor = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  const double expected = RoundToDecimals(3, sellingFactor * GetField<double>(r, item::kCommittedQuantity)) +
                          (RoundToDecimals(3, buyingFactor * GetField<double>(r, item::kOnOrderQuantity)) +
                           GetField<double>(r, item::kOnHand));
  const double shortfall = RoundToDecimals(3, GetField<double>(r, item::kRestockLevel) - expected);
  const double reorderLot = GetField<double>(r, item::kReorderQuantity);
  ReleaseRecord(kRecordTypeItem, itemId);
  if (buyingFactor <= 0 || !(shortfall > 0)) return 0;
  const double lot = reorderLot == 0 ? 1 : reorderLot;
  const double units = BuyingUnitsCovering(shortfall, buyingFactor);
  double lots = std::floor(units / lot);
  if (RoundToDecimals(3, lot * lots) < units) lots = RoundToDecimals(0, lots + 1);
  return RoundToDecimals(3, lots * lot);
}

ItemSupply ToDoList_ItemSupply(std::int32_t itemId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, itemId, item::kBought + 2);
  if (r == nullptr) return {};
  const ItemSupply s{GetField<std::int16_t>(r, item::kBought) != 0, GetField<std::int32_t>(r, item::kPrimarySupplier)};
  ReleaseRecord(kRecordTypeItem, itemId);
  return s;
}
