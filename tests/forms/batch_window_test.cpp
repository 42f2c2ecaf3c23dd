// The forms batch window headless over four sales still to be printed:
// ticks clicked on three
// rows print those three to one PDF file, in list order, and mark them
// printed; Mark All marks every listed sale or none; a rebuilt list keeps
// only the marks of the sales it still lists; the copies and the next
// check number refuse what they cannot take, with their messages. Over
// employees for W-2s: the zoom arrow opens a W-2, W-3 Totals (offered
// while the W-3 is the chosen form) totals the marked employees as the
// marks change, and closing closes both. The layout pop-up lists and prints
// the sales of the layout chosen, and the choice is kept for the next
// opening.
#include "forms/batch_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/batch_email_run.h"
#include "forms/batch_form_options.h"
#include "forms/batch_layout_list.h"
#include "forms/batch_filter_window.h"
#include "forms/batch_print_run.h"
#include "forms/batch_renumbering.h"
#include "forms/designer/form_chooser.h"
#include "forms/form_catalogue.h"
#include "forms/form_test_employees.h"
#include "forms/pay_forms_print_check.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "forms/forms_window_fixture.h"
#include "forms/mail_stand_in.h"
#include "data/record_access.h"
#include "objects/posted_cheques.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "data/text_records.h"
#include "objects/batch_selection.h"
#include "objects/list_refresh.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "payroll/card_1099_window.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/payroll_information_window.h"
#include "payroll/w2_form_window.h"
#include "payroll/w3_totals_window.h"
#include "reports/computed_field_reading.h"
#include "setup/form_messages_window.h"
#include "sys/mail.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"

namespace {

using formstest::AnswerFileDialog;
// The e-mail texts, which say a record has no address.
constexpr std::int16_t kMailTexts = 5300;
using formstest::DeliveryOf;
// The user's option the W-2 set-up keeps the employees' year-end form in.
constexpr std::int16_t kEmployeeYearEndOption = 798;
using formstest::NewSale;

class BatchWindowTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormsListCases();
    RegisterBatchWindow();
    RegisterBatchFilterWindow();
    RegisterW2FormWindow();
    RegisterCard1099Window();
    RegisterW3TotalsWindow();
    RegisterPayFormsPrintCheckWindow();
    // Payroll Information's opening, counted.
    RegisterKindProc(16, kPayrollInformationKind, [](std::int32_t) { ++PayrollInformationOpenings(); });
  }
  static int& PayrollInformationOpenings() {
    static int openings = 0;
    return openings;
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    for (const char* number : {"00000101", "00000102", "00000103", "00000104"}) sales_.push_back(NewSale(number, 0));
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupSales);
    CurrentBatchSelection().stillToDeliverOnly = true;
  }
  void TearDown() override {
    CurrentBatchSelection() = BatchSelection{};
    SetListRebuiltHook(kFormsRecordsList, nullptr);
    SetRecordListCase(kFormsRecordsList, nullptr);
    FormsWindowTest::TearDown();
  }
  // The tick cell of the visible row, counted from the top.
  static std::int32_t TickCell(std::int32_t row) { return 4001 + kFormsBatchCellsPerRow * row; }
  // Types into a field above the list and commits it with Tab, as the
  // program's own message loop takes it.
  void TypeOption(std::int32_t field, const char* text) const {
    batch_.ClickField(field);
    // Emptied from its end, however long the text it holds.
    char held[300] = {};
    win::GetWindowText(AppWindows[batch_.Slot()].editHwnd, held, sizeof held);
    win::headless::PressKey(win::VK_END);
    for (std::size_t i = 0; i < std::strlen(held); ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    window_test::KindWindowDriver::Settle();
    win::headless::PressKey(win::VK_TAB);
    window_test::PumpAsMainLoop();
    window_test::KindWindowDriver::Settle();
  }
  // The year-end form the user chose on the W-2 or 1099 set-up: 1 the
  // one summary form, 0 a form each.
  static void ChooseYearEndForm(std::int16_t option, std::int32_t chosen) {
    ASSERT_TRUE(BeginUpdate());
    if (GetUserSettingsRecord() == 0) CompanyFile.userId = CreateUserSettingsRecord("Ada");
    SetUserDisplayOption(option, chosen, false);
    EndUpdate();
    ASSERT_EQ(GetUserDisplayOption(option, false), chosen);
  }
  static std::vector<std::int32_t> ListOf(std::int16_t list) {
    const std::int32_t* block = RecordListBlock(list);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(list));
  }
  // The field clicked into edit, then the whole window painted again as a
  // display would; the window's handle.
  win::HWND EditAndRepaint(std::int32_t field) const {
    batch_.ClickField(field);
    const win::HWND hwnd = AppWindows[batch_.Slot()].hwnd;
    win::InvalidateRect(hwnd, nullptr, win::TRUE);
    win::UpdateWindow(hwnd);
    window_test::KindWindowDriver::Settle();
    return hwnd;
  }
  std::vector<std::int32_t> sales_;
  window_test::KindWindowDriver batch_{kFormsBatchWindowKind};
};

TEST_F(BatchWindowTest, ThreeTickedSalesPrintInListOrderAndAreMarked) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 4);
  // Ticked out of list order: the print keeps the list's.
  for (std::int32_t row : {3, 0, 2}) batch_.ClickField(TickCell(row));
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{sales_[3], sales_[0], sales_[2]}));
  batch_.Picture("forms_batch_ticked.png");
  const std::string path = folder_.Native("Invoices.pdf");
  // The click goes first, the file dialog it opens then takes the name.
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch_.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(WordsStarting(path, "000001"), (std::vector<std::string>{"00000101", "00000103", "00000104"})) << Shown();
  const std::vector<std::int16_t> statuses{DeliveryOf(sales_[0]), DeliveryOf(sales_[1]), DeliveryOf(sales_[2]),
                                           DeliveryOf(sales_[3])};
  EXPECT_EQ(statuses, (std::vector<std::int16_t>{3, 0, 3, 3}));
  // The run used the marks up and closed the window; opened again it lists
  // the one sale still to be printed, unticked.
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
  EXPECT_TRUE(PrintFormsBatch_Marked().empty());
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(ListOf(kFormsRecordsList), std::vector<std::int32_t>{sales_[1]});
  EXPECT_TRUE(PrintFormsBatch_Marked().empty());
  batch_.Picture("forms_batch_printed.png");
}

// Printed sales that stay listed (every sale, printed or not, asked for)
// keep no tick after the run; a run cancelled at the file dialog prints
// nothing and keeps the window with its ticks.
TEST_F(BatchWindowTest, OnlyACancelledRunKeepsItsTicks) {
  CurrentBatchSelection().stillToDeliverOnly = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  for (std::int32_t row : {0, 2}) batch_.ClickField(TickCell(row));
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch_.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  win::headless::PressKey(win::VK_ESCAPE);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << "a cancelled run leaves the window";
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{sales_[0], sales_[2]}));
  EXPECT_EQ(DeliveryOf(sales_[0]), 0);

  const std::string path = folder_.Native("Invoices.pdf");
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch_.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(WordsStarting(path, "000001"), (std::vector<std::string>{"00000101", "00000103"})) << Shown();
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(ListOf(kFormsRecordsList), sales_) << "printed sales stay listed";
  EXPECT_TRUE(PrintFormsBatch_Marked().empty()) << "with no tick left on them";
}

TEST_F(BatchWindowTest, MarkAllAndARebuiltListKeepOnlyListedMarks) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchMarkAllButton);
  EXPECT_EQ(PrintFormsBatch_Marked(), sales_);
  batch_.ClickButton(kFormsBatchMarkAllButton);
  EXPECT_TRUE(PrintFormsBatch_Marked().empty());

  batch_.ClickField(TickCell(1));
  batch_.ClickField(TickCell(2));
  // Another user prints sale 102 meanwhile: it leaves the list, and its mark
  // with it.
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecord(kRecordTypeDocument, sales_[1]), 192, 3);
  ReleaseRecord(kRecordTypeDocument, sales_[1]);
  EndUpdate();
  RefreshDependentWindows(kFormsRecordsList);
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 3);
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{sales_[2]}));
}

