// The transaction currency: its stored record of type 35, its rate and the
// conversions, the currency of each record type, and the currency an open
// transaction window holds.
#include "objects/transaction_currency.h"

#include <cmath>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/engine_errors.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"
#include "windows/window_accessors.h"
#include "objects/change_rules.h"
#include "windows/posted_commands.h"

namespace {

// Finds the currency of records and windows, converts amounts and keeps the stored currency record
// of a transaction. Record lookups walk from one record to the next through RecordCurrencyAt and
// FollowCurrency, which call each other under a depth limit; TransactionCurrencyIdAt walks in a
// similar way but gives the id of the type 35 record. A rate multiplies to reach the local
// currency and divides to come back. An open window holds its currency as its owned object,
// replaced through TransactionCurrency_StoreInWindow, and holding none counts as the local
// currency.
constexpr std::int16_t kIndexCurrencyBanking = 11;
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kIndexSlipLine = 17;
constexpr std::int32_t kSpendMoneyWindow = 22;
constexpr std::int32_t kReceiveMoneyWindow = 23;
constexpr std::int16_t kSpendAccountsList = 172;
constexpr std::int16_t kSpendAccountsFallback = 139;
constexpr std::int16_t kReceiveAccountsList = 171;
constexpr std::int16_t kReceiveAccountsFallback = 117;
constexpr std::int16_t kWindowMessages = 5205;
constexpr std::int16_t kOtherCurrencyItem = 3;
constexpr std::int32_t kCurrencyLabel = 16390;
constexpr std::int32_t kCurrencyText5 = 16391;
constexpr std::int32_t kCurrencyText4 = 16392;
// A record names at most a few others before a currency: the chain
// 19 -> 15 -> 35 -> owner is the longest sound one.
constexpr int kMaxCurrencyDepth = 8;

// A missing id, an unusable record and a record too short for the field all read as 0, so a chain
// simply ends there. A field at offset 172 needs a record of at least 176 bytes.
std::int32_t Field32(std::int16_t type, std::int32_t id, int offset) {
  if (id == 0) return 0;
  const std::uint8_t* r = UseRecord(type, id);
  if (r == nullptr) return 0;
  const std::int32_t value = GetRecordSize(r) >= offset + 4 ? GetField<std::int32_t>(r, offset) : 0;
  ReleaseRecord(type, id);
  return value;
}

std::int16_t Field16(std::int16_t type, std::int32_t id, int offset) {
  const std::uint8_t* r = id != 0 ? UseRecord(type, id) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t value = GetRecordSize(r) >= offset + 2 ? GetField<std::int16_t>(r, offset) : 0;
  ReleaseRecord(type, id);
  return value;
}

// For a record of type 19 this value is used as the type of the record named at offset 56.
std::int16_t RecordKind(std::int16_t type, std::int32_t id) { return Field16(type, id, 12); }

// The lookups return 0 after this, which also stands for no currency; the failure flag is what
// tells the two apart.
void ReportDamagedCurrencyChain(std::int16_t recordType) {
  ParamText(LongToString(recordType).c_str(), "", "", "");
  ShowAlert(kDamagedFileAlert, 0);
  ProgramFailureFlag = 1;
}

// Declared ahead because it and FollowCurrency call each other.
std::int32_t RecordCurrencyAt(std::int16_t type, std::int32_t id, bool direct, int depth);

// The next record a record's currency is asked of, or its own currency.
std::int32_t FollowCurrency(std::int16_t type, std::int32_t id, bool direct, int depth) {
  switch (type) {
    case kRecordTypeAccount: return Field32(type, id, account::kCurrency);
    case kRecordTypeJournal:
      // Asked directly, a journal line has the currency of its transaction currency record;
      // otherwise it has the currency of its account.
      return direct ? RecordCurrencyAt(kRecordTypeTransactionCurrency, Field32(type, id, journal::kCurrencyRecord), true, depth)
                    : RecordCurrencyAt(kRecordTypeAccount, Field32(type, id, journal::kAccount), true, depth);
    case 8: return Field32(type, id, 120);
    case kRecordTypeAllocation: {
      // The journal line is asked first, and the record of type 16 is tried when that gives 0.
      const std::int32_t viaLine = RecordCurrencyAt(kRecordTypeJournal, Field32(type, id, 24), true, depth);
      return viaLine != 0 ? viaLine : RecordCurrencyAt(16, Field32(type, id, 32), true, depth);
    }
    case kRecordTypeCard: return Field32(type, id, card::kCurrency);
    case kRecordTypeDocument: return RecordCurrencyAt(kRecordTypeTransactionCurrency, Field32(type, id, 172), true, depth);
    case 16: return RecordCurrencyAt(kRecordTypeDocument, Field32(type, id, 56), true, depth);
    // The next type comes from the record itself, so damaged data could lead in a circle; the
    // depth limit ends such a walk.
    case 19: return RecordCurrencyAt(RecordKind(type, id), Field32(type, id, 56), true, depth);
    case 21: return Field32(type, id, 56);
    case 22: return RecordCurrencyAt(21, Field32(type, id, 48), true, depth);
    case kRecordTypeTransactionCurrency:
      // Asked directly, the record gives its stored currency. Otherwise its owner is asked, with
      // direct still false, so that an owning journal line answers with its account's currency and
      // does not lead back to this record.
      if (direct) return Field32(type, id, transaction_currency::kCurrency);
      return RecordCurrencyAt(Field16(type, id, transaction_currency::kOwnerType),
                              Field32(type, id, transaction_currency::kOwnerId), false, depth);
    default: return 0;
  }
}

std::int32_t RecordCurrencyAt(std::int16_t type, std::int32_t id, bool direct, int depth) {
  // A negative id (a damaged record) names no record.
  if (id <= 0 || type <= 0) return 0;
  // Each step to another record adds one to the depth. At the limit the chain is reported as
  // damaged and ends with 0, where it could otherwise run on without end.
  if (depth >= kMaxCurrencyDepth) {
    ReportDamagedCurrencyChain(type);
    return 0;
  }
  return FollowCurrency(type, id, direct, depth + 1);
}

// Gives the id of the transaction currency record, not the currency. Types outside the switch,
// such as accounts and cards, give 0 because their currency is not held through such a record.
std::int32_t TransactionCurrencyIdAt(std::int16_t type, std::int32_t id, int depth) {
  if (id == 0) return 0;
  if (depth >= kMaxCurrencyDepth) {
    ReportDamagedCurrencyChain(type);
    return 0;
  }
  switch (type) {
    case kRecordTypeJournal: return Field32(type, id, journal::kCurrencyRecord);
    case kRecordTypeAllocation: {
      const std::int32_t viaLine = TransactionCurrencyIdAt(kRecordTypeJournal, Field32(type, id, 24), depth + 1);
      return viaLine != 0 ? viaLine : TransactionCurrencyIdAt(16, Field32(type, id, 32), depth + 1);
    }
    case kRecordTypeDocument: return Field32(type, id, 172);
    case 16: return TransactionCurrencyIdAt(kRecordTypeDocument, Field32(type, id, 56), depth + 1);
    case 19: return TransactionCurrencyIdAt(RecordKind(type, id), Field32(type, id, 56), depth + 1);
    case 22: return TransactionCurrencyIdAt(21, Field32(type, id, 48), depth + 1);
    default: return 0;
  }
}

}  // namespace

