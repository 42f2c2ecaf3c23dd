// The Prepare Electronic Payments window as a bookkeeper uses it: the
// waiting payments listed, Select All and the totals, Record paying the
// selection from the bank, a recorded transaction shown again and deleted
// or reversed from the Edit menu, and a payment date before today refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "bank_window_fixture.h"
#include "banking/electronic_payments.h"
#include "banking/prepare_electronic_payments_window.h"
#include "cards/payment_details.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/change_rules.h"
#include "objects/linked_accounts.h"
#include "objects/record_list_documents.h"
#include "objects/display_names.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "ledger/general_journal_recap.h"
#include "win/headless.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace bankingtest {
namespace {

constexpr std::int32_t kClearingRole = 3;
constexpr int kServiceAccountOffset = 628;
constexpr std::int16_t kPrefServiceOn = 958;

// Each test starts with a linked clearing account, the service preference switched on and a payee
// with payment texts, but with no payment posted. A test posts its own through Payment(), then
// opens the window, so the list holds just what that test put there.
class PrepareElectronicPaymentsWindowTest : public BankWindowTest {
 protected:
  PrepareElectronicPaymentsWindowTest()
      : BankWindowTest(kElectronicPaymentsKind, RegisterPrepareElectronicPaymentsClass) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    clearing_ = Make(2, 2150, false);
    SetCompanyLinkedAccount(kClearingRole, clearing_);
    SetCompanyLong(kServiceAccountOffset, 967, bank_);
    SetPreferenceFlag(kPrefServiceOn, 1);
    EndUpdate();
    // PayeeWithBank() opens an update of its own, so it is called after EndUpdate() to keep the
    // two from nesting.
    payee_ = PayeeWithBank();
  }
  // Gives the number of a new vendor card. The name is written into the record inside the update,
  // while the two payment texts go through Card_StorePaymentText() once the update has ended.
  std::int32_t PayeeWithBank() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, card::kVendor, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    // strncpy pads a shorter name with zeros and stops one byte short of the length constant, so
    // this name is stored with its terminator.
    std::strncpy(reinterpret_cast<char*>(r + card::kName), "Acme Supply", card::kLastNameLength - 1);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    Card_StorePaymentText(id, 8, 111, "021000021");
    Card_StorePaymentText(id, 9, 91, "12345678");
    return id;
  }
  // Posts a two-line transaction, clearing account against expense, and gives its first line,
  // which the tests then use as the payment's number. Payment(100, ...) credits clearing and
  // debits expense by 100; Payment(-30, ...) debits clearing and credits expense by 30. It opens
  // its own update, so call it outside BeginUpdate() and EndUpdate().
  std::int32_t Payment(double amount, DayNumber date, std::int16_t kind = kPaymentKindPayBills) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    // Both kind fields get the same value, so the payment is of a single kind whichever of them is
    // read.
    header->sourceKind = kind;
    header->secondKind = kind;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    // A negative amount is a refund into the clearing account.
    lines[0].account = clearing_;
    // Only the clearing line is given the payee; it is also the line whose number stands for the
    // payment in the list.
    lines[0].card = payee_;
    (amount >= 0 ? lines[0].credit : lines[0].debit) = std::fabs(amount);
    // The sign of the amount only picks the side; fabs keeps the stored figures positive, and the
    // two lines balance either way.
    lines[1].account = expense_;
    (amount >= 0 ? lines[1].debit : lines[1].credit) = std::fabs(amount);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }
  PrepareElectronicPaymentsWindow* Open(std::int32_t line = 0) {
    return OpenWindow<PrepareElectronicPaymentsWindow>(line);
  }
  std::string Shown(PrepareElectronicPaymentsWindow* w, std::int32_t field) { return w->ShownText(field).c_str(); }
  std::int32_t clearing_ = 0;
  std::int32_t payee_ = 0;
};

