// The boundary between the program's text (Windows-1252 bytes) and UTF-8,
// used for drawing, the clipboard, file names and exchanged files.
// Text that is not valid UTF-8 is taken as Windows-1252 already; characters
// with no Windows-1252 form become "?". The five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same value, so every byte survives a round trip.
#pragma once

#include <cstddef>
#include <string>

#include "base/wintypes.h"

namespace sys {

std::string Utf8FromAnsi(const char* text, std::size_t length);
std::string Utf8FromAnsi(const char* text);
std::string AnsiFromUtf8(const char* text, std::size_t length);
std::string AnsiFromUtf8(const char* text);
bool IsValidUtf8(const char* text, std::size_t length);
// Windows-1252 of UTF-8 text without stand-ins: false when the text is not
// valid UTF-8 or holds a character that has no Windows-1252 form.
bool ExactAnsiFromUtf8(const char* text, std::size_t length, std::string* ansi);
// Whether Windows-1252 gives the byte a character (five bytes between 0x80
// and 0x9F have none).
bool IsDefinedAnsiByte(unsigned char byte);

// The code page the program's text is in: 1252 unless a test sets another
// to reach the double-byte branches.
win::UINT GetACP();
void SetACP(win::UINT codePage);

}  // namespace sys
