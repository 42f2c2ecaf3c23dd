// Purging old records other than journal transactions; see record_purges.h.
#include "setup/record_purges.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "cards/contact_log.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "inventory/cost_layer_record.h"
#include "objects/audit_log.h"
#include "objects/card_updates.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "windows/progress_window.h"

PurgeCounts PurgeProgressCounts;

namespace {

DocumentPurgeHooks documentHooks;

constexpr std::int16_t kRecordTypeText = 2;
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kRecordTypeSlipLink = 33;
constexpr std::int16_t kRecordTypeAuditText = 39;
// Slips: kind, card, date, text, flags, payroll payment and its line.
constexpr int kSlipDate = 104;
constexpr int kSlipText = 100;
constexpr int kSlipFlags = 124;
constexpr int kSlipPaid = 128;
constexpr int kSlipPayLine = 132;
constexpr int kSlipSize = 136;
constexpr std::int16_t kSlipsByCardKind = 3;  // kind, card, ..., date, id
constexpr std::int16_t kSlipsByKindDate = 4;  // kind, date, id
constexpr std::int16_t kSlipsByPayLine = 17;
constexpr std::int16_t kSlipKinds[] = {1, 2};
constexpr std::int16_t kSlipLinksBySlip = 2;
constexpr std::int16_t kSlipLinksByDocument = 3;
constexpr std::int16_t kSlipLinkDocumentKind = 22;
constexpr std::uint32_t kPayLineSlipFlag = 1u << 25;
constexpr std::int32_t kFieldPayLineSlipFlag = 3773;
// Audit entries: event number (the record kind), date, text, item.
constexpr int kAuditEvent = 12;
constexpr std::int16_t kAuditByDate = 2;
constexpr std::int16_t kAuditByItem = 4;
constexpr std::int16_t kAuditStockEvent = 221;
constexpr int kAuditSize = kAuditTextRecordOffset + 4;
// Contact log entries: date and recontact date, by card on index 2.
constexpr int kContactDate = 24;
constexpr int kContactRecontact = 32;
constexpr std::int16_t kContactsByCard = 2;
constexpr int kContactSize = 36;
// Documents: lines on index 2, by card and status on index 4.
constexpr std::int16_t kDocumentsByCardStatus = 4;
constexpr std::int32_t kFieldDocumentLinesRemoved = 7953;
constexpr std::uint32_t kDocumentLinesRemoved = 1u << 3;
constexpr std::int32_t kFieldLinkedDocument = 7875;
constexpr std::int16_t kCardsByType = 4;
constexpr std::int16_t kFirstCardType = 15;  // + side
// Cost layers by item and sale line (index 5), by item, line and kind (index 4).
constexpr std::int16_t kCostLayersByItemLine = 5;
constexpr std::int16_t kCostLayersByItemLineKind = 4;
constexpr std::int16_t kPurchaseLineLayer = 27;
constexpr std::int16_t kAllocationsByLine = 3;
constexpr int kJobAllocationCheck = 772;
constexpr int kJobAllocationFlags = 780;
constexpr std::uint8_t kLineNoJobCheck = 1;
// Journal lines of a document lose their link, slot bits and source.
constexpr std::int32_t kFieldJournalDocument = 3682;
constexpr std::int32_t kFieldJournalSlot = 3696;
constexpr std::int32_t kFieldJournalSource = 3704;
constexpr std::uint32_t kJournalSlotBits = 0xF0u;
constexpr std::int16_t kJournalBySet = 2;
// The company record's marks of what was purged: day (+ 4 x side) and the
// flag bit (+ side) in the flag word at offset 36.
constexpr int kDetachedMarkOffset = 592, kPurgedMarkOffset = 600;
constexpr std::int32_t kFieldDetachedMark = 929, kFieldPurgedMark = 931;
constexpr std::int32_t kFieldDetachedFlag = 933, kFieldPurgedFlag = 935;
constexpr int kMarkFlagsOffset = 36;
constexpr int kDetachedFlagBit = 24, kPurgedFlagBit = 26;

bool Before(DayNumber day, bool flag, const PurgeCutoff& cutoff) {
  return FiscalDateBefore(day, flag ? 1 : 0, cutoff.day, cutoff.period13 ? 1 : 0) != 0;
}

// The ids on the index whose keys begin with the bytes, read before any of
// them is changed. The keys are walked alone, each giving its record's id,
// so no record is read (a record walk reads 64 records ahead, most of them
// of other owners, and a purge's changes between two walks would make it
// read them afresh each time).
std::vector<std::int32_t> RecordIdsWithKey(std::int16_t type, std::int16_t index, const void* key, int length) {
  const auto* bytes = static_cast<const std::uint8_t*>(key);
  const auto n = static_cast<std::int16_t>(length);
  std::vector<std::int32_t> ids;
  std::int32_t id = 0;
  for (std::int32_t found = FindByKey(type, index, kKeyPrefixNative, bytes, n, kRelationEqual, nullptr, nullptr, &id);
       found != 0 && id != 0;
       found = FindNextKeyMatch(type, index, kKeyPrefixNative, bytes, n, kRelationEqual, nullptr, nullptr, &id)) {
    ids.push_back(id);
  }
  return ids;
}

// The counts are drawn at most this often: a purge counts hundreds of
// thousands of records, and drawing each count took longer than its purge.
constexpr std::chrono::milliseconds kCountsShownEvery{100};
std::chrono::steady_clock::time_point countsShownAt;

void ShowCounts(bool now) {
  if (CurrentProgress == nullptr) return;
  const std::chrono::steady_clock::time_point time = std::chrono::steady_clock::now();
  if (!now && time - countsShownAt < kCountsShownEvery) return;
  countsShownAt = time;
  const std::string text = GetIndString(kPurgeTexts, kPurgeExaminedLabel).c_str() + std::string(" ") +
                           std::to_string(PurgeProgressCounts.examined) + "    " +
                           GetIndString(kPurgeTexts, kPurgeRemovedLabel).c_str() + " " +
                           (PurgeProgressCounts.removed == 0 ? std::string() : std::to_string(PurgeProgressCounts.removed));
  SetProgressMessage(text.c_str(), false);
}

template <typename T>
T ReadField(std::int16_t type, std::int32_t id, int size, int offset, bool* found) {
  const std::uint8_t* record = UseRecordAtLeast(type, id, size);
  *found = record != nullptr;
  if (record == nullptr) return T{};
  const T value = GetField<T>(record, offset);
  ReleaseRecord(type, id);
  return value;
}

// A record that is not there is skipped; one that is there but cannot be
// read stops the purge.
void Unreadable(std::int16_t type, std::int32_t id) {
  if (GetKey(type, id) != 0) ProgramFailureFlag = 1;
}

void DeleteWithText(std::int16_t type, std::int32_t id, std::int16_t textType, std::int32_t text) {
  if (text != 0) DeleteRecord(textType, text);
  DeleteRecord(type, id);
}

// ---- documents ----

// The document's lines are listed forward: a backward search would first
// store the journal's waiting index rows below the document's keys (those
// of the lines detached from the documents purged before it).
bool LastJournalActivityBefore(std::int32_t document, const PurgeCutoff& cutoff) {
  const std::vector<std::int32_t> lines = RecordIdsWithKey(kRecordTypeJournal, journal::kIndexDocument, &document, 4);
  if (lines.empty()) return true;
  const std::int32_t last = lines.back();
  bool found = false;
  const DayNumber day = ReadField<DayNumber>(kRecordTypeJournal, last, journal::kSize, journal::kDate, &found);
  return !found || Before(day, false, cutoff);
}

bool JobChecksAllocations(std::int32_t job) {
  const std::uint8_t* record = job > 0 ? UseRecordAtLeast(kRecordTypeJob, job, job::kSize) : nullptr;
  if (record == nullptr) return false;
  const bool on = GetField<std::int32_t>(record, kJobAllocationCheck) != 0 &&
                  (GetField<std::uint32_t>(record, kJobAllocationFlags) & 1u) != 0;
  ReleaseRecord(kRecordTypeJob, job);
  return on;
}

bool CostLayerNeedsLine(int side, std::int32_t item, std::int32_t line) {
  std::uint8_t key[10];
  std::memcpy(key, &item, 4);
  std::memcpy(key + 4, &line, 4);
  if (side == 0) return FindRecordId(kRecordTypeCostLayer, kCostLayersByItemLine, key, 8, kRelationEqual) != 0;
  std::memcpy(key + 8, &kPurchaseLineLayer, 2);
  return FindRecordId(kRecordTypeCostLayer, kCostLayersByItemLineKind, key, 10, kRelationEqual) != 0;
}

bool LineKeepsDocument(int side, std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize);
  if (r == nullptr) return true;
  const std::int32_t item = GetField<std::int32_t>(r, sale_line::kItem);
  const std::int32_t job = GetField<std::int32_t>(r, sale_line::kJob);
  const double amount = GetField<double>(r, sale_line::kAmount);
  const bool noJobCheck = (r[sale_line::kFlags] & kLineNoJobCheck) != 0;
  ReleaseRecord(kRecordTypeDocumentLine, line);
  if (side == 1 && !noJobCheck && amount != 0 && JobChecksAllocations(job)) {
    std::uint8_t key[4];
    std::memcpy(key, &line, 4);
    if (FindRecordId(kRecordTypeAllocation, kAllocationsByLine, key, 4, kRelationEqual) != 0) return true;
  }
  return item != 0 && CostLayerNeedsLine(side, item, line);
}

