// The cash flow analysis window worked as a person would: leaving the days
// field gathers the anticipated rows, a typed row joins them, Analyze lays
// them out under the account's balance (kept as the worksheet its report
// prints or exports), and a new number of days discards what was typed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bank_window_fixture.h"
#include "banking/cash_flow_window.h"
#include "objects/cash_flow_worksheet.h"
#include "objects/linked_accounts.h"
#include "objects/report_print_order.h"
#include "objects/sale_purchase_records.h"

namespace bankingtest {
namespace {

std::vector<ReportPrintOrder>& Orders() {
  static std::vector<ReportPrintOrder> orders;
  return orders;
}

bool TakeOrder(const ReportPrintOrder& order) {
  Orders().push_back(order);
  return true;
}

class CashFlowWindowTest : public BankWindowTest {
 protected:
  CashFlowWindowTest() : BankWindowTest(kCashFlowKind, RegisterCashFlowClass) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    CashFlowDaysAhead() = 30;
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(7, bank_);
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kKindSale, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int16_t>(r, sale::kStatus, 2);
    PutField<DayNumber>(r, sale::kDate, TodayDayNumber + 5);
    PutField<double>(r, sale::kBalanceDue, 250);
    std::strncpy(reinterpret_cast<char*>(r + sale::kNumber), "00000007", sale::kMaxNumberCharacters);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    PostBankLine(Day(2025, 12, 1), 1000);
  }
  CashFlowWindow* Open() {
    PostOpenWindowOfKind(kCashFlowKind);
    Settle();
    Focus();
    return dynamic_cast<CashFlowWindow*>(GetKindController(kCashFlowKind));
  }
};

TEST_F(CashFlowWindowTest, LeavingTheDaysGathersRowsAndAnalyzeLaysThemOut) {
  CashFlowWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Account(), bank_);
  EXPECT_EQ(EditField(), kCashFlowDaysField);
  EXPECT_TRUE(w->Anticipated().empty()) << "nothing gathered before the field is left";
  TypeAndTab("30");
  ASSERT_EQ(w->Anticipated().size(), 2u) << "the open sale and the empty row";
  Alerts().clear();
  w->OnPrint();
  EXPECT_EQ(Alerts().size(), 1u) << "the list is analyzed before it is printed";
  EXPECT_EQ(w->Anticipated()[0].inflow, 250);
  EXPECT_TRUE(w->Anticipated()[1].IsEmpty());

  // A row typed into the empty one: description, date, inflow, outflow.
  ASSERT_TRUE(w->EditCell(1, kCashFlowColumnDescription));
  TypeAndTab("Loan repayment");
  TypeAndTab("");
  TypeAndTab("");
  TypeAndTab("400");
  ASSERT_EQ(w->Anticipated().size(), 3u) << "a new empty row follows the used one";
  EXPECT_EQ(w->Anticipated()[1].description, "Loan repayment");
  EXPECT_EQ(w->Anticipated()[1].outflow, 400);
  EXPECT_EQ(w->Anticipated()[1].date, TodayDayNumber);

  ClickButton(kCashFlowSwitchButton);
  ASSERT_EQ(w->Mode(), 1);
  // Opening row, separator, today's repayment, separator, the sale, separator.
  const auto& a = w->Analysis();
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[2].description, "Loan repayment");
  EXPECT_EQ(a[4].inflow, 250);
  std::string shown = w->ShownText(4001 + 4 * kCashFlowColumns + kCashFlowColumnBalance).c_str();
  EXPECT_EQ(shown, Money(850)) << "1,000 less 400 plus 250";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kCashFlowKind)].hwnd,
                                          window_test::PicturePath("cash_flow_window.png").c_str()));

  // The analysis is the worksheet its report walks; Print and Send ask for
  // that report to the printer and to a spreadsheet file.
  const CashFlowWorksheet* sheet = CurrentCashFlowWorksheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->account, bank_);
  EXPECT_EQ(sheet->daysAhead, 30);
  ASSERT_EQ(sheet->rows.size(), a.size());
  EXPECT_EQ(sheet->rows[2].description, "Loan repayment");
  Orders().clear();
  SetReportPrintRunner(TakeOrder);
  ClickButton(kCashFlowPrintButton);
  ClickButton(kCashFlowSendButton);
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(Orders().size(), 2u);
  for (const ReportPrintOrder& order : Orders()) {
    EXPECT_EQ(order.listNumber, 358);
    EXPECT_EQ(order.group, -1);
  }
  EXPECT_EQ(Orders()[0].destination, kReportOrderToPrinter);
  EXPECT_EQ(Orders()[1].destination, 6);

  ClickButton(kCashFlowSwitchButton);
  EXPECT_EQ(w->Mode(), 0);
  EXPECT_EQ(CurrentCashFlowWorksheet(), nullptr) << "no analysis shown, no worksheet";
  EXPECT_EQ(w->Anticipated().size(), 3u) << "the typed rows stay while the days do";
  TypeAndTab("3");
  ASSERT_EQ(w->Anticipated().size(), 1u) << "a new number of days discards the typed row; the sale falls outside";
  EXPECT_TRUE(w->Anticipated()[0].IsEmpty());
}

// A credit card account shows its balances as amounts owed.
TEST_F(CashFlowWindowTest, ACreditCardAccountShowsWhatIsOwed) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t card = Make(1, 2100, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, card, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, card);
  EndUpdate();
  PostLine(card, Day(2025, 12, 2), -200);
  CashFlowWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->BeginEditField(kCashFlowAccountField), 0);
  TypeAndTab(Number(card));
  ASSERT_EQ(w->Account(), card);
  ASSERT_FALSE(w->Anticipated().empty()) << "leaving the account by Tab gathers the rows";
  ASSERT_TRUE(w->EditCell(0, kCashFlowColumnDescription));
  TypeAndTab("Card payment");
  TypeAndTab("");
  TypeAndTab("50");
  ClickButton(kCashFlowSwitchButton);
  ASSERT_EQ(w->Mode(), 1);
  EXPECT_EQ(std::string(w->ShownText(4001 + kCashFlowColumnBalance).c_str()), Money(200));
  EXPECT_EQ(std::string(w->ShownText(4001 + 2 * kCashFlowColumns + kCashFlowColumnBalance).c_str()), Money(150))
      << "a payment into the card lowers what is owed";
}

}  // namespace
}  // namespace bankingtest
