// A user's own records beside the user record, made at the user's first
// sign-on: four window-position records (kind 53, 71 window kinds each,
// every kind's rectangle starting where its window resource puts it) and
// the user's settings record (kind 54), a copy of the company's default one
// (owner 0), which is made first when the file has none, together with the
// company's font list and default report text styles. The user starts with
// a copy of the company's report text styles, never another user's.
#pragma once

#include <cstdint>

#include "data/system_chunks.h"

constexpr std::int32_t kWindowPositionRecords = 4;
// Internal errors of a record still missing after it was made.
constexpr std::int32_t kMissingWindowPositionsError = 0x4C9;
constexpr std::int32_t kMissingUserSettingsError = 0x4CA;

// Whether the user's first window-position record and settings record
// both exist.
bool HasUserRecords(std::int32_t userId);
// Inside an update: makes whichever of the user's records are missing.
// False when one could not be made (the update is marked for abort).
bool CreateUserWindowPositions(std::int32_t userId);
bool CreateUserSettings(std::int32_t userId);

// The company's default report text styles: one 134-byte entry whose nine
// styles use the font at `font` of the company's font list, the first five
// bold and coloured for titles and headings.
UserBlob BuildDefaultReportStyles(std::int16_t font);
