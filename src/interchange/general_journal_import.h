// The general journal importer of delimited files: reads one journal entry
// (the records up to an empty record or the end of the file, one line
// each), checks every field, and posts the entry through the posting code
// in one update of its own. Every refusal or remark is a status code of
// the record it concerns; any refusal fails the whole entry, which is then
// not posted at all.
//
// Design notes
// - Kinds: 5 plain entries; 39 the same fields from a payroll service; 21
//   tax-inclusive entries (fields 17 to 20); 38 entries whose lines carry
//   tax codes, an account's default code when a line names none; 32 the
//   journal rows of the combined import (combined_import.h), taxed as 38,
//   whose lines must be in the entry's currency and share the first row's
//   job, and whose entry also ends at a row that is not a journal row.
// - Fields: 1 entry number, 2 date, 3 memo, 4 account number, 5 debit, 6
//   credit, 7 job, 8 currency code, 9 exchange rate, 10 notes, 16 tax code,
//   17/19 tax-exclusive and 18/20 tax-inclusive debit/credit, 25 amounts
//   include tax, 26 tax side (S or P), 28 line memo, 29 category.
// - Currencies: with multiple currencies on, each line is in the currency
//   given or else its account's; the lines in the local currency and those
//   in the one foreign currency an entry may use are posted as two
//   transactions of one update, each of which must balance.
// - Taxes (kinds 21 and 38): the tax lines are built before the balance is
//   taken, and the balance is the sum of the entry's own lines with their
//   tax lines, in cents; an entry that does not come to zero is refused
//   (-19) and nothing of it is posted. A line is tax-inclusive in kind 21,
//   and in kinds 32 and 38 once a record gave field 18, 20 or 25.
// - An entry without a number takes the next general journal number; one
//   without a date takes the session date; one without a memo takes the
//   default memo of its kind, or the first line of its notes.
// - Each record is checked in full with a status code of its own, so that
//   every refusal is noted at its line; the entry keeps the most serious.
// - Amounts are read whole (ReadImportAmount): a negative debit or credit
//   (-28, -29) or one with stray characters or two signs (-16, -17) is
//   refused, and the balance is taken as the lines are stored
//   (GetLineAmount), so that only an entry that balances as stored posts.
// - A record whose date or memo differs from the entry's (-30, -31) most
//   likely starts the next entry without the blank line between: the
//   entry is refused rather than posted under the first date and memo.
// - An entry left with no line to post (-32), or one the company file did
//   not take (-33), is refused, so that the summary counts as imported
//   only what was posted.
#pragma once

#include <cstdint>

constexpr std::int32_t kGeneralJournalImportKind = 5;
constexpr std::int32_t kTaxInclusiveJournalImportKind = 21;
constexpr std::int32_t kCombinedJournalImportKind = 32;
constexpr std::int32_t kTaxedJournalImportKind = 38;
constexpr std::int32_t kPayrollServiceJournalImportKind = 39;

// Imports the entry at the reader's position; the first journal line
// posted, or 0 when nothing was posted.
std::int32_t ImportGeneralJournal();
void ImportGeneralJournalRecord();

// The letter format (QIF files, delimiter types 2 and 3): one field per
// line, the line's first character naming the field ("N" number, "D"
// date, "M" memo, "P" payee and "A" address as notes, "T" total, "L"
// category, "S" and "$" a split's category and amount), a "^" line ending
// the transaction. The total is the bank account's line; the category's
// line, or each split's, takes the opposite amount. A category is the
// part of its text after the last ":", found by name among the income and
// expense classifications first; "[name]" is a transfer, which posts to
// the historical balancing account in the first dialect. A credit card's
// charges post as spending (document kind 3) and its payments as receipts
// (4).
//
// Imports the transaction at the reader (bank account: the register's
// account; created account: on the call after the quick-add window, the
// account it handed back for the missing category). The first line
// posted, 0 when nothing was posted, or kJournalImportReadAgain when the
// quick-add window was opened for a missing category, or an account block
// of a further register was met: the reader is then back at the
// transaction's start.
constexpr std::int32_t kJournalImportReadAgain = -1;
std::int32_t ImportGeneralJournal(std::int32_t bankAccount, std::int32_t createdAccount);
// Forgets the accounts handed back for category names (the import ends).
void ClearLetterCategoryChoices();