void TransactionCurrency_Construct(TransactionCurrency* currency, std::int32_t recordId) {
  *currency = TransactionCurrency{};
  using namespace transaction_currency;
  // The object has been reset by now, so an id of 0 or an unusable record leaves it with its
  // default values and not with those of an earlier load.
  const std::uint8_t* record =
      recordId != 0 ? UseRecordAtLeast(kRecordTypeTransactionCurrency, recordId, kSize) : nullptr;
  if (record == nullptr) return;
  currency->recordId = recordId;
  currency->currency = GetField<std::int32_t>(record, kCurrency);
  currency->rate = GetField<double>(record, kRate);
  currency->ownerId = GetField<std::int32_t>(record, kOwnerId);
  currency->ownerType = GetField<std::int16_t>(record, kOwnerType);
  // The loaded state is what makes TransactionCurrency_IsLocked ask whether the owning transaction
  // may still change.
  currency->state = kTransactionCurrencyLoaded;
  ReleaseRecord(kRecordTypeTransactionCurrency, recordId);
}

bool TransactionCurrency_IsActive(const TransactionCurrency& currency) {
  return IsMultiCurrencyEnabled() && !IsLocalCurrency(currency.currency);
}

bool TransactionCurrency_IsLocked(const TransactionCurrency& currency) {
  if (currency.state == kTransactionCurrencyLocked) return true;
  // A loaded currency is locked once its owner can no longer be changed. Without an owner there is
  // nothing to ask, and it stays open to change.
  return currency.state == kTransactionCurrencyLoaded && currency.ownerId != 0 && currency.ownerType != 0 &&
         IsTransactionChangeable(currency.ownerType, currency.ownerId) == 0;
}

