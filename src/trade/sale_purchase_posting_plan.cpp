// The posting plan of a sale or purchase (sale_purchase_posting_plan.h).
#include "trade/sale_purchase_posting_plan.h"

#include "objects/transaction_type_tests.h"

namespace {

constexpr std::int32_t kLinkedReceivables = 6;
constexpr std::int32_t kLinkedPayables = 12;
constexpr std::int32_t kLinkedReceivedItems = 14;
constexpr std::int32_t kHistoricalSaleKind = 8;
constexpr std::int32_t kHistoricalPurchaseKind = 9;

// Receipt codes 2, 3, 4, 6 and 7: the document holds items received.
bool HoldsReceipts(std::int32_t receiptCode) {
  static const int kAny = 1;
  return IsPostedTransactionType(receiptCode, kAny, &kAny);
}

}  // namespace

// Reads nothing but the header, so the posting steps can each ask for the plan again and get the
// same answer while the header's fields stand.
PostingPlan PostingPlan_Of(const SalePurchaseHeader& header) {
  PostingPlan plan;
  const bool purchase = header.IsPurchase != 0;
  const bool uninvoiced = header.Uninvoiced != 0;
  plan.receiving =
      purchase && ((uninvoiced && header.DocumentStage == kStageReceiveItems) || HoldsReceipts(header.ReceiptCode));
  // Codes 6 and 7 also count as holding receipts, so a conversion is receiving too; the two flags
  // are not alternatives.
  plan.conversion = purchase && uninvoiced && TxnType_Is6or7(header.ReceiptCode);
  plan.historical = header.SourceKind == kHistoricalSaleKind || header.SourceKind == kHistoricalPurchaseKind;
  if (!purchase) {
    plan.documentLinkedAccount = kLinkedReceivables;
  } else {
    plan.documentLinkedAccount = HoldsReceipts(header.ReceiptCode) ? kLinkedReceivedItems : kLinkedPayables;
  }
  return plan;
}

// With freight, no tax line and 3 type-1 accounts, a receiving purchase reserves 1 + 1 + 1 = 3
// lines, since the accounts share one; otherwise it is 1 + 1 + 0 + 3 = 5.
std::int32_t ReservedHeaderLines(bool receiving, bool hasFreight, bool taxLine, std::int32_t type1Accounts) {
  const std::int32_t freight = hasFreight ? 1 : 0;
  const std::int32_t tax = taxLine ? 1 : 0;
  if (receiving) return 1 + freight + (type1Accounts > 0 ? 1 : tax);
  return 1 + freight + tax + type1Accounts;
}
