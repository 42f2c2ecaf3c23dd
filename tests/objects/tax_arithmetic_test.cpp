// Tax code arithmetic on real tax code records: adding tax to an amount and
// taking it out again for every code type, the compounding of type 5 on
// type 3, threshold codes around their limit, negative-rate types, and the
// divisors that a rate of -100 % brings to 0. Expected amounts are computed
// exactly in integers (ten-thousandths) and rounded half away from zero; the
// round trip back may differ by one ten-thousandth, both ways rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/rounding.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/tax_code_records.h"
#include "objects/tax_codes.h"

namespace {

using objectstest::AddTaxComponent;
using objectstest::MakeTaxCode;

// x (in cents) times (100 + rate) / 100, rate in hundredths of a percent,
// to ten-thousandths.
double ExactAdd(std::int64_t cents, std::int64_t rateBasisPoints) {
  const __int128 n = static_cast<__int128>(cents) * (10000 + rateBasisPoints) * 100;
  const __int128 d = 10000;
  const bool negative = n < 0;
  const __int128 a = negative ? -n : n;
  const __int128 q = (2 * a + d) / (2 * d);
  return static_cast<double>(static_cast<std::int64_t>(negative ? -q : q)) / 10000;
}

class TaxArithmeticTest : public objectstest::ObjectsTest {
 protected:
  std::int32_t Code(const char* text, std::int16_t type, double rate, double threshold = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = MakeTaxCode(text, type, rate);
    SetTaxCodeThreshold(id, threshold);
    EndUpdate();
    return id;
  }
  std::int32_t Consolidated(const char* text, std::initializer_list<std::int32_t> components) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = MakeTaxCode(text, tax_code::kConsolidated, 0);
    for (std::int32_t c : components) TaxCodeComponent_Create(id, c);
    EndUpdate();
    return id;
  }
};

TEST_F(TaxArithmeticTest, EveryPlainTypeAddsAndRemovesItsRate) {
  for (std::int16_t type = 1; type <= tax_code::kLastType; ++type) {
    if (type == tax_code::kThresholdType) continue;
    const bool negative = type == 7 || type == 8;
    const std::int64_t basisPoints = negative ? -1250 : 1250;
    char text[4] = {'T', static_cast<char>('0' + type / 10), static_cast<char>('0' + type % 10), 0};
    const std::int32_t code = Code(text, type, static_cast<double>(basisPoints) / 100);
    const std::int64_t effective = type == tax_code::kNoTax ? 0 : basisPoints;
    for (std::int64_t cents : {0LL, 1LL, 999LL, 12345LL, -4567LL, 33333LL}) {
      const double amount = static_cast<double>(cents) / 100;
      const double added = AddTaxToAmount(amount, code);
      EXPECT_EQ(added, ExactAdd(cents, effective)) << "type " << type << " amount " << amount;
      EXPECT_NEAR(RemoveTaxFromAmountSimple(added, code, 1.0), amount, 0.00015) << "type " << type;
    }
    EXPECT_EQ(GetTaxCodeRate(code), static_cast<double>(basisPoints) / 100);
    EXPECT_EQ(GetEffectiveTaxRate(code), static_cast<double>(effective) / 100);
  }
}

TEST_F(TaxArithmeticTest, TypeFiveCompoundsOnTypeThreeOnlyWhenRemoving) {
  const std::int32_t base = Code("GST", tax_code::kCompoundBase, 10);
  const std::int32_t compounding = Code("QST", tax_code::kCompounding, 5);
  const std::int32_t none = Code("EXM", tax_code::kNoTax, 7);
  const std::int32_t both = Consolidated("GQ", {base, compounding, none});
  EXPECT_EQ(GetTaxCodeType(both), tax_code::kConsolidated);
  EXPECT_EQ(GetEffectiveTaxRate(both), 15.5);
  EXPECT_EQ(SumComponentRates(both), 22);
  EXPECT_EQ(AddTaxToAmount(100, both), 115);
  EXPECT_EQ(RemoveTaxFromAmountSimple(115.5, both, 1.0), 100);
  EXPECT_TRUE(TaxCode_IsComponentOf(both, none));
  EXPECT_FALSE(TaxCode_ExcludesTypes1_4_9(both));
  EXPECT_TRUE(TaxCode_ExcludesTypes6_10(both));
}

