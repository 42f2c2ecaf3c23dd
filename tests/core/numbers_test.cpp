#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <random>
#include <string>

#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "intl_test_support.h"

namespace {

struct RoundCase {
  std::int32_t decimals;
  double x;
  double expected;
};

TEST(RoundToDecimals, HalfAwayFromZeroWithTolerance) {
  const RoundCase cases[] = {
      {2, 2.675, 2.68},  {2, 1.005, 1.01},  {2, -1.005, -1.01}, {2, 0.125, 0.13},
      {0, -2.5, -3.0},   {0, 2.5, 3.0},     {0, 2.4999, 2.0},    {2, 1234567.125, 1234567.13},
      {3, 1.0005, 1.001},      {-1, 15.5, 16.0},    {4, 0.00005, 0.0001},
      {2, 99999999999.995, 100000000000.0},
  };
  for (const RoundCase& c : cases) {
    EXPECT_DOUBLE_EQ(RoundToDecimals(c.decimals, c.x), c.expected) << c.decimals << " " << c.x;
  }
}

// A decimal written as text: units with scale digits after the point.
std::string DecimalText(std::int64_t units, int scale, bool negative) {
  std::string digits = std::to_string(units);
  if (static_cast<int>(digits.size()) <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  if (scale > 0) digits.insert(digits.size() - scale, ".");
  return (negative ? "-" : "") + digits;
}

// The digits of a text, without separators, signs or currency.
std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

class ExactDecimals : public intl_test::IntlFixture {};

// Amounts of up to 15 significant digits and magnitudes up to 10^12,
// written as decimals and read as doubles, rounded at 0 to 6 decimals in
// each mode and formatted, against the same rounding done on the decimal
// digits with integers. Amounts of 16 digits that once came out a unit off
// at the last decimal close the table.
TEST_F(ExactDecimals, EveryModeAndFormattingMatchDecimalArithmeticUpToATrillion) {
  LocalNumberFormat = {2, 3, 1, ".", ",", "$", 0, 0, 1};
  std::mt19937_64 random(20261214);
  int wrong = 0;
  for (int i = 0; i < 200000 && wrong < 10; ++i) {
    const int n = static_cast<int>(random() % 7);
    const int scale = n + static_cast<int>(random() % 4);                   // digits after the point
    const int whole = static_cast<int>(random() % 13);                      // digits before it, up to 10^12
    const int digits = std::min(15, whole + scale);
    if (digits == 0) continue;
    std::int64_t units = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(std::pow(10, digits)));
    if (random() % 4 == 0) units = units / 10 * 10 + 5;  // many halves
    const bool negative = random() % 2 == 1;
    const double x = std::stod(DecimalText(units, scale, negative));
    const std::int64_t cut = static_cast<std::int64_t>(std::pow(10, scale - n));
    const std::int64_t down = units / cut, rest = units % cut;
    const std::int64_t rounded = down + (2 * rest >= cut ? 1 : 0);
    const struct { const char* name; double got; std::int64_t steps; } modes[] = {
        {"round", RoundToDecimals(n, x), rounded},
        {"truncate", TruncateToDecimals(n, x), down},
        {"up", RoundUpToDecimals(n, x), down + (rest > 0 ? 1 : 0)},
    };
    for (const auto& m : modes) {
      const double expected = std::stod(DecimalText(m.steps, n, negative && m.steps != 0));
      if (m.got != expected) {
        ++wrong;
        ADD_FAILURE() << m.name << "(" << n << ", " << DecimalText(units, scale, negative) << ") gave " << m.got
                      << ", not " << expected;
      }
    }
    const std::string shown = DigitsOf(std::string(FormatCurrency(x, n, 0)));
    if (shown != DigitsOf(DecimalText(rounded, n, false))) {
      ++wrong;
      ADD_FAILURE() << "FormatCurrency(" << DecimalText(units, scale, negative) << ", " << n << ") shows " << shown;
    }
  }
  EXPECT_EQ(RoundToDecimals(6, 0.0289975), 0.028998);
  EXPECT_EQ(RoundUpToDecimals(2, 529.94), 529.94);
  EXPECT_EQ(TruncateToDecimals(6, 5.871375), 5.871375);
  EXPECT_EQ(RoundToDecimals(3, 427019030322.3683), 427019030322.368);
  EXPECT_EQ(RoundToDecimals(6, -976936945.3409661), -976936945.340966);
  EXPECT_EQ(TruncateToDecimals(4, 31180955508.14979), 31180955508.1497);
  EXPECT_EQ(RoundUpToDecimals(4, 261840975948.4964), 261840975948.4964);
  EXPECT_EQ(std::string(FormatCurrency(-8851688036294.55, 2, 0)), "-$8,851,688,036,294.55");
  EXPECT_EQ(RoundUpToDecimals(2, 0.1 + 0.2), 0.3) << "a sum's last-place error is not a cent";
  EXPECT_EQ(TruncateToDecimals(2, 0.7 - 0.1), 0.6);
}

// Amounts of 16 significant digits from 4.3e8 to 10^15, rounded at 3 to 6
// decimals to at most 15 digits, against the same rounding on the decimal
// digits. Left out, as the double cannot tell them: an amount whose double
// reads back as another decimal (two 16-digit decimals share a double
// there), and one a unit of its last digit below the half, whose double is
// also what a product of decimals on the half gives (and rounds as it).
// The table holds amounts a unit in the last place or two below the half,
// where the tolerance for arithmetic's error once moved them across it.
// (Truncating and rounding up keep that tolerance at whole steps, where a
// product of decimals lands as often as a 16-digit decimal.)
TEST(RoundToDecimals, SixteenDigitDecimalsRoundAsTheirDigitsAtLargeMagnitudes) {
  const RoundCase cases[] = {
      {3, -948760025047.6343, -948760025047.634}, {4, 9762605721.294348, 9762605721.2943},
      {3, 948760025047.6345, 948760025047.635},   {4, 9762605721.29435, 9762605721.2944},
      {5, 431234567.1234548, 431234567.12345},    {6, 512345678.1234565, 512345678.123457},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundToDecimals(c.decimals, c.x), c.expected) << std::setprecision(17) << c.x;
  }

