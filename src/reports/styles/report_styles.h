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

// The record field of the report slots, marked when a slot changes.
constexpr std::int32_t kReportStyleSlotField = 714;

// Entry n of the signed-on user's style table into block (134 bytes);
// zeros when the table has no such entry.
void ReadUserStyleEntry(std::int32_t n, std::uint8_t* block);
// Stores a changed style block, inside the caller's update: for the user's
// default (catalogIndex -1) as entry 0; for a saved custom report only into
// its context (marked changed); otherwise into the entry equal to it, or
// the lowest entry no other report uses, or a new one, and the report's
// slot names that entry. The report context of the window kind takes the
// block too.
void SaveReportStyleBlock(const std::uint8_t* block, std::int32_t catalogIndex, std::int32_t windowKind);
// Gives the report the user's default styles again (its slot becomes 0)
// and puts them into block and the context of the window kind.
void ResetReportStyle(std::int32_t catalogIndex, std::int32_t windowKind, std::uint8_t* block);
