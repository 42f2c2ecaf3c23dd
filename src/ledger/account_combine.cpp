// Combining accounts (see account_combine.h).
#include "ledger/account_combine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/number_format.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "ledger/period_statement.h"
#include "objects/audit_log.h"
#include "objects/balance_updaters.h"
#include "objects/display_names.h"
#include "objects/document_snapshot.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kAuditOpeningBalance = 12;
constexpr std::int16_t kAuditCombined = 15;
constexpr int kAncestorLimit = 16;
// Company information record links to accounts (offset, field id).
constexpr struct {
  int offset;
  std::int32_t field;
} kCompanyLinks[] = {{628, 967}, {616, 941}, {500, 864}, {504, 865}};

constexpr std::int16_t kPrefLedgerTransferReminder = 755;
constexpr std::int16_t kLedgerTransferKind = 119;
constexpr int kCompanyChartChangedOffset = 352;
constexpr std::int32_t kFieldCompanyChartChanged = 667;

// How the records a reference moves are audited.
enum class Audit : std::uint8_t { kNone, kTransaction, kDocumentLine };

// One account field of another record type that may name the removed account.
struct Reference {
  std::int16_t recordType;
  std::int16_t index;
  int offset;
  std::int32_t field;
  Audit audit = Audit::kNone;
};
constexpr Reference kReferences[] = {
    {kRecordTypeItem, 10, 88, 2637},
    {kRecordTypeItem, 11, 92, 2638},
    {kRecordTypeItem, 12, 96, 2639},
    {kRecordTypeJournal, 5, 40, 3679, Audit::kTransaction},
    {24, 3, 20, 12615},
    {24, 3, 24, 12616},
    {24, 4, 24, 12616},
    {kRecordTypeAllocation, 6, 48, 4739},
    {kRecordTypeCard, 9, 184, 5792},
    {kRecordTypeDocumentLine, 4, 72, 8410, Audit::kDocumentLine},
    {22, 5, 64, 11559},
    {8, 6, 32, 4204},
    {kRecordTypeTaxCode, 3, 40, 15753},
    {kRecordTypeTaxCode, 3, 44, 15754},
    {kRecordTypeTaxCode, 4, 44, 15754},
    {kRecordTypeAccount, account::kIndexByCounterpart, account::kExchangeAccount, account::kFieldExchangeAccount},
};

// The windows told that the removed account is gone, each by the packed
// parameter that carries an account id there.
constexpr std::int16_t kCheckedWindows[][2] = {
    {16, 1253},  {25, 1227},  {22, 1361},  {22, 1358}, {23, 1299}, {23, 1296}, {185, 1314}, {185, 1313},
    {98, 1322},  {149, 1317}, {149, 1318}, {30, 1304}, {31, 1305}, {32, 1233}, {33, 1234},  {1, 1222},
    {1, 1226},   {24, 1323},  {26, 1273},  {27, 1274}, {19, 1265}, {35, 1206}, {131, 1229}, {230, 1370},
    {230, 1371}, {166, 1244},
};
constexpr std::int16_t kFindTransactionsKind = 57;
constexpr std::int16_t kParamFindBy = 625;
constexpr std::int16_t kParamFindAccount = 1271;
constexpr std::int16_t kProcessPayrollKind = 208;

constexpr std::int16_t kBankAccountLists[] = {11, 213, 151, 225, 247};
constexpr std::int16_t kChartListAfterCurrencies = 40;

void* PackedLong(std::int16_t parameter, std::int32_t value) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameter, kCompareEqual, &value);
  return block;
}

struct Facts {
  bool found = false;
  bool header = false;
  bool inactive = false;
  bool bank = false;
  std::int16_t type = 0;
  std::int32_t currency = 0;
  std::int32_t taxCode = 0;
  std::uint32_t cashFlow = 0;
  std::int32_t text = 0;
};

Facts Read(std::int32_t account) {
  Facts f;
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  f.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  f.inactive = GetField<std::int16_t>(r, account::kInactive) != 0;
  f.bank = GetField<std::int16_t>(r, account::kBanking) != 0;
  f.type = GetField<std::int16_t>(r, account::kType);
  f.currency = GetField<std::int32_t>(r, account::kCurrency);
  f.taxCode = GetField<std::int32_t>(r, account::kTaxCode);
  f.cashFlow = GetField<std::uint32_t>(r, account::kFlags) & account::kCashFlowMask;
  f.text = GetField<std::int32_t>(r, account::kTextRecord);
  ReleaseRecord(kRecordTypeAccount, account);
  return f;
}

