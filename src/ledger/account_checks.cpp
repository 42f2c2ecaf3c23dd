// Account use checks and deletion (see account_checks.h).
#include "ledger/account_checks.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/notifications.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/account_classification.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kItemInUseFrame = 46;
constexpr std::int16_t kItemInOpenWindow = 47;
constexpr std::int16_t kItemDeleteAction = 48;
constexpr std::int16_t kItemTopHeader = 49;
constexpr std::int16_t kAuditDeleted = 14;
constexpr std::int16_t kRecordType8 = 8;
constexpr std::int16_t kRecordType16 = 16;
constexpr std::int16_t kRecordType22 = 22;
constexpr std::int16_t kRecordType24 = 24;

struct Reason {
  std::int32_t code;
  std::int16_t item;
};

constexpr Reason kReasons[] = {
    {kUseBalance, 39},      {kUseJournalLine, 40},     {kUseType8, 41},           {kUseType22, 61},
    {kUseItem, 42},         {kUseDocumentLine, 43},    {kUseCard, 58},            {kUsePayrollCategory, 59},
    {kUseTaxCode, 84},      {kUseJobAmounts, 69},      {kUseCategoryAmounts, 92}, {kUsePeriodAmounts, 44},
    {kUseBudget, 70},       {kUseLinked, 45},          {kUseCounterpart, 73},
};

// The open-window reasons in the order in which each replaces the one
// before, with the window kind each names.
struct OpenEntryUse {
  std::int32_t reason;
  std::int32_t windowKind;
  OpenEntryAccountTest test;
};
OpenEntryUse openEntryUses[] = {{kUseSaleLine, 26, nullptr}, {kUsePurchaseLine, 27, nullptr}};

const OpenEntryUse* OpenEntryUseOf(std::int32_t reason) {
  for (const OpenEntryUse& use : openEntryUses) {
    if (use.reason == reason) return &use;
  }
  return nullptr;
}

struct ChosenAccountSource {
  std::int32_t kind;
  std::int32_t reason;
  WindowChosenAccount chosen;
  WindowHoldsAccount holds;
};

bool Holds(const ChosenAccountSource& source, std::int32_t account) {
  return source.chosen != nullptr ? source.chosen(source.kind) == account : source.holds(account);
}

std::vector<ChosenAccountSource>& ChosenAccountSources() {
  static std::vector<ChosenAccountSource> sources;
  return sources;
}

// The source of the first open window that has the account chosen.
const ChosenAccountSource* WindowChoosing(std::int32_t account) {
  for (const ChosenAccountSource& source : ChosenAccountSources()) {
    if (FindWindowSlot(source.kind) >= 0 && Holds(source, account)) return &source;
  }
  return nullptr;
}

const ChosenAccountSource* SourceOfReason(std::int32_t reason) {
  for (const ChosenAccountSource& source : ChosenAccountSources()) {
    if (source.reason == reason) return &source;
  }
  return nullptr;
}

// The window kind an open-window or chosen-account reason names; 0 for a
// stored-record reason.
std::int32_t WindowKindOfReason(std::int32_t reason) {
  if (const OpenEntryUse* use = OpenEntryUseOf(reason)) return use->windowKind;
  if (const ChosenAccountSource* source = SourceOfReason(reason)) return source->kind;
  return 0;
}

bool Names(std::int16_t recordType, std::int16_t index, std::int32_t account) {
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  return FindRecordId(recordType, index, key, 4, kRelationEqual) != 0;
}

bool HasAmountsRecord(std::int16_t kind, std::int32_t account) {
  std::uint8_t key[6];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &account, 4);
  return FindRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, key, 6, kRelationEqual) != 0;
}

bool AnyAmount(const std::uint8_t* record, int offset, int count) {
  for (int i = 0; i < count; ++i) {
    if (GetField<double>(record, offset + 8 * i) != 0) return true;
  }
  return false;
}

}  // namespace

bool AccountHasTransactions(std::int32_t account) { return Names(kRecordTypeJournal, 5, account); }

void SetOpenEntryAccountTest(std::int32_t windowKind, OpenEntryAccountTest test) {
  for (OpenEntryUse& use : openEntryUses) {
    if (use.windowKind == windowKind) use.test = test;
  }
}

namespace {

void RegisterSource(const ChosenAccountSource& added) {
  for (ChosenAccountSource& source : ChosenAccountSources()) {
    if (source.kind == added.kind) {
      source = added;
      return;
    }
  }
  ChosenAccountSources().push_back(added);
}

}  // namespace

void Account_RegisterChosenAccount(std::int32_t kind, std::int32_t reason, WindowChosenAccount chosen) {
  RegisterSource({kind, reason, chosen, nullptr});
}

void Account_RegisterHeldAccounts(std::int32_t kind, std::int32_t reason, WindowHoldsAccount holds) {
  RegisterSource({kind, reason, nullptr, holds});
}

std::int32_t Account_WindowChoosingAccount(std::int32_t account) {
  const ChosenAccountSource* source = account != 0 ? WindowChoosing(account) : nullptr;
  return source != nullptr ? source->kind : 0;
}

