// The bank register: the account's lines between the two dates, each with
// the balance after it, checked against a running sum of random lines kept
// apart from the window; a new from-date typed rebuilds the list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bank_window_fixture.h"
#include "banking/bank_register_window.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"

namespace bankingtest {
namespace {

class BankRegisterWindowTest : public BankWindowTest {
 protected:
  BankRegisterWindowTest() : BankWindowTest(kBankRegisterKind, RegisterBankRegisterClass) {}
  BankRegisterWindow* Open() { return OpenWindow<BankRegisterWindow>(0); }
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kBankRegisterList);
    return std::vector<std::int32_t>(block, block + RecordListCount(kBankRegisterList));
  }
};

// Random deposits and withdrawals over November and December: the register
// opens on December, its opening balance is November's lines summed, and
// each listed line shows the running sum after it.
TEST_F(BankRegisterWindowTest, RunningBalancesFollowTheLinesInDateOrder) {
  std::mt19937 random(101);
  long novemberCents = 0;
  std::vector<std::pair<DayNumber, long>> december;
  for (int i = 0; i < 12; ++i) {
    const bool inDecember = i % 3 != 0;
    const DayNumber day = inDecember ? Day(2025, 12, 1 + i) : Day(2025, 11, 1 + i);
    const long cents = static_cast<long>(random() % 200001) - 100000;
    if (cents == 0) continue;
    PostBankLine(day, cents / 100.0);
    if (inDecember) december.emplace_back(day, cents);
    else novemberCents += cents;
  }
  BankRegisterWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::vector<std::int32_t> listed = Listed();
  ASSERT_EQ(listed.size(), december.size());
  EXPECT_EQ(std::lround(w->OpeningBalance() * 100), novemberCents);
  long running = novemberCents;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    running += december[i].second;
    EXPECT_EQ(std::string(w->CellText(listed[i], 10).c_str()), Money(running / 100.0)) << i;
    const long cents = december[i].second;
    EXPECT_EQ(std::string(w->CellText(listed[i], cents < 0 ? 8 : 9).c_str()), Money(std::labs(cents) / 100.0)) << i;
    EXPECT_EQ(std::string(w->CellText(listed[i], 6).c_str()), Number(cents < 0 ? expense_ : income_)) << i;
  }
  ASSERT_NE(w->BeginEditField(kRegisterFromField), 0);
  TypeAndTab("11/1/2025");
  EXPECT_EQ(Listed().size(), december.size() + 4) << "November's lines join the list";
  EXPECT_DOUBLE_EQ(w->OpeningBalance(), 0);
}

}  // namespace
}  // namespace bankingtest
