// Currency records: the record object of one currency and the currency
// questions answered straight from the company file.
//
// An object with an id reads and writes its record at once; an object
// without one (a currency being made, or the local currency before the
// company has currency records) keeps its values until Create stores them.
#include "objects/currency_records.h"

#include <algorithm>
#include <cmath>

#include "core/alerts.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

constexpr double kRateLimit = 1000000.0;
constexpr std::int16_t kNameList = 112;
constexpr std::int16_t kCodeList = 113;
constexpr std::int32_t kLocalSuffixItem = 32;
constexpr std::int16_t kAccountCurrencyIndex = 10;
constexpr std::int16_t kCardCurrencyIndex = 18;
constexpr std::int16_t kRecordType21 = 21;
constexpr std::int16_t kType21CurrencyIndex = 8;
constexpr std::int16_t kRecordType8 = 8;
constexpr std::int16_t kType8CurrencyIndex = 12;
constexpr std::int16_t kJournalCurrencyRecordIndex = 13;
constexpr std::int16_t kIndexAll = 1;
constexpr std::int16_t kAccountMessages = 20071;
constexpr std::int16_t kNoExchangeItem = 40;

std::int32_t CachedLocalCurrency = 0;

sys::CString UpperCode(const char* text) {
  sys::CString code(text);
  code.MakeUpper();
  return code;
}

// A transaction-currency record of the currency that a journal line uses:
// 12; one that no line uses: 11; none: 0.
std::int32_t TransactionCurrencyUse(std::int32_t currency) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, currency);
  using namespace transaction_currency;
  std::int32_t id = FindRecordId(kRecordTypeTransactionCurrency, kIndexCurrency, key, 4, kRelationEqual);
  if (id == 0) return 0;
  for (; id != 0; id = NextMatchingRecordId(kRecordTypeTransactionCurrency, kIndexCurrency, key, 4, kRelationEqual)) {
    if (KeyWithValueExists(kRecordTypeJournal, kJournalCurrencyRecordIndex, id)) return currency_error::kUsedByJournalLine;
  }
  return currency_error::kUsedByTransaction;
}

}  // namespace

bool IsAcceptableRate(double rate) {
  return std::isfinite(rate) && rate > 0 && rate < RoundToDecimals(6, kRateLimit);
}

CurrencyRecordObject::CurrencyRecordObject(std::int32_t id)
    : RecordObject(kRecordTypeCurrency, id, kCurrencyMessageList, kCurrencyFirstMessage) {}

bool CurrencyRecordObject::IsLocalObject() const {
  return GetId() == 0 || GetId() == GetLocalCurrencyId();
}

sys::CString CurrencyRecordObject::GetTextField(int offset, int length) {
  const std::string text = RecordText(kRecordTypeCurrency, GetId(), offset, length - 1);
  return sys::CString(text.c_str());
}

std::int32_t CurrencyRecordObject::GetShortField(int offset, std::int32_t fallback) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, GetId(), currency::kSize);
  if (r == nullptr) return fallback;
  const std::int32_t value = GetField<std::uint16_t>(r, offset);
  ReleaseRecord(kRecordTypeCurrency, GetId());
  return value;
}

template <typename Check, typename Write>
bool CurrencyRecordObject::ChangeRecord(bool same, std::int32_t fieldId, std::int32_t secondFieldId, Check check,
                                        Write write) {
  ClearError();
  if (same) return true;
  if (const std::int32_t error = check(); error != 0) {
    SetError(error);
    return false;
  }
  if (!BeginUpdate()) {
    SetError(-1);
    return false;
  }
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, GetId(), currency::kSize);
  if (r == nullptr) {
    EndUpdate();
    return false;
  }
  write(r);
  MarkRecordChanged(fieldId, GetId());
  if (secondFieldId != 0) MarkRecordChanged(secondFieldId, GetId());
  ReleaseRecord(kRecordTypeCurrency, GetId());
  EndUpdate();
  return !HasFailed();
}

