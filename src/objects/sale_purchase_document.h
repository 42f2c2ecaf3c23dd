// A sale or purchase held in memory while it is entered, changed, checked,
// recorded or reversed: one header and its lines, loaded from the stored
// document record, its lines, texts, terms and tax summary.
//
// Signs: amounts and quantities carry the side's sign (as entered on a sale,
// negated on a purchase); the paid-today amount is the exception, negated on
// a sale and as entered on a purchase.
//
// Failures: a missing document record loads as an all-zero header without
// lines and gives false; a missing terms, text, currency or tax summary
// record leaves its fields zero or empty. Texts are owned by the document
// and go with it; fixed text fields are always terminated and never hold
// more than the stored field keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/document_snapshot.h"
#include "objects/line_tax.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_tax_summary.h"

struct TransactionCurrency;

struct SalePurchaseLine {
  double BackorderQuantity = 0;
  double PreviouslyReceived = 0;
  double PreviouslyReceivedAsLoaded = 0;
  double ReceivedNow = 0;
  double OrderedQuantity = 0;
  double QuantityAsLoaded = 0;
  double Quantity = 0;
  double Price = 0;
  double PriceAsLoaded = 0;
  double LineTaxTotal = 0;
  double DiscountPercent = 0;
  double Amount = 0;
  double AmountAsLoaded = 0;
  double Tax[kTaxTypeCount] = {};
  double CostOfGoods = 0;
  double BaseAmount = 0;
  double AmountIncludingTax = 0;
  double PriceIncludingTax = 0;
  std::int32_t PreviousLineRecordId = 0;
  std::int32_t LineRecordId = 0;
  std::int32_t AccountId = 0;
  std::int32_t JobId = 0;
  std::int32_t ItemId = 0;
  std::int32_t ItemAsLoaded = 0;
  std::int32_t TaxCodeId = 0;
  std::int32_t LocationId = 0;
  std::int32_t RecordedLocationId = 0;
  std::int32_t ReversedLineRecordId = 0;
  std::string DescriptionText;
  std::int32_t LineDate = 0;
  std::int32_t LineFlag0 = 0;
  std::int32_t HasTaxInclusiveValues = 0;
  std::int16_t PriceLevel = 0;
  std::int16_t LineKind = 0;
};

constexpr int kPaymentNumberSize = 12;
constexpr int kDocumentNumberSize = 12;
constexpr int kCustomerReferenceSize = 22;

struct PaymentDetails;

struct SalePurchaseHeader {
  double Subtotal = 0;
  double BalanceDue = 0;
  double PaidToday = 0;
  double TaxTotal = 0;
  double AmountApplied = 0;
  double Freight = 0;
  double FreightTax[kTaxTypeCount] = {};
  double TermsDiscountPercent = 0;
  double TermsLateChargePercent = 0;
  double FreightIncludingTax = 0;
  double LinesIncludingTax = 0;
  ::TaxSummary TaxSummary;
  ::TaxCodeLinks TaxCodeLinks;
  std::string ShipToText;
  std::string JournalMemoText;
  std::string PaymentMemoText;
  std::string PayeeAddressText;
  std::string CommentText;
  const char* PaymentDetails = nullptr;  // borrowed from the window module
  // Borrowed too: how the amount paid today was paid (the method's
  // details), posted with its payment; none when null.
  const ::PaymentDetails* PaidTodayDetails = nullptr;
  std::unique_ptr<PostedDocument> AuditSnapshot;
  std::int32_t Date = 0;
  std::int32_t PromisedDate = 0;
  std::int32_t SetId = 0;
  std::int32_t CardId = 0;
  std::int32_t SalespersonId = 0;
  std::int32_t ShipViaId = 0;
  std::int32_t FreightTaxCodeId = 0;
  std::int32_t TaxCodeId = 0;
  std::int32_t ReferralSourceId = 0;
  std::int32_t PaymentMethodId = 0;
  std::int32_t CategoryId = 0;
  std::int32_t LinkedDocumentId = 0;
  std::int32_t SourceKind = 0;
  std::int32_t Layout = 0;
  std::int32_t RecordStamp = 0;
  std::int32_t LayoutAsLoaded = 0;
  std::int32_t Status = 0;
  std::int32_t StatusAsLoaded = 0;
  std::int32_t CardOptionWord = 0;
  std::int32_t DocumentStage = 0;
  std::int32_t StageAsLoaded = 0;
  std::int32_t ConversionKind = 0;
  std::int32_t YearEndAdjustment = 0;
  std::int32_t Uninvoiced = 0;
  std::int32_t HasJournalLines = 0;
  std::int32_t IsPurchase = 0;
  std::int32_t OptionFlag1 = 0;
  std::int32_t TaxInclusive = 0;
  std::int32_t OptionFlag3 = 0;
  std::int16_t ReceiptCode = 0;
  std::int16_t ReceiptCodeAsLoaded = 0;
  std::int16_t TermsDiscountDays = 0;
  std::int16_t TermsBalanceDueDays = 0;
  std::int16_t TermsDueType = 0;
  char PaymentNumber[kPaymentNumberSize] = {};
  char DocumentNumber[kDocumentNumberSize] = {};
  char CustomerReference[kCustomerReferenceSize] = {};
};

struct SalePurchaseDocument {
  SalePurchaseHeader header;
  std::vector<SalePurchaseLine> lines;
};

// The card and ship-to address number a loaded document last named for its
// side; the window builds its next ship-to address from them.
struct LastShipTo {
  std::int32_t cardId = 0;
  std::int32_t addressNumber = 0;
};
const LastShipTo& SalePurchase_LastShipTo(bool purchase);

// Copies a text into a fixed field of size bytes, at most limit characters
// (never more than size - 1), cut on a character boundary and terminated.
void SalePurchase_CopyText(char* field, int size, const char* text, int limit);

// Builds the document of a stored sale or purchase, replacing what the
// document held; a given transaction currency is pointed at the
// document's currency record. False (an all-zero header, no lines) when
// the record is missing.
bool SalePurchase_LoadDocument(std::int32_t documentId, SalePurchaseDocument* document,
                               TransactionCurrency* currency);
// The stored document with every amount and quantity negated (to 2 and 3
// decimals, zeros left as they are), without line descriptions: what an
// inventory projection adds to take the stored version out. False when the
// record is missing.
bool SalePurchase_LoadDocumentReversed(std::int32_t documentId, SalePurchaseDocument* document,
                                       TransactionCurrency* currency);
// Empties the document: its texts, snapshot and tax summary go with it.
void SalePurchase_FreeDocument(SalePurchaseDocument* document);
// An independent copy for a new use (the journal preview keeps the
// payment, the recurring template does not); the source is not changed.
SalePurchaseDocument SalePurchase_CopyDocument(const SalePurchaseDocument& source, bool keepPayment);
// Whether every field other than the record id and the tax-inclusive mark is zero.
bool Line_IsEmpty(const SalePurchaseLine& line);
// Drops trailing empty lines and, in the item and time-billing layouts, each
// line without an item (byItem) or of kind 4 (not byItem); whether any went.
bool SalePurchase_DropUnusedLines(bool byItem, std::int32_t layout, std::vector<SalePurchaseLine>* lines);
// Sets every line's tax total from its tax amounts by type.
void SalePurchase_SetLineTaxTotals(std::vector<SalePurchaseLine>* lines);