TEST_F(BatchWindowTest, CopiesAndTheNextCheckNumberRefuseWhatTheyCannotTake) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  TypeOption(kFormsBatchCopiesField, "0");
  EXPECT_NE(Shown().find(GetIndString(kBatchMessageList, kCopiesZeroItem).c_str()), std::string::npos) << Shown();
  EXPECT_EQ(CurrentBatchSelection().copies, 1);
  window_test::KindWindowDriver::Settle();
  TypeOption(kFormsBatchCopiesField, "3");
  EXPECT_EQ(CurrentBatchSelection().copies, 3);
  batch_.ClickButton(kCloseButtonId);
  ASSERT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);

  // Checks: the next number takes 9,999,999 and refuses 10,000,000.
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupCheques);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  Shown().clear();
  TypeOption(kFormsBatchNextChequeField, "9999999");
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(CurrentBatchSelection().nextChequeNumber, 9999999);
  TypeOption(kFormsBatchNextChequeField, "10000000");
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kChequeNumberTooLargeItem).c_str()), std::string::npos)
      << Shown();
  EXPECT_EQ(CurrentBatchSelection().nextChequeNumber, 9999999);
  batch_.Picture("forms_batch_checks.png");
}

}  // namespace

namespace {

// E-mail mode: the switch empties the marks and puts Send in Print's
// place; a marked sale whose card has no address is said to have none and
// nothing is sent or marked. Checks cannot be e-mailed.
// Receipts: the next receipt number takes nine digits and refuses
// 1,000,000,000; printed, the marked receipts take their numbers in order
// of reference and print them whole, the company keeps the last, and a
// number another receipt holds already is said first, without stopping
// the run.
TEST_F(BatchWindowTest, ReceiptsTakeTheNextReceiptNumberWhenPrinted) {
  constexpr std::int16_t kReceiptsClass = 4, kReceiveMoneyKind = 23;
  constexpr std::uint32_t kPrintedFlag = 1u << 10;
  auto receipt = [](std::int32_t setId, const char* number, std::uint32_t flags) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, 10, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int32_t>(r, journal::kSetId, setId);
    PutField<std::int16_t>(r, journal::kJournalClass, kReceiptsClass);
    PutField<std::int16_t>(r, journal::kFlagsFG, 2);
    PutField<std::int16_t>(r, journal::kSourceKind, kReceiveMoneyKind);
    PutField<std::uint32_t>(r, journal::kFlags, flags);
    PutField<double>(r, journal::kAmount, 25);
    PutFieldText(r, journal::kReference, number, journal::kReferenceLength);
    MarkRecordChanged(kRecordTypeJournal * 525, id);
    ReleaseRecord(kRecordTypeJournal, id);
    return id;
  };
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t twelve = receipt(701, "12", 0), eleven = receipt(702, "11", 0);
  receipt(703, "123456790", kPrintedFlag);  // printed already, so not listed
  EndUpdate();
  CurrentBatchSelection() = SessionBatchSelection();
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupReceipts);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  ASSERT_EQ(ListOf(kFormsRecordsList).size(), 2u);
  Shown().clear();
  TypeOption(kFormsBatchNextReceiptField, "1000000000");
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kReceiptNumberTooLargeItem).c_str()), std::string::npos)
      << Shown();
  EXPECT_EQ(CurrentBatchSelection().nextReceiptNumber, 0);
  ProgramFailureFlag = 0;  // as the main loop clears it before the next event
  TypeOption(kFormsBatchNextReceiptField, "123456789");
  EXPECT_EQ(CurrentBatchSelection().nextReceiptNumber, 123456789) << Shown();
  batch_.Picture("forms_batch_receipts.png");

  Shown().clear();
  batch_.ClickButton(kFormsBatchMarkAllButton);
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch_.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  const std::string path = folder_.Native("Receipts.pdf");
  AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(WordsStarting(path, "1234"), (std::vector<std::string>{"123456789", "123456790"}))
      << "each receipt prints its nine digits";
  EXPECT_NE(Shown().find(GetIndString(kBatchMessageList, 107).c_str()), std::string::npos)
      << "123,456,790 is another receipt's: " << Shown();
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0) << "the run went on and printed";
  EXPECT_EQ(ChequeReference(eleven), "123456789");
  EXPECT_EQ(ChequeReference(twelve), "123456790");
  EXPECT_EQ(LastReceiptNumber(), 123456790);
}

// Year-end forms print only for cards with their tax identification
// number (text 7 of the card's text record): a marked employee without one
// refuses the W-2 run, a marked vendor without one the 1099 run, and
// nothing is made; otherwise each marked employee without a W-2 record gets
// one before the forms print (here the print is cancelled at its dialog,
// after the records were made).
TEST_F(BatchWindowTest, YearEndFormsNeedTheMarkedCardsTaxNumbersAndMakeTheW2Records) {
  auto card = [](std::int16_t kind, const char* taxNumber) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, kind);
    ReleaseRecord(kRecordTypeCard, id);
    const std::int32_t text = SetType2Text(7, kRecordTypeCard, id, 0, taxNumber);
    c = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutField<std::int32_t>(c, card::kMainText, text);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  };
  const std::int32_t numbered = card(card::kEmployee, "123-45-6789"), unnumbered = card(card::kEmployee, "");
  const std::int32_t vendor = card(card::kVendor, ""), numberedVendor = card(card::kVendor, "12-3456789");
  const struct {
    std::int32_t group;
    std::vector<std::int32_t> marked;
    std::int16_t refusal;  // of string list 4000; 0 for none
    std::vector<std::int32_t> withW2;
  } cases[] = {
      {kGroupEmployeeYearEnd, {numbered, unnumbered}, 82, {}},
      {kGroupEmployeeForms32, {unnumbered}, 82, {}},
      {kGroupVendorYearEnd, {numberedVendor, vendor}, 85, {}},
      {kGroupVendorYearEnd, {numberedVendor}, 0, {}},
      {kGroupEmployeeYearEnd, {numbered}, 0, {numbered}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << ", " << c.marked.size() << " marked");
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), c.group);
    CurrentBatchSelection().group7Switch = false;
    CurrentBatchSelection().layoutIndex = 1;
    BuildRecordList(kFormsRecordsList);
    Shown().clear();
    ProgramFailureFlag = 0;
    if (c.refusal == 0) win::headless::PressKey(win::VK_ESCAPE);
    EXPECT_FALSE(PrintFormsBatch_Run(c.marked));
    const std::string refusal = c.refusal != 0 ? GetIndString(kBatchMessageList, c.refusal).c_str() : "";
    EXPECT_EQ(c.refusal != 0 && Shown().find(refusal) != std::string::npos, c.refusal != 0) << Shown();
    for (const std::int32_t employee : {numbered, unnumbered}) {
      const bool made = std::find(c.withW2.begin(), c.withW2.end(), employee) != c.withW2.end();
      EXPECT_EQ(Employee_W2RecordId(employee) != 0, made) << employee;
    }
  }
  ProgramFailureFlag = 0;
}

TEST_F(BatchWindowTest, EmailModeEmptiesTheMarksAndSendsNothingWithoutAnAddress) {
  CurrentBatchSelection().stillToDeliverOnly = false;  // listed in either mode
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  const std::int32_t n = FindWindowSlot(kFormsBatchWindowKind);
  batch_.ClickField(TickCell(0));
  ASSERT_EQ(PrintFormsBatch_Marked().size(), 1u);
  batch_.ClickButton(kFormsBatchEmailMode);
  EXPECT_EQ(CurrentBatchSelection().mode, kBatchModeEmail);
  EXPECT_TRUE(PrintFormsBatch_Marked().empty());
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kFormsBatchPrintButton, n)));
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kFormsBatchSendButton, n)));
  batch_.Picture("forms_batch_email.png");

  batch_.ClickField(TickCell(1));
  Shown().clear();
  batch_.ClickButton(kFormsBatchSendButton);
  EXPECT_NE(Shown().find(GetIndString(kMailTexts, kNoAddressItem).c_str()), std::string::npos) << Shown();
  EXPECT_EQ(DeliveryOf(sales_[1]), 0);

  batch_.ClickButton(kFormsBatchPrintMode);
  EXPECT_EQ(CurrentBatchSelection().mode, kBatchModePrint);
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kFormsBatchPrintButton, n)));
  batch_.ClickButton(kCloseButtonId);
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupCheques);
  PrintFormsBatch_SetMode(kFormsBatchEmailMode);
  EXPECT_EQ(CurrentBatchSelection().mode, kBatchModePrint);
}

