/*
 * Hands out zero-filled blocks by bare address and finds their sizes from bytes stored around
 * them: a 16-byte header in front and, for handles, a size trailer at the end. NewHandle and
 * NewPtr both go through PlatformAlloc and, when refused, call for a purge and try again. Each
 * block allocated there enters gLiveBlocks, which DisposeHandle checks before it touches the
 * header. Pointer blocks also carry a number that links the header, gPointerHandles and
 * gPointerBlockList, and that list is itself a handle. The shared state has no locking, so calls
 * must not overlap between threads.
 */
#include "core/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/fatal.h"
#include "core/placed_handles.h"
#include "win/messagebox.h"

namespace {

// The hidden header before every block's address.
constexpr std::size_t kHeaderRealSizeOffset = 0;     // 64-bit real size of the data area
constexpr std::size_t kHeaderPtrHandleOffset = 8;    // 32-bit pointer-block handle, 0 for none
constexpr std::size_t kHeaderSize = 16;              // keeps the address 16-byte aligned
constexpr std::int64_t kTrailerSize = 4;
constexpr std::size_t kSizeRounding = 8;
constexpr std::int32_t kPointerListEntrySize = 4;

std::unordered_set<const void*> gLiveBlocks;

// Pointer blocks are remembered by a 32-bit handle number, since the list
// that remembers them keeps 32-bit entries.
std::unordered_map<std::uint32_t, void*> gPointerHandles;
// Starts at 1 because 0 in a header means the block is not a pointer block.
std::uint32_t gNextPointerHandle = 1;
std::uint32_t* gPointerBlockList = nullptr;

void* gMemoryReserve = nullptr;

PurgeStepProc gRecordListPurge = nullptr;
PurgeStepProc gRecordCachePurge = nullptr;
PurgeStepProc gBusyRecordCachePurge = nullptr;

std::int32_t gFailingAllocations = 0;

std::uint8_t* HeaderOf(const void* block) {
  return static_cast<std::uint8_t*>(const_cast<void*>(block)) - kHeaderSize;
}

std::size_t RealSize(const void* block) {
  std::uint64_t size;
  std::memcpy(&size, HeaderOf(block) + kHeaderRealSizeOffset, sizeof size);
  return static_cast<std::size_t>(size);
}

void SetRealSize(std::uint8_t* header, std::size_t size) {
  std::uint64_t value = size;
  std::memcpy(header + kHeaderRealSizeOffset, &value, sizeof value);
}

std::uint32_t PointerHandleOf(const void* block) {
  std::uint32_t handle;
  std::memcpy(&handle, HeaderOf(block) + kHeaderPtrHandleOffset, sizeof handle);
  return handle;
}

void SetPointerHandle(void* block, std::uint32_t handle) {
  std::memcpy(HeaderOf(block) + kHeaderPtrHandleOffset, &handle, sizeof handle);
}

void WriteTrailer(void* block, std::int32_t size) {
  auto value = static_cast<std::uint32_t>(size);
  // The real size must already be in the header. For n = 10 it is 14 rounded up to 16, so the
  // trailer fills bytes 12 to 15.
  std::uint8_t* trailer = static_cast<std::uint8_t*>(block) + RealSize(block) - kTrailerSize;
  for (int i = 0; i < 4; ++i) trailer[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool TakeInjectedFailure() {
  if (gFailingAllocations <= 0) return false;
  --gFailingAllocations;
  return true;
}

std::size_t RoundedSize(std::size_t size) {
  return (size + kSizeRounding - 1) / kSizeRounding * kSizeRounding;
}

// The platform allocation: a zero-filled data area of at least size bytes,
// null when memory is refused (as it is for a negative size).
void* PlatformAlloc(std::int64_t size, bool roundUp) {
  if (size < 0 || TakeInjectedFailure()) return nullptr;
  auto wanted = static_cast<std::size_t>(size);
  std::size_t real = roundUp ? RoundedSize(wanted) : wanted;
  auto* header = static_cast<std::uint8_t*>(std::calloc(1, kHeaderSize + real));
  if (header == nullptr) return nullptr;
  SetRealSize(header, real);
  void* block = header + kHeaderSize;
  gLiveBlocks.insert(block);
  return block;
}

// Resizes the data area, zero-filling what is added; null (the block left as
// it was) when memory is refused.
void* PlatformRealloc(void* block, std::int64_t size) {
  if (size < 0 || TakeInjectedFailure()) return nullptr;
  // Read before realloc, which may release the old header.
  std::size_t oldReal = RealSize(block);
  std::size_t real = RoundedSize(static_cast<std::size_t>(size));
  auto* header = static_cast<std::uint8_t*>(std::realloc(HeaderOf(block), kHeaderSize + real));
  if (header == nullptr) return nullptr;
  // The registry changes only after success, so a refused resize leaves the old block live and
  // disposable.
  gLiveBlocks.erase(block);
  if (real > oldReal) std::memset(header + kHeaderSize + oldReal, 0, real - oldReal);
  SetRealSize(header, real);
  void* moved = header + kHeaderSize;
  gLiveBlocks.insert(moved);
  return moved;
}

void PlatformFree(void* block) {
  gLiveBlocks.erase(block);
  std::free(HeaderOf(block));
}

void ShowMemoryMessage(int textId, int titleId) {
  char text[256];
  char title[256];
  LoadProgramText(textId, text);
  LoadProgramText(titleId, title);
  win::MessageBox(nullptr, text, title, win::MB_ICONERROR);
}

[[noreturn]] void NewHandleFailed(std::int32_t size) {
  char format[256];
  char title[256];
  char text[512];
  win::MessageBeep(win::MB_ICONHAND);
  LoadProgramText(kStrNewHandleZeroHandle, format);
  LoadProgramText(kStrFatalErrorTitle, title);
  // The second number is the handle the platform gave, which is none.
  std::snprintf(text, sizeof text, format, static_cast<long>(size) + 4L, 0L);
  win::MessageBox(nullptr, text, title, win::MB_ICONERROR);
  ExitProgram();
}

bool RunPurgeStep(PurgeStepProc step) { return step != nullptr && step(); }

void RememberPointerBlock(std::uint32_t handle) {
  std::int32_t count = PointerBlockCount();
  SetHandleSize(&gPointerBlockList, (count + 1) * kPointerListEntrySize);
  gPointerBlockList[count] = handle;
}

// Removes the handle's entry from the pointer-block list, so that shut-down
// never frees the block a second time.
void ForgetPointerBlock(std::uint32_t handle) {
  std::int32_t count = PointerBlockCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (gPointerBlockList[i] != handle) continue;
    // The later entries close the gap before the shrink cuts off the last slot: removing index 1
    // of 5 moves 3 entries, 12 bytes. MoveBytes copes with the overlap.
    MoveBytes(gPointerBlockList + i + 1, gPointerBlockList + i, (count - i - 1) * kPointerListEntrySize);
    SetHandleSize(&gPointerBlockList, (count - 1) * kPointerListEntrySize);
    break;
  }
  gPointerHandles.erase(handle);
}

}  // namespace

void* NewHandle(std::int32_t size) {
  // A negative size is refused like memory that cannot be had, never
  // turned into a small block by the trailer's bytes.
  std::int64_t wanted = size < 0 ? -1 : static_cast<std::int64_t>(size) + kTrailerSize;
  void* block = PlatformAlloc(wanted, true);
  while (block == nullptr) {
    // Tries again after each purge that freed something; a negative size is refused every time and
    // ends in NewHandleFailed once nothing is left to free.
    if (PurgeMemory() == 0) NewHandleFailed(size);
    block = PlatformAlloc(wanted, true);
  }
  WriteTrailer(block, size);
  return block;
}

std::int32_t GetHandleSize(const void* block) {
  if (block == nullptr) return 0;
  const std::uint8_t* trailer = static_cast<const std::uint8_t*>(block) + RealSize(block) - kTrailerSize;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | trailer[i];
  return static_cast<std::int32_t>(value);
}

void SetHandleSize(void** variable, std::int32_t size) {
  void* old = *variable;
  if (old == nullptr) {
    *variable = NewHandle(size);
    return;
  }
  std::int32_t oldSize = GetHandleSize(old);
  if (size < 0) NewHandle(size);  // refused: ends the program as any refused size does
  void* resized = PlatformRealloc(old, static_cast<std::int64_t>(size) + kTrailerSize);
  // Growing 10 to 20 bytes takes the real size from 16 to 24: PlatformRealloc zeroes only bytes 16
  // to 23, and the fill from byte 10 wipes the old trailer at 12 to 15.
  if (resized != nullptr) {
    // The old trailer's bytes become block contents when the block grew.
    if (size > oldSize) FillBytes(static_cast<std::uint8_t*>(resized) + oldSize, size - oldSize, 0);
    WriteTrailer(resized, size);
    *variable = resized;
    return;
  }
  // The block could not be resized where it is: move the kept bytes to a
  // new block (which may purge) rather than losing them.
  void* moved = NewHandle(size);
  MoveBytes(old, moved, size < oldSize ? size : oldSize);
  DisposeHandle(old);
  *variable = moved;
}

void DisposeHandle(void* block) {
  // The registry is asked before the header is read, because an address that is not a live block
  // need not have a header in front of it. A second disposal of an address does nothing, unless a
  // new block has since taken it.
  if (block == nullptr || gLiveBlocks.count(block) == 0) return;
  std::uint32_t handle = PointerHandleOf(block);
  if (handle != 0) ForgetPointerBlock(handle);
  PlatformFree(block);
}

void DisposeAndClear(void** variable) {
  if (*variable != nullptr) DisposeHandle(*variable);
  *variable = nullptr;
}

void NewZeroedBlock(void** variable, std::int32_t size) {
  DisposeHandle(*variable);
  *variable = NewHandle(size);
}

// The caller must hold the old address elsewhere: the variable loses it and nothing here frees
// that block.
void HandToHand(void** variable) {
  if (*variable == nullptr) return;
  std::int32_t size = GetHandleSize(*variable);
  void* copy = NewHandle(size);
  MoveBytes(*variable, copy, size);
  *variable = copy;
}

// Overwrites the variable without disposing what it held; the result is 0 in every case, since
// NewHandle ends the program rather than fail.
std::int32_t NewHandleFromBytes(const void* source, std::int32_t length, void** variable) {
  *variable = NewHandle(length);
  MoveBytes(source, *variable, length);
  return 0;
}

std::int32_t PlacedHandleRoom(std::int32_t size) {
  const std::size_t real = RoundedSize(static_cast<std::size_t>(size) + kTrailerSize);
  // The data area is rounded up to 16 so that placed blocks laid end to end stay aligned: size 20
  // needs 24, rounded to 32, and 48 with the header.
  return static_cast<std::int32_t>(kHeaderSize + (real + kHeaderSize - 1) / kHeaderSize * kHeaderSize);
}

// Builds a handle inside memory the caller owns. The first size bytes are left as found, and the
// block does not enter gLiveBlocks, so DisposeHandle ignores it. SetHandleSize must not be used on
// it, as realloc needs an address that came from the allocator.
void* PlaceHandle(void* room, std::int32_t size) {
  auto* header = static_cast<std::uint8_t*>(room);
  const std::size_t real = RoundedSize(static_cast<std::size_t>(size) + kTrailerSize);
  std::memset(header, 0, kHeaderSize);
  SetRealSize(header, real);
  void* block = header + kHeaderSize;
  // The bytes between the size and the trailer are zero, as in any handle.
  std::memset(static_cast<std::uint8_t*>(block) + size, 0, real - kTrailerSize - static_cast<std::size_t>(size));
  WriteTrailer(block, size);
  return block;
}

void FillBytes(void* address, std::int32_t length, std::uint8_t value) {
  if (length <= 0) return;
  std::memset(address, value, static_cast<std::size_t>(length));
}

void MoveBytes(const void* source, void* destination, std::int32_t length) {
  if (length <= 0) return;
  std::memmove(destination, source, static_cast<std::size_t>(length));
}

// No trailer is written, so GetHandleSize has no meaning for these blocks.
void* NewPtr(std::int32_t size) {
  void* block = PlatformAlloc(size, false);
  while (block == nullptr) {
    if (!TryPurgeMemory()) ReportFailedCall(kStrNewPtrGlobalAlloc);
    block = PlatformAlloc(size, false);
  }
  std::uint32_t handle = gNextPointerHandle++;
  // Header, map and list must all hold the number: DisposeHandle starts from the header,
  // ReleasePointerBlocks from the list by way of the map.
  SetPointerHandle(block, handle);
  gPointerHandles[handle] = block;
  RememberPointerBlock(handle);
  return block;
}

void DisposePtr(void* block) { DisposeHandle(block); }

std::int32_t PurgeMemory() {
  bool freed = false;
  std::int32_t result = 0;
  // The first two steps both run, even if the first freed something. The busy caches are touched
  // only when neither did, and the reserve only when all three freed nothing.
  if (RunPurgeStep(gRecordListPurge)) freed = true;
  if (RunPurgeStep(gRecordCachePurge)) freed = true;
  if (!freed && RunPurgeStep(gBusyRecordCachePurge)) freed = true;
  if (freed) result = kPurgeFreedLists;
  if (!freed && gMemoryReserve != nullptr) {
    // Read before the reserve is disposed; being non-zero, it tells callers to try again.
    result = GetHandleSize(gMemoryReserve);
    DisposeAndClear(&gMemoryReserve);
    freed = true;
    ShowMemoryMessage(kStrMemoryVeryLowText, kStrMemoryVeryLowTitle);
  }
  if (!freed && !FatalErrorFlag) ShowMemoryMessage(kStrOutOfMemory, kStrFatalErrorTitle);
  return result;
}

bool TryPurgeMemory() { return PurgeMemory() != 0; }

void CompactMemory() {
  RunPurgeStep(gRecordListPurge);
  RunPurgeStep(gRecordCachePurge);
}

void CreatePointerBlockList() {
  DisposeAndClear(&gPointerBlockList);
  gPointerBlockList = static_cast<std::uint32_t*>(NewHandle(0));
}

void ReleasePointerBlocks() {
  while (PointerBlockCount() > 0) {
    auto found = gPointerHandles.find(gPointerBlockList[PointerBlockCount() - 1]);
    // Each DisposePtr shortens the list through ForgetPointerBlock, which is what ends the loop; a
    // number missing from the map would never be removed, so the loop stops there.
    if (found == gPointerHandles.end()) break;
    DisposePtr(found->second);
  }
  DisposeAndClear(&gPointerBlockList);
}

std::int32_t PointerBlockCount() { return GetHandleSize(gPointerBlockList) / kPointerListEntrySize; }

void MakeMemoryReserve() {
  if (gMemoryReserve == nullptr) gMemoryReserve = NewHandle(kMemoryReserveSize);
}

bool MemoryReserveExists() { return gMemoryReserve != nullptr; }

void ReleaseMemoryReserve() { DisposeAndClear(&gMemoryReserve); }

void SetRecordListPurgeHook(PurgeStepProc hook) { gRecordListPurge = hook; }
void SetRecordCachePurgeHook(PurgeStepProc hook) { gRecordCachePurge = hook; }
void SetBusyRecordCachePurgeHook(PurgeStepProc hook) { gBusyRecordCachePurge = hook; }

// Resizes and the retries after a purge use up the count as well.
void FailNextAllocationsForTesting(std::int32_t count) { gFailingAllocations = count; }

// Includes the reserve and the pointer-block list while they exist, as both are handles.
std::int32_t LiveBlockCountForTesting() { return static_cast<std::int32_t>(gLiveBlocks.size()); }
