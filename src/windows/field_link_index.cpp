// The field link index (see field_link_index.h). Entries and pairs are
// memory blocks, grown and shrunk by one as pairs come and go.
#include "windows/field_link_index.h"

#include "core/memory.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kUpdateQueue = 5;

struct LinkEntry {
  std::int32_t key;
  LinkPair* pairs;
};

// One block per part, null while the part is empty. Entries stay in ascending order of their
// signed 16-bit key with no key twice, which the search and the insertion both rely on. Each entry
// owns its block of pairs.
LinkEntry* parts[2] = {nullptr, nullptr};

// No counter is kept: the count is the block's size divided by the entry size, so every resize
// must be an exact multiple of it.
std::int32_t EntryCount(LinkPart part) {
  return parts[part] == nullptr ? 0 : GetHandleSize(parts[part]) / static_cast<std::int32_t>(sizeof(LinkEntry));
}
std::int32_t PairCount(const LinkEntry& entry) {
  return entry.pairs == nullptr ? 0 : GetHandleSize(entry.pairs) / static_cast<std::int32_t>(sizeof(LinkPair));
}

// Keys count by their low 16 bits, read as signed: 65537 becomes 1 and 40000 becomes -25536, which
// sorts before 1.
std::int32_t SignedKey(std::int32_t key) { return static_cast<std::int16_t>(key); }

void RemoveEntryAt(LinkPart part, std::int32_t position) {
  std::int32_t count = EntryCount(part);
  // The pairs go first, because the shift below overwrites the only pointer to them.
  DisposeAndClear(&parts[part][position].pairs);
  for (std::int32_t i = position; i + 1 < count; ++i) parts[part][i] = parts[part][i + 1];
  if (count == 1) {
    // Disposing of the whole block keeps null as the mark of an empty part, which
    // AddFieldLinkEntry tests before it allocates.
    DisposeAndClear(&parts[part]);
  } else {
    SetHandleSize(&parts[part], static_cast<std::int32_t>(sizeof(LinkEntry)) * (count - 1));
  }
}

// Removes pair p of the entry; an entry left empty goes.
void RemovePairAt(LinkPart part, std::int32_t position, std::int32_t p) {
  LinkEntry& entry = parts[part][position];
  std::int32_t count = PairCount(entry);
  if (count == 1) {
    // The entry reference is stale after this call, since the entries have shifted or their block
    // is gone.
    RemoveEntryAt(part, position);
    return;
  }
  for (std::int32_t i = p; i + 1 < count; ++i) entry.pairs[i] = entry.pairs[i + 1];
  SetHandleSize(&entry.pairs, static_cast<std::int32_t>(sizeof(LinkPair)) * (count - 1));
}

}  // namespace

// Returns 1 with the key's position, or 0 with the place where it would be inserted. With keys -5,
// 3 and 9, looking for 4 gives 0 and position 2, which holds another key's entry, so the result
// must be checked before the position is used.
std::int32_t LinkIndexFind(LinkPart part, std::int32_t key, std::int32_t* position) {
  std::int32_t wanted = SignedKey(key);
  std::int32_t count = EntryCount(part);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t k = SignedKey(parts[part][i].key);
    if (k == wanted) {
      *position = i;
      return 1;
    }
    if (k > wanted) {
      *position = i;
      return 0;
    }
  }
  *position = count;
  return 0;
}

std::int32_t FieldLinkFind(std::int32_t key, std::int32_t* position) { return LinkIndexFind(kWindowLinks, key, position); }
std::int32_t UpdateLinkFind(std::int32_t key, std::int32_t* position) { return LinkIndexFind(kUpdateLinks, key, position); }

// The returned block still belongs to the index; adding or removing links can resize or free it.
const LinkPair* LinkEntryPairs(LinkPart part, std::int32_t position, std::int32_t* count) {
  if (position < 0 || position >= EntryCount(part)) {
    *count = 0;
    return nullptr;
  }
  *count = PairCount(parts[part][position]);
  return parts[part][position].pairs;
}

void AddFieldLinkEntry(LinkPart part, std::int32_t key, std::int32_t first, std::int32_t second) {
  // A key whose low 16 bits are zero means no link, so 65536 is ignored just like 0.
  if ((key & 0xFFFF) == 0) return;
  std::int32_t position = 0;
  if (LinkIndexFind(part, key, &position) == 0) {
    std::int32_t count = EntryCount(part);
    std::int32_t size = static_cast<std::int32_t>(sizeof(LinkEntry)) * (count + 1);
    if (parts[part] == nullptr) {
      parts[part] = static_cast<LinkEntry*>(NewHandle(size));
    } else {
      SetHandleSize(&parts[part], size);
    }
    // Runs from the end down so that no entry is overwritten before it has been copied.
    for (std::int32_t i = count; i > position; --i) parts[part][i] = parts[part][i - 1];
    // The null pairs pointer makes PairCount give 0, so the first pair allocates its block below.
    parts[part][position] = LinkEntry{SignedKey(key), nullptr};
  }
  // Taken only after the resize, which may move the entries.
  LinkEntry& entry = parts[part][position];
  std::int32_t pairCount = PairCount(entry);
  for (std::int32_t i = 0; i < pairCount; ++i) {
    // The same pair is held once per key, so a single removal is enough to undo repeated adds.
    if (entry.pairs[i].first == first && entry.pairs[i].second == second) return;
  }
  std::int32_t size = static_cast<std::int32_t>(sizeof(LinkPair)) * (pairCount + 1);
  if (entry.pairs == nullptr) {
    entry.pairs = static_cast<LinkPair*>(NewHandle(size));
  } else {
    SetHandleSize(&entry.pairs, size);
  }
  entry.pairs[pairCount] = LinkPair{first, second};
}

