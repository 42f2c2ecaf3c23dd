// Two record lists of journal lines walked journal kind by journal kind
// over the current report request:
// - list 446: the entries' own lines (line 0) of every journal dated after
//   the from date, journal by journal in date order; the integrity check
//   shows them for the entries dated after its range. Lines of an exchange
//   (flag 0x8000) and of a kind the user may not see are left out. Sorted by
//   date, journal, reference and id.
// - list 437: the lines dated in the range of the spend money, general,
//   receive money and inventory journals (in that order; the second choice
//   1 to 4 takes one of them alone) that post to an income or expense
//   account without a job although their entry should carry one: general
//   journal entries, inventory adjustments and builds (not an item's own
//   line), and the lines of spend and receive money other than the bank's.
//   An exchange-processed line counts only as the second line of spend or
//   receive money. Slot 0 takes the account, slot 3 the card of the
//   entry's first line.
#pragma once

#include <cstdint>

constexpr std::int16_t kLinesAfterFromDateList = 446;
constexpr std::int16_t kLinesWithoutJobList = 437;

// Whether a journal line of the entry kind (its window kind) on a line
// number, with its flags and item, is one whose income or expense amount
// should carry a job.
bool JournalLineWantsJob(std::int16_t entryKind, std::int32_t lineNumber, std::uint32_t flags, std::int32_t item);

// Installs the builders of the lists above.
void RegisterReportJournalKindLists();
