// Deleting a conversion document from the sales and purchases window: the
// copy of a received order as recorded, or its reversal, which a change or
// deletion of the order left on record in pairs naming each other. A
// purchase's pair goes together (the copy and the reversal cancel each
// other, so one alone would leave half a receipt posted); neither goes
// while the other is missing or either date lies in a closed period.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"

// The Edit menu's erase item on a conversion document: none for a document
// that is not an order; "Erase Transaction" while changes are not allowed
// or its partner is gone; otherwise the window's delete text.
enum class ConversionEraseItem { kNone, kEraseTransaction, kDelete };
ConversionEraseItem SalesWindow_ConversionEraseItem(const SalePurchaseHeader& shown);

enum class ConversionDeletion {
  kDeleted,
  kGone,     // the stored record was gone already
  kRefused,  // a message said why; nothing changed
};
// Deletes the conversion document shown (side 1 with its partner) in an
// update of its own; its number goes back to the side's counter. A stored
// record changed under the window (status or layout) has the windows of the
// side check what they show instead.
ConversionDeletion SalePurchase_DeleteConversion(std::int32_t side, std::int32_t documentId,
                                                 const SalePurchaseHeader& shown);
