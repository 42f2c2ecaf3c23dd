// The kinds each procedure table holds an entry for (procedure_tables.cpp).
#pragma once

#include <cstdint>

#include "windows/window_table.h"

// Whether the position holds a table of 252 kind entries (1 to 24 without
// 12, 15 and 18).
bool IsKindTable(std::int32_t table);
