// The quantities of sale and purchase lines on a form, and working value 0
// as item forms fill it: the quantity on hand at a line's location is looked
// up once per item and location, and again on the next form after the
// working values are cleared.
#include <gtest/gtest.h>

#include <cstring>

#include "data/record_layout.h"
#include "forms/form_field_table.h"
#include "forms/line_quantity_fields.h"
#include "objects/field_dictionary.h"
#include "inventory/item_locations.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;
using fieldreading::Value;

class LineQuantityFields : public formstest::FormFieldsTest {
 protected:
  static std::int32_t Item(std::int16_t selling, std::int16_t buying) {
    return Make(5, 1, 600, [=](std::uint8_t* r) {
      Put(r, 122, selling);
      Put(r, 124, buying);
    });
  }
  static std::int32_t SaleLine(bool purchase, std::int32_t item, double quantity, double second,
                               std::int32_t location = 0) {
    return Make(16, purchase ? 25 : 24, 200, [=](std::uint8_t* r) {
      Put(r, 16, quantity);
      Put(r, 60, item);
      Put(r, 120, second);
      Put(r, 136, location);
    });
  }
  static void OnHand(std::int32_t item, std::int32_t location, double quantity) {
    Make(kRecordTypeItemLocation, kKindItemLocation, item_location::kSize, [=](std::uint8_t* r) {
      Put(r, item_location::kItem, item);
      Put(r, item_location::kLocation, location);
      Put(r, item_location::kOnHand, quantity);
    });
  }
  static double Of(std::int32_t field, std::int32_t id) { return Value<double>(field, id); }
};

TEST_F(LineQuantityFields, QuantitiesAreSignedForTheLineAndCountedInItems) {
  const std::int32_t item = Item(12, 6);
  const std::int32_t sale = SaleLine(false, item, 10, 4);
  const std::int32_t purchase = SaleLine(true, item, -10, -4);
  const struct {
    std::int32_t field;
    std::int32_t line;
    double value;
  } cases[] = {
      {25343, sale, 10}, {25343, purchase, 10}, {25343, -sale, 10},  // by the id's magnitude
      {27217, sale, 4}, {27217, purchase, 4},
      {25452, sale, 72}, {25452, purchase, 36},  // selling units of 12 items, buying units of 6
      {25453, sale, -72}, {25453, purchase, 36},
      {25455, sale, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Of(c.field, c.line), c.value) << c.field << " of " << c.line;
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], -72) << "25455 added its turned count";
  EXPECT_DOUBLE_EQ(Of(25343, 0), 0);
}

TEST_F(LineQuantityFields, TheQuantityOnHandIsLookedUpAgainOnTheNextForm) {
  const std::int32_t item = Item(1, 1);
  constexpr std::int32_t kLocation = 3;
  OnHand(item, kLocation, 17);
  const std::int32_t first = SaleLine(false, item, 1, 0, kLocation);
  const std::int32_t second = SaleLine(false, item, 2, 0, kLocation);
  EXPECT_DOUBLE_EQ(Of(25456, first), 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 17);
  ReportWorkingValues[0] = 5;
  EXPECT_DOUBLE_EQ(Of(25456, second), 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 5) << "the same item and location leave working value 0 alone";
  ClearFormWorkingValues();
  EXPECT_DOUBLE_EQ(Of(25456, first), 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 17) << "the next form's first line shows its quantity on hand";
  const std::int32_t elsewhere = SaleLine(false, item, 1, 0, kLocation + 1);
  EXPECT_DOUBLE_EQ(Of(25456, elsewhere), 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 0) << "nothing on hand at another location";
}

}  // namespace
