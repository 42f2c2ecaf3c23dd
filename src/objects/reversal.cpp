// Reading back and reversing posted transactions: finding a transaction's
// lines by set id, rebuilding its header and lines, and unposting it with
// its texts, allocations, payroll details and balances.
#include "objects/reversal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/rounding.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/balance_updaters.h"
#include "objects/bank_details.h"
#include "objects/posted_snapshot.h"
#include "objects/payroll_history.h"
#include "objects/posting.h"
#include "objects/change_rules.h"
#include "objects/fiscal_periods.h"
#include "objects/inventory_engine_hooks.h"
#include "objects/item_history.h"
#include "windows/posted_commands.h"
#include "objects/record_fields.h"
#include "data/text_records.h"
#include "data/tax_summary.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_tax_summary.h"

namespace {

// Starts from the id of any journal line, goes to the line numbered 0 of the same set and from
// there to the ids of the whole set. Loading copies those lines into a header block and a line
// array; unposting and tail removal run the balance updaters for a line and then delete it. Fields
// needed later are copied before a record is released, and ids are gathered before the records
// behind them change. Both kinds of removal run between ProtectAccounts and
// ReleaseProtectedAccounts and hand their reverse or apply flag down to the updaters.
constexpr std::int16_t kSlipType = 32;
constexpr std::int16_t kSlipLineIndex = 17;
constexpr int kSlipStatusOffset = 124;
constexpr int kSlipLineOffset = 132;
constexpr std::int32_t kFieldSlipStatus = 16824;
constexpr std::int32_t kFieldSlipLine = 16826;
constexpr std::int32_t kFieldPaymentStatus = 3708;
constexpr std::int32_t kFieldPaymentStatusFirst = 3749;
constexpr std::int32_t kFieldLinkedLine = 3745;
// Electronic-payment statuses of a linked line: waiting and paid.
constexpr std::int16_t kLinkedLineWaiting = 0;
constexpr std::int16_t kLinkedLinePaid = 2;
constexpr std::int16_t kJournalLinkIndex = 16;
constexpr std::int16_t kElectronicPaymentKind = 149;
// Both are bits of the journal flags word: the first makes RemoveTailLine refresh list 288, the
// second marks where RemoveTaggedTransactionTail starts to remove.
constexpr std::uint32_t kListedLine = 1u << 26;
constexpr std::uint32_t kTaggedLine = 1u << 28;
constexpr std::int16_t kListedLinesList = 288;

// The window kinds told of an unposted line, with the parameter id.
struct SourceNotice {
  std::int16_t kind;
  std::int16_t parameter;
};
constexpr SourceNotice kSourceNotices[] = {{19, 1269},  {22, 1364},  {23, 1302},  {30, 1310},  {31, 1311},
                                           {32, 1239},  {33, 1240},  {36, 1335},  {35, 1211},  {113, 1367},
                                           {149, 1319}, {185, 1316}, {206, 1337}};

// Collects ids and releases each record at once, so that callers can delete the allocations
// afterwards without changing the index in the middle of the walk.
std::vector<std::int32_t> AllocationIds(std::int32_t lineId, std::int16_t kind) {
  std::vector<std::int32_t> ids;
  std::uint8_t prefix[6];
  // The key starts with the two-byte kind, followed by the four-byte line id, so these six bytes
  // select one line's allocations of one kind.
  PutField<std::int16_t>(prefix, 0, kind);
  PutField<std::int32_t>(prefix, 2, lineId);
  for (std::uint8_t* r = FindRecord(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    ids.push_back(id);
    ReleaseRecord(kRecordTypeAllocation, id);
  }
  return ids;
}

// A source kind without a row in the table sends nothing. For kind 22 the line id goes out as
// parameter 1364.
void NotifySource(std::int16_t sourceKind, std::int32_t lineId) {
  for (const SourceNotice& n : kSourceNotices) {
    if (n.kind != sourceKind) continue;
    void* params = nullptr;
    AppendPackedParameter(&params, n.parameter, 2, &lineId);
    NotifyCheckWindow(sourceKind, params);
  }
}

// Works in two passes because the walk searches by line id and the second pass clears that very
// link. Without reverse the slips are only detached and keep their status.
void FreeSlipsOfLine(std::int32_t lineId, bool reverse) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, lineId);
  std::vector<std::int32_t> slips;
  for (std::uint8_t* s = FindRecord(kSlipType, kSlipLineIndex, prefix, 4, kRelationEqual); s != nullptr;
       s = NextMatchingRecord(kSlipType, kSlipLineIndex, prefix, 4, kRelationEqual)) {
    slips.push_back(RecordImageId(s));
    ReleaseRecord(kSlipType, slips.back());
  }
  for (std::int32_t id : slips) {
    std::uint8_t* s = UseRecord(kSlipType, id);
    if (s == nullptr) continue;
    PutField<std::int32_t>(s, kSlipLineOffset, 0);
    MarkRecordChanged(kFieldSlipLine, id);
    if (reverse) {
      std::uint32_t status = GetField<std::uint32_t>(s, kSlipStatusOffset);
      // Replaces the low four bits with 1 and keeps the others: 0x25 becomes 0x21.
      PutField<std::uint32_t>(s, kSlipStatusOffset, (status & ~0xFu) | 1u);
      MarkRecordChanged(kFieldSlipStatus, id);
    }
    ReleaseRecord(kSlipType, id);
  }
  NotifyListUpdate(286, nullptr, false);
}