  std::mt19937_64 random(20261219);
  int wrong = 0;
  int checked = 0;
  for (int i = 0; i < 200000 && wrong < 10; ++i) {
    const int n = 3 + static_cast<int>(random() % 4);
    const int whole = 9 + static_cast<int>(random() % static_cast<std::uint64_t>(7 - n));  // digits before the point
    const int scale = 16 - whole;
    const auto first = static_cast<std::int64_t>(std::pow(10, 15));
    std::int64_t units = first + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(9 * first));
    if (whole == 9 && units < 43 * first / 10) units += 43 * first / 10;
    if (random() % 4 == 0) units = units / 10 * 10 + 5;  // many halves
    const bool negative = random() % 2 == 1;
    const std::string text = DecimalText(units, scale, negative);
    const double x = std::stod(text);
    char shortest[32];
    *std::to_chars(shortest, shortest + sizeof shortest, x, std::chars_format::fixed).ptr = 0;
    if (std::stod(shortest) != x || std::string(shortest) != text) continue;
    const std::int64_t cut = static_cast<std::int64_t>(std::pow(10, scale - n));
    const std::int64_t down = units / cut, rest = units % cut;
    if (2 * rest == cut - 2) continue;
    ++checked;
    const std::int64_t steps = down + (2 * rest >= cut ? 1 : 0);
    const double expected = std::stod(DecimalText(steps, n, negative));
    const double got = RoundToDecimals(n, x);
    if (got != expected) {
      ++wrong;
      ADD_FAILURE() << "round(" << n << ", " << text << ") gave " << std::setprecision(17) << got << ", not " << expected;
    }
  }
  EXPECT_GT(checked, 50000);
}

