// The form setup window's rules (form_setup_rules.h).
#include "forms/designer/form_setup_rules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeastScale = 0.001;
constexpr std::uint32_t kNotPrinted = kFormFlagInactive | kFormFlagHidden | kFormFlagBackground;

bool OnSheet(std::int32_t low, std::int32_t high) { return low >= 0 && high <= kFormSheetLimit; }

bool RectOnSheet(const AppRect& r) {
  return OnSheet(std::min(r.left, r.right), std::max(r.left, r.right)) &&
         OnSheet(std::min(r.top, r.bottom), std::max(r.top, r.bottom));
}

std::int32_t TileLength(std::int32_t natural, double scale) {
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(natural / scale)));
}

}  // namespace

bool ElementsFitOnSheet(const FormLayout& layout, const AppRect& form) {
  return std::all_of(layout.elements.begin(), layout.elements.end(), [&form](const FormElement& e) {
    if ((e.flags & kNotPrinted) != 0) return true;
    const AppRect& r = e.rect;
    return RectOnSheet({r.left + form.left, r.top + form.top, r.right + form.left, r.bottom + form.top});
  });
}

bool SetFormMeasurement(FormLayout* layout, FormMeasure which, std::int32_t value) {
  if (value < 0 || value > kFormSheetLimit) return false;
  AppRect form = layout->form;
  switch (which) {
    case FormMeasure::kTop:
      form.bottom += value - form.top;
      form.top = value;
      break;
    case FormMeasure::kLeft:
      form.right += value - form.left;
      form.left = value;
      break;
    case FormMeasure::kHeight: form.bottom = form.top + value; break;
    case FormMeasure::kWidth: form.right = form.left + value; break;
  }
  if (!RectOnSheet(form)) return false;
  const bool moved = which == FormMeasure::kTop || which == FormMeasure::kLeft;
  if (moved && !ElementsFitOnSheet(*layout, form)) return false;
  layout->form = form;
  return true;
}

double BackgroundPreviewScale(const AppRect& form, std::int32_t fieldWidth, std::int32_t fieldHeight) {
  const double across = static_cast<double>(form.right - form.left) / std::max(1, fieldWidth);
  const double down = static_cast<double>(form.bottom - form.top) / std::max(1, fieldHeight);
  return std::max({across, down, kLeastScale});
}

std::vector<gdi::RECT> BackgroundTiles(const gdi::RECT& frame, std::int32_t pictureWidth, std::int32_t pictureHeight,
                                       double scale) {
  std::vector<gdi::RECT> tiles;
  if (pictureWidth <= 0 || pictureHeight <= 0) return tiles;
  const std::int32_t w = TileLength(pictureWidth, std::max(scale, kLeastScale));
  const std::int32_t h = TileLength(pictureHeight, std::max(scale, kLeastScale));
  for (std::int32_t top = frame.top; top < frame.bottom; top += h)
    for (std::int32_t left = frame.left; left < frame.right; left += w) tiles.push_back({left, top, left + w, top + h});
  return tiles;
}
