// Splitting off the recorded receipts of a purchase order before it is
// changed or deleted while what it posted must stay on record: the order
// as recorded is written again as a new document, and a reversal of that
// copy, dated as asked, as a second; the two name each other and post
// with the ordinary writer, so the order itself can then be reversed and
// written again or deleted. Runs inside the caller's update.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"

// Why the receipts are split off: the memo of the reversal names it.
constexpr std::int32_t kSplitForTodoList = 0;
constexpr std::int32_t kSplitForChange = 1;
constexpr std::int32_t kSplitForDeletion = 2;

// Lines written as new lines that take nothing back.
void Lines_ClearLoadedState(std::vector<SalePurchaseLine>* lines);

// Gives 0; date is the reversal's date.
std::int32_t SalePurchase_SplitOffReceipts(std::int32_t side, std::int32_t documentId, std::int32_t reason,
                                           std::int32_t date);

// Whether a stored sale or purchase must stay as it was posted: recorded
// transactions may not change, or it lies before the current fiscal year.
// A missing record is not.
bool SalePurchase_IsFrozen(std::int32_t documentId);

// Before a stored purchase order of items is written again: when it posted
// received items and must stay as posted, they are split off first, with
// the changed order's date. recordMode is the window's (5 a stored quote or
// order), receiveAnswer the over-receipt answer (4 raise, 5 apart).
void Purchase_SplitOffBeforeChange(std::int32_t storedId, const SalePurchaseDocument& changed,
                                   std::int32_t recordMode, std::int32_t receiveAnswer);

// Before a stored sale or purchase is deleted: when it posted received
// items and must stay as posted, they are split off, dated as it is.
void SalePurchase_SplitOffBeforeDeletion(std::int32_t documentId);
