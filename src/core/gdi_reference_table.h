// The GDI reference table: drawing objects shared by several holders (ports,
// device contexts they are selected into) with a use count each, so that an
// object is deleted only when no holder is left. A holder retains the object
// for every place that keeps it; on letting go it releases it and deletes the
// platform object only when FindGdiObjectRef no longer finds it. Stock objects
// are never entered.
#pragma once

#include <cstdint>

#include "base/wintypes.h"

// Index of the object's entry, -1 when the object is null or not entered.
std::int32_t FindGdiObjectRef(win::HGDIOBJ object);
// Adds one use of the object, entering it with one use when it is new; a
// null object is ignored.
void RetainGdiObject(win::HGDIOBJ object);
// Drops one use and removes the entry at the last; the uses left, or -1 for
// an object that is not entered.
std::int32_t ReleaseGdiObjectRef(win::HGDIOBJ object);
// Number of entries in the table.
std::int32_t GdiReferenceCount();
// Frees the table (shut-down).
void DisposeGdiReferenceTable();
