// Linked accounts: reading a role's account for a currency, checking and
// storing a new account or flag for a role, and the mark an account carries
// while it fills a role.
#include "objects/linked_accounts.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "core/failure.h"
#include "core/company_links.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "data/company_record.h"
#include "objects/display_names.h"
#include "objects/linked_account_confirm.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

namespace {

// Holds the rules for which account fills each linked role, for the company as a whole and, with
// several currencies, per currency. A LinkedAccountBlock is a copy in memory: accounts by role,
// then flags by role, and the currency in value 48. The setters check a change, write it to the
// company and currency records, and update the block only when nothing has failed. Failures travel
// through ProgramFailureFlag, so callers have to look at it as well as at return values.
constexpr int kCompanyFlagsOffset = 56;
constexpr std::int32_t kCompanyFlagField = 533;
constexpr std::int32_t kCompanyAccountField = 569;
constexpr int kCurrencyAccountsOffset = 24;
constexpr int kCurrencyFlagsOffset = 96;
constexpr std::int32_t kCurrencyRecordSize = 128;
constexpr std::uint32_t kLinkedMark = 0x20;
constexpr std::int32_t kFieldLinkedMark = 2165;
constexpr std::int16_t kRefusalList = 2010;
constexpr std::int16_t kRoleList = 2011;
constexpr std::int16_t kAuditLinkedAccount = 8;
constexpr std::int16_t kRoleAuditNames = 2013;
constexpr std::int16_t kClassNames = 518;
constexpr std::int16_t kWarningTexts = 20071;
constexpr std::int16_t kFirstCurrencyKeyIndex = 4;
constexpr std::int32_t kSetupNavigatorKind = 4;
constexpr std::int32_t kCurrencyWindowKind = 161;
constexpr int kCurrencyCodeOffset = 112;
constexpr std::int32_t kCurrencyAccountField = 17862;
constexpr std::int32_t kCurrencyFlagField = 17874;

// Expected classification of each role's account; -1 for any.
constexpr std::int8_t kRoleClass[kLinkedRoleCount] = {-1, -1, 2, -1, 0, 3, 0, 0, 3, 1, 5, 3,
                                                      1,  0,  1, 5,  0, 5, 5, -1, -1, 5, 5, 1};

// ValidateLinkedAccount refuses an account whose banking field is 0 for the roles named here.
bool NeedsBankKind(std::int32_t role) {
  return role == 3 || role == 4 || role == 7 || role == 13 || role == 19 || role == 20;
}

// The defaults stand for an account that can't be read: it fails the banking test, but passes the
// exchange-account check because its currency is 0.
struct AccountFacts {
  std::int16_t classification = -1;
  std::int16_t banking = 0;
  std::int32_t currency = 0;
  std::int32_t exchange = 0;
};

AccountFacts ReadAccount(std::int32_t id) {
  AccountFacts f;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return f;
  f.classification = GetField<std::int16_t>(r, account::kClassification);
  f.banking = GetField<std::int16_t>(r, account::kBanking);
  f.currency = GetField<std::int32_t>(r, account::kCurrency);
  f.exchange = GetField<std::int32_t>(r, account::kExchangeAccount);
  ReleaseRecord(kRecordTypeAccount, id);
  return f;
}

// Only the linked bit changes and the other flags are kept. An account already in the wanted state
// is neither written nor marked as changed.
void SetAccountMark(std::int32_t accountId, bool on) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (r == nullptr) return;
  std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags);
  std::uint32_t wanted = on ? (flags | kLinkedMark) : (flags & ~kLinkedMark);
  if (wanted != flags) {
    PutField<std::uint32_t>(r, account::kFlags, wanted);
    MarkRecordChanged(kFieldLinkedMark, accountId);
  }
  ReleaseRecord(kRecordTypeAccount, accountId);
}

// Any id other than 0 counts while several currencies are in use, even the id of the local
// currency.
bool IsForeignCurrency(std::int32_t currency) { return IsMultiCurrencyEnabled() && currency != 0; }

// A check-window event with one packed parameter, or none for id 0.
void CheckWindow(std::int16_t kind, std::int16_t parameter = 0, std::int32_t value = 0) {
  void* block = nullptr;
  if (parameter != 0) AppendPackedParameter(&block, parameter, kRelationEqual, &value);
  NotifyCheckWindow(kind, block);
}

