// Record list 379: the records one export writes, chosen by the export
// kind, the export filters and the journal option of the run's settings,
// in the order the file lists them. The lines of one transaction follow
// each other, so that the record writer can close each group.
//
// Kinds and their records: 1 and 25 accounts (classification, then
// number); 2 items; 3 activities; 5 journal lines of the chosen journal
// (all journals with the last choice); 21 the lines of general journal
// transactions; 10 to 18 the lines of the sales and purchases of the
// kind's layout and the chosen statuses, document by document; 6 to 9 cards of the kind that pass the letter, name
// and custom-list filters; 19 tax codes; 20 the components of every
// consolidated code, code by code; 24 jobs; 28 custom list entries; 29
// contact log entries; 41 accounts; 43, 44 and 46 journal lines as kind
// 5 chooses them. Journal and contact log records outside the date
// filter are left out. Any other kind builds an empty list.
#pragma once

#include <cstdint>

constexpr std::int16_t kExportRecordList = 379;

// Registers the list's case with the record-list builder.
void RegisterExportSelection();
// Whether, when the list was last built for a journal kind, the file held
// no further line of the journal line's transaction after it.
bool EndsItsTransaction(std::int32_t journalLine);