bool LinesAllowPurge(int side, std::int32_t document) {
  for (std::int32_t line : RecordIdsWithKey(kRecordTypeDocumentLine, sale_line::kIndexDocument, &document, 4)) {
    if (LineKeepsDocument(side, line)) return false;
  }
  return true;
}

bool HasLines(std::int32_t document) {
  std::uint8_t key[4];
  std::memcpy(key, &document, 4);
  return FindRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, key, 4, kRelationEqual) != 0;
}

void AdvanceDocumentMark(int offset, std::int32_t field, int bit, std::int32_t flagField, DayNumber day, bool flag) {
  DayNumber mark = static_cast<DayNumber>(GetCompanyLong(offset));
  std::uint32_t word = static_cast<std::uint32_t>(GetCompanyLong(kMarkFlagsOffset));
  bool markFlag = (word & (1u << bit)) != 0;
  if (!AdvancePurgeMark(&mark, &markFlag, day, flag)) return;
  SetCompanyLong(offset, field, static_cast<std::int32_t>(mark));
  word = markFlag ? word | (1u << bit) : word & ~(1u << bit);
  SetCompanyLong(kMarkFlagsOffset, flagField, static_cast<std::int32_t>(word));
}

void ClearTransactionSource(std::int32_t set) {
  for (std::int32_t id : RecordIdsWithKey(kRecordTypeJournal, kJournalBySet, &set, 4)) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    PutField<std::int16_t>(r, journal::kSourceKind, 0);
    MarkRecordChanged(kFieldJournalSource, id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

// The document's journal lines stay in the books without it.
void DetachJournalLines(std::int32_t document) {
  for (std::int32_t id : RecordIdsWithKey(kRecordTypeJournal, journal::kIndexDocument, &document, 4)) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    PutField<std::int32_t>(r, journal::kDocument, 0);
    PutField<std::uint32_t>(r, journal::kFlags, journal::Flags(r) & ~kJournalSlotBits);
    const bool sourced = GetField<std::int16_t>(r, journal::kSourceKind) != 0;
    const std::int32_t set = GetField<std::int32_t>(r, journal::kSetId);
    MarkRecordChanged(kFieldJournalDocument, id);
    MarkRecordChanged(kFieldJournalSlot, id);
    ReleaseRecord(kRecordTypeJournal, id);
    if (sourced) ClearTransactionSource(set);
  }
}

void DetachSlipLinks(std::int32_t document) {
  std::uint8_t key[6];
  std::memcpy(key, &document, 4);
  std::memcpy(key + 4, &kSlipLinkDocumentKind, 2);
  for (std::int32_t id : RecordIdsWithKey(kRecordTypeSlipLink, kSlipLinksByDocument, key, 6)) {
    DeleteRecord(kRecordTypeSlipLink, id);
  }
}

void DetachLinkedDocument(std::int32_t document) {
  bool found = false;
  const std::int32_t linked =
      ReadField<std::int32_t>(kRecordTypeDocument, document, sale::kSize, sale::kLinkedDocument, &found);
  std::uint8_t* r = linked != 0 ? UseRecordAtLeast(kRecordTypeDocument, linked, sale::kSize) : nullptr;
  if (r == nullptr) return;
  PutField<std::int32_t>(r, sale::kLinkedDocument, 0);
  MarkRecordChanged(kFieldLinkedDocument, linked);
  ReleaseRecord(kRecordTypeDocument, linked);
}

void MarkLinesRemoved(std::int32_t document) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
  if (r == nullptr) return;
  PutField<std::uint32_t>(r, sale::kFlags, GetField<std::uint32_t>(r, sale::kFlags) | kDocumentLinesRemoved);
  MarkRecordChanged(kFieldDocumentLinesRemoved, document);
  ReleaseRecord(kRecordTypeDocument, document);
}

