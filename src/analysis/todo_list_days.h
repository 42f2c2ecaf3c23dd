// The days column of the To Do List: how many days a document, recurring
// entry or follow-up is late, counted from today, or on the discount tab how
// many days of discount are left. Due dates, discount dates, next dates and
// follow-up dates are first moved back over the business calendar's closed
// days, except the due date of an open sale.
#pragma once

#include <cstdint>

#include "core/dates.h"

// False, with *days left alone, when the row shows no days: the record
// cannot be read, the date counted from is 0, a recurring entry does not
// repeat, or the tab (6, 7 and any other) has no days column.
bool ToDoList_RowDays(std::int32_t tab, std::int32_t recordId, DayNumber today, std::int32_t* days);

// The document date moved by the terms' rule and their discount days (or
// balance-due days), not moved over closed days; the document date itself
// without terms.
DayNumber ToDoList_TermsDate(std::int32_t termsId, DayNumber documentDate, bool discount);
