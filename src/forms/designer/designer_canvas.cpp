// The designer canvas's coordinates and grid (designer_canvas.h).
#include "forms/designer/designer_canvas.h"

#include <algorithm>

#include "forms/designer/designer_geometry.h"
#include "win/painting.h"

namespace {

std::int32_t ScaleToPixels(std::int32_t origin, std::int32_t ppi, std::int32_t value) {
  return RoundHalfAwayFromZero(origin + static_cast<double>(ppi) * value / 1000.0);
}

}  // namespace

std::int32_t LayoutXToPixels(const DesignerState& state, std::int32_t x) {
  return ScaleToPixels(state.scrollX + state.formLeftPixels, state.ppiX, x);
}

std::int32_t LayoutYToPixels(const DesignerState& state, std::int32_t y) {
  return ScaleToPixels(state.scrollY + state.formTopPixels, state.ppiY, y);
}

std::int32_t PixelsToLayoutX(const DesignerState& state, std::int32_t d) {
  return RoundHalfAwayFromZero(d * 1000.0 / state.ppiX);
}

std::int32_t PixelsToLayoutY(const DesignerState& state, std::int32_t d) {
  return RoundHalfAwayFromZero(d * 1000.0 / state.ppiY);
}

void PixelsToLayoutPoint(const DesignerState& state, std::int32_t px, std::int32_t py, std::int32_t* x,
                         std::int32_t* y) {
  *x = PixelsToLayoutX(state, px - state.scrollX - state.formLeftPixels);
  *y = PixelsToLayoutY(state, py - state.scrollY - state.formTopPixels);
}

AppRect LayoutRectToPixels(const DesignerState& state, const AppRect& rect) {
  return AppRect{LayoutXToPixels(state, rect.left), LayoutYToPixels(state, rect.top),
                 LayoutXToPixels(state, rect.right), LayoutYToPixels(state, rect.bottom)};
}

void UsableScreenScale(std::int16_t horizontal, std::int16_t vertical, std::int16_t* x, std::int16_t* y) {
  const bool unknown = horizontal == 0 || vertical == 0;
  *x = unknown ? std::int16_t{80} : horizontal;
  *y = unknown ? std::int16_t{80} : vertical;
}

std::int32_t DesignerScrollStep(std::int32_t pixelsPerInch) { return std::max(1, pixelsPerInch / 4); }

std::int32_t RecountScrollSteps(std::int32_t oldStep, std::int32_t oldCount, std::int32_t newStep) {
  newStep = std::max(1, newStep);
  return (newStep + oldStep * oldCount - 1) / newStep;
}

void ComputeDesignerOffsets(DesignerState* state, std::int32_t areaLeft, std::int32_t stepX, std::int32_t positionX,
                            std::int32_t areaTop, std::int32_t stepY, std::int32_t positionY) {
  state->scrollX = areaLeft - stepX * positionX + 2;
  state->scrollY = areaTop - stepY * positionY + 2;
  const AppRect form = state->layout ? state->layout->form : AppRect{0, 0, 0, 0};
  state->formLeftPixels = ScaleToPixels(0, state->ppiX, form.left);
  state->formTopPixels = ScaleToPixels(0, state->ppiY, form.top);
}

double GridSpacingInches(std::int32_t index, bool metric) {
  if (metric) {
    static constexpr double kCentimetres[] = {0.25, 0.5, 0.75, 1.0, 5.0};
    const double cm = index >= 0 && index < 5 ? kCentimetres[index] : 1.0;
    return cm / 2.54;
  }
  static constexpr double kInches[] = {0.125, 0.1875, 0.25, 0.3125, 0.375};
  return index >= 0 && index < 5 ? kInches[index] : 1.0;
}

void InvalidateDesignerElement(const DesignerState& state, const FormElement& element) {
  if (state.canvasWindow == nullptr) return;
  const std::uint32_t kind = FormElementKind(element);
  const bool small = kind == kFormElementData || kind == kFormElementText || kind == kFormElementPicture;
  const std::int32_t margin = small ? 4 : 2 * (element.font + 1) + 2;
  AppRect area = LayoutRectToPixels(state, element.rect);
  gdi::RECT rect{std::max(std::min(area.left, area.right) - margin, state.canvasRect.left),
                 std::max(std::min(area.top, area.bottom) - margin, state.canvasRect.top),
                 std::min(std::max(area.left, area.right) + margin, state.canvasRect.right),
                 std::min(std::max(area.top, area.bottom) + margin, state.canvasRect.bottom)};
  if (rect.left < rect.right && rect.top < rect.bottom) win::InvalidateRect(state.canvasWindow, &rect, win::TRUE);
}

void InvalidateDesignerCanvas(const DesignerState& state) {
  if (state.canvasWindow == nullptr) return;
  gdi::RECT rect{state.canvasRect.left, state.canvasRect.top, state.canvasRect.right, state.canvasRect.bottom};
  win::InvalidateRect(state.canvasWindow, &rect, win::TRUE);
}
