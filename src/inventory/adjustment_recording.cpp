// Recording inventory adjustments; see adjustment_recording.h.
#include "inventory/adjustment_recording.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_adjustments.h"
#include "inventory/cost_layer_record.h"
#include "inventory/cost_layers.h"
#include "inventory/inventory_change_checks.h"
#include "inventory/inventory_posting.h"
#include "inventory/item_valuation.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"

namespace {

// Turns a typed inventory adjustment into a posted journal and reads such a journal back.
// Recording and deleting both open an update, run their checks inside it and let
// InventoryUpdate_Finish decide whether the adjustment is emptied. Checks report through the
// shared ProgramFailureFlag, so the steps after them test that flag, not just a return value. The
// journal is built with its account lines ahead of its item lines, and loading depends on that
// order to give each item line its account and job again.
double R2(double x) { return RoundToDecimals(2, x); }
double R4(double x) { return RoundToDecimals(4, x); }

constexpr std::int16_t kNoAccountForAmount = 15;
constexpr std::int16_t kNoAssetAccount = 19;
constexpr std::int16_t kBlockedItem = 40;
constexpr std::int16_t kDateCheckNew = 24;
constexpr std::int16_t kDateCheckChange = 47;
constexpr std::int16_t kDateCheckDelete = 48;
constexpr std::int16_t kDateCheckReversal = 49;

bool Failed() { return ProgramFailureFlag != 0; }
void Fail() { ProgramFailureFlag = 1; }

// An amount without a quantity counts too: quantity 0 with amount 5 changes only the item's value,
// yet must be posted.
bool Moves(const AdjustmentLine& line) { return line.quantity != 0 || line.amount != 0; }
bool IsItemLine(const AdjustmentLine& line) { return line.item != 0 && Moves(line); }

// Gives 0 for no item, for a record that cannot be used and for an item without an asset account;
// LinesUsable treats them alike. The field is copied out before the record is released.
std::int32_t ItemAssetAccount(std::int32_t item) {
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t account = GetField<std::int32_t>(r, item::kAssetAccount);
  ReleaseRecord(kRecordTypeItem, item);
  return account;
}

bool IsUsableAccount(std::int32_t account) {
  const std::uint8_t* r = account > 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool detail = GetField<std::int16_t>(r, account::kDetail) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return detail;
}

// Adds a value to a line: below 0 credits, else debits; its job share
// follows.
void AddValue(TransactionLine* line, double v) {
  if (v < 0) {
    line->credit = R2(line->credit - v);
  } else {
    line->debit = R2(line->debit + v);
  }
  // The single allocation is set to the line's new totals, not increased by v, so the job keeps
  // carrying the whole line after a merge.
  if (line->jobAllocations != nullptr) {
    line->jobAllocations[0].debit = line->debit;
    line->jobAllocations[0].credit = line->credit;
  }
}

std::int32_t AllocatedJob(const TransactionLine& line) {
  return line.jobAllocations != nullptr ? line.jobAllocations[0].target : 0;
}

TransactionLine& AppendLine(TransactionLine** lines) {
  const std::int32_t n = LineCount(*lines);
  // The insert gets the address of the block pointer and may replace the block, so the reference
  // is taken only afterwards; references from before an append must not be used again.
  Lines_Insert(lines, n);
  return (*lines)[n];
}

void AddAccountLines(const InventoryAdjustment& adjustment, TransactionLine** lines) {
  for (const AdjustmentLine& w : adjustment.lines) {
    if (w.amount == 0) continue;
    // The account side mirrors the item side: an item debited 30 needs its account credited 30, so
    // the sign turns here.
    const double v = R2(-w.amount);
    const std::int32_t n = LineCount(*lines);
    TransactionLine* last = n > 0 ? &(*lines)[n - 1] : nullptr;
    // Only the line just before is a candidate, which keeps account lines in the order of the
    // typed lines. With one account and job, amounts 10 and 5 become one credit of 15; a following
    // -4 is on the debit side and starts a new line.
    if (last != nullptr && last->account == w.account && AllocatedJob(*last) == w.job &&
        (last->credit > 0) == (v < 0)) {
      AddValue(last, v);
      continue;
    }
    TransactionLine& line = AppendLine(lines);
    line.account = w.account;
    // The allocation has to exist before AddValue runs, because that call copies the debit and
    // credit into it.
    if (w.job != 0) {
      NewZeroedBlock(&line.jobAllocations, static_cast<std::int32_t>(sizeof(AllocationEntry)));
      line.jobAllocations[0].target = w.job;
    }
    AddValue(&line, v);
  }
}

void AddItemLines(const InventoryAdjustment& adjustment, TransactionLine** lines) {
  for (const AdjustmentLine& w : adjustment.lines) {
    if (!IsItemLine(w)) continue;
    TransactionLine& line = AppendLine(lines);
    line.account = ItemAssetAccount(w.item);
    line.item = w.item;
    line.location = w.location;
    line.quantity = w.quantity;
    // Besides the new values, the line carries the amount, journal line, item and location it was
    // loaded with, so the posting receives the old state along with the new.
    line.windowValue2 = w.loadedAmount;
    line.readFrom = w.journalLine;
    line.item2 = w.loadedItem;
    line.location2 = w.loadedLocation;
    line.memo = w.memo.empty() ? nullptr : NewTextBlock(w.memo.c_str());
    AddValue(&line, w.amount);
  }
}

// The first line whose records cannot be used; reported.
bool LinesUsable(const std::vector<AdjustmentLine>& lines) {
  for (const AdjustmentLine& line : lines) {
    // A row that moves nothing is passed over, so a half-filled line does not hold up the
    // recording.
    if (line.item == 0 || !Moves(line)) continue;
    if (Item_IsInventoried(line.item) == 0) return false;
    if (line.amount != 0 && ItemAssetAccount(line.item) == 0) {
      AlertListParams(Item_GetNumber(line.item).c_str(), "", "", "", kAdjustmentTexts, kNoAssetAccount);
      return false;
    }
    if (line.account != 0 && !IsUsableAccount(line.account)) return false;
    if (line.location != 0 && GetKey(kRecordTypeLocation, line.location) == 0) return false;
  }
  return true;
}

// One read of the posted transaction fills both lists; the last argument of the conversion selects
// the breakdown by location.
bool LoadRecorded(std::int32_t firstLine, InventoryChanges* perItem, InventoryChanges* perLocation) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(firstLine, &header, &lines, nullptr);
  const bool loaded = header != nullptr && lines != nullptr;
  InventoryChange_FromPostedLines(header, lines, perItem, false, false);
  InventoryChange_FromPostedLines(header, lines, perLocation, false, true);
  FreeTransaction(&header, &lines);
  return loaded;
}

