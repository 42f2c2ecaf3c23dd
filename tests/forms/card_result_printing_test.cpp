// The card result window's Print: offered only while the transaction sent
// is a recorded journal line, and printing that transaction's form, which
// marks it printed.
#include <gtest/gtest.h>

#include "forms/forms_window_fixture.h"
#include "forms/transaction_form_printing.h"
#include "objects/record_fields.h"
#include "trade/card_payment.h"
#include "trade/card_result_window.h"
#include "windows/menu_command_list.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::uint16_t kPrintedBit = 1u << 10;

class CardResultPrintingTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    RegisterCardPaymentClasses();
    InstallFormPrinting();
  }
  void TearDown() override {
    CardPayment_ClearResults();
    SetPrintMenuServices(PrintMenuServices{});
    FormsWindowTest::TearDown();
  }
  static std::int32_t NewPayment(const char* number) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, 10, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, 200);
    PutField<std::int32_t>(r, 8, id);
    PutField<std::int16_t>(r, journal::kSecondKind, 30);
    PutFieldText(r, journal::kReference, number, journal::kReferenceLength);
    PutField<double>(r, journal::kAmount, 125);
    MarkRecordChanged(kRecordTypeJournal * 525, id);
    ReleaseRecord(kRecordTypeJournal, id);
    EndUpdate();
    return id;
  }
  static std::uint16_t JournalFlags(std::int32_t id) {
    const auto flags = GetField<std::uint16_t>(UseRecord(kRecordTypeJournal, id), 96);
    ReleaseRecord(kRecordTypeJournal, id);
    return flags;
  }
  static bool PrintShown() {
    const win::HWND print = FindChildWindowById(kResultPrintButton, FindWindowSlot(kCardResultKind));
    return print != nullptr && win::IsWindowVisible(print);
  }
  window_test::KindWindowDriver result_{kCardResultKind};
};

TEST_F(CardResultPrintingTest, PrintIsOfferedOnlyForARecordedTransaction) {
  const std::int32_t payment = NewPayment("7781");
  const struct {
    std::int32_t line;
    bool shown;
  } cases[] = {{payment, true}, {0, false}, {payment + 50, false}};
  for (const auto& c : cases) {
    CurrentCardTransaction.requestLine = c.line;
    CurrentCardTransaction.approved = 1;
    Open(kCardResultKind);
    ASSERT_GE(FindWindowSlot(kCardResultKind), 0) << Shown();
    EXPECT_EQ(PrintShown(), c.shown) << c.line;
    DisposeAppWindow(FindWindowSlot(kCardResultKind));
  }
}

TEST_F(CardResultPrintingTest, PrintDrawsTheTransactionsFormAndMarksItPrinted) {
  const std::int32_t payment = NewPayment("7782");
  CurrentCardTransaction.requestLine = payment;
  CurrentCardTransaction.approved = 1;
  Open(kCardResultKind);
  ASSERT_TRUE(PrintShown()) << Shown();
  const std::string path = folder_.Native("receipt.pdf");
  // The click goes first, the file dialog it opens then takes the name.
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kResultPrintButton, result_.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  formstest::AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(WordsStarting(path, "7782").size(), 1u) << Shown();
  EXPECT_EQ(JournalFlags(payment) & kPrintedBit, kPrintedBit);
  EXPECT_GE(FindWindowSlot(kCardResultKind), 0);
}

}  // namespace
