// Rounding of amounts, quantities and rates. Every value is a double and
// passes through these routines.
//
// Policy: rounding works on the magnitude, so halves go away from zero. A
// fraction within a relative tolerance (2^-52 times the quotient) of the
// rounding point counts as reaching it, which absorbs the binary error of
// decimal values such as 1.005. RoundToDecimals never answers -0.0: a value
// that rounds to nothing comes back as +0.0. The decimal forms answer a
// value that is already the double nearest to a decimal of the wanted
// decimals as it is; any other they scale by an exact power of ten, take
// the scaled value exactly, allow two units in the last place of the value
// (scaled) at the half and at whole numbers in every mode, the error a
// product or quotient of two decimals carries, never reaching half a step,
// and answer the double nearest to the decimal result (1.0005 to 3 decimals
// gives 1.001). Every decimal of up to 15 significant digits is rounded as
// its digits say, at any magnitude, and so is a product or quotient of two
// decimals whose exact value the double can tell. Below the half, a value
// whose shortest decimal has 16 digits and lies two units of its last digit
// or more below the half rounds down as its digits say
// (-948760025047.6343 to 3 decimals gives -948760025047.634).
#pragma once

#include <cstdint>

// Modes: 0 rounds up (away from zero) unless within tolerance of a whole
// step; 1 to 9 round up fractions above mode / 10 (5 is half away from
// zero); 10 and above truncate toward zero. A negative mode acts as its
// absolute value.
double RoundQuotient(double x, double step, std::int32_t mode);
double RoundValue(double x, double step, std::int32_t mode);

double RoundToDecimals(std::int32_t decimals, double x);
double TruncateToDecimals(std::int32_t decimals, double x);
double RoundUpToDecimals(std::int32_t decimals, double x);

double NegateIf(std::int32_t flag, double x);
