// Working through a statement: the preselected match, matching by hand
// when the journal line changed meanwhile, and a payment made from an
// unmatched withdrawal.
#include <gtest/gtest.h>

#include <vector>

#include "bank_fixture.h"
#include "banking/reconciliation.h"
#include "banking/statement_matching.h"
#include "banking/statement_session.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace bankingtest {
namespace {

StatementLine Statement(double amount, DayNumber date, const char* number) {
  StatementLine line;
  line.amount = amount;
  line.date = date;
  line.number = number;
  return line;
}

MatchCandidate Candidate(double amount, DayNumber date, const char* number) {
  MatchCandidate c;
  c.line = 1;
  c.amount = amount;
  c.date = date;
  c.number = number;
  return c;
}

TEST(MatchTransactionChoice, PreselectsByNumberThenDateThenAmountThenSide) {
  const DayNumber d = DayNumberOf(2025, 8, 1);
  struct Case {
    const char* name;
    StatementLine line;
    std::vector<MatchCandidate> candidates;
    std::int32_t chosen;
  };
  const Case cases[] = {
      {"number", Statement(-9, d, "55"), {Candidate(-9, d, "1"), Candidate(-9, d + 1, "55")}, 1},
      {"date", Statement(-9, d, "55"), {Candidate(-9, d + 1, "1"), Candidate(-9, d, "2")}, 1},
      {"amount", Statement(-9, d, "55"), {Candidate(4, d, "55"), Candidate(-9, d + 3, "2")}, 1},
      {"same side", Statement(7, d, ""), {Candidate(-9, d, ""), Candidate(3, d, "")}, 1},
      {"first", Statement(7, d, ""), {Candidate(-9, d, ""), Candidate(-3, d, "")}, 0},
      {"none", Statement(7, d, ""), {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchTransaction_FindBestMatch(c.line, c.candidates), c.chosen) << c.name;
}

class StatementSessionTest : public BankTest {
 protected:
  std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(7, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kReconciliation);
    ReleaseRecord(7, line);
    return status;
  }
  void StartWith(std::vector<StatementLine> lines) {
    BankStatementRead read;
    read.lines = std::move(lines);
    BankStatement_Start(&session_, bank_, &read);
  }
  BankStatementSession session_;
};

TEST_F(StatementSessionTest, MatchingByHandRefusesALineClearedOrReconciledMeanwhile) {
  const DayNumber d = Day(2025, 8, 1);
  const std::int32_t line = PostBankLine(d + 4, -30);
  StartWith({Statement(-31, d, ""), Statement(-32, d, "")});
  ASSERT_EQ(session_.lines.size(), 2u);
  ASSERT_TRUE(BeginUpdate());  // another user reconciles the line
  Reconcile_SetLineCleared(line, true);
  ReconcileTotals totals = Reconcile_Totals(bank_, d + 10);
  EXPECT_TRUE(Reconcile_Write(bank_, d + 10, -30, totals));
  EndUpdate();
  EXPECT_FALSE(MatchTransaction_Match(&session_, line));
  EXPECT_EQ(Status(line), kLineReconciled);
  EXPECT_EQ(session_.lines.size(), 2u);
  EXPECT_EQ(session_.matchedCount, 0);
  const std::int32_t other = PostBankLine(d, -31);
  EXPECT_TRUE(MatchTransaction_Match(&session_, other));
  EXPECT_EQ(Status(other), kLineCleared);
  EXPECT_EQ(session_.lines.size(), 1u);
  EXPECT_EQ(session_.matchedCount, 1);
  EXPECT_EQ(session_.selectedLine, 1);
}

TEST_F(StatementSessionTest, APaymentFromAnUnmatchedWithdrawalIsRecordedCleared) {
  StartWith({Statement(-42.5, Day(2025, 8, 3), "2001"), Statement(15, Day(2025, 8, 4), "")});
  SpendMoneyPayment payment;
  BankStatement_PrefillPayment(session_, &payment);
  EXPECT_DOUBLE_EQ(payment.chequeAmount, 42.5);
  SpendMoney_SetRowAccount(&payment, 1, expense_);
  SpendMoney_SetRowAmount(&payment, 1, 42.5);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t first = SpendMoney_Record(&payment);
  EndUpdate();
  ASSERT_NE(first, 0);
  EXPECT_EQ(payment.chequeNumber, "2001");
  EXPECT_EQ(Status(first), kLineCleared);
  BankStatement_RemoveCurrentLine(&session_);
  EXPECT_EQ(session_.matchedCount, 1);
  ASSERT_EQ(session_.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(session_.lines[0].amount, 15);
  SpendMoney_FreePayment(&payment);
}

TEST_F(StatementSessionTest, ListTwoFortyNumbersTheUnmatchedLines) {
  InstallStatementLinesListCase();
  BankStatementSession& shown = ShownStatementSession();
  BankStatementRead read;
  read.lines = {Statement(1, Day(2025, 8, 1), ""), Statement(2, Day(2025, 8, 1), ""), Statement(3, Day(2025, 8, 1), "")};
  BankStatement_Start(&shown, bank_, &read);
  const auto rows = [] {
    FreeRecordList(kStatementLinesList);
    BuildRecordList(kStatementLinesList);
    const std::int32_t* block = RecordListBlock(kStatementLinesList);
    return std::vector<std::int32_t>(block, block + RecordListCount(kStatementLinesList));
  };
  EXPECT_EQ(rows(), (std::vector<std::int32_t>{1, 2, 3}));
  shown.selectedLine = 3;
  BankStatement_RemoveCurrentLine(&shown);
  EXPECT_EQ(rows(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(shown.selectedLine, 2);
  shown = BankStatementSession{};
  FreeRecordList(kStatementLinesList);
  ClearAppEventQueues();
}

}  // namespace
}  // namespace bankingtest