void TransactionCurrency_SetCurrency(TransactionCurrency* currency, std::int32_t currencyId, bool takeRate) {
  // Compared before the assignment below. Setting the currency already held keeps its rate, so a
  // rate typed for this transaction is not replaced by the currency's present one.
  const bool changed = currency->currency != currencyId;
  currency->currency = currencyId;
  if (takeRate && changed) currency->rate = IsLocalCurrency(currencyId) ? 1.0 : GetCurrencyRate(currencyId);
}

bool TransactionCurrency_SetRate(TransactionCurrency* currency, double rate, bool updateCurrency) {
  if (TransactionCurrency_IsLocked(*currency)) return false;
  // A refused rate is reported and the old one stays in place.
  if (!IsAcceptableRate(rate)) {
    RecordErrorReporter reporter(kCurrencyMessageList, kCurrencyFirstMessage);
    reporter.ReportRecordError(currency_error::kRate);
    return false;
  }
  currency->rate = rate;
  // The currency's own record is written when its rate really differs; the local currency is left
  // out.
  if (updateCurrency && !IsLocalCurrency(currency->currency) && rate != GetCurrencyRate(currency->currency)) {
    CurrencyRecordObject(currency->currency).SetRate(rate);
  }
  return true;
}

double TransactionCurrency_GetRate(TransactionCurrency* currency, bool refresh) {
  // A locked transaction keeps the rate it was recorded at, even when a refresh is asked for.
  if (!refresh || TransactionCurrency_IsLocked(*currency)) return currency->rate;
  const double present = IsLocalCurrency(currency->currency) ? 1.0 : GetCurrencyRate(currency->currency);
  // A present rate that is not acceptable is passed over, and the rate already held is given back.
  if (IsAcceptableRate(present)) currency->rate = present;
  return currency->rate;
}

double TransactionCurrency_ApplyRate(const TransactionCurrency& currency, double amount, std::int32_t decimals) {
  // From the transaction's currency to the local one: 100.00 at 1.25 gives 125.00.
  return RoundToDecimals(decimals, amount * currency.rate);
}

double TransactionCurrency_DivideByRate(const TransactionCurrency& currency, double amount) {
  // A rate of zero gives 0 in place of a division by zero. Otherwise this goes from local to the
  // transaction's currency: 125.00 at 1.25 gives 100.00.
  if (currency.rate == 0) return 0;
  return RoundToDecimals(2, amount / currency.rate);
}

double TransactionCurrency_ConvertFrom(const TransactionCurrency& currency, double amount,
                                       const TransactionCurrency& other) {
  // Goes through the local currency, rounded there as well: 100.00 at the other rate of 1.50 is
  // 150.00 local, which at 1.20 gives 125.00.
  return TransactionCurrency_DivideByRate(currency, TransactionCurrency_ApplyRate(other, amount, 2));
}

