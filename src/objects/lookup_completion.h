// Type-ahead completion of lookup fields: whether a window's field completes
// what is typed into it, and the completion itself, the shown text of the
// first record of the field's list that the typed text begins.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kPrefNoCompletion = 759;

// False when completion is off, for the lookup types that never complete
// (and type 130 in the sales and purchases windows), and for account fields
// while accounts are typed by number.
bool FieldLookupCompletes(std::int32_t window);
// The text of the first record of list n that begins with the typed text;
// empty when none, for an empty text and for a list number outside 0-472.
sys::CString LookupCompletionText(std::int32_t displayKind, std::int32_t list, const sys::CString& typed);
// Hands both to the field editor.
void InstallLookupCompletion();
