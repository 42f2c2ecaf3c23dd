// The framed date fields of the analysis dialogs: the box with its date,
// the edit filled with a date, and a typed date taken.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

// The framed box of field `field` of window `own` with the date's text
// unless withText is false (while an edit shows over it).
void DateBox_Draw(std::int32_t field, std::int32_t own, DayNumber day, bool withText);
// The edit's text for the date.
sys::CString DateBox_EditText(DayNumber day);
// Takes the typed date into *day; false (the date kept) when it is refused.
bool DateBox_TakeTyped(DayNumber* day);