using Wide = __int128;

Wide PowerOfTen(int k) {
  Wide p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// The result of an operation on two decimals: the double it gives, and its
// exact value times 10^n as the fraction scaled / divisor (divisor > 0).
struct Operation {
  double value;
  Wide scaled;
  Wide divisor;
};

// The exact value rounded to a whole number of steps: mode 5 half away
// from zero, 10 toward zero, 0 away from zero.
Wide ExactSteps(const Operation& op, int mode, Wide* rest) {
  const Wide magnitude = op.scaled < 0 ? -op.scaled : op.scaled;
  Wide steps = magnitude / op.divisor;
  *rest = magnitude % op.divisor;
  if ((mode == 5 && 2 * *rest >= op.divisor) || (mode == 0 && *rest > 0)) ++steps;
  return op.scaled < 0 ? -steps : steps;
}

// How far the double lies from the exact value, in units of its last place
// (both scaled by 10^n), computed exactly: x = m 2^e with a whole m.
long double ErrorInLastPlaces(const Operation& op, int n) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(op.value), &exponent);
  const Wide m = static_cast<Wide>(std::ldexp(fraction, 53));
  const int e = exponent - 53;
  const Wide exact = op.scaled < 0 ? -op.scaled : op.scaled;
  Wide difference = 0;
  Wide unit = PowerOfTen(n) * op.divisor;
  if (e >= 0) {
    unit <<= e;
    difference = m * unit - exact;
  } else {
    difference = m * unit - (exact << -e);
  }
  if (difference < 0) difference = -difference;
  return static_cast<long double>(difference) / static_cast<long double>(unit);
}

