// Classification, type, bank flag and cash-flow classification of a stored
// account (see account_classification.h).
#include "ledger/account_classification.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_checks.h"
#include "ledger/account_routines.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"

namespace {

constexpr std::int16_t kItemReferencedLines = 53;
constexpr std::int16_t kItemReferencedEntries = 88;
constexpr std::int16_t kItemInUseInWindow = 47;
constexpr std::int16_t kJournalByAccountAndReference = 10;
constexpr std::int16_t kRecordType8 = 8;
constexpr std::int16_t kType8ByAccount = 10;
constexpr int kType8Reference = 86;
constexpr std::int16_t kAccountParameter = 1253;
constexpr std::int16_t kCombineFromParameter = 1370;
constexpr std::int16_t kCombineIntoParameter = 1371;
constexpr std::int16_t kCombineWindowKind = 230;
constexpr std::int16_t kAccountWindowKind = 16;
// The bank register, Spend Money, Receive Money and Transfer Money.
constexpr std::int16_t kMoneyWindowKinds[] = {1, 22, 23, 206};
constexpr std::int16_t kAccountsRecordList = 9;

void* AccountParameter(std::int16_t parameter, std::int32_t account) {
  void* block = nullptr;
  std::int64_t value = account;
  AppendPackedParameter(&block, parameter, kCompareEqual, &value);
  return block;
}

void NotifyAccountWindows(std::int32_t account) {
  NotifyCheckWindow(kAccountWindowKind, AccountParameter(kAccountParameter, account));
  NotifyMoneyWindows();
}

}  // namespace

void NotifyMoneyWindows() {
  for (const std::int16_t kind : kMoneyWindowKinds) NotifyCheckWindow(kind, nullptr);
}

namespace {

std::uint8_t* UseAccount(std::int32_t account) {
  return account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
}

// The last journal line of the account by reference: it carries one when
// any line does, since the index orders the lines by their reference text.
bool HasReferencedLine(std::int32_t account) {
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  const std::int32_t line = FindLastRecordId(kRecordTypeJournal, kJournalByAccountAndReference, key, 4, kRelationEqual);
  if (line == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
  if (r == nullptr) return false;
  const bool referenced = r[journal::kReference] != 0;
  ReleaseRecord(kRecordTypeJournal, line);
  return referenced;
}

bool HasReferencedEntry(std::int32_t account) {
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  const std::int32_t entry = FindLastRecordId(kRecordType8, kType8ByAccount, key, 4, kRelationEqual);
  if (entry == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordType8, entry);
  if (r == nullptr) return false;
  const bool referenced = GetField<std::int16_t>(r, kType8Reference) != 0;
  ReleaseRecord(kRecordType8, entry);
  return referenced;
}

}  // namespace

bool Account_SetClassificationAndType(std::int32_t account, std::int16_t type, std::int16_t classification) {
  if (account == 0) return true;
  if (ClassificationOfType(type) != classification || !BeginUpdate()) return false;
  std::uint8_t* r = UseAccount(account);
  if (r == nullptr || GetField<std::int16_t>(r, account::kClassification) != classification) {
    if (r != nullptr) ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
    return false;
  }
  PutField<std::int16_t>(r, account::kClassification, classification);
  MarkRecordChanged(account::kFieldClassification, account);
  PutField<std::int16_t>(r, account::kType, type);
  MarkRecordChanged(account::kFieldType, account);
  std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags) & ~account::kCashFlowMask;
  flags |= static_cast<std::uint32_t>(DefaultCashFlowClassification(classification, type)) << account::kCashFlowShift;
  PutField<std::uint32_t>(r, account::kFlags, flags);
  MarkRecordChanged(account::kFieldCashFlow, account);
  ReleaseRecord(kRecordTypeAccount, account);
  NotifyAccountWindows(account);
  for (std::int16_t list : {303, 304, 317, 318}) NotifyListUpdate(list, nullptr, false);
  NotifyCheckWindow(kCombineWindowKind, AccountParameter(kCombineFromParameter, account));
  NotifyCheckWindow(kCombineWindowKind, AccountParameter(kCombineIntoParameter, account));
  NotifyListUpdate(kAccountsRecordList, nullptr, false);
  EndUpdate();
  return true;
}

bool Account_SetCashFlowClassification(std::int32_t account, std::int16_t value) {
  if (account == 0 || value < 0 || value > 2 || !BeginUpdate()) return false;
  std::uint8_t* r = UseAccount(account);
  if (r == nullptr) {
    EndUpdate();
    return false;
  }
  std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags) & ~account::kCashFlowMask;
  PutField<std::uint32_t>(r, account::kFlags, flags | static_cast<std::uint32_t>(value) << account::kCashFlowShift);
  MarkRecordChanged(account::kFieldCashFlow, account);
  ReleaseRecord(kRecordTypeAccount, account);
  EndUpdate();
  return true;
}

bool Account_HasReconciledLines(std::int32_t account) {
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  const std::int32_t line = FindLastRecordId(kRecordTypeJournal, kJournalByAccountAndReference, key, 4, kRelationEqual);
  const std::uint8_t* r = line == 0 ? nullptr : UseRecord(kRecordTypeJournal, line);
  if (r == nullptr) return false;
  const bool reconciled = GetField<std::int16_t>(r, journal::kFlagsFG) > 0;
  ReleaseRecord(kRecordTypeJournal, line);
  return reconciled;
}

bool Account_CheckBankFlagChange(std::int32_t account) {
  if (const std::int32_t kind = Account_WindowChoosingAccount(account)) {
    ShowWindowMessage(kAccountMessages, kItemInUseInWindow, kind);
    ProgramFailureFlag = 1;
    return false;
  }
  std::int16_t item = 0;
  if (HasReferencedLine(account)) item = kItemReferencedLines;
  else if (HasReferencedEntry(account)) item = kItemReferencedEntries;
  if (item == 0) return true;
  AlertFromStringList(kAccountMessages, item);
  ProgramFailureFlag = 1;
  return false;
}

std::int32_t Account_ChangeBankFlag(std::int32_t account, std::int16_t newType) {
  const std::uint8_t* r = UseAccount(account);
  if (r == nullptr) return -1;
  const std::int16_t stored = GetField<std::int16_t>(r, account::kBanking);
  ReleaseRecord(kRecordTypeAccount, account);
  const std::int16_t flag = IsBankOrCardType(newType) ? 1 : 0;
  if (flag == stored) return 0;
  if (!Account_CheckBankFlagChange(account)) return -1;
  Account_StoreBankFlag(flag, account);
  for (std::int16_t list : {11, 213, 151, 225, 247}) NotifyListUpdate(list, nullptr, false);
  NotifyAccountWindows(account);
  return 1;
}
