// The cost layer conversion after open; see cost_layer_conversion.h.
#include "inventory/cost_layer_conversion.h"

#include <cstring>
#include <string>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "data/updates.h"
#include "inventory/cost_adjustments.h"
#include "inventory/cost_layer_checks.h"
#include "inventory/cost_layer_record.h"
#include "inventory/cost_layers.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/document_snapshot.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/transaction_type_tests.h"

namespace {

constexpr int kCompanyFlags = 44;
// Tested at the start of the conversion and set at its end, so that a company goes through it
// once.
constexpr std::uint32_t kLayersConverted = 0x400;
constexpr std::int32_t kFieldCompanyFlags = 698;
constexpr std::int16_t kCostTexts = 20203;
constexpr std::int16_t kConversionMemoItem = 6;
constexpr std::int16_t kPurchaseOrigin = 23;
constexpr std::int16_t kDocumentIndexOrigin = 3;
// Stored sale and purchase fields (record types 15 and 16) read here.
constexpr int kDocumentNumber = 140;
constexpr int kDocumentNumberLength = 10;
constexpr int kDocumentCurrency = 172;
constexpr int kDocumentStatus = 136;
constexpr int kDocumentBytesRead = 196;
constexpr int kLineQuantity = 16;
constexpr int kLineReceived = 120;
constexpr int kLineBytesRead = 128;
constexpr int kDocumentFlags = 124;
constexpr std::uint32_t kDocumentTaxInclusive = 4;
constexpr int kDocumentReceiptCode = 194;
constexpr int kLinePrice = 24;
constexpr int kLineAmount = 40;
constexpr int kLineAmountIncludingTax = 104;
constexpr int kLinePriceIncludingTax = 112;

// While this is null, orders are still repriced line by line, but their taxes and totals are not
// worked again.
ReceivedOrderRecalculator receivedOrderRecalculator = nullptr;

struct LayerFields {
  std::int32_t id;
  std::int32_t item;
  std::int32_t supplyingLine;
  std::int32_t outgoingLine;
  std::int16_t kind;
  std::uint32_t flags;
  double unitCost;
};

// Gathers the ids first, then reads the records and hands back copies: the caller deletes and
// changes layers, which could disturb a walk still going through the index. A record that can't be
// read in full is left out.
std::vector<LayerFields> EveryLayer() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, cost_layer::kIndexByLocationSupply); id != 0;
       id = NextRecordId(kRecordTypeCostLayer, cost_layer::kIndexByLocationSupply)) {
    ids.push_back(id);
  }
  std::vector<LayerFields> layers;
  for (std::int32_t id : ids) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
    if (r == nullptr) continue;
    layers.push_back({id, GetField<std::int32_t>(r, cost_layer::kItem), GetField<std::int32_t>(r, cost_layer::kSupplyingLine),
                      GetField<std::int32_t>(r, cost_layer::kOutgoingLine), GetField<std::int16_t>(r, cost_layer::kSupplyingKind),
                      GetField<std::uint32_t>(r, cost_layer::kFlags), GetField<double>(r, cost_layer::kUnitCost)});
    ReleaseRecord(kRecordTypeCostLayer, id);
  }
  return layers;
}

// What a supplying line's transaction gives the conversion.
struct Supply {
  std::int32_t firstLine = 0;
  std::int32_t isSalePurchase = 0;
  std::int32_t tracked = 0;
  DayNumber date = 0;
  std::int32_t yearEnd = 0;
  std::string reference;
  double rate = 1.0;
};

// A journal supply keeps rate 1.0 and counts neither as a sale or purchase nor as tracked. If its
// first line can't be read, an empty Supply goes back, and the firstLine of 0 makes the caller
// delete the layer.
Supply JournalSupply(std::int32_t line) {
  Supply s;
  s.firstLine = GetTransactionFirstLine(line);
  const std::uint8_t* r = s.firstLine != 0 ? UseRecordAtLeast(kRecordTypeJournal, s.firstLine, journal::kSize) : nullptr;
  if (r == nullptr) return Supply();
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  // The reference may fill its field with no terminating zero, so the length is bounded by the
  // field width.
  s.reference.assign(reference, strnlen(reference, journal::kReferenceLength));
  s.date = GetField<DayNumber>(r, journal::kDate);
  s.yearEnd = (GetField<std::uint32_t>(r, journal::kFlags) & journal::kYearEnd) != 0 ? 1 : 0;
  ReleaseRecord(kRecordTypeJournal, s.firstLine);
  return s;
}