// The linked line's electronic-payment status toggles between 2 and 0.
// A paid electronic payment whose transaction is taken back waits again;
// any other status is left as it is (a waiting payment must never read as
// paid) and logged.
// A line of an electronic payment transaction (second kind 149) taken back
// in a file with several currencies also sets back the exchange-difference
// twin of a paid payment that carries a currency.
void ToggleLinkedLine(std::int32_t linked, std::int16_t secondKind) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, linked, journal::kSize);
  if (r == nullptr) return;
  const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  // Read now because the record is released before the currency twin is dealt with.
  const bool carriesCurrency = GetField<std::int32_t>(r, journal::kCurrencyRecord) != 0;
  if (status != kLinkedLinePaid) {
    ReleaseRecord(kRecordTypeJournal, linked);
    std::fprintf(stderr, "zorv: taking back a payment transaction left payment line %d at status %d\n", linked, status);
    return;
  }
  PutField<std::int16_t>(r, journal::kPaymentStatus, kLinkedLineWaiting);
  MarkRecordChanged(kFieldPaymentStatus, linked);
  ReleaseRecord(kRecordTypeJournal, linked);
  std::int32_t first = GetTransactionFirstLine(linked);
  // The change is also announced on the transaction's first line under a field number of its own,
  // apart from the mark on the payment line.
  if (first != 0) MarkRecordChanged(kFieldPaymentStatusFirst, first);
  if (secondKind == kElectronicPaymentKind && carriesCurrency && IsMultiCurrencyEnabled()) {
    // Comes after the status change and the release, since the function opens the linked line
    // again to read its set id and account.
    ElectronicPayment_UpdateCurrency(linked, kLinkedLineWaiting);
  }
}