double RateChangeDifference(double amount, double oldRate, double newRate, bool negate) {
  // Both local amounts are rounded before subtracting, so the result matches the two rounded
  // figures: 0.10 is 0.12 at 1.24 and 0.13 at 1.26, a difference of 0.01, where 0.10 * 0.02 would
  // round to 0.00.
  const double difference =
      RoundToDecimals(2, RoundToDecimals(2, amount * newRate) - RoundToDecimals(2, amount * oldRate));
  return negate ? -difference : difference;
}

double TransactionCurrency_Difference(const TransactionCurrency& currency, double amount,
                                      const TransactionCurrency& other, bool negate) {
  // The other currency's rate is the old one and this currency's the new one; swapping them would
  // reverse the sign.
  return RateChangeDifference(amount, other.rate, currency.rate, negate);
}

double TransactionCurrency_ExchangeDifference(const TransactionCurrency& currency, double amount, bool asked) {
  if (!asked) return amount;
  // The part the rate adds to the amount: 100.00 at 1.25 gives 25.00. Without asked, the whole
  // amount comes back unchanged.
  return TransactionCurrency_ApplyRate(currency, amount, 2) - amount;
}

double ConvertWithRecordToLocal(double amount, std::int32_t recordId) {
  TransactionCurrency stored;
  TransactionCurrency_Construct(&stored, recordId);
  return TransactionCurrency_ApplyRate(stored, amount, 2);
}

std::int32_t Account_GetCurrencyAccount(std::int32_t accountId) {
  const std::uint8_t* record = accountId != 0 ? UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize) : nullptr;
  if (record == nullptr) return 0;
  const std::int32_t exchange = GetField<std::int32_t>(record, account::kExchangeAccount);
  ReleaseRecord(kRecordTypeAccount, accountId);
  // An account without an exchange account stands for itself, so 0 means that the account could
  // not be read.
  return exchange != 0 ? exchange : accountId;
}

std::int32_t TransactionCurrency_MapAccount(std::int32_t accountId, bool asked) {
  if (!asked || !IsMultiCurrencyEnabled()) return accountId;
  const std::int32_t mapped = Account_GetCurrencyAccount(accountId);
  // An account that cannot be read keeps its own id, so the caller does not end up with 0 in place
  // of the id it passed.
  return mapped != 0 ? mapped : accountId;
}

std::int32_t TransactionCurrency_SaveFor(TransactionCurrency* currency, std::int16_t ownerType, std::int32_t ownerId) {
  const bool local = IsLocalCurrency(currency->currency);
  // The local currency needs no record: the one held so far is deleted below and the result is 0.
  // A failed creation gives 0 too, so the result alone does not tell the two cases apart.
  std::int32_t pending = local ? currency->recordId : 0;
  std::int32_t result = 0;
  if (!local) {
    const bool sameOwner = currency->recordId != 0 && currency->ownerType == ownerType && currency->ownerId == ownerId;
    // The record to replace must belong to this owner. If the currency was loaded from another
    // transaction, that one's record is left alone and the present record of the new owner is
    // looked up instead.
    pending = sameOwner ? currency->recordId : GetRecordTransactionCurrencyId(ownerType, ownerId);
    currency->ownerType = ownerType;
    currency->ownerId = ownerId;
    using namespace transaction_currency;
    // A new record is made even when one exists already; the old one is deleted after the new one
    // has been filled.
    NewRecord(kRecordTypeTransactionCurrency, kKind, &result);
    std::uint8_t* record = result != 0 ? UseRecordAtLeast(kRecordTypeTransactionCurrency, result, kSize) : nullptr;
    if (record != nullptr) {
      PutField<double>(record, kRate, currency->rate);
      PutField<std::int32_t>(record, kCurrency, currency->currency);
      PutField<std::int32_t>(record, kOwnerId, ownerId);
      PutField<std::int16_t>(record, kOwnerType, ownerType);
      MarkRecordChanged(kRecordTypeTransactionCurrency * 525, result);
      ReleaseRecord(kRecordTypeTransactionCurrency, result);
    } else {
      result = 0;
    }
    // The old record goes only once its successor exists.
    if (result == 0) return 0;
  }
  // This also runs with 0, which TransactionCurrency_Delete ignores. By now the new record is
  // complete, or the currency is local and none is needed.
  TransactionCurrency_Delete(pending);
  currency->recordId = result;
  return result;
}

