// Packed DIB layout checks and aspect fitting (see packed_dib.h).
#include "services/packed_dib.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kMaskBytes = 12;
constexpr std::int32_t kMostSide = 1 << 16;

template <typename T>
T Read(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

bool PackedDibLayoutOf(const std::uint8_t* dib, std::size_t size, PackedDibLayout* layout) {
  if (dib == nullptr || size < kInfoHeaderSize) return false;
  const auto headerSize = static_cast<std::size_t>(Read<std::uint32_t>(dib));
  const auto width = Read<std::int32_t>(dib + 4);
  const auto height = Read<std::int32_t>(dib + 8);
  const auto bitCount = static_cast<std::int32_t>(Read<std::uint16_t>(dib + 14));
  const auto compression = Read<std::uint32_t>(dib + 16);
  const auto coloursUsed = static_cast<std::size_t>(Read<std::uint32_t>(dib + 32));
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;
  if (width <= 0 || width > kMostSide || height == 0 || height < -kMostSide || height > kMostSide) return false;
  switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (compression != kUncompressed && !(compression == kBitFields && (bitCount == 16 || bitCount == 32))) return false;
  const std::size_t fullTable = bitCount <= 8 ? std::size_t{1} << bitCount : 0;
  const std::size_t colours = coloursUsed != 0 ? coloursUsed : fullTable;
  if (colours > 256) return false;
  const std::size_t masks = compression == kBitFields && headerSize == kInfoHeaderSize ? kMaskBytes : 0;
  const std::size_t bitsOffset = headerSize + masks + colours * 4;
  const std::size_t stride = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
  const std::size_t rows = static_cast<std::size_t>(std::abs(height));
  if (bitsOffset > size || stride * rows > size - bitsOffset) return false;
  *layout = PackedDibLayout{width, height, bitCount, colours, bitsOffset, stride * rows};
  return true;
}

win::RECT FitRectToAspect(win::RECT rect, double ratio) {
  if (ratio == 0) return rect;
  const double width = rect.right - rect.left;
  const double height = rect.bottom - rect.top;
  if (width / ratio > height) {
    const auto cut = static_cast<win::LONG>((width - ratio * height) / 2);
    rect.left += cut;
    rect.right -= cut;
  } else {
    const auto cut = static_cast<win::LONG>((height - width / ratio) / 2);
    rect.top += cut;
    rect.bottom -= cut;
  }
  return rect;
}
