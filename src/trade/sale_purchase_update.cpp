// Recording a stored sale or purchase again (sale_purchase_update.h).
#include "trade/sale_purchase_update.h"

#include <cmath>
#include <cstring>

#include "cards/card_terms.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "objects/document_numbers.h"
#include "objects/document_snapshot.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_texts.h"
#include "objects/transaction_type_tests.h"
#include "setup/payment_terms.h"
#include "trade/receipt_tests.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sale_purchase_saving.h"

namespace {

constexpr std::int32_t kFieldWholeDocument = 7875;
constexpr std::int16_t kSaleReferenceList = 128;
constexpr int kSlotDeposit = sale::kSlots + 2 * 8;
constexpr int kSlot4 = sale::kSlots + 4 * 8;
constexpr int kSlot6 = sale::kSlots + 6 * 8;
constexpr std::int32_t kLinkedSaleDeposit = 9;
constexpr std::int32_t kLinkedPurchaseDeposit = 16;
constexpr std::int32_t kLinkedReceivables = 6;
constexpr std::int32_t kLinkedPayables = 12;
constexpr std::int16_t kSalesTexts = 20006;
constexpr std::int32_t kRecordModeStoredOrder = 5;
constexpr std::int32_t kRecordModeChangeable = 2;

double R2(double x) { return RoundToDecimals(2, x); }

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

// The three texts of the document's text record: set ones written, empty
// ones removed.
std::int32_t RewriteTexts(const SalePurchaseHeader& h, std::int32_t id, std::int32_t textId) {
  const std::pair<std::int16_t, const std::string*> texts[] = {
      {2, &h.JournalMemoText}, {1, &h.ShipToText}, {3, &h.CommentText}};
  for (const auto& [number, text] : texts) {
    textId = !text->empty() ? SetType27Text(number, kRecordTypeDocument, id, textId, text->c_str())
                            : RemovePackedText(kRecordTypeDocumentText, number, textId);
  }
  return textId;
}

void RewriteFields(std::uint8_t* r, const SalePurchaseHeader& h, std::int32_t id) {
  std::uint32_t flags = GetField<std::uint32_t>(r, sale::kFlags) & ~(sale::kFlagYearEnd | sale::kFlagOption1 |
                                                                       sale::kFlagTaxInclusive);
  if (h.YearEndAdjustment) flags |= sale::kFlagYearEnd;
  if (h.OptionFlag1) flags |= sale::kFlagOption1;
  if (h.TaxInclusive) flags |= sale::kFlagTaxInclusive;
  PutField<std::uint32_t>(r, sale::kFlags, flags);
  PutField<std::int32_t>(r, sale::kSalesperson, h.SalespersonId);
  PutField<std::uint16_t>(r, sale::kCardOptionWord, static_cast<std::uint16_t>(h.CardOptionWord));
  PutField<std::int32_t>(r, sale::kShipVia, h.ShipViaId);
  PutField<std::int32_t>(r, sale::kPromisedDate, h.PromisedDate);
  PutField<std::int32_t>(r, sale::kReferralSource, h.ReferralSourceId);
  PutField<std::int32_t>(r, sale::kCategory, h.CategoryId);
  PutField<std::int16_t>(r, sale::kLayout, static_cast<std::int16_t>(h.Layout));
  PutField<std::int32_t>(r, sale::kFreightTaxCode, h.FreightTaxCodeId);
  PutText(r, sale::kNumber, sale::kNumberLength, h.DocumentNumber, sale::kMaxNumberCharacters);
  const bool referenceChanged =
      std::strncmp(reinterpret_cast<const char*>(r + sale::kCustomerReference), h.CustomerReference,
                   sale::kCustomerReferenceLength) != 0;
  PutText(r, sale::kCustomerReference, sale::kCustomerReferenceLength, h.CustomerReference,
          sale::kMaxReferenceCharacters);
  if (referenceChanged) NotifyListUpdate(static_cast<std::int16_t>(kSaleReferenceList + h.IsPurchase), nullptr, false);
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(h.Date, h.YearEndAdjustment != 0, &yearIndex, &period);
  PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(yearIndex));
  PutField<std::int16_t>(r, sale::kPeriod, period);
  PutField<std::int32_t>(r, sale::kDate, h.Date);
  PutField<std::int32_t>(r, sale::kTextRecord, RewriteTexts(h, id, GetField<std::int32_t>(r, sale::kTextRecord)));
}

std::int16_t UninvoicedReceiptCode(const std::vector<SalePurchaseLine>& lines) {
  std::int16_t code = AnyLinePreviouslyReceived(lines, false) ? 2 : 1;
  if (AllLinesMatchQuantity(lines, false)) code = 3;
  if (AllLinesMatchQuantity(lines, true)) code = 4;
  return code;
}

