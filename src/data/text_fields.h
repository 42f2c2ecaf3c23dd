// Copying a text into a fixed-width field of a record: the text is cut to
// the field's width less one, so that its terminator always fits, and never
// inside a double-byte character; the rest of the field is zeroed.
#pragma once

#include <cstdint>

void CopyTextToField(std::uint8_t* field, int width, const char* text);

// The length in bytes of the longest start of a UTF-8 text that fits in
// limit bytes and ends on a character boundary: never inside a sequence of
// a lead byte and its continuation bytes.
int Utf8CutLength(const char* text, int limit);
// The same copy for UTF-8 texts: cut to the field's width less one on a
// character boundary, the rest zeroed.
void CopyUtf8TextToField(std::uint8_t* field, int width, const char* text);
