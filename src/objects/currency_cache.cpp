// The currency cache and its objects (currency_cache.h).
#include "objects/currency_cache.h"

#include <map>
#include <memory>

#include "core/company_links.h"
#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

constexpr std::int32_t kLocalNameItem = 29;

std::map<std::int32_t, std::unique_ptr<CurrencyObject>>& Cache() {
  static std::map<std::int32_t, std::unique_ptr<CurrencyObject>> cache;
  return cache;
}

bool HasLocalCurrencyRecord() {
  return GetLocalCurrencyId() != 0 && GetKey(kRecordTypeCurrency, GetLocalCurrencyId()) != 0;
}

std::int32_t HookMultiCurrency() { return IsMultiCurrencyEnabled() ? 1 : 0; }
std::int32_t HookIsLocal(std::int32_t currency) { return IsLocalCurrency(currency) ? 1 : 0; }
std::int32_t HookHasLocalRecord() { return HasLocalCurrencyRecord() ? 1 : 0; }
void HookFormat(std::int32_t currency, NumberFormat* format) { *format = GetCurrencyObject(currency)->Format(); }

}  // namespace

CurrencyObject::CurrencyObject(std::int32_t id) : CurrencyRecordObject(id) { Load(); }

void CurrencyObject::Load() {
  if (GetId() != 0) return;
  if (!HasLocalCurrencyRecord()) {
    LoadDefaults();
    return;
  }
  CurrencyRecordObject local(GetLocalCurrencyId());
  pending_.rate = local.GetRate();
  pending_.name = local.GetName(true);
  pending_.code = local.GetCode();
  pending_.symbol = local.GetSymbol();
  pending_.decimalSeparator = local.GetDecimalSeparator();
  pending_.groupSeparator = local.GetGroupSeparator();
  pending_.decimals = local.GetDecimals();
  pending_.groupSize = local.GetGroupSize();
  pending_.symbolAfter = local.GetSymbolAfter();
  pending_.negativeStyle = local.GetNegativeStyle();
  pending_.leadingZero = local.GetLeadingZero();
  for (int i = 0; i < kCurrencySlotCount; ++i) {
    pending_.accounts[i] = local.GetSlotLinkedAccount(i);
    pending_.flags[i] = local.GetLinkedAccountFlag(i);
  }
}

void CurrencyObject::LoadDefaults() {
  const IntlSettings& intl = GetIntlSettings();
  const NumberFormat& numbers = intl.Numbers();
  pending_.decimalSeparator = numbers.decimalSeparator;
  pending_.groupSeparator = numbers.thousandsSeparator;
  pending_.symbol = numbers.currencyText;
  pending_.decimals = numbers.decimals;
  pending_.groupSize = numbers.groupSize;
  pending_.leadingZero = numbers.leadingZero;
  pending_.negativeStyle = numbers.negativeStyle;
  pending_.symbolAfter = intl.IsCurrencyAfter(1);
  pending_.name = GetIndString(kCurrencyMessageList, kLocalNameItem);
  pending_.code = "";
  pending_.rate = 1.0;
  for (int i = 0; i < kCurrencySlotCount; ++i) {
    pending_.accounts[i] = GetLinkedAccount(CurrencySlotToLinkedIndex(i), 0);
    pending_.flags[i] = LinkedAccounts_GetFlag(LinkedAccounts_Construct(0), CurrencySlotToLinkedIndex(i));
  }
}

bool CurrencyObject::SetId(std::int32_t id) {
  const bool changed = id != GetId();
  CurrencyRecordObject::SetId(id);
  if (changed) Load();
  return GetId() == id;
}

std::int32_t CurrencyObject::GetSlotLinkedAccount(std::int32_t slot) {
  if (GetId() == 0 && !HasLocalCurrencyRecord() && IsValidCurrencySlot(slot)) {
    pending_.accounts[slot] = GetLinkedAccount(CurrencySlotToLinkedIndex(slot), 0);
  }
  return CurrencyRecordObject::GetSlotLinkedAccount(slot);
}

std::int32_t CurrencyObject::GetLinkedAccountFlag(std::int32_t slot) {
  if (GetId() == 0 && !HasLocalCurrencyRecord() && IsValidCurrencySlot(slot)) {
    pending_.flags[slot] = LinkedAccounts_GetFlag(LinkedAccounts_Construct(0), CurrencySlotToLinkedIndex(slot));
  }
  return CurrencyRecordObject::GetLinkedAccountFlag(slot);
}

