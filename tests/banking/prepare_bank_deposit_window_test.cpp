// The Prepare Bank Deposit window as a bookkeeper uses it: the waiting
// receipts listed, Select All and a tick taken back, the totals of the
// ticked receipts, Record depositing only those, and a Record with
// nothing ticked refused without writing.
#include <gtest/gtest.h>

#include <string>

#include "bank_window_fixture.h"
#include "banking/bank_deposit.h"
#include "banking/prepare_bank_deposit_window.h"
#include "objects/linked_accounts.h"
#include "objects/record_lists.h"

namespace bankingtest {
namespace {

constexpr std::int32_t kUndepositedFundsRole = 4;

class PrepareBankDepositWindowTest : public BankWindowTest {
 protected:
  PrepareBankDepositWindowTest() : BankWindowTest(kDepositKind, RegisterPrepareBankDepositClass) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    undeposited_ = Make(0, 1300, false);
    SetCompanyLinkedAccount(kUndepositedFundsRole, undeposited_);
    EndUpdate();
  }
  PrepareBankDepositWindow* Open() { return OpenWindow<PrepareBankDepositWindow>(0); }
  std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
    ReleaseRecord(kRecordTypeJournal, line);
    return status;
  }
  std::int32_t undeposited_ = 0;
};

TEST_F(PrepareBankDepositWindowTest, OnlyTheTickedReceiptsAreDeposited) {
  const std::int32_t rent = PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t sale = PostLine(undeposited_, Day(2025, 5, 2), 40.25);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RecordListCount(kDepositList), 2);
  EXPECT_EQ(std::string(w->ShownText(9).c_str()), "0");
  ClickButton(kDepositRecordButton);
  EXPECT_EQ(Alerts().size(), 1u) << "nothing ticked";
  EXPECT_TRUE(FirstLines().size() == 2u) << "only the two receipts";
  ClickButton(kDepositSelectAllButton);
  EXPECT_EQ(Status(rent), kDepositTicked);
  EXPECT_EQ(Status(sale), kDepositTicked);
  EXPECT_EQ(std::string(w->ShownText(8).c_str()), Money(140.25));
  EXPECT_EQ(w->SetCellChecked(sale, 0, 0), 0) << "the sale's tick taken back";
  EXPECT_EQ(std::string(w->ShownText(8).c_str()), Money(100));
  EXPECT_EQ(std::string(w->ShownText(9).c_str()), "1");
  ClickButton(kDepositRecordButton);
  EXPECT_EQ(Status(rent), kDepositDone);
  EXPECT_EQ(Status(sale), kDepositWaiting);
  EXPECT_DOUBLE_EQ(Field<double>(bank_, account::kBalance), 100);
  EXPECT_DOUBLE_EQ(Field<double>(undeposited_, account::kBalance), 40.25);
  EXPECT_EQ(RecordListCount(kDepositList), 1) << "the deposited receipt leaves the list";
}

// The list's frame starts at its first column, and the row marked as the
// current one keeps its tick black on white.
TEST_F(PrepareBankDepositWindowTest, TheListIsFramedFromItsFirstColumnAndATickStaysBlackOnWhite) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  ASSERT_NE(Open(), nullptr);
  ClickButton(kDepositSelectAllButton);
  Settle();
  EXPECT_EQ(ListLeftPastFirstCell(), 1);
  const std::int32_t n = FindWindowSlot(kDepositKind);
  const win::RECT tick = GetFieldRectById(GridRowFirstCellId(0, n) + PrepareBankDepositWindow::kTickColumn, n);
  EXPECT_EQ(win::headless::GetWindowPixel(AppWindows[n].hwnd, {tick.left + 2, tick.top + 2}) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd,
                                          window_test::PicturePath("prepare_bank_deposit.png").c_str()));
}

}  // namespace
}  // namespace bankingtest