void TransactionCurrency_Delete(std::int32_t recordId) {
  // The key is checked first, so an id whose record is already gone does no harm.
  if (recordId != 0 && GetKey(kRecordTypeTransactionCurrency, recordId) != 0) {
    DeleteRecord(kRecordTypeTransactionCurrency, recordId);
  }
}

std::int32_t GetRecordCurrency(std::int16_t recordType, std::int32_t id, bool direct) {
  return RecordCurrencyAt(recordType, id, direct, 0);
}

std::int32_t GetRecordTransactionCurrencyId(std::int16_t recordType, std::int32_t id) {
  return TransactionCurrencyIdAt(recordType, id, 0);
}

std::int32_t GetAccountCurrency(std::int32_t accountId) { return GetRecordCurrency(kRecordTypeAccount, accountId, true); }
std::int32_t GetCardCurrency(std::int32_t cardId) { return GetRecordCurrency(kRecordTypeCard, cardId, true); }
std::int32_t GetDocumentCurrency(std::int32_t documentId) {
  return GetRecordCurrency(kRecordTypeDocument, documentId, true);
}

bool IsAccountInCurrency(std::int32_t accountId, std::int32_t currency, bool alsoLocal) {
  const std::int32_t own = GetAccountCurrency(accountId);
  if (own == currency) return true;
  // With alsoLocal, an account in the local currency is accepted for any currency asked for.
  return alsoLocal && IsLocalCurrency(own);
}

bool IsCardInCurrency(std::int32_t cardId, std::int32_t currency, bool alsoLocal) {
  const std::int32_t own = GetCardCurrency(cardId);
  if (own == currency) return true;
  // For cards the local currency is accepted as a substitute on employee cards alone; other cards
  // must match exactly.
  return alsoLocal && RecordKind(kRecordTypeCard, cardId) == kKindEmployeeCard && IsLocalCurrency(own);
}

// Two different values still match when both count as the local currency.
bool IsSameCurrency(std::int32_t a, std::int32_t b) { return a == b || (IsLocalCurrency(a) && IsLocalCurrency(b)); }

const TransactionCurrency* GetWindowTransactionCurrency(std::int32_t windowNumber) {
  if (!IsValidWindowNumber(windowNumber)) return nullptr;
  // The owned object may be of another type, in which case the cast gives null. The pointer
  // returned belongs to the window and may be invalid after the next
  // TransactionCurrency_StoreInWindow.
  const auto* held = dynamic_cast<const WindowTransactionCurrency*>(AppWindows[windowNumber].ownedObject);
  return held == nullptr ? nullptr : &held->currency;
}

std::int32_t GetWindowSlotCurrency(std::int32_t windowNumber) {
  const TransactionCurrency* held = GetWindowTransactionCurrency(windowNumber);
  // An invalid window, a window without a currency and one in the local currency all give 0.
  if (held == nullptr || IsLocalCurrency(held->currency)) return 0;
  return held->currency;
}

std::int32_t GetWindowCurrency(std::int32_t windowKind) { return GetWindowSlotCurrency(FindWindowSlot(windowKind)); }

void SetWindowCurrency(std::int32_t currency, std::int32_t windowKind) {
  // Starts from an empty object, so the record id, owner and typed rate that the window held
  // before are not carried over.
  TransactionCurrency made;
  made.windowKind = windowKind;
  TransactionCurrency_SetCurrency(&made, currency, true);
  TransactionCurrency_StoreInWindow(made, windowKind);
}

void SetCurrentWindowCurrency(std::int32_t currency) {
  if (IsValidWindowNumber(CurrentWindow)) SetWindowCurrency(currency, AppWindows[CurrentWindow].kind);
}

