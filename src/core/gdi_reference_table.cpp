#include "core/gdi_reference_table.h"

#include <cstring>

#include "core/memory.h"

namespace {

// One entry: the object's 32-bit handle value and its 16-bit use count.
constexpr std::int32_t kEntryHandleOffset = 0;
constexpr std::int32_t kEntryCountOffset = 4;
constexpr std::int32_t kEntrySize = 8;

std::uint8_t* gTable = nullptr;
std::uint16_t gEntryCount = 0;

std::uint32_t HandleValue(win::HGDIOBJ object) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));
}

std::uint32_t EntryHandle(std::int32_t index) {
  std::uint32_t value;
  std::memcpy(&value, gTable + index * kEntrySize + kEntryHandleOffset, sizeof value);
  return value;
}

std::uint16_t EntryCount(std::int32_t index) {
  std::uint16_t value;
  std::memcpy(&value, gTable + index * kEntrySize + kEntryCountOffset, sizeof value);
  return value;
}

void SetEntry(std::int32_t index, std::uint32_t handle, std::uint16_t count) {
  std::memcpy(gTable + index * kEntrySize + kEntryHandleOffset, &handle, sizeof handle);
  std::memcpy(gTable + index * kEntrySize + kEntryCountOffset, &count, sizeof count);
}

}  // namespace

std::int32_t FindGdiObjectRef(win::HGDIOBJ object) {
  if (object == nullptr || gTable == nullptr) return -1;
  std::uint32_t handle = HandleValue(object);
  for (std::int32_t i = 0; i < gEntryCount; ++i) {
    if (EntryHandle(i) == handle) return i;
  }
  return -1;
}

void RetainGdiObject(win::HGDIOBJ object) {
  if (object == nullptr) return;
  std::int32_t index = FindGdiObjectRef(object);
  if (index >= 0) {
    SetEntry(index, EntryHandle(index), static_cast<std::uint16_t>(EntryCount(index) + 1));
    return;
  }
  SetHandleSize(&gTable, (gEntryCount + 1) * kEntrySize);
  SetEntry(gEntryCount, HandleValue(object), 1);
  ++gEntryCount;
}

std::int32_t ReleaseGdiObjectRef(win::HGDIOBJ object) {
  std::int32_t index = FindGdiObjectRef(object);
  if (index < 0) return -1;
  auto count = static_cast<std::uint16_t>(EntryCount(index) - 1);
  if (count > 0) {
    SetEntry(index, EntryHandle(index), count);
    return count;
  }
  MoveBytes(gTable + (index + 1) * kEntrySize, gTable + index * kEntrySize, (gEntryCount - index - 1) * kEntrySize);
  --gEntryCount;
  SetHandleSize(&gTable, gEntryCount * kEntrySize);
  return 0;
}

std::int32_t GdiReferenceCount() { return gEntryCount; }

void DisposeGdiReferenceTable() {
  DisposeAndClear(&gTable);
  gEntryCount = 0;
}