void RemoveFieldLink(LinkPart part, std::int32_t key, std::int32_t first, std::int32_t second) {
  std::int32_t position = 0;
  if ((key & 0xFFFF) == 0 || LinkIndexFind(part, key, &position) == 0) return;
  const LinkEntry& entry = parts[part][position];
  std::int32_t count = PairCount(entry);
  for (std::int32_t i = 0; i < count; ++i) {
    if (entry.pairs[i].first == first && entry.pairs[i].second == second) {
      RemovePairAt(part, position, i);
      return;
    }
  }
}

// Moves the field's pair from one key to the other. oldKey must be the key the field is filed
// under, or its old pair stays behind; a newKey of 0 just unlinks the field.
void SetFieldLinkKey(std::int32_t fieldIndex, std::int32_t oldKey, std::int32_t newKey) {
  if (static_cast<std::int16_t>(oldKey) == static_cast<std::int16_t>(newKey)) return;
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  RemoveFieldLink(kWindowLinks, oldKey, slot->kind, fieldIndex);
  AddFieldLinkEntry(kWindowLinks, newKey, slot->kind, fieldIndex);
  slot->fields[fieldIndex].linkKey = static_cast<std::int16_t>(newKey);
}

void AddFieldLink(std::int32_t key, std::int32_t recordId, std::int32_t updateNumber) {
  AddFieldLinkEntry(kUpdateLinks, key, recordId, updateNumber);
}

void RemoveUpdateLink(std::int32_t key, std::int32_t recordId, std::int32_t updateNumber) {
  RemoveFieldLink(kUpdateLinks, key, recordId, updateNumber);
}

void RemoveKindFromLinkIndex(std::int32_t kind) {
  // Both walks run backwards, so a removal shifts only items already visited.
  for (std::int32_t e = EntryCount(kWindowLinks) - 1; e >= 0; --e) {
    for (std::int32_t p = PairCount(parts[kWindowLinks][e]) - 1; p >= 0; --p) {
      // Removing the last pair removes the entry, and with it the walk's hold.
      if (parts[kWindowLinks][e].pairs[p].first != kind) continue;
      // Read before the removal, after which position e may hold the next entry or nothing.
      bool last = PairCount(parts[kWindowLinks][e]) == 1;
      RemovePairAt(kWindowLinks, e, p);
      if (last) break;
    }
  }
}

// Switches window only when the kind differs from the previous pair's, and leaves CurrentWindow on
// the last one it switched to.
void RedrawLinkedFields(const LinkPair* pairs, std::int32_t count, std::int32_t recordId) {
  const AppWindowSlot* current = CurrentSlot();
  std::int32_t previousKind = current == nullptr ? -1 : current->kind;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t kind = pairs[i].first;
    if (kind != previousKind) {
      CurrentWindow = FindWindowSlot(kind);
      SelectWindowPort(CurrentWindow);
      previousKind = kind;
    }
    AppWindowSlot* slot = CurrentSlot();
    std::int32_t index = pairs[i].second;
    if (slot == nullptr || index < 0 || index >= slot->fieldCount) continue;
    // A link key covers many records; only a field now holding this record is redrawn and marked
    // changed.
    if (slot->fields[index].value != recordId) continue;
    InvalidateField(index, 0, CurrentWindow);
    slot->fieldsChanged = 1;
    slot->fields[index].flags |= kFieldChanged;
  }
}

void PostLinkedUpdates(const LinkPair* pairs, std::int32_t count, std::int32_t recordId) {
  for (std::int32_t i = 0; i < count; ++i) {
    // In this part a pair is a record id and an update number, not a window kind and a field
    // index.
    if (pairs[i].first == recordId) PostAppEvent(kUpdateQueue, pairs[i].second, 0);
  }
}

void ClearFieldLinkIndex() {
  // Removing from the end spares shifting the remaining entries.
  for (LinkPart part : {kWindowLinks, kUpdateLinks}) {
    while (EntryCount(part) > 0) RemoveEntryAt(part, EntryCount(part) - 1);
  }
}