// Finds the lines that name this one as their linked line, then clears the link in a second pass,
// so the index being searched does not change during the walk. Without this they would keep the id
// of a deleted line.
void ClearLinksTo(std::int32_t lineId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, lineId);
  std::vector<std::int32_t> linking;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalLinkIndex, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kJournalLinkIndex, prefix, 4, kRelationEqual)) {
    linking.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeJournal, linking.back());
  }
  for (std::int32_t id : linking) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int32_t>(r, journal::kLinkedLine, 0);
    MarkRecordChanged(kFieldLinkedLine, id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

// A new block holding a copy of the bytes (a block of size 0 when empty).
template <typename T>
void NewBlockFrom(const std::vector<std::uint8_t>& bytes, T** variable) {
  NewZeroedBlock(variable, static_cast<std::int32_t>(bytes.size()));
  // An empty vector may have a null data pointer, which should not be handed to memcpy even for
  // zero bytes.
  if (!bytes.empty()) std::memcpy(*variable, bytes.data(), bytes.size());
}

void DeleteIfSet(std::int16_t recordType, std::int32_t id) {
  if (id != 0) DeleteRecord(recordType, id);
}

// The line's allocations of the kind, their jobs reversed when asked.
void DeleteLineAllocations(std::int32_t lineId, std::int16_t kind, bool reverse) {
  for (std::int32_t id : AllocationIds(lineId, kind)) {
    // The job reversal gets nothing but the id, so it has to run while the allocation still
    // exists.
    Allocation_ReverseJob(reverse, id);
    DeleteRecord(kRecordTypeAllocation, id);
  }
}

// Takes one line out in a fixed order: copy its fields, delete the records that hang on it, run
// the updaters, delete the line, then send the notices that need just ids. A line that cannot be
// used is skipped. With reverse false the records are still deleted; the flag is passed to the
// updaters, and the linked payment and the document's days to pay are left alone.
void UnpostLine(std::int32_t lineId, bool reverse, bool orderDocument, bool costEngine,
                const UnpostSearches& searches) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  std::int32_t lineText = GetField<std::int32_t>(r, journal::kLineText);
  std::int32_t detail = GetField<std::int32_t>(r, journal::kPayrollDetail);
  std::uint32_t flags = journal::Flags(r);
  std::int32_t linked = GetField<std::int32_t>(r, journal::kLinkedLine);
  std::int32_t lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
  std::int16_t sourceKind = GetField<std::int16_t>(r, journal::kSourceKind);
  std::int32_t documentId = GetField<std::int32_t>(r, journal::kDocument);
  const std::int32_t item = GetField<std::int32_t>(r, journal::kItem);
  const std::int16_t secondKind = GetField<std::int16_t>(r, journal::kSecondKind);
  // The values copied above must last beyond the deletion of the line: the source kind and
  // document id are still used after it.
  ReleaseRecord(kRecordTypeJournal, lineId);

  DeleteIfSet(kRecordTypeText3, lineText);
  // A false flag in searches skips an index walk for this line; see UnpostSearchesForLines for how
  // the flags are found.
  if (searches.allocations) DeleteLineAllocations(lineId, kKindJobAllocation, reverse);
  if (detail != 0) {
    if (const std::uint8_t* d = UseRecordAtLeast(kRecordTypePayrollDetail, detail, payroll_detail::kSize)) {
      // The text id has to be taken from the detail before the detail is deleted. If the detail
      // cannot be used at its full size, its text is left but the detail itself is still deleted.
      std::int32_t text = GetField<std::int32_t>(d, payroll_detail::kText);
      ReleaseRecord(kRecordTypePayrollDetail, detail);
      DeleteIfSet(kRecordTypeText2, text);
    }
    DeleteRecord(kRecordTypePayrollDetail, detail);
  }
  if ((flags & journal::kSlipsLinked) != 0) FreeSlipsOfLine(lineId, reverse);
  if (searches.allocations) DeleteLineAllocations(lineId, kKindCategoryAllocation, reverse);
  // The updaters are given the line id rather than its values, so they must run before the journal
  // record is deleted below.
  JournalLine_ReverseAccount(reverse, lineId);
  JournalLine_ReverseItem(reverse, lineId);
  JournalLine_NotifyJournalClass(lineId);
  // For a document that the caller found at status 1 or 5, neither the card nor the document
  // balance is touched.
  if (!orderDocument) {
    // In a pay run just the line numbered 0 reverses the card; with any other source kind the line
    // number does not matter.
    if (sourceKind != kSourcePayRun || lineNumber == 0) JournalLine_ReverseCard(reverse, lineId);
    JournalLine_ReverseDocument(reverse, lineId);
  }
  // Depends on the item and not on reverse: costs are released even when balances are not being
  // taken back, and costEngine is passed on instead.
  if (item != 0) InventoryEngine_ReleaseLineCosts(lineId, item, secondKind, costEngine);
  JournalLine_ReversePayrollHistory(reverse, lineId);
  if (reverse && linked != 0) ToggleLinkedLine(linked, secondKind);
  if (searches.links) ClearLinksTo(lineId);
  DeleteRecord(kRecordTypeJournal, lineId);
  // Placed after the deletion so that the recount no longer meets this line.
  if (reverse && documentId != 0) Document_RecountDaysToPay(documentId);
  NotifySource(sourceKind, lineId);
}

// A line that cannot be used counts as naming no item, just as IsTagged counts it as untagged.
bool LineNamesItem(std::int32_t lineId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return false;
  const bool named = GetField<std::int32_t>(r, journal::kItem) != 0;
  ReleaseRecord(kRecordTypeJournal, lineId);
  return named;
}

