// Building a sale's or purchase's own journal (sale_purchase_document_journal.h).
#include "trade/sale_purchase_document_journal.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "trade/sale_purchase_item_moves.h"
#include "trade/sale_purchase_journal_lines.h"
#include "trade/sale_purchase_posting_plan.h"
#include "trade/sale_purchase_tax_lines.h"

namespace {

constexpr std::int32_t kLinkedSaleFreight = 8;
constexpr std::int32_t kLinkedPurchaseFreight = 15;
constexpr std::int32_t kSlotSubtotal = 0;
constexpr std::int32_t kSlotTax = 3;
constexpr std::int32_t kSlotFreight = 5;
constexpr std::int32_t kLinkedSalePayment = 7;
constexpr std::int32_t kLinkedSaleDeposit = 9;
constexpr std::int32_t kLinkedPurchasePayment = 13;
constexpr std::int32_t kLinkedPurchaseDeposit = 16;
constexpr std::int32_t kSlotPayment = 1;
constexpr std::int32_t kSlotDeposit = 2;
constexpr std::int16_t kAppliesToDocument = 1;
constexpr std::int16_t kLineKindHeading = 2;
constexpr std::int32_t kLinkedReceivables = 6;
constexpr std::int16_t kReceiptFromShipped = 5;

double R2(double x) { return RoundToDecimals(2, x); }

// Tax types that become part of a purchase's cost.
bool IsCostTaxType(std::int32_t type) {
  return type == 1 || type == 2 || type == 4 || type == 6 || type == 9 || type == 10;
}
// Tax types that post to their code's purchases account.
bool IsSeparateTaxType(std::int32_t type) { return type == 3 || type == 5 || type == 7 || type == 8; }

struct Build {
  const SalePurchaseDocument& document;
  const PostingPlan plan;
  std::int32_t documentAccount;
  std::int32_t headerLines;
  TransactionLine** lines;
  std::int32_t documentId;
  double subtotal = 0;
  double receivedTax = 0;  // the cost taxes of what a receiving document received
  double ignored = 0;
};

bool AnyLineReceived(const SalePurchaseDocument& document) {
  for (const SalePurchaseLine& line : document.lines) {
    if (line.PreviouslyReceived != 0) return true;
  }
  return false;
}

// An amount of the document as a whole: a tax or the freight.
void AddAmount(Build* b, std::int32_t account, double amount) {
  JournalLines_AddAmount(b->headerLines, b->lines, JournalLineTarget{account, 0, 0, 0, 0, 0}, amount, 0, &b->ignored);
}

// Where a line's amount goes: its own account, else the item's income
// account (sale), expense account (purchase) or, for a purchase of an
// inventoried item, its asset account with the items bought and no job.
struct LinePosting {
  JournalLineTarget target;
  double quantity = 0;
  bool inventoriedPurchase = false;
};

// A purchase line posts what it received on a receiving document; a
// received quantity taken back to 0 still counts as an item movement.
LinePosting LinePostingOf(const SalePurchaseLine& line, bool purchase, bool receiving) {
  LinePosting p{{line.AccountId, line.JobId, 0, line.LineRecordId, line.LineFlag0, 0}};
  const std::uint8_t* r = line.ItemId != 0 ? UseRecordAtLeast(kRecordTypeItem, line.ItemId, item::kSize) : nullptr;
  if (r == nullptr) return p;
  const double x = SalePurchaseLine_PostedQuantity(line, receiving);
  const double y = SalePurchaseLine_PostedQuantityAsLoaded(line, receiving);
  const bool zeroedReceipt = receiving && R2(line.Amount) == 0 && RoundToDecimals(4, y) != 0 &&
                             RoundToDecimals(4, x) == 0;
  p.inventoriedPurchase = purchase && GetField<std::int16_t>(r, item::kInventoried) != 0 &&
                          (x != 0 || line.Amount != 0 || zeroedReceipt);
  if (p.inventoriedPurchase) {
    const double itemsPerUnit = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
    p.quantity = RoundToDecimals(3, -(itemsPerUnit * x));
    p.target.item = line.ItemId;
  }
  if (p.target.account == 0) {
    p.target.account = GetField<std::int32_t>(r, !purchase ? item::kIncomeAccount
                                                 : p.inventoriedPurchase ? item::kAssetAccount
                                                                         : item::kCostAccount);
    if (p.inventoriedPurchase) p.target.job = 0;
  }
  ReleaseRecord(kRecordTypeItem, line.ItemId);
  return p;
}

void AddLineAmounts(Build* b, std::vector<JournalLineTarget>* targets) {
  const bool purchase = b->document.header.IsPurchase != 0;
  for (const SalePurchaseLine& line : b->document.lines) {
    const LinePosting p = LinePostingOf(line, purchase, b->plan.receiving);
    targets->push_back(p.target);
    const bool moves = line.Amount != 0 || (p.inventoriedPurchase && p.quantity != 0);
    if (!moves || line.LineKind == kLineKindHeading) continue;
    JournalLines_AddAmount(b->headerLines, b->lines, p.target, line.Amount, p.quantity, &b->subtotal);
  }
}

void AddSaleTaxes(Build* b) {
  const TaxSummary& summary = b->document.header.TaxSummary;
  for (std::size_t i = 0; i + kTaxLineEntrySize <= summary.size(); i += kTaxLineEntrySize) {
    const std::uint8_t* e = summary.data() + i;
    const double tax = GetField<double>(e, tax_entry::kTax);
    // Type 1 tax stays out of the tax total the receivable carries, so it
    // posts nothing on a sale and the journal balances.
    const std::int16_t type = GetField<std::int16_t>(e, tax_entry::kCodeType);
    if (type == 0 || type == 1 || tax == 0) continue;
    const std::int32_t account =
        b->plan.historical ? b->documentAccount : GetTaxCodeAccount40(GetField<std::int32_t>(e, tax_entry::kCode));
    AddAmount(b, account, tax);
  }
}

// The taxes of one code that join the cost: a consolidated code's cost
// types, or the code's own type when it is one.
void AddCostTaxes(Build* b, std::int32_t code, const double* taxByType, const JournalLineTarget& target) {
  if (code == 0) return;
  const std::int32_t type = GetTaxCodeType(code);
  double* total = b->plan.receiving ? &b->receivedTax : &b->ignored;
  for (std::int32_t t = 1; t < kTaxTypeCount; ++t) {
    if (!IsCostTaxType(t) || taxByType[t] == 0 || (type != 0 && type != t)) continue;
    JournalLines_AddAmount(b->headerLines, b->lines, target, taxByType[t], 0, total);
  }
}

// A receiving document books the cost taxes of the lines that received
// something (and of the freight once any did) and no separate taxes.
void AddPurchaseTaxes(Build* b, const LinkedAccountBlock& linked, const std::vector<JournalLineTarget>& targets) {
  const SalePurchaseHeader& h = b->document.header;
  const bool receiving = b->plan.receiving;
  const std::int32_t freightAccount = b->plan.historical || receiving
                                          ? b->documentAccount
                                          : LinkedAccounts_Get(linked, kLinkedPurchaseFreight);
  if (!receiving || AnyLineReceived(b->document)) {
    AddCostTaxes(b, h.FreightTaxCodeId, h.FreightTax, JournalLineTarget{freightAccount, 0, 0, 0, 0, 0});
  }
  for (std::size_t i = 0; i < b->document.lines.size(); ++i) {
    const SalePurchaseLine& line = b->document.lines[i];
    if (receiving && line.PreviouslyReceived == 0) continue;
    AddCostTaxes(b, line.TaxCodeId, line.Tax, targets[i]);
  }
  if (receiving) return;
  const TaxSummary& summary = h.TaxSummary;
  for (std::size_t i = 0; i + kTaxLineEntrySize <= summary.size(); i += kTaxLineEntrySize) {
    const std::uint8_t* e = summary.data() + i;
    const double tax = GetField<double>(e, tax_entry::kTax);
    if (!IsSeparateTaxType(GetField<std::int16_t>(e, tax_entry::kCodeType)) || tax == 0) continue;
    const std::int32_t account =
        b->plan.historical ? b->documentAccount : GetTaxCodeAccount44(GetField<std::int32_t>(e, tax_entry::kCode));
    AddAmount(b, account, tax);
  }
}

// A header line on the document's account: the absolute value, in the
// debit when the signed value is 0 or above.
void SetHeaderLine(TransactionLine* line, std::int32_t account, std::int32_t card, std::int32_t documentId,
                   double value, std::int32_t slot, bool appliesToDocument) {
  line->account = account;
  line->card = card;
  line->document = documentId;
  line->cardBalanceKind = appliesToDocument ? kAppliesToDocument : 0;
  line->documentBalanceIndex = slot;
  const double amount = R2(std::fabs(value));
  if (value >= 0) {
    line->debit = amount;
  } else {
    line->credit = amount;
  }
}

std::int32_t TaxCodeAccount44(const std::uint8_t* e) {
  return GetTaxCodeAccount44(GetField<std::int32_t>(e, tax_entry::kCode));
}

// A purchase that does not receive: per type-1 tax account the sum of its
// type-1 tax, on no card; the other taxes on the payable's tax line.
void SetType1HeaderLines(Build* b, TransactionLine* l, const std::vector<std::int32_t>& type1,
                         std::int32_t afterFreight) {
  const SalePurchaseHeader& h = b->document.header;
  double others = 0;
  std::vector<double> perAccount(type1.size(), 0);
  const TaxSummary& summary = h.TaxSummary;
  for (std::size_t i = 0; i + kTaxLineEntrySize <= summary.size(); i += kTaxLineEntrySize) {
    const std::uint8_t* e = summary.data() + i;
    const std::int16_t type = GetField<std::int16_t>(e, tax_entry::kCodeType);
    const double tax = GetField<double>(e, tax_entry::kTax);
    if (type == 1) {
      for (std::size_t a = 0; a < type1.size(); ++a) {
        if (type1[a] == TaxCodeAccount44(e)) perAccount[a] += tax;
      }
    } else if (type != 0) {
      others += tax;
    }
  }
  for (std::size_t a = 0; a < type1.size(); ++a) {
    const std::int32_t account = b->plan.historical ? b->documentAccount : type1[a];
    SetHeaderLine(&l[afterFreight + static_cast<std::int32_t>(a)], account, 0, 0, perAccount[a], kSlotSubtotal, false);
  }
  if (R2(others) != 0) SetHeaderLine(&l[1], b->documentAccount, h.CardId, b->documentId, others, kSlotTax, true);
}

// The cost of the items a sale takes: the cost-of-sales account of each
// item (with the line's job) is debited and its stock, on the item's asset
// account with the items that leave, credited; a sale made from shipped
// items credits the receivable instead. Activities in the time-billing
// layout take no cost. The costs are the stock's, in the local currency:
// their lines gather among themselves and keep their amounts when the
// document is in another currency.
void AddCostOfSales(Build* b, const LinkedAccountBlock& linked, const std::vector<double>& costs) {
  const SalePurchaseHeader& h = b->document.header;
  const std::int32_t first = LineCount(*b->lines);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < b->document.lines.size() && i < costs.size(); ++i) {
      const SalePurchaseLine& line = b->document.lines[i];
      const std::uint8_t* r =
          line.ItemId != 0 ? UseRecordAtLeast(kRecordTypeItem, line.ItemId, item::kSize) : nullptr;
      if (r == nullptr) continue;
      const bool activity = RecordImageKind(r) != kKindItemRecord;
      const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
      const double itemsPerUnit = GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
      JournalLineTarget target{0, 0, 0, line.LineRecordId, line.LineFlag0, 1};
      double amount = 0;
      double quantity = 0;
      if (pass == 0) {
        target.account = GetField<std::int32_t>(r, item::kCostAccount);
        target.job = line.JobId;
        amount = R2(-costs[i]);
      } else {
        target.account = h.ReceiptCode == kReceiptFromShipped ? LinkedAccounts_Get(linked, kLinkedReceivables)
                                                              : GetField<std::int32_t>(r, item::kAssetAccount);
        target.item = line.ItemId;
        amount = costs[i];
        if (inventoried) quantity = RoundToDecimals(3, -(itemsPerUnit * line.Quantity));
      }
      ReleaseRecord(kRecordTypeItem, line.ItemId);
      if ((h.Layout == kLayoutTimeBilling && activity) || (pass == 1 && !inventoried)) continue;
      if (target.account == 0 || (amount == 0 && quantity == 0)) continue;
      JournalLines_AddAmount(first, b->lines, target, amount, quantity, &b->ignored);
    }
  }
  for (std::int32_t i = first; i < LineCount(*b->lines); ++i) (*b->lines)[i].noCurrency = 1;
}

