// The checks the sales and purchases windows run on their lines before
// recording, and the card checks of a sale: each answers the line at fault
// (or -1) and an alert code, so that the window can show the alert and put
// the editor on that line, and recording stops.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"

// Whether lines need locations: changes were typed, the stage is not a
// quote and the layout takes items.
bool SalesWindow_NeedsLocations(bool changed, std::int32_t stage, std::int32_t layout);
// The first line of an inventoried item without a location. With one
// location only, such lines take location 1 and none is at fault.
std::int32_t Lines_FirstWithoutLocation(std::vector<SalePurchaseLine>* lines, bool severalLocations);
// The first line of an inventoried item whose quantity is more than is on
// hand at its location.
std::int32_t Lines_FirstOverOnHand(const std::vector<SalePurchaseLine>& lines);
// The first line with an account or item and an amount but no job.
std::int32_t Lines_FirstWithoutJob(const std::vector<SalePurchaseLine>& lines);

// What the received-quantity check found on a line.
enum ReceiptFault : std::int32_t {
  kReceiptsFine = 0,
  kReceivedBelowBefore = 704,  // a bill from an order receives less than before
  kNothingOrdered = 702,       // a receive-items line with no quantity
  kReceivedAboveOrdered = 100, // more received than ordered
};
// The received quantities of a purchase's inventoried lines against what
// was ordered, going from the stage as loaded to the target stage; *line
// names the line at fault.
ReceiptFault SalesWindow_CheckReceivedQuantities(const SalePurchaseDocument& document, std::int32_t stageAsLoaded,
                                                 std::int32_t targetStage, std::int32_t* line);

// A customer whose card is on hold cannot be sold to.
bool Card_IsOnHold(std::int32_t card);
// How far the card's balance is over its credit limit (0 when it is not, or
// when the card has no limit).
double Card_CreditExcess(std::int32_t card);
