// Recording the general journal entry (see general_journal_record.h).
#include "ledger/general_journal_record.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/tax_summary.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/general_journal_entry.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "win/focus.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/control_drawing.h"
#include "windows/dialog_classes.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/wait_notice.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCheckKindQueue = 7;
constexpr std::int16_t kOutOfBalanceItem = 17;
constexpr std::int16_t kEmptiedEntryItem = 36;
constexpr std::int16_t kJobsTexts = 20107;
constexpr std::int16_t kNoJobQuestionItem = 13;
constexpr std::int16_t kJobsPreference = 953;
constexpr std::int16_t kDateKindNew = 12;
constexpr std::int16_t kDateKindChange = 13;
constexpr std::int16_t kDateKindDelete = 14;
constexpr std::int16_t kDateKindReversal = 30;
constexpr std::int16_t kQuestionStyle = 2;
constexpr std::int16_t kPreparingReversalItem = 24;
constexpr std::int32_t kLinesList = 9;

std::int16_t DateKind(std::int32_t mode) {
  if (mode == kEntryRecordedChangeable) return kDateKindChange;
  return mode == kEntryReversal ? kDateKindReversal : kDateKindNew;
}

void QueueWindowCheck() { PostAppEvent(kCheckKindQueue, kGeneralJournalKind); }

// A template marked to keep the changes made while using it takes the
// recorded lines and memo, keeping its name and schedule; inside the
// caller's update, so that it stays as it was when the recording fails.
void ResaveTemplateWhenAsked(std::int32_t templateId) {
  RecurringSchedule s;
  if (!LoadRecurringSchedule(templateId, &s) || !s.furtherOption) return;
  TransactionLine* lines = GeneralJournal_CopyToRecurring();
  const GeneralJournalEntry& e = GeneralJournal();
  if (!ReplaceRecurringTemplate(templateId, true, lines, GeneralJournalState().memo.c_str(), e.category)) {
    MarkUpdateForAbort();
  }
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
}

// Told of the posted entry: stores the entry's tax summary with its first
// line before the editing copy (when there is one) compares the recorded
// form with what it loaded.
class JournalCompletion : public TransactionCompletion {
 public:
  explicit JournalCompletion(PostedTransaction* copy) : copy_(copy) {}
  void TransactionPosted(std::int32_t firstLineId) override {
    const GeneralJournalEntry& e = GeneralJournal();
    if (!e.taxSummary.empty()) {
      const TaxSummaryArray entries{e.taxSummary.data(),
                                    static_cast<std::int32_t>(e.taxSummary.size() / kTaxLineEntrySize)};
      const ComponentPairs pairs{e.taxLinks.data(), static_cast<std::int32_t>(e.taxLinks.size() / kComponentPairSize)};
      RebuildAmountHistory(kRecordTypeJournal, firstLineId, &entries, &pairs);
    }
    if (copy_ != nullptr) copy_->TransactionPosted(firstLineId);
  }
  void Finish() override {
    if (copy_ != nullptr) copy_->Finish();
  }
  void SetCurrencyRecord(std::int32_t record) override {
    if (copy_ != nullptr) copy_->SetCurrencyRecord(record);
  }

 private:
  PostedTransaction* copy_;
};

// Whether the stored entry still matches the mode: it exists, and it is
// changeable in mode 2 and locked in modes 3 and 4.
bool StoredEntryMatchesMode(std::int32_t mode) {
  const std::int32_t id = GeneralJournalState().recordId;
  if (GetTransactionFirstLine(id) == 0) return false;
  const bool changeable = IsTransactionChangeable(kRecordTypeJournal, id) != 0;
  return mode == kEntryRecordedChangeable ? changeable : !changeable;
}

bool StoredDate(DayNumber* date, bool* yearEnd) {
  const std::int32_t id = GeneralJournalState().recordId;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  if (r == nullptr) return false;
  *date = GetField<DayNumber>(r, journal::kDate);
  *yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
  ReleaseRecord(kRecordTypeJournal, id);
  return true;
}

bool JobsInUse(std::int32_t mode) {
  if (GetPreferenceFlag(kJobsPreference) == 0) return false;
  return mode != kEntryReversal || GetPreferenceFlag(kPrefTransactionsChangeable) != 0;
}

// The first line that has an account but no job; -1 when none.
std::int32_t FirstLineWithoutJob() {
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    if (GeneralJournal_Line(i)->account != 0 && GeneralJournal_LineJob(i) == 0) return i;
  }
  return -1;
}

// The checks that may show a message or ask, made before the file is
// locked; false when one refused (the failure flag set).
bool CheckBeforeUpdate(std::int32_t mode) {
  GeneralJournalEntry& e = GeneralJournal();
  if (e.outOfBalance != 0) {
    AlertFromStringList(kJournalTexts, kOutOfBalanceItem);
    ProgramFailureFlag = 1;
    return false;
  }
  ValidateTransactionDate(e.date, e.yearEnd != 0, DateKind(mode));
  if (ProgramFailureFlag != 0) return false;
  if (mode == kEntryRecordedChangeable) {
    DayNumber stored = 0;
    bool storedYearEnd = false;
    if (StoredDate(&stored, &storedYearEnd)) CheckDateFlagRestriction(stored, storedYearEnd, kDateKindChange);
    if (ProgramFailureFlag != 0) return false;
  }
  return true;
}