void CopyWindowTransactionCurrency(std::int32_t windowKind, std::int32_t windowNumber) {
  const TransactionCurrency* held = GetWindowTransactionCurrency(windowNumber);
  // Copied by value before storing, because the store may overwrite or delete the object that held
  // points to.
  TransactionCurrency copy = held != nullptr ? *held : TransactionCurrency{};
  copy.windowKind = windowKind;
  TransactionCurrency_StoreInWindow(copy, windowKind);
}

bool IsWindowRateDifferent(std::int32_t recordId) {
  const TransactionCurrency* held = GetWindowTransactionCurrency(CurrentWindow);
  if (held == nullptr) return false;
  TransactionCurrency stored;
  TransactionCurrency_Construct(&stored, recordId);
  // An exact comparison of the two rates. A window without a currency of its own has already
  // answered false.
  return held->rate != stored.rate;
}

void TransactionCurrency_StoreInWindow(const TransactionCurrency& currency, std::int32_t windowKind) {
  if (!IsMultiCurrencyEnabled()) return;
  std::int32_t n = FindWindowSlot(windowKind);
  // When no window of that kind is found, the current window takes the currency.
  if (n < 0) n = CurrentWindow;
  if (!IsValidWindowNumber(n)) return;
  WindowOwnedObject*& owned = AppWindows[n].ownedObject;
  auto* held = dynamic_cast<WindowTransactionCurrency*>(owned);
  // An active currency replaces the held one in place. The window is redrawn if the currency
  // itself changed; a new rate alone does not cause that here.
  if (TransactionCurrency_IsActive(currency) && held != nullptr) {
    const bool changed = held->currency.currency != currency.currency;
    held->currency = currency;
    if (changed) InvalidateWindowClient(n);
  } else if (owned != nullptr || TransactionCurrency_IsActive(currency)) {
    delete owned;
    // An inactive currency leaves no object behind, which the lookups above read as the local
    // currency.
    owned = TransactionCurrency_IsActive(currency) ? new WindowTransactionCurrency(currency) : nullptr;
    InvalidateWindowClient(n);
  }
  UpdateWindowCurrencyControls(n);
}

bool SyncWindowCurrencyToRecord(std::int16_t recordType, std::int32_t id, std::int32_t windowKind, bool alert) {
  const std::int32_t recordCurrency = GetRecordCurrency(recordType, id, true);
  const TransactionCurrency* held = GetWindowTransactionCurrency(FindWindowSlot(windowKind));
  // A window without a held currency counts as local here, and below as unlocked.
  const std::int32_t windowCurrency = held != nullptr ? held->currency : GetLocalCurrencyId();
  const bool unlocked = held == nullptr || !TransactionCurrency_IsLocked(*held);
  const bool differ = !IsSameCurrency(recordCurrency, windowCurrency);
  if (alert && differ) {
    const AppWindowSlot* slot = GetCurrentWindowRecord();
    const sys::CString title = slot != nullptr ? GetWindowTextAsString(slot->hwnd) : sys::CString();
    AlertListStringParams(kWindowMessages, kOtherCurrencyItem, title.c_str(), "", "", "");
  }
  // The window follows the record even when both agree, unless its currency is locked. The held
  // pointer must not be used after this, since the store may delete the object.
  if (unlocked) SetWindowCurrency(recordCurrency, windowKind);
  return differ;
}

