// Copying a text into a fixed-width field of a record: the text is cut to
// the field's width less one, so that its terminator always fits, and never
// inside a double-byte character; the rest of the field is zeroed.
#pragma once

#include <cstdint>

void CopyTextToField(std::uint8_t* field, int width, const char* text);
