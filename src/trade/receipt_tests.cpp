// Receipt and line tests of recording (receipt_tests.h).
#include "trade/receipt_tests.h"

#include <algorithm>

#include "core/rounding.h"

namespace {

double Sided(std::int32_t side, double x) { return side != 0 ? -x : x; }

std::int32_t BillAnswer(std::int32_t side, const SalePurchaseLine& line) {
  if (line.PreviouslyReceived == 0) return kReceiptsInOrder;
  const bool tooMuch =
      Sided(side, line.PreviouslyReceived) > Sided(side, line.BackorderQuantity) + Sided(side, line.Quantity);
  return tooMuch ? kReceivedMoreThanBilled : kReceiptsInOrder;
}

std::int32_t ReceivingAnswer(std::int32_t side, const SalePurchaseLine& line) {
  const double received = Sided(side, line.ReceivedNow + line.PreviouslyReceived);
  std::int32_t answer = kReceiptsInOrder;
  if (Sided(side, line.Quantity) < received) answer = kReceivedMoreThanOrdered;
  if (received < 0) answer = kReceivedBelowZero;
  return answer;
}

}  // namespace

std::int32_t Purchase_ReceiptTest(std::int32_t side, const SalePurchaseHeader& header,
                                  const std::vector<SalePurchaseLine>& lines, std::int32_t* item) {
  *item = 0;
  if (header.DocumentStage != kStageInvoice && header.DocumentStage != kStageReceiveItems) return kReceiptsInOrder;
  for (const SalePurchaseLine& line : lines) {
    *item = line.ItemId;
    const std::int32_t answer =
        header.DocumentStage == kStageInvoice ? BillAnswer(side, line) : ReceivingAnswer(side, line);
    if (answer != kReceiptsInOrder) return answer;
  }
  return kReceiptsInOrder;
}

bool AnyLineQuantityAboveReceived(const std::vector<SalePurchaseLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const SalePurchaseLine& line) {
    return RoundToDecimals(3, line.PreviouslyReceivedAsLoaded) != 0 &&
           RoundToDecimals(3, line.PreviouslyReceivedAsLoaded - line.Quantity) < 0;
  });
}

bool Lines_AnyNotEmpty(const std::vector<SalePurchaseLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const SalePurchaseLine& line) { return !Line_IsEmpty(line); });
}

bool AnyLinePreviouslyReceived(const std::vector<SalePurchaseLine>& lines, bool includeReceivedNow) {
  return std::any_of(lines.begin(), lines.end(), [&](const SalePurchaseLine& line) {
    const double received = line.PreviouslyReceived + (includeReceivedNow ? line.ReceivedNow : 0);
    return RoundToDecimals(3, received) != 0;
  });
}

bool AllLinesMatchQuantity(const std::vector<SalePurchaseLine>& lines, bool againstOrdered) {
  if (lines.empty()) return false;
  return std::all_of(lines.begin(), lines.end(), [&](const SalePurchaseLine& line) {
    return line.Quantity == (againstOrdered ? line.OrderedQuantity : line.PreviouslyReceived);
  });
}

void Lines_FoldReceipts(std::int32_t side, std::int32_t stage, std::vector<SalePurchaseLine>* lines) {
  for (SalePurchaseLine& line : *lines) {
    if (stage != kStageInvoice) {
      line.PreviouslyReceived = RoundToDecimals(3, line.PreviouslyReceived + line.ReceivedNow);
      line.ReceivedNow = 0;
    } else if (Sided(side, line.PreviouslyReceived) > 0 &&
               Sided(side, line.PreviouslyReceived) > Sided(side, line.Quantity)) {
      line.PreviouslyReceived = line.Quantity;
    }
  }
}
