// Recording recurring journal-type templates (see recurring_recording.h).
#include "ledger/recurring_recording.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "win/timers.h"
#include "windows/event_queues.h"
#include "windows/progress_window.h"

namespace {

// Decides which recurring templates are due, records them and lists the results.
// RecordDueRecurringTransactions fills the shared Run with the due ids, and timer ticks work
// through it until FinishRun reports failures and opens the notice windows. Positive ids are
// templates read here through ReadHead; negative ids are sale or purchase templates, whose sign is
// flipped before the sales side gets them. RecordRecurringTemplateOnce wraps one recording in an
// update, so the new entry and the stepped schedule are kept or dropped together.
// ProgramFailureFlag carries failures between these calls and must be clear before the next
// template starts.
constexpr std::int32_t kSourceGeneralJournal = 19;
constexpr std::int16_t kNameIndex = 3;
constexpr std::int16_t kUserIndex = 15;
constexpr std::int16_t kRecordedList = 288;
constexpr std::int16_t kParameterUser = 1344;
constexpr std::int32_t kRecordedKind = 217;
constexpr std::int32_t kRemindersKind = 216;
constexpr std::int16_t kOpenKindQueue = 12;
constexpr std::int16_t kHeadingItem = 6;
constexpr std::int16_t kMessageItem = 7;
constexpr std::int16_t kFailuresItem = 8;

// State of the one automatic run, kept between timer ticks. next is the index of the first
// template not yet tried, so a value equal to due.size() means the work is done. The contents stay
// after the run ends, so RecurringRecordingFailures still answers for it until the next start
// resets them.
struct Run {
  std::vector<std::int32_t> due;
  std::size_t next = 0;
  std::int32_t failures = 0;
  // Fixed when the run starts, so a run that passes midnight still tests and records with a single
  // date.
  DayNumber date = 0;
  bool running = false;
  win::UINT_PTR timer = 0;
};
Run run;

struct TemplateHead {
  bool found = false;
  std::int32_t lineNumber = -1;
  std::uint32_t flags = 0;
  std::int32_t frequency = 0;
  DayNumber next = 0;
  DayNumber end = 0;
  std::int32_t remaining = 0;
  std::int32_t reminderKind = 0;
  std::int32_t daysCurrent = 0;
  std::int32_t sourceKind = 0;
  std::int32_t user = 0;
  std::int32_t autoMark = 0;
};

// Copies the fields out and releases the record before returning, so callers have nothing to
// release. A null record gives the defaults.
TemplateHead ReadHead(std::int32_t id) {
  TemplateHead h;
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return h;
  h.found = true;
  h.lineNumber = GetField<std::int32_t>(r, rtpl::kLineNumber);
  h.flags = GetField<std::uint32_t>(r, rtpl::kFlags);
  h.sourceKind = GetField<std::int16_t>(r, rtpl::kSourceKind);
  // The conversion takes the source kind too, so sourceKind has to be read first.
  h.frequency = StoredToWindowFrequency(GetField<std::int16_t>(r, rtpl::kFrequency), h.sourceKind);
  h.next = GetField<DayNumber>(r, rtpl::kNextDate);
  h.end = GetField<DayNumber>(r, rtpl::kEndDate);
  h.remaining = GetField<std::int16_t>(r, rtpl::kRemaining);
  h.reminderKind = GetField<std::int16_t>(r, rtpl::kReminderKind);
  h.daysCurrent = GetField<std::int16_t>(r, rtpl::kDaysCurrent);
  h.user = GetField<std::int32_t>(r, rtpl::kUser);
  h.autoMark = GetField<std::int32_t>(r, rtpl::kAutoMark);
  ReleaseRecord(kRecurringTemplateType, id);
  return h;
}

void SendList(std::int16_t list, std::int32_t user) {
  void* params = nullptr;
  AppendPackedParameter(&params, kParameterUser, 2, &user);
  NotifyListUpdate(list, params, false);
}

// Sum of debits less credits, rounded at each step.
double Balance(const TransactionLine* lines) {
  double sum = 0;
  // Rounding after each line keeps binary fractions from piling up, because the caller compares
  // the result with exactly 0. Debits of 0.10 and 0.20 against a credit of 0.30 give 0.10, 0.30
  // and then 0, where plain doubles would leave a tiny remainder.
  for (std::int32_t i = 0; i < LineCount(lines); ++i) sum = RoundToDecimals(2, sum + lines[i].debit - lines[i].credit);
  return sum;
}

void DropEmptyLines(TransactionLine** lines) {
  // Runs from the last line to the first, so that a deletion does not shift lines still to be
  // visited. The array is reached through the pointer afresh on each pass, since Lines_Delete is
  // given the pointer's address.
  for (std::int32_t i = LineCount(*lines) - 1; i >= 0; --i) {
    const TransactionLine& line = (*lines)[i];
    if (line.account == 0 || (line.debit == 0 && line.credit == 0)) Lines_Delete(lines, i);
  }
}

void MarkAutoRecorded(std::int32_t journalId) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, journalId, journal::kSize);
  if (r == nullptr) return;
  // Adds the one bit to the flags already stored, so the other flags of the entry survive.
  PutField<std::uint32_t>(r, journal::kFlags, GetField<std::uint32_t>(r, journal::kFlags) | kJournalAutoRecorded);
  MarkRecordChanged(kFieldJournalFlags, journalId);
  ReleaseRecord(kRecordTypeJournal, journalId);
}

