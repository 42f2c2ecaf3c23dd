// The text a form field writes: at most 255 bytes, cut where a UTF-8
// character begins, so that a long text never ends in half a character.
#pragma once

#include <string>

std::string CutToFieldText(const std::string& text);
// The cut text into the caller's 256-byte buffer, NUL-terminated.
void WriteFormFieldText(const std::string& text, char* out);
