// Loading, freeing and copying a sale or purchase (sale_purchase_document.h).
//
// A stored record may be shorter than today's layout (written before its
// later fields existed): every record is read through a zero-filled image of
// the full layout, so a field past its end reads as zero.
#include "objects/sale_purchase_document.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "core/rounding.h"
#include "core/string_utils.h"
#include "data/key_walks.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_type_tests.h"

namespace {

constexpr std::int16_t kPrefTaxInclusiveLayout = 910;
constexpr std::int32_t kHistoricalSaleKind = 8;
constexpr std::int32_t kHistoricalPurchaseKind = 9;
constexpr std::int16_t kLineKindWithoutItem = 4;
constexpr std::int32_t kSaleShipToAddress = 2;
constexpr std::int32_t kPurchaseShipToAddress = 1;

LastShipTo lastShipTo[2];

double R2(double x) { return RoundToDecimals(2, x); }

// The record's bytes in a zero-filled image of size bytes; empty when the
// record is missing or the id can name none (a damaged link below 0). The
// record is released before this returns.
std::vector<std::uint8_t> ReadImage(std::int16_t recordType, std::int32_t id, int size) {
  std::vector<std::uint8_t> image;
  const std::uint8_t* r = id > 0 ? UseRecord(recordType, id) : nullptr;
  if (r == nullptr) return image;
  image.assign(static_cast<std::size_t>(size), 0);
  const std::int32_t stored = std::min<std::int32_t>(GetRecordSize(r), size);
  if (stored > 0) std::memcpy(image.data(), r, static_cast<std::size_t>(stored));
  ReleaseRecord(recordType, id);
  return image;
}

// A stored text field (zero-terminated within its width) into a header field.
void CopyStoredText(char* field, int size, const std::uint8_t* image, int offset, int width, int limit) {
  char text[64] = {};
  std::memcpy(text, image + offset, static_cast<std::size_t>(std::min(width, 63)));
  SalePurchase_CopyText(field, size, text, limit);
}

bool IsHistoricalKind(std::int32_t kind) { return kind == kHistoricalSaleKind || kind == kHistoricalPurchaseKind; }

void ReadTerms(std::int32_t termsId, SalePurchaseHeader* h) {
  const std::vector<std::uint8_t> t = ReadImage(terms::kRecordType, termsId, terms::kSize);
  if (t.empty()) return;
  h->TermsDueType = GetField<std::int16_t>(t.data(), terms::kRule);
  h->TermsDiscountDays = GetField<std::int16_t>(t.data(), terms::kDays1);
  h->TermsBalanceDueDays = GetField<std::int16_t>(t.data(), terms::kDays2);
  h->TermsDiscountPercent = GetField<double>(t.data(), terms::kDiscount);
  h->TermsLateChargePercent = GetField<double>(t.data(), terms::kLateCharge);
}

void ReadHeaderFields(const std::uint8_t* r, SalePurchaseHeader* h) {
  h->Subtotal = GetField<double>(r, sale::kSubtotal);
  h->BalanceDue = GetField<double>(r, sale::kBalanceDue);
  h->TaxTotal = GetField<double>(r, sale::kTaxTotal);
  h->Freight = GetField<double>(r, sale::kFreight);
  h->FreightIncludingTax = GetField<double>(r, sale::kFreightIncludingTax);
  h->Date = GetField<std::int32_t>(r, sale::kDate);
  h->PromisedDate = GetField<std::int32_t>(r, sale::kPromisedDate);
  h->CardId = GetField<std::int32_t>(r, sale::kCard);
  h->SalespersonId = GetField<std::int32_t>(r, sale::kSalesperson);
  h->ShipViaId = GetField<std::int32_t>(r, sale::kShipVia);
  h->ReferralSourceId = GetField<std::int32_t>(r, sale::kReferralSource);
  h->CategoryId = GetField<std::int32_t>(r, sale::kCategory);
  h->SetId = GetField<std::int32_t>(r, sale::kSetId);
  h->FreightTaxCodeId = GetField<std::int32_t>(r, sale::kFreightTaxCode);
  h->LinkedDocumentId = GetField<std::int32_t>(r, sale::kLinkedDocument);
  h->SourceKind = GetField<std::int16_t>(r, sale::kSourceKind);
  h->RecordStamp = GetField<std::uint16_t>(r, sale::kStamp);
  CopyStoredText(h->DocumentNumber, kDocumentNumberSize, r, sale::kNumber, sale::kNumberLength,
                 sale::kMaxNumberCharacters);
  CopyStoredText(h->CustomerReference, kCustomerReferenceSize, r, sale::kCustomerReference,
                 sale::kCustomerReferenceLength, sale::kMaxReferenceCharacters);
  const std::uint32_t flags = GetField<std::uint32_t>(r, sale::kFlags);
  h->YearEndAdjustment = (flags & sale::kFlagYearEnd) != 0;
  h->OptionFlag1 = (flags & sale::kFlagOption1) != 0;
  h->TaxInclusive = (flags & sale::kFlagTaxInclusive) != 0;
  h->OptionFlag3 = (flags & sale::kFlagOption3) != 0;
  h->ReceiptCode = h->ReceiptCodeAsLoaded = GetField<std::int16_t>(r, sale::kReceiptCode);
  h->Layout = h->LayoutAsLoaded = GetField<std::int16_t>(r, sale::kLayout);
  h->Status = h->StatusAsLoaded = GetField<std::int16_t>(r, sale::kStatus);
  h->CardOptionWord = GetField<std::uint16_t>(r, sale::kCardOptionWord);
  h->IsPurchase = GetField<std::int16_t>(r, 12) == kKindPurchase;
  h->DocumentStage = h->StageAsLoaded = Status_DocumentStage(h->Status);
  h->Uninvoiced = Status_IsUninvoiced(h->Status);
}

SalePurchaseLine ReadLine(const std::uint8_t* r) {
  SalePurchaseLine line;
  line.Quantity = line.QuantityAsLoaded = GetField<double>(r, sale_line::kQuantity);
  line.Price = line.PriceAsLoaded = GetField<double>(r, sale_line::kUnitPrice);
  line.DiscountPercent = GetField<double>(r, sale_line::kDiscount);
  line.Amount = line.AmountAsLoaded = GetField<double>(r, sale_line::kAmount);
  line.PreviouslyReceived = line.PreviouslyReceivedAsLoaded = GetField<double>(r, sale_line::kPreviouslyReceived);
  line.OrderedQuantity = GetField<double>(r, sale_line::kOrderedQuantity);
  line.CostOfGoods = GetField<double>(r, sale_line::kCostOfGoods);
  line.BaseAmount = GetField<double>(r, sale_line::kBaseAmount);
  line.AmountIncludingTax = GetField<double>(r, sale_line::kAmountIncludingTax);
  line.PriceIncludingTax = GetField<double>(r, sale_line::kPriceIncludingTax);
  line.AccountId = GetField<std::int32_t>(r, sale_line::kAccount);
  line.JobId = GetField<std::int32_t>(r, sale_line::kJob);
  line.ItemId = line.ItemAsLoaded = GetField<std::int32_t>(r, sale_line::kItem);
  line.TaxCodeId = GetField<std::int32_t>(r, sale_line::kTaxCode);
  line.LocationId = line.RecordedLocationId = GetField<std::int32_t>(r, sale_line::kLocation);
  line.LineDate = GetField<std::int32_t>(r, sale_line::kLineDate);
  const std::uint32_t flags = GetField<std::uint32_t>(r, sale_line::kFlags);
  line.LineFlag0 = (flags & 1) != 0;
  line.HasTaxInclusiveValues = (flags & 2) != 0;
  line.PriceLevel = GetField<std::int16_t>(r, sale_line::kPriceLevel);
  line.LineKind = GetField<std::int16_t>(r, sale_line::kLineKind);
  line.LineRecordId = RecordImageId(r);
  line.DescriptionText = GetType2Text(1, GetField<std::int32_t>(r, sale_line::kDescriptionText)).c_str();
  return line;
}

// The line ids of the document in index order, read before any line is
// used so that no walk stays open while a description is read.
std::vector<std::int32_t> LineIdsOf(std::int32_t documentId) {
  std::vector<std::int32_t> ids;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  for (std::int32_t id = FindRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

void ReadLines(std::int32_t documentId, SalePurchaseDocument* document, bool* keepNotTaxable) {
  SalePurchaseHeader& h = document->header;
  for (std::int32_t id : LineIdsOf(documentId)) {
    const std::vector<std::uint8_t> r = ReadImage(kRecordTypeDocumentLine, id, sale_line::kSize);
    if (r.empty()) continue;
    document->lines.push_back(ReadLine(r.data()));
    const std::int32_t code = document->lines.back().TaxCodeId;
    if (code > kTaxCodeNotTaxable) h.TaxCodeId = code;
    else *keepNotTaxable = true;
    TaxSummary_ChangeLineCode(&h.TaxSummary, &h.TaxCodeLinks, code, kTaxCodeNone, h.SourceKind);
  }
}

// Each line's and the freight's tax by type, shared out of the summary's
// stored tax so that the stored totals stand.
void AllocateTaxes(SalePurchaseDocument* document) {
  SalePurchaseHeader& h = document->header;
  const bool inclusive = h.TaxInclusive != 0;
  std::vector<TaxableLine> taxable;
  taxable.push_back(TaxableLine{h.FreightTaxCodeId, h.Freight, h.Freight, h.FreightIncludingTax, {}});
  for (const SalePurchaseLine& line : document->lines) {
    taxable.push_back(TaxableLine{line.TaxCodeId, line.Amount, line.Amount, line.AmountIncludingTax, {}});
  }
  LineTaxes_Allocate(&h.TaxSummary, h.TaxCodeLinks, &taxable, inclusive);
  std::copy(std::begin(taxable[0].tax), std::end(taxable[0].tax), h.FreightTax);
  for (std::size_t i = 0; i < document->lines.size(); ++i) {
    std::copy(std::begin(taxable[i + 1].tax), std::end(taxable[i + 1].tax), document->lines[i].Tax);
  }
  SalePurchase_SetLineTaxTotals(&document->lines);
}

bool HasJournalLine(std::int32_t documentId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  return GetRecordRefByKey(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual) != 0;
}

// The negation to the decimals given; 0 stays 0 rather than becoming -0.
void Negate(double* value, int decimals) {
  if (*value != 0) *value = RoundToDecimals(decimals, -*value);
}

void NegateTaxes(double* tax) {
  for (int t = 0; t < kTaxTypeCount; ++t) Negate(&tax[t], 2);
}

}  // namespace

const LastShipTo& SalePurchase_LastShipTo(bool purchase) { return lastShipTo[purchase ? 1 : 0]; }

void SalePurchase_CopyText(char* field, int size, const char* text, int limit) {
  if (size < 1) return;
  std::memset(field, 0, static_cast<std::size_t>(size));
  const int most = std::max(0, std::min(limit, size - 1));
  int n = static_cast<int>(strnlen(text, static_cast<std::size_t>(most)));
  if (n > 0 && text[n] != '\0' && IsLeadByteAt(text, n - 1)) --n;
  std::memcpy(field, text, static_cast<std::size_t>(n));
}

bool SalePurchase_LoadDocument(std::int32_t documentId, SalePurchaseDocument* document,
                               TransactionCurrency* currency) {
  SalePurchase_FreeDocument(document);
  const std::vector<std::uint8_t> image = ReadImage(kRecordTypeDocument, documentId, sale::kSize);
  if (image.empty()) return false;
  const std::uint8_t* r = image.data();
  SalePurchaseHeader& h = document->header;
  const std::int32_t textId = GetField<std::int32_t>(r, sale::kTextRecord);
  h.ShipToText = GetType27Text(1, textId).c_str();
  h.JournalMemoText = GetType27Text(2, textId).c_str();
  h.CommentText = GetType27Text(3, textId).c_str();
  h.AmountApplied = R2(GetField<double>(r, sale::kBalanceDue) - GetField<double>(r, sale::kSubtotal) -
                       GetField<double>(r, sale::kTaxTotal) - GetField<double>(r, sale::kFreight));
  ReadTerms(GetField<std::int32_t>(r, sale::kTerms), &h);
  ReadHeaderFields(r, &h);
  h.LinesIncludingTax = R2(h.TaxTotal + h.Subtotal - h.FreightIncludingTax + h.Freight);
  h.AuditSnapshot = std::make_unique<PostedDocument>(documentId);
  lastShipTo[h.IsPurchase ? 1 : 0] = {h.CardId, h.IsPurchase ? kPurchaseShipToAddress : kSaleShipToAddress};
  h.TaxCodeId = h.FreightTaxCodeId != 0 ? h.FreightTaxCodeId : kTaxCodeNotTaxable;
  bool keepNotTaxable = !IsHistoricalKind(h.SourceKind) &&
                        (h.Layout == kLayoutService || h.Layout == kLayoutItem ||
                         (h.Layout == kLayoutTimeBilling && GetPreferenceValue(kPrefTaxInclusiveLayout) != 0)) &&
                        h.FreightTaxCodeId <= kTaxCodeNotTaxable;
  if (currency != nullptr) {
    const std::int32_t currencyRecord = GetField<std::int32_t>(r, sale::kCurrencyRecord);
    TransactionCurrency_Construct(currency, currencyRecord > 0 ? currencyRecord : 0);
    if (h.AmountApplied != 0) currency->state = kTransactionCurrencyLocked;
  }
  if (h.Uninvoiced) h.HasJournalLines = HasJournalLine(documentId);
  h.TaxSummary = TaxSummary_Build(kRecordTypeDocument, documentId, &h.TaxCodeLinks);
  TaxSummary_ChangeLineCode(&h.TaxSummary, &h.TaxCodeLinks, h.FreightTaxCodeId, kTaxCodeNone, h.SourceKind);
  if (h.TaxCodeId != h.FreightTaxCodeId && !IsHistoricalKind(h.SourceKind)) {
    TaxSummary_ChangeLineCode(&h.TaxSummary, &h.TaxCodeLinks, h.TaxCodeId, kTaxCodeNone, h.SourceKind);
  }
  ReadLines(documentId, document, &keepNotTaxable);
  if (!keepNotTaxable) {
    TaxSummary_ChangeLineCode(&h.TaxSummary, &h.TaxCodeLinks, kTaxCodeNone, kTaxCodeNotTaxable, h.SourceKind);
  }
  AllocateTaxes(document);
  return true;
}

bool SalePurchase_LoadDocumentReversed(std::int32_t documentId, SalePurchaseDocument* document,
                                       TransactionCurrency* currency) {
  if (!SalePurchase_LoadDocument(documentId, document, currency)) return false;
  SalePurchaseHeader& h = document->header;
  h.BalanceDue = R2(-(h.Subtotal + h.TaxTotal + h.Freight));
  for (double* value : {&h.Freight, &h.FreightIncludingTax, &h.LinesIncludingTax, &h.Subtotal, &h.TaxTotal}) {
    Negate(value, 2);
  }
  NegateTaxes(h.FreightTax);
  h.HasJournalLines = 0;
  for (SalePurchaseLine& line : document->lines) {
    for (double* value : {&line.Amount, &line.AmountIncludingTax, &line.BaseAmount}) Negate(value, 2);
    NegateTaxes(line.Tax);
    Negate(&line.Quantity, 3);
    Negate(&line.PreviouslyReceived, 3);
    line.DescriptionText.clear();
  }
  for (std::size_t i = 0; i < h.TaxSummary.size() / kTaxLineEntrySize; ++i) {
    std::uint8_t* entry = h.TaxSummary.data() + i * kTaxLineEntrySize;
    for (int field : {tax_entry::kBase, tax_entry::kTaxable, tax_entry::kTax}) {
      double value = GetField<double>(entry, field);
      Negate(&value, 2);
      PutField<double>(entry, field, value);
    }
  }
  return true;
}

void SalePurchase_FreeDocument(SalePurchaseDocument* document) {
  if (document == nullptr) return;
  document->lines.clear();
  document->header = SalePurchaseHeader{};
}

SalePurchaseDocument SalePurchase_CopyDocument(const SalePurchaseDocument& source, bool keepPayment) {
  SalePurchaseDocument copy;
  const SalePurchaseHeader& s = source.header;
  SalePurchaseHeader& h = copy.header;
  // Every field but the snapshot, which stays with the source.
  h.Subtotal = s.Subtotal;
  h.BalanceDue = s.BalanceDue;
  h.PaidToday = s.PaidToday;
  h.TaxTotal = s.TaxTotal;
  h.AmountApplied = s.AmountApplied;
  h.Freight = s.Freight;
  std::copy(std::begin(s.FreightTax), std::end(s.FreightTax), h.FreightTax);
  h.TermsDiscountPercent = s.TermsDiscountPercent;
  h.TermsLateChargePercent = s.TermsLateChargePercent;
  h.FreightIncludingTax = s.FreightIncludingTax;
  h.LinesIncludingTax = s.LinesIncludingTax;
  h.TaxSummary = s.TaxSummary;
  h.TaxCodeLinks = s.TaxCodeLinks;
  h.ShipToText = s.ShipToText;
  h.JournalMemoText = s.JournalMemoText;
  h.CommentText = s.CommentText;
  h.PaymentDetails = s.PaymentDetails;
  h.PaidTodayDetails = s.PaidTodayDetails;
  h.Date = s.Date;
  h.PromisedDate = s.PromisedDate;
  h.SetId = s.SetId;
  h.CardId = s.CardId;
  h.SalespersonId = s.SalespersonId;
  h.ShipViaId = s.ShipViaId;
  h.FreightTaxCodeId = s.FreightTaxCodeId;
  h.TaxCodeId = s.TaxCodeId;
  h.ReferralSourceId = s.ReferralSourceId;
  h.PaymentMethodId = s.PaymentMethodId;
  h.CategoryId = s.CategoryId;
  h.LinkedDocumentId = s.LinkedDocumentId;
  h.SourceKind = s.SourceKind;
  h.Layout = s.Layout;
  h.RecordStamp = s.RecordStamp;
  h.LayoutAsLoaded = s.LayoutAsLoaded;
  h.Status = s.Status;
  h.StatusAsLoaded = s.StatusAsLoaded;
  h.CardOptionWord = s.CardOptionWord;
  h.DocumentStage = s.DocumentStage;
  h.StageAsLoaded = s.StageAsLoaded;
  h.ConversionKind = s.ConversionKind;
  h.YearEndAdjustment = s.YearEndAdjustment;
  h.IsPurchase = s.IsPurchase;
  h.TaxInclusive = s.TaxInclusive;
  h.OptionFlag3 = s.OptionFlag3;
  h.ReceiptCode = s.ReceiptCode;
  h.ReceiptCodeAsLoaded = s.ReceiptCodeAsLoaded;
  h.TermsDiscountDays = s.TermsDiscountDays;
  h.TermsBalanceDueDays = s.TermsBalanceDueDays;
  h.TermsDueType = s.TermsDueType;
  std::memcpy(h.DocumentNumber, s.DocumentNumber, sizeof h.DocumentNumber);
  std::memcpy(h.CustomerReference, s.CustomerReference, sizeof h.CustomerReference);
  h.DocumentNumber[kDocumentNumberSize - 1] = '\0';
  h.CustomerReference[kCustomerReferenceSize - 1] = '\0';
  // What the new use starts without: applied amounts, the payment (unless
  // kept), journal lines, the payment's texts and number, the invoiced mark.
  if (h.AmountApplied != 0) {
    h.BalanceDue = R2(h.BalanceDue - h.AmountApplied);
    h.AmountApplied = 0;
  }
  if (h.PaidToday != 0) {
    h.BalanceDue = R2(h.BalanceDue - h.PaidToday);
    if (!keepPayment) h.PaidToday = 0;
  }
  for (std::size_t i = 0; i < h.TaxSummary.size() / kTaxLineEntrySize; ++i) {
    PutField<std::int32_t>(h.TaxSummary.data() + i * kTaxLineEntrySize, tax_entry::kUseCount, 0);
  }
  copy.lines = source.lines;
  if (!keepPayment) {
    for (SalePurchaseLine& line : copy.lines) line.LineRecordId = 0;
  }
  SalePurchase_DropUnusedLines(false, h.Layout, &copy.lines);
  return copy;
}

bool Line_IsEmpty(const SalePurchaseLine& line) {
  SalePurchaseLine blank;
  blank.LineRecordId = line.LineRecordId;
  blank.HasTaxInclusiveValues = line.HasTaxInclusiveValues;
  if (!line.DescriptionText.empty()) return false;
  const auto numbers = [](const SalePurchaseLine& l) {
    return std::make_tuple(l.BackorderQuantity, l.PreviouslyReceived, l.PreviouslyReceivedAsLoaded, l.ReceivedNow,
                           l.OrderedQuantity, l.QuantityAsLoaded, l.Quantity, l.Price, l.PriceAsLoaded,
                           l.LineTaxTotal, l.DiscountPercent, l.Amount, l.AmountAsLoaded, l.CostOfGoods,
                           l.BaseAmount, l.AmountIncludingTax, l.PriceIncludingTax);
  };
  const auto ids = [](const SalePurchaseLine& l) {
    return std::make_tuple(l.PreviousLineRecordId, l.AccountId, l.JobId, l.ItemId, l.ItemAsLoaded, l.TaxCodeId,
                           l.LocationId, l.RecordedLocationId, l.ReversedLineRecordId, l.LineDate, l.LineFlag0,
                           l.PriceLevel, l.LineKind);
  };
  return numbers(line) == numbers(blank) && ids(line) == ids(blank) &&
         std::all_of(std::begin(line.Tax), std::end(line.Tax), [](double t) { return t == 0; });
}

bool SalePurchase_DropUnusedLines(bool byItem, std::int32_t layout, std::vector<SalePurchaseLine>* lines) {
  const std::size_t before = lines->size();
  while (!lines->empty() && Line_IsEmpty(lines->back())) lines->pop_back();
  if (layout == kLayoutItem || layout == kLayoutTimeBilling) {
    std::erase_if(*lines, [byItem](const SalePurchaseLine& line) {
      return byItem ? line.ItemId == 0 : line.LineKind == kLineKindWithoutItem;
    });
  }
  return lines->size() != before;
}

void SalePurchase_SetLineTaxTotals(std::vector<SalePurchaseLine>* lines) {
  for (SalePurchaseLine& line : *lines) line.LineTaxTotal = Line_SumExtraTax(line.Tax);
}
