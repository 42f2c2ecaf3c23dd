// The forms batch window headless over four sales still to be printed:
// ticks clicked on three
// rows print those three to one PDF file, in list order, and mark them
// printed; Mark All marks every listed sale or none; a rebuilt list keeps
// only the marks of the sales it still lists; the copies and the next
// check number refuse what they cannot take, with their messages. Over
// employees for W-2s: the zoom arrow opens a W-2, W-3 Totals (offered
// while the W-3 is the chosen form) totals the marked employees as the
// marks change, and closing closes both.
#include "forms/batch_window.h"

#include <gtest/gtest.h>

#include "forms/batch_email_run.h"
#include "forms/batch_print_run.h"
#include "forms/form_test_employees.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "forms/forms_window_fixture.h"
#include "objects/batch_selection.h"
#include "objects/list_refresh.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "payroll/w2_form_window.h"
#include "payroll/w3_totals_window.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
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
    RegisterW2FormWindow();
    RegisterW3TotalsWindow();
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
    batch_.Type(field, text);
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
  // The printed sales are no longer to be printed: the list keeps the one
  // left, and no mark of a sale it dropped.
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 1);
  EXPECT_TRUE(PrintFormsBatch_Marked().empty());
  batch_.Picture("forms_batch_printed.png");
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
TEST_F(BatchWindowTest, EmailModeEmptiesTheMarksAndSendsNothingWithoutAnAddress) {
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

// W-3 Totals only over employees while the W-3 is the chosen form; the
// zoom to a W-2 over employees whichever form is chosen.
TEST_F(BatchWindowTest, OnlyTheW3ChoiceOffersTheW3TotalsAndEmployeesZoomToAW2) {
  formstest::NewEmployeeWithW2();
  struct Case {
    std::int32_t group;
    std::int32_t w3Chosen;
    bool totals, zoom;
  };
  for (const Case c : {Case{kGroupSales, 1, false, false}, Case{kGroupEmployeeYearEnd, 1, true, true},
                       Case{kGroupEmployeeYearEnd, 0, false, true}, Case{kGroupEmployeeForms32, 1, false, true},
                       Case{kGroupVendorYearEnd, 1, false, false}}) {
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
    EXPECT_EQ(FindWindowSlot(kW2FormKind) >= 0, c.zoom) << c.group;
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    ASSERT_LT(FindWindowSlot(kFormsBatchWindowKind), 0) << c.group;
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
