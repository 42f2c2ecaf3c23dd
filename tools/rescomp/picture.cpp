#include "picture.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace rescomp {

namespace {

constexpr int kInfoHeaderSize = 40;
constexpr int kPixelsPerMetre = 2835;

void PutLE(std::string* out, unsigned long value, int width) {
  for (int i = 0; i < width; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool BitmapFromPng(const std::string& path, std::string* bitmap, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": not a readable PNG file";
    return false;
  }
  image.format = PNG_FORMAT_BGR;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    *error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  unsigned long width = image.width, height = image.height;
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
  for (unsigned long row = height; row-- > 0;) {
    bitmap->append(reinterpret_cast<const char*>(&pixels[row * width * 3]), width * 3);
    bitmap->append(stride - width * 3, '\0');
  }
  return true;
}

}  // namespace rescomp