// Sent by e-mail to the address typed for it, a marked sale leaves no
// tick behind: the batch window closes as after a print.
TEST_F(BatchWindowTest, ASendThatSentEveryMarkedSaleClosesTheWindow) {
  formstest::MailStandIn mail;
  mail.Configure();
  CurrentBatchSelection().stillToDeliverOnly = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchEmailMode);
  batch_.ClickField(TickCell(0));
  TypeOption(kFormsBatchAddressField, "ada@example.com");
  batch_.ClickButton(kFormsBatchSendButton);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(mail.MessagesTaken(), 1) << Shown();
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
  EXPECT_TRUE(PrintFormsBatch_Marked().empty());
}

// The copies, packing-slip and shipping-label fields are print mode's:
// in e-mail mode they are hidden and the e-mail fields take their place,
// and back in print mode they show again.
TEST_F(BatchWindowTest, TheCopiesFieldsShowInPrintModeOnly) {
  struct Case {
    std::int32_t radio;
    bool copiesShown;
  };
  const Case cases[] = {{kFormsBatchPrintMode, true}, {kFormsBatchEmailMode, false}, {kFormsBatchPrintMode, true}};
  CurrentBatchSelection().stillToDeliverOnly = false;  // listed in either mode
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radio " << c.radio);
    batch_.ClickButton(c.radio);
    const std::int32_t n = batch_.Slot();
    for (const std::int32_t field : {kFormsBatchCopiesField, kFormsBatchPackingSlipField, kFormsBatchShippingLabelField}) {
      EXPECT_EQ(!IsFieldHiddenById(field, n), c.copiesShown) << "field " << field;
      EXPECT_EQ(IsFieldUsableById(field, n), c.copiesShown) << "field " << field;
    }
    EXPECT_EQ(!IsFieldHiddenById(kFormsBatchMessageField, n), !c.copiesShown);
    const std::int32_t edited = AppWindows[n].editFieldId;
    EXPECT_TRUE(edited == 0 || !IsFieldHiddenById(edited, n)) << "edit in hidden field " << edited;
  }
  batch_.ClickButton(kFormsBatchEmailMode);
  batch_.Picture("forms_batch_email_fields.png");
}

// Each copies count of a sale is edited in a box over its own field, which
// shows the count it holds and leaves the next field's label clear.
TEST_F(BatchWindowTest, EachCopiesCountIsEditedOverItsOwnField) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  const BatchSelection& selection = CurrentBatchSelection();
  const std::pair<std::int32_t, const std::int32_t*> fields[] = {
      {kFormsBatchCopiesField, &selection.copies},
      {kFormsBatchPackingSlipField, &selection.packingSlipCopies},
      {kFormsBatchShippingLabelField, &selection.shippingLabelCopies}};
  for (const auto& [field, count] : fields) {
    SCOPED_TRACE(testing::Message() << "field " << field);
    batch_.ClickField(field);
    window_test::KindWindowDriver::Settle();
    const AppWindowSlot& slot = AppWindows[batch_.Slot()];
    ASSERT_EQ(slot.editFieldId, field);
    char shown[64] = {};
    win::GetWindowText(slot.editHwnd, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), std::to_string(*count));
    win::RECT edit{};
    win::GetWindowRect(slot.editHwnd, &edit);
    win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&edit), 2);
    const win::RECT rect = GetFieldRectById(field, batch_.Slot());
    EXPECT_EQ(edit.left, rect.left);
    EXPECT_EQ(edit.right, rect.right);
    batch_.Picture(("forms_batch_copies_edit_" + std::to_string(field) + ".png").c_str());
  }
}

// A sale's copies fields stand in one row, each after its label: no label
// reaches back into the field before it.
TEST_F(BatchWindowTest, NoCopiesLabelReachesIntoTheFieldBeforeIt) {
  struct Case {
    std::int32_t before, labelled, edited;
  };
  const Case cases[] = {{kFormsBatchCopiesField, kFormsBatchPackingSlipField, kFormsBatchShippingLabelField},
                        {kFormsBatchPackingSlipField, kFormsBatchShippingLabelField, kFormsBatchCopiesField}};
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "label of field " << c.labelled);
    const win::HWND hwnd = EditAndRepaint(c.edited);
    // The count is drawn at the field's left; its right half stays clear
    // but for the field's frame.
    const win::RECT before = GetFieldRectById(c.before, batch_.Slot());
    std::int32_t inked = 0;
    for (std::int32_t x = (before.left + before.right) / 2; x < before.right + 2; ++x) {
      if (x == before.right - 1) continue;
      for (std::int32_t y = before.top + 2; y < before.bottom - 2; ++y) {
        const win::DWORD pixel = win::headless::GetWindowPixel(hwnd, win::POINT{x, y});
        if ((pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && ((pixel >> 16) & 0xFF) < 0x80) ++inked;
      }
    }
    EXPECT_EQ(inked, 0);
  }
  batch_.Picture("forms_batch_copies_labels.png");
}

// A text field left shows its white box and its frame again, though its
// row is erased under it: the next check number beside the copies being
// typed, and the copies once the next number is.
TEST_F(BatchWindowTest, AnOptionTextFieldNotInEditKeepsItsBox) {
  struct Case {
    std::int32_t edited, left;
  };
  const Case cases[] = {{kFormsBatchCopiesField, kFormsBatchNextChequeField},
                        {kFormsBatchNextChequeField, kFormsBatchCopiesField}};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupCheques);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.left);
    const win::HWND hwnd = EditAndRepaint(c.edited);
    const win::RECT r = GetFieldRectById(c.left, batch_.Slot());
    const std::int32_t middle = (r.top + r.bottom) / 2, centre = (r.left + r.right) / 2;
    auto pixel = [&](std::int32_t x, std::int32_t y) { return win::headless::GetWindowPixel(hwnd, win::POINT{x, y}) & 0xFFFFFF; };
    auto dark = [&](std::int32_t x, std::int32_t y) {
      const win::DWORD p = pixel(x, y);
      return (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80;
    };
    EXPECT_TRUE(dark(r.left, middle) && dark(r.right - 1, middle)) << "the frame's sides";
    EXPECT_TRUE(dark(centre, r.top) && dark(centre, r.bottom - 1)) << "the frame's top and bottom";
    EXPECT_EQ(pixel(r.right - 3, middle), 0xFFFFFFu) << "the box is white inside";
  }
  batch_.Picture("forms_batch_check_number_box.png");
}

// In e-mail mode the current record's subject and message start as the
// company's stored texts for an invoice, the subject led by the sale's
// kind and number as a new company asks; what is typed for one record
// stays with it while another is current and while the list is built
// again, and is what Send hands on.
TEST_F(BatchWindowTest, EachRecordKeepsTheEmailTextsTypedForIt) {
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t company = GetCompanyInfoRecord();
  std::int32_t texts = SetType2Text(1, kRecordTypeSystem, company, 0, "Your invoice");
  texts = SetType2Text(2, kRecordTypeSystem, company, texts, "Thank you for your business.");
  SetCompanyLong(706, 980, texts);  // where the form message defaults keep them
  EndUpdate();
  SetPreferenceFlag(974, 1);
  CurrentBatchSelection().stillToDeliverOnly = false;  // listed in either mode
  const auto subjectOf = [](const char* number) { return std::string("Our invoice #") + number + " - Your invoice"; };
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchEmailMode);
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 4u);
  const char* numbers[] = {"00000101", "00000102", "00000103", "00000104"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(PrintFormsBatch_EmailJobs()[i].subject, subjectOf(numbers[i]));
    EXPECT_EQ(PrintFormsBatch_EmailJobs()[i].message, "Thank you for your business.");
  }
  WindowController* window = GetKindController(kFormsBatchWindowKind);
  const auto shown = [&](std::int32_t field) {
    CurrentWindow = batch_.Slot();
    return std::string(window->FieldText(field).c_str());
  };
  batch_.ClickField(TickCell(1) + 1);  // the second row's number
  batch_.Picture("forms_batch_email_default.png");
  EXPECT_EQ(shown(kFormsBatchSubjectField), subjectOf(numbers[1]));
  TypeOption(kFormsBatchSubjectField, "Invoice 102 at last");
  TypeOption(kFormsBatchAddressField, "bo@example.com");
  batch_.Picture("forms_batch_email_texts.png");
  batch_.ClickField(TickCell(2) + 1);
  EXPECT_EQ(shown(kFormsBatchSubjectField), subjectOf(numbers[2])) << "the third sale's own";
  RefreshDependentWindows(kFormsRecordsList);
  window_test::KindWindowDriver::Settle();
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 4u);
  const FormMailEntry& typed = PrintFormsBatch_EmailJobs()[1];
  EXPECT_EQ(typed.document, sales_[1]);
  EXPECT_EQ(typed.subject, "Invoice 102 at last");
  EXPECT_EQ(typed.address, "bo@example.com");
  EXPECT_EQ(typed.message, "Thank you for your business.");
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[2].subject, subjectOf(numbers[2]));
  batch_.ClickButton(kFormsBatchPrintMode);
  EXPECT_TRUE(PrintFormsBatch_EmailJobs().empty());
}