bool IsTagged(std::int32_t lineId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return false;
  const bool tagged = (journal::Flags(r) & kTaggedLine) != 0;
  ReleaseRecord(kRecordTypeJournal, lineId);
  return tagged;
}

// A line of an item leaving the tail enters its amount, negated for a
// credit, into the item's sales history cost of the line's period.
void AdjustItemCost(const std::uint8_t* r, const TransactionCurrency& currency) {
  const std::uint32_t flags = journal::Flags(r);
  const double amount = RoundToDecimals(2, GetField<double>(r, journal::kAmount));
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  // The year-end flag takes part in the conversion, so the date alone does not settle which year
  // and period receive the cost.
  Date_ToFiscalPeriod(GetField<DayNumber>(r, journal::kDate), (flags & journal::kYearEnd) != 0, &yearIndex, &period);
  // The amount is rounded to two decimals before its sign is chosen: 12.5 enters as -12.5 from a
  // credit line and as 12.5 from any other.
  ItemCost_AddAdjustment(kHistorySales, GetField<std::int32_t>(r, journal::kItem), yearIndex, period, 0,
                         (flags & journal::kCredit) != 0 ? -amount : amount, 0, &currency);
}

// Takes one line of a tagged tail out: its balances, allocations and text,
// and with adjustItemCosts its item's cost, leaving the transaction's texts,
// details, slips and links alone.
void RemoveTailLine(std::int32_t lineId, bool apply, const TransactionCurrency* adjustItemCosts,
                    bool leaveCardAndDocument) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  const std::int32_t lineText = GetField<std::int32_t>(r, journal::kLineText);
  const std::uint32_t flags = journal::Flags(r);
  const std::int32_t lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
  const std::int16_t sourceKind = GetField<std::int16_t>(r, journal::kSourceKind);
  const std::int32_t documentId = GetField<std::int32_t>(r, journal::kDocument);
  // Must come before the release, because the adjustment reads the flags, amount, date and item
  // straight from the record.
  if (adjustItemCosts != nullptr && GetField<std::int32_t>(r, journal::kItem) != 0) AdjustItemCost(r, *adjustItemCosts);
  ReleaseRecord(kRecordTypeJournal, lineId);

  DeleteIfSet(kRecordTypeText3, lineText);
  // Unlike UnpostLine, this takes no search flags, so both kinds of allocation are looked up for
  // each line.
  for (std::int16_t kind : {kKindJobAllocation, kKindCategoryAllocation}) {
    for (std::int32_t id : AllocationIds(lineId, kind)) {
      Allocation_ReverseJob(apply, id);
      DeleteRecord(kRecordTypeAllocation, id);
    }
  }
  JournalLine_ReverseAccount(apply, lineId);
  JournalLine_ReverseItem(apply, lineId);
  JournalLine_NotifyJournalClass(lineId);
  // Here the caller decides whether card and document stay untouched; UnpostLine gets the same
  // choice from the document's status.
  if (!leaveCardAndDocument) {
    if (sourceKind != kSourcePayRun || lineNumber == 0) JournalLine_ReverseCard(apply, lineId);
    JournalLine_ReverseDocument(apply, lineId);
  }
  if ((flags & kListedLine) != 0) NotifyListUpdate(kListedLinesList, nullptr, false);
  DeleteRecord(kRecordTypeJournal, lineId);
  if (apply && documentId != 0) Document_UpdateDaysToPay(documentId);
  // Fewer kinds are told here than the notice table holds: kinds 19 and 149, for example, have a
  // row there but get no notice when a tail line goes.
  const bool told = (sourceKind >= 30 && sourceKind <= 33) || sourceKind == 35 || sourceKind == 36;
  if (told) NotifySource(sourceKind, lineId);
}

}  // namespace

