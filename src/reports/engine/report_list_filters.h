// The tests that the report lists share, read from the current report
// request: a filter slot's choice (an empty slot takes everything), the
// report's date range in fiscal order, the range of document statuses a
// status choice stands for, and the walk of one journal's lines over the
// report's dates.
//
// Request words as the lists read them: `reportMode` is the report's main
// choice (a status, a journal kind or a card kind, as each list says),
// `yearChoice` its second choice (a side, a sort or a mismatch rule),
// `ledgerSide` the side (0 customers and sales, 1 vendors and purchases),
// `includeZeroRows` takes records without an amount, `reportId` the report.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/dates.h"

// The ids of the index's records under the key prefix of length bytes (the
// whole index for a length of 0), in index order.
std::vector<std::int32_t> RecordIdsUnder(std::int16_t recordType, std::int16_t index, const void* prefix,
                                         std::int16_t length);

// Whether filter slot n is empty or holds the id.
bool SlotAccepts(int slot, std::int32_t id);
// Whether the day (with its year-end flag) lies in the request's from..to
// range in fiscal order; both ends included.
bool InReportDateRange(DayNumber day, bool yearEnd);
// Whether the day lies in the request's second date range; an end of 0
// leaves that side open.
bool InSecondDateRange(DayNumber day);

struct StatusRange {
  std::int16_t first;
  std::int16_t last;
};
// The statuses a status choice walks: 0 to 2 the single status choice + 2,
// 3 statuses 2 to 4, 4 status 1, 6 statuses 0 to 4, every other value
// status 0. With withPaidAndOpen, 7 gives statuses 1 to 2.
StatusRange StatusRangeOfChoice(std::int32_t choice, bool withPaidAndOpen);

// Sets the build frame's sort of the list by the report fields, in order,
// over records of the record type.
void SortListBy(std::initializer_list<std::int32_t> fields, std::int16_t recordType);

// The lines of one journal kind (0 to 5) dated in the request's range, in
// date order.
std::vector<std::int32_t> JournalLinesInReportRange(std::int16_t journalKind);
// The lines of one journal kind dated after the request's from date (a
// line on the from date itself is not), in date order.
std::vector<std::int32_t> JournalLinesAfterFromDate(std::int16_t journalKind);

// Whether the account passes the request's pattern: true while no pattern
// is set. An account pattern's second character goes when it is neither a
// digit nor a wildcard (the separator of a typed "4-1*"), and the rest
// must match the account's number without its separator, or the pattern
// as typed its name.
bool AccountPassesPattern(std::int32_t account);
// Whether the item passes the request's pattern (true while none is set):
// its number, or its name where items are shown by name.
bool ItemPassesPattern(std::int32_t item);
// The item chosen by the request: by the pattern when one is set, else by
// filter slot 0.
bool ItemChosen(std::int32_t item);
// The pattern of an account filter as the account numbers are matched.
std::string PreparedAccountPattern(const char* pattern);
// Whether the journal line passes the transaction filter's memo text and
// currency: an empty memo and a currency of 0 let every line through.
bool LinePassesMemoAndCurrency(std::int32_t line);