TEST_F(TaxArithmeticTest, ThresholdCodesTaxOnlyTheExcessOverTheirLimit) {
  const std::int32_t luxury = Code("LCT", tax_code::kThresholdType, 25, 57123);
  const double limit = 57123 / 1.1;
  EXPECT_NEAR(TaxThresholdLimit(luxury), limit, 1e-9);
  struct Case {
    double amount;
    double expected;
  } cases[] = {{51930, 51930},
               {-51930, -51930},
               {61930, RoundToDecimals(4, 61930 + 0.25 * (61930 - limit))},
               {-61930, RoundToDecimals(4, -61930 + 0.25 * (-61930 + limit))},
               {limit, RoundToDecimals(4, limit)},
               {51929.99, 51929.99},  // a cent either side of the limit
               {51930.01, 51930.0125},
               {-51930.01, -51930.0125}};
  for (const Case& c : cases) {
    EXPECT_EQ(AddTaxToAmount(c.amount, luxury), c.expected) << c.amount;
    EXPECT_NEAR(RemoveTaxFromAmountSimple(c.expected, luxury, 1.0), c.amount, 0.0002) << c.amount;
  }
  const std::int32_t only = Consolidated("LC", {luxury});
  EXPECT_EQ(SumRatesExceptThresholdTypes(only), 0);
  EXPECT_EQ(AddTaxToAmount(61930, only), AddTaxToAmount(61930, luxury));
  EXPECT_EQ(FindThresholdComponent(only), luxury);
}

// A total rate of -100 % leaves nothing to divide by: every form gives 0
// instead of an infinite or undefined amount.
TEST_F(TaxArithmeticTest, DivisorsThatRoundToZeroGiveZero) {
  const std::int32_t whole = Code("NEG", 9, -100);
  EXPECT_EQ(AddTaxToAmount(50, whole), 0);
  EXPECT_EQ(RemoveTaxFromAmountSimple(50, whole, 1.0), 0);
  const std::int32_t threshold = Code("THR", tax_code::kThresholdType, -100, 110);
  const double removed = RemoveTaxFromAmount(500, threshold, 0, nullptr, true, 1.0);
  EXPECT_TRUE(std::isfinite(removed));
  EXPECT_EQ(removed, 0);
  const std::int32_t minus = Code("MIN", 9, -100);
  const std::int32_t limited = Code("LIM", tax_code::kThresholdType, 10, 110);
  const std::int32_t mixed = Consolidated("MX", {minus, limited});
  const double mixedRemoved = RemoveTaxFromAmount(500, mixed, 10, nullptr, true, 1.0);
  EXPECT_TRUE(std::isfinite(mixedRemoved));
  EXPECT_EQ(mixedRemoved, 0);
  EXPECT_EQ(RemoveTaxFromAmount(500, mixed, 10, nullptr, true, 0), 0);
}

TEST_F(TaxArithmeticTest, ReadersAndWritersKeepToTheirFields) {
  const std::int32_t code = Code("ABC", 2, 8.25);
  ASSERT_TRUE(BeginUpdate());
  SetTaxCodeDescription(code, "A description much longer than the thirty-one characters allowed");
  SetTaxCodeCode(code, "WXYZ");
  SetTaxCodeAccount40(code, 11);
  SetTaxCodeAccount44(code, 12);
  SetTaxCodeCard(code, 13);
  EndUpdate();
  EXPECT_EQ(GetTaxCodeDescription(code).size(), static_cast<std::size_t>(tax_code::kDescriptionLength - 1));
  EXPECT_EQ(GetTaxCodeName(code), "WXY");
  EXPECT_EQ(FindTaxCodeByCode("WXY"), code);
  EXPECT_EQ(GetTaxCodeAccount40(code), 11);
  EXPECT_EQ(GetTaxCodeAccount44(code), 12);
  EXPECT_EQ(GetTaxCodeCard(code), 13);
  EXPECT_EQ(GetTaxCodeType(0), -1);
  EXPECT_EQ(GetTaxCodeRate(999), 0);
  EXPECT_FALSE(TaxCode_IsInUse(code));
  EXPECT_EQ(TaxCode_FindFirstOfType2(), code == 1 ? 0 : code);
  std::int32_t counter = 0;
  EXPECT_TRUE(TaxCode_CountOfType(code, 2, &counter));
  EXPECT_FALSE(TaxCode_CountOfType(code, 2, &counter));
}

}  // namespace
