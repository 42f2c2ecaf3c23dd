#include "core/failure.h"

std::int32_t ProgramFailureFlag = 0;

std::int32_t* GetFailureFlagAddress() { return &ProgramFailureFlag; }