// ---- slips ----

bool SlipBilled(std::int32_t slip) {
  std::uint8_t key[4];
  std::memcpy(key, &slip, 4);
  return FindRecordId(kRecordTypeSlipLink, kSlipLinksBySlip, key, 4, kRelationEqual) != 0;
}

struct Slip {
  std::int32_t text = 0, paid = 0, payLine = 0;
  std::uint32_t flags = 0;
};

bool ReadSlip(std::int32_t id, Slip* slip) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeSlip, id, kSlipSize);
  if (r == nullptr) return false;
  slip->text = GetField<std::int32_t>(r, kSlipText);
  slip->flags = GetField<std::uint32_t>(r, kSlipFlags);
  slip->paid = GetField<std::int32_t>(r, kSlipPaid);
  slip->payLine = GetField<std::int32_t>(r, kSlipPayLine);
  ReleaseRecord(kRecordTypeSlip, id);
  return true;
}

void ClearPayLineSlipFlag(std::int32_t line) {
  std::uint8_t key[4];
  std::memcpy(key, &line, 4);
  if (line == 0 || FindRecordId(kRecordTypeSlip, kSlipsByPayLine, key, 4, kRelationEqual) != 0) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return;
  PutField<std::uint32_t>(r, journal::kFlags, journal::Flags(r) & ~kPayLineSlipFlag);
  MarkRecordChanged(kFieldPayLineSlipFlag, line);
  ReleaseRecord(kRecordTypeJournal, line);
}

