// The one door through which windows of a kind open: OpenWindowOfKind
// applies the signed-on user's window restrictions, then has the window
// manager bring the kind's open window to the front or build a new one from
// the kind's window resource (the 'Fset' 1000 table kept for the run). Two
// shared flags tell the kind's open procedure whether its window was open
// before, and whether it was the front window.
#pragma once

#include <cstdint>

// A kind of program window (the command centre is kind 0).
using WindowKind = std::int32_t;

constexpr std::int16_t kWindowResourceTableId = 1000;
// The table's entry for a kind whose window is not built yet.
constexpr std::int32_t kPlaceholderWindowResource = 999;
constexpr std::int16_t kWindowRestrictionList = 20071;
constexpr std::int16_t kWindowRestrictionItem = 19;
constexpr std::int16_t kRestrictedJournalFeature = 42;

// The signed-on user's restrictions: the barred window kinds (one bit per
// kind), the restricted feature keys (0 ends the list) and the barred menu
// commands (one bit per area x 100 + item, area = menu - 201).
constexpr int kCommandAreas = 62;
struct UserRestrictionSet {
  std::uint8_t barredKinds[32];
  std::int16_t featureKeys[16];
  std::uint8_t barredCommands[kCommandAreas * 100 / 8];
};
extern UserRestrictionSet UserRestrictions;
// Fills the restrictions for the signed-on user; users without restriction
// records (every user so far) are barred from nothing.
void LoadUserRestrictions();

extern std::int32_t WindowWasOpen;
extern std::int32_t WindowWasFront;
extern std::int32_t WindowVariantFlag;

// Loads the window resource table ('Fset' 1000); false when it is missing.
bool LoadWindowResourceTable();
void FreeWindowResourceTable();
// The kind's window resource id; 0 for a kind outside the table.
std::int32_t WindowResourceOfKind(std::int32_t kind);
// Whether the kind has a window of its own to open (its entry is not the
// placeholder).
bool IsWindowKindBuilt(std::int32_t kind);

// Nonzero when the restrictions refused the kind or the kind has no window
// of its own (nothing opens then, never an empty window); otherwise the
// variant flag (cleared). Sets the error flag when nothing opened.
std::int32_t OpenWindowOfKind(WindowKind kind);
bool IsWindowKindRestricted(WindowKind kind, bool alert);
// Whether the signed-on user may not use the command (area, item).
bool IsCommandRestricted(std::int32_t area, std::int32_t item);
void CloseCurrentWindowAndAbort(std::int32_t kind);