void RemoveTaggedTransactionTail(bool apply, std::int32_t lineId, bool adjustItemCosts, bool leaveCardAndDocument) {
  if (lineId == 0) return;
  const std::int32_t first = GetTransactionFirstLine(lineId);
  // The currency is read from the first line ahead of the loop, since the loop may delete that
  // line when the removal starts there.
  TransactionCurrency currency;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize)) {
    TransactionCurrency_Construct(&currency, GetField<std::int32_t>(r, journal::kCurrencyRecord));
    ReleaseRecord(kRecordTypeJournal, first);
  }
  ProtectedAccounts protectedAccounts;
  ProtectAccounts(&protectedAccounts);
  // The ids are fixed before anything is removed, so deleting lines does not disturb the order or
  // the look at the next line.
  const std::vector<std::int32_t> lines = TransactionLineIds(first);
  bool removing = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool nextTagged = i + 1 < lines.size() && IsTagged(lines[i + 1]);
    const bool named = LineNamesItem(lines[i]);
    // Once set, removing stays set, so untagged lines after the start go too. Take lines A, B, C
    // and D with only C tagged: if B names no item, removal starts at B and takes B, C and D; if B
    // names an item, it starts at C and B stays.
    removing = removing || IsTagged(lines[i]) || (nextTagged && !named);
    if (removing) RemoveTailLine(lines[i], apply, adjustItemCosts ? &currency : nullptr, leaveCardAndDocument);
  }
  ReleaseProtectedAccounts(protectedAccounts);
}

// Any line of the set can be passed, since just its set id is used; a line that cannot be used
// gives an empty list. In the index the line number follows the set id, and callers rely on that
// order: UnpostTransactionLines takes the front id as the first line, and
// ElectronicPayment_UpdateCurrency takes the next id as the twin.
std::vector<std::int32_t> TransactionLineIds(std::int32_t firstLineId) {
  std::vector<std::int32_t> ids;
  const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal, firstLineId, journal::kSize);
  if (first == nullptr) return ids;
  std::uint8_t prefix[4];
  std::memcpy(prefix, first + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, firstLineId);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeJournal, ids.back());
  }
  return ids;
}

// Gives the exchange-difference line that directly follows a payment line the same new status. It
// changes nothing when the payment line is the last of its set or the next line is not its twin.
void ElectronicPayment_UpdateCurrency(std::int32_t line, std::int16_t status) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return;
  const std::int32_t setId = GetField<std::int32_t>(r, journal::kSetId);
  const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
  ReleaseRecord(kRecordTypeJournal, line);
  const std::int32_t first = GetTransactionFirstLine(line);
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  const auto at = std::find(ids.begin(), ids.end(), line);
  if (at == ids.end() || at + 1 == ids.end()) return;
  const std::int32_t twin = *(at + 1);
  std::uint8_t* t = UseRecordAtLeast(kRecordTypeJournal, twin, journal::kSize);
  if (t == nullptr) return;
  // Being the next line is not enough: it must also carry the exchange flag and share the set id
  // and the account, or it belongs to something else.
  const bool isTwin = (journal::Flags(t) & journal::kExchangeLine) != 0 &&
                      GetField<std::int32_t>(t, journal::kSetId) == setId &&
                      GetField<std::int32_t>(t, journal::kAccount) == account;
  // The old status is kept for the test below, because the write that follows replaces it.
  const std::int16_t before = GetField<std::int16_t>(t, journal::kPaymentStatus);
  if (isTwin) PutField<std::int16_t>(t, journal::kPaymentStatus, status);
  ReleaseRecord(kRecordTypeJournal, twin);
  if (!isTwin) return;
  MarkRecordChanged(kFieldPaymentStatus, twin);
  // The first line is told when the twin becomes paid or stops being paid: going from 2 to 0 sends
  // the notice, going from 0 to 1 does not.
  if ((status == kLinkedLinePaid || before == kLinkedLinePaid) && first != 0) {
    NotifyFieldChanged(kFieldPaymentStatusFirst, first);
  }
}

// Returns 0 for a line that cannot be used, which callers take as no transaction.
std::int32_t GetTransactionFirstLine(std::int32_t lineId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return 0;
  std::int32_t lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
  std::uint8_t prefix[8];
  std::memcpy(prefix, r + journal::kSetId, 4);
  ReleaseRecord(kRecordTypeJournal, lineId);
  // The line numbered 0 is the first line itself, so no search is needed.
  if (lineNumber == 0) return lineId;
  PutField<std::int32_t>(prefix, 4, 0);
  return FindRecordId(kRecordTypeJournal, journal::kIndexSet, prefix, 8, kRelationEqual);
}

