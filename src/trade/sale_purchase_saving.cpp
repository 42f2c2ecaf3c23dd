// Writing a new sale or purchase (sale_purchase_saving.h).
#include "trade/sale_purchase_saving.h"

#include <cstring>

#include "cards/card_terms.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "inventory/item_locations.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/transaction_type_tests.h"
#include "trade/item_order_totals.h"
#include "trade/receipt_tests.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_journal_posting.h"

namespace {

constexpr std::int32_t kFieldWholeDocument = 7875;
constexpr std::int32_t kFieldWholeLine = 8400;
constexpr std::int16_t kSaleReferenceList = 128;
constexpr std::int16_t kReceiptOpen = 1;
constexpr std::int16_t kReceiptPartlyReceived = 2;
constexpr std::int16_t kReceiptAllReceived = 3;
constexpr std::int16_t kReceiptFromReceived = 5;
constexpr std::int16_t kReceiptConvertedTo6 = 6;
constexpr std::int16_t kReceiptConvertedTo7 = 7;

constexpr int kCardLargestAmount = 280;
constexpr int kCardLastTransactionDate = 304;
constexpr std::int32_t kFieldCardLargestAmount = 5810;
constexpr std::int32_t kFieldCardLastTransactionDate = 5814;
constexpr std::int32_t kFieldItemLastPurchasePrice = 2630;
constexpr std::int32_t kOrderMoveKind = 30;
constexpr std::int16_t kPrefLogSales = 731;
constexpr std::int16_t kPrefLogPurchases = 732;
constexpr std::int16_t kTexts = 20007;
constexpr std::int16_t kLogEntry = 12;
constexpr std::int16_t kLogSale = 11;  // a purchase 10
constexpr std::int16_t kLogQuote = 44;
constexpr std::int16_t kLogOrder = 42;
constexpr std::int16_t kLogSaleOrder = 48;  // a purchase order 49
constexpr std::int16_t kLogReceipt = 92;

// Stores the document's texts (ship-to 1, journal memo 2, comment 3) in one
// text record and gives its id (0 when there is none). The ship-to and
// comment texts are handed over; the memo stays for the posting.
std::int32_t SaveTexts(SalePurchaseHeader* h, std::int32_t id) {
  std::int32_t textId = 0;
  if (!h->ShipToText.empty()) textId = SetType27Text(1, kRecordTypeDocument, id, textId, h->ShipToText.c_str());
  if (!h->CommentText.empty()) textId = SetType27Text(3, kRecordTypeDocument, id, textId, h->CommentText.c_str());
  if (!h->JournalMemoText.empty()) textId = SetType27Text(2, kRecordTypeDocument, id, textId, h->JournalMemoText.c_str());
  h->ShipToText.clear();
  h->CommentText.clear();
  return textId;
}

std::int32_t TermsRecordOf(const SalePurchaseHeader& h) {
  TermsValues values;
  values.rule = h.TermsDueType;
  values.days1 = h.TermsDiscountDays;
  values.days2 = h.TermsBalanceDueDays;
  values.discount = h.TermsDiscountPercent;
  values.lateCharge = h.TermsLateChargePercent;
  return FindOrCreateTermsRecord(values);
}

void PutText(std::uint8_t* r, int offset, int width, const char* text, int limit) {
  char bounded[32] = {};
  SalePurchase_CopyText(bounded, static_cast<int>(sizeof bounded), text, limit);
  PutFieldText(r, offset, bounded, width);
}

void WriteHeaderFields(std::uint8_t* r, const SalePurchaseHeader& h, std::int32_t textId, std::int32_t termsId) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(h.Date, h.YearEndAdjustment != 0, &yearIndex, &period);
  PutField<std::int32_t>(r, sale::kDate, h.Date);
  std::uint32_t flags = GetField<std::uint32_t>(r, sale::kFlags) & sale::kFlagOption3;
  if (h.YearEndAdjustment) flags |= sale::kFlagYearEnd;
  if (h.OptionFlag1) flags |= sale::kFlagOption1;
  if (h.TaxInclusive) flags |= sale::kFlagTaxInclusive;
  PutField<std::uint32_t>(r, sale::kFlags, flags);
  PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(yearIndex));
  PutField<std::int16_t>(r, sale::kPeriod, period);
  PutField<std::int32_t>(r, sale::kCard, h.CardId);
  PutField<std::int32_t>(r, sale::kSalesperson, h.SalespersonId);
  PutField<std::int32_t>(r, sale::kPromisedDate, h.PromisedDate);
  PutField<std::int32_t>(r, sale::kTextRecord, textId);
  PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(h.SourceKind));
  PutField<std::int16_t>(r, sale::kLayout, static_cast<std::int16_t>(h.Layout));
  PutField<std::int32_t>(r, sale::kShipVia, h.ShipViaId);
  PutField<std::int32_t>(r, sale::kFreightTaxCode, h.FreightTaxCodeId);
  PutField<std::int32_t>(r, sale::kReferralSource, h.ReferralSourceId);
  PutField<std::int32_t>(r, sale::kSetId, h.SetId);
  PutField<std::int32_t>(r, sale::kCategory, h.CategoryId);
  PutField<std::int32_t>(r, sale::kTerms, termsId);
  PutField<double>(r, sale::kFreightIncludingTax, h.FreightIncludingTax);
  PutField<std::uint16_t>(r, sale::kCardOptionWord, static_cast<std::uint16_t>(h.CardOptionWord));
  PutText(r, sale::kNumber, sale::kNumberLength, h.DocumentNumber, sale::kMaxNumberCharacters);
  PutText(r, sale::kCustomerReference, sale::kCustomerReferenceLength, h.CustomerReference,
          sale::kMaxReferenceCharacters);
}

