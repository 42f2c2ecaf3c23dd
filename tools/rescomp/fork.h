// The resource-file container: a 16-byte header (data offset, map offset,
// data length, map length, big-endian), the data area (each resource a
// 4-byte length and its bytes) and the map (header copy, two reserved words,
// the type-list and name-list offsets, the type list, the reference lists).
#pragma once

#include <string>
#include <vector>

#include "compile.h"

namespace rescomp {

// The file's bytes. Types are listed in the order of their first resource,
// and resources within a type in source order; the data area follows the
// same order, so that dumping and compiling again gives the same bytes.
bool WriteResourceFork(const std::vector<BuiltResource>& resources, std::string* bytes, std::string* error);

// The resources of a file, in map order; false when an offset, count or
// length does not fit the file.
bool ReadResourceFork(const std::string& bytes, std::vector<BuiltResource>* resources, std::string* error);

}  // namespace rescomp
