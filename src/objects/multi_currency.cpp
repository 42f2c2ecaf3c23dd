// Multiple currencies on and off (multi_currency.h).
#include "objects/multi_currency.h"

#include <cstdlib>

#include "core/failure.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/currency_cache.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Switches a company between one currency and several, and keeps menus, window controls and cached
// currency data in step. SetMultiCurrencyEnabled drives it: it takes exclusive access, opens an
// update, runs TurnOn or TurnOff inside it, marks the update for abort if something failed, and
// refreshes caches and windows afterwards. Turning on creates and links an exchange account and
// the starting currencies; turning off undoes this, but keeps an exchange account that has journal
// entries. The steps share the multi-currency preference, the company's linked account and the
// local currency id.
constexpr std::int32_t kExchangeRole = 5;
constexpr std::int16_t kExchangeClassification = 3;
constexpr std::int32_t kHighestNumber = 9999;
constexpr std::int16_t kAccountType = 12;
constexpr std::int16_t kIndexClassNumber = 2;
constexpr std::int16_t kJournalAccountIndex = 5;
constexpr std::int32_t kExchangeNameItem = 35;
constexpr std::int16_t kAuditExchangeCreated = 13;
constexpr std::int16_t kAuditExchangeRemoved = 14;
constexpr std::int16_t kStartingCurrencies = 999;
constexpr std::int16_t kProgressTexts = 2152;
constexpr std::int32_t kCurrencyControl = 16390;
constexpr std::int32_t kCurrencyInformationKind = 161;
constexpr std::int32_t kCurrenciesListKind = 162;
constexpr std::uint32_t kFlagDetailKind = 0x1;
constexpr std::uint32_t kFlagCleared = 0x40;
constexpr std::uint32_t kFlagSet = 0x20;

// Optional hook, called with the id of a new exchange account once its fields are filled in; null
// means no call.
NewAccountBookkeeping newAccountBookkeeping = nullptr;

// The key is packed to fit the index: a 16-bit classification, then the 32-bit number at offset 2,
// 6 bytes in all. The same number under another classification does not count as taken.
bool NumberTaken(std::int32_t number) {
  std::uint8_t key[6];
  PutField<std::int16_t>(key, 0, kExchangeClassification);
  PutField<std::int32_t>(key, 2, number);
  return FindRecordId(kRecordTypeAccount, kIndexClassNumber, key, 6, kRelationEqual) != 0;
}

bool IsAccountUsed(std::int32_t account) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, account);
  return FindRecordId(kRecordTypeJournal, kJournalAccountIndex, key, 4, kRelationEqual) != 0;
}

// Takes a fraction from 0 to 1, so 0.2 shows as 20 of 100. Without a progress window it does
// nothing.
void Progress(double fraction) {
  if (CurrentProgress != nullptr) SetProgressPosition(static_cast<std::int32_t>(fraction * 100), 100);
}

// Once the company has transactions, its exchange account's coming and
// going is audited.
void LogExchangeAccount(std::int16_t message, std::int32_t account) {
  if (HasTransactions()) LogAuditMessage(message, Account_GetNumberAndName(account, true).c_str());
}

void DeleteExchangeAccountIfUnused() {
  LinkedAccountBlock company = LinkedAccounts_Construct(0);
  // The link must be read before the next two lines clear it. It is cleared even when the account
  // itself stays because journal records use it.
  const std::int32_t exchange = LinkedAccounts_Get(company, kExchangeRole);
  SetCompanyLinkedAccount(kExchangeRole, 0);
  SetCompanyLinkedAccountFlag(kExchangeRole, 0);
  if (exchange != 0 && GetKey(kRecordTypeAccount, exchange) != 0 && !IsAccountUsed(exchange)) {
    // Logged before the delete, because the message takes the number and name from the account.
    LogExchangeAccount(kAuditExchangeRemoved, exchange);
    DeleteRecord(kRecordTypeAccount, exchange);
    for (std::int16_t list : {10, 72, 212, 150, 224, 246}) NotifyListUpdate(list, nullptr, false);
  }
}

