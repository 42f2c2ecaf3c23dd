// The account tree (see account_tree.h).
#include "ledger/account_tree.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_checks.h"
#include "ledger/account_combine.h"
#include "ledger/account_currency.h"
#include "ledger/account_routines.h"
#include "objects/audit_log.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/multi_currency.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"

namespace {

// The chart list a new account's number is looked up in.
constexpr std::int16_t kNewNumberChartList = 73;
constexpr std::int16_t kItemNewAccountName = 38;
constexpr std::int16_t kItemNumberUsed = 50;
constexpr std::int16_t kItemLevelFourHeader = 51;
constexpr std::int16_t kItemMakeHeaderAction = 52;
constexpr std::int16_t kItemBadClassification = 63;
constexpr std::int16_t kItemNumberZero = 64;
constexpr std::int16_t kItemCounterpartSuffix = 82;
constexpr std::int16_t kItemBankHeaderQuestion = 109;
constexpr std::int16_t kItemBankHeaderGoOn = 95;
constexpr std::int16_t kBankHeaderAlert = 638;
constexpr std::int16_t kStopButton = 1;
constexpr std::int16_t kItemNoFreeNumber = 111;
constexpr std::int16_t kItemDamagedChart = 112;
constexpr std::int16_t kAuditNewAccount = 13;
constexpr std::int16_t kAuditRenumbered = 11;
constexpr int kWalkLimit = 100000;
constexpr std::int16_t kAccountCounterpartIndex = 12;
constexpr std::int16_t kAccountWindowKind = 16;
// The packed parameter a list update names its order with (0 the list's own).
constexpr std::int16_t kParamOrder = 306;

// What the tree rules read of one account.
struct Node {
  std::int32_t id = 0;
  std::int16_t classification = -1;
  std::int32_t number = 0;
  std::int16_t level = 0;
  bool header = false;
  std::int32_t parent = 0;
  std::int32_t currency = 0;
  bool bank = false;
  bool reconciled = false;
};

Node NodeOf(const std::uint8_t* record) {
  Node n;
  n.id = GetField<std::int32_t>(record, 8);
  n.classification = GetField<std::int16_t>(record, account::kClassification);
  n.number = GetField<std::int32_t>(record, account::kNumber);
  n.level = GetField<std::int16_t>(record, account::kLevel);
  n.header = GetField<std::int16_t>(record, account::kHeader) != 0;
  n.parent = GetField<std::int32_t>(record, account::kParent);
  n.currency = GetField<std::int32_t>(record, account::kCurrency);
  n.bank = GetField<std::int16_t>(record, account::kBanking) != 0;
  n.reconciled = GetField<std::uint32_t>(record, account::kReconciledDate) != 0;
  return n;
}

Node ReadNode(std::int32_t id) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return {};
  Node n = NodeOf(record);
  ReleaseRecord(kRecordTypeAccount, id);
  return n;
}

// The account next to this one on index 2 (forwards or backwards), in any
// classification; an empty node when there is none.
Node Neighbour(std::int32_t id, bool forward) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return {};
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  MakeKey(kRecordTypeAccount, account::kIndexByNumber, record, GetRecordSize(record), key, &length, 0);
  ReleaseRecord(kRecordTypeAccount, id);
  const std::uint8_t* next = forward ? GTRecord(kRecordTypeAccount, account::kIndexByNumber, key)
                                     : LTRecord(kRecordTypeAccount, account::kIndexByNumber, key);
  if (next == nullptr) return {};
  Node n = NodeOf(next);
  ReleaseRecord(kRecordTypeAccount, n.id);
  return n;
}

Node NeighbourInClass(std::int32_t id, std::int16_t classification, bool forward) {
  Node n = Neighbour(id, forward);
  return n.classification == classification ? n : Node{};
}

