// The field link index: which fields of which window kinds show a record
// field (the window part), and which numbered update procedures must run
// when a given record of a record field changes (the update part).
//
// Each part is a list of entries sorted by key (a record field id, record
// type * 525 + field index, compared as a signed 16-bit value), each entry
// holding a non-empty list of distinct pairs. A key whose low 16 bits are 0
// is never stored.
#pragma once

#include <cstdint>

enum LinkPart { kWindowLinks, kUpdateLinks };

struct LinkPair {
  std::int32_t first;
  std::int32_t second;
};

void AddFieldLinkEntry(LinkPart part, std::int32_t key, std::int32_t first, std::int32_t second);
void RemoveFieldLink(LinkPart part, std::int32_t key, std::int32_t first, std::int32_t second);
// 1 with the entry's position when the key is present, else 0 with the
// position where it would be inserted.
std::int32_t LinkIndexFind(LinkPart part, std::int32_t key, std::int32_t* position);
std::int32_t FieldLinkFind(std::int32_t key, std::int32_t* position);
std::int32_t UpdateLinkFind(std::int32_t key, std::int32_t* position);
// The pairs of the entry at the position (count in *count); null when none.
const LinkPair* LinkEntryPairs(LinkPart part, std::int32_t position, std::int32_t* count);

// Re-links field fieldIndex of the current window from oldKey to newKey.
void SetFieldLinkKey(std::int32_t fieldIndex, std::int32_t oldKey, std::int32_t newKey);
void AddFieldLink(std::int32_t key, std::int32_t recordId, std::int32_t updateNumber);
void RemoveUpdateLink(std::int32_t key, std::int32_t recordId, std::int32_t updateNumber);
void RemoveKindFromLinkIndex(std::int32_t kind);

// Marks for redrawing every field named by the pairs that shows the record;
// switches the current window (the caller restores it).
void RedrawLinkedFields(const LinkPair* pairs, std::int32_t count, std::int32_t recordId);
// Posts update event (5, number) for every pair of the record.
void PostLinkedUpdates(const LinkPair* pairs, std::int32_t count, std::int32_t recordId);

// Empties both parts.
void ClearFieldLinkIndex();