// The pop-up beside the address offers the card's five addresses; the one
// chosen (Down twice and Return: the third) becomes the record's address.
TEST_F(BatchWindowTest, TheAddressPopupTakesAnotherOfTheCardsAddresses) {
  SetBatchCardEmail([](std::int32_t card, std::int32_t address, std::int32_t) {
    if (card != 777 || (address != 1 && address != 3)) return std::string();
    return "address" + std::to_string(address) + "@example.com";
  });
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t sale : sales_) {
    PutField<std::int32_t>(UseRecord(kRecordTypeDocument, sale), sale::kCard, 777);
    MarkRecordChanged(kRecordTypeDocument * 525, sale);
    ReleaseRecord(kRecordTypeDocument, sale);
  }
  EndUpdate();
  CurrentBatchSelection().stillToDeliverOnly = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchEmailMode);
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 4u);
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[0].address, "address1@example.com") << "the card's first address";
  batch_.ClickField(TickCell(0) + 1);
  win::RECT popup = GetFieldRectById(kFormsBatchAddressChoiceField, batch_.Slot());
  ClientRectToScreen(AppWindows[batch_.Slot()].hwnd, &popup);
  win::headless::Click(win::POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  window_test::KindWindowDriver::Settle();
  batch_.Picture("forms_batch_email_address.png");
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[0].address, "address3@example.com");
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[1].address, "address1@example.com") << "the next sale keeps its own";
  SetBatchCardEmail(nullptr);
}

// A batch is sent under the progress window, headed as sending, which goes
// when the batch ends.
TEST_F(BatchWindowTest, TheFormsAreSentUnderTheProgressWindow) {
  static std::vector<std::string> headings;
  headings.clear();
  sys::SetMailHandOff([](const sys::MailMessage&) { return true; });
  FormMailBatch batch;
  batch.documents = {sales_[0], sales_[1]};
  batch.entries = {{sales_[0], "ada@example.com", "Invoice 101", ""}, {sales_[1], "bo@example.com", "Invoice 102", ""}};
  const FormMailResult result = EmailFormsBatch(
      batch,
      [](std::int32_t, const std::string& path) {
        headings.push_back(CurrentProgress != nullptr ? CurrentProgress->heading.c_str() : "");
        std::ofstream(path) << "form";
        return true;
      },
      nullptr);
  sys::SetMailHandOff(nullptr);
  EXPECT_EQ(result.sent, 2) << Shown();
  EXPECT_EQ(headings, (std::vector<std::string>(2, GetIndString(kMailTexts, 20).c_str())));
  EXPECT_EQ(CurrentProgress, nullptr);
}

}  // namespace

namespace {

TEST_F(BatchWindowTest, W2EmployeesZoomToTheirW2AndTheW3TotalsFollowTheMarks) {
  for (int n = 0; n < 3; ++n) formstest::NewEmployeeWithW2();
  ChooseYearEndForm(kEmployeeYearEndOption, 1);
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupEmployeeYearEnd);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  const std::vector<std::int32_t> listed = ListOf(kFormsRecordsList);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kFormsBatchW3TotalsButton, batch_.Slot())));

  // The W-3 totals the marked employees, in marking order, and follows
  // each change of the marks.
  for (std::int32_t row : {2, 0}) batch_.ClickField(TickCell(row));
  // On a display the click may land on the cell control over the tick.
  CurrentWindow = batch_.Slot();
  GetKindController(kFormsBatchWindowKind)->OnButtonHit(kCellControlId);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kW2FormKind), 0);
  batch_.Picture("forms_batch_w2_marked.png");
  batch_.ClickButton(kFormsBatchW3TotalsButton);
  window_test::KindWindowDriver::Settle();
  EXPECT_GE(FindWindowSlot(kW3TotalsKind), 0) << Shown();
  EXPECT_EQ(ListOf(kW3EmployeesList), (std::vector<std::int32_t>{listed[2], listed[0]}));
  batch_.ClickField(TickCell(2));
  EXPECT_EQ(ListOf(kW3EmployeesList), (std::vector<std::int32_t>{listed[0]}));
  batch_.ClickButton(kFormsBatchMarkAllButton);
  EXPECT_EQ(ListOf(kW3EmployeesList), listed);

  // A row's zoom arrow opens that employee's W-2.
  batch_.ClickField(TickCell(1) + 1);
  window_test::KindWindowDriver::Settle();
  const auto* w2 = dynamic_cast<W2FormWindow*>(GetKindController(kW2FormKind));
  ASSERT_GE(FindWindowSlot(kW2FormKind), 0) << Shown();
  ASSERT_NE(w2, nullptr);
  EXPECT_EQ(w2->Employee(), listed[1]);
  batch_.Picture("forms_batch_w2_zoomed.png");

  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
  EXPECT_LT(FindWindowSlot(kW2FormKind), 0);
  EXPECT_LT(FindWindowSlot(kW3TotalsKind), 0);
  EXPECT_EQ(RecordListCount(kW3EmployeesList), 0);
}

// The employee forms of form type 26 print from a page that checks the
// marked cards first: with nothing marked Print says so; otherwise the
// page opens, and its OK refuses a marked card that is no employee's, then
// a company whose payroll is not set up (opening Payroll Information), and
// closes whatever it found.
TEST_F(BatchWindowTest, EmployeeFormsPrintFromAPageThatChecksTheMarkedCardsFirst) {
  CreateCompanyAndUser();
  const std::int32_t ada = formstest::NewEmployeeWithW2(), ben = formstest::NewEmployeeWithW2();
  const std::int32_t vendor = formstest::NewVendorFor1099(1, 0);
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupEmployeeForms26);
  CurrentBatchSelection().group9Text = "Staff records";  // the company has no name to start it
  Open(kFormsBatchWindowKind);
  ASSERT_GE(batch_.Slot(), 0) << Shown();
  ASSERT_EQ(ListOf(kFormsRecordsList), (std::vector<std::int32_t>{ada, ben}));
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{ada, ben})) << "every employee starts marked";
  batch_.ClickButton(kFormsBatchMarkAllButton);
  Shown().clear();
  batch_.ClickButton(kFormsBatchPrintButton);
  EXPECT_LT(FindWindowSlot(kPayFormsPrintCheckKind), 0);
  EXPECT_EQ(Shown(), std::string(GetIndString(kBatchMessageList, kNothingMarkedItem).c_str()) + "\n");

  const struct {
    const char* what;
    std::vector<std::int32_t> marked;
    bool payrollSetUp;
    std::int16_t refusal;
  } cases[] = {
      {"a vendor marked beside an employee", {ada, vendor}, true, kNotAnEmployeeItem},
      {"a vendor marked, payroll not set up either", {vendor, ben}, false, kNotAnEmployeeItem},
      {"employees, payroll not set up", {ada, ben}, false, kPayrollNotSetUpItem},
      {"employees, payroll set up", {ben, ada}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(792, c.payrollSetUp ? 1 : 0);  // payroll in use
    EndUpdate();
    EXPECT_EQ(PayFormsPrintCheck_Refusal(c.marked), c.refusal);
    if (c.refusal == 0) continue;  // the run itself is the batch run's
    MarkAllRecords(false);
    for (const std::int32_t card : c.marked) SetRecordMark(1, card);
    batch_.ClickButton(kFormsBatchPrintButton);
    ASSERT_GE(FindWindowSlot(kPayFormsPrintCheckKind), 0) << Shown();
    const window_test::KindWindowDriver page{kPayFormsPrintCheckKind};
    page.Picture("pay_forms_print_check.png");
    Shown().clear();
    PayrollInformationOpenings() = 0;
    page.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kPayFormsPrintCheckKind), 0) << "closed whatever OK found";
    EXPECT_EQ(Shown(), std::string(GetIndString(kPayFormsCheckTexts, c.refusal).c_str()) + "\n");
    EXPECT_EQ(PayrollInformationOpenings(), c.refusal == kPayrollNotSetUpItem ? 1 : 0) << "Payroll Information";
  }
}