std::vector<std::int32_t> Naming(std::int16_t recordType, std::int16_t index, std::int32_t account) {
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(recordType, index, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(recordType, index, key, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

// A snapshot of each transaction (or sale or purchase line) the reference
// is about to change, so that the change is audited once it is made.
std::vector<std::unique_ptr<RecordSnapshot>> SnapshotsBefore(Audit audit, const std::vector<std::int32_t>& ids) {
  std::vector<std::unique_ptr<RecordSnapshot>> snapshots;
  if (audit == Audit::kNone || !IsAuditTrailOn()) return snapshots;
  std::vector<std::int32_t> transactions;
  for (std::int32_t id : ids) {
    if (audit == Audit::kDocumentLine) {
      auto line = std::make_unique<PostedDocumentLine>();
      line->Load(id);
      snapshots.push_back(std::move(line));
      continue;
    }
    const std::int32_t first = GetTransactionFirstLine(id);
    if (std::find(transactions.begin(), transactions.end(), first) != transactions.end()) continue;
    transactions.push_back(first);
    snapshots.push_back(std::make_unique<PostedTransaction>(first));
  }
  return snapshots;
}

// Every record of the reference naming the removed account names the kept
// one; moved journal and sale or purchase lines are audited as changed.
void Repoint(const Reference& ref, std::int32_t remove, std::int32_t keep) {
  const std::vector<std::int32_t> ids = Naming(ref.recordType, ref.index, remove);
  const auto snapshots = SnapshotsBefore(ref.audit, ids);
  for (std::int32_t id : ids) {
    std::uint8_t* r = UseRecord(ref.recordType, id);
    if (r == nullptr) continue;
    if (GetRecordSize(r) >= ref.offset + 4 && GetField<std::int32_t>(r, ref.offset) == remove) {
      PutField<std::int32_t>(r, ref.offset, keep);
      MarkRecordChanged(ref.field, id);
    }
    ReleaseRecord(ref.recordType, id);
  }
  for (const auto& snapshot : snapshots) snapshot->WriteAuditEntries();
}

// Every list that showed the removed account, and every window that may
// name it, learns that it is gone.
void NotifyAccountRemoved(std::int32_t remove, std::int16_t classification, std::int32_t currency, bool bank) {
  for (const auto& [kind, parameter] : kCheckedWindows) NotifyCheckWindow(kind, PackedLong(parameter, remove));
  void* find = nullptr;
  const std::int16_t findBy = 0;
  AppendPackedParameter(&find, kParamFindBy, kCompareEqual, &findBy);
  AppendPackedParameter(&find, kParamFindAccount, kCompareEqual, &remove);
  NotifyCheckWindow(kFindTransactionsKind, find);
  NotifyCheckWindow(kProcessPayrollKind, nullptr);
  NotifyAccountTree(classification);
  NotifyCurrencyAccountLists(currency, bank);
  NotifyDetailAccountLists();
  NotifyListUpdate(kChartListAfterCurrencies, nullptr, false);
  if (bank) {
    for (const std::int16_t list : kBankAccountLists) NotifyListUpdate(list, nullptr, false);
  }
}

void RepointCompanyLinks(std::int32_t remove, std::int32_t keep) {
  for (const auto& link : kCompanyLinks) {
    if (GetCompanyLong(link.offset) == remove) SetCompanyLong(link.offset, link.field, keep);
  }
  // The two accounts the period statement options name.
  const std::int32_t system = GetSystemRecord129();
  std::uint8_t* r = system != 0 ? UseRecordAtLeast(kRecordTypeSystem, system, statement_options::kSize) : nullptr;
  if (r == nullptr) return;
  bool changed = false;
  for (const int offset : {statement_options::kFirstAccount, statement_options::kSecondAccount}) {
    if (GetField<std::int32_t>(r, offset) != remove) continue;
    PutField<std::int32_t>(r, offset, keep);
    changed = true;
  }
  if (changed) MarkRecordChanged(statement_options::kFieldOptions, system);
  ReleaseRecord(kRecordTypeSystem, system);
}

// Notes in the audit trail an opening balance the combine changed, shown
// with the account's normal sign.
void AuditOpeningBalance(std::int32_t id, double before, double after, bool creditNormal, std::int32_t currency) {
  if (RoundToDecimals(2, after - before) == 0 || !HasTransactions()) return;
  const std::int32_t sign = creditNormal ? 1 : 0;
  LogAuditMessage2(kAuditOpeningBalance, Account_GetNumberAndName(id, true).c_str(),
                   FormatCurrencyAmount(NegateIf(sign, before), 2, currency).c_str(),
                   FormatCurrencyAmount(NegateIf(sign, after), 2, currency).c_str());
}

// Adds factor x the account's balance amounts (not its budgets) to each
// account of the chain from start up; a chain that gains them has each
// changed opening balance audited.
void AddChain(std::int32_t start, const std::uint8_t* source, double factor) {
  std::int32_t id = start;
  for (int steps = 0; id != 0 && steps < kAncestorLimit; ++steps) {
    std::uint8_t* target = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (target == nullptr) return;
    const double openingBefore = GetField<double>(target, account::kOpeningBalance);
    for (int n = 0; n < kRollUpFieldCount; ++n) {
      std::int32_t field = RollUpField(n);
      if ((field >= account::kFieldFirstBudget && field <= account::kFieldLastFirstBudget) ||
          (field >= account::kFieldSecondBudget && field <= account::kFieldLastSecondBudget)) {
        continue;
      }
      double value = GetField<double>(target, account::AmountOffset(field));
      Account_AddScaledAmount(GetField<double>(source, account::AmountOffset(field)), &value, factor, field, id);
      PutField<double>(target, account::AmountOffset(field), value);
    }
    const double openingAfter = GetField<double>(target, account::kOpeningBalance);
    const bool creditNormal = (GetField<std::uint32_t>(target, account::kFlags) & account::kCreditNormalBit) != 0;
    const std::int32_t currency = GetField<std::int32_t>(target, account::kCurrency);
    std::int32_t parent = GetField<std::int32_t>(target, account::kParent);
    ReleaseRecord(kRecordTypeAccount, id);
    if (factor > 0) AuditOpeningBalance(id, openingBefore, openingAfter, creditNormal, currency);
    id = parent == id ? 0 : parent;
  }
}

void MoveBalances(std::int32_t remove, std::int32_t keep) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, remove, account::kSize);
  if (r == nullptr) return;
  std::vector<std::uint8_t> image(r, r + account::kSize);
  std::int16_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, remove);
  AddChain(GetField<std::int32_t>(image.data(), account::kParent), image.data(), -1);
  AddChain(keep, image.data(), +1);
  Account_LeaveHierarchy(false, remove, classification);
  // Every budget period, the year-end period 13 too, leaves the removed
  // account's parents, so that each header stays the sum of its children.
  for (int p = 0; p < 13; ++p) {
    double first = GetField<double>(image.data(), account::kFirstBudgets + 8 * p);
    double second = GetField<double>(image.data(), account::kSecondBudgets + 8 * p);
    AddToAccountPeriodField(remove, -first, account::kFieldFirstBudget + p, false);
    AddToAccountPeriodField(remove, -second, account::kFieldSecondBudget + p, false);
  }
}

