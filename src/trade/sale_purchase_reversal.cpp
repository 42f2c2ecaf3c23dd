// Taking back a recorded sale or purchase (sale_purchase_reversal.h).
#include "trade/sale_purchase_reversal.h"

#include <vector>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/cost_adjustments.h"
#include "objects/cost_layers.h"
#include "objects/fiscal_periods.h"
#include "objects/item_locations.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_type_tests.h"
#include "trade/item_order_totals.h"
#include "trade/sale_purchase_histories.h"

namespace {

constexpr std::int16_t kHistorySales = 9;
constexpr std::int16_t kHistoryPurchases = 58;
constexpr std::int32_t kSaleMoveKind = 30;
constexpr std::int16_t kAllocationsByLine = 3;
constexpr int kAllocationLink = 32;
constexpr std::int32_t kFieldAllocationLink = 4730;

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }

bool CostsByLayers(std::int32_t layout) { return layout == kLayoutItem || layout == kLayoutTimeBilling; }

// An invoice's item line: its history, its location's quantity and its layers.
void ReverseInvoiceLine(const SalePurchaseHeader& h, const SalePurchaseLine& line, std::int32_t yearIndex,
                        std::int16_t period, const TransactionCurrency& currency, bool deletedForGood) {
  const bool purchase = h.IsPurchase != 0;
  const double quantity = R3(-line.Quantity);
  ItemHistory_Add(purchase ? kHistoryPurchases : kHistorySales, line.ItemId, yearIndex, period, quantity,
                  R2(-line.CostOfGoods), R2(-line.Amount), &currency);
  MoveItemLocationQuantity(h.IsPurchase, line.ItemId, line.LocationId, quantity, 0, kSaleMoveKind + h.IsPurchase);
  if (!CostsByLayers(h.Layout)) return;
  if (purchase) {
    CostLayer_ReleaseSupplyLine(line.LineRecordId, line.ItemId, false, deletedForGood);
  } else {
    CostLayer_ReleaseSaleLine(line.LineRecordId, line.ItemId, deletedForGood);
  }
}

// An order's item line: its outstanding quantity leaves the committed or
// on-order totals; what a purchase order received leaves stock.
void ReverseOrderLine(const SalePurchaseHeader& h, const SalePurchaseLine& line, bool receivingOrder,
                      bool deletedForGood) {
  const double quantity = R3(-line.Quantity);
  const double received = R3(-line.PreviouslyReceived);
  const double q = received != 0 ? R3(quantity - received) : quantity;
  const std::int32_t kind = kSaleMoveKind + h.IsPurchase;
  Item_AdjustOrderQuantity(h.IsPurchase, q, line.ItemId);
  MoveItemLocationQuantity(h.IsPurchase, line.ItemId, line.LocationId, q, 1, kind);
  if (!receivingOrder || received == 0) return;
  MoveItemLocationQuantity(h.IsPurchase, line.ItemId, line.LocationId, received, 0, kind);
  CostLayer_ReleaseSupplyLine(line.LineRecordId, line.ItemId, false, deletedForGood);
}

void DeleteLineRecord(std::int32_t lineRecordId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, lineRecordId, sale_line::kSize);
  if (r == nullptr) return;
  const std::int32_t text = GetField<std::int32_t>(r, sale_line::kDescriptionText);
  ReleaseRecord(kRecordTypeDocumentLine, lineRecordId);
  if (text != 0) DeleteRecord(kRecordTypeText2, text);
  DeleteRecord(kRecordTypeDocumentLine, lineRecordId);
}

}  // namespace

void SalePurchase_DetachLineAllocations(std::int32_t lineRecordId, std::int32_t jobId, std::int32_t documentId) {
  if (lineRecordId == 0 || jobId == 0 || documentId == 0) return;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, lineRecordId);
  std::vector<std::int32_t> ids;
  for (std::uint8_t* r = FindRecord(kRecordTypeAllocation, kAllocationsByLine, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeAllocation, kAllocationsByLine, prefix, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeAllocation, ids.back());
  }
  for (std::int32_t id : ids) {
    std::uint8_t* r = UseRecord(kRecordTypeAllocation, id);
    if (r == nullptr) continue;
    PutField<std::int32_t>(r, kAllocationLink, 0);
    MarkRecordChanged(kFieldAllocationLink, id);
    ReleaseRecord(kRecordTypeAllocation, id);
  }
}

void SalePurchase_ReverseLines(std::int32_t documentId, bool reverseEffects, bool deletedForGood, bool detachAll) {
  SalePurchaseDocument d;
  TransactionCurrency currency;
  if (!SalePurchase_LoadDocument(documentId, &d, &currency)) return;
  const SalePurchaseHeader& h = d.header;
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(h.Date, h.YearEndAdjustment != 0, &yearIndex, &period);
  const bool purchase = h.IsPurchase != 0;
  const bool order = h.Uninvoiced != 0 && h.DocumentStage == kStageOrder;
  const bool receivingOrder = purchase && order && IsPostedTransactionType(h.ReceiptCode, 1, &h);
  if (reverseEffects && h.Uninvoiced == 0) {
    CardHistory_Add(h.CardId, yearIndex, period, R2(-h.Subtotal));
    CardHistory_Add(h.SalespersonId, yearIndex, period, R2(-h.Subtotal));
  }
  for (const SalePurchaseLine& line : d.lines) {
    if (line.ItemId != 0 && reverseEffects && h.Uninvoiced == 0) {
      ReverseInvoiceLine(h, line, yearIndex, period, currency, deletedForGood);
    } else if (line.ItemId != 0 && reverseEffects && order) {
      ReverseOrderLine(h, line, receivingOrder, deletedForGood);
    } else if (line.ItemId != 0 && !reverseEffects && !purchase) {
      DeleteItemLocationIfEmptyFor(line.ItemId, line.LocationId);
      DetachCostAdjustments(documentId, line.LineRecordId, detachAll);
    }
    SalePurchase_DetachLineAllocations(line.LineRecordId, line.JobId, documentId);
    DeleteLineRecord(line.LineRecordId);
  }
  if (d.lines.empty() && !reverseEffects && !purchase && h.Layout == kLayoutItem) {
    DetachCostAdjustments(documentId, 0, detachAll);
  }
  SalePurchase_FreeDocument(&d);
}

void SalePurchase_ReverseRecorded(std::int32_t documentId, bool deletedForGood) {
  const std::int32_t firstLine = FindTransactionFirstLine(documentId);
  SalePurchase_ReverseLines(documentId, true, deletedForGood, false);
  if (firstLine != 0) UnpostTransactionWithCopy(firstLine, false, false);
}