bool PurgeSlip(std::int32_t id, bool timesheet) {
  Slip slip;
  if (!ReadSlip(id, &slip)) {
    Unreadable(kRecordTypeSlip, id);
    return false;
  }
  if (SlipBilled(id)) return false;
  const bool goes = timesheet ? slip.paid != 0 && ((slip.flags & 0x10u) == 0 || (slip.flags & 0xFu) == 3)
                              : slip.paid == 0;
  if (!goes) return false;
  DeleteWithText(kRecordTypeSlip, id, kRecordTypeText, slip.text);
  PurgeProgress_Count(0, 1);
  if (timesheet) ClearPayLineSlipFlag(slip.payLine);
  return true;
}

}  // namespace

void PurgeProgress_SetHeading(std::int16_t item) {
  PurgeProgressCounts = PurgeCounts{};
  SetProgressHeading(GetIndString(kPurgeTexts, item).c_str());
  ShowCounts(true);
}

void PurgeProgress_Count(std::int32_t examined, std::int32_t removed) {
  PurgeProgressCounts.examined += examined;
  PurgeProgressCounts.removed += removed;
  ShowCounts(false);
}

void SetDocumentPurgeHooks(const DocumentPurgeHooks& hooks) { documentHooks = hooks; }

PurgeCutoff PurgeCutoffFor(std::int32_t monthChoice, std::int32_t yearsBack) {
  const std::int32_t year = GetCurrentFiscalYear() - yearsBack;
  if (monthChoice == 12) return {DayNumberOf(year, 1, 1), true};
  const std::int32_t month = monthChoice + 1;
  return {DayNumberOf(month > GetLastFiscalMonth() ? year - 1 : year, month, 1), false};
}

