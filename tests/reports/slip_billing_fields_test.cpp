// Activity slip billing fields: the rate by the activity's billing-rate
// kind, billable units and amounts of chargeable and other activities,
// elapsed minutes rounded to the nearest minute, and running percentages.
#include <gtest/gtest.h>

#include "core/rounding.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/slip_billing_fields.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class SlipBillingFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Activity(std::int16_t rateKind, std::int16_t chargeable, std::int16_t unitsBilled) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(5, 8, 560, [=](std::uint8_t* r) {
      PutField<double>(r, 16, 90);
      PutField<std::int16_t>(r, 116, chargeable);
      PutField<std::int16_t>(r, 202, rateKind);
      PutField<std::int16_t>(r, 500, unitsBilled);
    });
    EndUpdate();
    return id;
  }
  static std::int32_t Slip(std::int32_t activity, std::int32_t first, std::int32_t second, std::int32_t seconds = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(32, 58, 140, [=](std::uint8_t* r) {
      PutField<double>(r, 16, 3);     // units
      PutField<double>(r, 24, 100);   // rate
      PutField<double>(r, 32, 1);     // adjustment units
      PutField<double>(r, 40, 2);     // already billed units
      PutField<double>(r, 56, 5);     // adjustment amount
      PutField<double>(r, 64, 120);   // billed amount
      PutField<std::int32_t>(r, 72, first);
      PutField<std::int32_t>(r, 76, second);
      PutField<std::int32_t>(r, 80, activity);
      PutField<std::int32_t>(r, 92, seconds);
    });
    EndUpdate();
    return id;
  }
};

TEST_F(SlipBillingFields, TheRateFollowsTheActivitysRateKind) {
  const std::int32_t first = Card(15, [](std::uint8_t* r) { PutField<double>(r, 224, 70); });
  const std::int32_t second = Card(17, [](std::uint8_t* r) { PutField<double>(r, 224, 80); });
  struct Case {
    std::int16_t kind;
    double rate;
  } cases[] = {{0, 70}, {1, 80}, {2, 90}, {3, 0}};
  for (const Case& c : cases) {
    const std::int32_t slip = Slip(Activity(c.kind, 1, 1), first, second);
    EXPECT_EQ(SlipRate(slip), c.rate) << c.kind;
    EXPECT_EQ(SlipRateVariance(slip), 100 - c.rate) << c.kind;
    EXPECT_EQ(Money(slip, 26364), RoundToDecimals(2, (100 - c.rate) * 4)) << c.kind;
  }
  EXPECT_EQ(SlipRate(Slip(0, first, second)), 0);
  EXPECT_EQ(SlipRateVariance(99999), 0);
}

TEST_F(SlipBillingFields, ANonChargeableActivityBillsNothingButKeepsItsRateTimesUnits) {
  struct Case {
    std::int16_t chargeable;
    double units, amount, unbilled, rateTimesUnits;
  } cases[] = {{1, 4, 305, 2, 300}, {0, 0, 0, 0, 300}};
  for (const Case& c : cases) {
    const std::int32_t slip = Slip(Activity(2, c.chargeable, 1), 0, 0);
    EXPECT_EQ(Money(slip, 26337), c.units) << c.chargeable;
    EXPECT_EQ(Money(slip, 26338), c.amount) << c.chargeable;
    EXPECT_EQ(Money(slip, 26340), c.unbilled) << c.chargeable;
    EXPECT_EQ(Money(slip, 26343), c.rateTimesUnits) << c.chargeable;
  }
}

TEST_F(SlipBillingFields, ElapsedSecondsRoundToTheNearestMinute) {
  struct Case {
    std::int32_t seconds;
    std::int32_t minutes;
  } cases[] = {{0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 2}, {3600, 60}};
  for (const Case& c : cases) {
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(26349)(Slip(0, 0, 0, c.seconds), reinterpret_cast<char*>(out));
    std::int32_t minutes = 0;
    std::memcpy(&minutes, out, 4);
    EXPECT_EQ(minutes, c.minutes) << c.seconds;
  }
}

TEST_F(SlipBillingFields, RunningPercentagesAreZeroWithoutABase) {
  ReportWorkingValues[2] = 200;
  ReportWorkingValues[3] = 50;
  ReportWorkingValues[9] = 0;
  ReportWorkingValues[12] = 10;
  EXPECT_EQ(Money(1, 26360), 25);
  EXPECT_EQ(Money(1, 26356), 0);
  EXPECT_EQ(Money(1, 26361), 0);
}

}  // namespace