// Products and quotients of two-decimal amounts up to 10^12 and rates of up
// to 4 decimals, as tax and currency arithmetic makes them, rounded at 0 to
// 6 decimals in each mode against the exact result worked out in integers.
// A result the double cannot tell is left out: one whose exact value is on
// a rounding point (a whole number of steps, or the half for rounding) is
// checked when the double lies within 1.9 units in its last place of it;
// one off the rounding points when it lies more than 2.1 units farther
// from them than from the exact value, at steps of at least ten units. One
// case in four is an amount times a rate of 4 decimals between 4.2e8 and
// 1.8e9, whose product has exactly 6 decimals.
TEST(RoundToDecimals, ProductsAndQuotientsOfDecimalsRoundAsTheirExactValue) {
  std::mt19937_64 random(20261215);
  int wrong = 0;
  int checkedInBand = 0;
  for (int i = 0; i < 400000 && wrong < 20; ++i) {
    const bool band = random() % 4 == 0;
    int n = static_cast<int>(random() % 7);
    const int rateDecimals = band ? 4 : static_cast<int>(random() % 5);
    const Wide rateUnits = band ? static_cast<Wide>(5000 + random() % 20000000)
                                : static_cast<Wide>(1 + random() % static_cast<std::uint64_t>(
                                                            std::pow(10, 1 + random() % 4 + rateDecimals)));
    const double rate = static_cast<double>(rateUnits) / std::pow(10, rateDecimals);
    Wide cents = static_cast<Wide>(random() % static_cast<std::uint64_t>(std::pow(10, 2 + random() % 13)));
    if (band) {
      n = 6;
      const double target = 4.2e8 * std::pow(1.8e9 / 4.2e8, static_cast<double>(random() % 1000000) / 1e6);
      cents = static_cast<Wide>(target / rate * 100);
    }
    if (cents == 0) continue;
    if (random() % 2 == 1) cents = -cents;
    const double amount = static_cast<double>(cents) / 100;
    const bool product = band || random() % 2 == 0;
    const Operation op = product ? Operation{amount * rate, cents * rateUnits * PowerOfTen(n), PowerOfTen(2 + rateDecimals)}
                                 : Operation{amount / rate, cents * PowerOfTen(rateDecimals + n), 100 * rateUnits};
    const long double error = ErrorInLastPlaces(op, n);
    const double lastPlace = std::ldexp(1.0, std::ilogb(op.value) - 52) * std::pow(10, n);
    const struct { const char* name; int mode; double got; } modes[] = {
        {"round", 5, RoundToDecimals(n, op.value)},
        {"truncate", 10, TruncateToDecimals(n, op.value)},
        {"up", 0, RoundUpToDecimals(n, op.value)},
    };
    for (const auto& m : modes) {
      Wide rest = 0;
      const Wide steps = ExactSteps(op, m.mode, &rest);
      if ((steps < 0 ? -steps : steps) >= (static_cast<Wide>(1) << 53)) continue;
      const bool onPoint = rest == 0 || (m.mode == 5 && 2 * rest == op.divisor);
      const long double fraction = static_cast<long double>(rest) / static_cast<long double>(op.divisor);
      const long double distance = m.mode == 5 ? std::fabs(fraction - 0.5L) : m.mode == 10 ? 1 - fraction : fraction;
      const bool told = onPoint ? error <= 1.9L && error * lastPlace <= 0.45L && (rest == 0 || lastPlace <= 0.1)
                                : lastPlace <= 0.1 && distance / lastPlace - error > 2.1L;
      if (!told) continue;
      if (band) ++checkedInBand;
      const double expected = static_cast<double>(steps) / std::pow(10, n);
      if (m.got != expected) {
        ++wrong;
        ADD_FAILURE() << m.name << "(" << n << ", " << (product ? "product " : "quotient ") << amount << " and "
                      << rate << " = " << std::setprecision(17) << op.value << ") gave " << m.got << ", not "
                      << expected << std::setprecision(6);
      }
    }
  }
  EXPECT_GT(checkedInBand, 100000) << "the amounts between 4.2e8 and 1.8e9 are all but always told";
  const RoundCase cases[] = {
      {4, -15168931.35 * 1.075, -16306601.2013},  // exactly -16306601.20125
      {2, 0.03 * 4.35 / 0.3, 0.44},               // a tax share of exactly 0.435
      {4, -0.29 * 6, -1.74},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundToDecimals(c.decimals, c.x), c.expected) << std::setprecision(17) << c.x;
  }
  EXPECT_EQ(TruncateToDecimals(4, -0.29 * 6), -1.74);
  EXPECT_EQ(RoundUpToDecimals(3, 6.4 * 35.6), 227.84);
}

TEST(RoundToDecimals, UnderHalfAStepGivesPositiveZero) {
  for (double x : {-0.004, 0.004, -0.0, -0.0049999}) {
    const double r = RoundToDecimals(2, x);
    EXPECT_EQ(r, 0.0) << x;
    EXPECT_FALSE(std::signbit(r)) << x;
  }
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, -0.005), -0.01);
}

TEST(RoundValue, ModesAndTinySteps) {
  EXPECT_EQ(RoundValue(2.5, 1e-17, 5), 2.5);
  EXPECT_EQ(RoundValue(2.30, 1.0, 3), 3.0);
  EXPECT_EQ(RoundValue(2.29, 1.0, 3), 2.0);
  EXPECT_EQ(RoundValue(-2.30, 1.0, -3), -3.0);
  EXPECT_EQ(RoundValue(7.0, -2.0, 5), 8.0);
  EXPECT_EQ(RoundQuotient(7.0, 2.0, 5), 4.0);
  EXPECT_EQ(TruncateToDecimals(0, 2.9999999), 2.0);
  EXPECT_DOUBLE_EQ(TruncateToDecimals(1, -2.99), -2.9);
  EXPECT_EQ(RoundUpToDecimals(0, 2.0000000001), 3.0);
  EXPECT_EQ(RoundUpToDecimals(0, 2.0), 2.0);
  EXPECT_EQ(RoundUpToDecimals(0, -2.1), -3.0);
  EXPECT_EQ(NegateIf(1, 2.5), -2.5);
  EXPECT_EQ(NegateIf(0, 2.5), 2.5);
}

