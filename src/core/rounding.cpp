// Rounding of doubles to steps and to decimals.
#include "core/rounding.h"

#include <cmath>

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

double DecimalStep(std::int32_t decimals) {
  double step = 1.0;
  for (std::int32_t i = 0; i < decimals; ++i) step /= 10.0;
  return step;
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
  const double step = DecimalStep(decimals);
  const double r = RoundValue(x, step, 5);
  if (step * 0.5 > std::fabs(r)) return 0.0;
  return r;
}

double TruncateToDecimals(std::int32_t decimals, double x) {
  return RoundValue(x, DecimalStep(decimals), 10);
}

double RoundUpToDecimals(std::int32_t decimals, double x) {
  return RoundValue(x, DecimalStep(decimals), 0);
}

double NegateIf(std::int32_t flag, double x) { return flag ? -x : x; }
