// Line and card checks before recording a sale or purchase
// (sales_window_checks.h).
#include "trade/sales_window_checks.h"

#include <cmath>

#include "cards/card_services.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

// Line checks walk the lines in order and stop at the first fault, answering its zero-based index
// or -1, so a later fault shows only once the earlier one is cured. One of them also fills in
// missing locations as it goes, so it changes the caller's lines. The card checks read what they
// need from the card record and release it before deciding.
constexpr std::int32_t kPrimaryLocation = 1;
constexpr int kCardBalance = card::kBalanceBase + 8;

double R3(double x) { return RoundToDecimals(3, x); }

bool NeedsLocation(const SalePurchaseLine& l) {
  // The item lookup comes last, so it runs only for lines that pass the plain field tests.
  return l.ItemId != 0 && l.LineKind == 0 && l.LocationId == 0 && Item_IsInventoried(l.ItemId) != 0;
}

}  // namespace

bool SalesWindow_NeedsLocations(bool changed, std::int32_t stage, std::int32_t layout) {
  return changed && stage != kStageQuote && layout == kLayoutItem;
}

std::int32_t Lines_FirstWithoutLocation(std::vector<SalePurchaseLine>* lines, bool severalLocations) {
  for (std::size_t i = 0; i < lines->size(); ++i) {
    SalePurchaseLine& l = (*lines)[i];
    if (!NeedsLocation(l)) continue;
    if (severalLocations) return static_cast<std::int32_t>(i);
    // Written into the caller's line; the loop goes on so that later lines are filled too.
    l.LocationId = kPrimaryLocation;
  }
  return -1;
}

std::int32_t Lines_FirstOverOnHand(const std::vector<SalePurchaseLine>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SalePurchaseLine& l = lines[i];
    if (l.ItemId == 0 || Item_IsInventoried(l.ItemId) == 0) continue;
    const double onHand = ItemLocation_GetOnHand(FindItemLocationRecord(l.ItemId, l.LocationId));
    // Only the line's quantity is rounded: 5.0004 against 5 on hand counts as 5 and passes.
    if (R3(l.Quantity) > onHand) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t Lines_FirstWithoutJob(const std::vector<SalePurchaseLine>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SalePurchaseLine& l = lines[i];
    if (l.JobId == 0 && (l.AccountId != 0 || l.ItemId != 0) && l.Amount != 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

ReceiptFault SalesWindow_CheckReceivedQuantities(const SalePurchaseDocument& d, std::int32_t stageAsLoaded,
                                                 std::int32_t targetStage, std::int32_t* line) {
  // Purchase quantities are negative, so the sign makes them positive for comparing: -10 ordered
  // and -12 received become 10 and 12, a fault.
  const double sign = d.header.IsPurchase != 0 ? -1 : 1;
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    const SalePurchaseLine& l = d.lines[i];
    if (l.ItemId == 0 || Item_IsInventoried(l.ItemId) == 0) continue;
    *line = static_cast<std::int32_t>(i);
    const double q = R3(sign * l.Quantity);
    const double r = R3(sign * (l.ReceivedNow + l.PreviouslyReceived));
    const double p = R3(sign * l.PreviouslyReceivedAsLoaded);
    // Lines going from order to invoice get this test alone. With 5 received before, a back order
    // of 1 plus 2 previously received gives 3, below 5, and is refused.
    if (stageAsLoaded == kStageOrder && targetStage == kStageInvoice) {
      if (p != 0 && R3(sign * (l.BackorderQuantity + l.PreviouslyReceived)) < p) return kReceivedBelowBefore;
    } else if (targetStage == kStageReceiveItems && q == 0) {
      return kNothingOrdered;
    } else if (q < r) {
      return kReceivedAboveOrdered;
    }
  }
  *line = -1;
  return kReceiptsFine;
}

bool Card_IsOnHold(std::int32_t cardId) {
  const std::uint8_t* r = cardId != 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize) : nullptr;
  // No card, or a record that cannot be read, counts as not on hold.
  if (r == nullptr) return false;
  const bool hold = (GetField<std::uint32_t>(r, card::kFlags) & kFlagCreditHold) != 0;
  ReleaseRecord(kRecordTypeCard, cardId);
  return hold;
}

double Card_CreditExcess(std::int32_t cardId) {
  const std::uint8_t* r = cardId != 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize) : nullptr;
  if (r == nullptr) return 0;
  const bool customer = GetField<std::int16_t>(r, card::kType) == card::kCustomer;
  const double balance = GetField<double>(r, kCardBalance);
  const double limit = GetField<double>(r, card::kCreditLimit);
  ReleaseRecord(kRecordTypeCard, cardId);
  if (limit == 0) return 0;
  // A card that is not a customer has its balance negated first: -500 against a limit of 400 gives
  // 100 over.
  const double excess = RoundToDecimals(2, RoundToDecimals(2, customer ? balance : -balance) - limit);
  return excess > 0 ? excess : 0;
}