bool CurrencyRecordObject::SetTextField(int offset, int length, const char* text, std::int32_t fieldId,
                                        std::int32_t secondFieldId) {
  const sys::CString old = GetTextField(offset, length);
  sys::CString cut(text);
  if (cut.GetLength() >= length) cut = cut.Left(length - 1);
  const bool done = ChangeRecord(
      old == cut, fieldId, secondFieldId, [] { return 0; },
      [&](std::uint8_t* r) { PutFieldText(r, offset, text, length); });
  if (done && fieldId == currency::kFieldFormat) FollowLocalFormat();
  return done;
}

bool CurrencyRecordObject::SetShortField(int offset, std::int32_t value, std::int32_t fieldId,
                                         std::int32_t secondFieldId) {
  const bool done = ChangeRecord(
      GetShortField(offset, -1) == value, fieldId, secondFieldId, [] { return 0; },
      [&](std::uint8_t* r) { PutField<std::uint16_t>(r, offset, static_cast<std::uint16_t>(value)); });
  if (done && fieldId == currency::kFieldFormat) FollowLocalFormat();
  return done;
}

// The program's number format is the local currency's: a change of the
// local currency's format reaches it at once.
void CurrencyRecordObject::FollowLocalFormat() {
  if (GetId() == 0 || GetId() != GetLocalCurrencyId()) return;
  NumberFormat& format = LocalNumberFormat;
  format.decimals = GetDecimals();
  format.groupSize = GetGroupSize();
  format.leadingZero = GetLeadingZero();
  format.decimalSeparator = GetDecimalSeparator();
  format.thousandsSeparator = GetGroupSeparator();
  format.currencyText = GetSymbol();
  format.currencyAfter = format.negativeCurrencyAfter = GetSymbolAfter();
  format.negativeStyle = GetNegativeStyle();
}

sys::CString CurrencyRecordObject::GetName(bool withoutSuffix) {
  sys::CString name = GetId() == 0 ? pending_.name : GetTextField(currency::kName, currency::kNameLength);
  if (!withoutSuffix) name += GetLocalCurrencySuffix(GetId());
  return name;
}

bool CurrencyRecordObject::SetName(const char* text) {
  if (GetId() == 0) {
    pending_.name = text;
    return true;
  }
  if (!SetTextField(currency::kName, currency::kNameLength, text, currency::kFieldName, 0)) return false;
  NotifyListUpdate(kNameList, nullptr, false);
  return true;
}

sys::CString CurrencyRecordObject::GetCode() {
  return GetId() == 0 ? pending_.code : GetTextField(currency::kCode, currency::kCodeLength);
}

bool CurrencyRecordObject::SetCode(const char* text) {
  ClearError();
  const sys::CString code = UpperCode(text);
  std::int32_t other = 0;
  if (code.GetLength() != 3) {
    SetError(currency_error::kCodeLength);
    return false;
  }
  if (FindOtherCurrencyByCode(GetId(), code.c_str(), &other)) {
    SetError(currency_error::kDuplicateCode);
    return false;
  }
  if (GetId() == 0) {
    pending_.code = code;
    return true;
  }
  if (!SetTextField(currency::kCode, currency::kCodeLength, code.c_str(), currency::kFieldCode, 0)) return false;
  NotifyListUpdate(kCodeList, nullptr, false);
  return true;
}

sys::CString CurrencyRecordObject::GetSymbol() {
  return GetId() == 0 ? pending_.symbol : GetTextField(currency::kSymbol, currency::kSymbolLength);
}

bool CurrencyRecordObject::SetSymbol(const char* text) {
  ClearError();
  std::int32_t other = 0;
  if (text[0] != '\0' && FindOtherCurrencyByCode(GetId(), text, &other) && UpperCode(text) == text) {
    SetError(currency_error::kSymbolIsCode);
    return false;
  }
  if (GetId() == 0) {
    pending_.symbol = text;
    return true;
  }
  return SetTextField(currency::kSymbol, currency::kSymbolLength, text, currency::kFieldFormat, currency::kFieldSymbol);
}