// Status, receipt code and amounts; the balance due goes back into the header.
void RewriteAmounts(std::uint8_t* r, SalePurchaseDocument* d, std::int16_t statusValue, std::int32_t recordMode,
                    std::int32_t oldCard, double deposit) {
  SalePurchaseHeader& h = d->header;
  if (h.Uninvoiced) {
    PutField<std::int16_t>(r, sale::kStatus, statusValue);
    PutField<std::int16_t>(r, sale::kReceiptCode, UninvoicedReceiptCode(d->lines));
    PutField<double>(r, sale::kSubtotal, h.Subtotal);
    PutField<double>(r, sale::kTaxTotal, h.TaxTotal);
    PutField<double>(r, sale::kFreight, h.Freight);
    PutField<double>(r, sale::kFreightIncludingTax, h.FreightIncludingTax);
    h.BalanceDue = R2(GetField<double>(r, kSlot6) + GetField<double>(r, kSlot4) + h.TaxTotal + h.Subtotal +
                      h.Freight + deposit);
  } else {
    h.BalanceDue = recordMode == kRecordModeChangeable
                       ? R2(GetField<double>(r, sale::kBalanceDue) - GetField<double>(r, sale::kSubtotal))
                       : R2(GetField<double>(r, kSlot6) + GetField<double>(r, kSlot4) + deposit);
    const std::int16_t stored = GetField<std::int16_t>(r, sale::kReceiptCode);
    const bool received = IsPostedTransactionType(stored, 0, nullptr) && AnyLinePreviouslyReceived(d->lines, false);
    PutField<std::int16_t>(r, sale::kReceiptCode, received || stored == 5 ? 5 : 0);
    PutField<double>(r, sale::kSubtotal, 0);
    PutField<double>(r, sale::kTaxTotal, 0);
    PutField<double>(r, sale::kFreight, 0);
    PutField<double>(r, sale::kFreightIncludingTax, h.FreightIncludingTax);
    const std::int16_t status = h.BalanceDue == 0                        ? kStatusClosed
                                : (h.BalanceDue > 0) == (h.IsPurchase != 0) ? kStatusCredit
                                                                           : kStatusOpen;
    PutField<std::int16_t>(r, sale::kStatus, status);
    if (recordMode == kRecordModeStoredOrder && (status == kStatusCredit || status == kStatusClosed)) {
      Card_AddPaymentCounts(oldCard, 1, 0);
    }
  }
  PutField<double>(r, sale::kBalanceDue, h.BalanceDue);
  h.ReceiptCode = GetField<std::int16_t>(r, sale::kReceiptCode);
}

// The deposit an order held moves onto the invoice it has become.
void TransferDeposit(const SalePurchaseHeader& h, std::int32_t id, std::int32_t card, double deposit,
                     const TransactionCurrency& currency) {
  const bool purchase = h.IsPurchase != 0;
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = h.Date;
  header->yearEnd = h.YearEndAdjustment;
  header->journalClass = h.IsPurchase + 1;
  header->sourceKind = header->secondKind = 30 + h.IsPurchase;
  header->memo = NewTextBlock(GetIndString(kSalesTexts, 1).c_str());
  const std::string number = FormatNextDocumentNumber(h.IsPurchase + 1);
  SetNextDocumentNumber(h.IsPurchase + 1, number.c_str());
  SalePurchase_CopyText(header->reference, static_cast<int>(sizeof header->reference), number.c_str(),
                        static_cast<int>(sizeof header->reference) - 1);
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  const double amount = std::fabs(R2(deposit));
  TransactionLine& held = lines[0];
  TransactionLine& owed = lines[1];
  held.account = LinkedAccounts_Get(linked, purchase ? kLinkedPurchaseDeposit : kLinkedSaleDeposit);
  owed.account = LinkedAccounts_Get(linked, purchase ? kLinkedPayables : kLinkedReceivables);
  (deposit >= 0 ? held.credit : held.debit) = amount;
  (deposit >= 0 ? owed.debit : owed.credit) = amount;
  held.card = owed.card = card;
  held.document = owed.document = id;
  held.cardBalanceKind = held.documentBalanceIndex = 2;
  owed.cardBalanceKind = owed.documentBalanceIndex = 1;
  Transaction_AssignCategories(lines, h.CategoryId);
  PostTransactionLines(header, &lines, currency);
  FreeTransaction(&header, &lines);
}

}  // namespace

std::int32_t SalePurchase_Update(std::int32_t documentId, SalePurchaseDocument* document, std::int16_t statusValue,
                                 std::int32_t recordMode, const TransactionCurrency& currency) {
  SalePurchaseHeader& h = document->header;
  SalePurchase_ReverseRecorded(documentId, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
  if (r == nullptr) {
    MarkUpdateForAbort();
    return documentId;
  }
  const std::int32_t oldCard = GetField<std::int32_t>(r, sale::kCard);
  const double deposit = GetField<double>(r, kSlotDeposit);
  RewriteFields(r, h, documentId);
  const std::int32_t oldTerms = GetField<std::int32_t>(r, sale::kTerms);
  const std::int32_t terms = TermsRecordOf(h);
  PutField<std::int32_t>(r, sale::kTerms, terms);
  RewriteAmounts(r, document, statusValue, recordMode, oldCard, deposit);
  TransactionCurrency local = currency;
  local.recordId = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  PutField<std::int32_t>(r, sale::kCurrencyRecord, TransactionCurrency_SaveFor(&local, kRecordTypeDocument, documentId));
  MarkRecordChanged(kFieldWholeDocument, documentId);
  ReleaseRecord(kRecordTypeDocument, documentId);
  const TaxSummaryArray entries{h.TaxSummary.data(), static_cast<std::int32_t>(h.TaxSummary.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{h.TaxCodeLinks.data(), static_cast<std::int32_t>(h.TaxCodeLinks.size() / kComponentPairSize)};
  RebuildAmountHistory(kRecordTypeDocument, documentId, &entries, &pairs);
  if (oldTerms != terms && oldTerms != 0 && !IsTermsRecordInUse(oldTerms)) DeleteRecord(kRecordTypePaymentTerms, oldTerms);
  SalePurchase_NotifyChanged(documentId);
  SalePurchase_SaveLines(document, documentId, local, true);
  // The state taken when the document was loaded notes what the change altered.
  if (h.AuditSnapshot != nullptr) {
    h.AuditSnapshot->Rebind(documentId);
    h.AuditSnapshot->WriteAuditEntries();
  }
  if (deposit != 0 && h.Uninvoiced == 0) TransferDeposit(h, documentId, oldCard, deposit, local);
  return documentId;
}