// The category of a changed entry must be one it may be recorded with.
bool CategoryAccepted(std::int32_t mode) {
  const GeneralJournalEntry& e = GeneralJournal();
  if (!e.changed) return true;
  CategoryRecordRef ref;
  if (mode == kEntryRecordedChangeable) ref = CategoryRecordRef{kCategoryRefJournalLine, GeneralJournalState().recordId};
  if (CategoryField_Validate(e.category, ref, kGeneralJournalKind, true)) return true;
  ProgramFailureFlag = 1;
  return false;
}

}  // namespace

bool GeneralJournal_ConfirmLinesWithoutJob(std::int32_t mode) {
  if (!JobsInUse(mode)) return true;
  const std::int32_t line = FirstLineWithoutJob();
  if (line < 0 || AskQuestionFromList(kJobsTexts, kNoJobQuestionItem, kQuestionStyle, 1)) return true;
  GeneralJournal().currentLine = line;
  ProgramFailureFlag = 1;
  return false;
}

namespace {

// The checks made again inside the update, from what is read there.
bool CheckInsideUpdate(std::int32_t mode) {
  TransactionWindowState& state = GeneralJournalState();
  if ((mode == kEntryRecordedChangeable || mode == kEntryReversal) && !StoredEntryMatchesMode(mode)) return false;
  return CheckLineAccounts(state.lines, 0, state.currency) && CheckLineJobs(state.lines);
}

void DropEmptyLines(TransactionLine** lines) {
  for (std::int32_t i = LineCount(*lines) - 1; i >= 0; --i) {
    TransactionLine& line = (*lines)[i];
    if (line.account != 0 && (line.debit != 0 || line.credit != 0)) continue;
    DisposeAndClear(&line.jobAllocations);
    DisposeAndClear(&line.categoryAllocations);
    DisposeAndClear(&line.memo);
    Lines_Delete(lines, i);
  }
}

// A copy of the window's lines with their own allocation and memo blocks,
// so that a refused posting leaves the window's lines untouched.
TransactionLine* CopyLines() {
  const TransactionLine* source = GeneralJournalState().lines;
  TransactionLine* copy = nullptr;
  for (std::int32_t i = 0; i < LineCount(source); ++i) {
    Lines_Insert(&copy, i);
    TransactionLine& line = copy[i];
    line = source[i];
    line.jobAllocations = nullptr;
    line.categoryAllocations = nullptr;
    line.memo = NewTextBlock(source[i].memo);
    for (char*& text : line.extraTexts) text = nullptr;
    if (AllocationCount(source[i].jobAllocations) > 0) {
      NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
      *line.jobAllocations = *source[i].jobAllocations;
    }
  }
  return copy;
}

bool HasPostableLine() {
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const TransactionLine* line = GeneralJournal_Line(i);
    if (line->account != 0 && (line->debit != 0 || line->credit != 0)) return true;
  }
  return false;
}

void FinishRecorded(std::int32_t mode) {
  GeneralJournalEntry& e = GeneralJournal();
  TransactionWindowState& state = GeneralJournalState();
  if (mode >= kEntryRecordedChangeable) {
    e.date = e.savedDate;
    e.yearEnd = e.savedYearEnd;
  }
  e.editingCopy.reset();
  state.recordId = 0;
  state.mode = kEntryNew;
  GeneralJournal_ResetEntry(!e.closeAfterRecording);
  if (e.closeAfterRecording) PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
}

}  // namespace

std::int32_t GeneralJournal_PostEntry() {
  GeneralJournalEntry& e = GeneralJournal();
  TransactionWindowState& state = GeneralJournalState();
  if (!e.changed) return 0;
  const bool automatic = GeneralJournal_HasAutomaticNumber();
  std::string number = automatic ? FormatNextDocumentNumber(kDocumentJournal) : std::string(e.number.c_str());
  if (automatic && ClaimDocumentNumber(kDocumentJournal, &number, true) == 0) return 0;
  if (ProgramFailureFlag != 0) return 0;
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = e.date;
  header->yearEnd = e.yearEnd;
  header->memo = NewTextBlock(state.memo.c_str());
  JournalCompletion completion(e.editingCopy.get());
  header->completion = &completion;
  header->sourceKind = kGeneralJournalKind;
  header->secondKind = kGeneralJournalKind;
  std::strncpy(header->reference, number.c_str(), sizeof header->reference - 1);
  TransactionLine* lines = CopyLines();
  DropEmptyLines(&lines);
  Transaction_AssignCategories(lines, e.category);
  std::int32_t first = 0;
  if (LineCount(lines) > 0) {
    first = PostTransactionLinesForCurrentWindow(header, &lines);
    if (automatic && first != 0 && ProgramFailureFlag == 0) SetNextDocumentNumber(kDocumentJournal, number.c_str());
  }
  header->completion = nullptr;
  FreeTransaction(&header, &lines);
  return first;
}

