// The reversal of a recorded sale or purchase (sales_window_reversal.h).
#include "trade/sales_window_reversal.h"

#include <string>

#include "core/rounding.h"
#include "data/preferences.h"
#include "objects/sale_purchase_records.h"
#include "timebilling/slip_billing.h"

namespace {

constexpr std::int16_t kPrefSalesReversalOption = 762;
constexpr std::int16_t kPrefPurchasesReversalOption = 763;

double NegatedR2(double x) { return x != 0 ? RoundToDecimals(2, -x) : 0; }

}  // namespace

bool SalePurchase_MakeReversal(std::int32_t storedId, const SalePurchaseDocument& shown, const char* memo,
                               SalePurchaseDocument* reversal) {
  if (!SalePurchase_LoadDocumentReversed(storedId, reversal, nullptr)) return false;
  SalePurchaseHeader& h = reversal->header;
  h.JournalMemoText = std::string(memo) + h.DocumentNumber;
  h.DocumentNumber[0] = '\0';
  h.PaidToday = h.AmountApplied = 0;
  h.RecordStamp = 0;
  h.SetId = 0;
  h.LinkedDocumentId = 0;
  h.AuditSnapshot.reset();
  h.BalanceDue = RoundToDecimals(2, h.TaxTotal + h.Subtotal + h.Freight);
  const std::int16_t option = h.IsPurchase != 0 ? kPrefPurchasesReversalOption : kPrefSalesReversalOption;
  h.OptionFlag1 = GetPreferenceFlag(option) != 0 ? 1 : 0;
  for (std::size_t i = 0; i < reversal->lines.size(); ++i) {
    SalePurchaseLine& l = reversal->lines[i];
    if (i < shown.lines.size()) l.DescriptionText = shown.lines[i].DescriptionText;
    l.CostOfGoods = NegatedR2(l.CostOfGoods);
    l.BackorderQuantity = 0;
    l.ReversedLineRecordId = l.LineRecordId;
    l.LineRecordId = 0;
  }
  if (h.IsPurchase == 0 && h.Layout == kLayoutTimeBilling) SlipBillings_Reverse(storedId);
  return true;
}