bool PurgeClosedDocument(int side, std::int32_t document, const PurgeCutoff& cutoff, int option) {
  PurgeProgress_Count(1, 0);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
  if (r == nullptr) {
    Unreadable(kRecordTypeDocument, document);
    return false;
  }
  const DayNumber day = GetField<DayNumber>(r, sale::kDate);
  const bool flag = (GetField<std::uint32_t>(r, sale::kFlags) & sale::kFlagYearEnd) != 0;
  ReleaseRecord(kRecordTypeDocument, document);
  if (!Before(day, flag, cutoff) || !LastJournalActivityBefore(document, cutoff)) return false;
  if (!LinesAllowPurge(side, document)) return false;
  if (documentHooks.removeLines == nullptr || documentHooks.deleteDocument == nullptr) {
    ProgramFailureFlag = 1;
    return false;
  }
  PurgeProgress_Count(0, 1);
  if (option == kKeepDocumentHeader && HasLines(document)) MarkLinesRemoved(document);
  AdvanceDocumentMark(kPurgedMarkOffset + 4 * side, kFieldPurgedMark + side, kPurgedFlagBit + side,
                      kFieldPurgedFlag + side, day, flag);
  if (option == kRemoveWholeDocument) {
    AdvanceDocumentMark(kDetachedMarkOffset + 4 * side, kFieldDetachedMark + side, kDetachedFlagBit + side,
                        kFieldDetachedFlag + side, day, flag);
  }
  documentHooks.removeLines(document);
  if (option == kKeepDocumentHeader) return true;
  DetachJournalLines(document);
  DetachSlipLinks(document);
  DetachLinkedDocument(document);
  documentHooks.deleteDocument(document);
  return true;
}

void PurgeCardsDocuments(int side, const std::vector<std::int32_t>& cards, const std::vector<std::int16_t>& statuses,
                         const PurgeCutoff& cutoff, int option) {
  std::vector<std::int32_t> documents;
  for (std::int32_t card : cards) {
    for (std::int16_t status : statuses) {
      std::uint8_t key[6];
      std::memcpy(key, &card, 4);
      std::memcpy(key + 4, &status, 2);
      const std::vector<std::int32_t> ids = RecordIdsWithKey(kRecordTypeDocument, kDocumentsByCardStatus, key, 6);
      documents.insert(documents.end(), ids.begin(), ids.end());
    }
  }
  std::sort(documents.begin(), documents.end());
  for (std::int32_t id : documents) {
    if (ProgramFailureFlag != 0) return;
    PurgeClosedDocument(side, id, cutoff, option);
  }
}

std::vector<std::int16_t> ClosedStatuses(int side) {
  if (side == 1) return {kStatusClosed, kStatusConversion};
  return {kStatusClosed};
}

void PurgeAllClosedDocuments(const PurgeCutoff& cutoff) {
  for (int side = 0; side < 2 && ProgramFailureFlag == 0; ++side) {
    PurgeProgress_SetHeading(static_cast<std::int16_t>(kPurgeSalesHeading + side));
    const std::int16_t type = static_cast<std::int16_t>(kFirstCardType + side);
    std::uint8_t key[2];
    std::memcpy(key, &type, 2);
    PurgeCardsDocuments(side, RecordIdsWithKey(kRecordTypeCard, kCardsByType, key, 2), ClosedStatuses(side), cutoff,
                        kRemoveWholeDocument);
  }
}

bool PurgeActivitySlip(std::int32_t slip) { return PurgeSlip(slip, false); }

bool PurgeTimesheetSlip(std::int32_t slip) { return PurgeSlip(slip, true); }

