// Paying bills from the To Do List against the Pay Bills window: twin
// vendors with the same random bills, some with a discount still open on
// the day; one vendor's bills marked and paid from the To Do List, the
// other's paid by Pay All in Pay Bills on the same day. Each posts the same
// transactions, line for line, under consecutive check numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "banking/bank_window_fixture.h"
#include "objects/change_rules.h"
#include "objects/linked_accounts.h"
#include "trade/payment_fixture.h"
#include "trade/payment_window.h"
#include "trade/register_window.h"

namespace {

constexpr std::int32_t kPayBillsKind = kReceivePaymentsKind + 1;
constexpr std::int32_t kRecordButton = 10;

// A journal line as a transaction posts it, the card left out.
struct PostedLine {
  std::int32_t account;
  double amount;  // debit less credit
  DayNumber date;
  std::int16_t sourceKind;
  bool operator==(const PostedLine&) const = default;
};

void PrintTo(const PostedLine& l, std::ostream* out) {
  *out << "{account " << l.account << ", " << l.amount << ", day " << l.date << ", kind " << l.sourceKind << "}";
}

class ToDoListPayBills : public bankingtest::BankWindowTest {
 protected:
  ToDoListPayBills()
      : BankWindowTest(kPayBillsKind, [] {
          RegisterPaymentWindowClasses();
          RegisterRegisterWindowClasses();
        }) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t payables = Make(1, 2200, false);
    const std::int32_t discounts = Make(3, 4900, false);
    for (const auto& [role, account] : {std::pair{12, payables}, std::pair{13, bank_}, std::pair{17, discounts}}) {
      SetCompanyLinkedAccount(role, account);
    }
    EndUpdate();
    ToDoList_MarkAllRows(false);
    SetAlertResponder(bankingtest::RecordAlert);
    bankingtest::Alerts().clear();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ToDoList_MarkAllRows(false);
    ShownPayment(1) = PaymentEntry{};
    BankWindowTest::TearDown();
  }

  // The lines of each transaction posted since `since` first lines were.
  static std::vector<std::vector<PostedLine>> PostedSince(std::size_t since) {
    std::vector<std::vector<PostedLine>> transactions;
    const std::vector<std::int32_t> firsts = FirstLines();
    for (std::size_t k = since; k < firsts.size(); ++k) {
      const std::uint8_t* first = UseRecordAtLeast(kRecordTypeJournal, firsts[k], journal::kSize);
      const std::int32_t set = GetField<std::int32_t>(first, journal::kSetId);
      ReleaseRecord(kRecordTypeJournal, firsts[k]);
      std::vector<PostedLine>& lines = transactions.emplace_back();
      for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
        const std::int32_t id = RecordImageId(r);
        if (GetField<std::int32_t>(r, journal::kSetId) == set) {
          const double cents = std::round(journal::SignedAmount(r) * 100);
          const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
          lines.push_back({account, cents / 100, GetField<DayNumber>(r, journal::kDate),
                           GetField<std::int16_t>(r, journal::kSourceKind)});
        }
        ReleaseRecord(kRecordTypeJournal, id);
      }
    }
    return transactions;
  }
  static double Owed(std::int32_t bill) { return -PaymentDocument_Read(bill).balance; }
};

TEST_F(ToDoListPayBills, MarkedBillsPostWhatPayBillsPostsForThemOnTheDay) {
  for (const unsigned seed : {831u, 832u, 833u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::int32_t listed = tradetest::NewPaymentCard(1);
    const std::int32_t twin = tradetest::NewPaymentCard(1);
    std::vector<std::int32_t> listedBills, twinBills;
    for (int n = 0; n < 4; ++n) {
      const double total = static_cast<double>(1000 + random() % 250000) / 100;
      const double percent = static_cast<double>(random() % 4);
      const DayNumber date = Day(2025, 6, static_cast<int>(1 + random() % 10));
      listedBills.push_back(tradetest::RecordDocument(1, listed, expense_, total, date, percent, 10));
      twinBills.push_back(tradetest::RecordDocument(1, twin, expense_, total, date, percent, 10));
    }
    TodayDayNumber = Day(2025, 6, static_cast<int>(8 + random() % 10));
    ToDoList_ActionDate() = TodayDayNumber;

    const std::size_t before = FirstLines().size();
    const std::int32_t cheque = GetNextChequeNumber(bank_);
    for (const std::int32_t bill : listedBills) ToDoList_SetMark(1, bill);
    ASSERT_TRUE(ToDoList_DoTabAction(1));
    EXPECT_TRUE(ToDoList_MarkedList().count == 0) << "every marked bill was paid";
    const std::vector<std::vector<PostedLine>> fromList = PostedSince(before);
    const std::size_t between = FirstLines().size();
    const std::string listedReference = Reference(FirstLines()[before]);

    ASSERT_NE(OpenWindow<PaymentWindow>(-twin), nullptr);
    ClickButton(kPaymentPayAllButton);
    ClickButton(kRecordButton);
    EXPECT_TRUE(bankingtest::Alerts().empty());
    const std::vector<std::vector<PostedLine>> fromWindow = PostedSince(between);

    EXPECT_FALSE(fromList.empty());
    EXPECT_EQ(fromList, fromWindow);
    EXPECT_EQ(listedReference, std::to_string(cheque)) << "the To Do List's payment takes the next check number";
    EXPECT_EQ(Reference(FirstLines()[between]), std::to_string(cheque + 1));
    for (std::size_t n = 0; n < listedBills.size(); ++n) {
      EXPECT_EQ(Owed(listedBills[n]), 0) << n;
      EXPECT_EQ(Owed(twinBills[n]), 0) << n;
    }
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

}  // namespace
