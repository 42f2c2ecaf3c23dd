// Reading back and reversing posted transactions.
//
// A posted transaction is the set of journal records sharing one set id,
// in line-number order on journal index 2. It can be read back into a
// header and lines for editing or copying, and taken out of the books:
// UnpostTransaction deletes its journal records and every record posting
// made for it and, unless it purges, reverses every balance posting
// changed. Both run inside the caller's update.
#pragma once

#include <cstdint>

#include <vector>

#include "objects/transaction_lines.h"

// Line 0 of the transaction of any of its lines; 0 when the line is missing.
std::int32_t GetTransactionFirstLine(std::int32_t lineId);
// Line 0 of the first transaction found on journal index 7 for the key.
std::int32_t FindTransactionFirstLine(std::int32_t key);
std::int32_t GetTransactionAccount(std::int32_t lineId);
void LoadPostedTransaction(std::int32_t lineId, TransactionHeader** header, TransactionLine** lines,
                           TransactionCompletion* completion);
// The allocation entries of one journal line of a kind (12 jobs, 130
// categories); the marker receives byte 40 of the last record read.
AllocationEntry* LoadLineAllocations(std::int32_t lineId, std::int16_t kind, std::int32_t* marker);
void UnpostTransaction(bool reverse, bool costEngine, std::int32_t lineId);
// What a caller taking out many transactions found none of for all their
// lines at once, so that each line need not be searched for it: allocations,
// lines linked to it, tax summaries.
struct UnpostSearches {
  bool allocations = true;
  bool links = true;
  bool taxSummaries = true;
};
// The searches taking out lines with ids from low to high may find something
// for: one search of each index over the whole range.
UnpostSearches UnpostSearchesForLines(std::int32_t low, std::int32_t high);
// The same for a transaction whose lines the caller has found: their ids in
// line order, line 0 first.
void UnpostTransactionLines(bool reverse, bool costEngine, const std::vector<std::int32_t>& lines,
                            const UnpostSearches& searches = {});
// With keepCopy, the transaction's snapshot writes its audit entry (the
// deletion) once it is gone.
void UnpostTransactionWithCopy(std::int32_t lineId, bool keepCopy, bool costEngine);
// Takes out the tagged tail of a recorded transaction: its first tagged line
// (flag bit 28), the line before it when that names no item, and every
// line after them, reversing their balances when applying. The header
// texts, payroll details, slips, links and currency record stay. With
// adjustItemCosts, each line of an item taken out enters its amount (negated
// for a credit) into the item's sales history cost of the line's period, at
// the transaction's currency.
void RemoveTaggedTransactionTail(bool apply, std::int32_t lineId, bool adjustItemCosts, bool leaveCardAndDocument);
// Opens the window that recorded the line's transaction on it: a sale or
// purchase window on the transaction's document, any other on line 0.
void OpenTransactionFromJournalLine(std::int32_t lineId);
// The journal record ids of a transaction, in line order, from its line 0.
std::vector<std::int32_t> TransactionLineIds(std::int32_t firstLineId);
// Gives a payment line's exchange-difference twin (the next line of its
// transaction, an exchange line on the same account) the payment's
// electronic-payment status.
void ElectronicPayment_UpdateCurrency(std::int32_t line, std::int16_t status);