// The user's templates (line 0) on the user index.
std::vector<std::int32_t> TemplatesOfUser(std::int32_t user) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[4];
  std::memcpy(key, &user, 4);
  for (std::int32_t id = FindRecordId(kRecurringTemplateType, kUserIndex, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecurringTemplateType, kUserIndex, key, 4, kRelationEqual)) {
    // An id met before means the index walk has come round; without this test the loop could run
    // for ever.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) break;
    ids.push_back(id);
  }
  return ids;
}

// The windows of the transactions recorded automatically and of the
// reminders due, when they have entries.
void OpenRecurringNotices() {
  if (HasRecurringRecordedEntries()) PostAppEvent(kOpenKindQueue, kRecordedKind);
  if (HasRecurringReminders()) PostAppEvent(kOpenKindQueue, kRemindersKind);
}

void FinishRun() {
  // The timer and the running mark are cleared before the alert, so a tick that still arrives
  // while it is shown finds no run and does nothing.
  if (run.timer != 0) win::KillTimer(nullptr, run.timer);
  run.timer = 0;
  run.running = false;
  CloseProgressWindow();
  if (run.failures > 0) {
    const std::string total = std::to_string(run.due.size());
    const std::string failed = std::to_string(run.failures);
    AlertListStringParams(kRecurringRecordingTexts, kFailuresItem, total.c_str(), failed.c_str(), "", "");
    ProgramFailureFlag = 0;
  }
  OpenRecurringNotices();
}

// A template's next date and user, whichever kind it is.
DayNumber NextDateOf(std::int32_t id) {
  RecurringSchedule s;
  // A schedule that cannot be loaded counts as date 0, which sorts ahead of real dates in
  // CollectDueRecurringTemplates.
  if (IsSaleTemplateEntry(id)) return LoadRecurringSchedule(id, &s) ? s.nextDate : 0;
  return ReadHead(id).next;
}

std::int32_t UserOf(std::int32_t id) {
  RecurringSchedule s;
  if (IsSaleTemplateEntry(id)) return LoadRecurringSchedule(id, &s) ? s.user : 0;
  return ReadHead(id).user;
}

// A sale or purchase template recorded by the sales and purchases area.
std::int32_t RecordSaleTemplate(std::int32_t id, DayNumber date) {
  const SaleTemplateHooks& hooks = GetSaleTemplateHooks();
  // With no hook installed the recording counts as failed: the 0 returned makes
  // RecordRecurringTemplateOnce abort its update. The id here is already positive, as the hook
  // expects it.
  if (hooks.recordDue == nullptr) {
    ProgramFailureFlag = 1;
    return 0;
  }
  return hooks.recordDue(id, date);
}

// The step's result can be ignored, because the step that ends the run kills the timer itself.
void OnRecordingTimer(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) { RecurringRecordingStep(); }

}  // namespace

// A template is due when it is the first line of its set, is automatic, has a frequency above 0,
// has reached its next date and its schedule still runs. A next date in the past also qualifies,
// so a template missed for some days is picked up at the next opening.
bool IsRecurringRecordDue(std::int32_t id, DayNumber sessionDate) {
  if (IsSaleTemplateEntry(id)) return IsSaleTemplateDue(-id, sessionDate);
  const TemplateHead h = ReadHead(id);
  return h.found && h.lineNumber == 0 && (h.flags & rtpl::kAutomatic) != 0 && h.frequency > 0 &&
         h.next <= sessionDate && IsScheduleRunning(h.flags, h.remaining, h.next, h.end);
}

