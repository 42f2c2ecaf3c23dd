// The currency of one transaction: a currency record (0 for the local
// currency) and the rate of that transaction, kept as a record of type 35
// owned by the transaction's first journal line.
//
// Record of type 35: 16 the currency id, 20 the owner record type (16-bit),
// 24 the owner id, 32 the rate (f64).
#pragma once

#include <cstdint>

#include "windows/window_table.h"

struct TransactionCurrency {
  std::int32_t recordId = 0;  // the stored type-35 record, 0 when none
  std::int32_t currency = 0;  // type-34 record id, 0 for the local currency
  double rate = 1.0;
};

// The transaction currency an open transaction window holds in its slot's
// owned-object word while its currency is not the local one.
class WindowTransactionCurrency : public WindowOwnedObject {
 public:
  explicit WindowTransactionCurrency(const TransactionCurrency& currency) : currency(currency) {}
  TransactionCurrency currency;
};

// The window's transaction currency; null when it is local or the number
// names no open window.
const TransactionCurrency* GetWindowTransactionCurrency(std::int32_t windowNumber);
// Makes the currency the one of the open window of the kind (the current
// window when no window of the kind is open); a local currency leaves the
// window holding none. Nothing while multiple currencies are off.
void TransactionCurrency_StoreInWindow(const TransactionCurrency& currency, std::int32_t windowKind);

// Reads a stored transaction currency; record id 0 gives the local one.
void TransactionCurrency_Construct(TransactionCurrency* currency, std::int32_t recordId);
bool TransactionCurrency_IsActive(const TransactionCurrency& currency);
double TransactionCurrency_ApplyRate(const TransactionCurrency& currency, double amount, std::int32_t decimals);
double TransactionCurrency_ExchangeDifference(const TransactionCurrency& currency, double amount, bool asked);
std::int32_t TransactionCurrency_MapAccount(std::int32_t accountId, bool asked);
// Stores the currency as a record of type 35 owned by (record type, id),
// replacing one stored before, and gives its id.
std::int32_t TransactionCurrency_SaveFor(TransactionCurrency* currency, std::int16_t ownerType, std::int32_t ownerId);
void TransactionCurrency_Delete(std::int32_t recordId);
std::int32_t GetCardCurrency(std::int32_t cardId);

// The first banking account of the currency that is active (its 16-bit
// field at 552 is 0), else the first banking account of the currency; when
// the currency has none, the first account of the window's paying (spend
// money) or receiving (receive money) account lists; else 0.
std::int32_t DefaultBankAccountForCurrency(std::int32_t currency, std::int32_t windowKind);
// 1 when the line names a sale or purchase of status 1 or 5.
std::int32_t JournalLine_HasOrderDocument(std::int32_t lineId);
// The activity slips (record type 32) linked to the line.
std::int32_t CountSlipsForLine(std::int32_t lineId);
