// The Undo Reconciliation window: it takes back the reconciliation it
// showed when opened, and refuses, writing nothing, when the account was
// reconciled again meanwhile or deleted.
#include <gtest/gtest.h>

#include <string>

#include "bank_window_fixture.h"
#include "banking/reconciliation.h"
#include "banking/undo_reconciliation_window.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "windows/progress_window.h"

namespace bankingtest {
namespace {

class UndoReconciliationWindowTest : public BankWindowTest {
 protected:
  UndoReconciliationWindowTest() : BankWindowTest(kUndoReconciliationKind, RegisterUndoReconciliationClass) {}
  UndoReconciliationWindow* Open() { return OpenWindow<UndoReconciliationWindow>(bank_); }
  // Clears the line and reconciles the bank on the date at the balance.
  void Reconcile(std::int32_t line, DayNumber date, double balance) {
    ASSERT_TRUE(BeginUpdate());
    Reconcile_SetLineCleared(line, true);
    const ReconcileTotals totals = Reconcile_Totals(bank_, date);
    ASSERT_EQ(Reconcile_Difference(bank_, totals, balance), 0);
    ASSERT_TRUE(Reconcile_Write(bank_, date, balance, totals));
    EndUpdate();
  }
  std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kReconciliation);
    ReleaseRecord(kRecordTypeJournal, line);
    return status;
  }
};

TEST_F(UndoReconciliationWindowTest, UndoesOnlyTheReconciliationItShowed) {
  const std::int32_t march = PostBankLine(Day(2025, 3, 1), 100);
  const std::int32_t april = PostBankLine(Day(2025, 4, 1), 50);
  Reconcile(march, Day(2025, 3, 31), 100);
  UndoReconciliationWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::string(w->ShownText(13).c_str()), FormatDate(Day(2025, 3, 31), 0).c_str());
  Reconcile(april, Day(2025, 4, 30), 150);  // by another window meanwhile
  EXPECT_FALSE(w->Undo());
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Account_LastReconciledDate(bank_), Day(2025, 4, 30)) << "nothing was undone";
  EXPECT_EQ(Status(april), kLineReconciled);
  w = Open();
  ASSERT_NE(w, nullptr);
  ClickButton(kUndoReconciliationButton);
  EXPECT_EQ(Account_LastReconciledDate(bank_), Day(2025, 3, 31)) << "the earlier reconciliation is the last again";
  EXPECT_EQ(Status(april), kLineUncleared);
  EXPECT_EQ(Status(march), kLineReconciled);
  EXPECT_EQ(FindWindowSlot(kUndoReconciliationKind), -1) << "the window closed";
}

// Reading the lines to undo is the first step of the progress window: its
// title, and its bar full once every line is read (the bar stayed empty
// while reading); the sums are those of the lines.
TEST_F(UndoReconciliationWindowTest, TheProgressBarMovesWhileTheLinesAreRead) {
  const std::int32_t deposit = PostBankLine(Day(2025, 3, 1), 100);
  const std::int32_t check = PostBankLine(Day(2025, 3, 2), -30.25);
  ASSERT_TRUE(BeginUpdate());
  Reconcile_SetLineCleared(deposit, true);
  EndUpdate();
  Reconcile(check, Day(2025, 3, 31), 69.75);
  ASSERT_NE(OpenProgressWindow(nullptr), 0);
  ASSERT_NE(CurrentProgress, nullptr);
  const ReconciledLines read = UndoReconciliation_ReadLines(bank_, Day(2025, 3, 31));
  EXPECT_EQ(std::string(CurrentProgress->heading.c_str()), GetIndString(1440, 11).c_str());
  EXPECT_EQ(CurrentProgress->barEnd, CurrentProgress->BarInside().right);
  CloseProgressWindow();
  EXPECT_EQ(read.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(read.debits, 100);
  EXPECT_DOUBLE_EQ(read.credits, 30.25);
}

// The account deleted meanwhile: Undo says the window closes, and it does.
TEST_F(UndoReconciliationWindowTest, AnAccountDeletedMeanwhileClosesTheWindow) {
  const std::int32_t march = PostBankLine(Day(2025, 3, 1), 100);
  Reconcile(march, Day(2025, 3, 31), 100);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeAccount, bank_);
  EndUpdate();
  ClickButton(kUndoReconciliationButton);
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(FindWindowSlot(kUndoReconciliationKind), -1) << "the window closed";
}

}  // namespace
}  // namespace bankingtest
