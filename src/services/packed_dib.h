// What the image holder needs to know of a packed DIB (a bitmap header, its
// colour table and its bits in one block) before handing it to the image
// decoder: where the bits start and that every count in the header fits the
// block. Also the fitting of an image into a rectangle at its proportions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/wintypes.h"

struct PackedDibLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top-down rows
  std::int32_t bitCount = 0;
  std::size_t colourCount = 0;  // entries of 4 bytes after the header
  std::size_t bitsOffset = 0;
  std::size_t bitsSize = 0;  // the rows' bytes, each row padded to 4
};

// The layout of an uncompressed (or bit-field) DIB; false when the header
// size, bit count, colour count, masks or rows do not fit the block.
bool PackedDibLayoutOf(const std::uint8_t* dib, std::size_t size, PackedDibLayout* layout);

// The rectangle narrowed to the largest one of the ratio (width / height)
// centred in it; a ratio of 0 leaves it.
win::RECT FitRectToAspect(win::RECT rect, double ratio);