// For a recorded adjustment both lists start with the posted lines, and the typed lines are then
// summed into the same lists, so the stock check sees old and new together. The count of lines to
// post comes from the per-item pass; the per-location pass puts its own count aside.
bool StockAcceptable(const InventoryAdjustment& adjustment, std::int32_t* linesToPost) {
  InventoryChanges perItem;
  InventoryChanges perLocation;
  if (adjustment.mode == kAdjustmentRecorded) LoadRecorded(adjustment.firstLine, &perItem, &perLocation);
  std::int32_t withoutAccount = 0;
  std::int32_t ignored = 0;
  AdjustInventory_SummarizeLines(adjustment.lines, &perItem, linesToPost, &withoutAccount, false);
  AdjustInventory_SummarizeLines(adjustment.lines, &perLocation, &ignored, &withoutAccount, true);
  // Both passes share this counter, so it serves only as a test against zero, not as a number of
  // lines.
  if (withoutAccount != 0) {
    AlertFromStringList(kAdjustmentTexts, kNoAccountForAmount);
    Fail();
    return false;
  }
  if (!perItem.empty()) {
    InventoryChange_CheckResult(perItem, perLocation, HasSeveralLocations(), InventoryChangeKind::kAdjustment);
  }
  return !Failed();
}

// A new adjustment has nothing in the books to compare with; the other modes must still match the
// record they were loaded from.
bool RecordedStillAsLoaded(const InventoryAdjustment& adjustment) {
  return adjustment.mode == kAdjustmentNew ||
         InventoryRecord_IsAsLoaded(adjustment.firstLine, adjustment.mode == kAdjustmentRecorded);
}

// Posts the adjustment's journal under its number; the first journal
// line, 0 on failure.
std::int32_t PostJournal(const InventoryAdjustment& adjustment, const std::string& number,
                         LineCategoryAssigner assignCategory, std::vector<std::int32_t> replacedItems) {
  // The number goes into a copy, so the caller's adjustment still has its own number, perhaps
  // empty, if the posting fails.
  InventoryAdjustment numbered = adjustment;
  numbered.number = number;
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  AdjustInventory_BuildJournal(numbered, &header, &lines);
  if (assignCategory != nullptr) assignCategory(lines, adjustment.category);
  InventoryJournal journal{kAdjustmentKind, adjustment.date, adjustment.yearEnd, number,
                           adjustment.mode != kAdjustmentReversal, {}, std::move(replacedItems)};
  // Uses the same filter and order as AddItemLines, so the first quantity belongs to the first
  // item line, and so on. Change the two together, or quantities will be matched to the wrong
  // lines.
  for (const AdjustmentLine& w : adjustment.lines) {
    if (IsItemLine(w)) journal.recordedQuantities.push_back(w.loadedQuantity);
  }
  const std::int32_t first = InventoryJournal_Post(journal, header, &lines);
  FreeTransaction(&header, &lines);
  return first;
}

