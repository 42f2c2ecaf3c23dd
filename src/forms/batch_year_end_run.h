// The year-end forms' steps of a forms batch run: every marked employee
// (employee year-end and summary forms) or vendor (vendor year-end forms)
// must have its tax identification number, and each marked employee
// without a W-2 record gets one before the forms print.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int16_t kEmployeeWithoutTaxIdItem = 82;
constexpr std::int16_t kVendorWithoutTaxIdItem = 85;

// The message (of string list 4000) refusing the run of the group's marked
// cards; 0 when the run may go on.
std::int16_t YearEndRunRefusal(std::int32_t group, const std::vector<std::int32_t>& cards);
// For the employee groups: a W-2 record for each card without one, each in a transaction of its own inside one update; false when that
// failed.
bool CreateMissingYearEndForms(std::int32_t group, const std::vector<std::int32_t>& cards);