double CurrencyRecordObject::GetRate() {
  if (GetId() == 0) return pending_.rate;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, GetId(), currency::kSize);
  if (r == nullptr) return 0;
  const double rate = GetField<double>(r, currency::kRate);
  ReleaseRecord(kRecordTypeCurrency, GetId());
  return rate;
}

bool CurrencyRecordObject::SetRate(double rate) {
  ClearError();
  if (!IsAcceptableRate(rate)) {
    SetError(currency_error::kRate);
    return false;
  }
  if (GetId() == 0) {
    pending_.rate = rate;
    return true;
  }
  const bool local = GetId() == GetLocalCurrencyId();
  return ChangeRecord(
      GetRate() == rate, currency::kFieldRate, 0, [&] { return local ? currency_error::kLocalRate : 0; },
      [&](std::uint8_t* r) { PutField<double>(r, currency::kRate, rate); });
}

std::int32_t CurrencyRecordObject::GetLeadingZero() {
  return GetId() == 0 ? pending_.leadingZero : GetShortField(currency::kLeadingZero, 1);
}
bool CurrencyRecordObject::SetLeadingZero(std::int32_t value) {
  if (GetId() == 0) return pending_.leadingZero = value, true;
  return SetShortField(currency::kLeadingZero, value, currency::kFieldFormat, currency::kFieldDecimals);
}
std::int32_t CurrencyRecordObject::GetSymbolAfter() {
  return GetId() == 0 ? pending_.symbolAfter : GetShortField(currency::kSymbolAfter, 0);
}
bool CurrencyRecordObject::SetSymbolAfter(std::int32_t value) {
  if (GetId() == 0) return pending_.symbolAfter = value, true;
  return SetShortField(currency::kSymbolAfter, value, currency::kFieldFormat, currency::kFieldSymbolAfter);
}
std::int32_t CurrencyRecordObject::GetNegativeStyle() {
  return GetId() == 0 ? pending_.negativeStyle : GetShortField(currency::kNegativeStyle, 0);
}
bool CurrencyRecordObject::SetNegativeStyle(std::int32_t value) {
  if (GetId() == 0) return pending_.negativeStyle = value, true;
  return SetShortField(currency::kNegativeStyle, value, currency::kFieldFormat, currency::kFieldNegativeStyle);
}
sys::CString CurrencyRecordObject::GetDecimalSeparator() {
  return GetId() == 0 ? pending_.decimalSeparator
                      : GetTextField(currency::kDecimalSeparator, currency::kDecimalSeparatorLength);
}
bool CurrencyRecordObject::SetDecimalSeparator(const char* text) {
  if (GetId() == 0) return pending_.decimalSeparator = text, true;
  return SetTextField(currency::kDecimalSeparator, currency::kDecimalSeparatorLength, text, currency::kFieldFormat,
                      currency::kFieldDecimalSeparator);
}
sys::CString CurrencyRecordObject::GetGroupSeparator() {
  return GetId() == 0 ? pending_.groupSeparator
                      : GetTextField(currency::kGroupSeparator, currency::kGroupSeparatorLength);
}
bool CurrencyRecordObject::SetGroupSeparator(const char* text) {
  if (GetId() == 0) return pending_.groupSeparator = text, true;
  return SetTextField(currency::kGroupSeparator, currency::kGroupSeparatorLength, text, currency::kFieldFormat,
                      currency::kFieldGroupSeparator);
}
std::int32_t CurrencyRecordObject::GetDecimals() {
  return GetId() == 0 ? pending_.decimals : GetShortField(currency::kDecimals, 0);
}