void StoreLevelAndParent(std::int32_t id, std::int16_t level, std::int32_t parent) {
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  if (GetField<std::int16_t>(record, account::kLevel) != level) {
    PutField<std::int16_t>(record, account::kLevel, level);
    MarkRecordChanged(account::kFieldLevel, id);
  }
  if (GetField<std::int32_t>(record, account::kParent) != parent) {
    PutField<std::int32_t>(record, account::kParent, parent);
    MarkRecordChanged(account::kFieldParent, id);
  }
  ReleaseRecord(kRecordTypeAccount, id);
}

void RollUp(std::int32_t id, double factor) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  Account_RollUpAmounts(factor, record);
  ReleaseRecord(kRecordTypeAccount, id);
}

// Gives an account a new parent, moving its amounts from the old ancestors
// to the new ones.
void Reparent(std::int32_t id, std::int32_t parent) {
  Node n = ReadNode(id);
  if (n.id == 0 || n.parent == parent) return;
  RollUp(id, -1);
  StoreLevelAndParent(id, n.level, parent);
  RollUp(id, +1);
}

void SendList(std::int16_t list, std::int16_t parameter, std::int64_t value) {
  void* block = nullptr;
  if (parameter != 0) AppendPackedParameter(&block, parameter, kCompareEqual, &value);
  NotifyListUpdate(list, block, false);
}

void SendLists(std::initializer_list<std::int16_t> lists, std::int16_t parameter = 0) {
  for (std::int16_t list : lists) SendList(list, parameter, 0);
}

// List 12 (the bank accounts with their reconciliation) is rebuilt.
void NotifyReconcileList() { SendList(12, 616, 1); }

// The account lists that show only the accounts of one currency: the
// list, whether every account of the currency is sent or only the first
// set, and the packed parameter naming the currency (0 none).
enum class Sent : std::uint8_t { kForeignOnly, kAlways, kWholeSet };
struct CurrencyList {
  std::int16_t list;
  std::int16_t parameter;
  Sent sent;
};
constexpr CurrencyList kCurrencyLists[] = {
    {138, 0, Sent::kForeignOnly},     {169, 0, Sent::kForeignOnly},     {114, 1374, Sent::kAlways},
    {159, 1374, Sent::kAlways},       {139, 0, Sent::kWholeSet},        {172, 0, Sent::kWholeSet},
    {115, 1374, Sent::kWholeSet},     {160, 1374, Sent::kWholeSet},     {116, 1376, Sent::kWholeSet},
    {170, 1376, Sent::kWholeSet},     {117, 1377, Sent::kWholeSet},     {171, 1377, Sent::kWholeSet},
    {118, 1378, Sent::kWholeSet},     {119, 1379, Sent::kWholeSet},     {120, 1380, Sent::kWholeSet},
    {121, 1381, Sent::kWholeSet},     {196, 1378, Sent::kWholeSet},     {197, 1379, Sent::kWholeSet},
    {198, 1380, Sent::kWholeSet},     {199, 1381, Sent::kWholeSet},
    // The second set.
    {216, 0, Sent::kForeignOnly},     {228, 0, Sent::kForeignOnly},     {250, 0, Sent::kForeignOnly},
    {214, 1374, Sent::kAlways},       {226, 1374, Sent::kAlways},       {248, 1374, Sent::kAlways},
    {219, 0, Sent::kWholeSet},        {231, 0, Sent::kWholeSet},        {253, 0, Sent::kWholeSet},
    {215, 1374, Sent::kWholeSet},     {227, 1374, Sent::kWholeSet},     {249, 1374, Sent::kWholeSet},
    {217, 1376, Sent::kWholeSet},     {229, 1376, Sent::kWholeSet},     {251, 1376, Sent::kWholeSet},
    {218, 1377, Sent::kWholeSet},     {230, 1377, Sent::kWholeSet},     {252, 1377, Sent::kWholeSet},
    {220, 1378, Sent::kWholeSet},     {221, 1379, Sent::kWholeSet},     {222, 1380, Sent::kWholeSet},
    {223, 1381, Sent::kWholeSet},     {232, 1378, Sent::kWholeSet},     {256, 1378, Sent::kWholeSet},
    {233, 1379, Sent::kWholeSet},     {257, 1379, Sent::kWholeSet},     {234, 1380, Sent::kWholeSet},
    {254, 1380, Sent::kWholeSet},     {235, 1381, Sent::kWholeSet},     {255, 1381, Sent::kWholeSet},
};

