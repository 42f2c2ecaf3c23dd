// The in-place edits of a field that names a payroll tax (by its code, at
// most four capitals, from a record list of taxes) or a state record (by
// its two-letter code, from record list 51). End turns the typed code into
// the record's id: an empty field left by a click names none, an unchanged
// code keeps the record, one match or an exact one is taken, anything else
// opens the lookup list and keeps the edit open (the failure flag). A tax
// field refuses every entry while payroll is not set up.
#pragma once

#include <cstdint>

void EditPayrollTaxField(bool begin, std::int16_t list, std::int32_t* tax);
void EditStateField(bool begin, std::int32_t* state);