// Takes the recorded adjustment out of the books, giving its number back.
void RemoveRecorded(const InventoryAdjustment& adjustment) {
  InventoryRecord_Remove(adjustment.firstLine, kAdjustmentKind, adjustment.number, true);
}

bool RemovalAllowed(const InventoryAdjustment& adjustment) {
  if (!RecordedStillAsLoaded(adjustment) || adjustment.mode != kAdjustmentRecorded) {
    Fail();
    return false;
  }
  bool yearEnd = false;
  // The date is read from the books, not from the adjustment, whose date may have been edited
  // since loading.
  const DayNumber date = InventoryRecord_Date(adjustment.firstLine, &yearEnd);
  CheckDateFlagRestriction(date, yearEnd, kDateCheckDelete);
  if (Failed()) return false;
  if (!InventoryTransaction_CheckRemoval(adjustment.firstLine, kAdjustmentKind)) Fail();
  return !Failed();
}

// The date and year-end mark are kept, so the next adjustment starts with the same ones.
void Emptied(InventoryAdjustment* adjustment) {
  adjustment->mode = kAdjustmentNew;
  adjustment->firstLine = 0;
  adjustment->category = 0;
  adjustment->number.clear();
  adjustment->memo.clear();
  adjustment->lines.clear();
}

// Must run inside an open update. A result of 0 does not by itself mean refusal: it also comes
// back after a deletion or when no line moves anything, so callers have to look at the failure
// flag.
std::int32_t RecordInUpdate(const InventoryAdjustment& adjustment, LineCategoryAssigner assignCategory) {
  if (!RecordedStillAsLoaded(adjustment) || !LinesUsable(adjustment.lines)) {
    Fail();
    return 0;
  }
  if (adjustment.mode == kAdjustmentNew) {
    const std::int32_t blocked = AdjustInventory_FirstBlockedItem(adjustment.lines);
    if (blocked != 0) {
      AlertListStringParams(kAdjustmentTexts, kBlockedItem, Item_GetNumber(blocked).c_str(), "", "", "");
      Fail();
      return 0;
    }
  }
  std::int32_t linesToPost = 0;
  if (!StockAcceptable(adjustment, &linesToPost)) return 0;
  if (adjustment.mode == kAdjustmentRecorded && linesToPost == 0) {
    if (RemovalAllowed(adjustment)) RemoveRecorded(adjustment);
    return 0;
  }
  const std::int16_t dateCheck = adjustment.mode == kAdjustmentRecorded   ? kDateCheckChange
                                 : adjustment.mode == kAdjustmentReversal ? kDateCheckReversal
                                                                          : kDateCheckNew;
  ValidateTransactionDate(adjustment.date, adjustment.yearEnd, dateCheck);
  // A change touches two dates, the typed one and the one in the books, and both must be open to
  // it. Moving an adjustment from March to April therefore needs March to pass as well.
  if (!Failed() && adjustment.mode == kAdjustmentRecorded) {
    bool yearEnd = false;
    const DayNumber recorded = InventoryRecord_Date(adjustment.firstLine, &yearEnd);
    CheckDateFlagRestriction(recorded, yearEnd, dateCheck);
  }
  if (Failed() || linesToPost == 0) return 0;
  std::vector<std::int32_t> replacedItems;
  if (adjustment.mode == kAdjustmentRecorded) {
    // Read while the old lines are still posted, so an item dropped by the change is still handed
    // to the posting.
    replacedItems = InventoryRecord_Items(adjustment.firstLine);
    UnpostTransactionWithCopy(adjustment.firstLine, false, false);
  }
  // The number is taken only here, after the checks above have passed, so an adjustment they
  // refuse uses none.
  return PostJournal(adjustment, InventoryRecord_TakeNumber(adjustment.number), assignCategory,
                     std::move(replacedItems));
}

}  // namespace

void AdjustInventory_BuildJournal(const InventoryAdjustment& adjustment, TransactionHeader** header,
                                  TransactionLine** lines) {
  NewZeroedBlock(header, static_cast<std::int32_t>(sizeof(TransactionHeader)));
  TransactionHeader& h = **header;
  h.date = adjustment.date;
  h.yearEnd = adjustment.yearEnd ? 1 : 0;
  h.memo = NewTextBlock(adjustment.memo.c_str());
  h.journalClass = kDocumentInventory;
  // A number too long for the field is cut to fit and stays terminated.
  std::snprintf(h.reference, sizeof h.reference, "%s", adjustment.number.c_str());
  h.sourceKind = kAdjustmentKind;
  h.secondKind = kAdjustmentKind;
  // An empty block rather than a null pointer, so that the line helpers can count and insert from
  // the start.
  NewZeroedBlock(lines, 0);
  AddAccountLines(adjustment, lines);
  AddItemLines(adjustment, lines);
}