TEST(FormatNumber, FixedUpToTenToTheThirtyThenExponent) {
  EXPECT_EQ(std::string(FormatNumberString(2, 2e30)), "2.000000E+30");
  EXPECT_EQ(std::string(FormatNumberString(2, -2e30)), "-2.000000E+30");
  EXPECT_EQ(std::string(FormatNumberString(0, 1e30)).find('E'), std::string::npos);
  EXPECT_EQ(std::string(FormatNumberString(2, 1.005)), "1.01");
  EXPECT_EQ(std::string(FormatNumberString(2, -0.001)), "0.00");
}

TEST(FormatNumber, TheIntegerPathWritesWhatTheLibraryWrites) {
  std::mt19937_64 random(4711);
  std::uniform_real_distribution<double> magnitude(-12, 15);
  const double fixed[] = {0, 0.5, -0.5, 1.005, -1.005, 999999.995, 123456789012.34, -0.004, 0.01, 1e14, -99.999};
  auto check = [](double x, std::int32_t decimals) {
    char quick[256] = {};
    char library[256] = {};
    const double v = RoundToDecimals(decimals, x);
    std::snprintf(library, sizeof library, "%-1.*Lf", static_cast<int>(decimals), static_cast<long double>(v));
    if (FormatFixedFromInteger(v, decimals, quick)) EXPECT_STREQ(quick, library) << x << " to " << decimals;
    FormatNumber(decimals, x, quick);
    EXPECT_STREQ(quick, library) << x << " to " << decimals;
  };
  for (std::int32_t decimals = 0; decimals <= 9; ++decimals) {
    for (double x : fixed) check(x, decimals);
    for (int k = 0; k < 2000; ++k) {
      const double x = std::pow(10.0, magnitude(random)) * (random() % 2 == 0 ? 1 : -1);
      check(x, decimals);
    }
  }
  char out[256];
  EXPECT_FALSE(FormatFixedFromInteger(1e15, 2, out));
  EXPECT_FALSE(FormatFixedFromInteger(1.0, 10, out));
  EXPECT_FALSE(FormatFixedFromInteger(std::nan(""), 2, out));
  EXPECT_FALSE(FormatFixedFromInteger(0.125, 2, out)) << "half a unit is left to the library";
}

struct CoreCase {
  double x;
  std::int32_t decimals;
  const char* decimalSeparator;
  std::int32_t leadingZero;
  std::int32_t groupSize;
  const char* thousandsSeparator;
  const char* expected;
};

TEST(FormatNumberCore, SeparatorsGroupingAndLeadingZero) {
  const CoreCase cases[] = {
      {1234567.891, 2, ",", 1, 3, ".", "1.234.567,89"},
      {-0.5, 2, ".", 0, 3, ",", "-.50"},
      {0.5, 2, ".", 0, 3, ",", ".50"},
      {0.5, 2, ".", 1, 3, ",", "0.50"},
      {123, 0, ".", 1, 3, ",", "123"},
      {123456, 0, ".", 1, 3, ",", "123,456"},
      {-1234.5, 1, ".", 1, 3, " ", "-1 234.5"},
      {1234567, 0, ".", 1, 2, ",", "1,23,45,67"},
      {1234567.5, 1, ".", 1, 0, ",", "1234567.5"},
      {12.5, 3, "", 1, 3, ",", "12500"},
  };
  for (const CoreCase& c : cases) {
    EXPECT_EQ(std::string(FormatNumberCore(c.x, c.decimals, c.decimalSeparator, c.leadingZero, c.groupSize,
                                           c.thousandsSeparator)),
              c.expected)
        << c.x;
  }
}

