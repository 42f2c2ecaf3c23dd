// The currency of one transaction: a currency record (0 or the local id for
// the local currency) and the rate of that transaction, kept as a record of
// type 35 naming its owner record only while the currency is not local.
// Every open transaction window holds its own in its slot; conversions
// between a transaction's currency and the local one round as posting
// relies on.
//
// Rounding: ApplyRate rounds to the decimals asked, every other conversion
// to cents, each step on its own. A rate of 0 divides to 0. A rate must be
// above 0 and below 1,000,000 (string list 5200 item 57 otherwise).
#pragma once

#include <cstdint>

#include "windows/window_table.h"

struct TransactionCurrency {
  std::int32_t recordId = 0;  // the stored type-35 record, 0 when none
  std::int32_t currency = 0;  // type-34 record id, 0 for the local currency
  double rate = 1.0;
  std::int32_t ownerId = 0;
  std::int16_t ownerType = 0;
  std::int32_t windowKind = -1;
  std::int32_t state = 0;  // 0 fresh, 1 read from its record, 2 locked
};

constexpr std::int32_t kTransactionCurrencyLoaded = 1;
constexpr std::int32_t kTransactionCurrencyLocked = 2;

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

// Reads a stored transaction currency; a record id of 0, or one that cannot
// be used, gives the local one.
void TransactionCurrency_Construct(TransactionCurrency* currency, std::int32_t recordId);
bool TransactionCurrency_IsActive(const TransactionCurrency& currency);
bool TransactionCurrency_IsLocked(const TransactionCurrency& currency);
// Takes the currency's own rate when asked and the currency changed.
void TransactionCurrency_SetCurrency(TransactionCurrency* currency, std::int32_t currencyId, bool takeRate);
// Refused (false) while locked, or for an unacceptable rate, which is
// reported. With updateCurrency a differing rate is stored in the currency
// record too.
bool TransactionCurrency_SetRate(TransactionCurrency* currency, double rate, bool updateCurrency);
// With refresh (and unlocked) the currency record's present rate first.
double TransactionCurrency_GetRate(TransactionCurrency* currency, bool refresh);

double TransactionCurrency_ApplyRate(const TransactionCurrency& currency, double amount, std::int32_t decimals);
double TransactionCurrency_DivideByRate(const TransactionCurrency& currency, double amount);
// An amount of other's currency in this one, through the local currency.
double TransactionCurrency_ConvertFrom(const TransactionCurrency& currency, double amount,
                                       const TransactionCurrency& other);
double RateChangeDifference(double amount, double oldRate, double newRate, bool negate);
double TransactionCurrency_Difference(const TransactionCurrency& currency, double amount,
                                      const TransactionCurrency& other, bool negate);
double TransactionCurrency_ExchangeDifference(const TransactionCurrency& currency, double amount, bool asked);
double ConvertWithRecordToLocal(double amount, std::int32_t recordId);
std::int32_t TransactionCurrency_MapAccount(std::int32_t accountId, bool asked);
// The account's exchange account, or the account; 0 when it cannot be used.
std::int32_t Account_GetCurrencyAccount(std::int32_t accountId);
// Stores a foreign currency as a new record of type 35 owned by (record
// type, id) and gives its id; the owner's earlier record is deleted once the
// new one exists. A local currency keeps no record: 0.
std::int32_t TransactionCurrency_SaveFor(TransactionCurrency* currency, std::int16_t ownerType, std::int32_t ownerId);
void TransactionCurrency_Delete(std::int32_t recordId);

// The currency of a record (0: local), following the records it names; a
// chain deeper than any layout allows reports the file as damaged.
std::int32_t GetRecordCurrency(std::int16_t recordType, std::int32_t id, bool direct);
std::int32_t GetRecordTransactionCurrencyId(std::int16_t recordType, std::int32_t id);
std::int32_t GetAccountCurrency(std::int32_t accountId);
std::int32_t GetCardCurrency(std::int32_t cardId);
std::int32_t GetDocumentCurrency(std::int32_t documentId);
bool IsAccountInCurrency(std::int32_t accountId, std::int32_t currency, bool alsoLocal);
bool IsCardInCurrency(std::int32_t cardId, std::int32_t currency, bool alsoLocal);
bool IsSameCurrency(std::int32_t a, std::int32_t b);

// The currency of open window n, 0 when local or the window holds none.
std::int32_t GetWindowSlotCurrency(std::int32_t windowNumber);
std::int32_t GetWindowCurrency(std::int32_t windowKind);
void SetWindowCurrency(std::int32_t currency, std::int32_t windowKind);
// SetWindowCurrency for the current window.
void SetCurrentWindowCurrency(std::int32_t currency);
// Gives the window of the kind a copy of open window n's transaction
// currency (the same record, the same rate).
void CopyWindowTransactionCurrency(std::int32_t windowKind, std::int32_t windowNumber);
// Whether the current window holds a transaction currency whose rate
// differs from the stored record's rate.
bool IsWindowRateDifferent(std::int32_t recordId);
// Whether the record's currency differs from the window's; an unlocked
// window takes the record's currency (alert 5205/3 first when asked).
bool SyncWindowCurrencyToRecord(std::int16_t recordType, std::int32_t id, std::int32_t windowKind, bool alert);
// Controls 16390 to 16392 of the window show its currency code while
// multiple currencies are on.
void UpdateWindowCurrencyControls(std::int32_t windowNumber);

// The first banking account of the currency that is active (its 16-bit
// field at 552 is 0), else the first banking account of the currency; when
// the currency has none, the first account of the window's paying (spend
// money) or receiving (receive money) account lists; else 0.
std::int32_t DefaultBankAccountForCurrency(std::int32_t currency, std::int32_t windowKind);
// 1 when the line names a sale or purchase of status 1 or 5.
std::int32_t JournalLine_HasOrderDocument(std::int32_t lineId);
// The activity slips (record type 32) linked to the line.
std::int32_t CountSlipsForLine(std::int32_t lineId);
