// Recording inventory transfers; see transfer_recording.h.
#include "inventory/transfer_recording.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/inventory_change_checks.h"
#include "inventory/inventory_posting.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"

namespace {

// Checks, posts, reloads, reverses and deletes inventory transfers. Recording and deleting each
// clear the shared ProgramFailureFlag, begin an update, do their work in a helper and then finish
// the update; the transfer is emptied only when that finish succeeds. Helpers report refusal
// mainly through the flag, so it has to be tested after calls whose results are not returned.
// Loading turns a posted transaction back into editable lines and sets the state that decides
// later whether recording replaces the old posting or adds a reversal beside it.
double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

constexpr std::int16_t kUnbalanced = 20;
constexpr std::int16_t kAmountWithoutAssetAccount = 27;
constexpr std::int16_t kReversalOf = 44;
constexpr std::int16_t kDated = 43;
// These four go to the date checks; RecordInUpdate picks new, change or reversal from the
// transfer's state, and DeleteInUpdate passes the delete one.
constexpr std::int16_t kDateCheckNew = 25;
constexpr std::int16_t kDateCheckChange = 50;
constexpr std::int16_t kDateCheckDelete = 51;
constexpr std::int16_t kDateCheckReversal = 52;

bool Failed() { return ProgramFailureFlag != 0; }
void Fail() { ProgramFailureFlag = 1; }

// A line counts with an item and either a quantity or an amount, so a pure value adjustment
// (quantity 0, amount 5.00) is kept while an item with both at zero is passed over.
bool Moves(const TransferLine& line) { return line.item != 0 && (line.quantity != 0 || line.amount != 0); }

// Rounds after each addition, because TransferInventory_Record compares the result with exactly
// zero. Amounts such as 0.10, 0.20 and -0.30 would otherwise leave a tiny binary remainder and be
// refused as unbalanced.
double Total(const std::vector<TransferLine>& lines) {
  double total = 0;
  for (const TransferLine& line : lines) total = R2(total + line.amount);
  return total;
}

// Stops at the first unusable line. Only the missing asset account raises an alert here; the other
// refusals return false silently, and the caller sets the failure flag.
bool LinesUsable(const std::vector<TransferLine>& lines) {
  for (const TransferLine& line : lines) {
    if (!Moves(line)) continue;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line.item, item::kSize);
    if (r == nullptr) return false;
    const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
    const std::int32_t asset = GetField<std::int32_t>(r, item::kAssetAccount);
    // Both fields are copied out before this release, since the record must not be read afterwards
    // and every later exit is then free of it.
    ReleaseRecord(kRecordTypeItem, line.item);
    if (!inventoried) return false;
    if (line.amount != 0 && asset == 0) {
      AlertListParams(Item_GetNumber(line.item).c_str(), "", "", "", kInventoryMessages, kAmountWithoutAssetAccount);
      return false;
    }
    if (line.job != 0 && GetKey(kRecordTypeJob, line.job) == 0) return false;
    if (line.location != 0 && GetKey(kRecordTypeLocation, line.location) == 0) return false;
  }
  return true;
}

// Gathers the changes twice, per item and per item and location, and has them checked together.
// Also hands back through linesToPost the count RecordInUpdate uses to decide whether to post.
bool StockAcceptable(const InventoryTransfer& transfer, std::int32_t* linesToPost) {
  InventoryChanges perItem;
  InventoryChanges perLocation;
  // Only a changed transfer brings in its old posting, because that one will be replaced. A
  // reversal leaves the original posted, so its own lines are the whole change.
  if (transfer.state == kTransferRecorded) {
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    LoadPostedTransaction(transfer.firstLine, &header, &lines, nullptr);
    InventoryChange_FromPostedLines(header, lines, &perItem, true, false);
    InventoryChange_FromPostedLines(header, lines, &perLocation, true, true);
    FreeTransaction(&header, &lines);
  }
  std::int32_t withoutAccount = 0;
  std::int32_t ignored = 0;
  InventoryChange_AddLines(transfer.lines, &perItem, linesToPost, &withoutAccount, false);
  InventoryChange_AddLines(transfer.lines, &perLocation, &ignored, &ignored, true);
  if (withoutAccount != 0) {
    AlertListParams(Item_GetNumber(withoutAccount).c_str(), "", "", "", kInventoryMessages, kStockNoAssetAccount + 15);
    Fail();
    return false;
  }
  if (!perItem.empty()) {
    InventoryChange_CheckResult(perItem, perLocation, HasSeveralLocations(), InventoryChangeKind::kTransfer);
  }
  // The stock check's outcome arrives through the failure flag, not a return value.
  return !Failed();
}

