// Small pieces the designer's windows share: the message for a measurement
// past the sheet, a whole-client repaint after a page change, and whether a
// field of the window is enabled.
#pragma once

#include <cstdint>

// String list 4020 item 4 (metric) or 5 (inches), with the program-wide
// failure flag set so that the field stays in edit.
void ReportMeasurementTooLarge();
// The whole client erased and drawn again: a page change leaves nothing
// behind.
void RepaintWindowClient(std::int32_t own);
bool WindowFieldEnabled(std::int32_t own, std::int32_t id);
