// Reconciling a bank account: the edge cases of recording and undoing, and
// random runs of marks, reconciliations and undos checked after each step
// against a model of the rules kept apart from the code.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bank_fixture.h"
#include "banking/reconciliation.h"
#include "core/rounding.h"

namespace bankingtest {
namespace {

struct LineState {
  std::int16_t status;
  DayNumber date;
};

class ReconciliationTest : public BankTest {
 protected:
  LineState Line(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(7, id, journal::kSize);
    LineState s{GetField<std::int16_t>(r, journal::kReconciliation), GetField<DayNumber>(r, journal::kValueO)};
    ReleaseRecord(7, id);
    return s;
  }
  void Toggle(std::int32_t id) {
    ASSERT_TRUE(BeginUpdate());
    Reconcile_ToggleLine(id);
    EndUpdate();
  }
  // The window's record step: gives the difference; writes when it is 0.
  double Record(DayNumber date, double statementBalance) {
    EXPECT_TRUE(BeginUpdate());
    const ReconcileTotals totals = Reconcile_Totals(bank_, date);
    const double difference = Reconcile_Difference(bank_, totals, statementBalance);
    if (difference == 0) {
      EXPECT_TRUE(Reconcile_Write(bank_, date, statementBalance, totals));
    }
    EndUpdate();
    return difference;
  }
  void Undo() {
    ASSERT_TRUE(BeginUpdate());
    EXPECT_TRUE(UndoReconciliation_Run(bank_));
    EndUpdate();
  }
  double StatementBalance() { return Field<double>(bank_, account::kReconciledBalance); }
};

TEST_F(ReconciliationTest, RecordsOnlyClearedLinesUpToTheDateWhenTheDifferenceRoundsToZero) {
  const std::int32_t before = PostBankLine(Day(2025, 3, 1), 100);
  const std::int32_t after = PostBankLine(Day(2025, 3, 20), 40);
  const std::int32_t open = PostBankLine(Day(2025, 3, 2), -30);
  Toggle(before);
  Toggle(after);
  struct Case {
    double statement;
    double difference;
  };
  // 100 cleared by the 10th: 0.01 off refuses, 0.004 off rounds to 0.
  for (const Case c : {Case{100.01, -0.01}, Case{99.99, 0.01}, Case{100.004, 0}}) {
    EXPECT_DOUBLE_EQ(Record(Day(2025, 3, 10), c.statement), c.difference) << c.statement;
  }
  EXPECT_EQ(Line(before).status, kLineReconciled);
  EXPECT_EQ(Line(before).date, Day(2025, 3, 10));
  EXPECT_EQ(Line(after).status, kLineCleared) << "a cleared line after the statement date stays cleared";
  EXPECT_EQ(Line(open).status, kLineUncleared);
  EXPECT_EQ(Account_LastReconciledDate(bank_), Day(2025, 3, 10));
  EXPECT_TRUE(Account_IsReconciled(bank_));
  EXPECT_DOUBLE_EQ(StatementBalance(), 100);
}

TEST_F(ReconciliationTest, DraggingFromAClearedLineOverFiveRowsUnmarksAllSix) {
  std::vector<std::int32_t> rows;
  for (int i = 0; i < 7; ++i) rows.push_back(PostBankLine(Day(2025, 4, 1 + i), 10 + i));
  ASSERT_TRUE(BeginUpdate());
  Reconcile_MarkAll(rows.data(), static_cast<std::int32_t>(rows.size()), true);
  Reconcile_ToggleRows(rows.data(), 0, 5);
  EndUpdate();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Line(rows[i]).status, kLineUncleared) << i;
  EXPECT_EQ(Line(rows[6]).status, kLineCleared);
}

// Marks and unmarks at random, a line dated after the statement among
// them and one reconciled: the deposits and withdrawals kept by the counted
// change stay those summed afresh, cent for cent.
TEST_F(ReconciliationTest, ClearedTotalsKeptByDifferenceMatchTheTotalsSummedAgain) {
  std::mt19937 random(52);
  const DayNumber statementDate = Day(2025, 5, 20);
  std::vector<std::int32_t> lines;
  for (int i = 0; i < 12; ++i) {
    const long cents = static_cast<long>(random() % 20001) - 10000;
    lines.push_back(PostBankLine(Day(2025, 5, 1 + i * 2), cents == 0 ? 0.01 : cents / 100.0));
  }
  Toggle(lines[0]);
  const ReconcileTotals first = Reconcile_Totals(bank_, Day(2025, 5, 1));
  ASSERT_DOUBLE_EQ(Record(Day(2025, 5, 1), Reconcile_CalculatedBalance(bank_, first.reconciledBalance, first.deposits,
                                                                       first.withdrawals)),
                   0);
  ASSERT_EQ(Line(lines[0]).status, kLineReconciled);
  ReconcileTotals kept = Reconcile_Totals(bank_, statementDate);
  for (int step = 0; step < 60; ++step) {
    const std::int32_t line = lines[random() % lines.size()];
    ClearedChange change{statementDate};
    ASSERT_TRUE(BeginUpdate());
    Reconcile_SetLineCleared(line, random() % 2 == 0, &change);
    EndUpdate();
    kept.deposits = RoundToDecimals(2, kept.deposits + change.deposits);
    kept.withdrawals = RoundToDecimals(2, kept.withdrawals + change.withdrawals);
    const ReconcileTotals summed = Reconcile_Totals(bank_, statementDate);
    ASSERT_EQ(std::lround(kept.deposits * 100), std::lround(summed.deposits * 100)) << step;
    ASSERT_EQ(std::lround(kept.withdrawals * 100), std::lround(summed.withdrawals * 100)) << step;
  }
}

TEST_F(ReconciliationTest, UndoStepsBackToTheEarlierReconciliationAndThenToNone) {
  const std::int32_t first = PostBankLine(Day(2025, 1, 5), 200);
  const std::int32_t second = PostBankLine(Day(2025, 2, 5), -50);
  const std::int32_t clearedOnly = PostBankLine(Day(2025, 2, 6), 7);
  Toggle(first);
  ASSERT_EQ(Record(Day(2025, 1, 31), 200), 0);
  Toggle(second);
  ASSERT_EQ(Record(Day(2025, 2, 5), 150), 0);
  Toggle(clearedOnly);

  Undo();
  EXPECT_EQ(Account_LastReconciledDate(bank_), Day(2025, 1, 31));
  EXPECT_DOUBLE_EQ(StatementBalance(), 200);
  EXPECT_TRUE(Account_IsReconciled(bank_));
  EXPECT_EQ(Line(second).status, kLineUncleared) << "undone lines come back uncleared";
  EXPECT_EQ(Line(second).date, 0);
  EXPECT_EQ(Line(clearedOnly).status, kLineCleared);
  EXPECT_EQ(Line(first).status, kLineReconciled);

  Undo();
  EXPECT_EQ(Account_LastReconciledDate(bank_), 0);
  EXPECT_DOUBLE_EQ(StatementBalance(), 0);
  EXPECT_FALSE(Account_IsReconciled(bank_));
  EXPECT_EQ(Line(first).status, kLineUncleared);
}

// The model: the rules of marking, recording and undoing over plain values.
struct ModelLine {
  double amount;  // deposits positive
  DayNumber date;
  std::int16_t status = 0;
  DayNumber reconciled = 0;
};
struct Model {
  std::vector<ModelLine> lines;
  DayNumber lastDate = 0;
  double lastBalance = 0;
  bool flag = false;

