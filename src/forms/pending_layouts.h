// Layouts that older company files kept inside the company file, one per
// form type in a chain of system records (kind 151 + form type, owner 0,
// sequences from 0, 600 bytes each), exported once to layout files in the
// forms folder after the company file opens.
//
// A stored layout: the 18-byte layout header of a layout file, then 22
// bytes per element (rectangle as 4 x int16, item number as int32, variant
// and the low flags as int16, a 32-bit font word, font style as int16),
// each picture followed by as many bytes as its font word says. An own-text
// field names the text record that holds its text by its item number.
//
// Policy: the records are trusted for nothing: counts and picture lengths
// are bounded by the chain; a chain with a record missing before its
// layout ends is left stored, reported once, and the export goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/form_layout.h"

constexpr std::int32_t kPendingLayoutKind = 151;  // + form type
constexpr std::int32_t kPendingChunkSize = 600;
constexpr std::int32_t kPendingElementSize = 22;

enum class PendingRead { kRead, kMissingRecord, kBroken };

// The data of the chain's record of the sequence number, or null when the
// chain has no such record.
using PendingChunkSource = std::function<const std::uint8_t*(std::int16_t sequence)>;

// The stored layout the chain holds; own-text fields keep their text
// record's id in their item number, listed in textRecords.
PendingRead ReadPendingLayout(const PendingChunkSource& chunks, FormLayout* layout,
                              std::vector<std::int32_t>* textRecords);
// The file name a pending layout of the form type is exported under: the
// form type's file prefix and the month and day, as MMDD.
std::string PendingLayoutFileName(std::int32_t formType, std::int32_t month, std::int32_t day);
// Exports every pending layout of the open company file to the forms
// folder (the queue-16 procedure after a company file opens).
void ProcessPendingLayouts();
