// Automatic cost adjustments; see cost_adjustments.h.
#include "inventory/cost_adjustments.h"

#include <cstdio>
#include <cstring>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/document_numbers.h"
#include "objects/document_snapshot.h"
#include "objects/item_record.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

// Posts journal transactions that correct the cost of documents whose cost layers are repriced,
// and later finds, detaches, sums or reverses them. PostCostAdjustments loads each document and
// hands it to PostSaleCostCorrection, which collects the corrections in working lines, turns them
// into journal lines and posts these. CostAdjustmentLines_Add merges amounts for both lists; a
// positive amount is a credit, a negative one a debit. The document id in the posted header and
// the line id in the asset lines are the links that the later functions search by.
constexpr std::int16_t kCostTexts = 20203;
constexpr std::int16_t kCorrectionMemoItem = 1;
constexpr std::int32_t kSourceAdjustment = 35;
constexpr std::int16_t kJournalIndexSourceDocument = 21;
constexpr std::uint32_t kLinksCut = 1u << 30;
constexpr std::int32_t kFieldSourceDocument = 3780;
constexpr std::int32_t kFieldSourceLine = 3781;
constexpr std::int32_t kFieldFlags = 3783;
constexpr std::int32_t kTransactionJournalKind = 56;
constexpr std::int32_t kItemLayout = 1;

// Stored sale and purchase fields (record types 15 and 16) read here.
constexpr int kDocumentLayout = 128;
constexpr int kDocumentNumber = 140;
constexpr int kDocumentNumberLength = 10;
constexpr int kDocumentCategory = 188;
// Must reach the end of the last field read: the category at 188 takes 4 bytes, which makes 192. A
// field read further on needs a larger number here.
constexpr int kDocumentBytesRead = 192;
constexpr int kLineQuantity = 16;
constexpr int kLineItem = 60;
constexpr int kLineJob = 64;
// The job at 64 ends at 68.
constexpr int kLineBytesRead = 68;

double R2(double x) { return RoundToDecimals(2, x); }
double R6(double x) { return RoundToDecimals(6, x); }

// Gives 0 for no job. The size is tested as well as the pointer, because CostAdjustmentLines_Add
// creates the block with size 0 before AddToJob fills it.
std::int32_t FirstJob(const TransactionLine& line) {
  return line.jobAllocations != nullptr && GetHandleSize(line.jobAllocations) >= static_cast<std::int32_t>(sizeof(AllocationEntry))
             ? line.jobAllocations[0].target
             : 0;
}

// Both sides grow upwards: -2.50 added to a debit of 1.00 makes it 3.50 and leaves the credit
// alone.
void AddToSide(double* credit, double* debit, double amount) {
  if (amount > 0) {
    *credit = R2(*credit + amount);
  } else {
    *debit = R2(*debit - amount);
  }
}

// The job's share of a line's amount, one allocation entry per job.
void AddToJob(TransactionLine* line, std::int32_t job, double amount) {
  const std::int32_t count =
      line->jobAllocations == nullptr ? 0 : GetHandleSize(line->jobAllocations) / static_cast<std::int32_t>(sizeof(AllocationEntry));
  for (std::int32_t i = 0; i < count; ++i) {
    AllocationEntry& e = line->jobAllocations[i];
    if (e.target == job) return AddToSide(&e.credit, &e.debit, amount);
  }
  // Sizes are in bytes. The block may move when it grows, so the entry is looked up only
  // afterwards, and it is zeroed before amounts are added.
  SetHandleSize(reinterpret_cast<void**>(&line->jobAllocations),
                (count + 1) * static_cast<std::int32_t>(sizeof(AllocationEntry)));
  AllocationEntry& e = line->jobAllocations[count];
  e = AllocationEntry{};
  e.target = job;
  AddToSide(&e.credit, &e.debit, amount);
}

// The item's cost-of-sales and asset accounts; false when it is missing.
bool ItemAccounts(std::int32_t itemId, std::int32_t* costAccount, std::int32_t* assetAccount) {
  // True means only that the item exists; either account may still be 0, which BuildJournal tests.
  // The values are copied out before the record is released.
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return false;
  *costAccount = GetField<std::int32_t>(r, item::kCostAccount);
  *assetAccount = GetField<std::int32_t>(r, item::kAssetAccount);
  ReleaseRecord(kRecordTypeItem, itemId);
  return true;
}

