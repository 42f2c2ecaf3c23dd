// Preparing a bank deposit: the lines of a deposit, the receipts listed by
// payment method and kind, ticks that never undo a deposit made meanwhile,
// erasing and reversing a recorded deposit, and random ticks, deposits and
// erasures checked against a model of the receipts' statuses and the two
// accounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bank_fixture.h"
#include "banking/bank_deposit.h"
#include "data/preferences.h"
#include "objects/document_numbers.h"
#include "objects/reversal.h"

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
  // A receipt with its payment method and kind code.
  std::int32_t Receipt(double amount, std::int32_t method, std::int16_t kind) {
    const std::int32_t line = PostLine(undeposited_, Day(2025, 5, 1), amount);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(7, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kPaymentMethod, method);
    PutField<std::int16_t>(r, journal::kTextFlag, kind);
    ReleaseRecord(7, line);
    EndUpdate();
    return line;
  }
  std::int32_t DepositAll() {
    EXPECT_TRUE(BeginUpdate());
    Deposit_SelectAll(Waiting(), true);
    EndUpdate();
    return Record();
  }
  void SetChangeable(bool changeable) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    EndUpdate();
  }
  std::int32_t undeposited_ = 0;
};

TEST_F(BankDepositTest, TheListShowsTheReceiptsOfTheChosenMethodAndKind) {
  constexpr std::int32_t kCash = 31;
  constexpr std::int32_t kCheck = 32;
  const std::int32_t none = Receipt(10, 0, 0);
  const std::int32_t cash = Receipt(20, kCash, 1);
  const std::int32_t charged = Receipt(30, kCheck, 3);
  const std::int32_t pending = Receipt(40, kCheck, 4);
  const std::int32_t voided = Receipt(50, kCheck, 2);
  struct Case {
    const char* name;
    DepositListChoice choice;
    std::vector<std::int32_t> listed;
  };
  const Case cases[] = {
      {"all", {0, {}, 0}, {none, cash, charged, pending, voided}},
      {"all, a method given but not by method", {0, {kCash}, 0}, {none, cash, charged, pending, voided}},
      {"no method", {1, {}, 0}, {none}},
      {"cash", {1, {kCash}, 0}, {cash}},
      {"check", {1, {kCheck}, 0}, {charged, pending, voided}},
      {"cash and check", {1, {kCheck, kCash}, 0}, {cash, charged, pending, voided}},
      {"card charges", {0, {}, 1}, {charged, pending}},
      {"the others", {0, {}, 2}, {none, cash, voided}},
      {"check, the others", {1, {kCheck}, 2}, {voided}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> listed = Deposit_WaitingReceipts(undeposited_, Day(2025, 12, 31), false, c.choice);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.listed) << c.name;
  }
}

TEST_F(BankDepositTest, ErasingADepositLetsItsReceiptsWaitAndGivesItsNumberBack) {
  const std::int32_t rent = PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t refund = PostLine(undeposited_, Day(2025, 5, 2), -30);
  const std::string number = FormatNextDocumentNumber(kDocumentDeposit);
  const std::int32_t first = DepositAll();
  ASSERT_NE(first, 0);
  EXPECT_DOUBLE_EQ(Balance(bank_), 70);
  EXPECT_NE(FormatNextDocumentNumber(kDocumentDeposit), number);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(Deposit_Erase(TransactionLineIds(first).back()));
  EndUpdate();
  EXPECT_EQ(GetTransactionFirstLine(first), 0);
  EXPECT_EQ(Status(rent), kDepositWaiting);
  EXPECT_EQ(Status(refund), kDepositWaiting);
  EXPECT_DOUBLE_EQ(Balance(bank_), 0);
  EXPECT_DOUBLE_EQ(Balance(undeposited_), 70);
  EXPECT_EQ(FormatNextDocumentNumber(kDocumentDeposit), number) << "the last number issued comes back";
  EXPECT_EQ(Waiting().size(), 2u);

  const std::int32_t again = DepositAll();
  ASSERT_NE(again, 0);
  SetChangeable(false);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_FALSE(Deposit_Erase(again)) << "a deposit that may no longer change stays";
  EndUpdate();
  EXPECT_NE(GetTransactionFirstLine(again), 0);
  EXPECT_EQ(Status(rent), kDepositDone);
}