// The employee forms' batch starts on their text, the company's name,
// with one copy of each of the form's two parts in place of the one
// copies field. Either part may be set to no copy while the other has
// one, not both. A text longer than 40 characters is cut; Print refuses an
// empty text and goes back to it, and with a text opens the check page.
TEST_F(BatchWindowTest, TheEmployeeFormsTakeTheirTextAndTheCopiesOfTheirTwoParts) {
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* company =
      UseRecordAtLeast(kRecordTypeSystem, GetCompanyInfoRecord(), kCompanyNameOffset + kCompanyNameSize);
  std::strcpy(reinterpret_cast<char*>(company + kCompanyNameOffset), "Quillfeather Press");
  MarkRecordChanged(kRecordTypeSystem * 525, GetCompanyInfoRecord());
  ReleaseRecord(kRecordTypeSystem, GetCompanyInfoRecord());
  EndUpdate();
  formstest::NewEmployeeWithW2();
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupEmployeeForms26);
  CurrentBatchSelection().copies = 4;
  Open(kFormsBatchWindowKind);
  const std::int32_t n = batch_.Slot();
  ASSERT_GE(n, 0) << Shown();
  EXPECT_EQ(AppWindows[n].editFieldId, kFormsBatchGroup9TextField);
  EXPECT_EQ(CurrentBatchSelection().group9Text, "Quillfeather Press");
  EXPECT_TRUE(IsFieldHiddenById(kFormsBatchCopiesField, n));
  for (const std::int32_t field : {kFormsBatchGroup9TextField, kFormsBatchSecondCopiesField, kFormsBatchEmployeeCopiesField})
    EXPECT_TRUE(IsFieldUsableById(field, n)) << "field " << field;
  EXPECT_EQ(CurrentBatchSelection().copies, 1);
  EXPECT_EQ(CurrentBatchSelection().group9SecondCopies, 1);
  batch_.Picture("forms_batch_employee_forms.png");

  const struct {
    std::int32_t field;
    const char* typed;
    bool refused;
    std::int32_t copies, secondCopies;
  } cases[] = {
      {kFormsBatchEmployeeCopiesField, "0", false, 0, 1},
      {kFormsBatchSecondCopiesField, "0", true, 0, 1},
      {kFormsBatchEmployeeCopiesField, "2", false, 2, 1},
      {kFormsBatchSecondCopiesField, "0", false, 2, 0},
      {kFormsBatchEmployeeCopiesField, "0", true, 2, 0},
      {kFormsBatchSecondCopiesField, "12", false, 2, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " typed " << c.typed);
    Shown().clear();
    TypeOption(c.field, c.typed);
    EXPECT_EQ(Shown().find(GetIndString(kBatchMessageList, kCopiesZeroItem).c_str()) != std::string::npos, c.refused)
        << Shown();
    window_test::KindWindowDriver::Settle();
    EXPECT_EQ(CurrentBatchSelection().copies, c.copies);
    EXPECT_EQ(CurrentBatchSelection().group9SecondCopies, c.secondCopies);
  }

  TypeOption(kFormsBatchGroup9TextField, "Employee details for the year 2026, please check");
  EXPECT_EQ(CurrentBatchSelection().group9Text, "Employee details for the year 2026, plea");
  TypeOption(kFormsBatchGroup9TextField, "");
  Shown().clear();
  batch_.ClickButton(kFormsBatchPrintButton);
  EXPECT_EQ(Shown(), std::string(GetIndString(kBatchMessageList, kGroup9NoTextItem).c_str()) + "\n");
  EXPECT_EQ(AppWindows[n].editFieldId, kFormsBatchGroup9TextField);
  EXPECT_LT(FindWindowSlot(kPayFormsPrintCheckKind), 0);
  TypeOption(kFormsBatchGroup9TextField, "Staff records");
  EXPECT_EQ(CurrentBatchSelection().group9Text, "Staff records");
  batch_.ClickButton(kFormsBatchPrintButton);
  EXPECT_GE(FindWindowSlot(kPayFormsPrintCheckKind), 0) << Shown();
}

// The year-end form the user chose (the W-2 set-up keeps the employees'
// choice of the W-2 or the one W-3) is the form the opened batch prints.
TEST_F(BatchWindowTest, TheYearEndFormTheUserChoseIsTheOneTheBatchPrints) {
  const struct {
    std::int32_t group;
    std::int16_t option;
    std::int32_t chosen;
    std::int32_t formType;
  } cases[] = {
      {kGroupEmployeeYearEnd, 798, 1, 19},
      {kGroupEmployeeYearEnd, 798, 0, 18},
      {kGroupVendorYearEnd, 799, 1, 21},
      {kGroupVendorYearEnd, 799, 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " set to " << c.chosen);
    ChooseYearEndForm(c.option, c.chosen);
    ChangeBatchGroup(&CurrentBatchSelection(), c.group);
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), c.formType);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    ASSERT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
  }
}

// The vendor and employee year-end forms and the kind of payment notified are chosen
// from their pop-ups: each gives the form type printed and the layouts of
// that form type to choose among; the kind of payment is kept for its mode
// at once and takes the cards its payments are made to.
TEST_F(BatchWindowTest, TheYearEndFormAndTheNoticeKindPopupsChooseTheFormPrinted) {
  ASSERT_TRUE(BeginUpdate());
  if (GetUserSettingsRecord() == 0) CompanyFile.userId = CreateUserSettingsRecord("Ada");
  SetUserDisplayOption(799, 0, true);
  SetUserDisplayOption(798, 0, true);
  for (const bool print : {true, false}) SetUserDisplayOption(806, 1, print);
  EndUpdate();
  const struct {
    std::int32_t group, mode, field;
    int from, to;  // the items chosen, from 0
    std::int32_t formType;
    std::int32_t cardType;
  } cases[] = {
      {kGroupVendorYearEnd, kBatchModePrint, kFormsBatchVendorYearEndField, 0, 1, 21, kCardTypeAll},
      {kGroupEmployeeYearEnd, kBatchModePrint, kFormsBatchEmployeeYearEndField, 0, 1, 19, kCardTypeAll},
      {kGroupPaymentNotices, kBatchModePrint, kFormsBatchNoticeKindField, 1, 0, 29, 2},
      {kGroupPaymentNotices, kBatchModeEmail, kFormsBatchEmailNoticeKindField, 1, 2, 31, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " mode " << c.mode);
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), c.group);
    CurrentBatchSelection().mode = c.mode;
    Open(kFormsBatchWindowKind);
    ASSERT_GE(batch_.Slot(), 0) << Shown();
    ASSERT_EQ(FormTypeForGroup(CurrentBatchSelection()), c.formType - (c.to - c.from));
    win::RECT popup = GetFieldRectById(c.field, batch_.Slot());
    ClientRectToScreen(AppWindows[batch_.Slot()].hwnd, &popup);
    win::headless::Click(win::POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
    for (int k = c.from; k != c.to; k += c.to > c.from ? 1 : -1)
      win::headless::PressKey(c.to > c.from ? win::VK_DOWN : win::VK_UP);
    win::headless::PressKey(win::VK_RETURN);
    window_test::KindWindowDriver::Settle();
    EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), c.formType);
    EXPECT_EQ(CurrentBatchSelection().cardType, c.cardType);
    const FormCatalogue& catalogue = MainFormCatalogue();
    for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k)
      EXPECT_EQ(catalogue[static_cast<std::size_t>(RecordListBlock(kBatchLayoutsList)[k])].formType, c.formType);
    const std::int32_t first = RecordListCount(kBatchLayoutsList) > 0 ? RecordListBlock(kBatchLayoutsList)[0] : 0;
    EXPECT_EQ(CurrentBatchSelection().layoutIndex, first);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }
  EXPECT_EQ(GetUserDisplayOption(806, true), 0) << "vendor payments, kept for printing";
  EXPECT_EQ(GetUserDisplayOption(806, false), 2) << "customer refunds, kept for e-mail";
}

