// Windows-1252 and UTF-8: resource sources are UTF-8, the texts in the built
// files are Windows-1252 bytes.
#pragma once

#include <string>

namespace rescomp {

// Converts UTF-8 text to Windows-1252; false when a character has no
// Windows-1252 form or the text is not valid UTF-8.
bool AnsiFromUtf8(const std::string& utf8, std::string* ansi);

// The UTF-8 form of one Windows-1252 byte; empty for the five bytes that
// Windows-1252 leaves undefined.
std::string Utf8FromAnsiByte(unsigned char byte);

}  // namespace rescomp
