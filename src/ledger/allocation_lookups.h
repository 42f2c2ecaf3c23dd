// Look-ups of the job and category allocations of one owner record (a
// journal line) by allocation index 2 (kind, owner, job or category): the
// first or next allocation for one job or category, or for any when the
// id given is 0.
#pragma once

#include <cstdint>

// The id of the first (first set) or next allocation, 0 when none is left.
std::int32_t FindJobAllocationId(std::int32_t ownerId, bool first, std::int32_t jobId);
std::int32_t FindCategoryAllocationId(std::int32_t ownerId, bool first, std::int32_t categoryId);
// The same walk giving the allocation record in use; the caller releases
// it. Null when none is left.
std::uint8_t* FindAllocationRecord(std::int32_t ownerId, bool first, std::int32_t jobId);
std::uint8_t* FindCategoryAllocationRecord(std::int32_t ownerId, bool first, std::int32_t categoryId);
// The category of the owner record's first category allocation, 0 when none.
std::int32_t FirstCategoryOfRecord(std::int32_t ownerId);