// The document's corrections per item, location and job, the cents of each
// line's entries spread so that the rounding remainder goes to the last.
void CollectCorrections(const CostCorrectionDocument& document, const char* lineMemo, TransactionLine** working) {
  for (const CostCorrectionLine& line : document.lines) {
    const std::uint8_t* r = line.item != 0 ? UseRecordAtLeast(kRecordTypeItem, line.item, item::kSize) : nullptr;
    if (r == nullptr) continue;
    const bool isItem = RecordImageKind(r) == kKindItemRecord;
    const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
    ReleaseRecord(kRecordTypeItem, line.item);
    // Skips lines without quantity and items not kept in inventory. In a document of another
    // layout the record must also be of the item kind.
    if (!(document.layout == kItemLayout || isItem) || line.quantity == 0 || !inventoried) continue;
    CostAdjustmentList list;
    CostAdjustmentList_Init(&list);
    CostLayer_RepriceSaleLine(line.item, line.lineId, &list);
    double cents = 0;
    double exact = 0;
    for (std::size_t k = 0; k < list.entries.size(); ++k) {
      const CostAdjustmentEntry& e = list.entries[k];
      // Three entries of 0.333 round to 0.33 each, 0.99 in all against an exact 0.999. The
      // remainder 0.009 goes to the last entry, R2(0.009 + 0.33) = 0.34, and the sum is 1.00, the
      // rounded exact total.
      double f = R2(e.amount);
      cents = R2(cents + f);
      exact = R6(exact + e.amount);
      if (k + 1 == list.entries.size()) {
        const double remainder = R6(exact - cents);
        if (remainder != 0) f = R2(remainder + f);
      }
      // The account stays 0 here; BuildJournal looks up the accounts from the item.
      CostAdjustmentLines_Add(working, 0, line.job, line.item, e.location, f, document.id, line.lineId, lineMemo);
    }
    CostAdjustmentList_Free(&list);
  }
}

// The journal of the corrections: cost of sales against the inventory
// asset, per working line whose amount is not 0.
void BuildJournal(TransactionLine* working, TransactionLine** journal) {
  const std::int32_t count = LineCount(working);
  // Two passes put the cost-of-sales lines before the asset lines.
  for (int pass = 1; pass <= 2; ++pass) {
    for (std::int32_t i = 0; i < count; ++i) {
      const TransactionLine& w = working[i];
      const double j = R2(w.credit - w.debit);
      std::int32_t costAccount = 0;
      std::int32_t assetAccount = 0;
      if (j == 0 || !ItemAccounts(w.item, &costAccount, &assetAccount)) continue;
      if (pass == 1 && costAccount != 0) {
        // Without item, location and source line, amounts of the same account, job and sign merge.
        // Working amounts of 3.00 and 1.50 become one debit of 4.50 here, while the second pass
        // credits the asset per source line.
        CostAdjustmentLines_Add(journal, costAccount, FirstJob(w), 0, 0, R2(-j), 0, 0, "");
      }
      if (pass == 2 && assetAccount != 0) {
        CostAdjustmentLines_Add(journal, assetAccount, 0, w.item, w.location, R2(j), w.valueM, w.valueN,
                                w.memo != nullptr ? w.memo : "");
      }
    }
  }
}

std::vector<std::int32_t> SourceDocumentLines(std::int32_t document) {
  std::uint8_t prefix[4];
  // The document id alone is the search prefix, so every journal line linked to the document
  // matches.
  PutField<std::int32_t>(prefix, 0, document);
  std::vector<std::int32_t> ids;
  std::int32_t position = 0;
  // The index position is put back at the end, so a caller walking the same index is not
  // disturbed. The ids are gathered first because callers change the document link or unpost the
  // lines, which would upset a running search.
  GetCurrentPosition(kRecordTypeJournal, kJournalIndexSourceDocument, &position);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalIndexSourceDocument, prefix, 4, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeJournal, kJournalIndexSourceDocument, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  SetCurrentPosition(kRecordTypeJournal, kJournalIndexSourceDocument, position);
  return ids;
}

}  // namespace

