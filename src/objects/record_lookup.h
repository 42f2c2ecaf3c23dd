// Finding records by typed text in a numbered lookup list: the list is built
// when needed and each member's lookup text (the text its records are shown
// and typed by) is compared with the typed text as a prefix. The lookup text
// of a list follows the record type the list holds: account lists (212 to
// 235) the account's display text, card lists the card's display name or
// identifier, list-entry lists the entry's name, item lists the item's
// display text (number only in lists 134, 136, 241 and 300), and lists 47
// (tax codes), 89 (users), 275 (user entries by number), 141 (jobs) and 302, 313 and 459 (locations)
// their names or codes, lists 53, 56 and 77 the payroll category's name,
// and list 280, whose members are journal lines, the line's date as year,
// month and day (FormatDateKey).
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

// The date of a member of list 280 (a journal line); 0 when it is missing.
DayNumber DateListEntry_GetDate(std::int32_t line);

// The text by which a member of the list is found; empty for a list that
// holds no named records.
sys::CString LookupListText(std::int16_t list, std::int32_t id);

// The members of the list whose lookup text starts with the text: compared
// as typed in exact mode, in upper case otherwise. A count of -1 on entry
// stops at the second match. Out: the number of matches, the first match
// (0 for none) and whether a match was the whole text.
void LookupRecordByText(bool exact, const char* text, std::int16_t list, std::int32_t* id, std::int32_t* count,
                        bool* exactMatch);
