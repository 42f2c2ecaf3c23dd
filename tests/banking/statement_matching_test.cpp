// Matching statement lines to the journal: the choice among candidates by
// amount, number and date, checked on edge cases and against a model on
// random candidate sets, and the automatic match over posted lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "banking/reconciliation.h"
#include "banking/statement_matching.h"

namespace bankingtest {
namespace {

StatementLine Statement(double amount, DayNumber date, const char* number) {
  StatementLine line;
  line.amount = amount;
  line.date = date;
  line.number = number;
  return line;
}

MatchCandidate Candidate(std::int32_t id, double amount, DayNumber date, const char* number) {
  MatchCandidate c;
  c.line = id;
  c.amount = amount;
  c.date = date;
  c.number = number;
  return c;
}

TEST(StatementMatchChoice, NumberThenASingleDateDecides) {
  const DayNumber d = DayNumberOf(2025, 5, 1);
  struct Case {
    const char* name;
    StatementLine line;
    std::vector<MatchCandidate> candidates;
    std::int32_t chosen;
  };
  const Case cases[] = {
      {"leading zeros", Statement(-50, d, "000123"), {Candidate(1, -50, d + 3, "123")}, 0},
      {"letters exact", Statement(-50, d, "12A"), {Candidate(1, -50, d + 3, "012A"), Candidate(2, -50, d + 3, "12A")},
       1},
      {"case counts", Statement(-50, d, "12a"), {Candidate(1, -50, d + 3, "12A")}, -1},
      {"two on the date", Statement(20, d, ""), {Candidate(1, 20, d, "7"), Candidate(2, 20, d, "8")}, -1},
      {"one on the date", Statement(20, d, ""), {Candidate(1, 20, d + 1, "7"), Candidate(2, 20, d, "8")}, 1},
      {"number over date", Statement(20, d, "9"), {Candidate(1, 20, d, "1"), Candidate(2, 20, d + 9, "9")}, 1},
      {"two numbers", Statement(20, d, "9"), {Candidate(1, 20, d, "9"), Candidate(2, 20, d, "09")}, -1},
      {"amount in cents", Statement(20.004, d, ""), {Candidate(1, 20, d, "")}, 0},
      {"other amount", Statement(20.01, d, ""), {Candidate(1, 20, d, "")}, -1},
      {"sign counts", Statement(-20, d, ""), {Candidate(1, 20, d, "")}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(BankStatement_ChooseCandidate(c.line, c.candidates), c.chosen) << c.name;
}

// The model: amounts in cents, numbers compared as the rules say.
std::string ModelNormal(const std::string& n) {
  if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return n;
  const std::size_t first = n.find_first_not_of('0');
  return first == std::string::npos ? "" : n.substr(first);
}

int ModelChoice(long cents, int date, const std::string& number, const std::vector<long>& amounts,
                const std::vector<int>& dates, const std::vector<std::string>& numbers) {
  std::vector<int> byNumber;
  std::vector<int> byDate;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    if (amounts[i] != cents) continue;
    if (ModelNormal(numbers[i]) == ModelNormal(number)) {
      byNumber.push_back(static_cast<int>(i));
    } else if (dates[i] == date) {
      byDate.push_back(static_cast<int>(i));
    }
  }
  if (byNumber.size() == 1) return byNumber[0];
  if (byNumber.empty() && byDate.size() == 1) return byDate[0];
  return -1;
}

TEST(StatementMatchChoice, RandomCandidateSetsFollowTheModel) {
  std::mt19937 random(52);
  const char* numbers[] = {"", "7", "007", "12A", "012A", "70", "0"};
  const DayNumber base = DayNumberOf(2025, 6, 1);
  for (int round = 0; round < 2000; ++round) {
    const int n = static_cast<int>(random() % 6);
    std::vector<MatchCandidate> candidates;
    std::vector<long> amounts;
    std::vector<int> dates;
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
      const long cents = static_cast<long>(random() % 5) * 250 - 500;
      const int date = static_cast<int>(random() % 3);
      const char* number = numbers[random() % 7];
      candidates.push_back(Candidate(i + 1, cents / 100.0, base + date, number));
      amounts.push_back(cents);
      dates.push_back(date);
      texts.emplace_back(number);
    }
    const long cents = static_cast<long>(random() % 5) * 250 - 500;
    const int date = static_cast<int>(random() % 3);
    const char* number = numbers[random() % 7];
    const double jitter = (static_cast<int>(random() % 9) - 4) / 1000.0;  // under half a cent
    EXPECT_EQ(BankStatement_ChooseCandidate(Statement(cents / 100.0 + jitter, base + date, number), candidates),
              ModelChoice(cents, date, number, amounts, dates, texts))
        << round;
  }
}

using AutoMatchTest = BankTest;

TEST_F(AutoMatchTest, ClearsOnlyLinesNamedWithoutDoubt) {
  const DayNumber d = DayNumberOf(2025, 7, 1);
  const std::int32_t twinA = PostBankLine(d, 100);
  const std::int32_t twinB = PostBankLine(d, 100);
  const std::int32_t cheque = PostBankLine(d + 5, -40, "123");
  const std::int32_t cleared = PostBankLine(d, 60);
  const std::int32_t single = PostBankLine(d + 2, 60);
  ASSERT_TRUE(BeginUpdate());
  Reconcile_SetLineCleared(cleared, true);
  EndUpdate();
  std::vector<StatementLine> lines = {Statement(100, d, ""), Statement(-40, d, "000123"), Statement(60, d + 2, ""),
                                      Statement(60, d, "")};
  EXPECT_EQ(BankStatement_AutoMatch(bank_, 0, &lines), 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].amount, 100) << "two candidates on the date leave the line";
  EXPECT_DOUBLE_EQ(lines[1].amount, 60) << "a cleared line is never chosen";
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Reconcile_ToggleLine(cheque), kLineUncleared) << "the cheque was cleared";
  EXPECT_EQ(Reconcile_ToggleLine(single), kLineUncleared);
  EXPECT_EQ(Reconcile_ToggleLine(twinA), kLineCleared);
  EXPECT_EQ(Reconcile_ToggleLine(twinB), kLineCleared);
  EndUpdate();
}

TEST_F(AutoMatchTest, ALineClearedOrReconciledMeanwhileIsNotClearedAgain) {
  const std::int32_t line = PostBankLine(DayNumberOf(2025, 7, 1), 10);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(ClearLineIfUncleared(line));
  EXPECT_FALSE(ClearLineIfUncleared(line));
  EndUpdate();
}

}  // namespace
}  // namespace bankingtest
