// Type-ahead completion of lookup fields: whether the current field of a
// window completes typed text, and the text a typed beginning completes to,
// found in the field's record list and shown as the field's display kind
// shows its records. The window manager asks both through the environment
// that start-up installs (field_editing.h).
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// Off when preference 759 is on; never for prompts 0, 1, 8 to 11, 97 and
// 111, nor for prompt 130 in kinds 26 and 27.
bool TypeAheadAllowed(std::int32_t window);
// The display text of the first record of the list whose text begins with
// the typed text; empty when none, or for a display kind that does not
// complete.
sys::CString TypeAheadCompletion(std::int32_t displayKind, std::int32_t listNumber, const sys::CString& typed);
