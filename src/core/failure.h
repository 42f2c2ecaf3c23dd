// The program-wide failure flag: a failing operation sets it, the operations
// that follow test it and do nothing.
#pragma once

#include <cstdint>

extern std::int32_t ProgramFailureFlag;

std::int32_t* GetFailureFlagAddress();