// Takes the supply from the line's document and then looks for its journal. A document without a
// journal line keeps firstLine 0, and CollectLayerConversions then deletes the layer.
Supply DocumentSupply(std::int32_t line) {
  Supply s;
  const std::int32_t document = GetLineDocument(line);
  const std::uint8_t* r = document != 0 ? UseRecordAtLeast(kRecordTypeDocument, document, kDocumentBytesRead) : nullptr;
  if (r == nullptr) return s;
  s.isSalePurchase = 1;
  s.tracked = IsDocumentOfKind23Posted(document) ? 1 : 0;
  const char* number = reinterpret_cast<const char*>(r + kDocumentNumber);
  s.reference.assign(number, strnlen(number, kDocumentNumberLength));
  const std::int32_t currency = GetField<std::int32_t>(r, kDocumentCurrency);
  ReleaseRecord(kRecordTypeDocument, document);
  GetDocumentDate(document, &s.date, &s.yearEnd);
  // Without a currency record the rate stays 1.0, so the later multiplication leaves the unit cost
  // as it is.
  if (const std::uint8_t* c = currency != 0 ? UseRecordAtLeast(kRecordTypeTransactionCurrency, currency,
                                                               transaction_currency::kSize)
                                            : nullptr) {
    s.rate = GetField<double>(c, transaction_currency::kRate);
    ReleaseRecord(kRecordTypeTransactionCurrency, currency);
  }
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, document);
  s.firstLine = FindRecordId(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
  // The index may give a line from the middle of the transaction; the first line stands for the
  // whole, so that the duplicate tests compare equal ids.
  if (s.firstLine != 0) s.firstLine = GetTransactionFirstLine(s.firstLine);
  return s;
}

// Adds one entry for each combination of outgoing document, supplying transaction and kind. Two
// layers of one sale supplied by the same purchase give one entry; supplied by two purchases, they
// give two, each with its own date and reference.
void AddDocument(std::vector<LayerConversionDocument>* documents, const Supply& s, std::int32_t kind,
                 std::int32_t outgoingDocument) {
  for (const LayerConversionDocument& d : *documents) {
    if (d.outgoingDocument == outgoingDocument && d.firstLine == s.firstLine && d.kind == kind) return;
  }
  LayerConversionDocument d{s.firstLine, kind, s.date, s.yearEnd, {}, outgoingDocument};
  CopyTextToField(reinterpret_cast<std::uint8_t*>(d.reference), sizeof d.reference, s.reference.c_str());
  documents->push_back(d);
}

void AddTransaction(std::vector<LayerConversionTransaction>* transactions, const Supply& s) {
  for (const LayerConversionTransaction& t : *transactions) {
    if (t.firstLine == s.firstLine) return;
  }
  transactions->push_back({s.firstLine, s.isSalePurchase, s.tracked});
}

// Writes the costs in one of two ways. With fromSupply, supplyCost is stored and the tracked and
// open bits are set or cleared together. Without it, supplyCost is ignored, unitCost is stored in
// its place and only the tracked bit is cleared.
void UpdateLayer(std::int32_t id, bool tracked, double supplyCost, double ownCost, bool fromSupply, double unitCost) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
  if (r == nullptr) return;
  std::uint32_t flags = GetField<std::uint32_t>(r, cost_layer::kFlags);
  if (fromSupply) {
    const std::uint32_t bits = cost_layer::kTracked | cost_layer::kCostOpen;
    flags = tracked ? flags | bits : flags & ~bits;
    PutField<double>(r, cost_layer::kSupplyCost, supplyCost);
  } else {
    flags &= ~cost_layer::kTracked;
    PutField<double>(r, cost_layer::kSupplyCost, unitCost);
  }
  PutField<std::uint32_t>(r, cost_layer::kFlags, flags);
  PutField<double>(r, cost_layer::kOwnCost, ownCost);
  MarkRecordChanged(cost_layer::kFieldWhole, id);
  ReleaseRecord(kRecordTypeCostLayer, id);
}


