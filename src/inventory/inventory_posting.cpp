// Shared steps of recording inventory transactions; see inventory_posting.h.
#include "inventory/inventory_posting.h"

#include <utility>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_adjustments.h"
#include "inventory/cost_layers.h"
#include "inventory/item_valuation.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

// The item lines as the cost layers need them; supplying and replaced
// lines as known at the time.
std::vector<SupplyLine> SupplyLinesOf(const InventoryJournal& journal, const TransactionLine* lines,
                                      ItemValuation* valuation) {
  std::vector<SupplyLine> supply;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const TransactionLine& t = lines[i];
    // Lines without an item add nothing, so the supply list can be shorter than the line list and
    // its positions count item lines only.
    if (t.item == 0) continue;
    SupplyLine s{};
    s.item = t.item;
    s.recordedItem = t.item2;
    s.location = t.location;
    s.quantity = t.quantity;
    // The size before the push is the position this entry will take, which is how
    // recordedQuantities is matched. With an item line, a line without item and another item line,
    // the last one reads recordedQuantities[1]. When the list is shorter than that, 0 is used.
    const std::size_t k = supply.size();
    s.recordedQuantity = k < journal.recordedQuantities.size() ? journal.recordedQuantities[k] : 0;
    s.debit = t.debit;
    s.credit = t.credit;
    s.valuationCost = ItemValuation_GetAverageCost(valuation, t.item, nullptr);
    s.replacesLine = t.readFrom;
    s.postedLine = t.postedAs;
    supply.push_back(s);
  }
  return supply;
}

}  // namespace

bool InventoryRecord_IsAsLoaded(std::int32_t firstLine, bool loadedChangeable) {
  // A key of 0 means the record is gone. That is answered before asking whether it may be changed.
  if (GetKey(kRecordTypeJournal, firstLine) == 0) return false;
  return (IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0) == loadedChangeable;
}

DayNumber InventoryRecord_Date(std::int32_t firstLine, bool* yearEnd) {
  *yearEnd = false;
  const std::uint8_t* r = firstLine != 0 ? UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize) : nullptr;
  if (r == nullptr) return 0;
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  *yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
  ReleaseRecord(kRecordTypeJournal, firstLine);
  return date;
}

std::string InventoryRecord_TakeNumber(const std::string& number) {
  // A typed number is returned as it is and leaves the counter alone; only an empty one takes the
  // next number and stores it back.
  if (!number.empty()) return number;
  const std::string next = FormatNextDocumentNumber(kDocumentInventory);
  SetNextDocumentNumber(kDocumentInventory, next.c_str());
  return next;
}

std::vector<std::int32_t> InventoryRecord_Items(std::int32_t firstLine) {
  std::vector<std::int32_t> items;
  for (const std::int32_t id : TransactionLineIds(firstLine)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    const std::int32_t item = GetField<std::int32_t>(r, journal::kItem);
    ReleaseRecord(kRecordTypeJournal, id);
    // An item named by several lines appears several times in the result.
    if (item != 0) items.push_back(item);
  }
  return items;
}

// The order matters: the lines are valued and the supply simulated before posting, the supply is
// repeated from the posted lines, then the layers are revalued and the corrections posted. One
// adjustment list collects the results of all these steps.
std::int32_t InventoryJournal_Post(const InventoryJournal& journal, TransactionHeader* header,
                                   TransactionLine** lines) {
  CostAdjustmentList list;
  CostAdjustmentList_Init(&list);
  TransactionLineValuation valuation(false, *lines, LineCount(*lines));
  ItemValuation_PriceAllItems(&valuation, nullptr);
  if (journal.layerSteps) {
    CostLayer_SupplyFromLines(kSupplySimulate, journal.kind, SupplyLinesOf(journal, *lines, &valuation), &list);
  }
  const std::int32_t first = PostTransactionLines(header, lines, TransactionCurrency{});
  if (first != 0 && ProgramFailureFlag == 0) {
    // The supply lines are built afresh here because they also carry postedAs and the other values
    // the lines hold after posting.
    if (journal.layerSteps) {
      CostLayer_SupplyFromAdjustmentLines(journal.kind, SupplyLinesOf(journal, *lines, &valuation), &list);
    }
    CostLayer_Revalue(&valuation, &list, journal.replacedItems);
    // With no entries there is nothing to correct, so no journal of cost corrections is posted.
    if (!list.entries.empty()) {
      const std::string memo = FormatCostAdjustmentMemo(journal.number.c_str(), journal.kind, 0);
      PostCostAdjustments(list.entries, journal.date, journal.yearEnd ? 1 : 0, memo.c_str());
    }
  }
  CostAdjustmentList_Free(&list);
  // A failure in the layer or correction steps also gives 0, even though the lines were already
  // posted. The caller therefore has to abort its update, as InventoryUpdate_Finish does while the
  // flag is set.
  return ProgramFailureFlag != 0 ? 0 : first;
}

void InventoryRecord_Remove(std::int32_t firstLine, std::int32_t kind, const std::string& number, bool reprice) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  // The lines must be loaded before the transaction is unposted, since the revaluation further
  // down still works from them.
  if (reprice) LoadPostedTransaction(firstLine, &header, &lines, nullptr);
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    // Swapping the sides and negating the quantity turns each line into its own reversal: debit 50
    // for 5 items becomes credit 50 for -5.
    std::swap(lines[i].debit, lines[i].credit);
    lines[i].quantity = RoundToDecimals(3, -lines[i].quantity);
  }
  TransactionLineValuation valuation(true, lines, LineCount(lines));
  ItemValuation_PriceAllItems(&valuation, nullptr);
  bool yearEnd = false;
  // The date and year-end mark are read while the record still exists; the cost corrections posted
  // after the removal carry them.
  const DayNumber date = InventoryRecord_Date(firstLine, &yearEnd);
  UnpostTransactionWithCopy(firstLine, true, true);
  // An empty number has nothing to give back.
  if (!number.empty()) ReleaseDocumentNumber(kDocumentInventory, number.c_str());
  if (reprice) {
    CostAdjustmentList list;
    CostAdjustmentList_Init(&list);
    CostLayer_Revalue(&valuation, &list);
    if (!list.entries.empty()) {
      const std::string memo = FormatCostAdjustmentMemo(number.c_str(), kind, 0);
      PostCostAdjustments(list.entries, date, yearEnd ? 1 : 0, memo.c_str());
    }
    CostAdjustmentList_Free(&list);
  }
  FreeTransaction(&header, &lines);
}

bool InventoryUpdate_Finish() {
  // The mark has to be set before EndUpdate, which closes the update. The flag is read once more
  // afterwards, so a failure raised while ending is reported too.
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag == 0;
}