std::int32_t Account_FindUse(std::int32_t account, bool strict) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return 0;
  bool balance = GetField<double>(record, account::kBalance) != 0;
  bool periods = AnyAmount(record, account::kLastYearPeriods, 26);
  bool budgets = AnyAmount(record, account::kFirstBudgets, 26);
  ReleaseRecord(kRecordTypeAccount, account);
  std::int32_t reason = 0;
  if (strict && balance) reason = kUseBalance;
  if (AccountHasTransactions(account)) reason = kUseJournalLine;
  if (Names(kRecordType8, 6, account)) reason = kUseType8;
  if (Names(kRecordType22, 5, account)) reason = kUseType22;
  if (Names(kRecordTypeItem, 10, account) || Names(kRecordTypeItem, 11, account) ||
      Names(kRecordTypeItem, 12, account)) {
    reason = kUseItem;
  }
  if (Names(kRecordType16, 4, account)) reason = kUseDocumentLine;
  if (Names(kRecordTypeCard, 9, account)) reason = kUseCard;
  if (Names(kRecordType24, 3, account) || Names(kRecordType24, 4, account)) reason = kUsePayrollCategory;
  if (Names(kRecordTypeTaxCode, 3, account) || Names(kRecordTypeTaxCode, 4, account)) reason = kUseTaxCode;
  if (strict && HasAmountsRecord(kKindJobAccount, account)) reason = kUseJobAmounts;
  if (strict && HasAmountsRecord(kKindCategoryAccount, account)) reason = kUseCategoryAmounts;
  if (strict && reason == 0 && periods) reason = kUsePeriodAmounts;
  if (strict && budgets) reason = kUseBudget;
  if (IsAccountLinkedInAnyCurrency(account, 0)) reason = kUseLinked;
  if (Names(kRecordTypeAccount, account::kIndexByCounterpart, account)) reason = kUseCounterpart;
  if (FindLinkedRoleOfAccount(LinkedAccounts_Construct(0), account, 0) >= 0) reason = kUseLinked;
  for (const OpenEntryUse& use : openEntryUses) {
    if (use.test != nullptr && use.test(account)) reason = use.reason;
  }
  if (reason != 0) return reason;
  const ChosenAccountSource* window = WindowChoosing(account);
  return window != nullptr ? window->reason : 0;
}

std::int16_t AccountUseReasonItem(std::int32_t reason) {
  for (const Reason& r : kReasons) {
    if (r.code == reason) return r.item;
  }
  return 0;
}

bool Account_CheckNotInUse(std::int32_t account, const char* action, bool strict) {
  std::int32_t reason = Account_FindUse(account, strict);
  if (reason == 0) return true;
  const std::int32_t windowKind = WindowKindOfReason(reason);
  if (windowKind != 0 && ProgramFailureFlag == 0) {
    ShowWindowMessage(kAccountMessages, kItemInOpenWindow, windowKind);
    ProgramFailureFlag = 1;
    return false;
  }
  sys::CString text = windowKind != 0 ? sys::CString() : GetIndString(kAccountMessages, AccountUseReasonItem(reason));
  AlertListParams(text, action, "", "", kAccountMessages, kItemInUseFrame);
  ProgramFailureFlag = 1;
  return false;
}

void Account_StoreBankFlag(std::int16_t flag, std::int32_t account) {
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return;
  PutField<std::int16_t>(record, account::kBanking, flag);
  MarkRecordChanged(account::kFieldBanking, account);
  std::int32_t text = GetField<std::int32_t>(record, account::kTextRecord);
  if (flag == 0 && text != 0) {
    std::int32_t now = text;
    for (std::int16_t n = 2; n <= 5; ++n) now = SetType2Text(n, kRecordTypeAccount, account, now, "");
    if (now != text) {
      PutField<std::int32_t>(record, account::kTextRecord, now);
      MarkRecordChanged(account::kFieldTextRecord, account);
    }
  }
  ReleaseRecord(kRecordTypeAccount, account);
}

void DeleteAccount(std::int32_t account) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return;
  std::int16_t level = GetField<std::int16_t>(record, account::kLevel);
  std::int16_t classification = GetField<std::int16_t>(record, account::kClassification);
  bool detail = GetField<std::int16_t>(record, account::kDetail) != 0;
  bool bank = GetField<std::int16_t>(record, account::kBanking) != 0;
  std::int32_t text = GetField<std::int32_t>(record, account::kTextRecord);
  ReleaseRecord(kRecordTypeAccount, account);
  if (level <= 1) {
    AlertFromStringList(kAccountMessages, kItemTopHeader);
    ProgramFailureFlag = 1;
    return;
  }
  // The reason is shown before the update, so that no message waits while
  // this program holds the file; inside the update the check is made again
  // and a use found only then is shown after it.
  const sys::CString action = GetIndString(kAccountMessages, kItemDeleteAction);
  if (!Account_CheckNotInUse(account, action, true) || !BeginUpdate()) return;
  const std::int32_t lateReason = Account_FindUse(account, true);
  if (lateReason == 0) {
    if (HasTransactions()) LogAuditMessage(kAuditDeleted, Account_GetNumberAndName(account, true));
    if (text != 0) DeleteRecord(kRecordTypeText2, text);
    Account_LeaveHierarchy(detail, account, classification);
    DeleteRecord(kRecordTypeAccount, account);
    if (detail) NotifyDetailAccountLists();
    if (bank) {
      for (std::int16_t list : {11, 213, 151, 225, 247}) NotifyListUpdate(list, nullptr, false);
    }
    for (std::int16_t list : {303, 304, 317, 318, 72, 296}) NotifyListUpdate(list, nullptr, false);
    NotifyMoneyWindows();
  }
  EndUpdate();
  if (lateReason != 0) Account_CheckNotInUse(account, action, true);
}
