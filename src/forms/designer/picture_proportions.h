// The picture dialog's rules: a picture's proportions (width over height
// of its header, 0 without a height), a size fitted to them with its
// top-left corner kept, a typed height or width that carries the other
// along at the proportions while the picture stays on the page, and the
// size a picture takes on the display in kilobytes.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/designer/element_properties.h"
#include "forms/form_layout.h"

constexpr double kPictureStep = 0.001;  // display units

double PictureRatioOf(const std::vector<std::uint8_t>& dib);
// The rectangle narrowed to the ratio, its top-left kept: the width stays
// when the height it asks for fits, else the height; a ratio of 0 keeps it.
AppRect FitRectToPictureRatio(const AppRect& rect, double ratio);

// After a typed height (or width) kept on the page: its value, lowered a
// thousandth at a time while the other length at the ratio would carry the
// picture past the page's end (never below 0), and that other length.
struct ProportionalSize {
  double typed = 0;  // display units
  double other = 0;
};
ProportionalSize KeepPictureProportions(const ElementPropertyValues& values, double left, double top, double typed,
                                        bool heightTyped, double ratio, double pageLimit);

// Kilobytes of a picture of the size as a bitmap of the display's depth
// (rows padded to 16 bits), whole kilobytes.
std::int32_t PictureKilobytes(std::int32_t width, std::int32_t height, std::int32_t displayBitsPerPixel);
