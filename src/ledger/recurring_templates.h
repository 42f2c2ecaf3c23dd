// Recurring journal-type templates: the schedule a Save as Recurring edit
// works on, its checks, storing a transaction as a new template, loading a
// template back into transaction lines, writing an edited transaction over
// its template, and stepping a template's schedule after a use.
//
// A template is a stored transaction chain (stored_chains.h) whose records
// carry the schedule fields of recurring_schedule.h. Every routine here that
// writes runs inside the caller's update, or opens its own when it says so;
// failures set the program's error flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/transaction_lines.h"

// String list of the Save as Recurring texts and messages.
constexpr std::int16_t kRecurringTexts = 1140;

// The schedule while it is edited. Frequencies are window codes; the stored
// code follows from MapFrequencyForSource.
struct RecurringSchedule {
  std::string name;
  std::int32_t frequency = 7;
  DayNumber nextDate = 0;
  DayNumber firstDate = 0;
  DayNumber secondDate = 0;
  DayNumber endDate = 0;
  DayNumber lastUse = 0;
  std::int32_t count = 0;
  std::int32_t remaining = 0;
  std::int32_t reminderKind = 0;
  std::int32_t daysInAdvance = 0;
  std::int32_t daysCurrent = 0;
  std::int32_t user = 0;
  std::string numberText;
  bool monthEnd = false;
  bool indefinitely = true;
  bool untilEndDate = false;
  bool numberOfTimes = false;
  bool remind = true;
  bool automatic = false;
  bool useNextNumber = true;
  bool useGivenNumber = false;
  bool furtherOption = false;
  std::int32_t sourceKind = 19;
  std::int32_t sourceFlag = 0;
  std::int32_t currency = 0;
  std::int32_t category = 0;  // the entries' category, 0 for none
  std::int32_t carriedBits = 0;  // flag bits 10 and 11
  std::int32_t carried184 = 0;
  std::int16_t revision = 0;
};

// A new schedule for a transaction of the source kind: named after the
// first 30 characters of the memo's first line, monthly (a card-source
// schedule keeps the given frequency), next due on the session date,
// continuing indefinitely, reminding, with the next transaction number.
RecurringSchedule NewRecurringSchedule(std::int32_t sourceKind, const std::string& memo, DayNumber sessionDate,
                                       std::int32_t frequency = 7);

// A failed check: the window field to edit and the item of string list
// 1140 to show; field 0 when the schedule passes.
struct RecurringCheck {
  std::int32_t field = 0;
  std::int16_t item = 0;
};
// The checks of the OK button in their order (editing a stored template
// shows the second message of each pair).
RecurringCheck CheckRecurringSchedule(const RecurringSchedule& s, bool editing, DayNumber sessionDate);
// 0, or the item of a start date that cannot be used: 58 before the session
// date while recording automatically, 52 before the fiscal year, 54 in a
// locked period, 56 before the earliest date.
std::int16_t ValidateRecurringStartDate(DayNumber date, bool automatic, DayNumber sessionDate);

// Stores a transaction as a new template with the schedule, in an update of
// its own: the first save's values (first date, remaining count, the end
// date of a count, the month-end flag) are set in s. The lines must pass
// the recording checks of their source kind. Gives the template's id, 0 on
// failure.
std::int32_t SaveRecurringFromWindow(RecurringSchedule& s, const TransactionLine* lines, const std::string& memo);

// The schedule of a stored template, loaded for use: the remaining count is
// the full number of times, so that what is made from it starts with all
// its uses. False when it is missing, the settings then holding a fresh
// schedule on the session date (the reminder, end rule and number of times
// kept as they were).
bool LoadRecurringSchedule(std::int32_t id, RecurringSchedule* s);

// Replaces *lines with the template's lines (amounts to debit or credit by
// the template's credit mark, memos, accounts, jobs, tax codes); the count.
std::int32_t LoadRecurringLines(std::int32_t id, TransactionLine** lines, std::string* memo);

// Writes an edited transaction with its category over its template, or
// deletes the template without keep. The schedule stays as stored,
// remaining count and reminder days included. Runs in an update of its own;
// false when nothing was written.
bool ReplaceRecurringTemplate(std::int32_t id, bool keep, const TransactionLine* lines, const std::string& memo,
                              std::int32_t category);

// After a use dated dateUsed, inside the caller's update: the next date
// steps on by the template's frequency (within its end date), the last-use
// date becomes dateUsed, a use is taken off the count and the reminder days
// are restored. Nothing for a missing template.
void AdvanceRecurringSchedule(std::int32_t id, DayNumber dateUsed);