// The removed account's job (kind 51) and category (kind 131) amounts move
// to the kept account, added into a record the kept account already has for
// the same job or category, budget included.
void MoveJobAmounts(std::int16_t kind, std::int32_t remove, std::int32_t keep) {
  std::uint8_t key[6];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &remove, 4);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, key, 6, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, key, 6, kRelationEqual)) {
    ids.push_back(id);
  }
  for (std::int32_t id : ids) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
    if (r == nullptr) continue;
    std::vector<std::uint8_t> image(r, r + job_account::kSize);
    std::int32_t job = GetField<std::int32_t>(r, job_account::kJob);
    ReleaseRecord(kRecordTypeJobAccount, id);
    std::uint8_t other[10];
    std::memcpy(other, &kind, 2);
    std::memcpy(other + 2, &keep, 4);
    std::memcpy(other + 6, &job, 4);
    std::int32_t into = FindRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, other, 10, kRelationEqual);
    if (into == 0) {
      std::uint8_t* moved = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
      PutField<std::int32_t>(moved, job_account::kAccount, keep);
      MarkRecordChanged(job_account::kFieldAccount, id);
      ReleaseRecord(kRecordTypeJobAccount, id);
      continue;
    }
    std::uint8_t* target = UseRecordAtLeast(kRecordTypeJobAccount, into, job_account::kSize);
    for (int s = 0; s <= job_account::kSlotCount; ++s) {
      const int offset = job_account::kActivity + 8 * s;  // slot 30 is the budget
      PutField<double>(target, offset,
                       RoundToDecimals(2, GetField<double>(target, offset) + GetField<double>(image.data(), offset)));
      MarkRecordChanged(job_account::kFieldActivityBase + s, into);
    }
    ReleaseRecord(kRecordTypeJobAccount, into);
    DeleteRecord(kRecordTypeJobAccount, id);
  }
}

}  // namespace

