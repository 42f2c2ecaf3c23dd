// The program-file resources as C++ source: constant data and a table that
// registers itself with the platform's program-resource lookup when the
// program starts.
#pragma once

#include <string>
#include <vector>

#include "compile.h"

namespace rescomp {

std::string ProgramTableSource(const std::vector<ProgramEntry>& entries);

}  // namespace rescomp
