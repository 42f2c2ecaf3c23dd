// The statement options of a forms batch: the dates each statement kind
// starts with, switching kinds back and forth, the periods refused, and
// what the print run is handed.
#include "forms/batch_statement_options.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kPrintActivityBit = 1u << 6;
constexpr std::uint32_t kEmailActivityBit = 1u << 24;

DayNumber Day(int month, int day) { return DayNumberOf(2025, month, day); }

BatchSelection Statements(std::int32_t mode, std::uint32_t options) {
  BatchSelection s;
  ChangeBatchGroup(&s, kGroupStatements);
  s.mode = mode;
  s.options = options;
  return s;
}

TEST(BatchStatementOptions, EachKindStartsWithItsDates) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::uint32_t options;
    DayNumber from, to;
    DayNumber wantFrom, wantTo;
    bool wantRange;
  };
  const Case cases[] = {
      {"activity, undated", kBatchModePrint, kPrintActivityBit, 0, 0, Day(6, 1), Day(6, 18), true},
      {"activity, dated", kBatchModePrint, kPrintActivityBit, Day(3, 1), Day(3, 31), Day(3, 1), Day(3, 31), true},
      {"activity, ending only", kBatchModePrint, kPrintActivityBit, 0, Day(3, 20), Day(3, 1), Day(3, 20), true},
      {"activity by e-mail", kBatchModeEmail, kEmailActivityBit, 0, 0, Day(6, 1), Day(6, 18), true},
      {"the print bit in e-mail mode", kBatchModeEmail, kPrintActivityBit, 0, 0, 0, Day(6, 18), false},
      {"invoice, undated", kBatchModePrint, 0, 0, 0, 0, Day(6, 18), false},
      {"invoice, dated", kBatchModePrint, 0, 0, Day(5, 31), 0, Day(5, 31), false},
  };
  for (const Case& c : cases) {
    BatchSelection s = Statements(c.mode, c.options);
    s.fromDate = c.from;
    s.toDate = c.to;
    SetStatementDefaults(&s, Day(6, 18));
    EXPECT_EQ(s.fromDate, c.wantFrom) << c.what;
    EXPECT_EQ(s.toDate, c.wantTo) << c.what;
    EXPECT_EQ(s.useDateRange, c.wantRange) << c.what;
  }
}

// An invoice statement is dated today unless limited to its as-of date,
// and the activity period's end it replaced comes back with activity.
TEST(BatchStatementOptions, SwitchingKindsKeepsTheActivityEndAside) {
  for (const bool asOf : {false, true}) {
    BatchSelection s = Statements(kBatchModePrint, kPrintActivityBit);
    s.fromDate = Day(3, 1);
    s.toDate = Day(3, 31);
    s.useDateRange = true;
    DayNumber kept = 0;
    ChooseStatementKind(&s, kInvoiceStatementChoice, Day(6, 18), asOf, &kept);
    EXPECT_FALSE(IsActivityStatementRun(s));
    EXPECT_EQ(FormTypeForGroup(s), 15);
    EXPECT_EQ(s.toDate, asOf ? Day(3, 31) : Day(6, 18)) << asOf;
    EXPECT_FALSE(s.useDateRange);
    EXPECT_EQ(kept, Day(3, 31));
    ChooseStatementKind(&s, kInvoiceStatementChoice, Day(6, 19), asOf, &kept);
    EXPECT_EQ(kept, Day(3, 31)) << "choosing the kind it has changes nothing";
    ChooseStatementKind(&s, kActivityStatementChoice, Day(6, 18), asOf, &kept);
    EXPECT_EQ(FormTypeForGroup(s), 16);
    EXPECT_EQ(s.fromDate, Day(3, 1));
    EXPECT_EQ(s.toDate, Day(3, 31));
    EXPECT_TRUE(s.useDateRange);
  }
}

TEST(BatchStatementOptions, AnActivityPeriodNeedsItsStartBeforeItsEnd) {
  struct Case {
    const char* what;
    std::uint32_t options;
    DayNumber from, to;
    std::int16_t refusal;
  };
  const Case cases[] = {
      {"no start", kPrintActivityBit, 0, Day(6, 30), kNoActivityStartItem},
      {"start after end", kPrintActivityBit, Day(7, 1), Day(6, 30), kActivityDatesOutOfOrderItem},
      {"one day", kPrintActivityBit, Day(6, 30), Day(6, 30), 0},
      {"a month", kPrintActivityBit, Day(6, 1), Day(6, 30), 0},
      {"invoice statements have no period", 0, 0, Day(6, 30), 0},
  };
  for (const Case& c : cases) {
    BatchSelection s = Statements(kBatchModePrint, c.options);
    s.fromDate = c.from;
    s.toDate = c.to;
    EXPECT_EQ(StatementPeriodRefusal(s), c.refusal) << c.what;
  }
  BatchSelection sales;
  ChangeBatchGroup(&sales, kGroupSales);
  sales.options = kPrintActivityBit;
  EXPECT_EQ(StatementPeriodRefusal(sales), 0) << "only statements";
}

// The run is dated by the to date; the start counts only while the range
// is on.
TEST(BatchStatementOptions, TheRunTakesTheSelectionsDates) {
  BatchSelection s = Statements(kBatchModePrint, kPrintActivityBit);
  s.fromDate = Day(6, 1);
  s.toDate = Day(6, 30);
  s.toYearEnd = 1;
  s.useDateRange = true;
  FormRunState range = BatchRunRange(s);
  EXPECT_EQ(range.rangeStart, Day(6, 1));
  EXPECT_EQ(range.rangeEnd, Day(6, 30));
  EXPECT_EQ(range.rangeEndYearEnd, 1);
  EXPECT_EQ(range.options, kPrintActivityBit);
  s.useDateRange = false;
  range = BatchRunRange(s);
  EXPECT_EQ(range.rangeStart, 0);
  EXPECT_EQ(range.rangeEnd, Day(6, 30));
}

}  // namespace