// The account the money of a paid-today payment goes to or comes from:
// for a card in the local currency the one the header's payment-account
// block names (the sales window's deposit choice), else, or when it names
// none, the receipts or bill-payment account of the transaction's
// currency.
std::int32_t MoneyAccount(const SalePurchaseHeader& h, const LinkedAccountBlock& linked) {
  const std::int32_t fallback =
      LinkedAccounts_Get(linked, h.IsPurchase != 0 ? kLinkedPurchasePayment : kLinkedSalePayment);
  if (h.PaymentDetails == nullptr || GetCardCurrency(h.CardId) != 0) return fallback;
  std::int32_t named = 0;
  std::memcpy(&named, h.PaymentDetails + sizeof named, sizeof named);
  return named != 0 ? named : fallback;
}

}  // namespace

bool SalePurchase_BuildDocumentLines(const SalePurchaseDocument& document, std::int32_t documentId,
                                     const LinkedAccountBlock& linked, TransactionLine** lines, double* subtotal,
                                     const std::vector<double>& saleCosts) {
  const SalePurchaseHeader& h = document.header;
  const bool purchase = h.IsPurchase != 0;
  Build b{document, PostingPlan_Of(h), 0, 0, lines, documentId};
  const bool receiving = b.plan.receiving;
  if (h.Uninvoiced != 0 && !receiving) return false;
  b.documentAccount = LinkedAccounts_Get(linked, b.plan.documentLinkedAccount);
  const std::vector<std::int32_t> type1 = purchase ? CollectType1TaxAccounts(h.TaxSummary) : std::vector<std::int32_t>{};
  const auto k = static_cast<std::int32_t>(type1.size());
  const bool taxLine = receiving                ? TaxSummary_HasTypes2or4(h.TaxSummary)
                       : purchase && k > 0      ? TaxSummary_HasOtherTaxes(h.TaxSummary)
                                                : h.TaxTotal != 0;
  const bool anyReceived = AnyLineReceived(document);
  const bool freightPosts = h.Freight != 0 && (!receiving || anyReceived);
  b.headerLines = ReservedHeaderLines(receiving, freightPosts, taxLine, k);
  for (std::int32_t i = 0; i < b.headerLines; ++i) Lines_Insert(lines, i);

  std::vector<JournalLineTarget> targets;
  AddLineAmounts(&b, &targets);
  if (!h.TaxSummary.empty() && (taxLine || k > 0) && (!receiving || anyReceived)) {
    if (purchase) {
      AddPurchaseTaxes(&b, linked, targets);
    } else {
      AddSaleTaxes(&b);
    }
  }
  if (freightPosts) {
    const std::int32_t freightAccount =
        b.plan.historical || receiving
            ? b.documentAccount
            : LinkedAccounts_Get(linked, purchase ? kLinkedPurchaseFreight : kLinkedSaleFreight);
    AddAmount(&b, freightAccount, h.Freight);
  }
  if (!saleCosts.empty()) AddCostOfSales(&b, linked, saleCosts);
  *subtotal = b.subtotal;
  if (LineCount(*lines) == b.headerLines) {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, lines);
    return false;
  }

  TransactionLine* l = *lines;
  SetHeaderLine(&l[0], b.documentAccount, h.CardId, documentId, b.subtotal, kSlotSubtotal, true);
  const bool taxHeader = (taxLine && k == 0) || (receiving && k > 0);
  if (taxHeader) {
    SetHeaderLine(&l[1], b.documentAccount, h.CardId, documentId, receiving ? b.receivedTax : h.TaxTotal, kSlotTax,
                  true);
  }
  const std::int32_t freightLine = (taxLine || taxHeader ? 1 : 0) + 1;
  if (freightPosts) {
    SetHeaderLine(&l[freightLine], b.documentAccount, h.CardId, documentId, h.Freight, kSlotFreight, true);
  }
  if (k > 0 && !receiving) SetType1HeaderLines(&b, l, type1, freightLine + (freightPosts ? 1 : 0));
  return true;
}

