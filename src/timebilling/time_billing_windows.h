// What the time-billing windows share: the texts of an activity's fields,
// numbers with fixed decimals, the job check of a slip, the drawing of the shown fields' texts and
// the opening of a window kind whose controller the kind's slot keeps.
#pragma once

#include <cstdint>
#include <string>

#include "windows/window_controller.h"

// The text at the offset of the activity's record; empty for none.
std::string ActivityRecordText(std::int32_t activityId, int offset);
std::string FixedDecimals(double value, int decimals);
// A job that exists and is no header job, as a slip's job must be.
bool IsDetailJob(std::int32_t jobId);

// Draws each shown field's FieldText but the one in edit, right-aligned
// where rightAligned says so.
void DrawShownFieldTexts(WindowController& window, bool (*rightAligned)(std::int32_t fieldId));

// Opens the kind's window through its controller (made by make when the
// kind has none) with the parameter; a controller whose window did not
// open is dropped.
void OpenTimeBillingWindow(std::int32_t kind, WindowController* (*make)(), std::int32_t parameter);
// The same, opening the window as its menu item does (OnOpen).
void OpenTimeBillingWindowFresh(std::int32_t kind, WindowController* (*make)());