// The windows that show the account of a role, told of its change.
void NotifyRoleAccountChanged(std::int32_t role, std::int32_t oldAccount, std::int32_t newAccount) {
  CheckWindow(4);
  // The old and the new account are both announced, since either one may be on show.
  CheckWindow(16, 1253, oldAccount);
  CheckWindow(16, 1253, newAccount);
  if (role == 3) {
    CheckWindow(149);
    CheckWindow(208);
    CheckWindow(113, 649, 0);
    for (std::int32_t kind : {22, 31}) {
      if (IsKindOpen(kind)) ShowOptionalListMessage(1400, 74, kind, 4);
    }
  }
  if (role == 4) {
    CheckWindow(23);
    CheckWindow(185);
  }
  if (role == 19 || role == 20) CheckWindow(208);
  if (role == 2) {
    NotifyListUpdateLocal(236, nullptr);
    CheckWindow(142, 622, 2);
  }
  CheckWindow(143, 620, 5);
  CheckWindow(144, 621, 5);
  CheckWindow(145, 623, 4);
}

// The code text of a currency record.
std::string CurrencyCode(std::int32_t currency) { return RecordText(kRecordTypeCurrency, currency, kCurrencyCodeOffset, 4); }

// The first currency whose slot account is the account, from one slot on;
// the slot found goes to slot; 0 with slot -1 when none.
std::int32_t FindCurrencyOfSlotAccount(std::int32_t accountId, std::int32_t firstSlot, std::int32_t* slot) {
  std::uint8_t key[4];
  PutField<std::int32_t>(key, 0, accountId);
  // Each slot has an index of its own, at slot + 4, so slot 3 is searched through index 7. The
  // lowest matching slot wins, whichever currency it belongs to.
  for (std::int32_t s = firstSlot; s < kCurrencySlotCount; ++s) {
    std::int32_t currency = FindRecordId(kRecordTypeCurrency, static_cast<std::int16_t>(s + kFirstCurrencyKeyIndex),
                                         key, 4, kRelationEqual);
    if (currency != 0) {
      *slot = s;
      return currency;
    }
  }
  *slot = -1;
  return 0;
}

// An account whose currency is set must name its exchange account.
bool CheckLinkedAccountUsable(std::int32_t accountId, bool quiet) {
  // With a single currency no exchange account is asked for, so every account passes.
  if (!IsMultiCurrencyEnabled()) return true;
  AccountFacts f = ReadAccount(accountId);
  if (f.currency == 0 || f.exchange != 0) return true;
  if (!quiet) AlertFromStringList(20071, 40);
  return false;
}

}  // namespace

bool IsValidLinkedAccountIndex(std::int32_t role) { return role >= 0 && role < kLinkedRoleCount; }

bool IsValidCurrencySlot(std::int32_t slot) { return slot >= 0 && slot < kCurrencySlotCount; }

std::int32_t CurrencySlotToLinkedIndex(std::int32_t slot) { return IsValidCurrencySlot(slot) ? slot + 6 : -1; }

std::int32_t LinkedIndexToCurrencySlot(std::int32_t role) {
  // Roles 6 to 18 are slots 0 to 12, so role 9 is slot 3. Without several currencies each role
  // gives -1, which makes the whole set company-wide.
  if (!IsMultiCurrencyEnabled() || role < 6 || role > 18) return -1;
  return role - 6;
}

// A role outside the valid range also answers true, so callers that index by role have to check
// the range first.
bool IsCompanyWideRole(std::int32_t role) { return LinkedIndexToCurrencySlot(role) < 0; }

std::int32_t LinkedAccountClass(std::int32_t role) {
  if (role < 2 || role >= kLinkedRoleCount) return -1;
  return kRoleClass[role];
}