bool SalePurchase_BuildPaymentLines(const SalePurchaseDocument& document, std::int32_t documentId,
                                    const LinkedAccountBlock& linked, TransactionLine** lines) {
  const SalePurchaseHeader& h = document.header;
  const bool purchase = h.IsPurchase != 0;
  // Paid today carries the purchase sign; a sale's is turned to the money received.
  const double paid = R2(purchase ? h.PaidToday : -h.PaidToday);
  if (paid == 0) return false;
  const bool deposit = h.Uninvoiced != 0;
  Lines_Insert(lines, 0);
  Lines_Insert(lines, 1);
  TransactionLine& money = (*lines)[0];
  TransactionLine& owed = (*lines)[1];
  money.account = MoneyAccount(h, linked);
  owed.account = deposit ? LinkedAccounts_Get(linked, purchase ? kLinkedPurchaseDeposit : kLinkedSaleDeposit)
                         : LinkedAccounts_Get(linked, PostingPlan_Of(h).documentLinkedAccount);
  owed.card = h.CardId;
  owed.document = documentId;
  owed.documentBalanceIndex = deposit ? kSlotDeposit : kSlotPayment;
  owed.cardBalanceKind = owed.documentBalanceIndex;
  // Money comes in on a sale (a debit) and goes out on a purchase (a credit).
  const double amount = std::fabs(paid);
  const bool moneyIn = purchase ? paid < 0 : paid > 0;
  (moneyIn ? money.debit : money.credit) = amount;
  (moneyIn ? owed.credit : owed.debit) = amount;
  return true;
}