TEST_F(PrepareElectronicPaymentsWindowTest, RecordPaysTheSelectedPaymentsOfTheChosenKind) {
  const std::int32_t bill = Payment(100, Day(2025, 5, 1));
  const std::int32_t spent = Payment(40.25, Day(2025, 5, 2), kPaymentKindSpendMoney);
  PrepareElectronicPaymentsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 2);
  // CellText() is addressed by the payment's line number, not by its row, so these checks do not
  // depend on the order of the list.
  EXPECT_EQ(w->CellText(bill, 3), "Acme Supply");
  EXPECT_EQ(w->CellText(bill, 4), "Pay Bills");
  w->ChooseFilter(2);
  EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 1) << "pay bills only";
  w->ChooseFilter(0);
  // The two transactions counted below are the payments posted above; a third would mean that
  // Record wrote something without a selection.
  ClickButton(kEPayRecordButton);
  EXPECT_EQ(FirstLines().size(), 2u) << "nothing selected, nothing recorded";
  ClickButton(kEPaySelectAllButton);
  EXPECT_EQ(Shown(w, kEPayCountField), "2");
  EXPECT_EQ(Shown(w, kEPayTotalField), Money(140.25));
  // The list is framed from its first column, and the current row's tick
  // stays black on white.
  EXPECT_EQ(ListLeftPastFirstCell(), 1);
  const std::int32_t n = FindWindowSlot(kElectronicPaymentsKind);
  // Cell ids run on from the row's first cell, so adding the column number gives the tick's cell.
  // The pixel is taken two in from its corner, where the background shows.
  const win::RECT tick = GetFieldRectById(GridRowFirstCellId(0, n) + PrepareElectronicPaymentsWindow::kTickColumn, n);
  EXPECT_EQ(win::headless::GetWindowPixel(AppWindows[n].hwnd, {tick.left + 2, tick.top + 2}) & 0xFFFFFF, 0xFFFFFFu);
  // Taking back the tick of the 40.25 payment lowers the total from 140.25 to 100, and Record must
  // then leave that payment waiting.
  EXPECT_EQ(w->SetCellChecked(spent, 0, 0), 0);
  EXPECT_EQ(Shown(w, kEPayTotalField), Money(100));
  ClickButton(kEPayRecordButton);
  EXPECT_EQ(ElectronicPayment_GetStatus(bill), kPaymentPaid);
  EXPECT_EQ(ElectronicPayment_GetStatus(spent), kPaymentWaiting);
  EXPECT_NEAR(Field<double>(bank_, account::kBalance), -100, 0.001);
  EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 1) << "the paid payment leaves the list";
}

// Both cases must end alike, whichever way the transaction is undone: the window back on a new
// payment, the bill waiting again and the bank at zero.
TEST_F(PrepareElectronicPaymentsWindowTest, AShownTransactionIsDeletedOrReversedFromTheEditMenu) {
  struct Case {
    const char* name;
    bool changeable;
    std::int32_t mode;
  };
  const Case cases[] = {{"changeable", true, kEPayChangeable}, {"locked", false, kEPayLocked}};
  for (const Case& c : cases) {
    // SetUp() runs once for the whole test, not for each case, so the flag is cleared here to keep
    // a failure in the first case out of the second.
    ProgramFailureFlag = 0;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, c.changeable ? 1 : 0);
    EndUpdate();
    const std::int32_t bill = Payment(60, Day(2025, 5, 1));
    ASSERT_TRUE(BeginUpdate());
    // The payment is selected and posted directly, without the window, so that the window opened
    // next meets a transaction it did not record itself.
    ElectronicPayment_SetSelected(bill, true);
    ElectronicPaymentEntry entry{bank_, clearing_, Day(2025, 12, 31), "", ""};
    const std::int32_t first = ElectronicPayments_Post(entry, {bill});
    EndUpdate();
    ASSERT_NE(first, 0) << c.name;
    // The second line is passed instead of the first, so the window has to find the whole
    // transaction from one of its other lines.
    PrepareElectronicPaymentsWindow* w = Open(TransactionLineIds(first)[1]);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->Mode(), c.mode) << c.name;
    EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 1) << c.name;
    EXPECT_TRUE(w->EditCommand()) << c.name;
    // For a changeable transaction this command deletes at once. For a locked one it only prepares
    // the reversal, which is not recorded until the button below is clicked.
    if (!c.changeable) {
      EXPECT_EQ(w->Mode(), kEPayReversal) << c.name;
      EXPECT_NE(Shown(w, kEPayMemoField).find("Reversal of"), std::string::npos) << c.name;
      ClickButton(kEPaySendButton);
      EXPECT_TRUE(ElectronicPayments_IsReversed(first)) << c.name;
    } else {
      EXPECT_EQ(GetTransactionFirstLine(first), 0) << c.name;
    }
    EXPECT_EQ(w->Mode(), kEPayNew) << c.name;
    EXPECT_EQ(w->PaymentDate(), TodayDayNumber) << "back to a new payment dated today: " << c.name;
    EXPECT_EQ(ElectronicPayment_GetStatus(bill), kPaymentWaiting) << c.name;
    // Posting took 60 out of the bank; deleting removes that entry and reversing puts 60 back, so
    // the balance is zero in both cases.
    EXPECT_NEAR(Field<double>(bank_, account::kBalance), 0, 0.001) << c.name;
    w->OnClose();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

