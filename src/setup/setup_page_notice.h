// The check-window notice a set-up page's stores send its kind, here and in
// the programs of other users: the page checks what it shows against what
// is stored (a parameter names what changed).
#pragma once

#include <cstdint>

void NotifySetupPage(std::int32_t kind, std::int16_t parameter, std::int64_t value);
