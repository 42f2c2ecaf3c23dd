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
#include "objects/linked_accounts.h"
#include "objects/record_list_documents.h"
#include "objects/reversal.h"

namespace bankingtest {
namespace {

constexpr std::int32_t kClearingRole = 3;
constexpr int kServiceAccountOffset = 628;
constexpr std::int16_t kPrefServiceOn = 958;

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
    payee_ = PayeeWithBank();
  }
  std::int32_t PayeeWithBank() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, card::kVendor, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    std::strncpy(reinterpret_cast<char*>(r + card::kName), "Acme Supply", card::kLastNameLength - 1);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    Card_StorePaymentText(id, 8, 111, "021000021");
    Card_StorePaymentText(id, 9, 91, "12345678");
    return id;
  }
  std::int32_t Payment(double amount, DayNumber date, std::int16_t kind = kPaymentKindPayBills) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    header->sourceKind = kind;
    header->secondKind = kind;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = clearing_;
    lines[0].card = payee_;
    lines[0].credit = amount;
    lines[1].account = expense_;
    lines[1].debit = amount;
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
  EXPECT_EQ(w->CellText(bill, 3), "Acme Supply");
  EXPECT_EQ(w->CellText(bill, 4), "Pay Bills");
  w->ChooseFilter(2);
  EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 1) << "pay bills only";
  w->ChooseFilter(0);
  ClickButton(kEPayRecordButton);
  EXPECT_EQ(FirstLines().size(), 2u) << "nothing selected, nothing recorded";
  ClickButton(kEPaySelectAllButton);
  EXPECT_EQ(Shown(w, kEPayCountField), "2");
  EXPECT_EQ(Shown(w, kEPayTotalField), Money(140.25));
  EXPECT_EQ(w->SetCellChecked(spent, 0, 0), 0);
  EXPECT_EQ(Shown(w, kEPayTotalField), Money(100));
  ClickButton(kEPayRecordButton);
  EXPECT_EQ(ElectronicPayment_GetStatus(bill), kPaymentPaid);
  EXPECT_EQ(ElectronicPayment_GetStatus(spent), kPaymentWaiting);
  EXPECT_NEAR(Field<double>(bank_, account::kBalance), -100, 0.001);
  EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 1) << "the paid payment leaves the list";
}

TEST_F(PrepareElectronicPaymentsWindowTest, AShownTransactionIsDeletedOrReversedFromTheEditMenu) {
  struct Case {
    const char* name;
    bool changeable;
    std::int32_t mode;
  };
  const Case cases[] = {{"changeable", true, kEPayChangeable}, {"locked", false, kEPayLocked}};
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, c.changeable ? 1 : 0);
    EndUpdate();
    const std::int32_t bill = Payment(60, Day(2025, 5, 1));
    ASSERT_TRUE(BeginUpdate());
    ElectronicPayment_SetSelected(bill, true);
    ElectronicPaymentEntry entry{bank_, clearing_, Day(2025, 12, 31), "", ""};
    const std::int32_t first = ElectronicPayments_Post(entry, {bill});
    EndUpdate();
    ASSERT_NE(first, 0) << c.name;
    PrepareElectronicPaymentsWindow* w = Open(TransactionLineIds(first)[1]);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->Mode(), c.mode) << c.name;
    EXPECT_EQ(RecordListCount(kElectronicPaymentsList), 1) << c.name;
    EXPECT_TRUE(w->EditCommand()) << c.name;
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
    EXPECT_NEAR(Field<double>(bank_, account::kBalance), 0, 0.001) << c.name;
    w->OnClose();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

TEST_F(PrepareElectronicPaymentsWindowTest, APaymentDateBeforeTodayIsRefused) {
  PrepareElectronicPaymentsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(EditField(), kEPayDateField);
  const DayNumber today = w->PaymentDate();
  Alerts().clear();
  TypeAndTab("1/5/2025");
  EXPECT_EQ(w->PaymentDate(), today);
  EXPECT_EQ(Alerts().size(), 1u);
}

}  // namespace
}  // namespace bankingtest
