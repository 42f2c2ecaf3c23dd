// An account's currency and counterpart (account_currency.h).
#include "ledger/account_currency.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_classification.h"
#include "ledger/account_checks.h"
#include "ledger/account_tree.h"
#include "objects/currency_records.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

// Keyed by the counterpart an account names, so a lookup with a candidate's id finds the account
// that it already serves.
constexpr std::int16_t kAccountCounterpartIndex = 12;
constexpr std::int16_t kAccountMessages = 1100;
constexpr std::int16_t kItemNeedsCounterpart = 74;
constexpr std::int16_t kItemCounterpartForeign = 75;
constexpr std::int16_t kItemCounterpartClassification = 76;
constexpr std::int16_t kItemCounterpartHeader = 77;
constexpr std::int16_t kItemCounterpartTaken = 80;
// Unlike the items above, this one is not shown by Refuse: its text is handed to the in-use check
// as the action.
constexpr std::int16_t kItemCurrencyAction = 81;
// The currency-restricted account lists, and the counterpart list.
constexpr std::int16_t kCurrencyAccountLists[] = {114, 159, 169, 214, 216};
constexpr std::int16_t kCounterpartList = 138;

// The windows told of an account's new currency, each by the packed
// parameter that carries an account id there: those that use any account,
// and those that use only accounts of their own currency.
constexpr std::int16_t kCurrencyCheckedWindows[][2] = {{30, 1304}, {31, 1305}, {230, 1370}, {230, 1371}};
// A kind is repeated when it takes an account in several parameters, and gets one notice for each:
// kind 22 is told through 1361 and again through 1358.
constexpr std::int16_t kForeignCheckedWindows[][2] = {
    {22, 1361},  {22, 1358},  {23, 1296}, {23, 1299}, {185, 1313}, {185, 1314}, {149, 1317}, {98, 1322},
    {149, 1318}, {26, 1273},  {27, 1274}, {19, 1265}, {35, 1206},  {1, 1222},   {1, 1226},
};

void NotifyWindowsOfAccount(std::int16_t kind, std::int16_t parameter, std::int32_t account) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameter, kCompareEqual, &account);
  NotifyCheckWindow(kind, block);
}

// T must match the stored width of the field at offset. An account that cannot be read gives zero,
// which callers see as local currency, no counterpart or not a header. The value is copied out
// before the record is released.
template <typename T>
T ReadAccount(std::int32_t account, int offset) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypeAccount, account);
  return value;
}

// Returns false so that a check can show its message, set the failure flag and refuse in one
// statement.
bool Refuse(std::int16_t item) {
  AlertFromStringList(kAccountMessages, item);
  ProgramFailureFlag = 1;
  return false;
}

// Call between BeginUpdate and EndUpdate, with offset and fieldId naming the same field: one
// places the value, the other marks the change. An account that cannot be read is skipped
// silently.
void StoreLong(std::int32_t account, int offset, std::int32_t fieldId, std::int32_t value) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return;
  PutField<std::int32_t>(r, offset, value);
  MarkRecordChanged(fieldId, account);
  ReleaseRecord(kRecordTypeAccount, account);
}

// The local currency has two spellings but is stored only as 0. If its id is 1, both 0 and 1 give
// 0, while 5 stays 5.
std::int32_t StoredCurrency(std::int32_t currency) {
  return currency == 0 || currency == GetLocalCurrencyId() ? 0 : currency;
}

}  // namespace

std::int32_t Account_GetCurrency(std::int32_t account) {
  return account != 0 ? ReadAccount<std::int32_t>(account, account::kCurrency) : 0;
}

std::int32_t Account_GetCounterpart(std::int32_t account) {
  return account != 0 ? ReadAccount<std::int32_t>(account, account::kExchangeAccount) : 0;
}

// With multiple currencies off this is false even for an account that still has a foreign currency
// stored.
bool Account_IsForeign(std::int32_t account) {
  return IsMultiCurrencyEnabled() && !IsLocalCurrency(Account_GetCurrency(account));
}