// A classification without its top header: the file is damaged. The update
// fails; the message waits until the lock is given back.
bool chartDamaged = false;

void NoteDamagedChart() {
  chartDamaged = true;
  MarkUpdateForAbort();
  ProgramFailureFlag = 1;
}

// The lists an account that moved to another place by its new number
// shows in are rebuilt.
void NotifyRenumberedAccountLists(std::int32_t account) {
  const Node a = ReadNode(account);
  if (!a.header) {
    SendLists({236, 10, 150, 278, 277, 279});
    SendLists({212, 224, 246}, kParamOrder);
  }
  if (a.bank) {
    SendLists({11, 151});
    SendLists({213, 225, 247}, kParamOrder);
  }
  if (Account_GetCounterpart(account) != 0) SendLists({138, 169});
  NotifyCurrencyAccountLists(a.currency, a.bank);
  if (a.bank || a.reconciled) NotifyReconcileList();
  SendList(72, 0, 0);
}

// Alert 638: a bank account made a header stops being a bank account;
// its first button stops the change.
bool ConfirmBankAccountHeader() {
  const sys::CString question = GetIndString(kAccountMessages, kItemBankHeaderQuestion);
  ParamText(question, GetIndString(kAccountMessages, kItemBankHeaderGoOn), "", "");
  return ShowAlert(kBankHeaderAlert, 2) != kStopButton;
}

void ShowDamagedChartMessage() {
  if (!chartDamaged) return;
  chartDamaged = false;
  AlertFromStringList(kAccountMessages, kItemDamagedChart);
}

// Step 5 of the placement: the automatic level under the reference header.
std::int16_t AutomaticLevel(const Node& a, const Node& s, const Node& next) {
  std::int16_t z = TrailingZeroDigits(a.number);
  std::int16_t zs = TrailingZeroDigits(s.number);
  std::int32_t divisor = 1;
  for (int i = 0; i < zs; ++i) divisor *= 10;
  std::int16_t level;
  if (!a.header) {
    if (a.number / divisor == s.number / divisor) {
      level = static_cast<std::int16_t>(s.level + 1);
    } else {
      level = zs != z ? 2 : s.level;
    }
  } else if (zs == z) {
    level = s.level;
  } else if (z < zs) {
    level = static_cast<std::int16_t>(s.level + 1 > 3 ? 3 : s.level + 1);
  } else {
    level = 2;
  }
  if (next.id != 0 && next.level > level + (a.header ? 1 : 0)) {
    level = static_cast<std::int16_t>(next.level - (a.header ? 1 : 0));
  }
  return level;
}

// Step 7: a header takes the accounts one level deeper that follow it.
std::vector<std::int32_t> Adopt(const Node& a, std::int16_t level) {
  std::vector<std::int32_t> adopted;
  Node n = NeighbourInClass(a.id, a.classification, true);
  for (int steps = 0; n.id != 0 && n.level > level && steps < kWalkLimit; ++steps) {
    if (n.level == level + 1 && n.parent != a.id) {
      RollUp(n.id, -1);
      StoreLevelAndParent(n.id, n.level, a.id);
      adopted.push_back(n.id);
    }
    n = NeighbourInClass(n.id, a.classification, true);
  }
  return adopted;
}

std::int16_t NormalizedRequest(const Node& a, const Node& previous, const Node& next, std::int16_t requested) {
  std::int16_t level = requested;
  if (level != 0 && !IsValidLevel(level, a.header)) level = (a.header && level >= 2 && level <= 4) ? 3 : 0;
  if (previous.id == 0) return 0;
  if (level > previous.level + (previous.header ? 1 : 0)) level = 0;
  if (next.id != 0 && next.level > level && next.level > previous.level) level = 0;
  return level;
}

