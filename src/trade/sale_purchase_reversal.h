// Taking back what recording a sale or purchase did, before the stored
// document is written again over itself (sale_purchase_update.h) or
// deleted: each
// line's item movements (its location's quantity, the item's history, the
// quantities on orders, the cost layers), the card's and salesperson's
// period history, the line records with their descriptions, and the
// document's own journal transaction (whose balance postings the journal
// reversal takes back: item quantities and values, accounts, the card).
// The amount paid with the document is a transaction of its own and stays;
// a document with such a transaction applied is not deleted. Everything
// but SalePurchase_RecordDeletion runs inside the caller's update.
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

// Whether a transaction of its own (a payment, a deposit, a credit) is
// applied to the document.
bool SalePurchase_HasAppliedTransactions(std::int32_t documentId);
// Deletes the document record with its texts, tax summary, currency record
// and terms no longer used, tells the windows, and sets the id to 0; its
// lines and journal are taken back first (SalePurchase_ReverseRecorded).
// With updateCardCounts a closed document leaves the card's counters.
void SalePurchase_Delete(std::int32_t* documentId, bool updateCardCounts);
// Inside the caller's update: takes the document back and deletes it, the
// audit trail notes the deletion and, for the item layout, the item detail
// lists are told.
void SalePurchase_DeleteWithAudit(std::int32_t documentId);
// Deleting a recorded sale or purchase in an update of its own: refused,
// with a message, while anything is applied to it; else everything it
// recorded is taken back and it is deleted (an order whose received items
// must stay as posted leaves them split off first), the audit trail notes
// the deletion and, for the item layout, the item detail lists are told.
// True when it was deleted.
bool SalePurchase_RecordDeletion(std::int32_t documentId);
