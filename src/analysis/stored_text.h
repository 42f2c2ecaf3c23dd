// A text kept in a record field of a fixed width, which a full field
// leaves without its terminator.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

sys::CString StoredFieldText(const std::uint8_t* record, int offset, int width);