std::int16_t UninvoicedReceiptCode(const SalePurchaseHeader& h, const std::vector<SalePurchaseLine>& lines) {
  if (h.DocumentStage == kStageReceiveItems) {
    return AllLinesMatchQuantity(lines, false) ? kReceiptAllReceived : kReceiptPartlyReceived;
  }
  if (h.DocumentStage == kStageOrder) return kReceiptOpen;
  return AnyLinePreviouslyReceived(lines, false) ? kReceiptPartlyReceived : kReceiptOpen;
}

// Status, receipt code, linked document and amounts; gives the receipt code.
std::int16_t WriteStatusAndAmounts(std::uint8_t* r, const SalePurchaseDocument& d) {
  const SalePurchaseHeader& h = d.header;
  std::int16_t receipt = 0;
  std::int16_t status = kStatusClosed;
  if (h.Uninvoiced) {
    if (h.ConversionKind == 1 || h.ConversionKind == 2) {
      receipt = h.ConversionKind == 1 ? kReceiptConvertedTo6 : kReceiptConvertedTo7;
      status = kStatusConversion;
      PutField<std::int32_t>(r, sale::kLinkedDocument, h.LinkedDocumentId);
    } else {
      receipt = UninvoicedReceiptCode(h, d.lines);
      status = h.DocumentStage != kStageQuote ? kStatusOrder : kStatusQuote;
    }
    PutField<double>(r, sale::kSubtotal, h.Subtotal);
    PutField<double>(r, sale::kTaxTotal, h.TaxTotal);
    PutField<double>(r, sale::kFreight, h.Freight);
    PutField<double>(r, sale::kBalanceDue, h.BalanceDue);
  } else {
    receipt = IsPostedTransactionType(h.ReceiptCode, 0, nullptr) ? kReceiptFromReceived : 0;
    Card_AddPaymentCounts(h.CardId, 1, 0);
  }
  PutField<std::int16_t>(r, sale::kStatus, status);
  PutField<std::int16_t>(r, sale::kReceiptCode, receipt);
  return receipt;
}

