// Statement aging on records this test writes: the buckets by days and by
// months at their limits, the balance taken back to the statement date,
// late-payment interest, and random statements against a model written
// apart from the code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_field_table.h"
#include "forms/form_run_state.h"
#include "forms/statement_aging.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"
#include "model_output.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;

constexpr std::int32_t kAgeSaleField = 25391;

struct Line {
  DayNumber date;
  double amount;
  bool credit;
};

struct SaleCase {
  bool purchase = false;
  double total = 0;
  DayNumber date = 0;
  std::int16_t dueDays = 0;
  double monthlyRate = 0;
  std::vector<Line> lines;
};

class StatementAging : public formstest::FormFieldsTest {
 protected:
  static void SetAging(bool byDays, std::int16_t limit1, std::int16_t limit2) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyAgingOptionAOffset, 678, byDays ? 1 : 0);
    SetCompanyShort(kCompanyAgingPeriodOffset, 675, limit1);
    SetCompanyShort(kCompanyAgingPeriodOffset + 2, 676, limit2);
    EndUpdate();
  }
  static std::int32_t Write(const SaleCase& c) {
    std::int32_t terms = 0;
    if (c.dueDays != 0 || c.monthlyRate != 0) {
      terms = Make(terms::kRecordType, terms::kKind, terms::kSize, [&](std::uint8_t* r) {
        Put(r, terms::kLateCharge, c.monthlyRate);
        Put<std::int16_t>(r, terms::kRule, 0);
        Put(r, terms::kDays2, c.dueDays);
      });
    }
    const std::int32_t sale = Make(kRecordTypeDocument, c.purchase ? 23 : 20, 400, [&](std::uint8_t* r) {
      Put(r, 72, c.total);
      Put(r, 108, terms);
      Put(r, 120, c.date);
    });
    for (const Line& line : c.lines) {
      Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
        Put(r, journal::kAmount, line.amount);
        Put(r, 52, sale);
        Put(r, journal::kDate, line.date);
        Put<std::uint32_t>(r, journal::kFlags, line.credit ? journal::kCredit : 0);
      });
    }
    return sale;
  }
  static void SetUserOption(std::int16_t number, std::int32_t value) {
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(number, value, false);
    EndUpdate();
  }
  static double Age(std::int32_t id) { return fieldreading::Value<double>(kAgeSaleField, id); }
  static DayNumber Day(int y, int m, int d) { return DayNumberOf(y, m, d); }
};

TEST_F(StatementAging, SalesFallIntoTheirBucketsByDaysAndByMonths) {
  const DayNumber statement = Day(2025, 3, 31);
  const struct {
    bool byDays;
    DayNumber saleDate;
    DayNumber dueDate;
    std::int32_t bucket;
  } cases[] = {
      {true, statement - 30, statement - 30, 1},   // overdue by exactly limit 1
      {true, statement - 31, statement - 31, 2},   // by limit 1 + 1
      {true, statement - 60, statement - 60, 2},
      {true, statement - 61, statement - 61, 3},
      {true, statement, statement, 0},
      {true, statement - 40, statement + 5, 0},    // not yet due
      {true, statement + 1, statement - 10, 0},    // dated after the statement
      {false, Day(2024, 12, 1), Day(2024, 12, 20), 3},  // three months back
      {false, Day(2025, 1, 1), Day(2025, 1, 31), 2},
      {false, Day(2025, 2, 1), Day(2025, 2, 28), 1},
      {false, Day(2025, 3, 1), Day(2025, 3, 31), 0},
      {false, Day(2025, 4, 2), Day(2025, 2, 1), 1},     // by months the due month decides
      {false, Day(2024, 1, 1), Day(2024, 1, 1), 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AgingBucket({c.byDays, 30, 60}, statement, c.saleDate, c.dueDate), c.bucket)
        << (c.byDays ? "days " : "months ") << c.saleDate << " due " << c.dueDate;
  }
  EXPECT_EQ(AgingBucket({false, 30, 60}, Day(2025, 2, 10), Day(2024, 12, 5), Day(2024, 12, 15)), 2)
      << "due in December, aged in February";
}

TEST_F(StatementAging, TheFieldAgesEachSaleIntoTheWorkingValues) {
  SetAging(true, 30, 60);
  CurrentFormRun().rangeEnd = Day(2025, 3, 31);
  const std::int32_t current = Write({false, 100, Day(2025, 3, 20), 30, 0, {}});
  const std::int32_t late = Write({false, 250.5, Day(2025, 2, 1), 0, 0, {}});
  const std::int32_t credit = Write({false, -40, Day(2024, 12, 1), 0, 1.5, {}});
  const std::int32_t purchase = Write({true, 10, Day(2025, 3, 1), 0, 0, {}});
  EXPECT_DOUBLE_EQ(Age(current), 100);
  EXPECT_DOUBLE_EQ(Age(late), 250.5);
  EXPECT_DOUBLE_EQ(Age(credit), -40) << "a credit is aged";
  EXPECT_DOUBLE_EQ(Age(purchase), -10) << "a purchase is sign-turned";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 100);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[1], -10);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[2], 250.5);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[3], -40);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[4], 300.5);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[5], 0) << "a balance of 0 or less charges no interest";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[7], -10) << "the row's balance";
  EXPECT_DOUBLE_EQ(Age(-5), 0) << "a payment line ages nothing";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[4], 300.5);
}

