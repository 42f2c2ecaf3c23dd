// Pictures: a PNG file becomes the device-independent bitmap the program
// draws (a 40-byte bitmap information header, then 24-bit rows bottom-up,
// blue-green-red, each padded to four bytes).
#pragma once

#include <string>

namespace rescomp {

bool BitmapFromPng(const std::string& path, std::string* bitmap, std::string* error);

}  // namespace rescomp