// The local currency's decimals must cover every other currency's; another
// currency may not have more than the local one.
bool CurrencyRecordObject::SetDecimals(std::int32_t value) {
  ClearError();
  bool fits = value >= 0 && value <= 6;
  if (fits && GetLocalCurrencyId() != 0) {
    if (IsLocalObject()) {
      for (std::int32_t id = FirstRecordId(kRecordTypeCurrency, kIndexAll); id != 0 && fits;
           id = NextRecordId(kRecordTypeCurrency, kIndexAll)) {
        if (id != GetLocalCurrencyId()) fits = CurrencyRecordObject(id).GetDecimals() <= value;
      }
    } else {
      fits = value <= CurrencyRecordObject(GetLocalCurrencyId()).GetDecimals();
    }
  }
  if (!fits) {
    SetError(currency_error::kDecimals);
    return false;
  }
  if (GetId() == 0) return pending_.decimals = value, true;
  return SetShortField(currency::kDecimals, value, currency::kFieldFormat, currency::kFieldDecimals);
}
std::int32_t CurrencyRecordObject::GetGroupSize() {
  return GetId() == 0 ? pending_.groupSize : GetShortField(currency::kGroupSize, 0);
}
bool CurrencyRecordObject::SetGroupSize(std::int32_t value) {
  if (GetId() == 0) return pending_.groupSize = value, true;
  return SetShortField(currency::kGroupSize, value, currency::kFieldFormat, currency::kFieldDecimals);
}

std::int32_t CurrencyRecordObject::GetSlotLinkedAccount(std::int32_t slot) {
  if (!IsValidCurrencySlot(slot)) return 0;
  if (GetId() == 0) return pending_.accounts[slot];
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, GetId(), currency::kSize);
  if (r == nullptr) return 0;
  const std::int32_t account = GetField<std::int32_t>(r, currency::kAccounts + 4 * slot);
  ReleaseRecord(kRecordTypeCurrency, GetId());
  return account;
}

bool CurrencyRecordObject::SetLinkedAccount(std::int32_t slot, std::int32_t account) {
  ClearError();
  if (!IsValidCurrencySlot(slot)) return false;
  if (account != 0 && GetKey(kRecordTypeAccount, account) != 0) {
    const bool sameCurrency = slot != 0 && slot != 6 && slot != 8;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    const std::int32_t accountCurrency = r != nullptr ? GetField<std::int32_t>(r, account::kCurrency) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeAccount, account);
    const bool fits = accountCurrency == GetId() || (IsLocalCurrency(accountCurrency) && IsLocalObject());
    if (!sameCurrency && !fits) {
      SetError(currency_error::kAccountCurrency);
      return false;
    }
    if (ValidateLinkedAccount(CurrencySlotToLinkedIndex(slot), account, true) == 0 ||
        !IsAccountUsableForCurrencies(account, false)) {
      SetError(-1);
      return false;
    }
  }
  if (GetId() == 0) return pending_.accounts[slot] = account, true;
  return ChangeRecord(
      GetSlotLinkedAccount(slot) == account, currency::kFieldAccount + slot, 0, [] { return 0; },
      [&](std::uint8_t* r) { PutField<std::int32_t>(r, currency::kAccounts + 4 * slot, account); });
}

std::int32_t CurrencyRecordObject::GetLinkedAccountFlag(std::int32_t slot) {
  if (!IsValidCurrencySlot(slot)) return 0;
  if (GetId() == 0) return pending_.flags[slot];
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, GetId(), currency::kSize);
  if (r == nullptr) return 0;
  const std::int32_t on = (r[currency::kFlags + slot / 8] >> (slot % 8)) & 1;
  ReleaseRecord(kRecordTypeCurrency, GetId());
  return on;
}

bool CurrencyRecordObject::SetLinkedAccountFlag(std::int32_t slot, bool on) {
  ClearError();
  if (!IsValidCurrencySlot(slot)) return false;
  if (GetId() == 0) {
    pending_.flags[slot] = on ? 1 : 0;
    if (!on) pending_.accounts[slot] = 0;
    return true;
  }
  if (!BeginUpdate()) {
    SetError(-1);
    return false;
  }
  CurrencyRecord_SetSlotFlag(GetId(), slot, on);
  EndUpdate();
  return GetLinkedAccountFlag(slot) == (on ? 1 : 0);
}

