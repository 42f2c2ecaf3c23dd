// Rounding of doubles to steps and to decimals.
#include "core/rounding.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
// From 2^52 on every double is a whole number; below it, adding 2^52 and
// taking it away again rounds a non-negative double to the nearest whole.
constexpr double kWholeFrom = 4503599627370496.0;  // 2^52

// Powers of ten a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int32_t kMostExactDecimals = 22;

// Units in the last place that a value may stand off the decimal it stands
// for: a decimal read from text is within half a unit, and a product or
// quotient of two such decimals (three roundings) within two in all but the
// rarest cases. A decimal of 15 significant digits lies at least four units
// from any rounding point it is not on, so none is moved across one.
constexpr double kLastPlaceTolerance = 2.0;

double DecimalStep(std::int32_t decimals) {
  double step = 1.0;
  for (std::int32_t i = 0; i < decimals; ++i) step /= 10.0;
  return step;
}

// The unit in the last place of a non-negative finite double (the smallest
// subnormal for 0 and subnormals).
double UnitInLastPlace(double magnitude) {
  const std::uint64_t exponent = std::bit_cast<std::uint64_t>(magnitude) & 0x7ff0000000000000u;
  if (exponent <= 0x0340000000000000u) return 4.9406564584124654e-324;
  return std::bit_cast<double>(exponent - 0x0340000000000000u);  // 2^(e - 52)
}

// floor(q) without a library call below 2^52.
double FloorOf(double q) {
  if (!(q < kWholeFrom)) return std::floor(q);
  const double nearest = (q + kWholeFrom) - kWholeFrom;
  return nearest > q ? nearest - 1 : nearest;
}

// Whether x, just below the half between two steps of n decimals, stands
// for a decimal that is not that half. The shortest decimal that reads back
// as x tells: one of up to 16 significant digits that lies two units of its
// last digit or more below the half is a decimal typed or stored as it is
// and rounds as its digits say. One within a unit, or one that needs 17
// digits, is taken for the result of arithmetic on decimals, whose error
// the tolerance allows for.
bool IsOffTheHalf(std::int32_t n, double magnitude) {
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  char digits[24];
  int count = 0;
  const char* at = text;
  for (; at < written.ptr && *at != 'e'; ++at)
    if (*at != '.') digits[count++] = *at;
  if (count > 16) return false;
  if (at < written.ptr && *++at == '+') ++at;
  int exponent = 0;
  std::from_chars(at, written.ptr, exponent);
  // The digits from the first place past the n decimals on, against the
  // half: a 5 followed by zeros.
  const int first = exponent + 1 + n;  // index of that place among the digits
  if (first < 0 || first >= count) return true;
  std::int64_t tail = 0, half = 5;
  for (int i = first; i < count; ++i) {
    tail = tail * 10 + (digits[i] - '0');
    if (i > first) half *= 10;
  }
  return half - tail >= 2;
}

// x to n decimals under a mode of RoundQuotient, for x that is not the
// double nearest to a decimal of n decimals. The scaled value |x| x 10^n is
// taken exactly (the power of ten is exact and the product's rounding error
// is recovered with a fused multiply-add); a fraction within the tolerance
// of a whole number or of the half is taken as exactly there. The tolerance
// never reaches half a step: where it would, the value no longer tells the
// decimals at that step apart (16 or more significant digits), the nearest
// whole number of steps is taken, and the half test narrows so that it
// never overlaps it. The result is the whole quotient divided by the same
// power: the double nearest to the decimal result.
double RoundInexactDecimal(std::int32_t n, double x, std::int32_t mode) {
  if (n > kMostExactDecimals) return RoundValue(x, DecimalStep(n), mode);
  const double power = kPowersOfTen[n];
  const double magnitude = std::fabs(x);
  const double q = magnitude * power;
  const double productError = std::fma(magnitude, power, -q);
  double whole = FloorOf(q);
  double f = (q - whole) + productError;
  if (f < 0) {
    whole -= 1;
    f += 1;
  }
  double g = kLastPlaceTolerance * UnitInLastPlace(magnitude) * power;
  if (g < kEpsilon) g = kEpsilon;
  const double wholeTolerance = g < 0.5 ? g : 0.5;
  const double halfTolerance = g < 0.5 - wholeTolerance ? g : 0.5 - wholeTolerance;
  if (f >= 1 - wholeTolerance) {
    whole += 1;  // a whole number the binary error put just below
  } else if (mode == 5) {
    if (f >= 0.5 || (f >= 0.5 - halfTolerance && !IsOffTheHalf(n, magnitude))) whole += 1;
  } else if (mode == 0) {
    if (f > wholeTolerance) whole += 1;
  }
  const double r = whole / power;
  return x < 0 ? -r : r;
}

// x to n decimals under a mode. A value that is already the double nearest
// to a decimal of n decimals is that decimal in every mode and comes back as
// it is (without a sign on zero): the common case of amounts rounded
// before, answered with one product, one quotient and no call.
inline double RoundDecimal(std::int32_t decimals, double x, std::int32_t mode) {
  const std::int32_t n = decimals < 0 ? 0 : decimals;
  if (n <= kMostExactDecimals) {
    const double power = kPowersOfTen[n];
    const double magnitude = std::fabs(x);
    const double q = magnitude * power;
    if (q < kWholeFrom) {
      const double nearest = (q + kWholeFrom) - kWholeFrom;
      if (nearest / power == magnitude) return x < 0 ? -magnitude : magnitude;
    }
  }
  return RoundInexactDecimal(n, x, mode);
}

}  // namespace

double RoundQuotient(double x, double step, std::int32_t mode) {
  const bool negative = x < 0;
  const double s = std::fabs(step);
  const double m = std::abs(mode);
  if (s < kEpsilon) return x;
  double q = std::fabs(x) / s;
  const double f = std::fmod(q, 1.0);
  double g = kEpsilon;
  if (q > 1) {
    g = q * kEpsilon;
    if (m / 10 < g) g /= 10;
  }
  if (m >= 10) {
    q += g;
  } else if (m == 0) {
    if (f > g) q += 1;
  } else if (f > m / 10 - g) {
    q += 1;
  }
  const double r = std::floor(q);
  return negative ? -r : r;
}

double RoundValue(double x, double step, std::int32_t mode) {
  const double s = std::fabs(step);
  if (s < kEpsilon) return x;
  return RoundQuotient(x, s, mode) * s;
}

double RoundToDecimals(std::int32_t decimals, double x) {
  const double r = RoundDecimal(decimals, x, 5);
  return r == 0 ? 0.0 : r;  // never -0.0
}

double TruncateToDecimals(std::int32_t decimals, double x) { return RoundDecimal(decimals, x, 10); }

double RoundUpToDecimals(std::int32_t decimals, double x) { return RoundDecimal(decimals, x, 0); }

double NegateIf(std::int32_t flag, double x) { return flag ? -x : x; }