std::int32_t ParentFor(std::int16_t level, const Node& s, std::int32_t top) {
  std::int32_t parent = top;
  if (level == 2) parent = top;
  else if (level == s.level) parent = s.parent;
  else if (level == s.level + 1) parent = s.id;
  return parent == 0 ? top : parent;
}

}  // namespace

void NotifyAccountTree(std::int16_t classification) {
  SendList(9, 617, classification);
  SendList(72, 643, classification + 1);
  SendList(72, 643, 0);
  SendList(109, 0, 0);
  SendList(296, 631, classification < 3 ? 1 : 0);
  if (classification <= 2) {
    SendList(13, 0, 0);
  } else {
    SendLists({14, 81, 86});
  }
}

void NotifyDetailAccountLists() { SendLists({236, 10, 212, 150, 224, 246, 278, 277, 279}); }

void NotifyCurrencyAccountLists(std::int32_t currency, bool wholeSet) {
  const std::int32_t foreign = IsLocalCurrency(currency) ? 0 : currency;
  for (const CurrencyList& entry : kCurrencyLists) {
    if ((entry.sent == Sent::kWholeSet && !wholeSet) || (entry.sent == Sent::kForeignOnly && foreign == 0)) continue;
    SendList(entry.list, foreign != 0 ? entry.parameter : 0, foreign);
  }
}

bool PlaceAccountInHierarchy(std::int32_t account, bool addAmounts, std::int16_t requestedLevel) {
  Node a = ReadNode(account);
  if (a.id == 0) return false;
  std::int32_t top = GetAccountByClassKey(a.classification);
  if (top == account && a.header && a.number == 0) {
    StoreLevelAndParent(account, 1, 0);
    return true;
  }
  Node topNode = ReadNode(top);
  Node next = NeighbourInClass(account, a.classification, true);
  Node previous = NeighbourInClass(account, a.classification, false);
  if (top == 0 || top == account || !topNode.header || topNode.level != 1 || previous.id == 0) {
    NoteDamagedChart();
    return false;
  }
  std::int16_t level = NormalizedRequest(a, previous, next, requestedLevel);
  std::int32_t parent = 0;
  if (level == 0 && a.header && TrailingZeroDigits(a.number) == 3 && (next.id == 0 || next.level <= 3)) {
    level = 2;
    parent = top;
  } else {
    std::int16_t depth = static_cast<std::int16_t>(previous.level + (previous.header ? 1 : 0));
    Node s = previous;
    for (int steps = 0; s.id != 0 && !(s.header && s.level < depth) && steps < kWalkLimit; ++steps) {
      s = NeighbourInClass(s.id, a.classification, false);
    }
    if (s.id == 0) {
      NoteDamagedChart();
      return false;
    }
    if (level == 0) level = AutomaticLevel(a, s, next);
    parent = ParentFor(level, s, top);
  }
  std::vector<std::int32_t> adopted;
  if (a.header && next.id != 0 && next.level > level) {
    a.level = level;
    adopted = Adopt(a, level);
  }
  StoreLevelAndParent(account, level, parent);
  if (addAmounts) RollUp(account, +1);
  for (std::int32_t child : adopted) RollUp(child, +1);
  NotifyAccountTree(a.classification);
  NotifyCurrencyAccountLists(a.currency, a.bank);
  return true;
}

void Account_ReleaseChildren(std::int32_t account) {
  std::uint8_t key[4];
  std::memcpy(key, &account, 4);
  if (FindRecordId(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual) == 0) return;
  Node a = ReadNode(account);
  Node n = Neighbour(account, true);
  for (int steps = 0; n.id != 0 && n.level > a.level && steps < kWalkLimit; ++steps) {
    StoreLevelAndParent(n.id, static_cast<std::int16_t>(n.level - 1), n.parent == account ? a.parent : n.parent);
    n = Neighbour(n.id, true);
  }
  NotifyAccountTree(a.classification);
}

bool Account_LeaveHierarchy(bool takeOut, std::int32_t account, std::int16_t classification) {
  if (takeOut) RollUp(account, -1);
  Account_ReleaseChildren(account);
  NotifyAccountTree(classification);
  return true;
}