void UpdateWindowCurrencyControls(std::int32_t windowNumber) {
  if (!IsValidWindowNumber(windowNumber)) return;
  const bool on = IsMultiCurrencyEnabled();
  const std::int32_t currency = GetWindowSlotCurrency(windowNumber);
  const sys::CString code = currency != 0 ? GetCurrencyText(currency, false) : sys::CString();
  const sys::CString localCode = GetCurrencyText(0, true);
  // For the local currency the code is empty: the label then stays blank, while the two message
  // texts name the local code.
  const sys::CString shown = code.IsEmpty() ? localCode : code;
  for (std::int32_t id : {kCurrencyLabel, kCurrencyText5, kCurrencyText4}) {
    win::HWND control = FindChildWindowById(id, windowNumber);
    // A window need not have all three controls; those it lacks are passed over.
    if (control == nullptr) continue;
    sys::CString text = code;
    if (id == kCurrencyText5) text = NewListStringParams2(kWindowMessages, 5, shown.c_str(), "", "", "");
    if (id == kCurrencyText4) text = NewListStringParams2(kWindowMessages, 4, shown.c_str(), "", "", "");
    win::SetWindowText(control, text.c_str());
    // The controls are shown and enabled while multiple currencies are in use, and otherwise
    // hidden and disabled.
    SetChildShownAndEnabled(control, on, true, true);
  }
}

// The first account of the lookup list, or of the second one when the
// first has none.
std::int32_t FirstOfLookupLists(std::int16_t first, std::int16_t second) {
  for (std::int16_t list : {first, second}) {
    // Set anew for each list, so the second search does not start from what the first one left.
    std::int32_t id = 0;
    std::int32_t count = -1;
    bool exact = false;
    LookupRecordByText(false, "", list, &id, &count, &exact);
    if (id != 0) return id;
  }
  return 0;
}

std::int32_t DefaultBankAccountForCurrency(std::int32_t currency, std::int32_t windowKind) {
  // The key is the currency in 4 bytes followed by a 16-bit 1, in the order the index is searched
  // by.
  std::uint8_t prefix[6];
  PutField<std::int32_t>(prefix, 0, currency);
  PutField<std::int16_t>(prefix, 4, 1);
  std::int32_t candidate = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeAccount, kIndexCurrencyBanking, prefix, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeAccount, kIndexCurrencyBanking, prefix, 6, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    // A record too short to hold the inactive flag counts as active.
    const bool active = GetRecordSize(r) < account::kInactive + 2 || GetField<std::int16_t>(r, account::kInactive) == 0;
    ReleaseRecord(kRecordTypeAccount, id);
    // The first match is remembered in case none is active: with 12 inactive and 15 active the
    // result is 15, with both inactive it is 12.
    if (candidate == 0) candidate = id;
    if (active) return id;
  }
  if (candidate != 0) return candidate;
  // The lookup lists are tried when no account matched the currency, and just for these two window
  // kinds; others get 0.
  if (windowKind == kSpendMoneyWindow) return FirstOfLookupLists(kSpendAccountsList, kSpendAccountsFallback);
  if (windowKind == kReceiveMoneyWindow) return FirstOfLookupLists(kReceiveAccountsList, kReceiveAccountsFallback);
  return 0;
}

std::int32_t JournalLine_HasOrderDocument(std::int32_t lineId) {
  const std::uint8_t* line = lineId != 0 ? UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize) : nullptr;
  if (line == nullptr) return 0;
  const std::int32_t documentId = GetField<std::int32_t>(line, journal::kDocument);
  // The line is released as soon as the document id is copied, so the two records are not held at
  // once.
  ReleaseRecord(kRecordTypeJournal, lineId);
  const std::uint8_t* doc = documentId != 0 ? UseRecord(kRecordTypeDocument, documentId) : nullptr;
  if (doc == nullptr) return 0;
  // A document too short to hold a status reads as 0 and so gives the answer 0.
  const std::int16_t status = GetRecordSize(doc) >= document::kStatus + 2 ? GetField<std::int16_t>(doc, document::kStatus) : 0;
  ReleaseRecord(kRecordTypeDocument, documentId);
  return status == 1 || status == 5 ? 1 : 0;
}

std::int32_t CountSlipsForLine(std::int32_t lineId) {
  if (lineId == 0) return 0;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, lineId);
  std::int32_t count = 0;
  // Walks the index by id, so no slip record has to be held or released while counting.
  for (std::int32_t id = FindRecordId(kRecordTypeSlip, kIndexSlipLine, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeSlip, kIndexSlipLine, prefix, 4, kRelationEqual)) {
    ++count;
  }
  return count;
}
