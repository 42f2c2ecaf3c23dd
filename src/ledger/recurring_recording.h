// Recording recurring templates: the due test, recording one journal-type
// template as an ordinary general journal entry (a sale or purchase
// template through the sales and purchases area's hook), and the automatic
// recording of every due template after a company file opens.
//
// Design notes
//  Automatic recording runs in steps on a timer, so that the program stays
//  responsive and no update grows with the number of templates:
//   1. RecordDueRecurringTransactions collects the due templates (reading
//      only), shows the progress window and starts the timer;
//   2. each tick records at most kRecurringTemplatesPerStep templates, each
//      in an update of its own that records it, steps its schedule and
//      links the new entry to it, so that a failure leaves that template
//      exactly as it was and a success is never recorded twice;
//   3. the last tick stops the timer, closes the progress window, reports
//      the failures and opens the recorded-transactions and reminders
//      windows when they have entries.
//  A template is tested again inside its own update: another user who
//  opened the file meanwhile may have recorded it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr std::int32_t kRecurringTemplatesPerStep = 8;
constexpr std::uint32_t kRecurringStepMs = 10;
constexpr std::uint32_t kJournalAutoRecorded = 0x4000000;
constexpr std::int32_t kFieldJournalFlags = 3774;
constexpr std::int16_t kRecurringRecordingTexts = 3800;

// Whether a template (the id of its line 0) is to be recorded automatically
// on the date.
bool IsRecurringRecordDue(std::int32_t id, DayNumber sessionDate);

// Records the template as a new transaction dated the session date, inside
// the caller's update; the first journal line's id, or 0 with the error flag
// set. Only general journal templates (source kind 19) are recorded here.
std::int32_t RecordRecurringJournal(std::int32_t id, bool automatic, DayNumber sessionDate);

// In one update of its own: records a due template, steps its schedule
// and, when automatic, links the new entry to it; true when it recorded.
bool RecordRecurringTemplateOnce(std::int32_t id, bool automatic, DayNumber sessionDate);

// The templates (line 0; sale and purchase templates negated) due for
// automatic recording, in next-date order.
std::vector<std::int32_t> CollectDueRecurringTemplates(DayNumber sessionDate);

// Starts the stepped recording of the due templates; at its end, or at once
// when none is due, opens the recorded-transactions and reminders windows
// that have entries. Called when a company file has been opened.
void RecordDueRecurringTransactions();
// One step of the run; false once the run has finished.
bool RecurringRecordingStep();
// Whether a run is under way, and its counts so far.
bool IsRecurringRecordingRunning();
std::int32_t RecurringRecordingFailures();

// The signed-on user's templates for the recorded-transactions list (288:
// automatic, marked with an entry that still exists) and the reminders list
// (289: reminding and due by their reminder kind).
bool IsRecurringRecorded(std::int32_t id, std::int32_t user);
bool IsRecurringReminderDue(std::int32_t id, std::int32_t user, DayNumber sessionDate);
void BuildRecurringRecordedList(std::int16_t n);
void BuildRecurringRemindersList(std::int16_t n);
bool HasRecurringRecordedEntries();
bool HasRecurringReminders();
void InstallRecurringLists();
