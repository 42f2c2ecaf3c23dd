// Report text styles: which of the signed-on user's saved style entries a
// report uses. The user's record of kind 54 holds one 16-bit slot per
// report number, 0 to 227, after its header; 0 names the user's default
// entry. A report number outside the slots has no slot of its own and uses
// the default entry.
#pragma once

#include <cstdint>

constexpr std::int32_t kReportStyleSlotCount = 228;

// The style entry number of the report number; 0 when the user has no
// record, the record is short or the number has no slot.
std::int16_t UserReportStyleSlot(std::int32_t reportId);
// The same for a catalogue entry (0 for an invalid index).
std::int16_t GetUserReportStyleNumber(std::int32_t catalogIndex);
