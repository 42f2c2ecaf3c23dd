// The combined import (import kind 32): one tab-delimited file of vendor
// cards and general journal entries, each row opening with its record code
// in the first column: 1 a vendor card, 2 a purchase, 3 a line of a
// general journal entry.
//
// Design notes
// - The columns after the code are fixed: column n + 1 feeds position n of
//   the vendor field list for a vendor row, of this kind's field list (the
//   journal fields) for a journal row. No column matching is asked for.
// - A vendor row updates the vendor it names or makes a new one, whatever
//   duplicate option the run has; it is read in the card import's second
//   mode.
// - Journal rows up to a blank row, or to a row of another code, make one
//   entry, posted as the general journal import posts one.
// - Purchase rows up to a blank row or a row of another code make one
//   service purchase, read in the columns of the service purchase field
//   list and recorded as the sales and purchases import records one. A row
//   of any other code is refused (-297); a blank row is passed over.
#pragma once

// Imports the row ahead (kCombinedJournalImportKind, general_journal_import.h).
void ImportCombinedRecord();
