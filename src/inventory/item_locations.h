// Quantities of inventory items per location (record type 42, kind 125):
// on hand in items, committed to sales orders in selling units (0 or
// negative) and on order from purchase orders in buying units. There is
// at most one record per item and location; it is made on the first
// movement and deleted when its three quantities all round to 0. Movements
// subtract: a positive quantity leaves, a negative one arrives. Missing
// records read as 0.
#pragma once

#include <cstdint>

#include "objects/item_location_record.h"
#include "sys/cstring.h"

// Transaction kinds that move items, named by their window kinds: 26 sale,
// 27 purchase, 35 adjustment, 36 transfer (and build). Adjustments and
// transfers count in items, sales and purchases in their units.
bool IsItemTransactionKind(std::int32_t kind);
bool IsQuantityInItemsKind(std::int32_t kind);
// Items per selling unit (isPurchase 0) or buying unit (1); 1.0 when the
// item is missing.
double GetItemUnitsFactor(std::int32_t itemId, std::int32_t isPurchase);

double ItemLocation_GetOnHand(std::int32_t id);
double ItemLocation_GetCommitted(std::int32_t id);
double ItemLocation_GetOnOrder(std::int32_t id);
double ItemLocation_GetAvailable(std::int32_t id);
double GetItemOnHandAtLocation(std::int32_t itemId, std::int32_t locationId);
std::int32_t ItemLocation_GetLocationId(std::int32_t id);
sys::CString ItemLocation_GetLocationCode(std::int32_t id);
sys::CString ItemLocation_FormatOnHand(std::int32_t id);

// Moves a quantity at a location: with isOrder, into the committed (sale)
// or on-order (purchase) quantity in the document's units; otherwise out
// of on hand, converted to items unless the kind counts in items. Nothing
// at location 0 or for an item that is not inventoried. Gives the record
// id, 0 when there is none afterwards.
std::int32_t MoveItemLocationQuantity(std::int32_t isPurchase, std::int32_t itemId, std::int32_t locationId,
                                      double quantity, std::int32_t isOrder, std::int32_t kind);
// Deletes the record when its quantities all round to 0: 0 then, else id.
std::int32_t DeleteItemLocationIfEmpty(std::int32_t id);
void DeleteItemLocationIfEmptyFor(std::int32_t itemId, std::int32_t locationId);
// Refreshes the lists and windows that show the item's quantities.
void NotifyItemQuantitiesChanged(std::int32_t itemId);
// True when some item has less than nothing on hand at a location.
bool AnyLocationQuantityNegative();
