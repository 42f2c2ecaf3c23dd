// Taking back what recording a sale or purchase did, before the stored
// document is written again over itself (sale_purchase_update.h): each
// line's item movements (its location's quantity, the item's history, the
// quantities on orders, the cost layers), the card's and salesperson's
// period history, the line records with their descriptions, and the
// document's own journal transaction (whose balance postings the journal
// reversal takes back: item quantities and values, accounts, the card).
// The amount paid with the document is a transaction of its own and stays.
// Everything runs inside the caller's update.
#pragma once

#include <cstdint>

// With reverseEffects the lines' effects are undone; without it only the
// line records go (a purge). deletedForGood releases the cost layers of the
// lines as deleted rather than as about to be written again; detachAll cuts
// every automatic cost adjustment of a sale.
void SalePurchase_ReverseLines(std::int32_t documentId, bool reverseEffects, bool deletedForGood, bool detachAll);
// The lines with their effects, then the document's journal transaction.
void SalePurchase_ReverseRecorded(std::int32_t documentId, bool deletedForGood);
// The job allocations of a deleted line no longer name it.
void SalePurchase_DetachLineAllocations(std::int32_t lineRecordId, std::int32_t jobId, std::int32_t documentId);