void WriteLine(std::uint8_t* r, const SalePurchaseLine& line, const SalePurchaseHeader& h, std::int32_t documentId,
               std::int32_t textId, std::int32_t position) {
  PutField<std::int32_t>(r, sale_line::kDocument, documentId);
  PutField<std::int32_t>(r, sale_line::kItem, line.ItemId);
  PutField<double>(r, sale_line::kPreviouslyReceived, line.PreviouslyReceived);
  PutField<std::int32_t>(r, sale_line::kJob, line.JobId);
  PutField<std::int32_t>(r, sale_line::kDescriptionText, textId);
  PutField<std::int32_t>(r, sale_line::kAccount, line.AccountId);
  PutField<double>(r, sale_line::kQuantity, line.Quantity);
  PutField<double>(r, sale_line::kDiscount, line.DiscountPercent);
  PutField<double>(r, sale_line::kUnitPrice, line.Price);
  PutField<double>(r, sale_line::kPriceIncludingTax, line.PriceIncludingTax);
  PutField<double>(r, sale_line::kAmount, line.Amount);
  PutField<double>(r, sale_line::kAmountIncludingTax, line.AmountIncludingTax);
  PutField<double>(r, sale_line::kCostOfGoods, line.CostOfGoods);
  PutField<double>(r, sale_line::kBaseAmount, line.BaseAmount);
  PutField<std::int16_t>(r, sale_line::kPriceLevel, line.PriceLevel);
  PutField<std::int32_t>(r, sale_line::kTaxCode, line.TaxCodeId);
  PutField<std::int32_t>(r, sale_line::kLineDate, line.LineDate);
  PutField<std::int32_t>(r, sale_line::kPosition, position);
  PutField<std::uint32_t>(r, sale_line::kFlags, (line.LineFlag0 ? 1u : 0u) | (line.HasTaxInclusiveValues ? 2u : 0u));
  PutField<std::int16_t>(r, sale_line::kLineKind, line.LineKind);
  PutField<std::int32_t>(r, sale_line::kLocation, h.DocumentStage != kStageQuote ? line.LocationId : 0);
}

void SaveLine(SalePurchaseLine* line, const SalePurchaseHeader& h, std::int32_t documentId, std::int32_t position) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeDocumentLine, static_cast<std::int16_t>(kKindSaleLine + h.IsPurchase), &id);
  std::int32_t textId = 0;
  if (!line->DescriptionText.empty()) {
    textId = SetType2Text(1, kRecordTypeDocumentLine, id, 0, line->DescriptionText.c_str());
    line->DescriptionText.clear();
  }
  line->PreviousLineRecordId = line->LineRecordId;
  line->LineRecordId = id;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, id, sale_line::kSize);
  if (r == nullptr) return;
  WriteLine(r, *line, h, documentId, textId, position);
  MarkRecordChanged(kFieldWholeLine, id);
  ReleaseRecord(kRecordTypeDocumentLine, id);
}

// What a line with an item does to the item before it is written: an
// order's outstanding quantity joins the item's and its location's
// committed (sale) or on-order (purchase) quantity; a bill keeps its price
// as the item's last purchase price, in the local currency.
void SaveLineItemEffects(const SalePurchaseLine& line, const SalePurchaseHeader& h,
                         const TransactionCurrency& currency) {
  if (line.ItemId == 0 || h.DocumentStage == kStageQuote) return;
  if (h.Uninvoiced) {
    const double q = RoundToDecimals(3, line.PreviouslyReceived) != 0
                         ? RoundToDecimals(3, line.Quantity - line.PreviouslyReceived)
                         : line.Quantity;
    if (q == 0) return;
    Item_AdjustOrderQuantity(h.IsPurchase, q, line.ItemId);
    MoveItemLocationQuantity(h.IsPurchase, line.ItemId, line.LocationId, q, 1, kOrderMoveKind + h.IsPurchase);
    return;
  }
  if (!h.IsPurchase) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line.ItemId, item::kSize);
  if (r == nullptr) return;
  if (GetField<double>(r, item::kLastPurchasePrice) != line.Price) {
    PutField<double>(r, item::kLastPurchasePrice, TransactionCurrency_ApplyRate(currency, line.Price, 4));
    MarkRecordChanged(kFieldItemLastPurchasePrice, line.ItemId);
  }
  ReleaseRecord(kRecordTypeItem, line.ItemId);
}

// The kind of document the contact log names: a quote, an order, a
// receipt of items, or a sale or purchase.
std::int16_t ContactLogKindItem(const SalePurchaseHeader& h) {
  if (h.DocumentStage == kStageQuote) return kLogQuote;
  if (h.DocumentStage == kStageOrder) return kLogOrder;
  if (h.DocumentStage == kStageReceiveItems) return kLogReceipt;
  if (h.Uninvoiced) return static_cast<std::int16_t>(kLogSaleOrder + h.IsPurchase);
  return static_cast<std::int16_t>(kLogSale - h.IsPurchase);
}

// With the side's preference on, the card's contact log notes the document
// with its number and total.
void AddContactLogEntry(const SalePurchaseHeader& h, const TransactionCurrency& currency) {
  if (GetPreferenceFlag(h.IsPurchase ? kPrefLogPurchases : kPrefLogSales) == 0) return;
  const double total = NegateIf(h.IsPurchase, h.Freight + h.TaxTotal + h.Subtotal);
  sys::CString text;
  LoadListStringParams(text, kTexts, kLogEntry, GetIndString(kTexts, ContactLogKindItem(h)), h.DocumentNumber,
                       FormatValueByFormat(total, currency.currency, 0), "");
  Card_AddContactLogEntry(h.CardId, static_cast<DayNumber>(h.Date), text);
}