void Account_AuditCreation(std::int32_t account) {
  if (HasTransactions()) LogAuditMessage(kAuditNewAccount, Account_GetNumberAndName(account, true));
}

std::int32_t Account_CreateRecord(const NewAccount& f) {
  if (!IsValidClassification(f.classification) || f.number <= 0 || f.number > 9999) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  std::int16_t type = f.type != 0 ? f.type : DefaultAccountType(f.classification, false);
  if (f.header) type = DefaultAccountType(f.classification, false);
  bool bank = !f.header && IsBankOrCardType(type);
  std::uint32_t flags = IsCreditNormalClassification(f.classification) ? account::kCreditNormalBit : 0;
  if (f.header && f.headerOption) flags |= account::kHeaderOptionBit;
  flags |= static_cast<std::uint32_t>(DefaultCashFlowClassification(f.classification, type)) << account::kCashFlowShift;
  PutField<std::int32_t>(record, account::kNumber, f.number);
  PutField<std::int16_t>(record, account::kClassification, f.classification);
  PutField<std::int16_t>(record, account::kType, type);
  PutField<std::int16_t>(record, account::kHeader, f.header ? 1 : 0);
  PutField<std::int16_t>(record, account::kDetail, f.header ? 0 : 1);
  PutField<std::int16_t>(record, account::kInactive, f.inactive && !f.header ? 1 : 0);
  PutField<std::int16_t>(record, account::kBanking, bank ? 1 : 0);
  PutField<std::uint32_t>(record, account::kFlags, flags);
  sys::CString name = f.name.IsEmpty() ? GetIndString(kAccountMessages, kItemNewAccountName) : f.name;
  PutFieldText(record, account::kName, name, account::kNameLength);
  MarkRecordChanged(account::kFieldWhole, id);
  ReleaseRecord(kRecordTypeAccount, id);
  bool placed = PlaceAccountInHierarchy(id, false, 0);
  if (placed) {
    SendLists({72, 303, 304, 317, 318, 296});
    if (!f.header) NotifyDetailAccountLists();
    if (bank) {
      SendLists({11, 213, 151, 225, 247});
      NotifyReconcileList();
    }
    if (!f.auditLater) Account_AuditCreation(id);
  }
  EndUpdate();
  ShowDamagedChartMessage();
  return placed ? id : 0;
}

bool Account_Renumber(std::int32_t account, std::int32_t number) {
  Node a = ReadNode(account);
  if (a.id == 0 || number <= 0 || number > 9999) return false;
  if (!BeginUpdate()) return false;
  std::uint8_t key[6];
  std::memcpy(key, &a.classification, 2);
  std::memcpy(key + 2, &number, 4);
  std::int32_t after = FindRecordId(kRecordTypeAccount, account::kIndexByNumber, key, 6, kRelationGreaterOrEqual);
  std::int32_t before = FindLastRecordId(kRecordTypeAccount, account::kIndexByNumber, key, 6, kRelationLessOrEqual);
  if (after != 0 && ReadNode(after).classification != a.classification) after = 0;
  if (before != 0 && ReadNode(before).classification != a.classification) before = 0;
  bool keepsPlace = after == account || before == account;
  if (!keepsPlace) Account_LeaveHierarchy(!a.header, account, a.classification);
  sys::CString oldText = Account_GetNumberAndName(account, true);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  PutField<std::int32_t>(record, account::kNumber, number);
  MarkRecordChanged(account::kFieldNumber, account);
  if (!keepsPlace && a.header) Account_ClearAmounts(record);
  ReleaseRecord(kRecordTypeAccount, account);
  if (AccountHasTransactions(account)) {
    LogAuditMessage1(kAuditRenumbered, oldText, Account_GetNumberAndName(account, true));
  }
  std::uint8_t counterpartKey[4];
  std::memcpy(counterpartKey, &account, 4);
  if (FindRecordId(kRecordTypeAccount, kAccountCounterpartIndex, counterpartKey, 4, kRelationEqual) != 0) {
    NotifyCheckWindow(kAccountWindowKind, nullptr);
  }
  bool ok = keepsPlace || PlaceAccountInHierarchy(account, !a.header, 0);
  if (ok && !keepsPlace) NotifyRenumberedAccountLists(account);
  EndUpdate();
  ShowDamagedChartMessage();
  return ok;
}

