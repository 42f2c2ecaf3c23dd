// Handles placed in memory their owner holds (a pool of many small copies
// made and dropped together, as the record cache keeps them): GetHandleSize
// answers as for any handle (memory.h), and since the registry does not
// know them DisposeHandle leaves them alone; they go with their owner's
// memory.
#pragma once

#include <cstdint>

// The room a placed handle of size bytes takes: a multiple of 16, so that
// handles placed one after another from the start of a handle stay aligned.
std::int32_t PlacedHandleRoom(std::int32_t size);
// The handle of size bytes placed at the start of that room; the bytes
// of its contents are undefined.
void* PlaceHandle(void* room, std::int32_t size);
