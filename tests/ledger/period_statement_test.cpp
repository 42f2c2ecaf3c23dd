// The period statement: its date range from the stored options, the
// activity of its two accounts over journal lines posted by the posting
// code, the derived figures, and the statement the report fields read.
#include <gtest/gtest.h>

#include "data/company_record.h"
#include "ledger/period_statement.h"
#include "transaction_fixture.h"

namespace ledgertest {
namespace {

class PeriodStatementTest : public TransactionTest {
 protected:
  void SetUp() override {
    TransactionTest::SetUp();
    ForgetPeriodStatement();
  }
  void TearDown() override {
    ForgetPeriodStatement();
    TransactionTest::TearDown();
  }

  // Stores the options record (kind 129) as the options window saves it.
  void StoreOptions(std::int16_t monthIndex, std::int16_t span, std::int16_t basis, std::int32_t first,
                    std::int32_t second) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(1, kKindSystemRecord129, &id);
    std::uint8_t* r = UseRecordAtLeast(1, id, statement_options::kSize);
    PutField<std::int16_t>(r, statement_options::kMonthIndex, monthIndex);
    PutField<std::int16_t>(r, statement_options::kSpan, span);
    PutField<std::int16_t>(r, statement_options::kBasis, basis);
    PutField<std::int32_t>(r, statement_options::kFirstAccount, first);
    PutField<std::int32_t>(r, statement_options::kSecondAccount, second);
    ReleaseRecord(1, id);
    EndUpdate();
    ClearCompanySettingsCache();
  }

  static PeriodStatement FromOptions(std::int16_t monthIndex, std::int16_t span) {
    std::uint8_t options[statement_options::kSize] = {};
    std::memcpy(options + statement_options::kMonthIndex, &monthIndex, 2);
    std::memcpy(options + statement_options::kSpan, &span, 2);
    return PeriodStatement(options);
  }
};

TEST_F(PeriodStatementTest, DateRangeOfMonthAndSpan) {
  struct Case {
    std::int16_t month;
    std::int16_t span;
    DayNumber start;
    DayNumber end;
  } cases[] = {
      {2, 0, Day(2025, 3, 1), Day(2025, 3, 31)},   {2, 1, Day(2025, 2, 1), Day(2025, 3, 31)},
      {0, 2, Day(2024, 8, 1), Day(2025, 1, 31)},   {23, 0, Day(2026, 12, 1), Day(2026, 12, 31)},
      {5, 7, Day(2025, 6, 30), Day(2025, 6, 30)},
  };
  for (const Case& c : cases) {
    const PeriodStatement s = FromOptions(c.month, c.span);
    EXPECT_EQ(s.startDate, c.start) << c.month << "/" << c.span;
    EXPECT_EQ(s.endDate, c.end) << c.month << "/" << c.span;
  }
}

TEST_F(PeriodStatementTest, AccountActivityOfTheRangeAndDerivedFigures) {
  Post({Day(2025, 1, 20), "1", 7});  // before the range
  Post({Day(2025, 2, 10), "2", 100});
  Post({Day(2025, 3, 5), "3", 40});
  Post({Day(2025, 3, 31), "4", 2.5});
  Post({Day(2025, 4, 2), "5", 9});  // after it
  std::uint8_t options[statement_options::kSize] = {};
  const std::int16_t month = 2;
  const std::int16_t span = 1;
  std::memcpy(options + statement_options::kMonthIndex, &month, 2);
  std::memcpy(options + statement_options::kSpan, &span, 2);
  std::memcpy(options + statement_options::kFirstAccount, &sales_, 4);
  std::memcpy(options + statement_options::kSecondAccount, &cash_, 4);
  PeriodStatement s(options);
  s.Compute();
  EXPECT_DOUBLE_EQ(s.Amount(8), -142.5);
  EXPECT_DOUBLE_EQ(s.Amount(12), 142.5);
  EXPECT_DOUBLE_EQ(s.Amount(9), -142.5);
  EXPECT_DOUBLE_EQ(s.Amount(13), 142.5);
  EXPECT_DOUBLE_EQ(s.Amount(14), 285);
  EXPECT_DOUBLE_EQ(s.Amount(15), 0);
  EXPECT_DOUBLE_EQ(s.Amount(16), 0);
  EXPECT_TRUE(s.IsRefund());
  EXPECT_EQ(s.DueDate(), Day(2025, 5, 7));  // a March end is due on 7 May
}

// The statement's report fields read the statement in hand; it used to be
// a reference nothing filled, so every figure printed as 0.
TEST_F(PeriodStatementTest, FieldsReadAStatementComputedBeforeFirstUse) {
  Post({Day(2025, 3, 5), "1", 40});
  StoreOptions(2, 0, 0, cash_, sales_);
  const PeriodStatement* s = CurrentPeriodStatement();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->startDate, Day(2025, 3, 1));
  EXPECT_DOUBLE_EQ(s->Amount(8), 40);
  EXPECT_DOUBLE_EQ(s->Amount(12), -40);
  EXPECT_DOUBLE_EQ(s->Amount(15), 80);
  EXPECT_TRUE(s->IsPayable());
}

TEST(PeriodActivityClasses, ByWindowKindAndJournal) {
  EXPECT_EQ(PeriodActivityScan::Classify(19, 0, 1, 1), kActivityGeneral);
  EXPECT_EQ(PeriodActivityScan::Classify(113, 3, 1, 1), kActivityGeneral);
  EXPECT_EQ(PeriodActivityScan::Classify(22, 3, 1, 1), kActivitySpendMoney);
  EXPECT_EQ(PeriodActivityScan::Classify(23, 4, 1, 1), kActivityReceiveMoney);
  EXPECT_EQ(PeriodActivityScan::Classify(30, 0, 1, 1), kActivityUnclassified);
  EXPECT_EQ(PeriodActivityScan::Classify(77, 1, 1, 1), kActivityUnclassified);
}

}  // namespace
}  // namespace ledgertest
