// A statement row's amounts by kind, on a sale and its lines this test
// writes: the amounts the sale keeps, its lines within the run's period when
// the statement covers a period, and a payment line's own row.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dates.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/batch_statement_options.h"
#include "objects/batch_selection.h"
#include "objects/record_fields.h"
#include "reports/computed_field_reading.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;
using fieldreading::Value;

class StatementRowAmounts : public formstest::FormFieldsTest {
 protected:
  static std::int32_t Sale() {
    return Make(kRecordTypeDocument, 20, 400, [](std::uint8_t* r) {
      Put(r, 64, 4.0);
      Put(r, 48, 3.0);
      Put(r, 32, 2.0);
      Put(r, 24, 1.0);
    });
  }
  static std::int32_t Line(std::int32_t sale, std::int16_t source, std::int32_t role, std::int16_t subKind,
                           double amount, bool credit, DayNumber date) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kAmount, amount);
      Put(r, journal::kDocument, sale);
      Put(r, journal::kDate, date);
      Put<std::uint32_t>(r, journal::kFlags, (static_cast<std::uint32_t>(role) << 4) | (credit ? journal::kCredit : 0));
      Put(r, 100, subKind);
      Put(r, 106, source);
    });
  }
  static void SetOption(std::int16_t number, std::int32_t value) {
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(number, value, false);
    EndUpdate();
  }
  static double Of(std::int32_t field, std::int32_t id) { return Value<double>(field, id); }
};

TEST_F(StatementRowAmounts, ASaleGivesItsKeptAmountsOrItsLinesInThePeriod) {
  const std::int32_t sale = Sale();
  const DayNumber march = DayNumberOf(2025, 3, 10);
  Line(sale, 26, 0, 0, 100, false, march);                          // the sale's own posting
  const std::int32_t payment = Line(sale, 30, 0, 0, 40, true, march);
  Line(sale, 30, 6, 0, 2, true, march);                             // a discount
  Line(sale, 32, 4, 1, 5, true, march);                             // a credit settled
  Line(sale, 30, 0, 0, 9, true, DayNumberOf(2025, 4, 2));           // after the period
  const std::int32_t deposit = Line(0, 22, 0, 0, 7, false, march);
  const struct {
    std::int32_t field;
    double kept, inPeriod;
  } cases[] = {{27377, -10, 47}, {27370, -3, 5}, {27371, -4, 2}, {27372, -3, 40}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Of(c.field, sale), c.kept) << c.field << " from the sale's amounts";
  CurrentFormRun().rangeStart = DayNumberOf(2025, 3, 1);
  CurrentFormRun().rangeEnd = DayNumberOf(2025, 3, 31);
  SetOption(1041, 1);
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Of(c.field, sale), c.inPeriod) << c.field << " from the period's lines";
  SetOption(1037, 1);
  EXPECT_DOUBLE_EQ(Of(27377, sale), 0) << "row balances show no charges";
  EXPECT_DOUBLE_EQ(Of(27370, sale), 0);
  EXPECT_DOUBLE_EQ(Of(27371, sale), 2);

  const struct {
    std::int32_t field;
    std::int32_t row;
    double value;
  } rows[] = {{27377, -payment, 40}, {27372, -payment, 40}, {27371, -payment, 0}, {27377, -deposit, -7},
              {27370, -deposit, 0}, {27377, 0, 0}};
  for (const auto& c : rows) EXPECT_DOUBLE_EQ(Of(c.field, c.row), c.value) << c.field << " of row " << c.row;
}

// A statement's rows take the running balance by the option of the run's
// mode: a printed statement by the print option, an e-mailed one by the
// e-mail option, whatever the other says.
TEST_F(StatementRowAmounts, RowBalancesFollowTheOptionOfTheRunsMode) {
  const std::int32_t sale = Sale();
  const DayNumber march = DayNumberOf(2025, 3, 10);
  Line(sale, 26, 0, 0, 100, false, march);
  Line(sale, 30, 0, 0, 40, true, march);
  SetOption(1041, 1);
  const struct {
    std::int32_t mode;
    std::int32_t printOption, emailOption;
    double charges;
  } cases[] = {{kBatchModePrint, 1, 0, 0},
               {kBatchModePrint, 0, 1, 40},
               {kBatchModeEmail, 1, 0, 40},
               {kBatchModeEmail, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", print " << c.printOption << ", e-mail "
                                    << c.emailOption);
    SetOption(1037, c.printOption);
    SetOption(1029, c.emailOption);
    BatchSelection selection;
    selection.mode = c.mode;
    selection.useDateRange = true;
    selection.fromDate = DayNumberOf(2025, 3, 1);
    selection.toDate = DayNumberOf(2025, 3, 31);
    CurrentFormRun() = BatchRunRange(selection);
    EXPECT_DOUBLE_EQ(Of(27377, sale), c.charges);
  }
  CurrentFormRun() = FormRunState{};
}

}  // namespace
