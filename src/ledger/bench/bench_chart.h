// Account records for the ledger benchmarks' charts, written as the accounts
// window stores them.
#pragma once

#include <cstdint>

// A new account record inside the caller's update: its classification,
// number, level, header or detail, parent account (0 for none), the
// classification's default type and normal side, and a name made of its
// classification and number. Returns its id.
std::int32_t NewAccountRecord(std::int16_t classification, std::int32_t number, std::int16_t level, bool header,
                              std::int32_t parent);
