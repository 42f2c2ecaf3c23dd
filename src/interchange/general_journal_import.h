// The general journal importer of delimited files: reads one journal entry
// (the records up to an empty record or the end of the file, one line
// each), checks every field, and posts the entry through the posting code
// in one update of its own. Every refusal or remark is a status code of
// the record it concerns; any refusal fails the whole entry, which is then
// not posted at all.
//
// Design notes
// - Fields: 1 entry number, 2 date, 3 memo, 4 account number, 5 debit, 6
//   credit, 28 line memo (the 'Ints' field list of kind 5).
// - The entry's balance is the sum of its own lines' debits less credits,
//   counted in cents; an entry that does not come to zero is refused (-19)
//   and nothing of it is posted.
// - An entry without a number takes the next general journal number; one
//   without a date takes the session date; one without a memo takes the
//   default memo of imported entries.
#pragma once

#include <cstdint>

constexpr std::int32_t kGeneralJournalImportKind = 5;

// Imports the entry at the reader's position; the first journal line
// posted, or 0 when nothing was posted.
std::int32_t ImportGeneralJournal();
void ImportGeneralJournalRecord();
