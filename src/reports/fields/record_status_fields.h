// The active or inactive word of a row whose record type follows the
// loaded report's record list: locations, accounts, cards, items and jobs.
#pragma once

#include <cstdint>

void RecordStatusWordField(std::int32_t rowId, char* out);  // 26482, 27385, 27520
