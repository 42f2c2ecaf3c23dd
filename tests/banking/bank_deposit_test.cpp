// Preparing a bank deposit: the lines of a deposit, ticks that never undo a
// deposit made meanwhile, and random ticks and deposits checked against a
// model of the receipts' statuses and the two accounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bank_fixture.h"
#include "banking/bank_deposit.h"
#include "objects/document_numbers.h"

namespace bankingtest {
namespace {

class BankDepositTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    undeposited_ = Make(0, 1300, false);
    EndUpdate();
  }
  std::int16_t Status(std::int32_t line) { return LineField<std::int16_t>(line, journal::kPaymentStatus); }
  template <typename T>
  T LineField(std::int32_t line, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(7, line, journal::kSize);
    const T value = GetField<T>(r, offset);
    ReleaseRecord(7, line);
    return value;
  }
  std::vector<std::int32_t> Waiting() { return Deposit_WaitingReceipts(undeposited_, Day(2025, 12, 31), false); }
  void Tick(std::int32_t receipt, bool tick) {
    ASSERT_TRUE(BeginUpdate());
    Deposit_SetMark(receipt, tick);
    EndUpdate();
  }
  std::int32_t Record() {
    DepositRequest request{bank_, undeposited_, Day(2025, 12, 31)};
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = Deposit_Record(request, Waiting());
    EndUpdate();
    return first;
  }
  double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }
  std::int32_t undeposited_ = 0;
};

TEST_F(BankDepositTest, DepositingAReceiptDebitsTheBankCreditsUndepositedFundsAndMarksIt) {
  const std::int32_t receipt = PostLine(undeposited_, Day(2025, 5, 1), 100);
  ASSERT_EQ(Waiting(), std::vector<std::int32_t>{receipt});
  Tick(receipt, true);
  std::int32_t count = 0;
  EXPECT_DOUBLE_EQ(Deposit_SelectedTotal(Waiting(), &count), 100);
  EXPECT_EQ(count, 1);
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  EXPECT_EQ(Status(receipt), kDepositDone);
  EXPECT_DOUBLE_EQ(Balance(bank_), 100);
  EXPECT_DOUBLE_EQ(Balance(undeposited_), 0);
  EXPECT_EQ(LineField<std::int32_t>(first, journal::kAccount), bank_);
  const std::int32_t second = first + 1;
  EXPECT_EQ(LineField<std::int32_t>(second, journal::kAccount), undeposited_);
  EXPECT_EQ(LineField<std::int32_t>(second, journal::kLinkedLine), receipt);
  EXPECT_EQ(Status(second), kDepositLineOfReceipt);
  EXPECT_TRUE(Waiting().empty());
}

TEST_F(BankDepositTest, SelectAllNeverChangesAReceiptDepositedMeanwhile) {
  const std::int32_t kept = PostLine(undeposited_, Day(2025, 5, 1), 10);
  const std::int32_t gone = PostLine(undeposited_, Day(2025, 5, 2), 20);
  const std::vector<std::int32_t> shown = Waiting();
  ASSERT_TRUE(BeginUpdate());  // another user deposits one of the shown receipts
  std::uint8_t* r = UseRecordAtLeast(7, gone, journal::kSize);
  PutField<std::int16_t>(r, journal::kPaymentStatus, kDepositDone);
  ReleaseRecord(7, gone);
  EndUpdate();
  for (const bool select : {true, false, true}) {
    ASSERT_TRUE(BeginUpdate());
    Deposit_SelectAll(shown, select);
    EndUpdate();
    EXPECT_EQ(Status(kept), select ? kDepositTicked : kDepositWaiting);
    EXPECT_EQ(Status(gone), kDepositDone);
  }
  std::int32_t count = 0;
  EXPECT_DOUBLE_EQ(Deposit_SelectedTotal(shown, &count), 10);
  EXPECT_EQ(count, 1);
}

TEST_F(BankDepositTest, AFailedRecordingTakesNoNumberAndMarksNothing) {
  const std::int32_t receipt = PostLine(undeposited_, Day(2025, 5, 1), 100);
  Tick(receipt, true);
  const std::int32_t counter = GetNextDocumentNumber(kDocumentReceive);
  DepositRequest request{bank_, undeposited_, Day(2025, 12, 31)};
  ASSERT_TRUE(BeginUpdate());
  EXPECT_NE(Deposit_Record(request, Waiting()), 0);
  EXPECT_FALSE(request.idNumber.empty());
  MarkUpdateForAbort();  // a later step of the recording fails
  EndUpdate();
  EXPECT_EQ(GetNextDocumentNumber(kDocumentReceive), counter);
  EXPECT_EQ(Status(receipt), kDepositTicked);
  EXPECT_DOUBLE_EQ(Balance(bank_), 0);
}

TEST_F(BankDepositTest, RandomTicksAndDepositsFollowTheModel) {
  std::mt19937 random(52);
  std::vector<std::int32_t> receipts;
  std::vector<long> cents;
  std::vector<int> status;
  long bank = 0;
  long undeposited = 0;
  for (int i = 0; i < 10; ++i) {
    const long c = static_cast<long>(random() % 20000) - 4000;
    if (c == 0) continue;
    receipts.push_back(PostLine(undeposited_, Day(2025, 1, 1) + static_cast<DayNumber>(random() % 300), c / 100.0));
    cents.push_back(c);
    status.push_back(0);
    undeposited += c;
  }
  for (int step = 0; step < 40; ++step) {
    const int op = static_cast<int>(random() % 6);
    if (op < 4) {
      const std::size_t i = random() % receipts.size();
      const bool tick = random() % 2 == 0;
      Tick(receipts[i], tick);
      if (status[i] < 2) status[i] = tick ? 1 : 0;
    } else if (op == 4) {
      long total = 0;
      for (std::size_t i = 0; i < receipts.size(); ++i) total += status[i] == 1 ? cents[i] : 0;
      const bool any = std::count(status.begin(), status.end(), 1) > 0;
      EXPECT_EQ(Record() != 0, any) << step;
      for (int& s : status) s = s == 1 ? 2 : s;
      bank += total;
      undeposited -= total;
    } else {
      const std::vector<std::int32_t> waiting = Waiting();
      const bool select = random() % 2 == 0;
      ASSERT_TRUE(BeginUpdate());
      Deposit_SelectAll(waiting, select);
      EndUpdate();
      for (int& s : status) s = s < 2 ? (select ? 1 : 0) : s;
    }
    for (std::size_t i = 0; i < receipts.size(); ++i) ASSERT_EQ(Status(receipts[i]), status[i]) << step;
    ASSERT_EQ(std::lround(Balance(bank_) * 100), bank) << step;
    ASSERT_EQ(std::lround(Balance(undeposited_) * 100), undeposited) << step;
  }
}

}  // namespace
}  // namespace bankingtest
