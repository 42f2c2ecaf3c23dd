#include "windows/field_redraw.h"

void RedrawFieldOfRecord(std::int32_t, std::int32_t) {}
