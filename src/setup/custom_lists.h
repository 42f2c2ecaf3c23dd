// Custom list entries created, renamed and deleted, and the cards'
// references to them; reading the lists is objects/custom_list_entries.h.
// A card refers to one entry of each of its group's three lists.
#pragma once

#include <cstdint>
#include <string>

#include "objects/custom_list_entries.h"

constexpr int kCustomListNameLength = 30;

// Inside an update: a new entry with the name (none for an empty name).
std::int32_t CreateCustomListEntry(const char* name, int listIndex);
// Inside an update: the entry takes the name.
void RenameCustomListEntry(const char* name, std::int32_t entry);
// Asks before deleting an entry that cards use; false when cancelled.
bool CanDeleteCustomListEntry(std::int32_t entry, int listIndex);
// Inside an update: deletes the entry and clears every reference to it.
void DeleteCustomListEntry(std::int32_t entry, int listIndex);
// Tells the entry windows, here and in the other programs, that the entry
// is gone, so that one showing it closes.
void NotifyCustomListEntryDeleted(std::int32_t entry);
// True when a card's reference to the entry was cleared.
bool ClearCustomListReferences(std::int32_t entry, int listIndex);
// In its own update: a typed name added to the list of record list 91 to
// 105; 0, with the message and the error flag, when the list holds it.
std::int32_t AddCustomListEntry(const char* name, std::int16_t recordList);

// The name as it is stored: trimmed and cut to 30 characters; empty when
// it holds a character below 32.
std::string CustomListEntryText(const char* typed);