// Runs the work of RecurringTemplate_MarkUsed for a type-8 template.
inline void RecurringTemplate_MarkUsed(std::int32_t id, DayNumber date) { AdvanceRecurringSchedule(id, date); }

// The automatic-recording mark: the journal id last recorded automatically
// (0 clears it), inside the caller's update.
void SetRecurringAutoMark(std::int32_t id, std::int32_t journalId);

// The use-recurring flag of a transaction window kind: set when a template
// is handed to the window to make a new transaction from it (the window
// then opens with -id); Edit hands the template without it, to change it.
// Taking the flag clears it.
void SetRecurringUseFlag(std::int32_t windowKind, bool on);
bool TakeRecurringUseFlag(std::int32_t windowKind);

// Writes an edited schedule over a stored template in an update of its own:
// a changed count works the end date out again from the next date and gives
// back every use; a changed name or next date is announced to the lists.
// When another user changed the template since it was loaded (revision
// stamp), nothing is written and *changedMeanwhile is set, unless force.
bool UpdateRecurringSchedule(std::int32_t id, RecurringSchedule s, bool force, bool* changedMeanwhile);

// --- Sale and purchase templates -------------------------------------------
//
// A sale or purchase template is a record of type 21 with its lines in
// record type 22, written by the sales and purchases area. In the recurring
// lists and windows its id travels negated; a journal-type template keeps
// its plain id. Every routine above that takes a template id takes either.
constexpr bool IsSaleTemplateEntry(std::int32_t signedId) { return signedId < 0; }

// What the sales and purchases area installs so that the recurring windows
// can save, delete and copy its templates, each inside the caller's update:
// save writes the document handed to Save as Recurring as a new template
// with the schedule and gives its id (0 on failure); remove deletes a
// template with its lines, texts and unused terms; copyForCard writes a
// copy of a template for another card (0: the template's own) under the
// schedule, and gives the copy's id; recordDue records a template due for
// automatic recording.
struct SaleTemplateHooks {
  std::int32_t (*save)(const RecurringSchedule& s) = nullptr;
  void (*remove)(std::int32_t id) = nullptr;
  std::int32_t (*copyForCard)(std::int32_t id, std::int32_t card, const RecurringSchedule& s) = nullptr;
  // The new sale or purchase dated the date, recorded without a question;
  // its id, or 0 with the error flag set.
  std::int32_t (*recordDue)(std::int32_t id, DayNumber date) = nullptr;
};
void SetSaleTemplateHooks(const SaleTemplateHooks& hooks);
const SaleTemplateHooks& GetSaleTemplateHooks();

// The schedule fields of a type-21 record: written into a record in use,
// read from a stored one (false when it is missing; the remaining count
// as stored).
void PutSaleTemplateSchedule(std::uint8_t* record, const RecurringSchedule& s);
bool ReadSaleTemplateSchedule(std::int32_t id, RecurringSchedule* s);
bool WriteSaleTemplateSchedule(std::int32_t id, const RecurringSchedule& s);
void SetSaleTemplateAutoMark(std::int32_t id, std::int32_t documentId);
// The first save's values of a schedule: first date, remaining count, a
// count's end date and reminder days; the month-end flag on every save.
void PrepareRecurringForSave(RecurringSchedule& s);

// A template's total as the lists show it: its lines' amounts and freight,
// a purchase's as a positive amount.
double SaleTemplateAmount(std::int32_t id);
// Appends the negated ids of the sale (source kind 26) or purchase (27)
// templates, or of both for 0, to a record list; time-billing templates
// only while time billing is available.
void AppendSaleTemplates(std::int16_t n, std::int32_t sourceKind);
// Whether a sale or purchase template is due for automatic recording on
// the date, and every such template (negated ids).
bool IsSaleTemplateDue(std::int32_t id, DayNumber date);
std::vector<std::int32_t> DueSaleTemplates(DayNumber date);
// The window kind a template (signed id) makes its transactions in; 0 when
// it is missing.
std::int32_t RecurringTemplateWindowKind(std::int32_t signedId);
// Saves the document handed to Save as Recurring as a new template with
// the schedule, in an update of its own; the template's id, or 0.
std::int32_t SaveRecurringSaleFromWindow(RecurringSchedule& s);
// Deletes a sale or purchase template (plain id) in an update of its own.
bool DeleteSaleTemplate(std::int32_t id);
