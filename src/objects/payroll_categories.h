// What the business objects read of a payroll category (record type 24):
// its name and type code, and whether its lines take hours. The category
// itself is kept by the payroll area; these readers only look.
//
// Payroll category: 12 type code (16-bit, the record's kind), 16 flag word
// (bit 0 and bit 1 tell an hourly wage), 32 name (31 characters), 68 a
// wage's rate multiplier or another kind's basis percentage, 76 a wage's
// fixed hourly rate.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kRecordTypePayrollCategory = 24;

namespace payroll_category {
constexpr int kTypeCode = 12;
constexpr int kFlags = 16;
constexpr int kName = 32;
constexpr int kNameLength = 32;
constexpr int kSize = kName + kNameLength;
constexpr int kFirstAccount = 20;   // the liability account (taxes: linked account 23)
constexpr int kSecondAccount = 24;  // the expense account of expenses
constexpr int kUseCount = 28;       // how many categories name this one as a basis
constexpr int kRateMultiplier = 68;
constexpr int kTaxCode = 72;        // tax categories: the tax's four-character code
constexpr int kFixedRate = 76;
constexpr int kSalaryHours = 86;    // hourly wages, 16-bit: not 0 when their hours reduce a salary
constexpr int kCalculationBasis = 100;
constexpr int kLimitBasis = 104;
constexpr int kLinkedState = 132;   // expenses of mode 2 or 3: their state record
constexpr int kFullSize = 140;
constexpr std::uint32_t kBasisRecordBit = 1u << 0;
constexpr std::uint32_t kCalculationShift = 6;
constexpr std::uint32_t kLimitShift = 8;
constexpr std::uint32_t kSalaryBit = 1u << 0;
constexpr std::uint32_t kHourlyBit = 1u << 1;
constexpr std::uint32_t kFixedRateBit = 1u << 5;
constexpr std::uint32_t kCalculationMask = 3;  // bits 6-7: 0 an amount entered, else computed
constexpr std::uint32_t kModeShift = 10;
constexpr std::uint32_t kModeMask = 7;
// Type codes.
constexpr std::int16_t kWages = 38;
constexpr std::int16_t kDeductions = 39;
constexpr std::int16_t kTaxes = 40;
constexpr std::int16_t kExpenses = 41;
constexpr std::int16_t kAccruals = 50;
constexpr std::int16_t kContributions = 205;
}  // namespace payroll_category

// Empty when the category cannot be used.
sys::CString PayrollCategory_GetName(std::int32_t category);
// A pay-line id taken negative counts by its magnitude; 0 for none and for
// the two marker ids.
std::int16_t PayrollCategory_GetTypeCode(std::int32_t category);
// The flag word; 0 when the category cannot be read.
std::uint32_t PayrollCategory_GetFlags(std::int32_t category);
// The mode, bits 10 to 12 of the flag word; -1 for none.
std::int32_t PayrollCategory_GetModeBits(std::int32_t category);
// Modes 1, 2, 3 and 6 count as employer expenses.
bool PayrollModeIsCounted(std::int32_t mode);
// An hourly wage or an accrual: its lines take hours.
bool IsHoursPayrollCategory(std::int32_t category);
// The basis wage category (type code 38, not selectable) named by item
// 5n + 1 of string list 552; 0 when none.
std::int32_t FindDefaultWageCategory(std::int32_t n);
