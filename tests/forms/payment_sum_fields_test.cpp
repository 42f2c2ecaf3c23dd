// What a payment's lines applied and took as discount, on transactions this
// test writes: a sale's own lines, a payment that takes discounts and one
// that does not, and the working values the fields add to.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/record_layout.h"
#include "forms/payment_sum_fields.h"
#include "objects/record_fields.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;
using fieldreading::Value;

struct TiedLine {
  std::int32_t role;
  double amount;
  bool credit;
  bool applied;
  std::int32_t linkCount;
};

class PaymentSumFields : public formstest::FormFieldsTest {
 protected:
  // The transaction's lines, the first (link count 0) first; gives the first.
  static std::int32_t Transaction(std::int16_t secondSource, std::int16_t subKind, const std::vector<TiedLine>& lines) {
    static std::int32_t nextSet = 700;
    const std::int32_t set = ++nextSet;
    std::int32_t first = 0;
    for (const TiedLine& l : lines) {
      const std::int32_t id = Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
        std::uint32_t flags = static_cast<std::uint32_t>(l.role) << 4;
        if (l.credit) flags |= journal::kCredit;
        if (l.applied) flags |= 1u << 2;
        Put(r, journal::kAmount, l.amount);
        Put(r, 44, 9);  // the tie id
        Put(r, journal::kSetId, set);
        Put(r, 72, l.linkCount);
        Put(r, journal::kFlags, flags);
        Put(r, 100, subKind);
        Put(r, 108, secondSource);
      });
      if (first == 0) first = id;
    }
    return first;
  }
  static double Of(std::int32_t field, std::int32_t line) { return Value<double>(field, line); }
};

TEST_F(PaymentSumFields, ASalesOwnLinesSumByRoleAndFillTheWorkingValues) {
  const std::int32_t sale = Transaction(26, 0, {{0, 100, false, true, 0}, {5, 10, true, true, 1},
                                                {3, 4, true, true, 1}, {2, 7, false, false, 1}});
  ReportWorkingValues[6] = 1;
  EXPECT_DOUBLE_EQ(Of(25397, sale), 86) << "every applied role";
  EXPECT_DOUBLE_EQ(Of(25643, sale), 90) << "payments and credits";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[9], 90);
  EXPECT_DOUBLE_EQ(Of(25398, sale), 0) << "a sale's lines take no discount side";
  EXPECT_DOUBLE_EQ(Of(25372, sale), 86);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[6], 87);
  EXPECT_DOUBLE_EQ(Of(25642, sale), -4) << "the finance charge";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[8], -4);
}

TEST_F(PaymentSumFields, APaymentTakesDiscountsOnlyWhenItsKindAllows) {
  // Receive payments of sub-kind 1 with its own applied payment line:
  // it takes discounts, so its payments sum on the applied side.
  const std::int32_t discounting = Transaction(30, 1, {{0, 50, false, true, 0}, {0, 50, true, true, 1}});
  EXPECT_DOUBLE_EQ(Of(25397, discounting), -50);
  EXPECT_DOUBLE_EQ(Of(25398, discounting), 0);
  // Another sub-kind takes none: its discount lines sum on their side.
  const std::int32_t plain = Transaction(30, 2, {{0, 50, false, true, 0}, {6, 3, false, true, 1},
                                                 {1, 2, true, true, 1}, {6, 8, false, true, 0}});
  EXPECT_DOUBLE_EQ(Of(25397, plain), 0);
  EXPECT_DOUBLE_EQ(Of(25643, plain), 0);
  EXPECT_DOUBLE_EQ(Of(25398, plain), -3) << "a linked discount line, debits turned";
  EXPECT_DOUBLE_EQ(Of(25372, plain), 3);
  EXPECT_DOUBLE_EQ(Of(25642, plain), 0) << "not a sale's line";
  EXPECT_DOUBLE_EQ(Of(25398, 0), 0);
}

}  // namespace
