// The rules of the form setup window: the form rectangle's top, left,
// height and width as typed (in thousandths of an inch), kept on the
// 20-inch sheet together with every element that prints (elements sit
// relative to the form's top-left), and the background picture's preview,
// scaled down so the form fits the preview field and tiled from its
// top-left. The preview's scale is never below a thousandth (an empty form
// has no size to divide by) and a tile never below a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/form_layout.h"
#include "gfx/gdi.h"

constexpr std::int32_t kFormSheetLimit = 20000;

enum class FormMeasure { kTop, kLeft, kHeight, kWidth };
// True when the form rectangle took the value; false (the rectangle kept:
// the window says the value is too large) when it is above the sheet, the
// moved form would leave it or a move would take a printing element off.
bool SetFormMeasurement(FormLayout* layout, FormMeasure which, std::int32_t value);
// Whether every element that is neither inactive, hidden nor the
// background picture lies on the sheet inside a form at that rectangle.
bool ElementsFitOnSheet(const FormLayout& layout, const AppRect& form);

// Thousandths of the form per preview pixel: the larger of width and
// height over the field's, at least 0.001.
double BackgroundPreviewScale(const AppRect& form, std::int32_t fieldWidth, std::int32_t fieldHeight);
// The tiles of a picture of the natural size scaled by 1 / scale over the
// frame, row by row from its top-left until the rows pass its bottom.
std::vector<gdi::RECT> BackgroundTiles(const gdi::RECT& frame, std::int32_t pictureWidth, std::int32_t pictureHeight,
                                       double scale);
