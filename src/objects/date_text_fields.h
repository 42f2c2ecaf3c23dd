// The field procedures of date and plain text fields: on display they put
// the stored value's text into the edit and set its keys; on commit they
// take the typed value into the caller's place, after the date checks where
// the field asks for them, or refuse it with a message and the failure flag
// (the caller's places then keep their values and the edit stays open).
// Date procedures read the date the edit validation parsed, not the text.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

// Fills the edit with the date (empty for 0); variant 1 lets it be empty.
void DateField_Display(DayNumber date, std::int32_t yearEnd, std::int32_t variant);
// Takes the parsed date only when the text was changed.
void WarnedDateField_Handle(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd);
// Warns of a changed date after today, then takes it.
void WarnedDateField_HandleChecked(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd);
// Checks a changed date against the date rules; the year-end flag becomes 0.
void DateField_HandleChecked(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n);
// Checks a date or flag that changed; takes both when the checks pass.
void DateField_HandleValidated(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n);
// As DateField_HandleValidated, within the payroll year first.
void PayrollDateField_Handle(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n);

// Year, month and day with leading zeros, joined by the date separator.
sys::CString FormatDateKey(DayNumber day);
// A date that must be one of the dates of lookup list 280; a date the list
// does not hold opens the list.
void ListDateField_Handle(std::int32_t mode, DayNumber date, DayNumber* out);

// A payroll category of lookup list 53, 56 or 77, typed by its name.
void PayrollCategoryField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);

// Shape 1: one line of at most length characters; other shapes that many
// lines.
void TextField_Handle(std::int32_t mode, sys::CString* text, std::int32_t shape, std::int32_t length);
// Refuse a text of blanks only.
void RequiredTextField_Handle(std::int32_t mode, sys::CString* text);
void RequiredShortTextField_Handle(std::int32_t mode, sys::CString* text);
void NumberTextField_Handle(std::int32_t mode, sys::CString* text);
void NumberTextField_HandleEx(std::int32_t mode, std::int32_t ignored, sys::CString* text);
void CodeTextField_Handle(std::int32_t mode, sys::CString* text);
