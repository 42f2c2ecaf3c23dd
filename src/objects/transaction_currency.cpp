// The transaction currency: its rate arithmetic, the mapping of an account
// to its exchange account, and its stored record of type 35.
#include "objects/transaction_currency.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/transaction_lines.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::int16_t kTransactionCurrencyKind = 66;
constexpr int kRateOffset = 16;
constexpr int kCurrencyOffset = 24;
constexpr int kOwnerIdOffset = 28;
constexpr int kOwnerTypeOffset = 32;
constexpr std::int32_t kRecordSize = 40;
constexpr std::int16_t kIndexCurrencyBanking = 11;
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kIndexSlipLine = 17;
constexpr std::int32_t kSpendMoneyWindow = 22;
constexpr std::int32_t kReceiveMoneyWindow = 23;
constexpr std::int16_t kSpendAccountsList = 172;
constexpr std::int16_t kSpendAccountsFallback = 139;
constexpr std::int16_t kReceiveAccountsList = 171;
constexpr std::int16_t kReceiveAccountsFallback = 117;

}  // namespace

void TransactionCurrency_Construct(TransactionCurrency* currency, std::int32_t recordId) {
  *currency = TransactionCurrency{};
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeTransactionCurrency, recordId, kRecordSize);
  if (record == nullptr) return;
  currency->recordId = recordId;
  currency->currency = GetField<std::int32_t>(record, kCurrencyOffset);
  currency->rate = GetField<double>(record, kRateOffset);
  ReleaseRecord(kRecordTypeTransactionCurrency, recordId);
}

bool TransactionCurrency_IsActive(const TransactionCurrency& currency) {
  return IsMultiCurrencyEnabled() && currency.currency != 0;
}

double TransactionCurrency_ApplyRate(const TransactionCurrency& currency, double amount, std::int32_t decimals) {
  return RoundToDecimals(decimals, amount * currency.rate);
}

double TransactionCurrency_ExchangeDifference(const TransactionCurrency& currency, double amount, bool asked) {
  if (!asked) return amount;
  return TransactionCurrency_ApplyRate(currency, amount, 2) - amount;
}

std::int32_t TransactionCurrency_MapAccount(std::int32_t accountId, bool asked) {
  if (!asked || !IsMultiCurrencyEnabled()) return accountId;
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (record == nullptr) return accountId;
  std::int32_t exchange = GetField<std::int32_t>(record, account::kExchangeAccount);
  ReleaseRecord(kRecordTypeAccount, accountId);
  return exchange != 0 ? exchange : accountId;
}

std::int32_t TransactionCurrency_SaveFor(TransactionCurrency* currency, std::int16_t ownerType, std::int32_t ownerId) {
  TransactionCurrency_Delete(currency->recordId);
  currency->recordId = 0;
  // A transaction in the local currency keeps no record.
  if (!TransactionCurrency_IsActive(*currency)) return 0;
  NewRecord(kRecordTypeTransactionCurrency, kTransactionCurrencyKind, &currency->recordId);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeTransactionCurrency, currency->recordId, kRecordSize);
  PutField<std::int32_t>(record, kCurrencyOffset, currency->currency);
  PutField<std::int16_t>(record, kOwnerTypeOffset, ownerType);
  PutField<std::int32_t>(record, kOwnerIdOffset, ownerId);
  PutField<double>(record, kRateOffset, currency->rate);
  ReleaseRecord(kRecordTypeTransactionCurrency, currency->recordId);
  return currency->recordId;
}

const TransactionCurrency* GetWindowTransactionCurrency(std::int32_t windowNumber) {
  if (!IsValidWindowNumber(windowNumber)) return nullptr;
  const auto* held = dynamic_cast<const WindowTransactionCurrency*>(AppWindows[windowNumber].ownedObject);
  return held == nullptr ? nullptr : &held->currency;
}

