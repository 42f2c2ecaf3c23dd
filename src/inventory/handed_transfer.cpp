// A transfer of handed-over build lines (handed_transfer.h).
#include "inventory/handed_transfer.h"

#include <string>
#include <utility>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "inventory/inventory_change_checks.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_texts.h"

namespace {

constexpr std::int16_t kHandedMemo = 22;
constexpr std::int16_t kHandedMemoCut = 23;
constexpr std::int16_t kHandedMemoSeparator = 24;
constexpr std::int16_t kHandedMemoLine = 25;
constexpr std::int32_t kHandedMemoLength = 50;
constexpr std::int32_t kOnlyLocation = 1;

}  // namespace

void TransferLine_GiveDefaultLocation(TransferLine* line, bool severalLocations) {
  if (line->location != 0 || line->item == 0) return;
  if (!severalLocations) line->location = kOnlyLocation;
  else line->location = line->quantity > 0 ? Item_GetReceiveLocation(line->item) : Item_GetSellLocation(line->item);
}

InventoryTransfer TransferInventory_FromHandedLines(std::vector<TransferLine> lines, DayNumber date) {
  InventoryTransfer t;
  t.date = date;
  t.lines = std::move(lines);
  const bool several = HasSeveralLocations();
  std::string memo = GetIndString(kInventoryMessages, kHandedMemo).c_str();
  bool cut = false;
  bool first = true;
  for (TransferLine& line : t.lines) {
    if (line.quantity == 0) continue;
    TransferLine_GiveDefaultLocation(&line, several);
    if (cut) continue;
    if (static_cast<std::int32_t>(memo.size()) >= kHandedMemoLength) {
      memo += GetIndString(kInventoryMessages, kHandedMemoCut).c_str();
      cut = true;
      continue;
    }
    if (!first) memo += GetIndString(kInventoryMessages, kHandedMemoSeparator).c_str();
    first = false;
    const sys::CString quantity = FormatGroupedNumberTrimmed(line.quantity, 3);
    const sys::CString number = Item_GetNumber(line.item);
    memo += NewListStringParams2(kInventoryMessages, kHandedMemoLine, quantity.c_str(), number.c_str(), "", "").c_str();
  }
  t.memo = memo;
  return t;
}