// An order's lines that received other than they ordered are priced by what
// they received; then the installed recalculator works the order's taxes
// and totals again.
void PriceOrderByReceived(std::int32_t document) {
  const std::uint8_t* d = UseRecordAtLeast(kRecordTypeDocument, document, kDocumentBytesRead);
  if (d == nullptr) return;
  const bool inclusive = (GetField<std::uint32_t>(d, kDocumentFlags) & kDocumentTaxInclusive) != 0;
  ReleaseRecord(kRecordTypeDocument, document);
  for (std::int32_t line : DocumentLineIds(document)) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, kLineBytesRead);
    if (r == nullptr) continue;
    // Both quantities are rounded to three decimals before they are compared, so 4.0000001 against
    // 4 is no difference. A line that received nothing keeps its amount.
    const double received = RoundToDecimals(3, GetField<double>(r, kLineReceived));
    if (received != 0 && received != RoundToDecimals(3, GetField<double>(r, kLineQuantity))) {
      const int price = inclusive ? kLinePriceIncludingTax : kLinePrice;
      const int amount = inclusive ? kLineAmountIncludingTax : kLineAmount;
      // With 10 ordered, 4 received and a price of 2.50, the amount becomes 10.00. Price and
      // amount are both taken with tax or both without it.
      PutField<double>(r, amount, RoundToDecimals(2, GetField<double>(r, price) * received));
      MarkRecordChanged(kRecordTypeDocumentLine * 525, line);
    }
    ReleaseRecord(kRecordTypeDocumentLine, line);
  }
  if (receivedOrderRecalculator != nullptr) receivedOrderRecalculator(document);
}

}  // namespace

// Each layer is skipped, deleted or given new costs, and only a recosted layer with a supplying
// line reaches the two lists. Stored layers change along the way, so the caller must have begun an
// update.
void CollectLayerConversions(std::vector<LayerConversionTransaction>* transactions,
                             std::vector<LayerConversionDocument>* documents) {
  transactions->clear();
  documents->clear();
  const std::uint32_t settled =
      cost_layer::kCostFinal | cost_layer::kTracked | cost_layer::kAdjusted | cost_layer::kReturnAdjusted;
  for (const LayerFields& layer : EveryLayer()) {
    // One of the settled bits is enough to leave a layer untouched.
    if ((layer.flags & settled) != 0) continue;
    if (layer.supplyingLine == 0) {
      // A shortfall layer is kept only while the item is below zero: 0 or 5 on hand deletes it, -2
      // keeps it with a cost looked up without a supplying line.
      if (GetItemOnHandRounded(layer.item) >= 0) {
        DeleteRecord(kRecordTypeCostLayer, layer.id);
      } else {
        UpdateLayer(layer.id, false, 0, RoundToDecimals(4, GetSupplyLineUnitCost(layer.kind, 0, false)), false,
                    layer.unitCost);
      }
      continue;
    }
    const Supply s = IsQuantityInItemsKind(layer.kind) ? JournalSupply(layer.supplyingLine)
                                                        : DocumentSupply(layer.supplyingLine);
    const std::int32_t outgoingDocument = GetLineDocument(layer.outgoingLine);
    // Without a sale to correct, or a supplying transaction to take the date and reference from,
    // the layer is removed.
    if (outgoingDocument == 0 || s.firstLine == 0) {
      DeleteRecord(kRecordTypeCostLayer, layer.id);
      continue;
    }
    // The cost is multiplied by the document's rate: 12.50 at rate 1.1 gives 13.75. Supply cost
    // and own cost start out equal.
    const double e = RoundToDecimals(4, GetSupplyLineUnitCost(layer.kind, layer.supplyingLine, s.tracked != 0) * s.rate);
    UpdateLayer(layer.id, s.tracked != 0, e, e, true, layer.unitCost);
    AddDocument(documents, s, layer.kind, outgoingDocument);
    AddTransaction(transactions, s);
  }
}