// Expects ProgramFailureFlag to be clear on entry, because the result is 0 whenever the flag is
// set at the end, even if the entry was posted. The caller must then abort the update, which
// RecordRecurringTemplateOnce does. The template's own dates are not used here; the entry takes
// the session date.
std::int32_t RecordRecurringJournal(std::int32_t id, bool automatic, DayNumber sessionDate) {
  RecurringSchedule s;
  if (!LoadRecurringSchedule(id, &s) || s.sourceKind != kSourceGeneralJournal ||
      ClassifyDate(sessionDate, false) != kDateAllowed) {
    ProgramFailureFlag = 1;
    return 0;
  }
  TransactionLine* lines = nullptr;
  std::string memo;
  LoadRecurringLines(id, &lines, &memo);
  TransactionHeader* header = nullptr;
  std::int32_t journalId = 0;
  // Nothing here may ask or tell the user: the caller holds the file lock.
  std::string number = s.useGivenNumber ? s.numberText : FormatNextDocumentNumber(kDocumentJournal);
  // These checks come before a number is claimed, so a template that is out of balance or has
  // unusable lines uses up no document number. A template with a number of its own fails here if
  // that number is already taken.
  if (Balance(lines) != 0 || !CheckLinesRecordable(lines, s.sourceKind, false, 0, 0) ||
      (s.useGivenNumber && IsDocumentNumberTaken(kDocumentJournal, number))) {
    ProgramFailureFlag = 1;
  } else if (s.useGivenNumber || ClaimDocumentNumber(kDocumentJournal, &number, true) != 0) {
    // Follows the claim, which receives the address of number, so the next number is worked out
    // from the text as the claim left it.
    if (!s.useGivenNumber) SetNextDocumentNumber(kDocumentJournal, number.c_str());
    // Lines without an account or an amount are dropped after the balance test and before
    // categories are assigned, so they do not reach posting.
    DropEmptyLines(&lines);
    // A category deleted since the template was saved is left out.
    Transaction_AssignCategories(lines, CategoryExists(s.category) ? s.category : 0);
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = sessionDate;
    header->sourceKind = kSourceGeneralJournal;
    header->secondKind = kSourceGeneralJournal;
    header->memo = NewTextBlock(memo.c_str());
    // One byte less than the field is copied, so a long number is cut and the zero from the new
    // block still ends the text.
    std::strncpy(header->reference, number.c_str(), sizeof header->reference - 1);
    journalId = PostTransactionLines(header, &lines, TransactionCurrency{});
    if (journalId == 0) ProgramFailureFlag = 1;
  }
  // Reached on success and on failure alike once the lines are loaded; header is still null if
  // posting was not tried.
  FreeTransaction(&header, &lines);
  if (journalId != 0 && automatic) MarkAutoRecorded(journalId);
  return ProgramFailureFlag == 0 ? journalId : 0;
}

// Runs one recording as a single update. False means that nothing was kept: the update could not
// begin, the template was not due, or the recording gave 0. A manual call skips the due test but
// steps the schedule just the same.
bool RecordRecurringTemplateOnce(std::int32_t id, bool automatic, DayNumber sessionDate) {
  if (BeginUpdate() == 0) return false;
  bool recorded = false;
  // Tested inside the update, since the list of due templates was collected earlier and may be out
  // of date by now.
  if (!automatic || IsRecurringRecordDue(id, sessionDate)) {
    const std::int32_t journalId = IsSaleTemplateEntry(id) ? RecordSaleTemplate(-id, sessionDate)
                                                           : RecordRecurringJournal(id, automatic, sessionDate);
    if (journalId != 0) {
      // Belongs to the same update as the posting; otherwise a failure between the two could leave
      // an entry whose template is still due and would be recorded again.
      AdvanceRecurringSchedule(id, sessionDate);
      if (automatic) {
        // The mark holds the id of the new entry, and IsRecurringRecorded later uses it to see
        // whether that entry still exists.
        SetRecurringAutoMark(id, journalId);
        SendList(kRecordedList, UserOf(id));
      }
      recorded = true;
    }
  }
  // Must come before EndUpdate, which closes the update on both paths.
  if (!recorded) MarkUpdateForAbort();
  EndUpdate();
  return recorded;
}

std::vector<std::int32_t> CollectDueRecurringTemplates(DayNumber sessionDate) {
  std::vector<std::int32_t> due;
  for (std::int32_t id = FirstRecordId(kRecurringTemplateType, kNameIndex); id != 0;
       id = NextRecordId(kRecurringTemplateType, kNameIndex)) {
    // Guards against an index walk that comes round to an id already collected.
    if (std::find(due.begin(), due.end(), id) != due.end()) break;
    if (IsRecurringRecordDue(id, sessionDate)) due.push_back(id);
  }
  const std::vector<std::int32_t> sales = DueSaleTemplates(sessionDate);
  due.insert(due.end(), sales.begin(), sales.end());
  // Oldest next date first, so document numbers are handed out in that order. Being stable, the
  // sort leaves equal dates in name order, with sale and purchase templates after the others.
  std::stable_sort(due.begin(), due.end(), [](std::int32_t a, std::int32_t b) { return NextDateOf(a) < NextDateOf(b); });
  return due;
}