bool AdjustInventory_Load(std::int32_t journalLine, InventoryAdjustment* adjustment) {
  const std::int32_t first = GetTransactionFirstLine(journalLine);
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(first, &header, &lines, nullptr);
  if (header == nullptr || lines == nullptr) {
    FreeTransaction(&header, &lines);
    return false;
  }
  // Emptied only once the journal has been read, so a failed load leaves the caller's adjustment
  // untouched.
  Emptied(adjustment);
  adjustment->firstLine = first;
  adjustment->mode = IsTransactionChangeable(kRecordTypeJournal, first) != 0 ? kAdjustmentRecorded : kAdjustmentLocked;
  // The length is bounded by the field, so a reference that fills it without a terminator is still
  // read correctly.
  adjustment->number.assign(header->reference, strnlen(header->reference, sizeof header->reference));
  adjustment->date = header->date;
  adjustment->yearEnd = header->yearEnd != 0;
  adjustment->memo = header->memo != nullptr ? header->memo : "";
  const std::int32_t n = LineCount(lines);
  for (std::int32_t i = 0; i < n; ++i) {
    const TransactionLine& t = lines[i];
    if (t.item == 0) continue;
    AdjustmentLine w;
    // Current and loaded values start equal; edits then change the current ones, and the loaded
    // ones keep what the books hold.
    w.item = w.loadedItem = t.item;
    w.location = w.loadedLocation = t.location;
    w.quantity = w.loadedQuantity = t.quantity;
    w.amount = w.loadedAmount = R2(t.debit - t.credit);
    w.journalLine = t.readFrom;
    // The unit cost is derived, not stored: amount 10 over quantity 3 gives 3.3333, and a line
    // with quantity 0 gets 0.
    w.unitCost = t.quantity != 0 ? R4(w.amount / t.quantity) : 0;
    w.memo = t.memo != nullptr ? t.memo : "";
    adjustment->lines.push_back(w);
  }
  // Each item line takes the account and job of the account line whose
  // remaining amount it uses up; account lines come first.
  std::int32_t k = 0;
  // Credit less debit gives the account line the sign of the item amounts it covers. With a credit
  // of 15 and then a debit of 4, item amounts 10, 5 and -4 run 15, 5, 0, then move to the next
  // line at -4 and reach 0.
  double remaining = R2(lines[0].credit - lines[0].debit);
  std::int32_t account = lines[0].account;
  std::int32_t job = AllocatedJob(lines[0]);
  for (AdjustmentLine& w : adjustment->lines) {
    // Lines without an amount got no account line when the journal was built, so they use up
    // nothing here.
    if (w.amount == 0) continue;
    // Advances only when the current account line is fully used, and stops before the first item
    // line. Rounding each remainder to cents is what makes the comparison with 0 reliable.
    if (remaining == 0 && k + 1 < n && lines[k + 1].item == 0) {
      ++k;
      remaining = R2(lines[k].credit - lines[k].debit);
      account = lines[k].account;
      job = AllocatedJob(lines[k]);
    }
    if (remaining == 0) continue;
    w.account = account;
    w.job = job;
    remaining = R2(remaining - w.amount);
  }
  FreeTransaction(&header, &lines);
  return true;
}

std::int32_t AdjustInventory_FirstBlockedItem(const std::vector<AdjustmentLine>& lines) {
  for (const AdjustmentLine& line : lines) {
    if (line.quantity < 0 && AnyReceiptLayer(line.item)) return line.item;
  }
  return 0;
}

std::int32_t AdjustInventory_Record(InventoryAdjustment* adjustment, LineCategoryAssigner assignCategory) {
  // A failure left over from earlier work would otherwise make the checks refuse this recording.
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) {
    Fail();
    return 0;
  }
  const std::int32_t first = RecordInUpdate(*adjustment, assignCategory);
  if (InventoryUpdate_Finish()) Emptied(adjustment);
  // Finishing the update can fail after a successful posting, so the journal line is given only
  // while the flag is clear.
  return Failed() ? 0 : first;
}

void AdjustInventory_Delete(InventoryAdjustment* adjustment) {
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) {
    Fail();
    return;
  }
  if (RemovalAllowed(*adjustment)) RemoveRecorded(*adjustment);
  // Runs after a refused removal as well, because the update opened above has to be ended either
  // way.
  if (InventoryUpdate_Finish()) Emptied(adjustment);
}