bool CurrencyObject::SetLinkedAccount(std::int32_t slot, std::int32_t account) {
  if (!IsLocalObject() || !IsValidCurrencySlot(slot)) return CurrencyRecordObject::SetLinkedAccount(slot, account);
  if (!BeginUpdate()) return false;
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  const bool done = LinkedAccounts_SetAccount(&block, CurrencySlotToLinkedIndex(slot), account) != 0;
  EndUpdate();
  if (done) pending_.accounts[slot] = account;
  return done;
}

bool CurrencyObject::SetLinkedAccountFlag(std::int32_t slot, bool on) {
  if (!IsLocalObject() || !IsValidCurrencySlot(slot)) return CurrencyRecordObject::SetLinkedAccountFlag(slot, on);
  if (!BeginUpdate()) return false;
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  const bool done = LinkedAccounts_SetFlag(&block, CurrencySlotToLinkedIndex(slot), on ? 1 : 0) != 0;
  EndUpdate();
  if (done) pending_.flags[slot] = on ? 1 : 0;
  return done;
}

std::int32_t CurrencyObject::Create() {
  if (HasLocalCurrencyRecord()) {
    const LinkedAccountBlock company = LinkedAccounts_Construct(0);
    for (int i = 0; i < kCurrencySlotCount; ++i) pending_.accounts[i] = pending_.flags[i] = 0;
    pending_.flags[0] = LinkedAccounts_GetFlag(company, 6);
    pending_.accounts[1] = LinkedAccounts_Get(company, 7);
    pending_.flags[1] = LinkedAccounts_GetFlag(company, 7);
    pending_.flags[6] = LinkedAccounts_GetFlag(company, 12);
    pending_.accounts[7] = LinkedAccounts_Get(company, 13);
    pending_.flags[7] = LinkedAccounts_GetFlag(company, 13);
  }
  return CurrencyRecordObject::Create();
}

NumberFormat CurrencyObject::Format() {
  NumberFormat format;
  format.decimals = GetDecimals();
  format.groupSize = GetGroupSize();
  format.leadingZero = GetLeadingZero();
  format.decimalSeparator = GetDecimalSeparator();
  format.thousandsSeparator = GetGroupSeparator();
  format.currencyText = GetSymbol();
  format.currencyAfter = GetSymbolAfter();
  format.negativeCurrencyAfter = format.currencyAfter;
  format.negativeStyle = GetNegativeStyle();
  return format;
}

double CurrencyObject::ApplyRate(double amount) { return RoundToDecimals(2, amount * GetRate()); }

bool CurrencyObject::IsLocal() const { return IsLocalCurrency(GetId()); }

CurrencyObject* GetCurrencyObject(std::int32_t currency) {
  if (!IsMultiCurrencyEnabled() || currency == 0) currency = GetLocalCurrencyId();
  auto& cache = Cache();
  auto found = cache.find(currency);
  if (found != cache.end()) {
    if (found->second->GetId() != currency) found->second->SetId(currency);
    return found->second.get();
  }
  auto made = std::make_unique<CurrencyObject>(currency);
  CurrencyObject* object = made.get();
  cache.emplace(currency, std::move(made));
  return object;
}

CurrencyObject* GetLocalCurrencyObject() { return GetCurrencyObject(0); }

void FlushCurrencyCache() { Cache().clear(); }

std::int32_t CurrencyCacheSize() { return static_cast<std::int32_t>(Cache().size()); }

void ApplyLocalCurrencyFormat() {
  GetIntlSettings();
  CurrencyObject* local = GetLocalCurrencyObject();
  if (local->GetId() != 0 && GetKey(kRecordTypeCurrency, local->GetId()) == 0) local->SetId(0);
  LocalNumberFormat = local->Format();
}

void RegisterCurrencyHooks() {
  MultiCurrencyEnabledHook = HookMultiCurrency;
  LocalCurrencyHook = HookIsLocal;
  LocalCurrencyRecordHook = HookHasLocalRecord;
  CurrencyNumberFormatHook = HookFormat;
}