// Does nothing while a run is under way, which keeps one timer and one list in use. With nothing
// due, no progress window or timer is started and the notices open at once.
void RecordDueRecurringTransactions() {
  if (run.running) return;
  run = Run{};
  run.date = TodayDayNumber;
  run.due = CollectDueRecurringTemplates(run.date);
  if (run.due.empty()) {
    OpenRecurringNotices();
    return;
  }
  run.running = true;
  OpenProgressWindow(nullptr);
  SetProgressHeading(GetIndString(kRecurringRecordingTexts, kHeadingItem).c_str());
  SetProgressMessage(GetIndString(kRecurringRecordingTexts, kMessageItem).c_str(), true);
  SetProgressPosition(0, static_cast<std::int32_t>(run.due.size()));
  // A timer without a window gets its id from SetTimer; FinishRun needs that value to stop it.
  run.timer = win::SetTimer(nullptr, 0, kRecurringStepMs, OnRecordingTimer);
}

// Takes up to eight templates per tick. With 20 due, three ticks handle 8, 8 and 4, the progress
// position goes 8, 16, 20, and the third call returns false after FinishRun.
bool RecurringRecordingStep() {
  if (!run.running) return false;
  for (std::int32_t k = 0; k < kRecurringTemplatesPerStep && run.next < run.due.size(); ++k, ++run.next) {
    if (!RecordRecurringTemplateOnce(run.due[run.next], true, run.date)) ++run.failures;
    // Cleared after each template, because a flag left set would make the next
    // RecordRecurringJournal return 0 although its own work succeeded.
    ProgramFailureFlag = 0;
  }
  SetProgressPosition(static_cast<std::int32_t>(run.next), static_cast<std::int32_t>(run.due.size()));
  if (run.next < run.due.size()) return true;
  FinishRun();
  return false;
}

bool IsRecurringRecordingRunning() { return run.running; }
std::int32_t RecurringRecordingFailures() { return run.failures; }

bool IsRecurringRecorded(std::int32_t id, std::int32_t user) {
  const TemplateHead h = ReadHead(id);
  if (!h.found || h.lineNumber != 0 || h.user != user || h.sourceKind == kCardSourceKind) return false;
  if ((h.flags & rtpl::kAutomatic) == 0 || h.autoMark == 0) return false;
  // The entry is opened just to learn whether it still exists, and is released straight away. Once
  // it is deleted, the template leaves the recorded list.
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, h.autoMark);
  if (r == nullptr) return false;
  ReleaseRecord(kRecordTypeJournal, h.autoMark);
  return true;
}

// Mirrors the recording test but asks for the remind flag, the given user and one of two reminder
// kinds; other kinds give false.
bool IsRecurringReminderDue(std::int32_t id, std::int32_t user, DayNumber sessionDate) {
  const TemplateHead h = ReadHead(id);
  if (!h.found || h.lineNumber != 0 || h.user != user || h.sourceKind == kCardSourceKind) return false;
  if ((h.flags & rtpl::kRemind) == 0 || h.frequency <= 0 || !IsScheduleRunning(h.flags, h.remaining, h.next, h.end)) {
    return false;
  }
  if (h.reminderKind == 1) return h.next <= sessionDate;
  // Reminds ahead of time. With next date 110 and daysCurrent 10, the reminder shows from day 100
  // on, as 110 <= 100 + 10, but not on day 99. Negative day counts are taken as 0.
  if (h.reminderKind == 2) return h.next <= sessionDate + static_cast<DayNumber>(std::max(h.daysCurrent, 0));
  return false;
}

void BuildRecurringRecordedList(std::int16_t n) {
  for (const std::int32_t id : TemplatesOfUser(CompanyFile.userId)) {
    if (IsRecurringRecorded(id, CompanyFile.userId)) AppendToRecordList(n, id);
  }
}

void BuildRecurringRemindersList(std::int16_t n) {
  std::vector<std::int32_t> ids;
  for (const std::int32_t id : TemplatesOfUser(CompanyFile.userId)) {
    if (IsRecurringReminderDue(id, CompanyFile.userId, TodayDayNumber)) ids.push_back(id);
  }
  // The index walk is not in date order, so the ids are gathered first and sorted by next date
  // before they are appended.
  std::stable_sort(ids.begin(), ids.end(), [](std::int32_t a, std::int32_t b) { return ReadHead(a).next < ReadHead(b).next; });
  for (const std::int32_t id : ids) AppendToRecordList(n, id);
}

// Stops at the first match, so asking whether to open the window costs less than building its
// list.
bool HasRecurringRecordedEntries() {
  for (const std::int32_t id : TemplatesOfUser(CompanyFile.userId)) {
    if (IsRecurringRecorded(id, CompanyFile.userId)) return true;
  }
  return false;
}

bool HasRecurringReminders() {
  for (const std::int32_t id : TemplatesOfUser(CompanyFile.userId)) {
    if (IsRecurringReminderDue(id, CompanyFile.userId, TodayDayNumber)) return true;
  }
  return false;
}