TEST(TrimDecimalZeros, KeepsMinimumAndTrailingMarks) {
  struct Case {
    const char* text;
    std::int32_t minimum;
    const char* separator;
    std::int32_t fromStart;
    const char* expected;
  } cases[] = {
      {"12.500", 0, ".", 0, "12.5"},      {"12.000", 0, ".", 0, "12"},
      {"12.000", 2, ".", 0, "12.00"},     {"(12.000)", 0, ".", 0, "(12)"},
      {"12.50$", 0, ".", 0, "12.5$"},     {"12.50 kr.", 0, ".", 1, "12.5 kr."},
      {"1,200", 0, ",", 0, "1,2"},        {"1200", 0, ".", 0, "1200"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(TrimDecimalZerosAt(c.text, c.minimum, c.separator, c.fromStart)), c.expected)
        << c.text;
  }
  EXPECT_EQ(std::string(PadDecimalDigits("12", 2, ".")), "12.00");
  EXPECT_EQ(std::string(PadDecimalDigits("12.5", 3, ".")), "12.500");
  EXPECT_EQ(std::string(PadDecimalDigits("12", 0, ".")), "12");
  EXPECT_EQ(std::string(PadDecimalDigits("12", 2, "")), "12");
}

class NumberFormatTest : public intl_test::IntlFixture {
 protected:
  void SetLocal(const char* currency, std::int32_t after, std::int32_t style) {
    LocalNumberFormat = {2, 3, 1, ".", ",", currency, after, after, style};
  }
};

TEST_F(NumberFormatTest, NegativeStylesWithCurrencyBeforeAndAfter) {
  struct Case {
    std::int32_t style;
    const char* before;  // currency text "$" before the amount
    const char* after;   // currency text "DM" after the amount
  } cases[] = {
      {0, "($1,234.50)", "(1,234.50DM)"}, {1, "-$1,234.50", "1,234.50-DM"},
      {2, "$-1,234.50", "-1,234.50DM"},   {3, "$-1,234.50", "1,234.50DM-"},
      {4, "$1,234.50-", "1,234.50-DM"},   {7, "-$1,234.50", "1,234.50-DM"},
  };
  for (const Case& c : cases) {
    SetLocal("$", 0, c.style);
    EXPECT_EQ(std::string(FormatCurrency(-1234.5, 2, 0)), c.before) << c.style;
    EXPECT_EQ(std::string(FormatCurrency(1234.5, 2, 0)), "$1,234.50");
    SetLocal("DM", 1, c.style);
    EXPECT_EQ(std::string(FormatCurrency(-1234.5, 2, 0)), c.after) << c.style;
    EXPECT_EQ(std::string(FormatCurrency(1234.5, 2, 0)), "1,234.50DM");
  }
  SetLocal("$", 0, 1);
  EXPECT_EQ(std::string(FormatCurrency(-1234.5, 2, 1)), "-1,234.50");
  SetLocal("$", 0, 0);
  EXPECT_EQ(std::string(FormatCurrency(-1234.5, 2, 1)), "(1,234.50)");
  EXPECT_EQ(std::string(FormatCurrency(-0.001, 2, 0)), "$0.00");
}

TEST_F(NumberFormatTest, AmountsWholeUnitsOmittedCurrencyAndMultiCurrency) {
  SetLocal("$", 0, 1);
  EXPECT_EQ(std::string(FormatAmount(1234.5, 0)), "$1,234.50");
  EXPECT_EQ(std::string(FormatAmount(1234.5, 1)), "$1,235");
  EXPECT_EQ(std::string(FormatAmount(-1234.5, 1)), "-$1,235");
  EXPECT_EQ(std::string(FormatAmountMulti(1234.5, 0)), "$1,234.50");
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  EXPECT_EQ(std::string(FormatAmountMulti(1234.5, 0)), "1,234.50");
  EXPECT_EQ(std::string(FormatCurrencyMinDecimalsMulti(1.5, 4)), "1.50");
  OmitCurrencyText = 1;
  EXPECT_EQ(std::string(FormatAmount(1234.5, 0)), "1,234.50");
  OmitCurrencyText = 0;
  EXPECT_EQ(std::string(FormatCurrencyMinDecimals(1.5, 4)), "$1.50");
  EXPECT_EQ(std::string(FormatCurrencyMinDecimals(1.23456, 4)), "$1.2346");
  EXPECT_EQ(std::string(FormatCurrencyMinDecimals(1.5, 1)), "$1.5");
}

