// The placement rules of the form designer (designer_placement.h).
#include "forms/designer/designer_placement.h"

#include <algorithm>
#include <cmath>

#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_geometry.h"

namespace {

constexpr std::int32_t kFillShortfall = 90;
constexpr std::int32_t kPlacedOffset = 250;

// The span low..high of the element along one axis placed against the
// form's span min..max, keeping its length.
void KeepSpanInForm(std::int32_t* low, std::int32_t* high, std::int32_t min, std::int32_t max, bool pastEndAt) {
  const std::int32_t length = *high - *low;
  if (*low < min) {
    *low = min;
  } else if (pastEndAt ? *low >= max : *low > max) {
    *low = max - length;
  }
  *high = *low + length;
}

void FillSpan(std::int32_t* low, std::int32_t* high, std::int32_t min, std::int32_t max) {
  *low = min;
  *high = max > kFillShortfall ? max - kFillShortfall : max;
}

}  // namespace

void KeepElementInForm(FormElement* element, const AppRect& form) {
  AppRect& rect = element->rect;
  AppRect_Offset(&rect, form.left, form.top);
  const bool tall = RectHeight(rect, false) >= RectHeight(form, false);
  const bool wide = RectWidth(rect, false) >= RectWidth(form, false);
  if (tall) FillSpan(&rect.top, &rect.bottom, form.top, form.bottom);
  if (wide) FillSpan(&rect.left, &rect.right, form.left, form.right);
  KeepSpanInForm(&rect.top, &rect.bottom, form.top, form.bottom, false);
  KeepSpanInForm(&rect.left, &rect.right, form.left, form.right, true);
  AppRect_Offset(&rect, -form.left, -form.top);
}

void KeepElementOnSheet(FormElement* element, const AppRect& form) {
  AppRect& rect = element->rect;
  if (form.left + rect.right > kDesignerSheetLimit) AppRect_Offset(&rect, kDesignerSheetLimit - form.left - rect.right, 0);
  if (form.left + rect.left < 0) AppRect_Offset(&rect, -(form.left + rect.left), 0);
  if (form.top + rect.bottom > kDesignerSheetLimit) AppRect_Offset(&rect, 0, kDesignerSheetLimit - form.top - rect.bottom);
  if (form.top + rect.top < 0) AppRect_Offset(&rect, 0, -(form.top + rect.top));
  // A form lying far off the sheet cannot hold the element on it: its
  // coordinates still stay within what a layout file holds.
  const std::int32_t right = std::max(rect.left, rect.right);
  const std::int32_t bottom = std::max(rect.top, rect.bottom);
  if (right > kDesignerSheetLimit) AppRect_Offset(&rect, kDesignerSheetLimit - right, 0);
  if (bottom > kDesignerSheetLimit) AppRect_Offset(&rect, 0, kDesignerSheetLimit - bottom);
  // A damaged form (its sides the wrong way round) can push an edge anywhere:
  // no edge leaves the sheet's size either way.
  for (std::int32_t* edge : {&rect.left, &rect.top, &rect.right, &rect.bottom}) {
    *edge = std::clamp(*edge, -kDesignerSheetLimit, kDesignerSheetLimit);
  }
}

// A difference in thousandths truncated as if worked exactly: the binary
// fractions' rounding error is taken off first, so that a move of exactly
// 115 thousandths is not made 114 and the element lands on its grid point.
std::int32_t TruncatedThousandths(double value) {
  constexpr double kNoise = 1e-6;
  return static_cast<std::int32_t>(value < 0 ? value - kNoise : value + kNoise);
}

void SnapElementToGrid(FormElement* element, const AppRect& form, double spacing, bool metric) {
  const double unit = metric ? 2.54 : 1.0;
  const double g = spacing * unit;
  const double left = element->rect.left / 1000.0 * unit;
  const double top = element->rect.top / 1000.0 * unit;
  const double snappedLeft = RoundHalfAwayFromZero(left / g) * g;
  const double snappedTop = RoundHalfAwayFromZero(top / g) * g;
  const std::int32_t dx = TruncatedThousandths((snappedLeft - left) / unit * 1000.0);
  const std::int32_t dy = TruncatedThousandths((snappedTop - top) / unit * 1000.0);
  AppRect_Offset(&element->rect, dx, dy);
  StepElementIntoForm(element, form, spacing);
}

void StepElementIntoForm(FormElement* element, const AppRect& form, double spacing) {
  const std::int32_t width = RectWidth(form, false);
  const std::int32_t height = RectHeight(form, false);
  AppRect& rect = element->rect;
  if (RectWidth(rect, false) >= width || RectHeight(rect, false) >= height) return;
  const auto step = static_cast<std::int32_t>(spacing * 1000.0);
  if (step <= 0) return;
  while (rect.top < 0) AppRect_Offset(&rect, 0, step);
  while (rect.left < 0) AppRect_Offset(&rect, step, 0);
  while (rect.top > height || rect.bottom > height) AppRect_Offset(&rect, 0, -step);
  while (rect.left > width || rect.right > width) AppRect_Offset(&rect, -step, 0);
}

double DesignerGridSpacing(const DesignerState& state) { return GridSpacingInches(state.grid.index, state.grid.metric); }

bool DesignerSnaps(const DesignerState& state) { return state.grid.snap && DesignerGridSpacing(state) > 0; }

bool IsLineBand(std::uint32_t band) {
  return band == kFormBandLines || band == kFormBandKept || band == kFormBandVoucherLines;
}

void ConstrainPlacedElement(const DesignerState& state, FormElement* element, bool offset, bool noSnap) {
  const AppRect form = state.layout ? state.layout->form : AppRect{0, 0, 0, 0};
  KeepElementInForm(element, form);
  if (offset) AppRect_Offset(&element->rect, kPlacedOffset, kPlacedOffset);
  KeepElementOnSheet(element, form);
  if (!noSnap && DesignerSnaps(state)) SnapElementToGrid(element, form, DesignerGridSpacing(state), state.grid.metric);
}