// Works on a copy so the number taken goes into the header without altering the caller's transfer,
// which must stay as it was if the update fails. The built header and lines are freed here after
// posting.
std::int32_t PostTransfer(const InventoryTransfer& transfer, const std::string& reference,
                          LineCategoryAssigner assignCategory, std::vector<std::int32_t> replacedItems) {
  InventoryTransfer numbered = transfer;
  numbered.reference = reference;
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  TransferInventory_BuildTransaction(numbered, &header, &lines);
  if (assignCategory != nullptr) assignCategory(lines, transfer.category);
  InventoryJournal journal{kTransferKind, transfer.date, transfer.yearEnd, reference,
                           transfer.state != kTransferReversal, {}, std::move(replacedItems)};
  for (const TransferLine& line : transfer.lines) {
    if (Moves(line)) journal.recordedQuantities.push_back(line.recordedQuantity);
  }
  const std::int32_t first = InventoryJournal_Post(journal, header, &lines);
  FreeTransaction(&header, &lines);
  return first;
}

std::int32_t RecordInUpdate(const InventoryTransfer& transfer, LineCategoryAssigner assignCategory) {
  const bool loaded = transfer.state != kTransferNew;
  // A new transfer has no posting to compare; any other state must still match what was loaded, or
  // recording is refused.
  if ((loaded && !InventoryRecord_IsAsLoaded(transfer.firstLine, transfer.state == kTransferRecorded)) ||
      !LinesUsable(transfer.lines)) {
    Fail();
    return 0;
  }
  std::int32_t linesToPost = 0;
  if (!StockAcceptable(transfer, &linesToPost)) return 0;
  const std::int16_t dateCheck = transfer.state == kTransferRecorded   ? kDateCheckChange
                                 : transfer.state == kTransferReversal ? kDateCheckReversal
                                                                       : kDateCheckNew;
  ValidateTransactionDate(transfer.date, transfer.yearEnd, dateCheck);
  if (Failed()) return 0;
  std::vector<std::int32_t> replacedItems;
  if (transfer.state == kTransferRecorded) {
    bool yearEnd = false;
    const DayNumber recorded = InventoryRecord_Date(transfer.firstLine, &yearEnd);
    // A change touches two dates: the new one, checked above, and the recorded one. Moving a
    // transfer from 31 March to 2 April needs both to pass.
    CheckDateFlagRestriction(recorded, yearEnd, dateCheck);
    if (Failed()) return 0;
    // The items and the recorded date must be read before the unposting below, while the old lines
    // are still there.
    replacedItems = InventoryRecord_Items(transfer.firstLine);
    UnpostTransactionWithCopy(transfer.firstLine, false, false);
  }
  // Returns 0 without setting the failure flag, so a zero result alone does not mean failure.
  if (linesToPost == 0) return 0;
  return PostTransfer(transfer, InventoryRecord_TakeNumber(transfer.reference), assignCategory,
                      std::move(replacedItems));
}

void DeleteInUpdate(const InventoryTransfer& transfer) {
  if (transfer.state != kTransferRecorded) {
    Fail();
    return;
  }
  // A transfer whose first line no longer exists counts as already deleted: no failure is set.
  if (GetKey(kRecordTypeJournal, transfer.firstLine) == 0) return;
  if (!InventoryRecord_IsAsLoaded(transfer.firstLine, true)) {
    Fail();
    return;
  }
  bool yearEnd = false;
  const DayNumber recorded = InventoryRecord_Date(transfer.firstLine, &yearEnd);
  CheckDateFlagRestriction(recorded, yearEnd, kDateCheckDelete);
  if (Failed()) return;
  if (!InventoryTransaction_CheckRemoval(transfer.firstLine, kTransferKind)) {
    Fail();
    return;
  }
  InventoryRecord_Remove(transfer.firstLine, kTransferKind, transfer.reference, false);
}

// Leaves date and yearEnd untouched; TransferInventory_Load overwrites both itself.
void Emptied(InventoryTransfer* transfer) {
  transfer->state = kTransferNew;
  transfer->firstLine = 0;
  transfer->category = 0;
  transfer->reference.clear();
  transfer->memo.clear();
  transfer->lines.clear();
}

}  // namespace