// Asks for the first currency again in each round, since the record just deleted cannot lead on to
// the next.
void DeleteAllCurrencies() {
  for (std::int32_t id = FirstRecordId(kRecordTypeCurrency, currency::kIndexCode); id != 0;
       id = FirstRecordId(kRecordTypeCurrency, currency::kIndexCode)) {
    DeleteRecord(kRecordTypeCurrency, id);
  }
  SetLocalCurrencyId(0);
}

// Runs inside the caller's update and returns nothing; the caller judges the outcome from
// ProgramFailureFlag and the preference.
void TurnOn() {
  const std::int32_t exchange = CreateExchangeAccount();
  Progress(0.2);
  SetCompanyLinkedAccountFlag(kExchangeRole, 1);
  Progress(0.5);
  SetCompanyLinkedAccount(kExchangeRole, exchange);
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  CreateDefaultCurrencies();
  Progress(0.7);
}

void TurnOff() {
  DeleteExchangeAccountIfUnused();
  DeleteAllCurrencies();
  SetPreferenceFlag(kPrefMultiCurrency, 0);
}

void OpenSwitchProgress() {
  OpenProgressWindow(nullptr);
  SetProgressTitle(GetIndString(kProgressTexts, 1).c_str(), 0, true, "");
  SetProgressMessage(GetIndString(kProgressTexts, 2).c_str(), true);
  Progress(0);
}

}  // namespace

// One hit is enough to refuse: once can is false the remaining record types are not searched. With
// report false the refusal is silent.
bool CanTurnOffMultiCurrency(bool report) {
  bool can = FirstRecordId(kRecordTypeTransactionCurrency, 1) == 0;
  for (std::int16_t type : {kRecordTypeAccount, kRecordTypeCard, std::int16_t{21}, std::int16_t{8}}) {
    if (can && FindRecordWithCurrency(type, 0)) can = false;
  }
  if (!can && report) {
    CurrencyRecordObject reporter(0);
    reporter.ReportRecordError(currency_error::kCannotTurnOff);
  }
  return can;
}

std::int32_t CreateExchangeAccount() {
  // Searches downwards from 9999, so with 9999 and 9998 taken the account gets 9997. If no number
  // down to 1 is free, the result is 0 and no record is made.
  std::int32_t number = kHighestNumber;
  while (number >= 1 && NumberTaken(number)) --number;
  if (number < 1) return 0;
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kBanking, 0);
  PutField<std::int16_t>(r, account::kClassification, kExchangeClassification);
  PutField<std::int16_t>(r, account::kType, kAccountType);
  PutField<std::int16_t>(r, account::kHeader, 0);
  PutField<std::int16_t>(r, account::kDetail, 1);
  std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags);
  // Sets two bits and clears a third, leaving the others as they were: 0x40 becomes 0x21.
  flags = (flags | kFlagDetailKind | kFlagSet) & ~kFlagCleared;
  PutField<std::uint32_t>(r, account::kFlags, flags);
  PutField<std::int16_t>(r, 556, 0);
  PutFieldText(r, account::kName, GetIndString(kCurrencyMessageList, kExchangeNameItem).c_str(), account::kNameLength);
  // The record is marked changed while it is still held; r must not be used after the release that
  // follows.
  MarkRecordChanged(kRecordTypeAccount * 525, id);
  ReleaseRecord(kRecordTypeAccount, id);
  if (newAccountBookkeeping != nullptr) newAccountBookkeeping(id);
  for (std::int16_t list : {10, 72, 212, 150, 224, 246}) NotifyListUpdate(list, nullptr, false);
  // Comes last because the message reads the number and name stored above.
  LogExchangeAccount(kAuditExchangeCreated, id);
  return id;
}

void SetNewAccountBookkeeping(NewAccountBookkeeping bookkeeping) { newAccountBookkeeping = bookkeeping; }