bool AccountTypesCompatible(std::int16_t keepType, std::int16_t removeType) {
  if (keepType == 0 || removeType == 0) return false;
  if (keepType == removeType) return true;
  auto group = [](std::int16_t t) {
    if (t >= 2 && t <= 5) return 2;
    if (t >= 7 && t <= 10) return 7;
    if (t == 12 || t == 15) return 12;
    if (t == 14 || t == 16) return 14;
    return 100 + t;
  };
  return group(keepType) == group(removeType);
}

std::int32_t CheckAccountToKeep(std::int32_t keep) {
  Facts k = Read(keep);
  if (!k.found) return kCombineNoAccount;
  if (k.header) return kCombineHeader;
  if (k.currency != 0) return kCombineForeign;
  if (k.inactive) return kCombineInactive;
  return 0;
}

std::int32_t CheckAccountToRemove(std::int32_t keep, std::int32_t remove) {
  Facts r = Read(remove);
  if (!r.found) return kCombineNoAccount;
  if (remove == keep) return kCombineSameAccount;
  if (r.header) return kCombineHeader;
  if (r.currency != 0) return kCombineForeign;
  if (!AccountTypesCompatible(Read(keep).type, r.type)) return kCombineTypes;
  if (FindLinkedRoleOfAccount(LinkedAccounts_Construct(0), remove, 0) >= 0) return kCombineLinked;
  if (!Naming(kRecordTypeAccount, account::kIndexByCounterpart, remove).empty()) return kCombineCounterpart;
  return 0;
}

std::int32_t CombineAccounts_QuestionCode(std::int32_t keep, std::int32_t remove) {
  Facts k = Read(keep);
  Facts r = Read(remove);
  if (!k.found || !r.found) return 12;
  if (k.taxCode != r.taxCode) return k.cashFlow != r.cashFlow ? 15 : 14;
  if (k.cashFlow != r.cashFlow) return 13;
  if (r.text != 0) {
    for (std::int16_t n = 2; n <= 14; ++n) {
      if (n != 8 && !GetType2Text(n, r.text).IsEmpty()) return 16;
    }
  }
  return 12;
}

std::int32_t CombineAccounts(std::int32_t keep, std::int32_t remove) {
  if (std::int32_t code = CheckAccountToKeep(keep); code != 0) return code;
  if (std::int32_t code = CheckAccountToRemove(keep, remove); code != 0) return code;
  sys::CString removedText = Account_GetNumberAndName(remove, true);
  std::int16_t classification = Account_GetClassification(remove);
  if (!BeginUpdate()) return kCombineNoAccount;
  // The accounts may have changed since they were checked: the update
  // decides from what it reads under its own lock.
  std::int32_t refused = CheckAccountToKeep(keep);
  if (refused == 0) refused = CheckAccountToRemove(keep, remove);
  if (refused != 0) {
    MarkUpdateForAbort();
    EndUpdate();
    return refused;
  }
  RepointCompanyLinks(remove, keep);
  const Facts r = Read(remove);
  if (r.text != 0) DeleteRecord(kRecordTypeText2, r.text);
  MoveBalances(remove, keep);
  for (const Reference& ref : kReferences) Repoint(ref, remove, keep);
  MoveJobAmounts(kKindJobAccount, remove, keep);
  MoveJobAmounts(kKindCategoryAccount, remove, keep);
  DeleteRecord(kRecordTypeAccount, remove);
  NotifyAccountRemoved(remove, classification, r.currency, r.bank);
  MarkChartOfAccountsChanged();
  if (HasTransactions()) LogAuditMessage1(kAuditCombined, removedText, Account_GetNumberAndName(keep, true));
  EndUpdate();
  if (ChartChangedNeedsWindow()) PostAppEvent(kOpenKindForValueQueue, kLedgerTransferKind, 0);
  return 0;
}

void MarkChartOfAccountsChanged() {
  if (GetCompanyShort(kCompanyChartChangedOffset) == 0) {
    SetCompanyShort(kCompanyChartChangedOffset, kFieldCompanyChartChanged, 1);
  }
}

bool ChartChangedNeedsWindow() {
  return GetPreferenceFlag(kPrefLedgerTransferReminder) != 0 && GetCompanyShort(kCompanyChartChangedOffset) != 0;
}