bool Account_SetHeaderDetail(std::int32_t account, bool header, bool askBank) {
  Node a = ReadNode(account);
  if (a.id == 0) return false;
  if (a.header == header) return true;
  if (!a.header && a.level > 3) {
    AlertFromStringList(kAccountMessages, kItemLevelFourHeader);
    ProgramFailureFlag = 1;
    return false;
  }
  // The refusal is shown before the update; the check is made again inside it.
  const sys::CString action = GetIndString(kAccountMessages, kItemMakeHeaderAction);
  if (!a.header && !Account_CheckNotInUse(account, action, true)) return false;
  if (header && a.bank && askBank && !ConfirmBankAccountHeader()) return false;
  if (!BeginUpdate()) return false;
  const bool late = !a.header && Account_FindUse(account, true) != 0;
  const bool ok = !late;
  if (ok) {
    if (a.header) Account_ReleaseChildren(account);
    else RollUp(account, -1);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    Account_ClearAmounts(record);
    PutField<std::int16_t>(record, account::kHeader, header ? 1 : 0);
    PutField<std::int16_t>(record, account::kDetail, header ? 0 : 1);
    MarkRecordChanged(account::kFieldHeader, account);
    MarkRecordChanged(account::kFieldDetail, account);
    PutField<std::int16_t>(record, account::kType, DefaultAccountType(a.classification, false));
    MarkRecordChanged(account::kFieldType, account);
    std::uint32_t flags = GetField<std::uint32_t>(record, account::kFlags);
    if ((flags & account::kHeaderOptionBit) != 0) {
      PutField<std::uint32_t>(record, account::kFlags, flags & ~account::kHeaderOptionBit);
      MarkRecordChanged(account::kFieldHeaderOption, account);
    }
    if (header) {
      PutField<std::int16_t>(record, account::kInactive, 0);
      MarkRecordChanged(account::kFieldInactive, account);
    }
    ReleaseRecord(kRecordTypeAccount, account);
    // A header keeps the local currency and so no exchange account.
    if (header) Account_ChangeCurrency(account, 0);
    if (a.bank) {
      Account_StoreBankFlag(0, account);
      SendLists({11, 213, 151, 225, 247});
    }
    if (a.bank || a.reconciled) NotifyReconcileList();
    NotifyDetailAccountLists();
    SendLists({81, 303, 304, 317, 318});
    NotifyCurrencyAccountLists(a.currency, true);
    MarkChartOfAccountsChanged();
    NotifyAccountTree(a.classification);
  }
  EndUpdate();
  if (late) Account_CheckNotInUse(account, action, true);
  return ok;
}

std::int32_t FindAccountByNumber(std::int16_t classification, std::int32_t number) {
  std::uint8_t key[6];
  std::memcpy(key, &classification, 2);
  std::memcpy(key + 2, &number, 4);
  return FindRecordId(kRecordTypeAccount, account::kIndexByNumber, key, 6, kRelationEqual);
}

sys::CString CounterpartAccountName(std::int32_t account) {
  sys::CString name = Account_GetName(account) + GetIndString(kAccountMessages, kItemCounterpartSuffix);
  name.TrimRight();
  name.TrimLeft();
  return name.GetLength() > account::kNameLength - 1 ? name.Left(account::kNameLength - 1) : name;
}

namespace {

// The number after the given one in the classification (1 after 9999), as
// normalised text; the number moves on with it.
sys::CString NextAccountNumberText(std::int32_t* number, std::int16_t classification) {
  *number = *number >= 9999 ? 1 : *number + 1;
  return NormalizeAccountNumberText(FormatAccountNumber(*number, classification, true), true);
}

}  // namespace

