// Memory blocks: zero-filled blocks handed around by their address alone, each
// knowing its requested size. An allocation never fails towards its caller:
// when memory runs out the purge frees what can be rebuilt (record lists
// nobody shows, unused cached records, the emergency reserve) and the
// allocation is retried; when nothing more can be freed the program ends with
// a fatal message.
//
// Layout of a block of n bytes: a hidden header before the address keeps the
// allocation's real size (n + 4 rounded up to 8); the requested size n sits as
// a 32-bit little-endian value in the last four bytes of that real size, so
// GetHandleSize is one read. The bytes between n and the trailer are zero.
// Pointer blocks (NewPtr) share the allocator but have no trailer.
//
// Every live block's address is kept in a registry, so that disposing an
// address that is not a live block is recognised and ignored. A null address
// stands for no block and is accepted everywhere.
#pragma once

#include <cstdint>

// Size of the emergency reserve the purge gives up as its last resort.
constexpr std::int32_t kMemoryReserveSize = 65536;
// The purge result when record lists or cached records were freed.
constexpr std::int32_t kPurgeFreedLists = 100;

void* NewHandle(std::int32_t size);
std::int32_t GetHandleSize(const void* block);
// Resizes the block the variable holds (or makes one when it holds null);
// the first min(old, new) bytes are kept and added bytes are zero. The
// variable receives the block's new address.
void SetHandleSize(void** variable, std::int32_t size);
void DisposeHandle(void* block);
void DisposeAndClear(void** variable);
void NewZeroedBlock(void** variable, std::int32_t size);
// Replaces the variable's block by a new copy of it; the old block stays.
void HandToHand(void** variable);
std::int32_t NewHandleFromBytes(const void* source, std::int32_t length, void** variable);

void FillBytes(void* address, std::int32_t length, std::uint8_t value);
void MoveBytes(const void* source, void* destination, std::int32_t length);

// A zero-filled block of exactly size bytes, remembered in the pointer-block
// list until DisposePtr or ReleasePointerBlocks.
void* NewPtr(std::int32_t size);
void DisposePtr(void* block);

// Frees what can be rebuilt; 0 when nothing was freed, kPurgeFreedLists when
// record lists or cached records went, the reserve's size when it was given up.
std::int32_t PurgeMemory();
bool TryPurgeMemory();
// The silent compaction run when the system reports low memory: record lists
// and unused cached records only.
void CompactMemory();

// Typed forms of the variable operations.
template <typename T>
void SetHandleSize(T** variable, std::int32_t size) {
  void* block = *variable;
  SetHandleSize(&block, size);
  *variable = static_cast<T*>(block);
}
template <typename T>
void DisposeAndClear(T** variable) {
  void* block = *variable;
  DisposeAndClear(&block);
  *variable = nullptr;
}
template <typename T>
void NewZeroedBlock(T** variable, std::int32_t size) {
  void* block = *variable;
  NewZeroedBlock(&block, size);
  *variable = static_cast<T*>(block);
}
template <typename T>
void HandToHand(T** variable) {
  void* block = *variable;
  HandToHand(&block);
  *variable = static_cast<T*>(block);
}

// --- Owned by the application shell -------------------------------------

// Makes the pointer-block list, empty (start-up).
void CreatePointerBlockList();
// Frees every block still remembered in the pointer-block list and disposes
// the list (shut-down).
void ReleasePointerBlocks();
// Number of pointer blocks the list remembers.
std::int32_t PointerBlockCount();

// Makes the emergency reserve when none is held.
void MakeMemoryReserve();
bool MemoryReserveExists();
void ReleaseMemoryReserve();

// --- Purge steps the upper layers provide ----------------------------------
// Each step frees what it can and returns whether it freed anything; with no
// step registered the step frees nothing.
//   record lists: every built list no open window shows and nobody walks;
//   record cache: in record-cache mode, the unused records of caches that are
//     not busy, shrinking each cache to its count;
//   busy record cache: in record-cache mode, the record blocks of unused
//     entries of busy caches, the entries staying in place.
using PurgeStepProc = bool (*)();
void SetRecordListPurgeHook(PurgeStepProc hook);
void SetRecordCachePurgeHook(PurgeStepProc hook);
void SetBusyRecordCachePurgeHook(PurgeStepProc hook);

// --- Test seams -------------------------------------------------------------

// Makes the next count allocations from the platform fail.
void FailNextAllocationsForTesting(std::int32_t count);
// Number of live blocks (handles and pointer blocks).
std::int32_t LiveBlockCountForTesting();
