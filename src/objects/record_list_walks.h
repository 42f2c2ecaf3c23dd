// The walks that list cases use to fill a record list: the records of an
// index under a key prefix (reading no record when the keys alone will
// do), a subtree of a levelled index such as the account chart, and the
// job tree in depth-first order. Each appends to list n, which the build
// frame holds; the field criteria in force (record_list_build.h) apply to
// every record read.
#pragma once

#include <cstdint>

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