void LinkedAccounts_Load(LinkedAccountBlock* block, std::int32_t currency) {
  *block = LinkedAccountBlock{};
  std::int32_t companyId = GetCompanyInfoRecord();
  const std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  // A company record too short for the full account table is passed over, and the block keeps the
  // cleared values.
  if (company != nullptr && GetRecordSize(company) >= kCompanyLinkedAccountsOffset + 4 * kLinkedRoleCount) {
    std::uint32_t flags = GetField<std::uint32_t>(company, kCompanyFlagsOffset);
    for (int role = 0; role < kLinkedRoleCount; ++role) {
      block->values[role] = GetField<std::int32_t>(company, kCompanyLinkedAccountsOffset + 4 * role);
      // The flags are one word with a bit per role: bit 9 belongs to role 9.
      block->values[kLinkedRoleCount + role] = static_cast<std::int32_t>((flags >> role) & 1);
    }
  }
  if (company != nullptr) ReleaseRecord(kRecordTypeSystem, companyId);
  // The currency is kept even when its record is not read below, because the setters and the setup
  // command later take it from here.
  block->values[48] = currency;
  if (!IsForeignCurrency(currency)) return;
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeCurrency, currency, kCurrencyRecordSize);
  if (record == nullptr) return;
  std::uint32_t flags = GetField<std::uint32_t>(record, kCurrencyFlagsOffset);
  for (int slot = 0; slot < kCurrencySlotCount; ++slot) {
    // The currency's slots replace the company's values for their roles only; slot 3 overwrites
    // role 9. If the currency record is missing or too short, the company's values stay in place.
    block->values[slot + 6] = GetField<std::int32_t>(record, kCurrencyAccountsOffset + 4 * slot);
    block->values[kLinkedRoleCount + slot + 6] = static_cast<std::int32_t>((flags >> slot) & 1);
  }
  ReleaseRecord(kRecordTypeCurrency, currency);
}

// An invalid role gives 0, which looks the same as a role without an account.
std::int32_t LinkedAccounts_Get(const LinkedAccountBlock& block, std::int32_t role) {
  return IsValidLinkedAccountIndex(role) ? block.values[role] : 0;
}

std::int32_t LinkedAccounts_GetFlag(const LinkedAccountBlock& block, std::int32_t role) {
  return IsValidLinkedAccountIndex(role) ? block.values[kLinkedRoleCount + role] : 0;
}

LinkedAccountBlock LinkedAccounts_Construct(std::int32_t currency) {
  LinkedAccountBlock block;
  LinkedAccounts_Load(&block, currency);
  return block;
}

std::int32_t GetLinkedAccount(std::int32_t role, std::int32_t currency) {
  if (!IsValidLinkedAccountIndex(role)) return 0;
  // Company-wide roles are read directly. A per-currency role needs the block, where the
  // currency's own accounts have been laid over the company's.
  if (IsCompanyWideRole(role)) return GetCompanyRecordRef(role);
  return LinkedAccounts_Construct(currency).values[role];
}

std::int32_t ValidateLinkedAccount(std::int32_t role, std::int32_t accountId, bool alerts) {
  AccountFacts f = ReadAccount(accountId);
  if (accountId != 0) {
    // The refusal and the failure flag come whether or not alerts are wanted; alerts only decides
    // if the user is told.
    if (NeedsBankKind(role) && f.banking == 0) {
      if (alerts) AlertFromStringList(kRefusalList, 36);
      ProgramFailureFlag = 1;
      return 0;
    }
    if (role == 2 && f.classification > 2) {
      AlertFromStringList(kRefusalList, 42);
      ProgramFailureFlag = 1;
      return 0;
    }
  }
  std::int32_t expected = LinkedAccountClass(role);
  // Classes 4 and 5 count as one group, so an account of class 4 suits a role that expects 5. A
  // mismatch only warns, and the account is still accepted.
  auto group = [](std::int32_t c) { return c == 5 ? 4 : c; };
  if (alerts && expected >= 0 && accountId != 0 && group(f.classification) != group(expected)) {
    sys::CString roleName = GetLinkedAccountName(role);
    sys::CString className = GetIndString(kClassNames, expected + 1);
    sys::CString note = expected == 1 || expected == 4 ? sys::CString() : GetIndString(kWarningTexts, 8);
    ParamText(roleName.c_str(), className.c_str(), note.c_str(), "");
    AlertFromStringList(kWarningTexts, 7);
  }
  return 1;
}

