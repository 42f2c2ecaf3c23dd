// Image files: BMP, PNG and JPEG read into packed DIBs and written from them.
// Decoded images become 32-bit bottom-up DIBs; transparent PNG pixels are
// laid over white. A BMP is written with the DIB's own bits, unchanged.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "gfx/gdiInt.h"

// After our own headers: the image libraries define TRUE and FALSE as macros.
#include <jpeglib.h>
#include <png.h>

namespace gdi {
namespace {

// Converts between image files and packed DIBs, meaning header, colour table and bits in one
// block. Loading picks a decoder by the file's first bytes; PNG and JPEG pixels become 0x00RRGGBB
// words that PackDib turns into a 32-bit DIB, while a BMP only loses its file header. Saving goes
// the other way: a BMP gets a file header put in front, and the other formats are first decoded
// through a temporary bitmap. Loaders report failure as an empty vector and savers as false.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// A file that cannot be opened and an empty one both come back as an empty vector, which matches
// no signature in LoadImageAsPackedDib.
std::vector<BYTE> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pixels 0x00RRGGBB, top row first, as a packed 32-bit bottom-up DIB.
std::vector<BYTE> PackDib(int width, int height, const std::vector<std::uint32_t>& pixels) {
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, height, 1, 32};
  header.biSizeImage = static_cast<DWORD>(pixels.size() * 4);
  header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;  // 96 dots per inch
  std::vector<BYTE> dib(sizeof header + pixels.size() * 4);
  std::memcpy(dib.data(), &header, sizeof header);
  BYTE* out = dib.data() + sizeof header;
  // A positive biHeight means the bottom row is stored first, so rows are copied from the last to
  // the first. Four bytes per pixel keep each row a multiple of four, so no padding is needed.
  for (int y = height - 1; y >= 0; --y) {
    std::memcpy(out, &pixels[static_cast<std::size_t>(y) * width], static_cast<std::size_t>(width) * 4);
    out += static_cast<std::size_t>(width) * 4;
  }
  return dib;
}

std::vector<BYTE> LoadBmp(const std::vector<BYTE>& file) {
  constexpr std::size_t kFileHeader = 14;
  if (file.size() < kFileHeader + sizeof(BITMAPCOREHEADER)) return {};
  std::vector<BYTE> dib(file.begin() + kFileHeader, file.end());
  DWORD headerSize;
  std::memcpy(&headerSize, dib.data(), sizeof headerSize);
  // The size the header claims must fit in the data before DibLayout reads the header.
  if (headerSize > dib.size()) return {};
  std::size_t table, image;
  if (!DibLayout(reinterpret_cast<const BITMAPINFO*>(dib.data()), table, image)) return {};
  if (headerSize + table + image > dib.size()) return {};
  // Drops whatever follows the bits, so the result is exactly header, table and image.
  dib.resize(headerSize + table + image);
  return dib;
}

std::vector<BYTE> LoadPng(const std::vector<BYTE>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  // Widened before multiplying, so large dimensions cannot wrap in 32 bits and slip under the cap.
  // The cap itself is allowed: 8192 x 8192 is exactly 67108864 pixels and passes.
  if (static_cast<long long>(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    return {};
  }
  // The output format has no alpha channel, so libpng blends transparent pixels onto this colour.
  png_color white{255, 255, 255};
  image.format = PNG_FORMAT_BGR;
  std::vector<BYTE> bgr(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, &white, bgr.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Bytes arrive blue first: 10, 20, 30 becomes 0x001E140A.
    pixels[i] = (bgr[i * 3 + 2] << 16) | (bgr[i * 3 + 1] << 8) | bgr[i * 3];
  }
  return PackDib(width, height, pixels);
}

// The manager must stay the first member: libjpeg only knows a pointer to it, and JpegFail casts
// that pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps to the setjmp of the running
// loader or saver, which must have been reached first.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

std::vector<BYTE> LoadJpeg(const std::vector<BYTE>& file) {
  jpeg_decompress_struct info{};
  JpegError error{};
  // Declared ahead of setjmp, because a longjmp back over their declarations would skip their
  // destructors.
  std::vector<std::uint32_t> pixels;
  std::vector<BYTE> row;
  int width = 0, height = 0;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // An oversized image takes the same way out as a decoding error, so the decompressor is
  // destroyed in one place.
  if (static_cast<long long>(width) * height > kMaxPixels) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  pixels.resize(static_cast<std::size_t>(width) * height);
  row.resize(static_cast<std::size_t>(width) * 3);
  while (info.output_scanline < info.output_height) {
    BYTE* rows[1] = {row.data()};
    // Read before the call below, which advances output_scanline.
    const std::size_t y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < width; ++x) {
      pixels[y * width + x] = (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return PackDib(width, height, pixels);
}

// The DIB's pixels, top row first, through a temporary bitmap.
bool DecodeDib(const BYTE* dib, std::size_t size, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  std::size_t table, image;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
  if (size < sizeof(BITMAPCOREHEADER) || !DibLayout(info, table, image)) return false;
  DWORD headerSize;
  std::memcpy(&headerSize, dib, sizeof headerSize);
  if (headerSize + table + image > size) return false;
  // Creating a bitmap from the DIB leaves the conversion of its depth and colour table to the
  // drawing layer, so the savers see a single pixel format.
  HBITMAP bitmap = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, dib + headerSize + table, info,
                                  DIB_RGB_COLORS);
  if (!bitmap) return false;
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 0, 0, 1, 32};
  BITMAP bm;
  GetObject(bitmap, sizeof bm, &bm);
  width = bm.bmWidth;
  height = bm.bmHeight;
  header.biHeight = -height;  // top-down
  pixels.resize(static_cast<std::size_t>(width) * height);
  GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  return true;
}

bool SaveBmp(const BYTE* dib, std::size_t size, const char* path) {
  std::size_t table, image;
  if (size < sizeof(BITMAPCOREHEADER) || !DibLayout(reinterpret_cast<const BITMAPINFO*>(dib), table, image)) {
    return false;
  }
  DWORD headerSize;
  std::memcpy(&headerSize, dib, sizeof headerSize);
  const std::size_t length = headerSize + table + image;
  if (length > size) return false;
  BYTE fileHeader[14] = {'B', 'M'};
  const DWORD fileSize = static_cast<DWORD>(14 + length), offset = static_cast<DWORD>(14 + headerSize + table);
  // The file size sits at byte 2 and the offset of the bits at byte 10; the reserved bytes between
  // them stay zero. With a 40-byte header, no table and 16 bytes of bits, the size is 70 and the
  // offset 54.
  std::memcpy(fileHeader + 2, &fileSize, 4);
  std::memcpy(fileHeader + 10, &offset, 4);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(dib), static_cast<std::streamsize>(length));
  return static_cast<bool>(out);
}

// Splits each word into three bytes, red first, and drops the unused top byte: 0x00112233 gives
// 0x11, 0x22, 0x33.
std::vector<BYTE> Rgb(const std::vector<std::uint32_t>& pixels) {
  std::vector<BYTE> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[i * 3] = static_cast<BYTE>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<BYTE>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<BYTE>(pixels[i]);
  }
  return rgb;
}

