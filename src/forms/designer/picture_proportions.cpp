// The picture dialog's rules (picture_proportions.h).
#include "forms/designer/picture_proportions.h"

#include <cstdlib>
#include <cstring>

#include "services/packed_dib.h"

namespace {

constexpr double kOnPage = 1e-9;

}  // namespace

double PictureRatioOf(const std::vector<std::uint8_t>& dib) {
  PackedDibLayout layout;
  if (!PackedDibLayoutOf(dib.data(), dib.size(), &layout) || layout.height == 0) return 0;
  return static_cast<double>(layout.width) / std::abs(layout.height);
}

AppRect FitRectToPictureRatio(const AppRect& rect, double ratio) {
  if (ratio == 0) return rect;
  const double width = rect.right - rect.left;
  const double height = rect.bottom - rect.top;
  AppRect fitted = rect;
  if (width / ratio <= height)
    fitted.bottom = rect.top + static_cast<std::int32_t>(width / ratio);
  else
    fitted.right = rect.left + static_cast<std::int32_t>(ratio * height);
  return fitted;
}

ProportionalSize KeepPictureProportions(const ElementPropertyValues& values, double left, double top, double typed,
                                        bool heightTyped, double ratio, double pageLimit) {
  const auto otherOf = [&](double v) { return heightTyped ? ratio * v : v / ratio; };
  const double edge = heightTyped ? values.formLeft + left : values.formTop + top;
  ProportionalSize size{typed, otherOf(typed)};
  // The steps add up in double precision; a length within a billionth of
  // the page's end counts as on it.
  while (edge + size.other > pageLimit + kOnPage && size.typed > 0) {
    size.typed -= kPictureStep;
    size.other = otherOf(size.typed);
  }
  return size;
}

std::int32_t PictureKilobytes(std::int32_t width, std::int32_t height, std::int32_t displayBitsPerPixel) {
  const std::int64_t bytesPerRow = (static_cast<std::int64_t>(width) * displayBitsPerPixel + 15) / 16 * 2;
  return static_cast<std::int32_t>(bytesPerRow * std::abs(height) / 1024);
}
