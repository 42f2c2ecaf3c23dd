// Taking back a recorded sale or purchase (sale_purchase_reversal.h).
#include "trade/sale_purchase_reversal.h"

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "inventory/cost_adjustments.h"
#include "inventory/cost_layers.h"
#include "objects/document_snapshot.h"
#include "objects/fiscal_periods.h"
#include "inventory/item_locations.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_type_tests.h"
#include "setup/payment_terms.h"
#include "timebilling/slip_billing.h"
#include "trade/item_order_totals.h"
#include "trade/receipt_split.h"
#include "trade/sale_purchase_histories.h"

namespace {

constexpr std::int16_t kHistorySales = 9;
constexpr std::int16_t kHistoryPurchases = 58;
constexpr std::int32_t kSaleMoveKind = 30;
constexpr std::int16_t kAllocationsByLine = 3;
constexpr int kAllocationLink = 32;
constexpr std::int32_t kFieldAllocationLink = 4730;
constexpr std::int16_t kReferenceList = 128;
constexpr std::int16_t kTexts = 20007;
constexpr std::int16_t kAppliedMessage = 3;
// The item detail lists, told of a deleted item sale or purchase; with one
// location, parameter 603 says so.
constexpr std::int16_t kItemDetailLists = 43;
constexpr std::int16_t kLocationCountParameter = 603;
constexpr std::int16_t kOneLocation = 2;
// The windows a document may be shown in (+ side) and the parameter
// naming it in their check notice (+ side).
constexpr std::int16_t kHistoricalSaleWindow = 8;
constexpr std::int16_t kSaleWindow = 26;
constexpr std::int16_t kHistoricalShownParameter = 1249;
constexpr std::int16_t kSaleShownParameter = 1285;

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }

bool CostsByLayers(std::int32_t layout) { return layout == kLayoutItem || layout == kLayoutTimeBilling; }

