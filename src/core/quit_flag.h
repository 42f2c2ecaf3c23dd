// The program's quit flag: a failing start-up step or an answer that ends the
// program sets it; later steps and the main loop test it instead of
// unwinding.
#pragma once

#include <cstdint>

extern std::int32_t QuitFlag;