// The caller owns both blocks and releases them with FreeTransaction. A reference longer than the
// header's field is cut to fit. The category is not applied here but by PostTransfer.
void TransferInventory_BuildTransaction(const InventoryTransfer& transfer, TransactionHeader** header,
                                        TransactionLine** lines) {
  NewZeroedBlock(header, static_cast<std::int32_t>(sizeof(TransactionHeader)));
  TransactionHeader& h = **header;
  h.date = transfer.date;
  h.yearEnd = transfer.yearEnd ? 1 : 0;
  h.memo = NewTextBlock(transfer.memo.c_str());
  h.journalClass = kDocumentInventory;
  std::snprintf(h.reference, sizeof h.reference, "%s", transfer.reference.c_str());
  h.sourceKind = kTransferKind;
  h.secondKind = kTransferKind;
  *lines = TransferLines_ToTransactionLines(transfer.lines);
}

// Accepts any line of the transaction and goes to its first. Returns false before touching the
// transfer when nothing can be loaded.
bool TransferInventory_Load(std::int32_t journalLine, InventoryTransfer* transfer) {
  const std::int32_t first = GetTransactionFirstLine(journalLine);
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(first, &header, &lines, nullptr);
  if (header == nullptr || lines == nullptr) {
    FreeTransaction(&header, &lines);
    return false;
  }
  Emptied(transfer);
  transfer->firstLine = first;
  transfer->state = IsTransactionChangeable(kRecordTypeJournal, first) != 0 ? kTransferRecorded : kTransferLocked;
  // The length is bounded because the fixed field may be filled without a terminator.
  transfer->reference.assign(header->reference, strnlen(header->reference, sizeof header->reference));
  transfer->date = header->date;
  transfer->yearEnd = header->yearEnd != 0;
  transfer->memo = header->memo != nullptr ? header->memo : "";
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const TransactionLine& t = lines[i];
    if (t.item == 0) continue;
    TransferLine line;
    line.item = t.item;
    line.location = line.recordedLocation = t.location;
    line.quantity = line.recordedQuantity = t.quantity;
    // Debits become positive and credits negative, so the unit cost below comes out positive when
    // quantity and amount share a sign: -4 at -10.00 gives 2.5. A zero quantity gets cost 0 to
    // avoid dividing by it.
    line.amount = R2(t.debit - t.credit);
    line.unitCost = t.quantity != 0 ? R4(line.amount / t.quantity) : 0;
    line.job = t.jobAllocations != nullptr ? t.jobAllocations[0].target : 0;
    line.replacedLine = t.readFrom;
    line.memo = t.memo != nullptr ? t.memo : "";
    transfer->lines.push_back(line);
  }
  FreeTransaction(&header, &lines);
  return true;
}

void TransferInventory_MakeReversal(InventoryTransfer* transfer) {
  if (transfer->state != kTransferLocked) return;
  std::string memo = GetIndString(kInventoryMessages, kReversalOf).c_str();
  memo += transfer->reference;
  memo += GetIndString(kInventoryMessages, kDated).c_str();
  memo += FormatDate(transfer->date, 0).c_str();
  transfer->memo = memo;
  // Cleared only after the memo has quoted the old number; the reversal must not reuse it.
  transfer->reference.clear();
  for (TransferLine& line : transfer->lines) {
    line.quantity = R3(-line.quantity);
    line.amount = R2(-line.amount);
  }
  transfer->state = kTransferReversal;
}

std::int32_t TransferInventory_Record(InventoryTransfer* transfer, LineCategoryAssigner assignCategory) {
  ProgramFailureFlag = 0;
  if (Total(transfer->lines) != 0) {
    AlertFromStringList(kInventoryMessages, kUnbalanced);
    Fail();
    return 0;
  }
  if (BeginUpdate() == 0) {
    Fail();
    return 0;
  }
  const std::int32_t first = RecordInUpdate(*transfer, assignCategory);
  // Reached after refusals too, since an update once begun has to be finished. On failure the
  // lines stay for the user to mend.
  if (InventoryUpdate_Finish()) Emptied(transfer);
  return Failed() ? 0 : first;
}

void TransferInventory_Delete(InventoryTransfer* transfer) {
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) {
    Fail();
    return;
  }
  DeleteInUpdate(*transfer);
  if (InventoryUpdate_Finish()) Emptied(transfer);
}