bool CurrencyRecordObject::StoreFields() {
  std::uint8_t* r = GetRecord();
  if (r == nullptr) return false;
  const Fields& f = pending_;
  PutField<double>(r, currency::kRate, f.rate);
  PutFieldText(r, currency::kName, f.name.c_str(), currency::kNameLength);
  PutFieldText(r, currency::kCode, f.code.c_str(), currency::kCodeLength);
  PutFieldText(r, currency::kSymbol, f.symbol.c_str(), currency::kSymbolLength);
  PutFieldText(r, currency::kDecimalSeparator, f.decimalSeparator.c_str(), currency::kDecimalSeparatorLength);
  PutFieldText(r, currency::kGroupSeparator, f.groupSeparator.c_str(), currency::kGroupSeparatorLength);
  PutField<std::uint16_t>(r, currency::kDecimals, static_cast<std::uint16_t>(f.decimals));
  PutField<std::uint16_t>(r, currency::kGroupSize, static_cast<std::uint16_t>(f.groupSize));
  PutField<std::uint16_t>(r, currency::kSymbolAfter, static_cast<std::uint16_t>(f.symbolAfter));
  PutField<std::int16_t>(r, currency::kNegativeStyle, static_cast<std::int16_t>(f.negativeStyle));
  PutField<std::int16_t>(r, currency::kLeadingZero, static_cast<std::int16_t>(f.leadingZero));
  r[currency::kFlags] = 0;
  r[currency::kFlags + 1] = 0;
  for (int i = 0; i < kCurrencySlotCount; ++i) {
    PutField<std::int32_t>(r, currency::kAccounts + 4 * i, f.accounts[i]);
    if (f.flags[i] != 0) r[currency::kFlags + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  return true;
}

// The record is grown to its layout first, so that StoreFields can write
// every field of a record made by the engine at its key length.
std::int32_t CurrencyRecordObject::Create() {
  const bool first = GetLocalCurrencyId() == 0;
  if (first) pending_.rate = 1.0;
  if (!BeginUpdate()) {
    SetError(-1);
    return 0;
  }
  std::int32_t id = 0;
  NewRecord(kRecordTypeCurrency, currency::kKind, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeCurrency, id, currency::kSize) : nullptr;
  if (r != nullptr) {
    SetRecord(kRecordTypeCurrency, id);
    ReleaseRecord(kRecordTypeCurrency, id);
    Use();
    StoreFields();
    MarkChanged(-1);
    Release();
    OnRecordChanged();
  }
  EndUpdate();
  return r != nullptr ? id : 0;
}

bool CurrencyRecordObject::Delete() {
  ClearError();
  const std::int32_t id = GetId();
  std::int32_t error = 0;
  if (id == GetLocalCurrencyId()) {
    error = currency_error::kLocalCurrency;
  } else if (KeyWithValueExists(kRecordTypeAccount, kAccountCurrencyIndex, id)) {
    error = currency_error::kUsedByAccount;
  } else if (KeyWithValueExists(kRecordTypeCard, kCardCurrencyIndex, id)) {
    error = currency_error::kUsedByCard;
  } else if (KeyWithValueExists(kRecordType21, kType21CurrencyIndex, id)) {
    error = currency_error::kUsedByType21;
  } else if (KeyWithValueExists(kRecordType8, kType8CurrencyIndex, id)) {
    error = currency_error::kUsedByType8;
  } else {
    error = TransactionCurrencyUse(id);
  }
  if (error != 0) {
    SetError(error);
    return false;
  }
  return RecordObject::Delete();
}

void CurrencyRecordObject::OnRecordChanged() {
  NotifyListUpdate(kNameList, nullptr, false);
  NotifyListUpdate(kCodeList, nullptr, false);
}

std::int32_t GetLocalCurrencyId() { return CachedLocalCurrency; }

void LoadLocalCurrencyId() { CachedLocalCurrency = GetCompanyLong(kCompanyLocalCurrencyOffset); }

void SetLocalCurrencyId(std::int32_t id) {
  SetCompanyLong(kCompanyLocalCurrencyOffset, kFieldCompanyLocalCurrency, id);
  CachedLocalCurrency = id;
}

bool IsLocalCurrency(std::int32_t currency) {
  return !IsMultiCurrencyEnabled() || currency == 0 || currency == GetLocalCurrencyId();
}

std::int32_t FindCurrencyByCode(const char* text, bool exact) {
  const sys::CString code = UpperCode(text);
  std::uint8_t key[currency::kCodeLength] = {};
  PutFieldText(key, 0, code.c_str(), currency::kCodeLength);
  return FindRecordId(kRecordTypeCurrency, currency::kIndexCode, key, currency::kCodeLength,
                      exact ? kRelationEqual : kRelationGreaterOrEqual);
}

bool FindOtherCurrencyByCode(std::int32_t own, const char* text, std::int32_t* found) {
  *found = FindCurrencyByCode(text, true);
  return *found != 0 && *found != own;
}

sys::CString GetCurrencyText(std::int32_t currency, bool localWhenNull) {
  if (currency == 0 && localWhenNull) currency = GetLocalCurrencyId();
  if (currency == 0) return {};
  return CurrencyRecordObject(currency).GetCode();
}

sys::CString GetCurrencyNameText(std::int32_t currency) {
  if (currency == 0) return {};
  return CurrencyRecordObject(currency).GetName(false);
}

sys::CString GetCurrencySymbolText(std::int32_t currency) {
  if (currency == 0) return {};
  return CurrencyRecordObject(currency).GetSymbol();
}

sys::CString GetCurrencyRateText(std::int32_t currency) {
  return FormatGroupedNumber(GetCurrencyRate(currency), 6, 1);
}

double GetCurrencyRate(std::int32_t currency) {
  if (currency == 0) return 0;
  return CurrencyRecordObject(currency).GetRate();
}

sys::CString GetLocalCurrencySuffix(std::int32_t currency) {
  if (!IsMultiCurrencyEnabled() || currency == 0 || currency != GetLocalCurrencyId()) return {};
  const sys::CString item = GetIndString(kCurrencyMessageList, kLocalSuffixItem);
  if (item.IsEmpty()) return {};
  return sys::CString(" (") + item + ")";
}

bool FindRecordWithCurrency(std::int16_t recordType, std::int32_t currency) {
  std::int16_t index = 0;
  if (recordType == kRecordTypeAccount) index = kAccountCurrencyIndex;
  if (recordType == kRecordTypeCard) index = kCardCurrencyIndex;
  if (recordType == kRecordType21) index = kType21CurrencyIndex;
  if (recordType == kRecordType8) index = kType8CurrencyIndex;
  if (index == 0) return false;
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, currency);
  if (currency != 0) return FindRecordId(recordType, index, key, 4, kRelationEqual) != 0;
  return FindRecordId(recordType, index, key, 4, kRelationGreater) != 0;
}

bool IsAccountUsableForCurrencies(std::int32_t account, bool silent) {
  if (!IsMultiCurrencyEnabled() || account == 0) return true;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return true;
  const std::int32_t own = GetField<std::int32_t>(r, account::kCurrency);
  const std::int32_t exchange = GetField<std::int32_t>(r, account::kExchangeAccount);
  ReleaseRecord(kRecordTypeAccount, account);
  if (IsLocalCurrency(own) || exchange != 0) return true;
  if (!silent) {
    AlertListStringParams(kAccountMessages, kNoExchangeItem, Account_GetNumberText(account, true).c_str(), "", "", "");
  }
  return false;
}