// Sales of the item, professional and time-billing layouts beside the four
// service sales: the layout chosen from the pop-up of the mode lists only
// its own sales, prints them on its own form (the time-billing invoice has a
// Rate column) and is the one the next opening starts with. Without the
// time-billing resources the print pop-up does not offer time billing, so
// its later items stand one position up.
TEST_F(BatchWindowTest, TheLayoutChosenListsAndPrintsItsOwnSalesAndIsKept) {
  ASSERT_TRUE(BeginUpdate());
  if (GetUserSettingsRecord() == 0) CompanyFile.userId = CreateUserSettingsRecord("Ada");
  EndUpdate();
  std::vector<std::int32_t> byLayout;
  for (const auto& [number, layout] : {std::pair{"00000201", kLayoutItem}, std::pair{"00000202", kLayoutProfessional},
                                       std::pair{"00000203", kLayoutTimeBilling}}) {
    // To be printed and e-mailed: listed in both modes.
    byLayout.push_back(NewSale(number, 2));
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecord(kRecordTypeDocument, byLayout.back()), sale::kLayout,
                           static_cast<std::int16_t>(layout));
    MarkRecordChanged(kRecordTypeDocument * 525, byLayout.back());
    ReleaseRecord(kRecordTypeDocument, byLayout.back());
    EndUpdate();
  }
  const bool timeBilling = TimeBillingInstalled();
  const struct {
    std::int32_t mode;
    std::int32_t option;
    const char* column;  // a heading only its form prints
  } cases[] = {
      {kBatchModePrint, kLayoutItem, "Item"},
      {kBatchModePrint, kLayoutProfessional, nullptr},
      {kBatchModePrint, kLayoutTimeBilling, "Rate"},
      {kBatchModeEmail, kLayoutTimeBilling, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", layout " << c.option);
    const bool print = c.mode == kBatchModePrint;
    if (print && c.option == kLayoutTimeBilling && !timeBilling) continue;
    CurrentBatchSelection().mode = c.mode;
    Open(kFormsBatchWindowKind);
    ASSERT_GE(batch_.Slot(), 0) << Shown();
    const std::int32_t field = print ? kFormsBatchLayoutField : kFormsBatchEmailLayoutField;
    win::RECT popup = GetFieldRectById(field, batch_.Slot());
    ClientRectToScreen(AppWindows[batch_.Slot()].hwnd, &popup);
    win::headless::Click(win::POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
    // The pop-up opens on the option held; Down moves on from it.
    for (std::int32_t down = BatchLayoutOption(CurrentBatchSelection()); down < c.option; ++down)
      win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    window_test::KindWindowDriver::Settle();
    const std::int32_t sale = byLayout[static_cast<std::size_t>(c.option - 1)];
    EXPECT_EQ(ListOf(kFormsRecordsList), std::vector<std::int32_t>{sale});
    EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), c.option + 1);
    EXPECT_EQ(GetUserDisplayOption(794, print), c.option);
    if (print) {
      if (c.option == kLayoutTimeBilling) batch_.Picture("forms_batch_time_billing.png");
      batch_.ClickButton(kFormsBatchMarkAllButton);
      const std::string path = folder_.Native("Layout" + std::to_string(c.option) + ".pdf");
      win::RECT button{};
      win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch_.Slot()), &button);
      win::headless::Click(win::POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
      AnswerFileDialog(path);
      window_test::KindWindowDriver::Settle();
      const char* number = c.option == kLayoutItem ? "00000201" : c.option == kLayoutProfessional ? "00000202" : "00000203";
      EXPECT_EQ(WordsStarting(path, "000002"), std::vector<std::string>{number}) << Shown();
      if (c.column != nullptr) EXPECT_FALSE(WordsStarting(path, c.column).empty()) << c.column;
      EXPECT_EQ(DeliveryOf(sale), 1);  // still to be e-mailed
    }
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    // The next opening starts with the layout kept.
    CurrentBatchSelection().options = 0;
    Open(kFormsBatchWindowKind);
    ASSERT_GE(batch_.Slot(), 0) << Shown();
    EXPECT_EQ(BatchLayoutOption(CurrentBatchSelection()), c.option);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }
}

// The names of the form messages window's pages, from the first.
constexpr std::int16_t kFormMessagePageNames = 2501;

// Mark/Unmark toggles the current row's mark; Open opens the current
// row's record as its zoom arrow does, and shows only for the groups whose
// rows open; in e-mail mode E-mail Defaults... opens the form messages on
// the page of the group's texts.
TEST_F(BatchWindowTest, TheButtonsBelowTheRowsMarkAndOpenTheCurrentOneAndTheEmailDefaults) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  const auto visible = [&](std::int32_t id) {
    return win::IsWindowVisible(FindChildWindowById(id, batch_.Slot())) != 0;
  };
  batch_.ClickField(TickCell(2) + 2);
  batch_.ClickButton(kFormsBatchMarkButton);
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{sales_[2]}));
  batch_.ClickField(TickCell(0) + 2);
  batch_.ClickButton(kFormsBatchMarkButton);
  batch_.ClickField(TickCell(2) + 2);
  batch_.ClickButton(kFormsBatchMarkButton);
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{sales_[0]}));
  EXPECT_TRUE(visible(kFormsBatchMarkButton));
  EXPECT_FALSE(visible(kFormsBatchEmailDefaultsButton));
  // Open asks for the window of the current row's record: the sale's.
  const auto openCurrent = [&] {
    CurrentWindow = batch_.Slot();
    GetKindController(kFormsBatchWindowKind)->OnItemHit(FindChildWindowById(kFormsBatchOpenButton, batch_.Slot()));
    const std::int32_t n = CountAppEvents(kOpenKindForValueQueue);
    const std::pair<std::int32_t, std::int32_t> asked =
        n == 0 ? std::pair{0, 0} : std::pair{std::int32_t{GetAppEvent(kOpenKindForValueQueue, n - 1).first},
                                             std::int32_t{GetAppEvent(kOpenKindForValueQueue, n - 1).second}};
    ClearAppEventQueues();
    return asked;
  };
  EXPECT_TRUE(visible(kFormsBatchOpenButton));
  EXPECT_EQ(openCurrent(), (std::pair<std::int32_t, std::int32_t>{26, sales_[2]}));
  batch_.Picture("forms_batch_row_buttons.png");

  const struct {
    std::int32_t group;
    int page;
  } pages[] = {{kGroupSales, kFormMessagesFirstTab}, {kGroupPurchases, kFormMessagesFirstTab + 1},
               {kGroupStatements, kFormMessagesFirstTab + 2}, {kGroupPaymentNotices, kFormMessagesFirstTab + 3},
               {kGroupPayStubs, kFormMessagesFirstTab + 4}};
  for (const auto& c : pages) {
    SCOPED_TRACE(c.group);
    if (CurrentBatchSelection().formGroup != c.group) {
      PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
      window_test::KindWindowDriver::Settle();
      ChangeBatchGroup(&CurrentBatchSelection(), c.group);
      Open(kFormsBatchWindowKind);
      ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    }
    batch_.ClickButton(kFormsBatchEmailMode);
    ASSERT_TRUE(visible(kFormsBatchEmailDefaultsButton));
    batch_.ClickButton(kFormsBatchEmailDefaultsButton);
    ASSERT_NE(FormMessagesWindowHandle(), nullptr);
    EXPECT_EQ(FormMessagesPage(), c.page);
    EXPECT_STREQ(GetIndString(kFormMessagePageNames, static_cast<std::int16_t>(c.page - kFormMessagesFirstTab + 1)).c_str(),
                 GetIndString(kBatchFilterGroupTitles, static_cast<std::int16_t>(c.group + 1)).c_str())
        << "the page is named for the group";
    CancelFormMessages();
    batch_.ClickButton(kFormsBatchPrintMode);
    EXPECT_FALSE(visible(kFormsBatchEmailDefaultsButton));
  }
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();

  // A mailing label's card opens in the card window, a check in the
  // window it was written in.
  ASSERT_TRUE(BeginUpdate());
  std::int32_t check = 0;
  NewRecord(kRecordTypeJournal, 10, &check);
  std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, check, 200);
  PutField<std::int32_t>(line, journal::kAccount, objectstest::NewTestAccount(1, 1100, true));
  PutField<std::int16_t>(line, journal::kFlagsFG, 1);
  PutField<std::int16_t>(line, journal::kSourceKind, 22);
  PutField<std::int16_t>(line, journal::kSecondKind, 22);
  MarkRecordChanged(kRecordTypeJournal * 525, check);
  ReleaseRecord(kRecordTypeJournal, check);
  EndUpdate();
  const std::int32_t card = fieldreading::Make(kRecordTypeCard, card::kCustomer, card::kSize, [](std::uint8_t* r) {
    std::memcpy(r + card::kName, "Alder", 5);
  });
  for (const auto& [group, kind, record] : {std::tuple{kGroupMailingLabels, 40, card}, std::tuple{kGroupCheques, 22, check}}) {
    SCOPED_TRACE(group);
    ChangeBatchGroup(&CurrentBatchSelection(), group);
    CurrentBatchSelection().stillToDeliverOnly = false;
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    ASSERT_EQ(RecordListCount(kFormsRecordsList), 1);
    batch_.ClickField(TickCell(0) + 2);
    EXPECT_EQ(openCurrent(), (std::pair<std::int32_t, std::int32_t>{kind, record}));
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }

  // A vendor's row opens the vendor's 1099 details.
  const std::int32_t vendor = formstest::NewVendorFor1099(6, 1250.00);
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupVendorYearEnd);
  CurrentBatchSelection().group7Switch = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  ASSERT_TRUE(visible(kFormsBatchOpenButton));
  batch_.ClickField(TickCell(0) + 2);
  batch_.ClickButton(kFormsBatchOpenButton);
  window_test::KindWindowDriver::Settle();
  const auto* details = dynamic_cast<Card1099Window*>(GetKindController(kCard1099Kind));
  ASSERT_GE(FindWindowSlot(kCard1099Kind), 0) << Shown();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->Card(), vendor);
}