TEST_F(BankDepositTest, AReversalCreditsTheBankAndEveryReversedAmountWaitsAgain) {
  const std::int32_t rent = PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t refund = PostLine(undeposited_, Day(2025, 5, 2), -30);
  const std::int32_t first = DepositAll();
  ASSERT_NE(first, 0);
  DepositRequest request{bank_, undeposited_, Day(2025, 12, 31), false, "", "Reversal"};
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Deposit_RecordReversal(request, first), 0) << "a deposit that may still change is erased instead";
  EndUpdate();
  SetChangeable(false);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t reversal = Deposit_RecordReversal(request, first);
  EndUpdate();
  ASSERT_NE(reversal, 0);
  EXPECT_FALSE(request.idNumber.empty()) << "the reversal takes the next deposit number";
  EXPECT_DOUBLE_EQ(Balance(bank_), 0);
  EXPECT_DOUBLE_EQ(Balance(undeposited_), 70);
  EXPECT_EQ(Status(rent), kDepositDone) << "the receipts stay deposited";
  EXPECT_EQ(Status(refund), kDepositDone);
  const std::vector<std::int32_t> waiting = Waiting();
  ASSERT_EQ(waiting.size(), 2u) << "the reversed amounts wait to be deposited again";
  std::int32_t count = 0;
  ASSERT_TRUE(BeginUpdate());
  Deposit_SelectAll(waiting, true);
  EndUpdate();
  EXPECT_DOUBLE_EQ(Deposit_SelectedTotal(waiting, &count), 70);
  const std::vector<std::int32_t> lines = TransactionLineIds(reversal);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(journal::IsCredit(UseRecordAtLeast(7, lines[0], journal::kSize)));
  ReleaseRecord(7, lines[0]);
  EXPECT_EQ(LineField<std::int32_t>(lines[1], journal::kLinkedLine), 0);
}

TEST_F(BankDepositTest, AReversedDepositIsNeitherReversedNorErasedAgain) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t first = DepositAll();
  ASSERT_NE(first, 0);
  SetChangeable(false);
  DepositRequest request{bank_, undeposited_, Day(2025, 12, 31), false, "", "Reversal"};
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(Deposit_RecordReversal(request, first), 0);
  EndUpdate();
  EXPECT_TRUE(Deposit_IsReversed(TransactionLineIds(first).back()));
  DepositRequest twice{bank_, undeposited_, Day(2025, 12, 31), false, "", "Reversal"};
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Deposit_RecordReversal(twice, first), 0) << "a second reversal would credit the bank twice";
  EndUpdate();
  EXPECT_DOUBLE_EQ(Balance(bank_), 0);
  EXPECT_DOUBLE_EQ(Balance(undeposited_), 100);
  EXPECT_EQ(Waiting().size(), 1u);
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_FALSE(Deposit_Erase(first)) << "erasing it would leave its reversal waiting beside its receipts";
  EndUpdate();
  EXPECT_NE(GetTransactionFirstLine(first), 0);
  EXPECT_DOUBLE_EQ(Balance(bank_), 0);
}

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

TEST_F(BankDepositTest, RandomTicksDepositsAndErasuresFollowTheModel) {
  std::mt19937 random(52);
  std::vector<std::int32_t> receipts;
  std::vector<long> cents;
  std::vector<int> status;
  long bank = 0;
  long undeposited = 0;
  struct Deposit {
    std::int32_t first;
    std::vector<std::size_t> receipts;
    long total;
  };
  std::vector<Deposit> deposits;
  for (int i = 0; i < 10; ++i) {
    const long c = static_cast<long>(random() % 20000) - 4000;
    if (c == 0) continue;
    receipts.push_back(PostLine(undeposited_, Day(2025, 1, 1) + static_cast<DayNumber>(random() % 300), c / 100.0));
    cents.push_back(c);
    status.push_back(0);
    undeposited += c;
  }
  for (int step = 0; step < 60; ++step) {
    const int op = static_cast<int>(random() % 7);
    if (op < 4) {
      const std::size_t i = random() % receipts.size();
      const bool tick = random() % 2 == 0;
      Tick(receipts[i], tick);
      if (status[i] < 2) status[i] = tick ? 1 : 0;
    } else if (op == 4) {
      long total = 0;
      for (std::size_t i = 0; i < receipts.size(); ++i) total += status[i] == 1 ? cents[i] : 0;
      const bool any = std::count(status.begin(), status.end(), 1) > 0;
      Deposit deposit{Record(), {}, total};
      EXPECT_EQ(deposit.first != 0, any) << step;
      for (std::size_t i = 0; i < receipts.size(); ++i) {
        if (status[i] == 1) deposit.receipts.push_back(i);
      }
      if (deposit.first != 0) deposits.push_back(deposit);
      for (int& s : status) s = s == 1 ? 2 : s;
      bank += total;
      undeposited -= total;
    } else if (op == 6) {
      if (deposits.empty()) continue;
      const std::size_t d = random() % deposits.size();
      ASSERT_TRUE(BeginUpdate());
      EXPECT_TRUE(Deposit_Erase(deposits[d].first)) << step;
      EndUpdate();
      for (const std::size_t i : deposits[d].receipts) status[i] = 0;
      bank -= deposits[d].total;
      undeposited += deposits[d].total;
      deposits.erase(deposits.begin() + static_cast<std::ptrdiff_t>(d));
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
