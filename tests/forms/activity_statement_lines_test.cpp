// An activity statement's rows: the customer's receivables lines of the
// period in date order, one per transaction, without the lines of roles 3
// to 5 outside journal class 3; and the balance brought forward, which is
// what the customer's sales dated before the period still owed the day
// before it.
#include "forms/activity_statement_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/dates.h"
#include "data/record_layout.h"
#include "forms/form_lines.h"
#include "forms/form_run_state.h"
#include "forms/statement_aging.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;

constexpr std::int32_t kActivityStatement = 16;
constexpr std::int32_t kCustomer = 31;
constexpr std::int32_t kOtherCustomer = 32;

DayNumber Day(int y, int m, int d) { return DayNumberOf(y, m, d); }

std::uint32_t Role(std::uint32_t role) { return role << journal::kDocumentIndexShift; }

TEST(ActivityLineReduction, OneRowPerTransactionWithoutTheLeftOutRoles) {
  struct Case {
    const char* what;
    std::vector<ActivityLine> lines;
    std::vector<std::int32_t> rows;
  };
  const Case cases[] = {
      {"a later line of a listed transaction is no row",
       {{1, 10, 0, 0, 0, 0}, {2, 10, 0, 0, 0, 0}, {3, 11, 0, 0, 0, 0}},
       {1, 3}},
      {"roles 3 to 5 leave, 2 and 6 stay",
       {{1, 1, 0, 0, Role(2), 0}, {2, 2, 0, 0, Role(3), 0}, {3, 3, 0, 0, Role(4), 0}, {4, 4, 0, 0, Role(5), 0},
        {5, 5, 0, 0, Role(6), 0}},
       {1, 5}},
      {"journal class 3 keeps roles 3 to 5",
       {{1, 1, 0, 0, Role(3), 3}, {2, 2, 0, 0, Role(5), 3}, {3, 3, 0, 0, Role(4), 2}},
       {1, 2}},
      {"a left-out first line still stands for its transaction",
       {{1, 7, 0, 0, Role(4), 0}, {2, 7, 0, 0, 0, 0}},
       {}},
      {"the order given is kept", {{9, 3, 0, 0, 0, 0}, {4, 1, 0, 0, 0, 0}, {6, 2, 0, 0, 0, 0}}, {9, 4, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReduceActivityLines(c.lines), c.rows) << c.what;
}

class ActivityStatementRows : public formstest::FormFieldsTest {
 protected:
  static std::int32_t Sale(std::int32_t card, std::int16_t status, DayNumber date, double balanceNow) {
    return Make(kRecordTypeDocument, 20, sale::kSize, [&](std::uint8_t* r) {
      Put(r, sale::kCard, card);
      Put(r, sale::kStatus, status);
      Put(r, sale::kDate, date);
      Put(r, 72, balanceNow);
    });
  }
  // A receivables line of the customer in its own transaction, applied to
  // the sale when one is given.
  static std::int32_t Line(std::int32_t card, std::int32_t sale, DayNumber date, double amount, bool credit) {
    static std::int32_t set = 500;
    ++set;
    return Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      Put(r, journal::kAmount, amount);
      Put(r, journal::kBalanceCard, card);
      Put(r, journal::kDocument, sale);
      Put(r, journal::kSetId, set);
      Put(r, journal::kDate, date);
      Put<std::uint32_t>(r, journal::kFlags, (credit ? journal::kCredit : 0u) | (1u << journal::kCardKindShift));
    });
  }
  static void Period(DayNumber from, DayNumber to) {
    CurrentFormRun().rangeStart = from;
    CurrentFormRun().rangeEnd = to;
    CurrentFormRun().options = kStatementKindOption;
  }
};

TEST_F(ActivityStatementRows, TheCustomersLinesOfThePeriodInDateOrder) {
  Period(Day(2025, 3, 1), Day(2025, 3, 31));
  Line(kCustomer, 0, Day(2025, 2, 28), 5, false);
  const std::int32_t late = Line(kCustomer, 0, Day(2025, 3, 31), 20, true);
  const std::int32_t first = Line(kCustomer, 0, Day(2025, 3, 1), 30, false);
  Line(kCustomer, 0, Day(2025, 4, 1), 7, false);
  Line(kOtherCustomer, 0, Day(2025, 3, 15), 9, false);
  const std::int32_t middle = Line(kCustomer, 0, Day(2025, 3, 15), 12, false);
  EXPECT_EQ(FormLineIds(kActivityStatement, kCustomer, 0), (std::vector<std::int32_t>{-first, -middle, -late}));
}

TEST_F(ActivityStatementRows, TheBalanceBroughtForwardIsWhatTheEarlierSalesOwedTheDayBefore) {
  Period(Day(2025, 3, 1), Day(2025, 3, 31));
  // Paid in full inside and after the period: owed all of it before.
  const std::int32_t paidLater = Sale(kCustomer, kStatusClosed, Day(2025, 1, 10), 0);
  Line(kCustomer, paidLater, Day(2025, 3, 5), 40, true);
  Line(kCustomer, paidLater, Day(2025, 4, 2), 60, true);
  // Part paid before the period: owes the rest.
  const std::int32_t partPaid = Sale(kCustomer, kStatusOpen, Day(2025, 2, 1), 75);
  Line(kCustomer, partPaid, Day(2025, 2, 20), 25, true);
  // An unused credit lowers the balance; a sale of the period and another
  // customer's sale do not count.
  Sale(kCustomer, kStatusCredit, Day(2024, 12, 1), -15.5);
  Sale(kCustomer, kStatusOpen, Day(2025, 3, 1), 200);
  Sale(kOtherCustomer, kStatusOpen, Day(2025, 1, 1), 999);
  FormLineIds(kActivityStatement, kCustomer, 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[6], 100 + 75 - 15.5);
  EXPECT_EQ(CurrentFormRun().rangeEnd, Day(2025, 3, 31)) << "the run's statement date is left as it was";
}

TEST_F(ActivityStatementRows, InterestAddedToTheBalanceIsNotBroughtForward) {
  Period(Day(2025, 3, 1), Day(2025, 3, 31));
  ReportWorkingValues[kTotalDueSlot] = 50;
  ReportWorkingValues[kInterestSlot] = 2.25;
  FormLineIds(kActivityStatement, kCustomer, 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[6], 50);
  // The first statement's foot aged from cleared slots.
  ReportWorkingValues[kTotalDueSlot] = 50;
  ReportWorkingValues[kInterestSlot] = 2.25;
  CurrentFormRun().options |= kInterestInBalanceOption;
  FormLineIds(kActivityStatement, kCustomer, 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[6], 47.75);
}

}  // namespace