// Walks the journal lines that carry the document id and stops at the first whose document index
// is 0; the line found may stand anywhere in its transaction. Returns 0 when none qualifies.
std::int32_t FindTransactionFirstLine(std::int32_t key) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, key);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    // The document index sits in four bits of the flags word; shifting and masking with 15 gives a
    // value from 0 to 15.
    std::uint32_t documentIndex = (journal::Flags(r) >> journal::kDocumentIndexShift) & 15;
    std::int32_t lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
    ReleaseRecord(kRecordTypeJournal, id);
    if (documentIndex != 0) continue;
    return lineNumber == 0 ? id : GetTransactionFirstLine(id);
  }
  return 0;
}

// The account is that of the first line, whichever line is passed in; 0 means the line or its
// first line cannot be used.
std::int32_t GetTransactionAccount(std::int32_t lineId) {
  std::int32_t first = GetTransactionFirstLine(lineId);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  if (r == nullptr) return 0;
  std::int32_t accountId = GetField<std::int32_t>(r, journal::kAccount);
  ReleaseRecord(kRecordTypeJournal, first);
  return accountId;
}

// Builds the array one entry at a time and returns null when the line has no usable allocation of
// the kind. The marker, if asked for, ends up with the value of the last allocation read and is
// left untouched when there is none.
AllocationEntry* LoadLineAllocations(std::int32_t lineId, std::int16_t kind, std::int32_t* marker) {
  AllocationEntry* entries = nullptr;
  for (std::int32_t id : AllocationIds(lineId, kind)) {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    if (a == nullptr) continue;
    std::int32_t n = AllocationCount(entries);
    SetHandleSize(&entries, static_cast<std::int32_t>((n + 1) * sizeof(AllocationEntry)));
    // Taken after the resize, because growing the block may move it and a reference from an
    // earlier round would no longer hold.
    AllocationEntry& e = entries[n];
    double amount = GetField<double>(a, allocation::kAmount);
    bool credit = (GetField<std::uint32_t>(a, allocation::kFlags) & allocation::kCredit) != 0;
    // The amount goes to one side and the other side gets 0: an amount of 40 with the credit flag
    // gives debit 0 and credit 40.
    e.debit = credit ? 0 : amount;
    e.credit = credit ? amount : 0;
    e.target = GetField<std::int32_t>(a, allocation::kTarget);
    e.value = GetField<std::int32_t>(a, allocation::kValue);
    e.shortValue = GetField<std::int16_t>(a, allocation::kShortValue);
    if (marker != nullptr) *marker = GetField<std::int16_t>(a, allocation::kLowClass);
    ReleaseRecord(kRecordTypeAllocation, id);
  }
  return entries;
}

