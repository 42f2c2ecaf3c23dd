// Posting a sale's or purchase's journal (sale_purchase_journal_posting.h).
#include "trade/sale_purchase_journal_posting.h"

#include <string>

#include "core/memory.h"
#include "ledger/category_allocation.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "trade/sale_purchase_document_journal.h"

namespace {

constexpr std::int32_t kSalePaymentJournal = 4;
constexpr std::int32_t kPurchasePaymentJournal = 3;
constexpr std::int32_t kSalePaymentSourceKind = 30;
constexpr std::int32_t kPurchasePaymentSourceKind = 31;

// A fresh header with the date, year-end flag, kinds, memo (taken from the
// text, which is emptied) and reference.
TransactionHeader* NewHeader(const SalePurchaseHeader& h, std::int32_t journalClass, std::int32_t sourceKind,
                             std::string* memo, const char* reference) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = h.Date;
  header->yearEnd = h.YearEndAdjustment;
  header->journalClass = journalClass;
  header->sourceKind = sourceKind;
  header->secondKind = sourceKind;
  header->memo = NewTextBlock(memo->c_str());
  memo->clear();
  SalePurchase_CopyText(header->reference, sizeof header->reference, reference, sizeof header->reference - 1);
  return header;
}

void PostDocument(SalePurchaseDocument* document, std::int32_t documentId, const TransactionCurrency& currency,
                  const LinkedAccountBlock& linked) {
  SalePurchaseHeader& h = document->header;
  TransactionLine* lines = nullptr;
  double subtotal = 0;
  if (!SalePurchase_BuildDocumentLines(*document, documentId, linked, &lines, &subtotal)) return;
  TransactionHeader* header = NewHeader(h, h.IsPurchase + 1, h.SourceKind, &h.JournalMemoText, h.DocumentNumber);
  Transaction_AssignCategories(lines, h.CategoryId);
  PostTransactionLinesWithCurrency(header, &lines, currency);
  FreeTransaction(&header, &lines);
}

void PostPayment(SalePurchaseDocument* document, std::int32_t documentId, const TransactionCurrency& currency,
                 const LinkedAccountBlock& linked) {
  SalePurchaseHeader& h = document->header;
  TransactionLine* lines = nullptr;
  if (!SalePurchase_BuildPaymentLines(*document, documentId, linked, &lines)) return;
  const bool purchase = h.IsPurchase != 0;
  TransactionHeader* header =
      NewHeader(h, purchase ? kPurchasePaymentJournal : kSalePaymentJournal,
                purchase ? kPurchasePaymentSourceKind : kSalePaymentSourceKind, &h.PaymentMemoText, h.PaymentNumber);
  header->secondText = NewTextBlock(h.PayeeAddressText.c_str());
  h.PayeeAddressText.clear();
  Transaction_AssignCategories(lines, 0);
  PostTransactionLines(header, &lines, currency);
  FreeTransaction(&header, &lines);
}

}  // namespace

void SalePurchase_PostJournal(SalePurchaseDocument* document, std::int32_t documentId,
                              const TransactionCurrency& currency) {
  const LinkedAccountBlock linked = LinkedAccounts_Construct(currency.currency);
  PostDocument(document, documentId, currency, linked);
  PostPayment(document, documentId, currency, linked);
}
