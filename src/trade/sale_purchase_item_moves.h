// What a sale or purchase of items does to stock when it posts: the cost
// of each sold line (what its items leave stock at), the movements of the
// items at their locations, the items' sales and purchase histories, the
// sold line's stored cost of goods, and the cost layers that tell which
// units a sale took and which purchase brought them. The journal lines
// that carry the amounts are built apart (sale_purchase_document_journal.h);
// the journal writer moves each item's total quantity and value.
//
// Every step runs inside the caller's update; the costs are read before
// anything is written, so that every line of one document is costed at the
// figures the items had before it.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/cost_layers.h"
#include "inventory/item_costs.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

// Whether the sale takes cost of sales: a sale in the item or time-billing layout.
bool SalePurchase_CostsSales(const SalePurchaseHeader& header);

// Per line, the cost of the items a sale line takes out of stock (a credit
// to stock when positive), to cents: items per selling unit x average cost
// x quantity; 0 for a line without an inventoried item or quantity, and
// for an activity in the time-billing layout. Every item's cost is worked
// out once, in the cache, from its figures before the document posts.
std::vector<double> SalePurchase_SaleLineCosts(const SalePurchaseDocument& document, ItemCostCache* cache);

// The sold lines' own effects: the cost layers their units take or lack,
// each item's sales history, the line record's cost of goods and the
// quantity leaving the line's location. A line released on the way takes
// the document's (documentId's) cost adjustments back.
void SalePurchase_MoveSoldItems(const SalePurchaseDocument& document, std::int32_t documentId,
                                const std::vector<double>& costs, ItemCostCache* cache,
                                const TransactionCurrency& currency, CostAdjustmentList* list);

// The bought or received lines' own effects: each item's purchase history
// (a bill), the quantity arriving at the line's location, and the layers
// its units supply or start.
void SalePurchase_MoveBoughtItems(const SalePurchaseDocument& document, const TransactionCurrency& currency,
                                  CostAdjustmentList* list);

// The quantity a line posts: what it has received on a document that
// receives items, else its quantity; and the same as loaded.
double SalePurchaseLine_PostedQuantity(const SalePurchaseLine& line, bool receiving);
double SalePurchaseLine_PostedQuantityAsLoaded(const SalePurchaseLine& line, bool receiving);
