// Posting a sale's or purchase's journal (sale_purchase_journal_posting.h).
#include "trade/sale_purchase_journal_posting.h"

#include <string>
#include <vector>

#include "core/memory.h"
#include "ledger/category_allocation.h"
#include "inventory/cost_adjustments.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/transaction_type_tests.h"
#include "objects/posting.h"
#include "trade/card_payment.h"
#include "trade/sale_purchase_document_journal.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_item_moves.h"
#include "trade/sale_purchase_posting_plan.h"

namespace {

// The payment posts as a journal of its own, so it has its own class and source kind; the
// document's journal takes IsPurchase + 1 and the header's SourceKind instead.
constexpr std::int32_t kSalePaymentJournal = 4;
constexpr std::int32_t kPurchasePaymentJournal = 3;
constexpr std::int32_t kSalePaymentSourceKind = 30;
constexpr std::int32_t kPurchasePaymentSourceKind = 31;


// Builds the lines, wraps them in a header, posts and frees both, then adds to the card's period
// history. The subtotal for that history comes out of the line building, so the two can't be
// separated.
void PostDocument(SalePurchaseDocument* document, std::int32_t documentId, const TransactionCurrency& currency,
                  const LinkedAccountBlock& linked, const std::vector<double>& saleCosts) {
  SalePurchaseHeader& h = document->header;
  TransactionLine* lines = nullptr;
  double subtotal = 0;
  // When no lines are built, neither a journal nor a history entry follows.
  if (!SalePurchase_BuildDocumentLines(*document, documentId, linked, &lines, &subtotal, saleCosts)) return;
  // The class is 1 for a sale and 2 for a purchase whose flag is 1. This call also empties
  // JournalMemoText, so the memo can't be read from the document afterwards.
  TransactionHeader* header =
      SalePurchase_NewJournalHeader(h, h.IsPurchase + 1, h.SourceKind, &h.JournalMemoText, h.DocumentNumber);
  // The categories have to be on the lines before they post, as the lines are freed right after.
  Transaction_AssignCategories(lines, h.CategoryId);
  PostTransactionLinesWithCurrency(header, &lines, currency);
  FreeTransaction(&header, &lines);
  // Receiving items posts a journal but leaves the card's history alone.
  if (PostingPlan_Of(h).receiving) return;
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(h.Date, h.YearEndAdjustment != 0, &yearIndex, &period);
  SalePurchase_AddCardHistories(h, currency, yearIndex, period, subtotal);
}

// The document's items move first (their costs read before anything is
// written), then its journal posts; the sales whose cost the movements
// changed are corrected last.
void PostItemsAndDocument(SalePurchaseDocument* document, std::int32_t documentId,
                          const TransactionCurrency& currency, const LinkedAccountBlock& linked,
                          bool purgeReplaced) {
  const SalePurchaseHeader& h = document->header;
  ItemCostCache cache;
  ItemCostCache_Init(&cache);
  CostAdjustmentList adjustments;
  CostAdjustmentList_Init(&adjustments);
  const std::vector<double> saleCosts = SalePurchase_SaleLineCosts(*document, &cache);
  // Both item moves collect into the same adjustments list, which is posted once, after the
  // document's own journal.
  SalePurchase_MoveBoughtItems(*document, currency, &adjustments);
  // Has to follow the bought lines' move: only then is it settled which replaced supply lines were
  // carried over. Run earlier, it would also settle layers the new lines are about to take over.
  if (purgeReplaced && h.IsPurchase != 0) CostLayer_PurgeReplacedSupplyLines();
  SalePurchase_MoveSoldItems(*document, documentId, saleCosts, &cache, currency, &adjustments);
  // The same order holds for sales: the sold lines move first, then the replaced sale lines left
  // over are settled.
  if (purgeReplaced && SalePurchase_CostsSales(h)) CostLayer_PurgeReplacedSaleLines();
  // The costs are worked out for any document, but reach the journal only for a sale that takes
  // cost of sales; others pass an empty vector.
  PostDocument(document, documentId, currency, linked,
               SalePurchase_CostsSales(h) ? saleCosts : std::vector<double>{});
  // A conversion of received items into a bill posts no cost adjustments, even when the moves have
  // listed some.
  if (!PostingPlan_Of(h).conversion && !adjustments.entries.empty()) {
    const std::string memo = FormatCostAdjustmentMemo(h.DocumentNumber, h.IsPurchase != 0 ? 27 : 26, 0);
    PostCostAdjustments(adjustments.entries, h.Date, h.YearEndAdjustment, memo.c_str());
  }
  CostAdjustmentList_Free(&adjustments);
  ItemCostCache_Free(&cache);
}

// Works like PostDocument, but with the payment's memo and number, and leaves without a journal
// when there are no payment lines to build.
void PostPayment(SalePurchaseDocument* document, std::int32_t documentId, const TransactionCurrency& currency,
                 const LinkedAccountBlock& linked) {
  SalePurchaseHeader& h = document->header;
  TransactionLine* lines = nullptr;
  if (!SalePurchase_BuildPaymentLines(*document, documentId, linked, &lines)) return;
  const bool purchase = h.IsPurchase != 0;
  TransactionHeader* header = SalePurchase_NewJournalHeader(
      h, purchase ? kPurchasePaymentJournal : kSalePaymentJournal,
      purchase ? kPurchasePaymentSourceKind : kSalePaymentSourceKind, &h.PaymentMemoText, h.PaymentNumber);
  // The payee's address passes to the journal as the memo does and is emptied in the document; a
  // caller that may fail later has to keep its own copy.
  header->secondText = NewTextBlock(h.PayeeAddressText.c_str());
  h.PayeeAddressText.clear();
  // The details are the caller's: posted with the first line, never freed here.
  PaymentDetails details{};
  if (h.PaidTodayDetails != nullptr) {
    details = *h.PaidTodayDetails;
    // Points at the local copy, so the pointer is good only until this function returns.
    header->payment = &details;
  }
  Transaction_AssignCategories(lines, 0);
  // The first posted line's id identifies the payment to the card charge below; an id of 0 or less
  // charges nothing.
  const std::int32_t first = PostTransactionLines(header, &lines, currency);
  // A card checked for charging is charged once the recording commits.
  if (!purchase && first > 0 && GetCardProcessingMode() == kCardProcessingCharge) CardPayment_ChargeAfterCommit(first);
  // The header must let go of the details before it is freed, because they live on the stack and
  // not in a block of their own.
  header->payment = nullptr;
  FreeTransaction(&header, &lines);
}

}  // namespace

