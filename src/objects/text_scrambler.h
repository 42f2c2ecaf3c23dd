// The text scrambler: a fixed, keyed byte shift applied to a few texts
// (payment card numbers, bank account details) before they are stored, so
// that they do not stand in the company file as plain text. It is not a
// cipher: the key is built into the program and anyone can reverse it.
// These texts are not encrypted in the company file.
#pragma once

#include <string>

// Both keep at most 255 characters.
std::string ScrambleCString(const std::string& text);
std::string UnscrambleCString(const std::string& text);
