// Pictures: a PNG file becomes the device-independent bitmap the program
// draws (a 40-byte bitmap information header, then 24-bit rows bottom-up,
// blue-green-red, each padded to four bytes); a PNG file with a hot spot
// becomes a cursor picture (see CursorFromPng), one without an icon picture
// (see IconFromPng).
#pragma once

#include <string>

namespace rescomp {

bool BitmapFromPng(const std::string& path, std::string* bitmap, std::string* error);
// An icon: width and height (16-bit little-endian each), then the pixels top
// row first, blue-green-red-alpha.
bool IconFromPng(const std::string& path, std::string* icon, std::string* error);
// A cursor: hot spot x and y, width and height (16-bit little-endian each),
// then the pixels top row first, blue-green-red-alpha. The hot spot must lie
// in the picture.
bool CursorFromPng(const std::string& path, int hotX, int hotY, std::string* cursor, std::string* error);

}  // namespace rescomp
