// How a purchase's received quantities are treated when it is recorded,
// and the small line tests that recording shares.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"

// Answers of the receipt test.
constexpr std::int32_t kReceiptsInOrder = 0;
constexpr std::int32_t kReceivedMoreThanOrdered = 2;
constexpr std::int32_t kReceivedBelowZero = 7;
constexpr std::int32_t kReceivedMoreThanBilled = 8;

// Examines the lines in order until one gives an answer (quantities taken
// with the side's sign): on a bill, a line that received more than its
// quantity and back order gives 8; on a receive-items document, a line that
// received more than ordered gives 2, or 7 when its received total is below
// zero. item receives the item of the line examined last.
std::int32_t Purchase_ReceiptTest(std::int32_t side, const SalePurchaseHeader& header,
                                  const std::vector<SalePurchaseLine>& lines, std::int32_t* item);
// Whether a line received before now holds a quantity above what it received.
bool AnyLineQuantityAboveReceived(const std::vector<SalePurchaseLine>& lines);
bool Lines_AnyNotEmpty(const std::vector<SalePurchaseLine>& lines);
// Whether a line was received before (with receivedNow, counting what it
// receives now): its rounded received quantity is not 0.
bool AnyLinePreviouslyReceived(const std::vector<SalePurchaseLine>& lines, bool includeReceivedNow);
// Whether every line's quantity equals its received (againstOrdered false)
// or ordered quantity, exactly; false without lines.
bool AllLinesMatchQuantity(const std::vector<SalePurchaseLine>& lines, bool againstOrdered);

// Settles the received quantities before the lines are written: outside a
// bill (stage 2) what a line receives now joins what it received before;
// on a bill a line never counts more received than its quantity.
void Lines_FoldReceipts(std::int32_t side, std::int32_t stage, std::vector<SalePurchaseLine>* lines);