TEST_F(StatementAging, InterestAccruesOnTheAmountLeftUnpaidAfterTheDueDate) {
  SetAging(true, 30, 60);
  const DayNumber due = Day(2025, 3, 1);
  CurrentFormRun().rangeEnd = due + 30;
  const std::int32_t sale = Write({false, 100, due, 0, 1.5, {{due, 100, false}}});
  EXPECT_DOUBLE_EQ(Age(sale), 100);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[5], 1.50) << "round(30 x 100 x 1.5 / 3000, 2)";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 0);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[4], 100);

  ClearReportRunValues();
  CurrentFormRun().options = kInterestInBalanceOption;
  EXPECT_DOUBLE_EQ(Age(sale), 100);
  EXPECT_DOUBLE_EQ(ReportWorkingValues[0], 1.50) << "the interest raises the current bucket";
  EXPECT_DOUBLE_EQ(ReportWorkingValues[4], 101.50) << "and the total due";

  // Half paid ten days after the due date: 10 days on 100, 20 days on 50.
  const std::vector<AppliedLine> lines = {{due - 5, 0, false, 100}, {due + 10, 0, true, 50}};
  EXPECT_DOUBLE_EQ(AccruedInterest(lines, due, due + 30, 0, 1.5 / 3000), 1.0);
  EXPECT_DOUBLE_EQ(AccruedInterest({{due - 5, 0, false, 100}, {due + 10, 0, true, 150}}, due, due + 30, 0, 1.5 / 3000),
                   0.5)
      << "an overpaid amount earns nothing back";
}

TEST_F(StatementAging, APaymentAfterTheStatementIsTakenBackOnlyWhenTheRunAsks) {
  SetAging(true, 30, 60);
  const DayNumber statement = Day(2025, 3, 31);
  CurrentFormRun().rangeEnd = statement;
  const std::int32_t sale = Write({false, 20, Day(2025, 3, 1), 0, 0, {{statement + 3, 80, true}}});
  EXPECT_DOUBLE_EQ(Age(sale), 20) << "the balance now";
  CurrentFormRun().options = kStatementKindOption;
  EXPECT_DOUBLE_EQ(Age(sale), 100) << "the statement kind option";
  CurrentFormRun().options = 0;
  SetUserOption(1041, 1);
  EXPECT_DOUBLE_EQ(Age(sale), 100) << "the period option";
}

// Random statements of a few sales with payments before and after the
// statement date, both aging modes and run options.
TEST_F(StatementAging, RandomStatementsGiveTheModelsBalancesBucketsAndInterest) {
  std::mt19937 random(4153);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const DayNumber base = Day(2025, 6, 30);
  auto dateText = [](DayNumber d) {
    DateRec r{};
    DayNumberToDateRec(d, &r);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", r.year, r.month, r.day);
    return std::string(text);
  };
  auto money = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return std::string(text);
  };
  const double rates[] = {0, 1.5, 2, 1.25};
  std::vector<std::string> inputs, actual;
  for (int i = 0; i < 60; ++i) {
    const bool byDays = pick(0, 1) == 1;
    const int limit1 = pick(10, 40), limit2 = limit1 + pick(1, 40);
    const DayNumber statement = base + pick(-30, 30);
    const std::uint32_t options = (pick(0, 1) ? kStatementKindOption : 0) | (pick(0, 1) ? kInterestInBalanceOption : 0);
    const int period = pick(0, 3) == 0 ? 1 : 0;
    SetAging(byDays, static_cast<std::int16_t>(limit1), static_cast<std::int16_t>(limit2));
    SetUserOption(1041, period);
    CurrentFormRun() = FormRunState{};
    CurrentFormRun().rangeEnd = statement;
    CurrentFormRun().options = options;
    ClearReportRunValues();
    std::ostringstream in;
    in << (byDays ? 1 : 0) << " " << limit1 << " " << limit2 << " " << dateText(statement) << " " << options << " "
       << period;
    const int sales = pick(1, 3);
    in << " " << sales;
    std::ostringstream out;
    for (int s = 0; s < sales; ++s) {
      SaleCase c;
      c.purchase = pick(0, 5) == 0;
      c.total = pick(-2000, 90000) / 100.0;
      c.date = statement - pick(-10, 150);
      c.dueDays = static_cast<std::int16_t>(pick(0, 3) * 15);
      c.monthlyRate = rates[pick(0, 3)];
      const int lineCount = pick(0, 3);
      // The sale's own posting first, then payments in date order.
      DayNumber when = c.date;
      for (int k = 0; k < lineCount; ++k) {
        c.lines.push_back({when, pick(1, 60000) / 100.0, k > 0});
        when += static_cast<DayNumber>(pick(0, 60));
      }
      const std::int32_t id = Write(c);
      in << " " << (c.purchase ? "purchase" : "sale") << " " << money(c.total) << " " << dateText(c.date) << " "
         << c.dueDays << " " << c.monthlyRate << " " << c.lines.size();
      for (const Line& line : c.lines) in << " " << dateText(line.date) << " " << money(line.amount) << " " << line.credit;
      out << (s == 0 ? "" : " ") << money(Age(id));
    }
    for (int k : {0, 1, 2, 3, 4, 5, 7}) out << " " << money(ReportWorkingValues[k]);
    inputs.push_back(in.str());
    actual.push_back(out.str());
  }
  const std::vector<std::string> expected = formsmodel::ModelAnswers("statement_aging_model.py", inputs);
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << inputs[i];
}

}  // namespace