// On false the caller's document is left untouched. A line that can't be read is skipped and the
// load still succeeds.
bool CostCorrection_LoadDocument(std::int32_t documentId, CostCorrectionDocument* document) {
  const std::uint8_t* r = documentId != 0 ? UseRecordAtLeast(kRecordTypeDocument, documentId, kDocumentBytesRead)
                                          : nullptr;
  if (r == nullptr) return false;
  *document = CostCorrectionDocument();
  document->id = documentId;
  document->layout = GetField<std::int16_t>(r, kDocumentLayout);
  document->category = GetField<std::int32_t>(r, kDocumentCategory);
  const char* number = reinterpret_cast<const char*>(r + kDocumentNumber);
  // Takes at most 9 characters, so a field filled without a terminator does not run into the next
  // one.
  document->number.assign(number, strnlen(number, kDocumentNumberLength - 1));
  ReleaseRecord(kRecordTypeDocument, documentId);
  for (std::int32_t lineId : DocumentLineIds(documentId)) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeDocumentLine, lineId, kLineBytesRead);
    if (line == nullptr) continue;
    document->lines.push_back({lineId, GetField<std::int32_t>(line, kLineItem), GetField<std::int32_t>(line, kLineJob),
                               GetField<double>(line, kLineQuantity)});
    ReleaseRecord(kRecordTypeDocumentLine, lineId);
  }
  return true;
}

std::string FormatCostAdjustmentMemo(const char* text, std::int32_t kind, std::int32_t variant) {
  // Name 5 serves every kind not listed below. Kind 27 with variant 0, for example, puts name 2
  // into text 8; any other variant uses text 9.
  std::int32_t nameItem = 5;
  if (kind == 35) nameItem = 3;
  if (kind == 27) nameItem = 2;
  if (kind == 26) nameItem = 7;
  if (kind == 36) nameItem = 4;
  const sys::CString name = GetIndString(kCostTexts, nameItem);
  sys::CString memo;
  LoadListStringParams(memo, kCostTexts, variant != 0 ? 9 : 8, name.c_str(), text, "", "");
  return memo.c_str();
}

void CostAdjustmentLines_Add(TransactionLine** lines, std::int32_t account, std::int32_t job, std::int32_t item,
                             std::int32_t location, double amount, std::int32_t document, std::int32_t line,
                             const char* memo) {
  const std::int32_t count = LineCount(*lines);
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < count && found < 0; ++i) {
    const TransactionLine& l = (*lines)[i];
    // Credits and debits are kept on separate lines and never net out. A line whose credit is 0
    // counts as a debit line. The memo is not compared, so a merged line keeps its first one.
    const bool sameSide = amount > 0 ? l.credit > 0 : !(l.credit > 0);
    if (l.account == account && FirstJob(l) == job && l.item == item && l.location == location &&
        l.valueM == document && l.valueN == line && sameSide) {
      found = i;
    }
  }
  if (found < 0) {
    found = count;
    Lines_Insert(lines, found);
    // Looked up again through *lines, since the insertion may have moved the block.
    TransactionLine& l = (*lines)[found];
    l.account = account;
    l.item = item;
    l.location = location;
    l.valueM = document;
    l.valueN = line;
    l.memo = NewTextBlock(memo);
    // Starts empty; AddToJob below appends the entry. As the job is part of the match, a line made
    // here holds one job at most.
    if (job != 0) NewZeroedBlock(reinterpret_cast<void**>(&l.jobAllocations), 0);
  }
  TransactionLine& l = (*lines)[found];
  AddToSide(&l.credit, &l.debit, amount);
  // The correction changes value only, not the units on hand.
  l.quantity = 0;
  if (job != 0) AddToJob(&l, job, amount);
}