RecordResult GeneralJournal_RecordEntry() {
  GeneralJournalEntry& e = GeneralJournal();
  TransactionWindowState& state = GeneralJournalState();
  const std::int32_t mode = state.mode;
  if (mode == kEntryRecordedLocked || (mode == kEntryRecordedChangeable && !e.changed)) return RecordResult::kClosed;
  // A changed entry emptied of every line would be taken out of the books
  // without the deletion's checks: it is refused; Erase deletes it.
  if (mode == kEntryRecordedChangeable && !HasPostableLine()) {
    AlertFromStringList(kJournalTexts, kEmptiedEntryItem);
    ProgramFailureFlag = 1;
    return RecordResult::kRefused;
  }
  if (!CheckBeforeUpdate(mode)) return RecordResult::kRefused;
  if (!CategoryAccepted(mode)) return RecordResult::kNeedsCategory;
  if (!GeneralJournal_ConfirmLinesWithoutJob(mode)) return RecordResult::kNeedsJob;
  if (BeginUpdate() == 0) return RecordResult::kRefused;
  if (!CheckInsideUpdate(mode)) {
    MarkUpdateForAbort();
    EndUpdate();
    QueueWindowCheck();
    ProgramFailureFlag = 1;
    return RecordResult::kRefused;
  }
  // An entry made from a template steps the template's schedule on in the
  // same update, before posting: the occurrence is used even when every
  // amount was cleared and nothing posts, and a failed posting undoes it.
  if (mode == kEntryFromTemplate) {
    AdvanceRecurringSchedule(state.recordId, e.date);
    ResaveTemplateWhenAsked(state.recordId);
  }
  if (mode == kEntryRecordedChangeable) UnpostTransactionWithCopy(state.recordId, false, false);
  GeneralJournal_PostEntry();
  const bool failed = ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    ProgramFailureFlag = 1;
    return RecordResult::kRefused;
  }
  FinishRecorded(mode);
  return RecordResult::kRecorded;
}

bool GeneralJournal_DeleteEntry() {
  TransactionWindowState& state = GeneralJournalState();
  DayNumber stored = 0;
  bool storedYearEnd = false;
  if (StoredDate(&stored, &storedYearEnd)) {
    CheckDateFlagRestriction(stored, storedYearEnd, kDateKindDelete);
    if (ProgramFailureFlag != 0) return false;
  }
  if (BeginUpdate() == 0) return false;
  if (!StoredEntryMatchesMode(kEntryRecordedChangeable)) {
    MarkUpdateForAbort();
    EndUpdate();
    QueueWindowCheck();
    ProgramFailureFlag = 1;
    return false;
  }
  const sys::CString number = GeneralJournal().number;
  UnpostTransactionWithCopy(state.recordId, true, false);
  if (!GeneralJournal_HasAutomaticNumber()) ReleaseDocumentNumber(kDocumentJournal, number.c_str());
  const bool failed = ProgramFailureFlag != 0 || UpdateAbortMark;
  EndUpdate();
  if (failed) return false;
  GeneralJournal().editingCopy.reset();
  GeneralJournal_EraseEntry();
  return true;
}

namespace {

// Over the middle of the journal's lines (as far as the window shows them),
// so that the notice leaves the fields and buttons free to be clicked.
void PlaceNoticeOverLines(win::HWND notice) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t list = slot != nullptr ? FindListControlIndex(kLinesList, CurrentWindow) : -1;
  if (list < 0) return;
  win::RECT lines = slot->controls[list].rect;
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  if (win::IntersectRect(&lines, &lines, &client) == 0) return;
  ClientRectToScreen(slot->hwnd, &lines);
  win::RECT own{};
  win::GetWindowRect(notice, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  win::MoveWindow(notice, (lines.left + lines.right - width) / 2, (lines.top + lines.bottom - height) / 2, width,
                  height, win::FALSE);
}

}  // namespace

win::HWND GeneralJournal_ReversalNotice() { return WaitNotice_Window(); }

void GeneralJournal_CloseReversalNotice() { WaitNotice_Close(); }

bool GeneralJournal_ReverseEntry() {
  if (!StoredEntryMatchesMode(kEntryRecordedLocked)) {
    QueueWindowCheck();
    ProgramFailureFlag = 1;
    return false;
  }
  WaitNotice_Open(GetIndString(kJournalTexts, kPreparingReversalItem).c_str(), PlaceNoticeOverLines);
  GeneralJournal_PrepareReversal();
  WaitNotice_CloseAfter(kReversalNoticeMs);
  return true;
}

void GeneralJournal_EraseEntry() {
  GeneralJournalEntry& e = GeneralJournal();
  TransactionWindowState& state = GeneralJournalState();
  if (state.mode >= kEntryRecordedChangeable) {
    e.date = e.savedDate;
    e.yearEnd = e.savedYearEnd;
  }
  e.editingCopy.reset();
  state.mode = kEntryNew;
  state.recordId = 0;
  GeneralJournal_ResetEntry(!e.closeAfterRecording);
  if (e.closeAfterRecording) PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
}
