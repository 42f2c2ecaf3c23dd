// Type-ahead search: whether a typed name or number names one record, several
// or none, and which comes first. SearchRecordList searches a built record
// list by the display text of its entries (a binary search for the first
// candidate, then a scan); LookupRecordByText answers the keyed lookup kinds
// straight from an index of the company file, reading keys and never
// records, and falls back to SearchRecordList for every other kind.
//
// Counts: the number of consecutive entries that equal or begin with the
// typed text. An incoming count of -1 asks for unique mode: the search stops
// at the second match, so the count is 0, 1 or 2. Case flag false compares
// upper-cased texts; true compares them as typed. Document numbers (lists
// 26 and 27) typed as digits alone are padded on the left with zeros to
// eight; longer numbers are kept whole.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/dates.h"
#include "sys/cstring.h"

// The date of a member of list 280 (a journal line); 0 when it is missing.
DayNumber DateListEntry_GetDate(std::int32_t line);

// The text by which a member of the list is shown and typed; empty for a
// list that holds no named records.
sys::CString LookupListText(std::int16_t list, std::int32_t id);
// The area that fills a list of names not kept as records (the merge
// templates) gives the text of its entries here; null removes it.
using ListEntryText = sys::CString (*)(std::int32_t id);
void SetListEntryText(std::int16_t list, ListEntryText text);

// The position of the first entry that equals or begins with the text, or
// the insertion point when none does; the list must be in the order of its
// entry texts.
std::int32_t FindFirstPrefixMatch(std::int16_t list, bool caseSensitive, const char* text);

// Position -1 on entry starts with the binary search; any other value scans
// from the entry after it. Out: the first match's position (or where the
// scan stopped), the count and whether a match was the whole text.
void SearchRecordList(bool caseSensitive, const char* text, std::int16_t list, std::int32_t* position,
                      std::int32_t* count, bool* exactMatch);

// True when the lookup kind is answered from index keys.
bool IsKeyedLookupKind(std::int16_t kind);

// Out: the first match's record id (0 for none), the count and whether a
// match was the whole text.
void LookupRecordByText(bool caseSensitive, const char* text, std::int16_t kind, std::int32_t* id,
                        std::int32_t* count, bool* exactMatch);
// The first record of the first of the lookup kinds that lists any, for
// an empty text; 0 when none lists one.
std::int32_t FirstRecordOfLookups(std::initializer_list<std::int16_t> kinds);
// The account money is paid from unless the user chooses another: the
// first of the paying accounts' lookup, else of the bank accounts'; 0
// when none.
std::int32_t FindDefaultBankAccount();

// The account numbered so in the classification, looked up by its number
// text in chart list n (9, 73 or 380), which is handed the classification
// first; 0 when no account has the number.
std::int32_t LookupChartAccount(std::int16_t n, std::int16_t classification, std::int32_t number);
