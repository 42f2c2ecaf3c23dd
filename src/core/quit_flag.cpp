/*
 * Holds the single process-wide quit flag, zero until something sets it.
 */
#include "core/quit_flag.h"

std::int32_t QuitFlag = 0;