// W-3 Totals only over employees while the W-3 is the chosen form; a row's
// zoom opens the employee's W-2 whichever form is chosen, or the vendor's
// 1099 details.
TEST_F(BatchWindowTest, OnlyTheW3ChoiceOffersTheW3TotalsAndRowsZoomToTheirW2OrTheir1099Details) {
  formstest::NewEmployeeWithW2();
  const std::int32_t vendor = formstest::NewVendorFor1099(6, 1250.00);
  constexpr std::int32_t kNone = -1;
  struct Case {
    std::int32_t group;
    std::int32_t w3Chosen;
    bool totals;
    std::int32_t zoomKind;
  };
  for (const Case c : {Case{kGroupSales, 1, false, kNone}, Case{kGroupEmployeeYearEnd, 1, true, kW2FormKind},
                       Case{kGroupEmployeeYearEnd, 0, false, kW2FormKind},
                       Case{kGroupEmployeeForms32, 1, false, kW2FormKind},
                       Case{kGroupVendorYearEnd, 1, false, kCard1099Kind}}) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << ", W-3 chosen " << c.w3Chosen);
    ChooseYearEndForm(kEmployeeYearEndOption, c.w3Chosen);
    ChangeBatchGroup(&CurrentBatchSelection(), c.group);
    CurrentBatchSelection().stillToDeliverOnly = c.group == kGroupSales;
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << c.group << Shown();
    EXPECT_EQ(win::IsWindowVisible(FindChildWindowById(kFormsBatchW3TotalsButton, batch_.Slot())) != 0, c.totals)
        << c.group;
    if (RecordListCount(kFormsRecordsList) > 0) {
      batch_.ClickField(TickCell(0) + 1);
      window_test::KindWindowDriver::Settle();
    }
    for (const std::int32_t kind : {kW2FormKind, kCard1099Kind}) {
      EXPECT_EQ(FindWindowSlot(kind) >= 0, c.zoomKind == kind) << c.group << " kind " << kind;
    }
    if (c.zoomKind == kCard1099Kind) {
      const auto* details = dynamic_cast<Card1099Window*>(GetKindController(kCard1099Kind));
      ASSERT_NE(details, nullptr);
      EXPECT_EQ(details->Card(), vendor);
    }
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    ASSERT_LT(FindWindowSlot(kFormsBatchWindowKind), 0) << c.group;
    for (const std::int32_t kind : {kW2FormKind, kCard1099Kind}) EXPECT_LT(FindWindowSlot(kind), 0) << kind;
  }
}

}  // namespace

namespace {

// The e-mail fields reached by Tab and Shift+Tab are edited in place: the
// edit stands over the field reached and shows what is typed, the list's
// current record stays where it was, and the text typed is the record's.
TEST_F(BatchWindowTest, AnEmailFieldReachedByTheKeyboardIsEditedOverItself) {
  struct Case {
    std::int32_t from;
    bool shift;
    std::int32_t to;
  };
  const Case cases[] = {{kFormsBatchAddressField, false, kFormsBatchSubjectField},
                        {kFormsBatchSubjectField, false, kFormsBatchMessageField},
                        {kFormsBatchMessageField, true, kFormsBatchSubjectField},
                        {kFormsBatchSubjectField, true, kFormsBatchAddressField}};
  CurrentBatchSelection().stillToDeliverOnly = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchEmailMode);
  batch_.ClickField(TickCell(1) + 1);
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from field " << c.from << (c.shift ? " by Shift+Tab" : " by Tab"));
    batch_.ClickField(c.from);
    if (c.shift) win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(win::VK_TAB);
    if (c.shift) win::headless::InjectKey(win::VK_SHIFT, false);
    window_test::PumpAsMainLoop();
    window_test::KindWindowDriver::Settle();
    const std::string typed = "typed into " + std::to_string(c.to);
    win::headless::TypeText(typed);
    window_test::KindWindowDriver::Settle();
    const AppWindowSlot& slot = AppWindows[batch_.Slot()];
    ASSERT_EQ(slot.editFieldId, c.to);
    EXPECT_EQ(slot.focusFieldId, c.to);
    EXPECT_TRUE(win::IsWindowVisible(slot.editHwnd));
    win::RECT edit{};
    win::GetWindowRect(slot.editHwnd, &edit);
    win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&edit), 2);
    const win::RECT field = GetFieldRectById(c.to, batch_.Slot());
    EXPECT_EQ(edit.left, field.left);
    EXPECT_EQ(edit.top, field.top);
    EXPECT_EQ(edit.right, field.right);
    char shown[300] = {};
    win::GetWindowText(slot.editHwnd, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), typed);
    batch_.Picture(("forms_batch_email_keyboard_" + std::to_string(c.to) + ".png").c_str());
    batch_.ClickField(c.from);  // ends the edit; the copies field is print mode's
    const FormMailEntry& job = PrintFormsBatch_EmailJobs()[1];
    const std::string& stored = c.to == kFormsBatchAddressField   ? job.address
                                : c.to == kFormsBatchSubjectField ? job.subject
                                                                  : job.message;
    EXPECT_EQ(stored, typed) << "the second sale's, which stays current";
  }
}

}  // namespace