TEST_F(NumberFormatTest, ThousandsSeparatorThatIsNotAComma) {
  LocalNumberFormat = {2, 3, 1, ",", ".", " kr.", 1, 1, 1};
  EXPECT_EQ(std::string(FormatAmount(1234567.891, 0)), "1.234.567,89 kr.");
  EXPECT_EQ(std::string(FormatAmount(-1234567.891, 0)), "1.234.567,89- kr.");
  EXPECT_EQ(std::string(FormatGroupedNumber(1234567.5, 1, 1)), "1.234.567,5");
  EXPECT_EQ(std::string(FormatGroupedNumber(1234567.5, 1, 0)), "1234567,5");
  EXPECT_EQ(std::string(TrimDecimalZeros("12,50 kr.", 0)), "12,5 kr.");
  EXPECT_EQ(std::string(FormatCurrencyMinDecimals(2.5, 4)), "2,50 kr.");

  sys::CString typed = "1.234,5 kr.";
  ASSERT_EQ(ParseFractionNumber(typed, 2), 1);
  EXPECT_DOUBLE_EQ(ParsedNumberValue, 1234.5);
  EXPECT_EQ(std::string(typed), "1234.5");
}

TEST_F(NumberFormatTest, NumberWithSuffixAndNegativeSign) {
  SetLocal("$", 0, 1);
  EXPECT_EQ(std::string(FormatNumberWithSuffix(12.5, 2)), "12.5%");
  EXPECT_EQ(std::string(FormatNumberWithSuffix(-12.5, 2)), "-12.5%");
  EXPECT_EQ(std::string(FormatGroupedNumberTrimmed(1234.0, 2)), "1,234");
  SetLocal("$", 0, 0);
  EXPECT_EQ(std::string(FormatNumberWithSuffix(-12.5, 2)), "(12.5%)");
  EXPECT_EQ(std::string(NegativeSignText(0)), "(-)");
  EXPECT_EQ(std::string(NegativeSignText(3)), "-");
  EXPECT_EQ(std::string(NegativeSignChars()), "-(");
  intl_test::ListItems()[10] = "";
  LoadNumberTexts();
  EXPECT_EQ(std::string(FormatNumberWithSuffix(-12.5, 2)), "-12.5%") << "a template without a place keeps the number";
  EXPECT_EQ(std::string(FormatCurrency(-5, 2, 0)), "-$5.00");
}

TEST_F(NumberFormatTest, ForeignCurrencyFormats) {
  SetLocal("$", 0, 1);
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t id) { return id == 1 ? std::int32_t{1} : std::int32_t{0}; };
  CurrencyNumberFormatHook = [](std::int32_t id, NumberFormat* f) {
    *f = {id == 7 ? 0 : 2, 3, 1, ",", ".", "EUR", 1, 0, 3};
  };
  EXPECT_EQ(std::string(FormatCurrencyAmount(-1234.5, 2, 2)), "1.234,50EUR-");
  EXPECT_EQ(std::string(FormatCurrencyAmount(-1234.5, 2, 1)), "-$1,234.50");
  EXPECT_EQ(std::string(FormatCurrencyAmountMinDecimals(1.5, 4, 2)), "1,50EUR");
  EXPECT_EQ(std::string(FormatValueByFormat(1234.5, 2, 0)), "1.234,50EUR");
  EXPECT_EQ(std::string(FormatValueByFormat(1234.5, 2, 1)), "1.235EUR");
  EXPECT_EQ(std::string(FormatValueByFormat(1234.5, 7, 0)), "1.235EUR");
  EXPECT_EQ(std::string(FormatValueByFormat(1234.5, 0, 0)), "$1,234.50");
  EXPECT_EQ(CurrencyDecimals(7), 0);
  EXPECT_EQ(IsCurrencyTextAfter(2), 1);
  EXPECT_EQ(std::string(CurrencyDecimalSeparator(2)), ",");
  EXPECT_EQ(std::string(DecimalSeparatorText()), ".");

  sys::CString typed = "1.234,5EUR";
  ASSERT_EQ(ParseFractionNumberForCurrency(typed, 2, 2), 1);
  EXPECT_DOUBLE_EQ(ParsedNumberValue, 1234.5);
}

