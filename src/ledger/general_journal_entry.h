// The general journal entry being typed in the general journal window
// (kind 19): its ID number, date, memo and lines with their totals, the
// mode it is in, and the line-level operations the window's fields call
// (an account or job given to a line, a debit or credit typed, the amount
// proposed to balance the entry). A recorded entry is loaded into it for
// change or review, and a locked one turned into its reversal.
//
// The lines, memo, mode and transaction id live in the program-wide state
// of the transaction windows (objects/transaction_windows.h), which the
// currency switch also reads; the rest is kept here. There is never more
// than one general journal window, so there is one entry.
//
// Invariants:
//  1. A line has at most one of debit and credit nonzero.
//  2. Total debit, total credit and the out-of-balance amount are kept
//     rounded to 2 decimals; out of balance is total debit minus credit.
//  3. The last line is empty (no account) in modes 0 to 2.
#pragma once

#include <cstdint>
#include <memory>

#include "core/dates.h"
#include "objects/posted_snapshot.h"
#include "objects/transaction_tax_summary.h"
#include "objects/transaction_windows.h"
#include "sys/cstring.h"

constexpr std::int32_t kEntryReversal = 4;
constexpr std::int16_t kJournalTexts = 1130;
constexpr std::int16_t kJournalNameTexts = 1131;

struct GeneralJournalEntry {
  sys::CString number;
  DayNumber date = 0;
  std::int32_t yearEnd = 0;
  DayNumber savedDate = 0;
  std::int32_t savedYearEnd = 0;
  std::int32_t currentLine = 0;
  double totalDebit = 0;
  double totalCredit = 0;
  double outOfBalance = 0;
  bool changed = false;
  bool closeAfterRecording = false;
  bool accountsByName = false;
  bool memoMultiLine = false;
  // The posted entry as it was loaded for change (mode 2); its audit
  // entries are written when the changed entry is recorded.
  std::unique_ptr<PostedTransaction> editingCopy;
  // Whether the preference let recorded transactions be changed when the
  // stored entry was shown (modes 2 to 4).
  bool changesAllowedWhenShown = false;
  // One entry per tax code the lines use, with the taxable amount (credit
  // less debit) and the tax of each; the tax window may overwrite a tax.
  TaxSummary taxSummary;
  TaxCodeLinks taxLinks;
  // The entry's category (0 none) while categories are tracked; recording
  // spreads it over the lines.
  std::int32_t category = 0;
  // The lines of a recurring template are edited (mode 1): recording saves
  // them back into the template.
  bool templateEditing = false;
};

GeneralJournalEntry& GeneralJournal();
TransactionWindowState& GeneralJournalState();
std::int32_t GeneralJournal_Mode();
std::int32_t GeneralJournal_LineCount();
TransactionLine* GeneralJournal_Line(std::int32_t i);

// The text the ID number holds while the next number is to be taken.
sys::CString GeneralJournal_AutomaticNumberText();
bool GeneralJournal_HasAutomaticNumber();

// Empties the entry: one empty line, no totals, unchanged; with automatic
// number the ID number takes the automatic-number text. Keeps mode, id and
// date.
void GeneralJournal_ResetEntry(bool automaticNumber);
void GeneralJournal_FreeLines();
void GeneralJournal_AppendLine();

// Gives the line an account (0 clears it with its amounts and job); a new
// empty line follows when the last line got one. False for a line that
// does not exist.
bool GeneralJournal_SetLineAccount(std::int32_t line, std::int32_t account);
// A job of 0 drops the line's job allocation.
void GeneralJournal_SetLineJob(std::int32_t line, std::int32_t job, std::int32_t word);
std::int32_t GeneralJournal_LineJob(std::int32_t line);
void GeneralJournal_SetLineMemo(std::int32_t line, const char* text);
// Gives the line a tax code (0 clears it) and moves the code's use in the
// tax summary; false for a line that does not exist.
bool GeneralJournal_SetLineTaxCode(std::int32_t line, std::int32_t code);
// Computes the tax summary from the lines: each line with a code, an
// account and an amount counts its credit less its debit as taxable under
// the code. Overwritten taxes give way to the computed ones.
void GeneralJournal_ComputeTaxes();
// Whether the summary holds a tax that was overwritten by hand.
bool GeneralJournal_HasEditedTax();
// The typed debit or credit of a line: the other side is zeroed and the
// totals move by the difference; false when nothing changed.
bool GeneralJournal_SetDebit(std::int32_t line, double amount);
bool GeneralJournal_SetCredit(std::int32_t line, double amount);
// What the edit of a debit (side 0) or credit (side 1) cell shows: the
// line's amount plus the out-of-balance amount when that side is short
// (and, for income and expense accounts, the account's normal side).
double GeneralJournal_ProposeAmount(double amount, std::int32_t account, std::int32_t side);

// Loads the posted entry of its first journal line for change (mode 2) or
// review (mode 3); false when it is gone.
bool GeneralJournal_LoadPosted(std::int32_t firstLineId);
// Turns a loaded locked entry into its reversal (mode 4): debit and credit
// swap, the memo names the reversed entry and its date, and the ID number
// becomes automatic.
void GeneralJournal_PrepareReversal();

// Fills the entry from a recurring template for a new entry made from it
// (mode 1): its lines with their jobs and its memo; the number stays
// automatic and the date the window's. Counts as changed. False when the
// template has no lines.
bool GeneralJournal_LoadTemplateLines(std::int32_t templateId);
// A copy of every line with an account, each line's job in its job word,
// for Save as Recurring; the caller frees it with FreeTransaction.
TransactionLine* GeneralJournal_CopyToRecurring();

bool GeneralJournal_UsesAccount(std::int32_t account);
bool GeneralJournal_UsesJob(std::int32_t job);