namespace {

// Limited to the records still to go, each mode lists the sales of its own
// delivery statuses (0 to print, 1 to e-mail, 2 both, 3 done): a click on
// the other mode's radio lists them, one on the current mode's keeps the
// list and its marks.
TEST_F(BatchWindowTest, EachModeListsTheSalesStillToGoItsWay) {
  const std::int16_t statuses[] = {0, 1, 2, 3};
  ASSERT_TRUE(BeginUpdate());
  for (std::size_t i = 0; i < sales_.size(); ++i) {
    PutField<std::int16_t>(UseRecord(kRecordTypeDocument, sales_[i]), 192, statuses[i]);
    ReleaseRecord(kRecordTypeDocument, sales_[i]);
  }
  EndUpdate();
  struct Step {
    std::int32_t radio;
    std::int32_t mode;
    std::vector<std::int32_t> listed;
  };
  const Step steps[] = {{kFormsBatchEmailMode, kBatchModeEmail, {sales_[1], sales_[2]}},
                        {kFormsBatchEmailMode, kBatchModeEmail, {sales_[1], sales_[2]}},
                        {kFormsBatchPrintMode, kBatchModePrint, {sales_[0], sales_[2]}},
                        {kFormsBatchPrintMode, kBatchModePrint, {sales_[0], sales_[2]}}};
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(ListOf(kFormsRecordsList), (std::vector<std::int32_t>{sales_[0], sales_[2]}));
  std::int32_t previousMode = CurrentBatchSelection().mode;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "radio " << step.radio << " in mode " << previousMode);
    win::headless::AdvanceClock(1000);  // no double click on the tick
    batch_.ClickField(TickCell(0));
    ASSERT_EQ(PrintFormsBatch_Marked().size(), 1u);
    batch_.ClickButton(step.radio);
    EXPECT_EQ(CurrentBatchSelection().mode, step.mode);
    EXPECT_EQ(ListOf(kFormsRecordsList), step.listed);
    EXPECT_EQ(PrintFormsBatch_Marked().size(), step.mode == previousMode ? 1u : 0u);
    if (!PrintFormsBatch_Marked().empty()) MarkAllRecords(false);
    previousMode = step.mode;
  }
  batch_.ClickButton(kFormsBatchEmailMode);
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 2u);
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[0].document, sales_[1]) << "the e-mail jobs follow the new list";
}

}  // namespace

namespace {

// The message is a text of several lines: Return breaks its line, Up goes
// to the line above (not to the row above), the edit stands over the whole
// field, and the lines typed are the record's.
TEST_F(BatchWindowTest, TheMessageTakesSeveralLines) {
  CurrentBatchSelection().stillToDeliverOnly = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchEmailMode);
  batch_.ClickField(TickCell(1) + 1);
  batch_.Type(kFormsBatchMessageField, "Dear customer,");
  // The keys go through the program's own message loop, which moves on at
  // Return out of a field of one line and gives Up to the list.
  win::headless::PressKey(win::VK_RETURN);
  win::headless::TypeText("your invoice is attached.");
  win::headless::PressKey(win::VK_UP);
  win::headless::TypeText("!");
  window_test::PumpAsMainLoop();
  window_test::KindWindowDriver::Settle();
  const AppWindowSlot& slot = AppWindows[batch_.Slot()];
  ASSERT_EQ(slot.editFieldId, kFormsBatchMessageField);
  win::RECT edit{};
  win::GetWindowRect(slot.editHwnd, &edit);
  const win::RECT field = GetFieldRectById(kFormsBatchMessageField, batch_.Slot());
  EXPECT_EQ(edit.bottom - edit.top, field.bottom - field.top);
  batch_.Picture("forms_batch_message_edited.png");
  batch_.ClickField(kFormsBatchSubjectField);
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 4u);
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[1].message, "Dear customer,!\r\nyour invoice is attached.");
  EXPECT_EQ(PrintFormsBatch_EmailJobs()[0].message, "") << "the first sale's stays as it was";
  batch_.Picture("forms_batch_message_lines.png");
}

// In e-mail mode Advanced Filters first asks whether to go on and lose the
// e-mail texts edited; No leaves the filter window closed. In print mode
// nothing is asked.
TEST_F(BatchWindowTest, AdvancedFiltersInEmailModeAskBeforeTheTextsAreLost) {
  struct Case {
    std::int32_t mode;
    std::int16_t answer;
    bool asks;
    bool opens;
  };
  const Case cases[] = {{kFormsBatchEmailMode, 2, true, false},
                        {kFormsBatchEmailMode, 1, true, true},
                        {kFormsBatchPrintMode, 1, false, true}};
  CurrentBatchSelection().stillToDeliverOnly = false;
  const std::string question = GetIndString(kBatchMessageList, 112).c_str();
  ASSERT_FALSE(question.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", answer " << c.answer);
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0);
    if (c.mode == kFormsBatchEmailMode) batch_.ClickButton(kFormsBatchEmailMode);
    AnswerAlertsWith(c.answer);
    batch_.ClickButton(kFormsBatchFilterButton);
    EXPECT_EQ(Asked(), c.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_EQ(FindWindowSlot(kFormsBatchFilterKind) >= 0, c.opens);
    for (const std::int32_t kind : {kFormsBatchFilterKind, kFormsBatchWindowKind}) PostAppEvent(kCloseKindQueue, kind, 0);
    window_test::KindWindowDriver::Settle();
    ASSERT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
    CurrentBatchSelection().mode = kBatchModePrint;
  }
}

}  // namespace

namespace {

// A click on another row ends the edit of an e-mail field first: what was
// typed is the record that was current, not the one clicked, whichever
// cell of the row is clicked.
TEST_F(BatchWindowTest, AClickOnAnotherRowKeepsTheTextTypedForTheRecordBefore) {
  struct Case {
    std::int32_t field;
    std::int32_t column;  // of the row clicked next
  };
  const Case cases[] = {{kFormsBatchSubjectField, 1},
                        {kFormsBatchMessageField, 3},
                        {kFormsBatchAddressField, 0}};
  CurrentBatchSelection().stillToDeliverOnly = false;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickButton(kFormsBatchEmailMode);
  ASSERT_EQ(PrintFormsBatch_EmailJobs().size(), 4u);
  const auto textOf = [](const FormMailEntry& job, std::int32_t field) {
    return field == kFormsBatchAddressField ? job.address
           : field == kFormsBatchSubjectField ? job.subject
                                               : job.message;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << ", column " << c.column);
    win::headless::AdvanceClock(1000);
    batch_.ClickField(TickCell(0) + 1);
    const std::string before = textOf(PrintFormsBatch_EmailJobs()[1], c.field);
    batch_.Type(c.field, "for the first sale");
    win::headless::AdvanceClock(1000);
    batch_.ClickField(TickCell(1) + c.column);
    EXPECT_EQ(textOf(PrintFormsBatch_EmailJobs()[0], c.field), "for the first sale");
    EXPECT_EQ(textOf(PrintFormsBatch_EmailJobs()[1], c.field), before) << "the second sale keeps its own";
    CurrentWindow = batch_.Slot();
    EXPECT_EQ(std::string(GetKindController(kFormsBatchWindowKind)->FieldText(c.field).c_str()), before)
        << "the field shows the second sale's";
    if (c.column == 0) MarkAllRecords(false);
  }
}

}  // namespace
namespace {

// The window's own paint erases the row of option fields, the edited
// field's box among them: that box, a window of its own, must paint
// again after it, or the copies of a check or W-2 batch, edited from the
// start, show nothing where the box painted before the window.
TEST_F(BatchWindowTest, TheEditedOptionFieldPaintsAgainOverTheErasedRow) {
  formstest::NewEmployeeWithW2();
  for (const std::int32_t group : {kGroupCheques, kGroupEmployeeYearEnd, kGroupSales}) {
    SCOPED_TRACE(testing::Message() << "group " << group);
    ChangeBatchGroup(&CurrentBatchSelection(), group);
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    const AppWindowSlot& slot = AppWindows[batch_.Slot()];
    ASSERT_NE(slot.editHwnd, nullptr);
    EXPECT_EQ(CurrentBatchSelection().copies, 1);
    window_test::KindWindowDriver::Settle();
    // A display may paint the box first and the window after it.
    win::InvalidateRect(slot.hwnd, nullptr, win::TRUE);
    win::UpdateWindow(slot.editHwnd);
    win::UpdateWindow(slot.hwnd);
    EXPECT_NE(win::GetUpdateRect(slot.editHwnd, nullptr, win::FALSE), 0) << "field " << slot.editFieldId;
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    ASSERT_LT(FindWindowSlot(kFormsBatchWindowKind), 0);
  }
}

}  // namespace