TEST_F(PrepareElectronicPaymentsWindowTest, APaymentDateBeforeTodayIsRefused) {
  PrepareElectronicPaymentsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(EditField(), kEPayDateField);
  // The date is read from the window before typing, because a refused entry must leave exactly
  // this value in place.
  const DayNumber today = w->PaymentDate();
  Alerts().clear();
  TypeAndTab("1/5/2025");
  EXPECT_EQ(w->PaymentDate(), today);
  EXPECT_EQ(Alerts().size(), 1u);
}

// The recap of a new payment shows the journal recording would write, each
// payment on the side that takes it out of the clearing account and the
// bank the balance, and nothing is written; the reversal's recap turns
// every side round. With accounts shown by name the pay-from account is
// typed by name; a user barred from a kind of payment the filter takes in
// is told so by picture 650, the filter of another kind shows none.
TEST_F(PrepareElectronicPaymentsWindowTest, TheRecapAccountsByNameAndTheBarredPicture) {
  const std::int32_t bill = Payment(100, Day(2025, 5, 1));
  const std::int32_t refund = Payment(-30, Day(2025, 5, 2));
  // The preference is set before the window opens. The window has one account field for the name
  // and one for the number, and the checks below expect just one of them to be visible.
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 1);
  EndUpdate();
  PrepareElectronicPaymentsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t byName = FindFieldIndexById(kEPayAccountByNameField, CurrentWindow);
  const std::int32_t byNumber = FindFieldIndexById(kEPayAccountField, CurrentWindow);
  ASSERT_GE(byName, 0);
  EXPECT_EQ(CurrentSlot()->fields[byName].flags & kFieldHidden, 0);
  EXPECT_NE(CurrentSlot()->fields[byNumber].flags & kFieldHidden, 0);
  EXPECT_EQ(Shown(w, kEPayAccountByNameField), Account_GetName(bank_).c_str());

  ClickButton(kEPaySelectAllButton);
  const std::size_t transactions = FirstLines().size();
  // The table is emptied first so that the rows read below can only come from this recap.
  Recap_FreeTable();
  w->OnRecap(0);
  EXPECT_EQ(FirstLines().size(), transactions) << "a recap writes nothing";
  struct Row {
    std::int32_t account;
    double debit, credit;
  };
  std::vector<Row> rows;
  for (const RecapEntry& e : RecapTable()) {
    // Rows without an account are passed over, leaving the bank's row first and then one clearing
    // row for each payment.
    if (e.account != 0) rows.push_back({e.account, e.debit, e.credit});
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].account, bank_);
  // The payment of 100 less the refund of 30 leaves 70 for the bank to pay.
  EXPECT_DOUBLE_EQ(rows[0].credit, 70) << "the bank pays the balance";
  EXPECT_EQ(rows[1].account, clearing_);
  EXPECT_DOUBLE_EQ(rows[1].debit, 100);
  EXPECT_DOUBLE_EQ(rows[2].credit, 30) << "the refund comes back into the clearing account";
  Recap_FreeTable();
  ClickButton(kEPayRecordButton);
  ASSERT_EQ(ElectronicPayment_GetStatus(bill), kPaymentPaid);
  ASSERT_EQ(ElectronicPayment_GetStatus(refund), kPaymentPaid);

  // With this preference off, the transaction just recorded opens locked, which is what makes the
  // Edit command prepare a reversal instead of deleting.
  SetFlag(kPrefTransactionsChangeable, 0);
  w = Open(FirstLines().back());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Mode(), kEPayLocked);
  ASSERT_TRUE(w->EditCommand());
  ASSERT_EQ(w->Mode(), kEPayReversal);
  w->OnRecap(0);
  rows.clear();
  for (const RecapEntry& e : RecapTable()) {
    if (e.account != 0) rows.push_back({e.account, e.debit, e.credit});
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].debit, 70) << "the reversal brings the money back";
  EXPECT_DOUBLE_EQ(rows[1].credit, 100);
  EXPECT_DOUBLE_EQ(rows[2].debit, 30);
  Recap_FreeTable();
  ASSERT_TRUE(w->EditCommand());

  EXPECT_FALSE(w->FilterHidesBarredKinds());
  SetKindRestricted(kPaymentKindSpendMoney, true);
  EXPECT_TRUE(w->FilterHidesBarredKinds()) << "all kinds take in spend money";
  const std::int32_t own = FindWindowSlot(kElectronicPaymentsKind);
  // The window is redrawn and its messages handled before the picture is saved, so the picture
  // shows the restriction set above.
  win::InvalidateRect(AppWindows[own].contentHwnd, nullptr, 1);
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[own].hwnd,
                                           window_test::PicturePath("electronic_payments_barred.png").c_str()));
  w->ChooseFilter(2);
  EXPECT_FALSE(w->FilterHidesBarredKinds()) << "pay bills only";
  w->ChooseFilter(1);
  EXPECT_TRUE(w->FilterHidesBarredKinds());
  // The restriction is set outside the window and would outlast it, so it is lifted before the
  // test ends.
  ClearRestrictedKinds();
}

}  // namespace
}  // namespace bankingtest