// Returns the first posted journal line, or 0 when there was nothing to post.
std::int32_t PostSaleCostCorrection(const CostCorrectionDocument& document, DayNumber date, std::int32_t yearEnd,
                                    const char* memo) {
  sys::CString lineMemo;
  LoadListStringParams(lineMemo, kCostTexts, kCorrectionMemoItem, document.number.c_str(), "", "", "");
  TransactionLine* working = nullptr;
  CollectCorrections(document, lineMemo.c_str(), &working);
  TransactionLine* journal = nullptr;
  BuildJournal(working, &journal);
  std::int32_t first = 0;
  // Without journal lines no document number is used up.
  if (LineCount(journal) > 0) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(reinterpret_cast<void**>(&header), sizeof(TransactionHeader));
    header->date = date;
    header->yearEnd = yearEnd;
    // This link is what SourceDocumentLines searches for later; without it the correction could
    // not be summed, detached or unposted with its document.
    header->valueY = document.id;
    header->sourceKind = kSourceAdjustment;
    header->secondKind = kSourceAdjustment;
    header->memo = NewTextBlock(memo);
    const std::string number = FormatNextDocumentNumber(kDocumentInventory);
    std::snprintf(header->reference, sizeof header->reference, "%s", number.c_str());
    // Follows the formatting at once, so that the next correction in the same run goes on from
    // this number.
    SetNextDocumentNumber(kDocumentInventory, number.c_str());
    first = PostTransactionLines(header, &journal, TransactionCurrency{});
    FreeTransaction(&header, &journal);
  }
  // The line lists freed here have no header, so a null one is passed along with them.
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &journal);
  FreeTransaction(&none, &working);
  return first;
}

void PostCostAdjustments(const std::vector<CostAdjustmentEntry>& entries, DayNumber date, std::int32_t yearEnd,
                         const char* memo) {
  for (const CostAdjustmentEntry& e : entries) {
    CostCorrectionDocument document;
    // Entries without a document, or whose document can't be loaded, are skipped and the rest are
    // still posted.
    if (e.document != 0 && CostCorrection_LoadDocument(e.document, &document)) {
      PostSaleCostCorrection(document, date, yearEnd, memo);
    }
  }
  // Queued once after all postings, and only when that window is open.
  if (FindWindowSlot(kTransactionJournalKind) >= 0) PostAppEvent(3, 40, 0);
}

void DetachCostAdjustments(std::int32_t document, std::int32_t line, bool all) {
  for (std::int32_t id : SourceDocumentLines(document)) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    // Cutting both links takes the line out of reach of SourceDocumentLines, so later sums and
    // reversals for this document pass it by. The flag is added to the bits already there.
    if (all) {
      PutField<std::int32_t>(r, journal::kValueN, 0);
      PutField<std::int32_t>(r, journal::kValueY, 0);
      PutField<std::uint32_t>(r, journal::kFlags, GetField<std::uint32_t>(r, journal::kFlags) | kLinksCut);
      MarkRecordChanged(kFieldSourceLine, id);
      MarkRecordChanged(kFieldSourceDocument, id);
      MarkRecordChanged(kFieldFlags, id);
    } else if (line != 0 && GetField<std::int32_t>(r, journal::kValueN) == line) {
      PutField<std::int32_t>(r, journal::kValueN, 0);
      MarkRecordChanged(kFieldSourceLine, id);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

double SumCostAdjustmentAmounts(std::int32_t document, std::int32_t line) {
  double sum = 0;
  for (std::int32_t id : SourceDocumentLines(document)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    // BuildJournal gives a line id to the asset lines only, so a nonzero line sums just the
    // inventory side; the cost-of-sales lines would cancel it out.
    if (GetField<std::int32_t>(r, journal::kValueN) == line) {
      const double amount = GetField<double>(r, journal::kAmount);
      // Amounts are stored without a side, which the flag supplies: a credit of 4.00 and a debit
      // of 1.50 give 2.50.
      sum += (GetField<std::uint32_t>(r, journal::kFlags) & journal::kCredit) != 0 ? amount : -amount;
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return sum;
}

void UnpostCostAdjustments(std::int32_t document) {
  std::vector<std::int32_t> firsts;
  for (std::int32_t id : SourceDocumentLines(document)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    // Line number 0 marks the first line of a transaction, so each one is listed once however many
    // of its lines match. Unposting waits until all the records have been read and released.
    if (GetField<std::int32_t>(r, journal::kLineNumber) == 0) firsts.push_back(id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  for (std::int32_t first : firsts) UnpostTransactionWithCopy(first, false, false);
}
