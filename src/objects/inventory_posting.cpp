// Shared steps of recording inventory transactions; see inventory_posting.h.
#include "objects/inventory_posting.h"

#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/change_rules.h"
#include "objects/cost_adjustments.h"
#include "objects/cost_layers.h"
#include "objects/document_numbers.h"
#include "objects/item_valuation.h"
#include "objects/posting.h"
#include "objects/record_fields.h"

namespace {

// The item lines as the cost layers need them; supplying and replaced
// lines as known at the time.
std::vector<SupplyLine> SupplyLinesOf(const InventoryJournal& journal, const TransactionLine* lines,
                                      ItemValuation* valuation) {
  std::vector<SupplyLine> supply;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const TransactionLine& t = lines[i];
    if (t.item == 0) continue;
    SupplyLine s{};
    s.item = t.item;
    s.recordedItem = t.item2;
    s.location = t.location;
    s.quantity = t.quantity;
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
  if (!number.empty()) return number;
  const std::string next = FormatNextDocumentNumber(kDocumentInventory);
  SetNextDocumentNumber(kDocumentInventory, next.c_str());
  return next;
}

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
    if (journal.layerSteps) {
      CostLayer_SupplyFromAdjustmentLines(journal.kind, SupplyLinesOf(journal, *lines, &valuation), &list);
    }
    CostLayer_Revalue(&valuation, &list);
    if (!list.entries.empty()) {
      const std::string memo = FormatCostAdjustmentMemo(journal.number.c_str(), journal.kind, 0);
      PostCostAdjustments(list.entries, journal.date, journal.yearEnd ? 1 : 0, memo.c_str());
    }
  }
  CostAdjustmentList_Free(&list);
  return ProgramFailureFlag != 0 ? 0 : first;
}

bool InventoryUpdate_Finish() {
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag == 0;
}