bool SavePng(int width, int height, const std::vector<std::uint32_t>& pixels, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::vector<BYTE> rgb = Rgb(pixels);
  // A row stride of 0 tells libpng that the rows are tightly packed, as Rgb leaves them.
  return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}

bool SaveJpeg(int width, int height, const std::vector<std::uint32_t>& pixels, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const std::vector<BYTE> rgb = Rgb(pixels);
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  // Any libjpeg error from here on lands in this branch, which must release both the compressor
  // and the file. What was already written stays at the path.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it has to be set first; the quality then adjusts the
  // tables the defaults installed.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row[1] = {const_cast<BYTE*>(&rgb[static_cast<std::size_t>(info.next_scanline) * width * 3])};
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Closing flushes the last buffered bytes, so a failure here means the image was not fully
  // written.
  return std::fclose(file) == 0;
}

}  // namespace

// The content decides the format and the file's extension plays no part. Each length test comes
// first so that short files are not read past their end.
std::vector<BYTE> LoadImageAsPackedDib(const char* path) {
  if (!path) return {};
  const std::vector<BYTE> file = ReadFile(path);
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return LoadBmp(file);
  if (file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0) return LoadPng(file);
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return LoadJpeg(file);
  return {};
}

bool HasImageEncoder(const char* mimeType) {
  if (!mimeType) return false;
  return std::strcmp(mimeType, "image/bmp") == 0 || std::strcmp(mimeType, "image/png") == 0 ||
         std::strcmp(mimeType, "image/jpeg") == 0;
}

// BMP is handled before any decoding so that its bits stay as they are. After the PNG test only
// JPEG can remain, because HasImageEncoder accepts just three names.
bool SavePackedDibAsImage(const BYTE* dib, std::size_t size, const char* mimeType, const char* path) {
  if (!dib || !path || !HasImageEncoder(mimeType)) return false;
  if (std::strcmp(mimeType, "image/bmp") == 0) return SaveBmp(dib, size, path);
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  if (!DecodeDib(dib, size, width, height, pixels)) return false;
  if (std::strcmp(mimeType, "image/png") == 0) return SavePng(width, height, pixels, path);
  return SaveJpeg(width, height, pixels, path);
}

}  // namespace gdi
