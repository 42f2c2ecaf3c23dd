// Rounding of doubles to steps and to decimals.
#include "core/rounding.h"

#include <cmath>

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

// Powers of ten a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int32_t kMostExactDecimals = 22;

double DecimalStep(std::int32_t decimals) {
  double step = 1.0;
  for (std::int32_t i = 0; i < decimals; ++i) step /= 10.0;
  return step;
}

// x to n decimals under a mode of RoundQuotient. The scaled value |x| x 10^n
// is taken exactly (the power of ten is exact and the product's rounding
// error is recovered with a fused multiply-add), so the only error left is
// x's own: the decimal the user meant lies within a unit in the last place
// of x, scaled by the same power. A fraction within that of a whole number
// or of the half is taken as exactly there; a wider tolerance would move
// amounts of eleven or more digits across the rounding point. The result is
// the whole quotient divided by the same power: the double nearest to the
// decimal result.
double RoundDecimal(std::int32_t decimals, double x, std::int32_t mode) {
  std::int32_t n = decimals < 0 ? 0 : decimals;
  if (n > kMostExactDecimals) return RoundValue(x, DecimalStep(n), mode);
  const double power = kPowersOfTen[n];
  const double magnitude = std::fabs(x);
  const double q = magnitude * power;
  const double productError = std::fma(magnitude, power, -q);
  double whole = std::floor(q);
  double f = (q - whole) + productError;
  if (f < 0) {
    whole -= 1;
    f += 1;
  }
  const double unit = std::nextafter(magnitude, HUGE_VAL) - magnitude;
  const double g = std::fmax(unit * power, kEpsilon);
  if (f >= 1 - g) {
    whole += 1;  // a whole number the binary error put just below
  } else if (mode == 5) {
    if (f >= 0.5 - g) whole += 1;
  } else if (mode == 0) {
    if (f > g) whole += 1;
  }
  const double r = whole / power;
  return x < 0 ? -r : r;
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