void TransactionCurrency_StoreInWindow(const TransactionCurrency& currency, std::int32_t windowKind) {
  if (!IsMultiCurrencyEnabled()) return;
  std::int32_t n = FindWindowSlot(windowKind);
  if (n < 0) n = CurrentWindow;
  if (!IsValidWindowNumber(n)) return;
  WindowOwnedObject*& owned = AppWindows[n].ownedObject;
  auto* held = dynamic_cast<WindowTransactionCurrency*>(owned);
  if (TransactionCurrency_IsActive(currency) && held != nullptr) {
    const bool changed = held->currency.currency != currency.currency;
    held->currency = currency;
    if (changed) InvalidateWindowClient(n);
    return;
  }
  if (owned == nullptr && !TransactionCurrency_IsActive(currency)) return;
  delete owned;
  owned = TransactionCurrency_IsActive(currency) ? new WindowTransactionCurrency(currency) : nullptr;
  InvalidateWindowClient(n);
}

void TransactionCurrency_Delete(std::int32_t recordId) {
  if (recordId != 0) DeleteRecord(kRecordTypeTransactionCurrency, recordId);
}

std::int32_t GetCardCurrency(std::int32_t cardId) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  if (record == nullptr) return 0;
  std::int32_t currency = GetField<std::int32_t>(record, card::kCurrency);
  ReleaseRecord(kRecordTypeCard, cardId);
  return currency;
}

// The first account of the lookup list, or of the second one when the
// first has none.
std::int32_t FirstOfLookupLists(std::int16_t first, std::int16_t second) {
  for (std::int16_t list : {first, second}) {
    std::int32_t id = 0;
    std::int32_t count = -1;
    bool exact = false;
    LookupRecordByText(false, "", list, &id, &count, &exact);
    if (id != 0) return id;
  }
  return 0;
}

std::int32_t DefaultBankAccountForCurrency(std::int32_t currency, std::int32_t windowKind) {
  std::uint8_t prefix[6];
  PutField<std::int32_t>(prefix, 0, currency);
  PutField<std::int16_t>(prefix, 4, 1);
  std::int32_t candidate = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeAccount, kIndexCurrencyBanking, prefix, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeAccount, kIndexCurrencyBanking, prefix, 6, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const bool active = GetRecordSize(r) < account::kInactive + 2 || GetField<std::int16_t>(r, account::kInactive) == 0;
    ReleaseRecord(kRecordTypeAccount, id);
    if (candidate == 0) candidate = id;
    if (active) return id;
  }
  if (candidate != 0) return candidate;
  if (windowKind == kSpendMoneyWindow) return FirstOfLookupLists(kSpendAccountsList, kSpendAccountsFallback);
  if (windowKind == kReceiveMoneyWindow) return FirstOfLookupLists(kReceiveAccountsList, kReceiveAccountsFallback);
  return 0;
}

std::int32_t JournalLine_HasOrderDocument(std::int32_t lineId) {
  const std::uint8_t* line = lineId != 0 ? UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize) : nullptr;
  if (line == nullptr) return 0;
  const std::int32_t documentId = GetField<std::int32_t>(line, journal::kDocument);
  ReleaseRecord(kRecordTypeJournal, lineId);
  const std::uint8_t* doc = documentId != 0 ? UseRecord(kRecordTypeDocument, documentId) : nullptr;
  if (doc == nullptr) return 0;
  const std::int16_t status = GetRecordSize(doc) >= document::kStatus + 2 ? GetField<std::int16_t>(doc, document::kStatus) : 0;
  ReleaseRecord(kRecordTypeDocument, documentId);
  return status == 1 || status == 5 ? 1 : 0;
}

std::int32_t CountSlipsForLine(std::int32_t lineId) {
  if (lineId == 0) return 0;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, lineId);
  std::int32_t count = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeSlip, kIndexSlipLine, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeSlip, kIndexSlipLine, prefix, 4, kRelationEqual)) {
    ++count;
  }
  return count;
}