// An invoice's item line: its history, its location's quantity and its
// layers; a sale's line also takes the sale's cost adjustments back.
void ReverseInvoiceLine(std::int32_t documentId, const SalePurchaseHeader& h, const SalePurchaseLine& line,
                        std::int32_t yearIndex, std::int16_t period, const TransactionCurrency& currency,
                        bool deletedForGood) {
  const bool purchase = h.IsPurchase != 0;
  const double quantity = R3(-line.Quantity);
  ItemHistory_Add(purchase ? kHistoryPurchases : kHistorySales, line.ItemId, yearIndex, period, quantity,
                  R2(-line.CostOfGoods), R2(-line.Amount), &currency);
  MoveItemLocationQuantity(h.IsPurchase, line.ItemId, line.LocationId, quantity, 0, kSaleMoveKind + h.IsPurchase);
  if (!CostsByLayers(h.Layout)) return;
  if (purchase) {
    CostLayer_ReleaseSupplyLine(line.LineRecordId, line.ItemId, false, deletedForGood);
  } else {
    CostLayer_ReleaseSaleLine(documentId, line.LineRecordId, line.ItemId, deletedForGood);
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

namespace {

// The 32-bit field of a record image, 0 where the record is shorter.
std::int32_t Field32OrZero(const std::uint8_t* r, int offset) {
  return GetRecordSize(r) >= offset + 4 ? GetField<std::int32_t>(r, offset) : 0;
}

// The document's line ids in index order, from the index keys alone where
// they hold the id (a record walk reads ahead lines of other documents).
std::vector<std::int32_t> LineIdsByKey(std::int32_t documentId) {
  if (KeyIdOffset(kRecordTypeDocumentLine, sale_line::kIndexDocument) < 0) return DocumentLineIds(documentId);
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = GetRecordRefByKey(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual);
       id != 0; id = NextKeyRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

// A purge's taking out of a document's lines: only the line records go,
// with what hangs on each, so the document is not loaded whole (its texts,
// tax summary and snapshot are of no use here).
void RemoveLineRecords(std::int32_t documentId, bool detachAll) {
  const std::uint8_t* r = documentId > 0 ? UseRecord(kRecordTypeDocument, documentId) : nullptr;
  if (r == nullptr) return;
  const bool purchase = GetRecordSize(r) >= 14 && GetField<std::int16_t>(r, 12) == kKindPurchase;
  const bool itemLayout = GetRecordSize(r) >= sale::kLayout + 2 && GetField<std::int16_t>(r, sale::kLayout) == kLayoutItem;
  ReleaseRecord(kRecordTypeDocument, documentId);
  bool anyLine = false;
  for (std::int32_t id : LineIdsByKey(documentId)) {
    const std::uint8_t* line = UseRecord(kRecordTypeDocumentLine, id);
    if (line == nullptr) continue;
    anyLine = true;
    const std::int32_t item = Field32OrZero(line, sale_line::kItem);
    const std::int32_t location = Field32OrZero(line, sale_line::kLocation);
    const std::int32_t job = Field32OrZero(line, sale_line::kJob);
    ReleaseRecord(kRecordTypeDocumentLine, id);
    if (item != 0 && !purchase) {
      DeleteItemLocationIfEmptyFor(item, location);
      DetachCostAdjustments(documentId, id, detachAll);
    }
    SalePurchase_DetachLineAllocations(id, job, documentId);
    DeleteLineRecord(id);
  }
  if (!anyLine && !purchase && itemLayout) DetachCostAdjustments(documentId, 0, detachAll);
}

}  // namespace

void SalePurchase_ReverseLines(std::int32_t documentId, bool reverseEffects, bool deletedForGood, bool detachAll) {
  if (!reverseEffects) {
    RemoveLineRecords(documentId, detachAll);
    return;
  }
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
  if (h.Uninvoiced == 0) {
    SalePurchase_AddCardHistories(h, currency, yearIndex, period, R2(-h.Subtotal));
  }
  for (const SalePurchaseLine& line : d.lines) {
    if (line.ItemId != 0 && h.Uninvoiced == 0) {
      ReverseInvoiceLine(documentId, h, line, yearIndex, period, currency, deletedForGood);
    } else if (line.ItemId != 0 && order) {
      ReverseOrderLine(h, line, receivingOrder, deletedForGood);
    }
    SalePurchase_DetachLineAllocations(line.LineRecordId, line.JobId, documentId);
    DeleteLineRecord(line.LineRecordId);
  }
  SalePurchase_FreeDocument(&d);
}

void SalePurchase_ReverseRecorded(std::int32_t documentId, bool deletedForGood) {
  const std::int32_t firstLine = FindTransactionFirstLine(documentId);
  SalePurchase_ReverseLines(documentId, true, deletedForGood, false);
  if (firstLine != 0) UnpostTransactionWithCopy(firstLine, false, false);
}

bool SalePurchase_HasAppliedTransactions(std::int32_t documentId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  bool applied = false;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, journal::kIndexDocument, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    const std::uint32_t slot = (journal::Flags(r) >> journal::kDocumentIndexShift) & 15;
    ReleaseRecord(kRecordTypeJournal, RecordImageId(r));
    // The document's own lines carry slots 0, 3 and 5 (subtotal, tax, freight).
    if (slot != 0 && slot != 3 && slot != 5) applied = true;
  }
  SetCurrentPosition(kRecordTypeJournal, journal::kIndexDocument, position);
  return applied;
}

namespace {

// The window of the kind that recorded the document, open here or in
// another program, checks whether it shows it.
void TellShowingWindows(std::int32_t documentId, std::int16_t sourceKind, bool purchase) {
  const std::int16_t side = purchase ? 1 : 0;
  std::int16_t parameter = 0;
  if (sourceKind == kHistoricalSaleWindow + side) parameter = static_cast<std::int16_t>(kHistoricalShownParameter + side);
  if (sourceKind == kSaleWindow + side) parameter = static_cast<std::int16_t>(kSaleShownParameter + side);
  if (parameter == 0) return;
  const std::int64_t value = documentId;
  void* block = nullptr;
  AppendPackedParameter(&block, parameter, kCompareEqual, &value);
  NotifyCheckWindow(sourceKind, block);
}

}  // namespace

void SalePurchase_Delete(std::int32_t* documentId, bool updateCardCounts) {
  const std::int32_t id = *documentId;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize) : nullptr;
  if (r == nullptr) return;
  const bool purchase = RecordImageKind(r) == kKindSale + 1;
  const std::int32_t text = GetField<std::int32_t>(r, sale::kTextRecord);
  const std::int16_t status = GetField<std::int16_t>(r, sale::kStatus);
  const std::int32_t card = GetField<std::int32_t>(r, sale::kCard);
  const std::int32_t currency = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  const std::int32_t terms = GetField<std::int32_t>(r, sale::kTerms);
  const bool referenced = r[sale::kCustomerReference] != 0;
  const std::int16_t source = GetField<std::int16_t>(r, sale::kSourceKind);
  ReleaseRecord(kRecordTypeDocument, id);
  if (text != 0) DeleteRecord(kRecordTypeDocumentText, text);
  if (updateCardCounts && (status == kStatusCredit || status == kStatusClosed)) Card_AddPaymentCounts(card, -1, 0);
  SalePurchase_NotifyChanged(id);
  RebuildAmountHistory(kRecordTypeDocument, id, nullptr, nullptr);
  if (referenced) NotifyListUpdate(static_cast<std::int16_t>(kReferenceList + (purchase ? 1 : 0)), nullptr, false);
  TellShowingWindows(id, source, purchase);
  DeleteRecord(kRecordTypeDocument, id);
  if (currency != 0) DeleteRecord(kRecordTypeTransactionCurrency, currency);
  if (terms != 0 && !IsTermsRecordInUse(terms)) DeleteRecord(kRecordTypePaymentTerms, terms);
  *documentId = 0;
}

namespace {

std::int16_t DocumentLayout(std::int32_t documentId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
  if (r == nullptr) return -1;
  const std::int16_t layout = GetField<std::int16_t>(r, sale::kLayout);
  ReleaseRecord(kRecordTypeDocument, documentId);
  return layout;
}

void NotifyItemDetailLists() {
  void* block = nullptr;
  if (!HasSeveralLocations()) AppendPackedParameter(&block, kLocationCountParameter, kCompareEqual, &kOneLocation);
  NotifyListUpdate(kItemDetailLists, block, false);
}

// Takes the document back and deletes it, then writes the snapshot taken
// before anything went to the audit trail.
void DeleteAudited(std::int32_t documentId, PostedDocument& snapshot) {
  const bool itemLayout = DocumentLayout(documentId) == kLayoutItem;
  SalePurchase_ReverseRecorded(documentId, true);
  SalePurchase_Delete(&documentId, true);
  snapshot.WriteAuditEntries();
  if (itemLayout) NotifyItemDetailLists();
}

}  // namespace

void SalePurchase_DeleteWithAudit(std::int32_t documentId) {
  PostedDocument snapshot(documentId);
  DeleteAudited(documentId, snapshot);
}

bool SalePurchase_RecordDeletion(std::int32_t documentId) {
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return false;
  if (SalePurchase_HasAppliedTransactions(documentId)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
    const bool purchase = r != nullptr && RecordImageKind(r) == kKindSale + 1;
    if (r != nullptr) ReleaseRecord(kRecordTypeDocument, documentId);
    sys::CString message;
    LoadListStringParams(message, kTexts, kAppliedMessage, GetIndString(kTexts, purchase ? 1 : 2), "", "", "");
    ShowMessage(message);
    ProgramFailureFlag = 1;
  } else {
    PostedDocument snapshot(documentId);
    SlipBillings_Remove(documentId, false);  // a time-billing sale gives its slips back
    SalePurchase_SplitOffBeforeDeletion(documentId);
    DeleteAudited(documentId, snapshot);
  }
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag == 0;
}