// The caller owns the returned header and releases it with FreeTransaction once it has posted.
// Fields not set here stay 0 from the zeroed block.
TransactionHeader* SalePurchase_NewJournalHeader(const SalePurchaseHeader& h, std::int32_t journalClass,
                                                 std::int32_t sourceKind, std::string* memo, const char* reference) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = h.Date;
  header->yearEnd = h.YearEndAdjustment;
  header->journalClass = journalClass;
  header->sourceKind = sourceKind;
  header->secondKind = sourceKind;
  header->memo = NewTextBlock(memo->c_str());
  memo->clear();
  // The limit of one less than the field's size leaves room for the terminating null.
  SalePurchase_CopyText(header->reference, static_cast<int>(sizeof header->reference), reference,
                        static_cast<int>(sizeof header->reference) - 1);
  return header;
}

void SalePurchase_PostJournal(SalePurchaseDocument* document, std::int32_t documentId,
                              const TransactionCurrency& currency, bool purgeReplaced) {
  // Chosen by the transaction's currency and used for both the document and its payment.
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  // An order or quote builds no transaction of its own, only its deposit.
  const SalePurchaseHeader& h = document->header;
  // Received items post although they are uninvoiced: a purchase with Uninvoiced 1 at the
  // receiving stage goes through here, while a plain order with Uninvoiced 1 skips to its payment.
  if (h.Uninvoiced == 0 || PostingPlan_Of(h).receiving) {
    PostItemsAndDocument(document, documentId, currency, linked, purgeReplaced);
  } else if (purgeReplaced && h.IsPurchase != 0 && IsPostedTransactionType(h.ReceiptCodeAsLoaded, 0, nullptr)) {
    // The document had posted items when loaded but posts none now, so PostItemsAndDocument does
    // not run and the old supply layers must be settled here.
    CostLayer_PurgeReplacedSupplyLines();
  }
  PostPayment(document, documentId, currency, linked);
}