// Runs the refusals before the company record is written, and brings the block and the account
// marks up to date afterwards. The old account is taken from the block, so the block must match
// the stored roles when this is called.
std::int32_t LinkedAccounts_SetAccount(LinkedAccountBlock* block, std::int32_t role, std::int32_t accountId) {
  if (!IsValidLinkedAccountIndex(role)) return 0;
  std::int32_t old = block->values[role];
  // Roles 9 and 16 can't be emptied while a document on their side still has an amount in this
  // currency.
  if (accountId == 0 && (role == 9 || role == 16)) {
    OpenDocumentsCheck(role == 9 ? 0 : 1, block->values[48]);
    if (ProgramFailureFlag != 0) return 0;
  }
  if (accountId != 0 && !IsLocalCurrency(ReadAccount(accountId).currency)) {
    AlertFromStringList(5200, 16);
    ProgramFailureFlag = 1;
    return 0;
  }
  const std::int32_t slot = LinkedIndexToCurrencySlot(role);
  // With a local currency record, a per-currency role is stored there as well as in the company
  // record. The other roles go through ValidateLinkedAccount instead.
  if (slot >= 0 && IsMultiCurrencyEnabled() && GetLocalCurrencyId() != 0) {
    CurrencyRecordObject local(GetLocalCurrencyId());
    if (!local.SetLinkedAccount(slot, accountId)) {
      ProgramFailureFlag = 1;
      // The currency record may have been touched by now, so the whole update is given up rather
      // than left half done.
      MarkUpdateForAbort();
      return 0;
    }
  } else if (!ValidateLinkedAccount(role, accountId, true)) {
    return 0;
  }
  if (ConfirmLinkedAccountChange(role, old, accountId) == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  SetCompanyLinkedAccount(role, accountId);
  if (ProgramFailureFlag == 0) block->values[role] = accountId;
  if (accountId != 0) SetAccountMark(accountId, true);
  // Has to follow the block update. The search asks whether the old account still fills another
  // role, and a block still holding it under this role would keep the mark on. After a failure the
  // block is unchanged, and so the mark stays.
  if (old != 0 && old != accountId && FindLinkedRoleOfAccount(*block, old, 0) < 0) SetAccountMark(old, false);
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  return 1;
}

std::int32_t LinkedAccounts_SetFlag(LinkedAccountBlock* block, std::int32_t role, std::int32_t flag) {
  if (!IsValidLinkedAccountIndex(role)) return 0;
  SetCompanyLinkedAccountFlag(role, flag);
  if (ProgramFailureFlag == 0) block->values[kLinkedRoleCount + role] = flag != 0 ? 1 : 0;
  const std::int32_t slot = LinkedIndexToCurrencySlot(role);
  // The flag goes into the record of the block's currency; with currency 0 the call does nothing.
  if (slot >= 0 && ProgramFailureFlag == 0) CurrencyRecord_SetSlotFlag(block->values[48], slot, flag != 0);
  // Switching a role off also empties its account, with the checks and the confirmation of any
  // other account change.
  if (flag == 0 && ProgramFailureFlag == 0) LinkedAccounts_SetAccount(block, role, 0);
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

void SetCompanyLinkedAccount(std::int32_t role, std::int32_t accountId) {
  std::int32_t companyId = GetCompanyInfoRecord();
  std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  if (company == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  // The role is used unchecked as an offset, so callers have to make sure it is valid, as
  // LinkedAccounts_SetAccount does.
  int offset = kCompanyLinkedAccountsOffset + 4 * role;
  std::int32_t old = GetField<std::int32_t>(company, offset);
  // Storing the same account again writes nothing and leaves no audit entry, though the windows
  // are still notified below.
  if (old != accountId) {
    PutField<std::int32_t>(company, offset, accountId);
    MarkRecordChanged(kCompanyAccountField + role, companyId);
    LogAuditMessage2(kAuditLinkedAccount, Account_GetNumberAndName(old, false).c_str(),
                     Account_GetNumberAndName(accountId, false).c_str(), GetIndString(kRoleAuditNames, role + 1).c_str());
  }
  ReleaseRecord(kRecordTypeSystem, companyId);
  NotifyRoleAccountChanged(role, old, accountId);
}

void SetCompanyLinkedAccountFlag(std::int32_t role, std::int32_t flag) {
  std::int32_t companyId = GetCompanyInfoRecord();
  std::uint8_t* company = UseRecord(kRecordTypeSystem, companyId);
  if (company == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  std::uint32_t flags = GetField<std::uint32_t>(company, kCompanyFlagsOffset);
  // Each role has one bit in a 32-bit word, so the role must have been checked before this shift.
  std::uint32_t bit = 1u << role;
  std::uint32_t wanted = flag != 0 ? (flags | bit) : (flags & ~bit);
  // Unlike an account change, an unchanged flag sends no window notifications.
  if (wanted != flags) {
    PutField<std::uint32_t>(company, kCompanyFlagsOffset, wanted);
    MarkRecordChanged(kCompanyFlagField + role, companyId);
    CheckWindow(4);
    CheckWindow(143, 620, 5);
    CheckWindow(144, 621, 5);
    CheckWindow(145, 623, 4);
    CheckWindow(161);
  }
  ReleaseRecord(kRecordTypeSystem, companyId);
}

// While the company keeps currency records, a per-currency role is looked
// for in them.
std::int32_t FindLinkedRoleOfAccount(const LinkedAccountBlock& block, std::int32_t accountId, std::int32_t start) {
  if (accountId == 0) return -1;
  if (IsMultiCurrencyEnabled() && GetLocalCurrencyId() != 0) {
    std::int32_t currency = 0;
    // The currency found is dropped here; callers that need it use FindLinkedRoleInCurrencies
    // directly.
    return FindLinkedRoleInCurrencies(block, accountId, start, &currency);
  }
  for (std::int32_t role = start < 0 ? 0 : start; role < kLinkedRoleCount; ++role) {
    if (block.values[role] == accountId) return role;
  }
  return -1;
}

// Goes through the roles from first to last, both included and held within the valid range. Unless
// all is set, roles whose flag is off are skipped.
std::int32_t LinkedAccounts_Check(const LinkedAccountBlock& block, std::int32_t first, std::int32_t last, bool all,
                                  bool quiet, bool offerToFix) {
  std::int32_t result = 1;
  for (std::int32_t role = first < 0 ? 0 : first; role <= last && role < kLinkedRoleCount; ++role) {
    if (!all && LinkedAccounts_GetFlag(block, role) == 0) continue;
    std::int32_t accountId = LinkedAccounts_Get(block, role);
    if (accountId == 0) {
      // A missing account ends the check at once, and quiet leaves before any text is built or
      // setup is offered.
      if (quiet) return 0;
      sys::CString name = GetLinkedAccountName(role);
      sys::CString text;
      LoadListStringParams(text, kRoleList, offerToFix ? 27 : 26, name.c_str(), "", "", "");
      AlertListStringParams(kRoleList, 28, text.c_str(), "", "", "");
      if (offerToFix) OpenLinkedAccountSetup(block, role);
      return 0;
    }
    // An unusable account only lowers the result and the loop goes on, so a missing account
    // further along is still reported. Testing the result first keeps a second unusable account
    // from raising another alert.
    if (result == 1 && !CheckLinkedAccountUsable(accountId, quiet)) result = 0;
  }
  return result;
}

// The pointer covers accounts, flags and the currency in value 48. Writing through it changes only
// the block, not the stored records.
std::int32_t* LinkedAccounts_Slot(LinkedAccountBlock* block, std::int32_t n) {
  return n >= 0 && n < 49 ? &block->values[n] : nullptr;
}

// String list items count from 1, so role 0 has item 1.
sys::CString GetLinkedAccountName(std::int32_t role) { return GetIndString(kRoleList, role + 1); }

std::int32_t LinkedAccounts_CheckRange(const LinkedAccountBlock& block, std::int32_t first, std::int32_t last) {
  return LinkedAccounts_Check(block, first, last, true, false);
}

std::int32_t LinkedAccounts_CheckRole(const LinkedAccountBlock& block, std::int32_t role, bool quiet) {
  return LinkedAccounts_Check(block, role, role, true, quiet);
}

std::int32_t FindSignedLinkedRole(const LinkedAccountBlock& block, std::int32_t accountId) {
  std::int32_t currency = 0;
  std::int32_t role = FindLinkedRoleInCurrencies(block, accountId, 0, &currency);
  // A foreign currency's role comes back negative. This can't be confused with the -1 for none,
  // because only roles 6 to 18 are found with a currency, giving -6 to -18.
  return role >= 0 && currency != 0 && !CompanyIsLocalCurrency(currency) ? -role : role;
}

// Looks for the account role by role from start, using the currency records for the per-currency
// roles and the block for the others. The currency stays 0 when the match came from the block or
// from the local currency.
std::int32_t FindLinkedRoleInCurrencies(const LinkedAccountBlock& block, std::int32_t accountId, std::int32_t start,
                                        std::int32_t* currency) {
  *currency = 0;
  if (accountId == 0) return -1;
  // An account with a currency of its own is compared with the block alone; the search across
  // currency records is for accounts without one.
  bool ownCurrency = ReadAccount(accountId).currency != 0;
  for (std::int32_t role = start < 0 ? 0 : start; role < kLinkedRoleCount; ++role) {
    std::int32_t slot = LinkedIndexToCurrencySlot(role);
    if (slot >= 0 && !ownCurrency) {
      std::int32_t found = 0;
      std::int32_t id = FindCurrencyOfSlotAccount(accountId, slot, &found);
      if (id != 0) {
        *currency = CompanyIsLocalCurrency(id) ? 0 : id;
        return CurrencySlotToLinkedIndex(found);
      }
      // The search above has covered every slot from this one on, so the remaining per-currency
      // roles need no second try.
      role = 18;  // on at role 19
      continue;
    }
    if (block.values[role] == accountId) return role;
  }
  return -1;
}

void OpenLinkedAccountSetup(const LinkedAccountBlock& block, std::int32_t role) {
  std::int32_t currency = block.values[48];
  // Only a per-currency role of a foreign currency opens that currency's window. Other roles go to
  // the company's setup.
  if (currency != 0 && !CompanyIsLocalCurrency(currency) && LinkedIndexToCurrencySlot(role) >= 0) {
    PostRegistryCommand(kCurrencyWindowKind, currency);
    // The role follows the currency as a separate command, negated so that it can be told from a
    // record id: role 9 is sent as -9.
    PostRegistryCommand(kCurrencyWindowKind, -role);
    return;
  }
  PostRegistryCommand(kSetupNavigatorKind, role);
}

void OpenLinkedAccountSetupOfAccount(const LinkedAccountBlock& block, std::int32_t accountId) {
  std::int32_t currency = 0;
  std::int32_t role = FindLinkedRoleInCurrencies(block, accountId, 0, &currency);
  if (role < 0) return;
  // Works on a copy, so the caller's block keeps its own currency. The setup call reads nothing
  // but the currency from it.
  LinkedAccountBlock of = block;
  of.values[48] = currency;
  OpenLinkedAccountSetup(of, role);
}

std::string DescribeLinkedRoles(const LinkedAccountBlock& block, std::int32_t accountId, std::size_t maximum) {
  std::string text;
  std::string separator = std::string(GetIndString(kRoleList, 25).c_str()) + " ";
  std::int32_t accountCurrency = ReadAccount(accountId).currency;
  bool any = false;
  // The length is tested before a name is added, not after, so the text can run past maximum by
  // the last name and its separator.
  for (std::int32_t start = 0; start < kLinkedRoleCount && text.size() < maximum;) {
    std::int32_t currency = 0;
    std::int32_t role = FindLinkedRoleInCurrencies(block, accountId, start, &currency);
    if (role < 0) break;
    if (any) text += separator;
    any = true;
    // The currency code is put in front only when it differs from the account's own currency.
    if (currency != 0 && currency != accountCurrency) text += CurrencyCode(currency) + ":";
    text += GetLinkedAccountName(role).c_str();
    // Going on from the next role names each role once, even when several currencies use the
    // account in the same slot.
    start = role + 1;
  }
  return text;
}

bool IsAccountLinkedInAnyCurrency(std::int32_t accountId, std::int16_t keyIndex) {
  std::int32_t slot = 0;
  // An index belonging to a slot limits the search to that slot; with index 7, only slot 3 is
  // searched. Any other index means all slots.
  if (keyIndex >= kFirstCurrencyKeyIndex && keyIndex < kFirstCurrencyKeyIndex + kCurrencySlotCount) {
    std::uint8_t key[4];
    PutField<std::int32_t>(key, 0, accountId);
    return FindRecordId(kRecordTypeCurrency, keyIndex, key, 4, kRelationEqual) != 0;
  }
  return FindCurrencyOfSlotAccount(accountId, 0, &slot) != 0;
}

void CurrencyRecord_SetSlotFlag(std::int32_t currency, std::int32_t slot, bool on) {
  if (currency == 0 || !IsValidCurrencySlot(slot)) return;
  // Slots 3 and 10 are roles 9 and 16, so the check for open documents applies here as it does
  // when the account is cleared.
  if (!on && (slot == 3 || slot == 10)) {
    OpenDocumentsCheck(slot == 3 ? 0 : 1, currency);
    if (ProgramFailureFlag != 0) return;
  }
  std::uint8_t* record = UseRecord(kRecordTypeCurrency, currency);
  if (record == nullptr) return;
  // The accounts lie before the flags in the record, so this size check covers the account field
  // cleared below as well.
  if (GetRecordSize(record) >= kCurrencyFlagsOffset + 2) {
    // Slot 10 is bit 2 of byte 97: 96 + 10 / 8, and 10 % 8.
    const int byte = kCurrencyFlagsOffset + slot / 8;
    const auto bit = static_cast<std::uint8_t>(1u << (slot % 8));
    const std::uint8_t was = record[byte];
    record[byte] = on ? static_cast<std::uint8_t>(was | bit) : static_cast<std::uint8_t>(was & ~bit);
    if (record[byte] != was) MarkRecordChanged(kCurrencyFlagField + slot, currency);
    // A slot that is switched off keeps no account. This holds even when its flag was already off.
    if (!on && GetField<std::int32_t>(record, kCurrencyAccountsOffset + 4 * slot) != 0) {
      PutField<std::int32_t>(record, kCurrencyAccountsOffset + 4 * slot, 0);
      MarkRecordChanged(kCurrencyAccountField + slot, currency);
    }
  }
  ReleaseRecord(kRecordTypeCurrency, currency);
}

// Looks for a document on one side, 0 or 1, that has an amount in the given currency. It returns
// nothing: a match shows an alert and sets ProgramFailureFlag, which the caller must test.
void OpenDocumentsCheck(std::int32_t side, std::int32_t currency) {
  constexpr std::int16_t kDocumentKeyIndex = 3;
  constexpr int kDocumentSecondAmount = 32;
  constexpr int kDocumentCurrencyRecord = 172;
  std::uint8_t prefix[4];
  // The key holds two 16-bit values, 22 or 23 by side and then 1, so the walk sees only documents
  // of that pair.
  PutField<std::int16_t>(prefix, 0, static_cast<std::int16_t>(22 + side));
  PutField<std::int16_t>(prefix, 2, 1);
  // The local currency is treated as 0 here and for each document, so a document without a
  // currency record matches the local currency.
  std::int32_t wanted = CompanyIsLocalCurrency(currency) ? 0 : currency;
  bool found = false;
  for (std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentKeyIndex, prefix, 4, kRelationEqual);
       r != nullptr && !found; r = NextMatchingRecord(kRecordTypeDocument, kDocumentKeyIndex, prefix, 4, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    std::int32_t record = GetRecordSize(r) >= kDocumentCurrencyRecord + 4 ? GetField<std::int32_t>(r, kDocumentCurrencyRecord) : 0;
    bool amount = GetField<double>(r, kDocumentSecondAmount) != 0;
    ReleaseRecord(kRecordTypeDocument, id);
    std::int32_t documentCurrency = 0;
    if (const std::uint8_t* c = record != 0 ? UseRecord(kRecordTypeTransactionCurrency, record) : nullptr) {
      documentCurrency = GetField<std::int32_t>(c, transaction_currency::kCurrency);
      ReleaseRecord(kRecordTypeTransactionCurrency, record);
    }
    if (CompanyIsLocalCurrency(documentCurrency)) documentCurrency = 0;
    // A document in the right currency whose amount is 0 does not stand in the way.
    found = amount && documentCurrency == wanted;
  }
  if (!found) return;
  AlertFromStringList(kRefusalList, 30);
  ProgramFailureFlag = 1;
}
