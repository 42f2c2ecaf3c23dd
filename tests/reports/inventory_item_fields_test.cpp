// Item fields with rules: the unit cost and its fall-backs, price levels,
// tax-inclusive prices and the inventory status row's working values.
#include <gtest/gtest.h>

#include "core/failure.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/inventory_item_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class InventoryItemFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    ASSERT_EQ(ProgramFailureFlag, 0);
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Item(const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(5, 8, 560, fill);
    EndUpdate();
    return id;
  }
};

TEST_F(InventoryItemFields, UnitCostFallsBackFromLastCostToStandardCost) {
  struct Case {
    std::int16_t fromLast, fromStandard, buying, selling;
    double cost;
  } cases[] = {
      {1, 0, 4, 1, 2.5}, {1, 0, 4, 3, 7.5}, {0, 1, 4, 2, 24}, {0, 0, 4, 1, 0}, {1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t item = Item([&](std::uint8_t* r) {
      PutField<double>(r, 32, 10);
      PutField<double>(r, 80, 12);
      PutField<std::int16_t>(r, 118, c.fromLast);
      PutField<std::int16_t>(r, 120, c.fromStandard);
      PutField<std::int16_t>(r, 122, c.selling);
      PutField<std::int16_t>(r, 124, c.buying);
    });
    CurrentReportRequest.costChoice = 1;
    EXPECT_EQ(Money(item, 25331), c.cost) << c.fromLast << c.fromStandard << c.buying << c.selling;
    EXPECT_EQ(Money(item, 26033), c.cost);
  }
}

TEST_F(InventoryItemFields, PriceLevelsAndStatusRow) {
  const std::int32_t item = Item([](std::uint8_t* r) {
    for (int k = 0; k < 5; ++k) PutField<double>(r, 256 + 8 * k, 1 + k);
    for (int k = 0; k < 5; ++k) PutField<double>(r, 216 + 40 * 3 + 8 * k, 30 + k);
    PutField<double>(r, 64, 50);
    PutField<double>(r, 24, 4);
    PutField<double>(r, 40, 6);
    PutField<std::int16_t>(r, 122, 2);
    PutField<std::int16_t>(r, 124, 3);
  });
  struct Case {
    std::int32_t level;
    double first, fifth;
  } cases[] = {{0, 1, 5}, {1, 1, 5}, {3, 30, 34}};
  for (const Case& c : cases) {
    CurrentReportRequest.reportMode = c.level;
    EXPECT_EQ(Money(item, 26409), c.first) << c.level;
    EXPECT_EQ(Money(item, 26413), c.fifth) << c.level;
  }
  EXPECT_EQ(Money(item, 25322), 0);
  EXPECT_EQ(ReportWorkingValues[0], 50);
  EXPECT_EQ(ReportWorkingValues[1], -8);
  EXPECT_EQ(ReportWorkingValues[2], 18);
  EXPECT_EQ(ReportWorkingValues[3], 76);
  Money(9999, 25322);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ReportWorkingValues[k], 0) << k;
}

}  // namespace
