// The contact log importer (import kind 29): one record of a contact log
// import file adds an entry to a card's contact log or, when entries are
// matched by their record id, updates or deletes the entry it names, as the
// duplicate option says. The card is named by its record id, its card ID
// or its name.
//
// Design notes
// - Fields: 1 card name, 2 first name, 3 card ID, 4 card record id, 5
//   contact, 6 date, 7 notes, 8 elapsed time, 9 recontact date, 10
//   recontact done ("Y"), 11 entry record id.
// - A missing or unreadable date is the date of today, with a warning.
// - Matching mode (the identification option): 0 every record adds an
//   entry, 1 entries are matched by field 11. Duplicate option: 0 reject,
//   1 add, 2 update, 3 delete.
#pragma once

#include <cstdint>

constexpr std::int32_t kContactLogImportKind = 29;

// Imports the current record; the id of the entry added or updated, 0 when
// none.
std::int32_t ImportContactLogs();
void ImportContactLogRecord();