// The settings' number texts come with the settings: a typed amount in
// the list's negative marks reads as negative.
TEST_F(NumberFormatTest, NumberTextsAreLoadedWithTheSettings) {
  intl_test::ListItems()[8] = "[";
  intl_test::ListItems()[9] = "~";
  DestroyIntlSettings();
  GetIntlSettings();
  EXPECT_EQ(std::string(NegativeSignChars()), "~[");
  sys::CString typed = "[5]";
  ASSERT_EQ(ParseFractionNumber(typed, 2), 1);
  EXPECT_DOUBLE_EQ(ParsedNumberValue, -5.0);
}

TEST_F(NumberFormatTest, ParseFractionNumber) {
  SetLocal("$", 0, 1);
  struct Case {
    const char* text;
    std::int32_t decimals;
    std::int32_t valid;
    double value;
    const char* rewritten;
  } cases[] = {
      {"", 2, 1, 0.0, ""},
      {"1 1/2", 2, 1, 1.5, "1.5"},
      {"3/4", 2, 1, 0.75, "0.75"},
      {"1  1 / 2", 2, 1, 1.5, "1.5"},
      {"5/0", 2, 1, 0.0, "0"},
      {"12 345", 2, 1, 12345.0, "12345"},
      {"12abc34", 2, 1, 1234.0, "1234"},
      {"$1,234.567", 2, 1, 1234.57, "1234.57"},
      {"-12.345", 2, 1, -12.35, "-12.35"},
      {"(5)", 0, 1, -5.0, "-5"},
      {"-1 1/2", 2, 1, -1.5, "-1.5"},
      {"42", 0, 1, 42.0, "42"},
      {"9999999999999", 0, 1, 9999999999999.0, "9999999999999"},
      {"10000000000000", 0, 0, 0, nullptr},
      {"1.5/2", 2, 0, 0, nullptr},
      {"1/2/3", 2, 0, 0, nullptr},
      {"/2", 2, 0, 0, nullptr},
      {"2/", 2, 0, 0, nullptr},
      {".", 2, 0, 0, nullptr},
      {"1.2.3", 2, 0, 0, nullptr},
      {"1 2 3/4", 2, 0, 0, nullptr},
      {"3/4 1", 2, 0, 0, nullptr},
      {"abc", 2, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    ParsedNumberValue = 99.0;
    sys::CString text = c.text;
    EXPECT_EQ(ParseFractionNumber(text, c.decimals), c.valid) << c.text;
    if (c.valid) {
      EXPECT_DOUBLE_EQ(ParsedNumberValue, c.value) << c.text;
      EXPECT_EQ(std::string(text), c.rewritten) << c.text;
    } else {
      EXPECT_EQ(ParsedNumberValue, 99.0) << c.text;
      EXPECT_EQ(std::string(text), c.text) << c.text;
    }
  }
}

TEST(ScanDouble, SkipsBlanksAndAnswersZeroForNoNumber) {
  EXPECT_EQ(ScanDouble("  12.5x"), 12.5);
  EXPECT_EQ(ScanDouble("x"), 0.0);
  EXPECT_EQ(ScanDouble(""), 0.0);
}

}  // namespace
