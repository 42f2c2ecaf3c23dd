// The one door through which windows of a kind open: OpenWindowOfKind
// applies the signed-on user's window restrictions, then has the window
// manager bring the kind's open window to the front or build a new one from
// the kind's window resource (the 'Fset' 1000 table kept for the run). Two
// shared flags tell the kind's open procedure whether its window was open
// before, and whether it was the front window.
#pragma once

#include <cstdint>

#include "objects/user_restrictions.h"

// A kind of program window (the command centre is kind 0).
using WindowKind = std::int32_t;

constexpr std::int16_t kWindowResourceTableId = 1000;
// The table's entry for a kind whose window is not built yet.
constexpr std::int32_t kPlaceholderWindowResource = 999;
constexpr std::int16_t kWindowRestrictionList = 20071;
constexpr std::int16_t kWindowRestrictionItem = 19;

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
// Whether the signed-on user is barred from the kind (its bit, then the
// contact log's feature key); with alert the refusal is shown.
bool IsWindowKindRestricted(WindowKind kind, bool alert);
void CloseCurrentWindowAndAbort(std::int32_t kind);
