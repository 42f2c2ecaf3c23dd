// The walks that list cases use to fill a record list: the records of an
// index under a key prefix (reading no record when the keys alone will
// do), a subtree of a levelled index such as the account chart, the job
// tree in depth-first order, cards by kind, the allocations of jobs and the
// open journal lines of a card. Each appends to list n, which the build
// frame holds; the field criteria in force (record_list_build.h) apply to
// every record read.
#pragma once

#include <cstdint>

#include "core/dates.h"

// The list-specific test of AppendRecordsByKeyIf: test 217 takes a
// document line only when its item's stock is tracked (the item's word at
// 120 is not 0); every other test passes.
constexpr std::int32_t kLinkedItemFlagTest = 217;
bool PassesListSpecificTest(const std::uint8_t* record, std::int32_t test);

// Appends the ids of the index's records whose key begins with the first
// prefixLength bytes of the native prefix, in index order or (forwards
// false) reversed. With no criteria, no restriction test to make and an
// index whose key holds the record id, only keys are read.
void AppendRecordsByKey(std::int16_t n, std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                        std::int16_t prefixLength, bool forwards, bool honourRestrictions);
// The same walk, always over records, which must also pass the test.
void AppendRecordsByKeyIf(std::int16_t n, std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                          std::int16_t prefixLength, bool forwards, bool honourRestrictions, std::int32_t test);
// Appends the start record and every record after it on the index whose
// 16-bit level (at levelOffset) is deeper than the start's, stopping at the
// first that is not; each only when it passes the criteria. Uses field
// descriptor 0 for the level.
void AppendRecordsFromIndex(std::int16_t n, std::int16_t levelOffset, std::int16_t recordType, std::int16_t index,
                            std::int32_t startId);

// A job list's own text test (the jobs list filter); null for none.
using JobTest = bool (*)(std::int32_t jobId);
// Appends the jobs under the parent (0: the top jobs) in index order, each
// header followed at once by the jobs under it. A job qualifies when it is
// a header (or headersOnly is off), not inactive (or activeOnly is off) and
// passes the extra test when one is given.
void AppendJobTree(std::int16_t n, std::int32_t parentJob, bool headersOnly, bool activeOnly, JobTest extraTest);

// Every card of the kind (0: every card) by name (order 0) or card id
// (order 1), in key order; inactive cards left out when asked.
void CardKeyFind(std::int16_t n, std::int16_t kind, std::int16_t order, bool skipInactive);
// The cards a card may be combined with: those of its kind but itself, by
// name or card id; inactive cards left out when asked. None for no card.
void AppendCombineCardCandidates(std::int16_t n, std::int32_t kept, std::int16_t order, bool skipInactive);
// Every card but employees, by name or card id.
void AppendCardsExceptKind17(std::int16_t n, std::int16_t order, bool skipInactive);
// Cards of the kind (0: all) whose value at 212 is 0, whose sub-kind at 246
// is the one wanted (-1 or 5: any) and, with requireFlag, whose value at
// 332 is 0.
void AppendCardsOfKindFiltered(std::int16_t n, std::int16_t kind, bool skipInactive, bool requireFlag,
                               std::int16_t subKind, std::int16_t order);

// The allocations of a job that is not a header and carries flag bit 0
// (and a customer), both groups under the selector: those whose journal
// line is of journal kind 2 or transaction kind 22 or 113, leaving out
// restricted kinds when asked.
void AppendJobAllocations(std::int16_t n, std::int32_t job, std::int16_t selector, bool honourRestrictions);
// The same for every job of the card, leaving out lines flagged 0x8000.
void AppendCustomerJobAllocations(std::int16_t n, std::int32_t card, std::int16_t selector);

// The open journal lines of a card or account (line index 14: the account
// at 40, the line status at 132, the date at 124): the lines before status
// 2, then, unless stopAtOpen, the status-2 lines dated on or after the
// date. List 239 takes lines in the local or the given currency and leaves
// out status 1; other lists take lines dated on or before the date.
constexpr std::int16_t kBankMatchingList = 239;
void AppendOpenLinesOfCard(std::int16_t n, std::int32_t card, bool honourRestrictions, std::int32_t currency,
                           DayNumber date, bool stopAtOpen);

// Appends the positions 1, 2, ... of the 92-byte entries of a block (entry
// 0 is skipped) whose 32-bit value at entry offset 84 equals the key.
void AppendEntryPositionsWithKey(std::int16_t n, std::int32_t key, const std::uint8_t* block, std::int32_t entries);

// The accounts of a classification by name (index 14) or by number (index
// 5, whose key leads with the detail flag: with detailOnly the detail
// accounts, else the others); inactive ones left out when asked; then,
// with removeCounterparts, every account that another account names as its
// currency counterpart is taken out again.
void AppendAccountsByIndex(std::int16_t n, bool skipInactive, bool detailOnly, bool nameOrder,
                           std::int16_t classification, bool removeCounterparts);

// The items of the kind (8 items, 57 activities) on an item index: indexes
// 2 and 3 under the kind, 4 to 9 under the kind and 1; inactive items (the
// value at 544) left out when asked.
void AppendItemsByIndex(std::int16_t n, std::int16_t kind, std::int16_t index, bool skipInactive);
// Locations (record type 41) in code order, leaving out those with flag
// bit 0 (skip0) or bit 1 (skip1) of the word at 62.
void AppendLocations(std::int16_t n, bool skip0, bool skip1);
