// The pairing of an import file's columns with the import kind's fields
// that every importer reads its records through: the field a column feeds,
// after the user matched them.
#pragma once

#include <cstdint>

#include "interchange/import_run.h"

// The field number the column (from 1) feeds, or 0 when it feeds none.
std::int16_t ImportFieldOfColumn(const ImportFieldList& fields, std::int32_t column);
