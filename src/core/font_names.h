// The company-wide font-name list: every font a port, a window resource or a
// report names is kept here once and referred to by its index (the "font
// number"). Item n + 1 of the list is font number n. Names compare without
// regard to case.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// Index of the name in the list; with add set a missing name is appended and
// its new index answered, otherwise -1 when missing (or for an empty name).
std::int16_t FindFontNameIndex(const char* name, bool add);
// The name of font number n; empty when n is negative or past the end.
sys::CString FontNameByIndex(std::int32_t fontNumber);
std::int32_t FontNameCount();
// Empties the list (start of a company, tests).
void ClearFontNames();