  void Toggle(std::size_t i) {
    if (lines[i].status < 2) lines[i].status = static_cast<std::int16_t>(1 - lines[i].status);
  }
  double Calculated(DayNumber date) const {
    double sum = 0;
    for (const ModelLine& l : lines) {
      if (l.status == 2 || (l.status == 1 && l.date <= date)) sum += l.amount;
    }
    return RoundToDecimals(2, sum);
  }
  bool Record(DayNumber date, double statement) {
    if (std::lround((Calculated(date) - statement) * 100) != 0) return false;
    for (ModelLine& l : lines) {
      if (l.status == 1 && l.date <= date) l = {l.amount, l.date, 2, date};
    }
    lastDate = date;
    lastBalance = RoundToDecimals(2, statement);
    flag = true;
    return true;
  }
  void Undo() {
    double undone = 0;
    DayNumber earlier = 0;
    for (ModelLine& l : lines) {
      if (l.status == 2 && l.reconciled == lastDate) {
        undone += l.amount;
        l.status = 0;
        l.reconciled = 0;
      }
    }
    for (const ModelLine& l : lines) {
      if (l.status == 2 && l.reconciled > earlier) earlier = l.reconciled;
    }
    lastBalance = earlier != 0 ? RoundToDecimals(2, lastBalance - undone) : 0;
    lastDate = earlier;
    flag = earlier != 0;
  }
};

TEST_F(ReconciliationTest, RandomMarksReconciliationsAndUndosFollowTheModel) {
  std::mt19937 random(52);
  Model model;
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 24; ++i) {
    const double amount = (static_cast<int>(random() % 40001) - 20000) / 100.0;
    const DayNumber date = Day(2025, 1, 1) + static_cast<DayNumber>(random() % 300);
    if (amount == 0) continue;
    ids.push_back(PostBankLine(date, amount));
    model.lines.push_back({amount, date});
  }
  DayNumber nextDate = Day(2025, 1, 20);
  for (int step = 0; step < 60; ++step) {
    const int op = static_cast<int>(random() % 10);
    if (op < 6) {
      const std::size_t i = random() % ids.size();
      Toggle(ids[i]);
      model.Toggle(i);
    } else if (op < 9) {
      const double offset = (random() % 3 == 0) ? 0.01 * (1 + static_cast<int>(random() % 3)) : 0.004;
      const double statement = model.Calculated(nextDate) + offset;
      const bool recorded = model.Record(nextDate, statement);
      EXPECT_EQ(Record(nextDate, statement) == 0, recorded) << step;
      if (recorded) nextDate += 15;
    } else if (model.flag) {
      Undo();
      model.Undo();
    }
    ASSERT_EQ(Account_LastReconciledDate(bank_), model.lastDate) << step;
    ASSERT_NEAR(StatementBalance(), model.lastBalance, 1e-9) << step;
    ASSERT_EQ(Account_IsReconciled(bank_), model.flag) << step;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const LineState s = Line(ids[i]);
      ASSERT_EQ(s.status, model.lines[i].status) << step << " line " << i;
      ASSERT_EQ(s.date, model.lines[i].reconciled) << step << " line " << i;
    }
  }
}

}  // namespace
}  // namespace bankingtest
