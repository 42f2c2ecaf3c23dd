// Terms of the sale or purchase being entered (see transaction_terms.h).
#include "trade/transaction_terms.h"

#include "cards/card_window.h"
#include "cards/credit_terms_window.h"
#include "objects/record_texts.h"
#include "trade/historical_documents.h"
#include "trade/historical_entry_window.h"
#include "trade/sales_window_state.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The document of the mode's window, null when it holds none; its kind
// and changed mark.
SalePurchaseDocument* DocumentOfMode(std::int32_t mode, std::int32_t* kind, bool** changed, std::int32_t* recordId) {
  if (mode == kSaleTermsMode || mode == kSaleTermsMode - 1) {
    const std::int32_t side = kSaleTermsMode - mode;
    SalesWindowState& s = SalesWindow_State(side);
    *kind = side == 1 ? kPurchasesWindowKind : kSalesWindowKind;
    *changed = &s.changed;
    *recordId = s.recordId;
    return s.document.header.CardId != 0 ? &s.document : nullptr;
  }
  if (mode == kHistoricalTermsMode || mode == kHistoricalTermsMode - 1) {
    const std::int32_t side = kHistoricalTermsMode - mode;
    HistoricalEntryState& s = HistoricalEntry_State(side);
    *kind = side == 1 ? kHistoricalPurchaseKind : kHistoricalSaleKind;
    *changed = &s.changed;
    *recordId = s.recordId;
    return s.hasDocument ? &s.document : nullptr;
  }
  return nullptr;
}

TermsValues TermsOf(const SalePurchaseHeader& h) {
  TermsValues t;
  t.rule = h.TermsDueType;
  t.days1 = h.TermsDiscountDays;
  t.days2 = h.TermsBalanceDueDays;
  t.discount = h.TermsDiscountPercent;
  t.lateCharge = h.TermsLateChargePercent;
  return t;
}

bool SameTerms(const TermsValues& a, const TermsValues& b) {
  return a.rule == b.rule && a.days1 == b.days1 && a.days2 == b.days2 && a.discount == b.discount &&
         a.lateCharge == b.lateCharge;
}

bool AccessTerms(std::int32_t mode, TransactionTerms* terms, bool store) {
  std::int32_t kind = 0;
  bool* changed = nullptr;
  std::int32_t recordId = 0;
  SalePurchaseDocument* d = DocumentOfMode(mode, &kind, &changed, &recordId);
  if (d == nullptr) return false;
  SalePurchaseHeader& h = d->header;
  if (!store) {
    terms->terms = TermsOf(h);
    terms->card = h.CardId;
    terms->recordId = recordId;
    terms->number = h.DocumentNumber;
    terms->date = h.Date;
    terms->total = h.Subtotal;
    terms->amountDue = h.BalanceDue;
    return true;
  }
  if (SameTerms(terms->terms, TermsOf(h))) return true;
  h.TermsDueType = terms->terms.rule;
  h.TermsDiscountDays = terms->terms.days1;
  h.TermsBalanceDueDays = terms->terms.days2;
  h.TermsDiscountPercent = terms->terms.discount;
  h.TermsLateChargePercent = terms->terms.lateCharge;
  *changed = true;
  const std::int32_t window = FindWindowSlot(kind);
  if (window >= 0) InvalidateWindowClient(window);
  return true;
}

}  // namespace

void InstallTransactionTermsAccess() { SetTransactionTermsAccess(AccessTerms); }

void OpenTransactionTerms(std::int32_t mode) { OpenDefaultTerms(mode); }

sys::CString TransactionTerms_Text(const SalePurchaseHeader& h) {
  return FormatPaymentTerms(h.TermsDueType, h.TermsDiscountDays, h.TermsDiscountPercent, h.TermsBalanceDueDays);
}
