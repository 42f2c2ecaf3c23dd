// The picture value classes over memory blocks.

#include "windows/picture_classes.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/pictures.h"
#include "gfx/gdi.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::int32_t kWidthOffset = 4;
constexpr std::int32_t kHeightOffset = 8;

std::int32_t HeaderValue(const void* block, std::int32_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(block) + offset, sizeof value);
  return value;
}

// The bitmap information and bits of a .bmp file (its 14-byte file header
// dropped) in a new block; null when the file does not begin with "BM", is
// too short to hold a bitmap or its bits are cut off. The path is the
// system's own (the company's disk functions read program paths).
void* ReadBitmapFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < kFileHeaderSize + sizeof(gdi::BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  void* block = nullptr;
  NewHandleFromBytes(bytes.data() + kFileHeaderSize, static_cast<std::int32_t>(bytes.size() - kFileHeaderSize), &block);
  std::size_t table = 0, image = 0;
  gdi::BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  if (!gdi::DibLayout(static_cast<const gdi::BITMAPINFO*>(block), table, image) ||
      header.biSize + table + image > bytes.size() - kFileHeaderSize)
    DisposeAndClear(&block);
  return block;
}

}  // namespace

PictureData::~PictureData() { FreeBlock(); }

void PictureData::TakeDuplicateOf(const void* block) {
  block_ = nullptr;
  if (block == nullptr) return;
  NewHandleFromBytes(block, GetHandleSize(block), &block_);
}

void PictureData::FreeBlock() { DisposeAndClear(&block_); }

DibPicture::DibPicture(const void* block) { TakeDuplicateOf(block); }

DibPicture::DibPicture(std::int32_t pictureNumber) {
  if (pictureNumber != 0) block_ = LoadBitmapResourceCopy(nullptr, ("PICT" + std::to_string(pictureNumber)).c_str());
}

DibPicture::DibPicture(const char* path) { block_ = ReadBitmapFile(path); }

DibPicture::DibPicture(const DibPicture& other) : PictureData() { TakeDuplicateOf(other.block_); }

DibPicture& DibPicture::operator=(const DibPicture& other) {
  if (this == &other) return *this;
  FreeBlock();
  TakeDuplicateOf(other.block_);
  return *this;
}

DibPicture& DibPicture::operator=(const void* block) {
  if (block == nullptr || block == block_) return *this;
  FreeBlock();
  TakeDuplicateOf(block);
  return *this;
}

std::int32_t DibPicture::Width() const { return HeaderValue(block_, kWidthOffset); }
std::int32_t DibPicture::Height() const { return HeaderValue(block_, kHeightOffset); }

