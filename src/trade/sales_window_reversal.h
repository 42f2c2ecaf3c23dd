// The reversal of a recorded sale or purchase that may no longer change:
// a new transaction of the same card, stage and lines with every amount,
// tax and quantity negated, which the user records in its place so that
// the two together leave nothing behind. It takes no number of its own
// (the user gives it one) and names the transaction it reverses in its
// journal memo; nothing paid or applied goes with it.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"

// The reversal of the stored transaction shown (its descriptions are the
// shown lines'); false when the stored record is gone.
bool SalePurchase_MakeReversal(std::int32_t storedId, const SalePurchaseDocument& shown, const char* memo,
                               SalePurchaseDocument* reversal);
