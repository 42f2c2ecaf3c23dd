// Small pieces the designer's windows share: the message for a measurement
// past the sheet, a whole-client repaint after a page change, whether a
// field of the window is enabled, and the program's numbered pictures drawn
// into fields.
#pragma once

#include <cstdint>

// String list 4020 item 4 (metric) or 5 (inches), with the program-wide
// failure flag set so that the field stays in edit.
void ReportMeasurementTooLarge();
// The whole client erased and drawn again: a page change leaves nothing
// behind.
void RepaintWindowClient(std::int32_t own);
bool WindowFieldEnabled(std::int32_t own, std::int32_t id);

// The program picture of the number, named by the designer's picture-name
// format (string list 20071 item 146), stretched into the window's field on
// the current port; nothing when the program has no such picture.
void DrawNumberedPictureInField(std::int32_t own, std::int32_t field, std::int32_t picture);