// The tests stop at the first failure, so at most one message is shown. The candidate is used here
// only to see that it can be read, and is released at once.
bool Account_CheckCounterpart(std::int32_t account, std::int32_t candidate) {
  if (candidate == 0 || UseRecordAtLeast(kRecordTypeAccount, candidate, account::kSize) == nullptr) return true;
  ReleaseRecord(kRecordTypeAccount, candidate);
  if (!IsLocalCurrency(Account_GetCurrency(candidate))) return Refuse(kItemCounterpartForeign);
  std::uint8_t key[4];
  std::memcpy(key, &candidate, sizeof key);
  const std::int32_t servedBy = GetRecordRefByKey(kRecordTypeAccount, kAccountCounterpartIndex, key, sizeof key, kRelationEqual);
  // The account's own present counterpart passes. If account 12 already names candidate 40, the
  // lookup gives 12: checking 40 for account 12 goes on, for account 15 it is refused.
  if (servedBy != 0 && servedBy != account) return Refuse(kItemCounterpartTaken);
  if (ReadAccount<std::int16_t>(candidate, account::kClassification) !=
      ReadAccount<std::int16_t>(account, account::kClassification)) {
    return Refuse(kItemCounterpartClassification);
  }
  if (ReadAccount<std::int16_t>(candidate, account::kHeader) != 0) return Refuse(kItemCounterpartHeader);
  return true;
}

bool Account_SetCounterpart(std::int32_t account, std::int32_t counterpart) {
  // An unchanged counterpart succeeds without being checked again and without an update.
  if (counterpart == Account_GetCounterpart(account)) return true;
  if (!Account_CheckCounterpart(account, counterpart) || BeginUpdate() == 0) return false;
  StoreLong(account, account::kExchangeAccount, account::kFieldExchangeAccount, counterpart);
  NotifyListUpdate(kCounterpartList, nullptr, false);
  EndUpdate();
  return true;
}

bool Account_ChangeCurrency(std::int32_t account, std::int32_t currency) {
  const std::int32_t stored = StoredCurrency(currency);
  const std::int32_t old = Account_GetCurrency(account);
  // Both sides are in stored form, so choosing the local currency's id for an account that holds 0
  // changes nothing.
  if (stored == old) return true;
  const sys::CString action = GetIndString(kAccountMessages, kItemCurrencyAction);
  if (!Account_CheckNotInUse(account, action.c_str(), false) || BeginUpdate() == 0) return false;
  // Decided again under the lock: another user may have used the account.
  const bool free = Account_FindUse(account, false) == 0;
  if (free) {
    StoreLong(account, account::kCurrency, account::kFieldCurrency, stored);
    // Only a move to the local currency clears the pairing; a change from one foreign currency to
    // another keeps it.
    if (stored == 0) StoreLong(account, account::kExchangeAccount, account::kFieldExchangeAccount, 0);
    for (const std::int16_t list : kCurrencyAccountLists) NotifyListUpdate(list, nullptr, false);
    NotifyListUpdate(kCounterpartList, nullptr, false);
    NotifyDetailAccountLists();
    // Must follow the store, because it reads the account's currency again to choose which windows
    // to tell.
    Account_NotifyCurrencyChange(account);
    NotifyMoneyWindows();
  }
  EndUpdate();
  // If the second look found a use, nothing was stored; the check that can show a message runs
  // only now, after the update has ended.
  return free || Account_CheckNotInUse(account, action.c_str(), false);
}

void Account_NotifyCurrencyChange(std::int32_t account) {
  for (const auto& [kind, parameter] : kCurrencyCheckedWindows) NotifyWindowsOfAccount(kind, parameter, account);
  if (IsLocalCurrency(Account_GetCurrency(account))) return;
  for (const auto& [kind, parameter] : kForeignCheckedWindows) NotifyWindowsOfAccount(kind, parameter, account);
}

// The first argument, 1 here and 0 in the commit, selects the step. No choice is read back at this
// point, so that result is dropped.
void CounterpartField_Begin(std::int32_t account) {
  std::int32_t unused = 0;
  AccountField_Handle(1, Account_GetCounterpart(account), ReadAccount<std::int16_t>(account, account::kClassification),
                      &unused, "", true, false);
}

bool CounterpartField_Commit(std::int32_t account) {
  const std::int32_t current = Account_GetCounterpart(account);
  std::int32_t chosen = current;
  AccountField_Handle(0, current, ReadAccount<std::int16_t>(account, account::kClassification), &chosen, "", true,
                      false);
  // The flag is tested first, so a failed lookup stores nothing. chosen starts as the current
  // counterpart, so if the lookup leaves it alone the pairing succeeds unchanged.
  return ProgramFailureFlag == 0 && Account_SetCounterpart(account, chosen);
}

bool Account_CheckCounterpartSet(std::int32_t account) {
  if (account == 0 || !Account_IsForeign(account) || Account_GetCounterpart(account) != 0) return true;
  return Refuse(kItemNeedsCounterpart);
}
