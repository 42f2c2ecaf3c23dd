// The designer canvas's coordinates and grid: layout values (thousandths
// of an inch from the form rectangle's top-left) to canvas pixels and back,
// the scroll origins, the scroll step, the grid spacing and the invalidated
// area of an element.
#pragma once

#include <cstdint>

#include "forms/designer/designer_state.h"

// Canvas x (y) of a layout x (y), the form's sheet position included.
std::int32_t LayoutXToPixels(const DesignerState& state, std::int32_t x);
std::int32_t LayoutYToPixels(const DesignerState& state, std::int32_t y);
// A pixel distance as thousandths of an inch on its axis.
std::int32_t PixelsToLayoutX(const DesignerState& state, std::int32_t d);
std::int32_t PixelsToLayoutY(const DesignerState& state, std::int32_t d);
// A canvas point as a layout point.
void PixelsToLayoutPoint(const DesignerState& state, std::int32_t px, std::int32_t py, std::int32_t* x,
                         std::int32_t* y);
AppRect LayoutRectToPixels(const DesignerState& state, const AppRect& rect);

// The screen's pixels per inch as the canvas uses them: 80 on both axes
// when either reads as 0.
void UsableScreenScale(std::int16_t horizontal, std::int16_t vertical, std::int16_t* x, std::int16_t* y);
// A quarter inch of pixels, at least 1.
std::int32_t DesignerScrollStep(std::int32_t pixelsPerInch);
// The step count keeping the scrolled extent of the old step and count.
std::int32_t RecountScrollSteps(std::int32_t oldStep, std::int32_t oldCount, std::int32_t newStep);
// The scroll origins from the scrolled areas' edges, steps and positions,
// and the form rectangle's top-left in canvas pixels.
void ComputeDesignerOffsets(DesignerState* state, std::int32_t areaLeft, std::int32_t stepX, std::int32_t positionX,
                            std::int32_t areaTop, std::int32_t stepY, std::int32_t positionY);

// The grid spacing in inches of the grid index.
double GridSpacingInches(std::int32_t index, bool metric);

// Invalidates the element's area on the canvas: its pixel rectangle with a
// margin for its handles and pen, clipped to the canvas.
void InvalidateDesignerElement(const DesignerState& state, const FormElement& element);
void InvalidateDesignerCanvas(const DesignerState& state);