void SetReceivedOrderRecalculator(ReceivedOrderRecalculator recalculate) { receivedOrderRecalculator = recalculate; }

// Ids are gathered in full before a document is changed, so the changes can't upset the index
// walk. The status decides the list, so a document falls in at most one.
void RecalculateAfterLayerConversion() {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, kPurchaseOrigin);
  std::vector<std::int32_t> invoiced, receivedOrders;
  for (std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentIndexOrigin, prefix, 2, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeDocument, kDocumentIndexOrigin, prefix, 2, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const bool whole = GetRecordSize(r) >= kDocumentBytesRead;
    // A record that is too short gets status 0, which puts it in neither list.
    const std::int16_t status = whole ? GetField<std::int16_t>(r, kDocumentStatus) : 0;
    const std::int16_t receipt = whole ? GetField<std::int16_t>(r, kDocumentReceiptCode) : 0;
    ReleaseRecord(kRecordTypeDocument, id);
    if (status >= 2 && status <= 4) invoiced.push_back(id);
    if (status == 1 && IsPostedTransactionType(receipt, 0, nullptr)) receivedOrders.push_back(id);
  }
  for (std::int32_t document : receivedOrders) PriceOrderByReceived(document);
  for (std::int32_t document : invoiced) {
    for (std::int32_t line : DocumentLineIds(document)) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, kLineBytesRead);
      if (r == nullptr) continue;
      // Lines of these documents count as received in full: a quantity of 7 gives 7 received,
      // whatever was stored before.
      PutField<double>(r, kLineReceived, RoundToDecimals(4, GetField<double>(r, kLineQuantity)));
      MarkRecordChanged(kRecordTypeDocumentLine * 525, line);
      ReleaseRecord(kRecordTypeDocumentLine, line);
    }
  }
}

// Runs the whole conversion in one update. The layers get their new costs first, because the
// corrections posted next depend on them; then the purchases are reworked, and the flag is written
// last.
void ConvertCostLayersOnce() {
  if (!BeginUpdate()) return;
  const std::int32_t company = GetCompanyInfoRecord();
  std::uint8_t* r = company != 0 ? UseRecordAtLeast(kRecordTypeSystem, company, kCompanyFlags + 4) : nullptr;
  if (r == nullptr || (GetField<std::uint32_t>(r, kCompanyFlags) & kLayersConverted) != 0) {
    if (r != nullptr) ReleaseRecord(kRecordTypeSystem, company);
    // The update is already open here, so this early exit has to close it too.
    EndUpdate();
    return;
  }
  ReleaseRecord(kRecordTypeSystem, company);
  std::vector<LayerConversionTransaction> transactions;
  std::vector<LayerConversionDocument> documents;
  CollectLayerConversions(&transactions, &documents);
  const sys::CString suffix = GetIndString(kCostTexts, kConversionMemoItem);
  for (const LayerConversionDocument& d : documents) {
    CostCorrectionDocument document;
    // A sale that can't be loaded is passed over; the rest are still corrected and the flag is
    // still set.
    if (!CostCorrection_LoadDocument(d.outgoingDocument, &document)) continue;
    const std::string memo = FormatCostAdjustmentMemo(d.reference, d.kind, 0) + suffix.c_str();
    PostSaleCostCorrection(document, d.date, d.yearEnd, memo.c_str());
  }
  RecalculateAfterLayerConversion();
  // The company record was released before the conversion, so it is read again and the bit is
  // added to its current flags: 0x5 becomes 0x405.
  r = UseRecordAtLeast(kRecordTypeSystem, company, kCompanyFlags + 4);
  if (r != nullptr) {
    PutField<std::uint32_t>(r, kCompanyFlags, GetField<std::uint32_t>(r, kCompanyFlags) | kLayersConverted);
    MarkRecordChanged(kFieldCompanyFlags, company);
    ReleaseRecord(kRecordTypeSystem, company);
  }
  EndUpdate();
}