void CreateDefaultCurrencies() {
  const std::int32_t items = GetResourceCount(MakeResType("STR#"), kStartingCurrencies);
  // Strings come in groups of four: code, symbol, rate and name. The division rounds up, so 8
  // strings make 2 currencies and 9 make 3. Zero needs its own case, since (0 - 1) / 4 + 1 would
  // give 1.
  const std::int32_t count = items > 0 ? (items - 1) / 4 + 1 : 0;
  CurrencyObject made(0);
  for (std::int32_t i = 0; i < count; ++i) {
    // Puts the shared object back to no record, so the code is set for a new currency and not for
    // the one made in the round before.
    made.SetId(0);
    // Strings count from 1 within the group: for i = 1, item(3) is string 7.
    auto item = [&](std::int32_t k) { return GetIndString(kStartingCurrencies, 4 * i + k); };
    if (!made.SetCode(item(1).c_str())) continue;
    const std::int32_t id = made.Create();
    if (id == 0) continue;
    made.SetId(id);
    // The first group becomes the local currency, and the rate step below passes it by. From here
    // on the record exists, so a later continue leaves it with the fields set so far.
    if (i == 0) SetLocalCurrencyId(id);
    if (!made.SetSymbol(item(2).c_str())) continue;
    if (i > 0 && !made.SetRate(std::strtod(item(3).c_str(), nullptr))) continue;
    made.SetName(item(4).c_str());
  }
}

void ShowWindowCurrencyControls(bool on) {
  for (std::int32_t n = 0; n < kWindowTableSize; ++n) {
    if (!IsValidWindowNumber(n)) continue;
    // Windows without this control are simply passed over.
    if (win::HWND control = FindChildWindowById(kCurrencyControl, n)) SetChildShownAndEnabled(control, on, true, true);
  }
}

void ApplyMultiCurrencyLook(bool on) {
  SetMultiCurrencyMenus(on);
  ShowWindowCurrencyControls(on);
  LoadLocalCurrencyId();
}

bool SetMultiCurrencyEnabled(bool on, bool report) {
  // Already in the wanted state: no data changes, but menus and controls are still brought into
  // line.
  if (on == IsMultiCurrencyEnabled()) {
    ApplyMultiCurrencyLook(on);
    return true;
  }
  // Checked before exclusive access is taken, so a plain refusal locks nobody out.
  if (!on && !CanTurnOffMultiCurrency(report)) return false;
  if (BeginExclusiveAccess() == 0) return false;
  if (on) OpenSwitchProgress();
  bool done = false;
  if (BeginUpdate() != 0) {
    // The flag is set aside and zeroed so that the test below sees only failures from this switch;
    // the earlier value is put back afterwards.
    const std::int32_t failedBefore = ProgramFailureFlag;
    ProgramFailureFlag = 0;
    if (on) {
      TurnOn();
    } else if (CanTurnOffMultiCurrency(report)) {
      PostCloseWindowsOfKind(kCurrencyInformationKind);
      PostCloseWindowsOfKind(kCurrenciesListKind);
      TurnOff();
    } else {
      MarkUpdateForAbort();
    }
    // Must come before EndUpdate, which ends the update.
    if (ProgramFailureFlag != 0) MarkUpdateForAbort();
    ProgramFailureFlag = failedBefore;
    EndUpdate();
    // Success is read back from the preference after the update has ended, not assumed from the
    // steps having run.
    done = IsMultiCurrencyEnabled() == on;
  }
  // Done after a failed switch too, since the cache may hold currencies the update touched.
  FlushCurrencyCache();
  LoadLocalCurrencyId();
  if (done) {
    if (!on) {
      for (std::int16_t kind : {30, 31, 32, 33}) NotifyCheckWindow(kind, nullptr);
    }
    for (std::int16_t kind : {40, 16, 6, 7}) NotifyCheckWindow(kind, nullptr);
    ApplyMultiCurrencyLook(on);
    ApplyLocalCurrencyFormat();
  }
  EndExclusiveAccess();
  if (on) {
    Progress(1.0);
    CloseProgressWindow();
  }
  return done;
}

// Brings the display and cached currency data into line with the stored preference without
// changing it.
void InitCurrencySettings() {
  ApplyMultiCurrencyLook(IsMultiCurrencyEnabled());
  FlushCurrencyCache();
  ApplyLocalCurrencyFormat();
}

void RegisterCurrencySettings() {
  RegisterCurrencyHooks();
  SetCurrencySettingsProc(InitCurrencySettings);
}
