// What the business objects read of a payroll tax (record type 23): its
// name, for the lists and lookups that offer taxes. The taxes themselves
// are kept by the payroll area.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

namespace payroll_tax {
constexpr std::int16_t kRecordType = 23;
constexpr int kName = 28;
constexpr int kNameLength = 32;
constexpr int kFlags = 68;  // bits 0-1: 2 for a local tax
constexpr int kCode = 72;   // four characters
}  // namespace payroll_tax

// Empty when there is no such tax.
sys::CString PayrollTax_GetName(std::int32_t tax);