namespace bankingtest {
namespace {

// Print's report: the waiting payments of the filter up to the payment
// date for a new payment; a recorded transaction's payments from its
// account, on its date and under its ID number; a reversal has none.
TEST_F(PrepareElectronicPaymentsWindowTest, PrintAsksForTheReportOfTheModeShown) {
  const std::int32_t bill = Payment(60, Day(2025, 5, 1));
  PrepareElectronicPaymentsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  w->ChooseFilter(2);
  ReportPrintOrder order = w->PrintOrder();
  EXPECT_EQ(order.reportId, 191);
  EXPECT_EQ(order.listNumber, 441);
  // The filter chosen above travels in this field, so filter 2 must arrive as 2.
  EXPECT_EQ(order.yearChoice, 2) << "the filter's kind";
  EXPECT_EQ(order.reportMode, 6) << "every journal";
  EXPECT_TRUE(order.asOfSet);
  EXPECT_EQ(order.asOfDate, w->PaymentDate());
  w->OnClose();
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);

  ASSERT_TRUE(BeginUpdate());
  ElectronicPayment_SetSelected(bill, true);
  // The entry is given an ID number of its own so that the reference range checked below has a
  // known value.
  ElectronicPaymentEntry entry{bank_, clearing_, Day(2025, 12, 31), "EFT7", ""};
  const std::int32_t first = ElectronicPayments_Post(entry, {bill});
  EndUpdate();
  ASSERT_NE(first, 0);
  w = Open(TransactionLineIds(first)[1]);
  ASSERT_NE(w, nullptr);
  order = w->PrintOrder();
  EXPECT_EQ(order.reportId, 110);
  EXPECT_EQ(order.listNumber, 389);
  EXPECT_EQ(order.filterSlot, 0);
  EXPECT_EQ(order.filterRecord, bank_);
  // Equal first and last dates, together with equal first and last references, narrow the report
  // to this one transaction of the bank account.
  EXPECT_EQ(order.fromDate, Day(2025, 12, 31));
  EXPECT_EQ(order.toDate, Day(2025, 12, 31));
  EXPECT_EQ(order.referenceFrom, "EFT7");
  EXPECT_EQ(order.referenceTo, "EFT7");
}

}  // namespace
}  // namespace bankingtest