void RebuildTaxSummary(const SalePurchaseHeader& h, std::int32_t id) {
  const TaxSummaryArray entries{h.TaxSummary.data(), static_cast<std::int32_t>(h.TaxSummary.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{h.TaxCodeLinks.data(),
                             static_cast<std::int32_t>(h.TaxCodeLinks.size() / kComponentPairSize)};
  RebuildAmountHistory(kRecordTypeDocument, id, &entries, &pairs);
}

}  // namespace

bool SalePurchase_CanSave(const SalePurchaseDocument& document) { return document.header.ConversionKind == 0; }

std::int32_t SalePurchase_Save(SalePurchaseDocument* document, const TransactionCurrency& currency) {
  SalePurchaseHeader& h = document->header;
  std::int32_t id = 0;
  NewRecord(kRecordTypeDocument, static_cast<std::int16_t>(kKindSale + h.IsPurchase), &id);
  const std::int32_t textId = SaveTexts(&h, id);
  if (h.SetId == 0) h.SetId = GetNextSetID(kRecordTypeDocument);
  const std::int32_t termsId = TermsRecordOf(h);
  if (h.Uninvoiced) h.BalanceDue = RoundToDecimals(2, h.Freight + h.TaxTotal + h.Subtotal);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  if (r == nullptr) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
    return 0;
  }
  TransactionCurrency local = currency;
  PutField<std::int32_t>(r, sale::kCurrencyRecord, TransactionCurrency_SaveFor(&local, kRecordTypeDocument, id));
  WriteHeaderFields(r, h, textId, termsId);
  h.ReceiptCode = WriteStatusAndAmounts(r, *document);
  MarkRecordChanged(kFieldWholeDocument, id);
  ReleaseRecord(kRecordTypeDocument, id);
  if (h.CustomerReference[0] != '\0') {
    NotifyListUpdate(static_cast<std::int16_t>(kSaleReferenceList + h.IsPurchase), nullptr, false);
  }
  SalePurchase_NotifyChanged(id);
  SalePurchase_SaveLines(document, id, local);
  RebuildTaxSummary(h, id);
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  return id;
}

void SalePurchase_SaveLines(SalePurchaseDocument* document, std::int32_t documentId,
                            const TransactionCurrency& currency, bool purgeReplaced) {
  const SalePurchaseHeader& h = document->header;
  for (std::size_t i = 0; i < document->lines.size(); ++i) {
    SaveLineItemEffects(document->lines[i], h, currency);
    SaveLine(&document->lines[i], h, documentId, static_cast<std::int32_t>(i));
  }
  AddContactLogEntry(h, currency);
  if (h.DocumentStage == kStageQuote) return;
  SalePurchase_PostJournal(document, documentId, currency, purgeReplaced);
  SalePurchase_UpdateCardStatistics(documentId);
}

void SalePurchase_UpdateCardStatistics(std::int32_t documentId) {
  const std::uint8_t* d = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
  if (d == nullptr) return;
  const std::int32_t cardId = GetField<std::int32_t>(d, sale::kCard);
  const double subtotal = GetField<double>(d, sale::kSubtotal);
  const std::uint32_t date = GetField<std::uint32_t>(d, sale::kDate);
  ReleaseRecord(kRecordTypeDocument, documentId);
  std::uint8_t* c = cardId != 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize) : nullptr;
  if (c == nullptr) return;
  const double largest = GetField<double>(c, kCardLargestAmount);
  const bool vendor = GetField<std::int16_t>(c, card::kType) == card::kVendor;
  if (vendor ? subtotal < largest : subtotal > largest) PutField<double>(c, kCardLargestAmount, subtotal);
  MarkRecordChanged(kFieldCardLargestAmount, cardId);
  if (GetField<std::uint32_t>(c, kCardLastTransactionDate) < date) {
    PutField<std::uint32_t>(c, kCardLastTransactionDate, date);
    MarkRecordChanged(kFieldCardLastTransactionDate, cardId);
  }
  ReleaseRecord(kRecordTypeCard, cardId);
}
