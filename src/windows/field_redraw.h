// Redrawing the fields that show one field of one record.
#pragma once

#include <cstdint>

// Redraws at once every field of this program's windows that shows the
// field of the record. No window shows record fields yet, so there is
// nothing to redraw.
void RedrawFieldOfRecord(std::int32_t fieldId, std::int32_t recordId);
