// The in-place edit of a field that names a payroll category chosen from a
// numbered record list. Begin puts the category's name into the edit, with
// the prompt and lookup list of the record list; end turns the typed text
// into a category id. A text that names no category of the list, or
// several, opens the lookup list and keeps the edit open (the failure flag).
#pragma once

#include <cstdint>

// begin: start the edit with the current category; else end it, leaving
// the chosen category in out (0 for an empty text left by a click).
void EditPayrollCategoryField(bool begin, std::int32_t current, std::int16_t list, std::int32_t* out);