// Both blocks are created anew, so a line that cannot be found yields a zeroed header and no lines
// rather than an error. Header values come from the first line; each line that is not an exchange
// line becomes one entry of the array.
void LoadPostedTransaction(std::int32_t lineId, TransactionHeader** header, TransactionLine** lines,
                           TransactionCompletion* completion) {
  std::int32_t first = GetTransactionFirstLine(lineId);
  NewZeroedBlock(header, sizeof(TransactionHeader));
  NewZeroedBlock(lines, 0);
  TransactionHeader& h = **header;
  std::int32_t currencyRecord = 0;
  TaxCodeLinks links;
  TaxSummary summary = TaxSummary_Build(kRecordTypeJournal, first, &links);
  for (std::int32_t id : TransactionLineIds(first)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    std::uint32_t flags = journal::Flags(r);
    // Stands before the exchange-line test so that the header is filled whatever flags the first
    // line has.
    if (id == first) {
      std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
      h.memo = NewTextBlock(GetType3Text(1, texts).c_str());
      h.secondText = NewTextBlock(GetType3Text(2, texts).c_str());
      h.date = GetField<DayNumber>(r, journal::kDate);
      h.journalClass = GetField<std::int16_t>(r, journal::kJournalClass);
      h.sourceKind = GetField<std::int16_t>(r, journal::kSourceKind);
      h.secondKind = GetField<std::int16_t>(r, journal::kSecondKind);
      std::memcpy(h.reference, r + journal::kReference, 9);
      h.yearEnd = (flags & journal::kYearEnd) != 0 ? 1 : 0;
      h.valueY = GetField<std::int32_t>(r, journal::kValueY);
      h.valueR = GetField<std::int16_t>(r, journal::kValueR);
      h.flagX = (flags & journal::kFlagX) != 0 ? 1 : 0;
      h.valueZ = GetField<std::int16_t>(r, journal::kPaymentStatus);
      currencyRecord = GetField<std::int32_t>(r, journal::kCurrencyRecord);
    }
    // Exchange lines are left out of the array, so its entries can be fewer than the posted lines;
    // readFrom ties each entry to the posted line it came from.
    if ((flags & journal::kExchangeLine) != 0) {
      ReleaseRecord(kRecordTypeJournal, id);
      continue;
    }
    std::int32_t n = LineCount(*lines);
    Lines_Insert(lines, n);
    // Fetched after the insertion, which can move the array.
    TransactionLine& line = (*lines)[n];
    double amount = GetField<double>(r, journal::kAmount);
    line.credit = (flags & journal::kCredit) != 0 ? amount : 0;
    line.debit = (flags & journal::kCredit) != 0 ? 0 : amount;
    line.account = GetField<std::int32_t>(r, journal::kAccount);
    // One stored number covers two flags: 1 sets flagF, 2 sets flagG and any other value sets
    // neither, so the two are never both set here.
    std::int16_t fg = GetField<std::int16_t>(r, journal::kFlagsFG);
    line.flagF = fg == 1 ? 1 : 0;
    line.flagH = (flags & journal::kFlagH) != 0 ? 1 : 0;
    line.flagG = fg == 2 ? 1 : 0;
    line.card = GetField<std::int32_t>(r, journal::kBalanceCard);
    line.document = GetField<std::int32_t>(r, journal::kDocument);
    line.item = line.item2 = GetField<std::int32_t>(r, journal::kItem);
    line.location = line.location2 = GetField<std::int32_t>(r, journal::kLocation);
    line.readFrom = id;
    // Two bits give a card balance kind from 0 to 3; the four bits read next give a document index
    // from 0 to 15.
    line.cardBalanceKind = static_cast<std::int32_t>((flags >> journal::kCardKindShift) & 3);
    line.documentBalanceIndex = static_cast<std::int32_t>((flags >> journal::kDocumentIndexShift) & 15);
    line.valueO = GetField<std::int32_t>(r, journal::kValueO);
    line.valueD = GetField<std::int16_t>(r, journal::kReconciliation);
    line.quantity = GetField<double>(r, journal::kQuantity);
    line.payrollCategory = GetField<std::int32_t>(r, journal::kPayrollCategory);
    line.flagI = (flags & journal::kFlagI) != 0 ? 1 : 0;
    line.flagJ = (flags & journal::kFlagJ) != 0 ? 1 : 0;
    line.exchangeProcessed = (flags & journal::kExchangeProcessed) != 0 ? 1 : 0;
    line.noCurrency = GetField<std::int32_t>(r, journal::kCurrencyRecord) == 0 ? 1 : 0;
    line.taxCode = GetField<std::int32_t>(r, journal::kTaxCode);
    std::int32_t lineText = GetField<std::int32_t>(r, journal::kLineText);
    // The journal record is released before other records are opened for allocations and text;
    // from here on just the copied text id and the array entry are used.
    ReleaseRecord(kRecordTypeJournal, id);
    line.jobAllocations = LoadLineAllocations(id, kKindJobAllocation, &line.allocationMarker);
    line.categoryAllocations = LoadLineAllocations(id, kKindCategoryAllocation, nullptr);
    line.memo = NewTextBlock(GetType3Text(1, lineText).c_str());
    TaxSummary_ChangeLineCode(&summary, &links, line.taxCode, 0, -1);
  }
  // The summary and its links are copied out after the loop, because each line loaded above can
  // still change them.
  NewBlockFrom(summary, &h.taxSummary);
  NewBlockFrom(links, &h.codeLinks);
  if (completion != nullptr) completion->SetCurrencyRecord(currencyRecord);
}

// Any line of the transaction will do. If its first line cannot be found, the id list is empty and
// nothing happens.
void UnpostTransaction(bool reverse, bool costEngine, std::int32_t lineId) {
  if (lineId == 0) return;
  UnpostTransactionLines(reverse, costEngine, TransactionLineIds(GetTransactionFirstLine(lineId)));
}