void PurgeCardSlips(std::int32_t card, const PurgeCutoff& cutoff, bool timesheets) {
  for (std::int16_t kind : kSlipKinds) {
    std::uint8_t prefix[6];
    std::memcpy(prefix, &kind, 2);
    std::memcpy(prefix + 2, &card, 4);
    for (std::int32_t id : RecordIdsWithKey(kRecordTypeSlip, kSlipsByCardKind, prefix, 6)) {
      if (ProgramFailureFlag != 0) return;
      PurgeProgress_Count(1, 0);
      bool found = false;
      const DayNumber day = ReadField<DayNumber>(kRecordTypeSlip, id, kSlipSize, kSlipDate, &found);
      if (found && Before(day, false, cutoff)) PurgeSlip(id, timesheets);
    }
  }
}

void PurgeAllSlips(const PurgeCutoff& cutoff, bool timesheets) {
  PurgeProgress_SetHeading(timesheets ? kPurgeAllTimesheetsHeading : kPurgeAllSlipsHeading);
  for (std::int16_t kind : kSlipKinds) {
    std::uint8_t prefix[2];
    std::memcpy(prefix, &kind, 2);
    for (std::int32_t id : RecordIdsWithKey(kRecordTypeSlip, kSlipsByKindDate, prefix, 2)) {
      if (ProgramFailureFlag != 0) return;
      PurgeProgress_Count(1, 0);
      bool found = false;
      const DayNumber day = ReadField<DayNumber>(kRecordTypeSlip, id, kSlipSize, kSlipDate, &found);
      if (!found) continue;
      if (!Before(day, false, cutoff)) break;
      PurgeSlip(id, timesheets);
    }
  }
}

void PurgeAuditLog(const PurgeCutoff& cutoff, int which) {
  PurgeProgress_SetHeading(which == 1 ? kPurgeAuditHeading : kPurgeItemAuditHeading);
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeAudit, kAuditByDate)) {
    if (ProgramFailureFlag != 0) return;
    PurgeProgress_Count(1, 0);
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAudit, id, kAuditSize);
    if (r == nullptr) {
      Unreadable(kRecordTypeAudit, id);
      continue;
    }
    const DayNumber day = GetField<DayNumber>(r, kAuditWrittenDayOffset);
    const bool stockEvent = GetField<std::int16_t>(r, kAuditEvent) == kAuditStockEvent;
    const std::int32_t text = GetField<std::int32_t>(r, kAuditTextRecordOffset);
    ReleaseRecord(kRecordTypeAudit, id);
    if (!Before(day, false, cutoff)) return;
    if (stockEvent != (which == 0)) continue;
    DeleteWithText(kRecordTypeAudit, id, kRecordTypeAuditText, text);
    PurgeProgress_Count(0, 1);
  }
}

void PurgeContactLog(std::int32_t card, const PurgeCutoff& cutoff, bool keepRecontact) {
  for (std::int32_t id : RecordIdsWithKey(kRecordTypeContactLog, kContactsByCard, &card, 4)) {
    if (ProgramFailureFlag != 0) return;
    PurgeProgress_Count(1, 0);
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, kContactSize);
    if (r == nullptr) {
      Unreadable(kRecordTypeContactLog, id);
      continue;
    }
    const DayNumber day = GetField<DayNumber>(r, kContactDate);
    const bool recontact = GetField<std::int32_t>(r, kContactRecontact) != 0;
    ReleaseRecord(kRecordTypeContactLog, id);
    if (!Before(day, false, cutoff) || (keepRecontact && recontact)) continue;
    DeleteContactLogEntry(id);
    PurgeProgress_Count(0, 1);
  }
}

void PurgeItemAudit(std::int32_t item, const PurgeCutoff& cutoff) {
  for (std::int32_t id : RecordIdsWithKey(kRecordTypeAudit, kAuditByItem, &item, 4)) {
    if (ProgramFailureFlag != 0) return;
    PurgeProgress_Count(1, 0);
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAudit, id, kAuditSize);
    if (r == nullptr) {
      Unreadable(kRecordTypeAudit, id);
      continue;
    }
    const DayNumber day = GetField<DayNumber>(r, kAuditWrittenDayOffset);
    const std::int32_t text = GetField<std::int32_t>(r, kAuditTextRecordOffset);
    ReleaseRecord(kRecordTypeAudit, id);
    if (Before(day, false, cutoff)) DeleteWithText(kRecordTypeAudit, id, kRecordTypeAuditText, text);
  }
}
