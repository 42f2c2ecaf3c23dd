// Named-list entries (record type 20) chained in name order. An entry holds
// its kind at 12, the id of its neighbour toward the chain's first entry at
// 16 (0 for the first), toward the last at 20 (0 for the last), and its
// name, NUL-terminated, from 34. The company record keeps the first and last
// entry of each of the three chains.
//
// A chain that runs in a circle (a damaged file) is never walked for ever:
// the walk stops at the first id it meets again, the file is reported as
// damaged (alert 326 naming record type 20), the update is marked for abort
// and the error flag is set.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeListEntry = 20;
constexpr int kListEntryFirstLinkOffset = 16;
constexpr int kListEntrySecondLinkOffset = 20;
constexpr int kListEntryNameOffset = 34;
constexpr std::int32_t kFieldListEntry = 10500;
constexpr std::int32_t kFieldListEntryFirstLink = 10501;
constexpr std::int32_t kFieldListEntrySecondLink = 10502;

// The index of the entries by kind and name: its keys hold the kind and the
// name's first 32 characters, case-blind.
constexpr std::int16_t kListEntriesByKindAndName = 2;
// Fills prefix (at least the engine key length) with the key of the kind
// and name on that index, without the id; gives the key's length.
std::int16_t MakeListEntryNameKey(std::int16_t kind, const char* name, std::uint8_t* prefix);

// Inside an update; a missing entry is internal error 1219.
void ListEntry_InsertSorted(std::int32_t entryId);
void ListEntry_Remove(std::int32_t entryId);
void ListEntryB_InsertSorted(std::int32_t entryId);
void ListEntryB_Remove(std::int32_t entryId);
void ListEntryC_InsertSorted(std::int32_t entryId);
void ListEntryC_Remove(std::int32_t entryId);