std::int32_t CreateAccountFromNumber(const char* text, std::int32_t after) {
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  Node shown = ReadNode(after);
  std::int32_t number = shown.number;
  std::int16_t classification = text != nullptr ? static_cast<std::int16_t>(-1) : shown.classification;
  std::int16_t lowestLevel = 0;
  bool free = false;
  // Without a text every number after the shown one is tried once, around
  // to 1 after 9999; a chart with no free number ends the search.
  for (int tries = 0; tries < 9999 && !free; ++tries) {
    sys::CString candidate;
    if (text != nullptr) {
      candidate = NormalizeAccountNumberText(text, true);
    } else {
      candidate = NextAccountNumberText(&number, shown.classification);
    }
    while (candidate.GetLength() < 6) candidate += "0";
    classification = static_cast<std::int16_t>(candidate.GetAt(0) - '1');
    number = std::atoi(candidate.Mid(2));
    if (!IsValidClassification(classification) || number == 0) break;
    std::int32_t used = LookupChartAccount(kNewNumberChartList, classification, number);
    if (used == 0) {
      free = true;
    } else if (text != nullptr) {
      break;
    } else {
      std::int16_t level = ReadNode(used).level;
      if (lowestLevel == 0 || level > lowestLevel) lowestLevel = level;
    }
  }
  std::int32_t id = 0;
  if (!free) {
    std::int16_t item = kItemNoFreeNumber;
    if (!IsValidClassification(classification)) item = kItemBadClassification;
    else if (number == 0) item = kItemNumberZero;
    else if (text != nullptr) item = kItemNumberUsed;
    AlertFromStringList(kAccountMessages, item);
    ProgramFailureFlag = 1;
  } else {
    NewAccount fields;
    fields.number = number;
    fields.classification = classification;
    if (text == nullptr) fields.name = CounterpartAccountName(after);
    id = Account_CreateRecord(fields);
    if (id != 0 && lowestLevel != 0) PlaceAccountInHierarchy(id, false, lowestLevel);
    if (id != 0) MarkChartOfAccountsChanged();
  }
  EndUpdate();
  ShowDamagedChartMessage();
  return id;
}

void InstallNewAccountBookkeeping() {
  SetNewAccountBookkeeping([](std::int32_t account) { PlaceAccountInHierarchy(account, false, 0); });
}

bool Account_MoveLevel(std::int32_t account, int direction) {
  Node a = ReadNode(account);
  if (a.id == 0 || a.level <= 1) return false;
  std::int16_t level = static_cast<std::int16_t>(a.level + direction);
  if (level < 2 || level > (a.header ? 3 : 4)) return false;
  Node previous = NeighbourInClass(account, a.classification, false);
  if (direction > 0 && previous.level + (previous.header ? 1 : 0) < level) return false;
  if (!BeginUpdate()) return false;
  // The account and everything below it move together; then every parent
  // of the classification follows from the levels.
  Node n = a;
  for (int steps = 0; n.id != 0 && (n.id == a.id || n.level > a.level) && steps < kWalkLimit; ++steps) {
    std::int16_t moved = static_cast<std::int16_t>(n.level + direction);
    if (moved < 2) moved = 2;
    if (moved > (n.header ? 3 : 4)) moved = n.header ? 3 : 4;
    StoreLevelAndParent(n.id, moved, n.parent);
    n = NeighbourInClass(n.id, a.classification, true);
  }
  std::int32_t top = GetAccountByClassKey(a.classification);
  std::int32_t kept[5] = {0, 0, top, 0, 0};
  for (Node r = NeighbourInClass(top, a.classification, true); r.id != 0;
       r = NeighbourInClass(r.id, a.classification, true)) {
    std::int32_t parent = r.level >= 2 && kept[r.level] != 0 ? kept[r.level] : top;
    Reparent(r.id, parent);
    for (int deeper = r.level + 1; deeper <= 4; ++deeper) kept[deeper] = 0;
    if (r.header && r.level < 4) kept[r.level + 1] = r.id;
  }
  NotifyAccountTree(a.classification);
  EndUpdate();
  return true;
}