// Checks a whole range of line ids once, so that a caller unposting many lines can skip walks that
// would find nothing. A true flag says that some key lies in the range, not that a given line has
// one. The range must cover the lines to be unposted, or a false flag would leave their
// allocations, links or tax summaries behind.
UnpostSearches UnpostSearchesForLines(std::int32_t low, std::int32_t high) {
  UnpostSearches searches;
  searches.allocations =
      KeyWithKindAndValueInRange(kRecordTypeAllocation, allocation::kIndexLine, kKindJobAllocation, low, high) ||
      KeyWithKindAndValueInRange(kRecordTypeAllocation, allocation::kIndexLine, kKindCategoryAllocation, low, high);
  searches.links = KeyWithValueInRange(kRecordTypeJournal, kJournalLinkIndex, low, high);
  searches.taxSummaries = TaxSummariesInRange(kRecordTypeJournal, low, high);
  return searches;
}

// Expects the ids of one transaction with its first line in front, as TransactionLineIds returns
// them, because header texts, deposit split, currency and document are read from the front id
// alone. If that line cannot be used, no line is unposted.
void UnpostTransactionLines(bool reverse, bool costEngine, const std::vector<std::int32_t>& lines,
                            const UnpostSearches& searches) {
  if (lines.empty()) return;
  const std::int32_t first = lines.front();
  ProtectedAccounts protectedAccounts;
  ProtectAccounts(&protectedAccounts);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  if (r != nullptr) {
    std::int32_t headerText = GetField<std::int32_t>(r, journal::kHeaderText);
    std::int32_t secondText = GetField<std::int32_t>(r, journal::kSecondHeaderText);
    std::int32_t depositSplit = GetField<std::int32_t>(r, journal::kDepositSplit);
    std::int32_t currencyRecord = GetField<std::int32_t>(r, journal::kCurrencyRecord);
    std::int32_t documentId = GetField<std::int32_t>(r, journal::kDocument);
    ReleaseRecord(kRecordTypeJournal, first);
    bool orderDocument = false;
    if (const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId)) {
      std::int16_t status = GetField<std::int16_t>(doc, document::kStatus);
      // Decided once from the first line's document and applied to the whole transaction; a
      // document that cannot be used counts as neither status.
      orderDocument = status == 1 || status == 5;
      ReleaseRecord(kRecordTypeDocument, documentId);
    }
    // The tax summary records are stored under the first line's id, so one call covers the
    // transaction.
    if (searches.taxSummaries) DeleteTaxSummaryRecords(kRecordTypeJournal, first);
    DeleteIfSet(kRecordTypeText3, headerText);
    DeleteIfSet(kRecordTypeText3, secondText);
    DepositSplitRecord_Delete(depositSplit);
    for (std::int32_t id : lines) UnpostLine(id, reverse, orderDocument, costEngine, searches);
    // Comes after the loop, since the lines can name this currency record until they are deleted.
    TransactionCurrency_Delete(currencyRecord);
  }
  // Stands outside the test above, so the accounts protected at the start are released even when
  // the first line could not be used.
  ReleaseProtectedAccounts(protectedAccounts);
}

void UnpostTransactionWithCopy(std::int32_t lineId, bool keepCopy, bool costEngine) {
  PostedTransaction copy;
  // The copy has to be loaded first, as unposting deletes the records it reads; the audit entries
  // are then written from the copy.
  if (keepCopy) copy.Load(lineId);
  UnpostTransaction(true, costEngine, lineId);
  if (keepCopy) copy.WriteAuditEntries();
}

void OpenTransactionFromJournalLine(std::int32_t lineId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  std::int32_t kind = GetField<std::int16_t>(r, journal::kSourceKind);
  ReleaseRecord(kRecordTypeJournal, lineId);
  // A source kind of -1 has no window to open, so the request ends here quietly.
  if (kind == -1) return;
  std::int32_t record = GetTransactionFirstLine(lineId);
  // For these four kinds the window is given the source document's id; for the others it gets the
  // transaction's first line. Kind 19, for example, opens with the first line.
  if (kind == 8 || kind == 9 || kind == 26 || kind == 27) record = GetTransactionSourceDocument(record);
  PostRegistryCommand(kind, record);
}
