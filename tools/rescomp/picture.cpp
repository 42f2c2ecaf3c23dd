/*
 * Decodes PNG files through libpng's simplified interface and lays the pixels out as byte strings
 * for resources. ReadPng does the decoding for both pixel formats, and PutLE writes the header
 * numbers. A cursor is built on the icon bytes, with the hot spot checked against the size stored
 * in them and put in front. Functions return false with a message that starts with the path.
 */
#include "picture.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace rescomp {

namespace {

constexpr int kInfoHeaderSize = 40;
constexpr int kPixelsPerMetre = 2835;

// Writes the low byte first: 2835 is 0x0B13, so with width 4 the bytes are 13 0B 00 00.
void PutLE(std::string* out, unsigned long value, int width) {
  for (int i = 0; i < width; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads the PNG file in the format asked for (top row first).
bool ReadPng(const std::string& path, png_uint_32 format, png_image* image, std::vector<unsigned char>* pixels,
             std::string* error) {
  // libpng needs the structure zeroed and its version set before reading begins.
  std::memset(image, 0, sizeof *image);
  image->version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(image, path.c_str())) {
    *error = path + ": not a readable PNG file";
    return false;
  }
  // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on the bytes
  // per pixel.
  image->format = format;
  pixels->resize(PNG_IMAGE_SIZE(*image));
  // A row stride of 0 means tightly packed rows, top row first. With no background given, a format
  // without alpha blends transparent pixels onto the zeroed buffer, that is, onto black.
  if (!png_image_finish_read(image, nullptr, pixels->data(), 0, nullptr)) {
    *error = path + ": " + image->message;
    png_image_free(image);
    return false;
  }
  return true;
}

}  // namespace

bool BitmapFromPng(const std::string& path, std::string* bitmap, std::string* error) {
  png_image image;
  std::vector<unsigned char> pixels;
  if (!ReadPng(path, PNG_FORMAT_BGR, &image, &pixels, error)) return false;
  unsigned long width = image.width, height = image.height;
  // Rounds the row up to a multiple of four: 5 pixels take 15 bytes and give 16, 4 pixels take 12
  // and stay 12.
  unsigned long stride = (width * 3 + 3) & ~3UL;
  bitmap->clear();
  PutLE(bitmap, kInfoHeaderSize, 4);
  PutLE(bitmap, width, 4);
  PutLE(bitmap, height, 4);
  PutLE(bitmap, 1, 2);
  PutLE(bitmap, 24, 2);
  PutLE(bitmap, 0, 4);
  PutLE(bitmap, stride * height, 4);
  PutLE(bitmap, kPixelsPerMetre, 4);
  PutLE(bitmap, kPixelsPerMetre, 4);
  PutLE(bitmap, 0, 4);
  PutLE(bitmap, 0, 4);
  // The test comes before the decrement, so the unsigned counter stops cleanly after row 0; a
  // height of 2 visits rows 1 and 0.
  for (unsigned long row = height; row-- > 0;) {
    bitmap->append(reinterpret_cast<const char*>(&pixels[row * width * 3]), width * 3);
    bitmap->append(stride - width * 3, '\0');
  }
  return true;
}

bool IconFromPng(const std::string& path, std::string* icon, std::string* error) {
  png_image image;
  std::vector<unsigned char> pixels;
  if (!ReadPng(path, PNG_FORMAT_BGRA, &image, &pixels, error)) return false;
  // Both sizes are stored in 16 bits, so a larger one would lose its high bits.
  if (image.width > 0xFFFF || image.height > 0xFFFF) {
    *error = path + ": larger than 65535 pixels";
    return false;
  }
  icon->clear();
  PutLE(icon, image.width, 2);
  PutLE(icon, image.height, 2);
  icon->append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return true;
}

bool CursorFromPng(const std::string& path, int hotX, int hotY, std::string* cursor, std::string* error) {
  std::string icon;
  if (!IconFromPng(path, &icon, error)) return false;
  // The casts keep bytes above 0x7F from turning negative: 2C 01 reads as 300.
  const auto width = static_cast<unsigned char>(icon[0]) | static_cast<unsigned char>(icon[1]) << 8;
  const auto height = static_cast<unsigned char>(icon[2]) | static_cast<unsigned char>(icon[3]) << 8;
  if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
    *error = path + ": the hot spot lies outside the picture";
    return false;
  }
  cursor->clear();
  PutLE(cursor, static_cast<unsigned long>(hotX), 2);
  PutLE(cursor, static_cast<unsigned long>(hotY), 2);
  cursor->append(icon);
  return true;
}

}  // namespace rescomp
