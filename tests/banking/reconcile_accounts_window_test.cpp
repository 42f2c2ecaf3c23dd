// The Reconcile Accounts window's totals: kept by difference as lines are
// clicked, summed again by Mark All and when the list is shown again, and
// always those the lines give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bank_window_fixture.h"
#include "banking/reconcile_accounts_window.h"
#include "banking/reconciliation.h"
#include "objects/record_list_documents.h"

namespace bankingtest {
namespace {

class ReconcileAccountsWindowTest : public BankWindowTest {
 protected:
  ReconcileAccountsWindowTest() : BankWindowTest(kReconcileAccountsKind, RegisterReconcileAccountsClass) {}
  static long Cents(double amount) { return std::lround(amount * 100); }
  void ExpectShownTotalsSummed(const ReconcileAccountsWindow& w, const char* when) {
    const ReconcileTotals summed = Reconcile_Totals(bank_, TodayDayNumber);
    EXPECT_EQ(Cents(w.ShownTotals().deposits), Cents(summed.deposits)) << when;
    EXPECT_EQ(Cents(w.ShownTotals().withdrawals), Cents(summed.withdrawals)) << when;
  }
};

TEST_F(ReconcileAccountsWindowTest, ShownTotalsFollowClicksAndMarkAll) {
  const std::int32_t deposit = PostBankLine(Day(2025, 12, 2), 120.25);
  const std::int32_t check = PostBankLine(Day(2025, 12, 3), -40.10);
  const std::int32_t clearedBefore = PostBankLine(Day(2025, 12, 4), 9.99);
  ASSERT_TRUE(BeginUpdate());
  Reconcile_SetLineCleared(clearedBefore, true);
  EndUpdate();
  auto* w = OpenWindow<ReconcileAccountsWindow>(bank_);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 999) << "a line cleared before the window opened";
  struct Click {
    std::int32_t line;
    std::int32_t checked;
    const char* when;
  };
  for (const Click& c : {Click{deposit, 1, "deposit cleared"}, Click{check, 1, "check cleared"},
                         Click{deposit, 0, "deposit uncleared"}, Click{check, 1, "check clicked again"}}) {
    Focus();
    EXPECT_EQ(w->SetCellChecked(c.line, 0, c.checked), c.checked) << c.when;
    ExpectShownTotalsSummed(*w, c.when);
  }
  ClickButton(4);
  EXPECT_EQ(Cents(w->ShownTotals().deposits), 13024) << "Mark All clears every line";
  ExpectShownTotalsSummed(*w, "after Mark All");
}

// The list's frame starts at its first column; Mark All turns into Unmark
// All only while every listed line is cleared, so the list emptied by
// recording offers Mark All again.
TEST_F(ReconcileAccountsWindowTest, MarkAllIsOfferedAgainOnceTheMarkedLinesAreRecorded) {
  PostBankLine(Day(2025, 12, 2), 120.25);
  PostBankLine(Day(2025, 12, 3), -40.10);
  ASSERT_NE(OpenWindow<ReconcileAccountsWindow>(bank_), nullptr);
  EXPECT_EQ(ListLeftPastFirstCell(), 1);
  const auto title = [this] {
    Focus();
    char text[64] = "";
    win::GetWindowText(FindChildWindowById(4, CurrentWindow), text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(title(), "Mark All");
  ClickButton(4);
  EXPECT_EQ(title(), "Unmark All");
  ClickButton(4);
  EXPECT_EQ(title(), "Mark All") << "every line unmarked again";
  ClickButton(4);
  ClickButton(1);
  EXPECT_EQ(RecordListCount(kReconcileList), 0) << "both lines reconciled";
  EXPECT_EQ(title(), "Mark All") << "over the emptied list";
}

}  // namespace
}  // namespace bankingtest
