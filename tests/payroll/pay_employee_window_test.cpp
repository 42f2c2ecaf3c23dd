// The Pay Employee window over a recorded paycheck opened by its journal
// line and over a paycheck a pay run staged: what each state lets be
// edited, saving, deleting and reversing from the window, and OK handing a
// new paycheck back to its run or making the run drop the employee. Then
// the Pay Liabilities window paying what such a paycheck withheld.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_list_window.h"
#include "core/alerts.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/currency_cache.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/employment_classifications.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/reversal.h"
#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/employee_details.h"
#include "ledger/general_journal_recap.h"
#include "ledger/job_field.h"
#include "ledger/job_object.h"
#include "payroll/job_allocation_window.h"
#include "payroll/line_detail_window.h"
#include "payroll/pay_employee_state.h"
#include "payroll/pay_employee_window.h"
#include "payroll/pay_liabilities_window.h"
#include "payroll/paycheck_record.h"
#include "payroll/paycheck_details_edits.h"
#include "payroll/paycheck_details_window.h"
#include "payroll/recorded_paycheck.h"
#include "checks_waiting.h"
#include "test_currencies.h"
#include "payroll_window_fixture.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_command_list.h"
#include "windows/window_accessors.h"

namespace {

// The payroll year the fixture makes current. Paychecks are dated in March of it, and the test of
// a refused reversal steps two years back to leave it.
constexpr std::int16_t kYear = 2005;

// Sets up small books for the payroll windows: a bank account, an expense account, a liability
// account, an hourly wage, a tax and one employee. A test builds a paycheck in a model and lines_,
// then records it or stages it as a pay run's line, works the window as a user would, and reads
// the outcome back from the journal and the account balances. What a recorded paycheck lets be
// edited follows the preference SetChangeable writes.
class PayEmployeeWindowTest : public datatest::PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    // The windows open one another, so the line detail, job allocation and payment details classes
    // are registered beside the two windows the tests open themselves.
    RegisterPayEmployeeClass();
    RegisterPayLiabilitiesClass();
    RegisterLineDetailClass();
    RegisterJobAllocationClass();
    RegisterPaycheckDetailsClass();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    ReloadCompanySettings();  // this company's fiscal year, not an earlier test's
    ASSERT_TRUE(BeginUpdate());
    // The accounts are made inside one update, since Account expects its caller to have begun it.
    // They come before the employee, because Employee writes expense_ into the card, and the
    // categories come before it too, because its list names them.
    SetCurrentPayrollYear(kYear);
    bank_ = BankAccount(1100);
    expense_ = Account(4);
    payable_ = Account(1);
    EndUpdate();
    wage_ = Category(payroll_category::kWages, "Hourly", payroll_category::kHourlyBit);
    tax_ = Category(payroll_category::kTaxes, "Federal");
    employee_ = Employee({wage_, tax_});
  }
  void TearDown() override {
    // The paycheck shown in Pay Employee is held outside the window and outlives it, so it is
    // freed here along with whatever lines the fixture still owns. After ShowRunLine lines_ is
    // null and the test itself owns the run line's lines.
    PayEmployee_FreePaycheck();
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    PayrollWindowTest::TearDown();
  }
  // Makes a detail account of the given classification inside the caller's update. The tests use 0
  // for bank and clearing accounts, 1 for the liability account and 4 for the expense account.
  static std::int32_t Account(std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // A bank account of that number, the first one money is paid from when it
  // is numbered first. Inside the caller's update.
  static std::int32_t BankAccount(std::int32_t number) {
    const std::int32_t id = Account(0);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kBanking, 1);
    // The number and the banking mark were written straight into the record, so the whole record
    // is reported as changed before it is released.
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  std::int32_t Employee(const std::vector<std::int32_t>& categories) {
    const std::int32_t card = EmployeeCard(categories);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    // The wage is charged to expense_ and the rate is 20.00 an hour, which agrees with the 40
    // hours and 800.00 BuildPaycheck puts on the wage line. The snapshot ShowRunLine takes holds
    // these settings for OK to compare.
    PutField<std::int32_t>(r, card::kAccount, expense_);
    PutField<std::int16_t>(r, card::kLayout, 1);
    PutField<double>(r, card::kSalary, 20.00);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  void AddLine(std::int32_t category, std::int32_t account, double amount, double hours = 0) {
    // Appends after the last line, so the order of the calls is the order of the lines. The sign
    // of the amount picks the side: 800.00 becomes a debit and -120.00 a credit of 120.00, so
    // neither side holds a negative value.
    const std::int32_t n = LineCount(lines_);
    Lines_Insert(&lines_, n);
    TransactionLine& line = lines_[n];
    // Clears the new line before it is filled, so that the pointers to its payroll detail and job
    // allocations start null.
    std::memset(&line, 0, sizeof(line));
    line.payrollCategory = category;
    line.card = employee_;
    line.account = account;
    (amount >= 0 ? line.debit : line.credit) = amount >= 0 ? amount : -amount;
    line.quantity = hours;
    // Set for the fixture's own tax alone. A test that adds a contribution or a second tax sets
    // the flag on that line itself before recording.
    line.flagI = category == tax_ ? 1 : 0;
  }
  // A cheque paycheck of 40 hours: 800.00 less 120.00 tax.
  void BuildPaycheck(PaycheckModel* model) {
    // Drops the lines of the paycheck built before, so a test may build or record several in a
    // row. After this call lines_ holds only the new paycheck.
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    NewZeroedBlock(&lines_, 0);
    model->employee = employee_;
    model->payFromAccount = bank_;
    model->payDate = DayNumberOf(kYear, 3, 14);
    model->periodStart = DayNumberOf(kYear, 3, 8);
    model->periodEnd = DayNumberOf(kYear, 3, 14);
    model->payMethod = 1;
    model->chequeFlag = true;
    model->reference = "501";
    model->memo = "Week 11";
    AddLine(0, bank_, -680.00);
    // Goes with the model's chequeFlag. A test that pays another way sets the flag in the model
    // and on this line alike.
    lines_[0].flagF = 1;
    AddLine(wage_, expense_, 800.00, 40);
    AddLine(tax_, payable_, -120.00);
  }
  // A run line of the paycheck, shown as the pay run shows it; paid
  // electronically, it has no payment details yet.
  PayEmployeeWindow* ShowRunLine(PayRunLine* line, std::int32_t payMethod = 1) {
    BuildPaycheck(&line->paycheck);
    line->paycheck.payMethod = payMethod;
    line->paycheck.chequeFlag = payMethod != kPayMethodElectronic;
    // The run line takes over the lines, and lines_ is cleared so that the fixture does not free
    // them as well. The caller frees line->lines when it is done.
    line->lines = lines_;
    lines_ = nullptr;
    // The snapshot must be taken before the window opens, and before a test alters the card: OK
    // compares it with the card to tell whether the employee's settings changed.
    EmployeePaySnapshot_Load(&line->snapshot, employee_);
    PayEmployee_OpenRunLine(*line);
    Settle();
    // Lookups such as CellEnabled and FieldEnabled read CurrentWindow, so it is set after the
    // events have run and before the window is handed back.
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    return dynamic_cast<PayEmployeeWindow*>(GetKindController(kPayEmployeeWindowKind));
  }
  std::int32_t RecordPaycheck() {
    PaycheckModel model;
    BuildPaycheck(&model);
    // Gives the id of the paycheck's first journal line, by which the tests reopen it, or 0 when
    // nothing was recorded.
    return RecordPaycheckInUpdate(model, lines_);
  }
  static bool CellEnabled(std::int32_t line, std::int32_t column) {
    const std::int32_t index = FindFieldIndexById(kGridFirstCellId + (line - 1) * kPayColumns + column, CurrentWindow);
    return index >= 0 && (AppWindows[CurrentWindow].fields[index].flags & kFieldEnabled) != 0;
  }
  static bool FieldEnabled(std::int32_t id) {
    const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
    return index >= 0 && (AppWindows[CurrentWindow].fields[index].flags & kFieldEnabled) != 0;
  }

  // Employees withholding the contribution, one paycheck each, each
  // employee's card naming its own entry of the payroll list; the cards.
  std::vector<std::int32_t> RecordContributionPaychecks(std::int32_t contribution,
                                                        const std::vector<std::pair<const char*, double>>& withheld) {
    std::vector<std::int32_t> cards;
    for (const auto& [entry, amount] : withheld) {
      // Replaces employee_ on each turn because BuildPaycheck and AddLine pay whoever it names.
      // Afterwards it stays on the last employee of the list.
      employee_ = Employee({wage_, tax_, contribution});
      cards.push_back(employee_);
      EXPECT_TRUE(BeginUpdate());
      Card_SetListEntry232(employee_, NamedList_Create(entry));
      EndUpdate();
      PaycheckModel model;
      BuildPaycheck(&model);
      AddLine(contribution, payable_, -amount);
      lines_[LineCount(lines_) - 1].flagI = 1;
      // The contribution also comes off the net pay, or the transaction would not balance: with
      // 25.00 withheld the payment falls from 680.00 to 655.00.
      lines_[0].credit -= amount;
      EXPECT_NE(RecordPaycheckInUpdate(model, lines_), 0);
    }
    return cards;
  }
  // The first journal lines of the liability payments recorded, first
  // recorded first.
  static std::vector<std::int32_t> LiabilityPayments() {
    std::vector<std::int32_t> payments;
    // Ids are not given again, so a deleted transaction leaves the last
    // above the count.
    const std::int32_t last = std::max(GetRecordCount(kRecordTypeJournal) + 1, LastRecordId(kRecordTypeJournal, 1));
    // Walks the journal by id, picks the lines whose source is Pay Liabilities and collects the
    // first line of their transactions. A payment has several lines, so a first line already found
    // is not added again. Ids rise, which is why the tests take back() for the payment recorded
    // last.
    for (std::int32_t id = 1; id <= last; ++id) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      // A deleted line has no record to read, so its id is passed over.
      if (r == nullptr) continue;
      const bool liability = GetField<std::int16_t>(r, journal::kSourceKind) == kPayLiabilitiesKind;
      ReleaseRecord(kRecordTypeJournal, id);
      const std::int32_t first = liability ? GetTransactionFirstLine(id) : 0;
      if (first != 0 && std::find(payments.begin(), payments.end(), first) == payments.end()) payments.push_back(first);
    }
    return payments;
  }
  static std::int32_t FirstLiabilityPayment() {
    const std::vector<std::int32_t> payments = LiabilityPayments();
    // Gives 0 when there is no payment. Showing the window with 0 opens a new payment, so a test
    // that needs the stored one checks the id or the window's state.
    return payments.empty() ? 0 : payments.front();
  }
  // Dark pixels in the left half of a field of the window of that kind:
  // its text, where it has one.
  static int TextInk(std::int32_t kind, std::int32_t fieldId) {
    // Reads the pixels of the drawn window, so it tells what a user sees and not what the model
    // holds. A pixel counts when its three channels are all below 0x60, that is 96 of 255.
    const std::int32_t slot = FindWindowSlot(kind);
    const win::RECT r = GetFieldRectById(fieldId, slot);
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < (r.left + r.right) / 2; ++x) {
        const win::DWORD pixel = win::headless::GetWindowPixel(AppWindows[slot].hwnd, {x, y});
        const bool dark = (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60;
        ink += dark ? 1 : 0;
      }
    }
    return ink;
  }
  // The first row of a field's box, from its top, with dark pixels: where
  // its text starts; -1 for none.
  static int FirstInkRow(std::int32_t slot, std::int32_t fieldId) {
    // Repaints first, because tests put text straight into the staged data without the window
    // being told. Without it the pixels would be those of the former drawing.
    win::InvalidateRect(AppWindows[slot].hwnd, nullptr, true);
    win::UpdateWindow(AppWindows[slot].hwnd);
    Settle();
    const win::RECT box = GetFieldRectById(fieldId, slot);
    // Leaves out the outermost pixels on all four sides, so a dark border is not taken for text.
    // The result counts from the top of the box, and the callers accept less than 8 as text that
    // starts at the top.
    for (int y = box.top + 1; y < box.bottom - 1; ++y) {
      for (int x = box.left + 1; x < box.right - 1; ++x) {
        if ((win::headless::GetWindowPixel(AppWindows[slot].hwnd, {x, y}) & 0xFF) < 0x60) return y - box.top;
      }
    }
    return -1;
  }
  // A person's typing into a field of the window of that kind, the entry
  // then ended as leaving the field ends it.
  static void TypeAndLeave(std::int32_t kind, std::int32_t field, const char* text) {
    CurrentWindow = FindWindowSlot(kind);
    window_test::KindWindowDriver{kind}.Type(field, text);
    // Ends the entry as a real one, with the field's own checks. A refused entry leaves
    // ProgramFailureFlag set, so callers that expect a refusal clear the flag before going on.
    GetKindController(kind)->CommitCurrentField(1);
    Settle();
  }
  static void ClickBox(std::int32_t kind, std::int32_t box) {
    CurrentWindow = FindWindowSlot(kind);
    window_test::KindWindowDriver{kind}.ClickButton(box);
    Settle();
  }
  // A person's click on the liability type's pop-up, taking its item n
  // (from 0) by the keyboard.
  static void ChooseLiabilityType(int n) {
    const std::int32_t w = FindWindowSlot(kPayLiabilitiesKind);
    ASSERT_NE(w, -1);
    CurrentWindow = w;
    const win::RECT r = GetFieldRectById(kLiabTypeField, w);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[w].hwnd, &p);
    win::headless::Click(p);
    // Home goes to the first item whatever is chosen now, so n Down keys land on item n. With n =
    // 4 that is the fifth item.
    win::headless::PressKey(win::VK_HOME);
    for (int i = 0; i < n; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    Settle();
  }

  // Pay Liabilities opened on the taxes of March's paychecks with the first
  // row ticked; null when it does not open so.
  PayLiabilitiesWindow* ShowMarchTaxesTicked() {
    auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
    if (window == nullptr) return nullptr;
    // The rows are listed from the dates and the type, so both are set before the first row can be
    // ticked. Ticking marks the tax lines in the journal as reserved, not just in the window.
    window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
    window->SetType(kLiabilitiesTaxes);
    return window->Tick(0, true) ? window : nullptr;
  }

  static void SetChangeable(bool changeable) {
    ASSERT_TRUE(BeginUpdate());
    // Decides how a recorded transaction opens: changeable, or fixed and open to reversal alone.
    // The mode is taken when the window is shown, so tests call this before Show. Turning it over
    // while a payment is open is what one of the refresh tests does on purpose.
    SetPreferenceFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    EndUpdate();
  }

  // Record ids made by SetUp. employee_ may be replaced during a test, as
  // RecordContributionPaychecks does, and later paychecks are then built for the new employee.
  std::int32_t bank_ = 0, expense_ = 0, payable_ = 0, wage_ = 0, tax_ = 0, employee_ = 0;
  // Owned by the fixture until ShowRunLine or a test moves the block into a run line and clears
  // this pointer.
  TransactionLine* lines_ = nullptr;
};

TEST_F(PayEmployeeWindowTest, ARecordedPaycheckShowsItsValuesAndEditsOnlyWhatItsStateAllows) {
  // Both kinds of recorded paycheck show the same values with closed lines. They differ in the pay
  // period, which can be edited on the changeable one alone.
  const struct {
    const char* name;
    bool changeable;
    std::int32_t state;
    const char* caption;
  } cases[] = {
      {"changeable", true, kPaycheckStateChangeable, "Save"},
      {"only reversed", false, kPaycheckStateFixed, "Save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetChangeable(c.changeable);
    const std::int32_t first = RecordPaycheck();
    ASSERT_NE(first, 0);
    auto* window = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PayEmployee_WorkingPaycheck()->mode, c.state);
    EXPECT_STREQ(window->ShownText(kPayChequeNumberField).c_str(), "501");
    EXPECT_STREQ(window->ShownText(kPayMemoField).c_str(), "Week 11");
    EXPECT_STREQ(window->ShownText(kPayNetField).c_str(), "680.00");
    EXPECT_STREQ(window->ShownText(kGridFirstCellId + kPayColumnHours).c_str(), "40.000");
    EXPECT_STREQ(window->ShownText(kGridFirstCellId + kPayColumnAmount).c_str(), "800.00");
    EXPECT_STREQ(window->ShownText(kGridFirstCellId + kPayColumns + kPayColumnAmount).c_str(), "(120.00)");
    for (std::int32_t column : {kPayColumnHours, kPayColumnAmount, kPayColumnJob}) {
      EXPECT_FALSE(CellEnabled(1, column)) << "a recorded paycheck's lines are not edited, column " << column;
    }
    EXPECT_EQ(FieldEnabled(kPayPeriodStartField), c.changeable) << "the pay period of a changeable one";
    Settle();
    EXPECT_GT(TextInk(kPayEmployeeWindowKind, kPayMethodField), 0) << "the pay method is shown, not to be chosen";
    // The paycheck built here has no payee address, so one is put into the working paycheck.
    // FirstInkRow repaints the window before it looks, which brings the address onto the screen.
    PayEmployee_WorkingPaycheck()->payeeAddress = "12 Mill Road";
    const int addressInk = FirstInkRow(CurrentWindow, kPayAddressField);
    EXPECT_NE(addressInk, -1) << "the pay-to block shows";
    EXPECT_LT(addressInk, 8) << "the pay-to block reads from the top of its box";
    EXPECT_FALSE(FieldEnabled(kPayMemoField));
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                             window_test::PicturePath(c.changeable ? "pay_employee_recorded.png"
                                                                                   : "pay_employee_fixed.png")
                                                 .c_str()));
    // Closes the window before the next case, which shows another paycheck under another
    // preference.
    EXPECT_TRUE(window->Cancel());
    Settle();
    EXPECT_EQ(FindWindowSlot(kPayEmployeeWindowKind), -1);
  }
}

// Nothing of a recorded paycheck's lines is edited, yet a click on a line
// picks it: Line Detail and Jobs show that line's, not the first line's.
TEST_F(PayEmployeeWindowTest, AClickOnARecordedPaychecksLinePicksItForLineDetailAndJobs) {
  const std::int32_t first = RecordPaycheck();
  ASSERT_NE(first, 0);
  ASSERT_NE(Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first), nullptr);
  Settle();
  const window_test::KindWindowDriver person{kPayEmployeeWindowKind};
  // Both buttons act on the line picked in the grid, and each child window keeps the number of
  // that line in its staged data. That number is what the test compares.
  const struct {
    const char* name;
    std::int32_t button, kind;
  } buttons[] = {{"Line Detail", kPayLineDetailButton, kLineDetailKind}, {"Jobs", kPayJobsButton, kJobAllocationKind}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    for (std::int32_t line : {2, 1}) {
      CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
      person.ClickField(kGridFirstCellId + (line - 1) * kPayColumns + kPayColumnCategory);
      person.ClickButton(b.button);
      Settle();
      ASSERT_NE(FindWindowSlot(b.kind), -1);
      EXPECT_EQ(b.kind == kLineDetailKind ? StagedDetail().line : StagedJobs().line, line);
      // The child window has to be current before it is closed, and the next turn makes Pay
      // Employee current again for its clicks. Line Detail is cancelled, and Jobs is left by OK
      // with nothing allocated.
      CurrentWindow = FindWindowSlot(b.kind);
      if (b.kind == kLineDetailKind) {
        dynamic_cast<LineDetailWindow*>(GetKindController(b.kind))->Cancel();
      } else {
        dynamic_cast<JobAllocationWindow*>(GetKindController(b.kind))->Ok();
      }
      Settle();
    }
  }
}

TEST_F(PayEmployeeWindowTest, AnyLineOfARecordedPaycheckOpensItAsTheJournalAndFindTransactionsDo) {
  const std::int32_t first = RecordPaycheck();
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  // The payment, the wage and the tax line. Opening the paycheck from the second or third must
  // still lead back to the id of the first, which is what recordedId is compared with.
  ASSERT_EQ(ids.size(), 3u);
  for (std::int32_t line : ids) {
    SCOPED_TRACE(line);
    OpenTransactionFromJournalLine(line);
    Settle();
    ASSERT_NE(FindWindowSlot(kPayEmployeeWindowKind), -1);
    EXPECT_EQ(PayEmployee_WorkingPaycheck()->recordedId, first);
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    dynamic_cast<PayEmployeeWindow*>(GetKindController(kPayEmployeeWindowKind))->Cancel();
    Settle();
  }
}

TEST_F(PayEmployeeWindowTest, TheEditMenuDeletesAChangeablePaycheckAndReversesAFixedOne) {
  for (const bool changeable : {true, false}) {
    SCOPED_TRACE(changeable ? "delete" : "reverse");
    SetChangeable(changeable);
    // Read before the paycheck is recorded, so both ways of undoing it must bring the bank back to
    // this balance: deleting takes the 680.00 out, and reversing posts it back.
    const double bank = AccountBalance(bank_);
    const std::int32_t first = RecordPaycheck();
    ASSERT_NE(first, 0);
    auto* window = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->DeleteOrReverse());
    // Deleting is done at once and closes the window. Reversing turns the open window into a
    // reversal still to be recorded, whose date may be entered and which OK then posts.
    if (changeable) {
      Settle();
      EXPECT_EQ(GetTransactionFirstLine(first), 0) << "deleted";
      EXPECT_EQ(FindWindowSlot(kPayEmployeeWindowKind), -1);
    } else {
      EXPECT_EQ(PayEmployee_WorkingPaycheck()->mode, kPaycheckStateReversal);
      EXPECT_TRUE(FieldEnabled(kPayDateField)) << "the reversal's date is entered";
      EXPECT_TRUE(window->Ok());
      Settle();
      EXPECT_EQ(GetTransactionFirstLine(first), first) << "the paycheck stays beside its reversal";
      EXPECT_EQ(FindWindowSlot(kPayEmployeeWindowKind), -1);
    }
    EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank) << "the bank as before the paycheck";
  }
}

TEST_F(PayEmployeeWindowTest, AReversalThatCannotBeRecordedKeepsTheWindowOpen) {
  SetChangeable(false);
  const std::int32_t first = RecordPaycheck();
  auto* window = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->DeleteOrReverse());
  // Ends the date field's edit before the date is put into the model, so that the field's text
  // does not stand in for the date set below.
  window->CommitCurrentField(0);  // the reversal's date as if typed
  PayEmployee_WorkingPaycheck()->payDate = DayNumberOf(kYear - 2, 2, 1);  // outside the payroll year
  // The count of journal records is taken before OK, so a reversal posted in part would show as
  // well as a whole one.
  const std::int32_t journal = GetRecordCount(kRecordTypeJournal);
  EXPECT_FALSE(window->Ok());
  Settle();
  EXPECT_NE(FindWindowSlot(kPayEmployeeWindowKind), -1) << "open until the reversal is recorded";
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journal);
}

// The recap of Pay Employee is the journal recording posts: for a pay
// run's paycheck before the run records it, and for a recorded paycheck
// opened again.
TEST_F(PayEmployeeWindowTest, TheRecapShowsTheJournalTheRecordingPosts) {
  using Posting = std::vector<std::pair<std::int32_t, std::int64_t>>;  // account, signed cents
  // Turns the recap table into account and cents pairs. The table's first and last rows are left
  // out, and debits less credits are rounded to whole cents so that the comparison is exact. The
  // table is freed before and after, so one recap does not run into the next.
  auto recap = [](PayEmployeeWindow* window) {
    Recap_FreeTable();
    EXPECT_EQ(window->OnRecap(0), 1);
    Posting lines;
    const std::vector<RecapEntry>& table = RecapTable();
    for (std::size_t i = 1; i + 1 < table.size(); ++i) {
      lines.emplace_back(table[i].account, std::llround(table[i].debit * 100) - std::llround(table[i].credit * 100));
    }
    Recap_FreeTable();
    return lines;
  };
  // Reads the same pairs from the journal. A journal line keeps a positive amount and a credit
  // flag, so a credit is turned negative to match the recap's signs.
  auto posted = [](std::int32_t first) {
    Posting lines;
    for (const std::int32_t id : TransactionLineIds(first)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      const std::int64_t cents = std::llround(GetField<double>(r, journal::kAmount) * 100);
      lines.emplace_back(GetField<std::int32_t>(r, journal::kAccount),
                         (journal::Flags(r) & journal::kCredit) != 0 ? -cents : cents);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return lines;
  };
  PayRunLine line;
  PayEmployeeWindow* window = ShowRunLine(&line);
  ASSERT_NE(window, nullptr);
  const Posting staged = recap(window);
  // In cents the three postings add up to nothing: -68000 + 80000 - 12000 = 0. The comparison
  // includes the order of the lines, with the payment first.
  EXPECT_EQ(staged, (Posting{{bank_, -68000}, {expense_, 80000}, {payable_, -12000}}));
  // Records the very model and lines the window was opened on, so the postings can differ from the
  // recap only if the recap worked something out differently.
  const std::int32_t first = RecordPaycheckInUpdate(line.paycheck, line.lines);
  ASSERT_NE(first, 0);
  EXPECT_EQ(posted(first), staged);
  ASSERT_TRUE(window->Cancel());
  Settle();
  window = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(recap(window), staged) << "the recorded paycheck";
}

TEST_F(PayEmployeeWindowTest, OkHandsAStagedPaycheckBackOrDropsAnEmployeeWhoseSettingsChanged) {
  // Each pass stages its own run line with a new snapshot. In the second pass the card's rate goes
  // from 20.00 to 21.00 while the window is open, and OK must notice.
  for (const bool settingsChanged : {false, true}) {
    SCOPED_TRACE(settingsChanged ? "settings changed" : "settings kept");
    PayRunLine line;
    PayEmployeeWindow* window = ShowRunLine(&line);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PayEmployee_WorkingPaycheck()->mode, kPaycheckStateNew);
    EXPECT_TRUE(CellEnabled(1, kPayColumnHours)) << "an hourly wage's hours";
    EXPECT_TRUE(CellEnabled(1, kPayColumnAmount));
    EXPECT_TRUE(FieldEnabled(kPayMemoField));
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                             window_test::PicturePath("pay_employee_new.png").c_str()));
    if (settingsChanged) {
      ASSERT_TRUE(BeginUpdate());
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
      PutField<double>(r, card::kSalary, 21.00);
      ReleaseRecord(kRecordTypeCard, employee_);
      EndUpdate();
    }
    // Empties the queues so that what is counted below was posted by OK and not by opening the
    // window.
    ClearAppEventQueues();
    EXPECT_TRUE(window->Ok());
    bool runOpened = false;
    // OK reopens the run by an event that carries the employee's id: positive to take the paycheck
    // back, negative to drop the employee. Events for other kinds of window are passed over.
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindForValueQueue); ++i) {
      const AppEvent event = GetAppEvent(kOpenKindForValueQueue, i);
      if (event.first != kProcessPayrollKind) continue;
      runOpened = true;
      EXPECT_EQ(event.second, settingsChanged ? -employee_ : employee_) << "a negative id drops the employee";
    }
    EXPECT_TRUE(runOpened);
    // The run's line still has its 40 hours because the window works on its own lines. That is
    // also why line.lines has to be freed here.
    EXPECT_EQ(line.lines[1].quantity, 40) << "the run's own paycheck is a copy";
    Settle();
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &line.lines);
    if (settingsChanged) {
      ASSERT_TRUE(BeginUpdate());
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
      PutField<double>(r, card::kSalary, 20.00);
      ReleaseRecord(kRecordTypeCard, employee_);
      EndUpdate();
    }
  }
}

// OK hands an electronic paycheck back to its run only with the clearing
// account of electronic payments and complete bank accounts; otherwise it
// says what is missing and the window stays.
std::vector<std::int16_t> alertsShown;

TEST_F(PayEmployeeWindowTest, OkKeepsAnElectronicPaycheckUntilItsBankAccountsAreComplete) {
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    alertsShown.push_back(id);
    return 1;
  });
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(958, 1);
  EndUpdate();
  // An electronic paycheck needs the clearing account, and at least one bank account with its
  // number filled in. Each row after the first leaves out one of these.
  const struct {
    const char* what;
    bool clearing;
    const char* accountNumber;  // null: no bank accounts
    bool handedBack;
  } cases[] = {
      {"complete", true, "1234567", true},
      {"no bank accounts", true, nullptr, false},
      {"the account number empty", true, "", false},
      {"no clearing account", false, "1234567", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    // Linked account 3 is the clearing account of electronic payments. It is set for each case
    // before the window opens, with 0 for none.
    SetCompanyLinkedAccount(3, c.clearing ? bank_ : 0);
    EndUpdate();
    PayRunLine line;
    // Staged by hand instead of through ShowRunLine, because the bank accounts have to be in the
    // paycheck before the window opens on it.
    BuildPaycheck(&line.paycheck);
    line.paycheck.payMethod = kPayMethodElectronic;
    line.paycheck.chequeFlag = false;
    if (c.accountNumber != nullptr) {
      line.paycheck.paymentDetails = std::make_unique<BankDetails>(1);
      line.paycheck.paymentDetails->count = 1;
      line.paycheck.paymentDetails->entries[0].branchCode = "021000021";
      line.paycheck.paymentDetails->entries[0].accountNumber = c.accountNumber;
    }
    line.lines = lines_;
    lines_ = nullptr;
    EmployeePaySnapshot_Load(&line.snapshot, employee_);
    PayEmployee_OpenRunLine(line);
    Settle();
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    auto* window = dynamic_cast<PayEmployeeWindow*>(GetKindController(kPayEmployeeWindowKind));
    ASSERT_NE(window, nullptr);
    // Opening the window may have said or queued something, so both records are emptied just
    // before OK.
    alertsShown.clear();
    ClearAppEventQueues();
    EXPECT_EQ(window->Ok(), c.handedBack);
    EXPECT_EQ(alertsShown.empty(), c.handedBack) << "what is missing is said";
    ProgramFailureFlag = 0;
    Settle();
    // Incomplete bank accounts can be completed in the payment details, so those open. A missing
    // clearing account cannot be mended there, so that case gives an alert and no second window.
    EXPECT_EQ(FindWindowSlot(kPaycheckDetailsKind) != -1, c.clearing && !c.handedBack)
        << "incomplete bank accounts open the payment details";
    // The details window is closed before the paycheck's own, and CurrentWindow goes back to Pay
    // Employee so that Cancel acts on the right window.
    if (FindWindowSlot(kPaycheckDetailsKind) != -1) {
      CurrentWindow = FindWindowSlot(kPaycheckDetailsKind);
      dynamic_cast<PaycheckDetailsWindow*>(GetKindController(kPaycheckDetailsKind))->Cancel();
      Settle();
      CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    }
    if (!c.handedBack) window->Cancel();
    Settle();
    ProgramFailureFlag = 0;
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &line.lines);
  }
  SetAlertResponder(nullptr);
}

TEST_F(PayEmployeeWindowTest, ANewPaychecksLineDetailOpensAndItsOkGivesTheLineItsHours) {
  PayRunLine line;
  PayEmployeeWindow* window = ShowRunLine(&line);
  ASSERT_NE(window, nullptr);
  // The hours typed are 45 and then 50. OK carries 45 to the line, while Cancel leaves the line at
  // the 40 it had, with no detail attached.
  const struct {
    const char* name;
    bool ok;
    double typed, hours;
  } steps[] = {{"OK", true, 45, 45}, {"Cancel", false, 50, 40}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(window->OpenLineDetail(1));
    Settle();
    ASSERT_NE(FindWindowSlot(kLineDetailKind), -1) << "a new paycheck's detail opens";
    CurrentWindow = FindWindowSlot(kLineDetailKind);
    auto* detail = dynamic_cast<LineDetailWindow*>(GetKindController(kLineDetailKind));
    ASSERT_NE(detail, nullptr);
    EXPECT_STREQ(detail->ShownText(kDetailHoursField).c_str(), "40") << "the line's hours, zeros trimmed";
    // The open edit is ended before the staged hours are replaced, so the field's old text is not
    // read back over them.
    detail->CommitCurrentField(0);
    StagedDetail().detail.quantity = s.typed;  // as if typed
    if (s.ok) detail->Ok();
    else detail->Cancel();
    Settle();
    EXPECT_EQ(FindWindowSlot(kLineDetailKind), -1);
    EXPECT_DOUBLE_EQ((*PayEmployee_WorkingLines())[1].quantity, s.hours);
    EXPECT_EQ((*PayEmployee_WorkingLines())[1].payrollDetail != nullptr, s.ok) << "the line keeps the detail taken";
    (*PayEmployee_WorkingLines())[1].quantity = 40;  // the next step starts from the card's hours again
    // Frees the detail the OK step attached and clears the pointer. Otherwise the Cancel step
    // would find a detail on the line and could not tell whether Cancel had kept it off.
    DisposeAndClear(&(*PayEmployee_WorkingLines())[1].payrollDetail);
  }
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &line.lines);
}

// A salary line's hours cell takes no hours, so neither does its line
// detail: hours typed there would work the salary out as 0.00 an hour.
TEST_F(PayEmployeeWindowTest, ASalaryLinesDetailKeepsItsHoursAndItsAmount) {
  // Made without the hourly bit. That bit is what separates this wage from the fixture's own, and
  // it decides whether the detail's hours can be entered.
  const std::int32_t salary = Category(payroll_category::kWages, "Salary");
  PayRunLine line;
  PayEmployeeWindow* window = ShowRunLine(&line);
  ASSERT_NE(window, nullptr);
  const struct {
    const char* name;
    std::int32_t category;
    bool hoursEditable;
  } cases[] = {{"hourly", wage_, true}, {"salary", salary, false}};
  // Makes Pay Employee current before asking for the detail, since the last detail window left
  // another slot current. It gives null when the window does not open.
  const auto openDetail = [window]() -> LineDetailWindow* {
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    if (!window->OpenLineDetail(1)) return nullptr;
    Settle();
    CurrentWindow = FindWindowSlot(kLineDetailKind);
    return CurrentWindow < 0 ? nullptr : dynamic_cast<LineDetailWindow*>(GetKindController(kLineDetailKind));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (*PayEmployee_WorkingLines())[1].payrollCategory = c.category;
    LineDetailWindow* detail = openDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(FieldEnabled(kDetailHoursField), c.hoursEditable);
    EXPECT_TRUE(FieldEnabled(kDetailNoteField));
    detail->Cancel();
    Settle();
  }
  LineDetailWindow* detail = openDetail();
  ASSERT_NE(detail, nullptr);
  std::snprintf(StagedDetail().detail.text, sizeof StagedDetail().detail.text, "%s", "Two weeks on site");
  detail->Ok();
  Settle();
  const TransactionLine& kept = (*PayEmployee_WorkingLines())[1];
  EXPECT_DOUBLE_EQ(kept.debit, 800.00) << "the salary stays";
  ASSERT_NE(kept.payrollDetail, nullptr);
  EXPECT_STREQ(kept.payrollDetail->text, "Two weeks on site");
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &line.lines);
}

// A note shown while another field is edited reads from the top of its box,
// as it does while typed, not halfway down it.
TEST_F(PayEmployeeWindowTest, ALineDetailsNoteShowsFromTheTopOfItsBox) {
  PayRunLine line;
  PayEmployeeWindow* window = ShowRunLine(&line);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->OpenLineDetail(1));
  Settle();
  const std::int32_t slot = FindWindowSlot(kLineDetailKind);
  ASSERT_NE(slot, -1);
  std::snprintf(StagedDetail().detail.text, sizeof StagedDetail().detail.text, "%s", "Saturday stock count");
  // The note must not be the field in edit, because then an edit control would show the text and
  // the window's own drawing would go unchecked.
  ASSERT_NE(AppWindows[slot].editFieldId, kDetailNoteField);
  const int firstInkRow = FirstInkRow(slot, kDetailNoteField);
  ASSERT_NE(firstInkRow, -1) << "the note shows";
  EXPECT_LT(firstInkRow, 8) << "its first line starts at the top";
  CurrentWindow = slot;
  dynamic_cast<LineDetailWindow*>(GetKindController(kLineDetailKind))->Cancel();
  Settle();
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &line.lines);
}

TEST_F(PayEmployeeWindowTest, AWageLineSplitSixtyFortyOverTwoJobsKeepsBothShares) {
  InstallRecordListCases();
  const std::int32_t first = CreateJobFromNumber("100");
  const std::int32_t second = CreateJobFromNumber("200");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  ASSERT_TRUE(BeginUpdate());
  // Only the second job gets a name, so the name column can be told apart from the number column
  // in its row.
  JobObject warehouse;
  JobObject_Load(warehouse, second);
  JobObject_SetName(warehouse, "Warehouse");
  EndUpdate();
  PayRunLine line;
  PayEmployeeWindow* window = ShowRunLine(&line);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->OpenJobAllocation(1));
  Settle();
  ASSERT_NE(FindWindowSlot(kJobAllocationKind), -1);
  CurrentWindow = FindWindowSlot(kJobAllocationKind);
  auto* jobs = dynamic_cast<JobAllocationWindow*>(GetKindController(kJobAllocationKind));
  ASSERT_NE(jobs, nullptr);
  JobAllocation& a = StagedJobs().allocation;
  // The staged allocation offers a row for each job, by number: row 0 is job 100 and row 1 is job
  // 200.
  ASSERT_EQ(a.rows.size(), 2u);
  EXPECT_STREQ(jobs->ShownText(kJobRemainingField).c_str(), "800.00") << "nothing allocated yet";
  const auto cell = [](std::int32_t row, std::int32_t column) { return kGridFirstCellId + row * kJobColumns + column; };
  EXPECT_STREQ(jobs->ShownText(cell(1, kJobColumnJob)).c_str(), "200");
  EXPECT_STREQ(jobs->ShownText(cell(1, kJobColumnName)).c_str(), "Warehouse") << "each job shows its name";
  // The order carries the result. The first row is ticked and cut to 480.00 before the second is
  // ticked, so the second finds 800.00 - 480.00 = 320.00 left and takes it.
  jobs->Tick(0, true);
  JobAllocation_SetAmount(&a, 0, 480.00);  // 60 % typed into the first share
  jobs->Tick(1, true);
  EXPECT_STREQ(jobs->ShownText(kJobRemainingField).c_str(), "0.00");
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kJobAllocationKind)].hwnd,
                                           window_test::PicturePath("job_allocation_split.png").c_str()));
  jobs->Ok();
  Settle();
  EXPECT_EQ(FindWindowSlot(kJobAllocationKind), -1);
  const TransactionLine& wage = (*PayEmployee_WorkingLines())[1];
  // The shares come back on the wage line as its allocations, on the debit side like the wage
  // itself, and together they make up its 800.00.
  ASSERT_EQ(AllocationCount(wage.jobAllocations), 2);
  EXPECT_DOUBLE_EQ(wage.jobAllocations[0].debit, 480.00);
  EXPECT_DOUBLE_EQ(wage.jobAllocations[1].debit, 320.00);
  CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
  EXPECT_STREQ(window->ShownText(kGridFirstCellId + kPayColumnJob).c_str(), "(Several)")
      << "a line of several jobs says so";
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &line.lines);
}

// A share typed and left with Tab goes on to the next row's tick: leaving
// that tick after ticking it keeps the share the row took, and the window
// may be left.
TEST_F(PayEmployeeWindowTest, AShareTypedThenTabbedPastTheNextTickKeepsEachRowsShare) {
  InstallRecordListCases();
  ASSERT_NE(CreateJobFromNumber("100"), 0);
  ASSERT_NE(CreateJobFromNumber("200"), 0);
  PayRunLine line;
  PayEmployeeWindow* window = ShowRunLine(&line);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->OpenJobAllocation(1));
  Settle();
  CurrentWindow = FindWindowSlot(kJobAllocationKind);
  const window_test::KindWindowDriver person{kJobAllocationKind};
  const auto cell = [](std::int32_t row, std::int32_t column) { return kGridFirstCellId + row * kJobColumns + column; };
  // Works through clicks and keys instead of calling the window's methods, because what is tested
  // is how leaving one cell and entering the next treats the shares.
  person.ClickField(cell(0, kJobColumnTick));
  person.Type(cell(0, kJobColumnShare), "480");
  win::headless::PressKey(win::VK_TAB);
  window_test::PumpAsMainLoop();
  Settle();
  // Tab from the first row's share must arrive on the second row's tick. The next click then ticks
  // a cell that is already in edit, which is the case of interest.
  ASSERT_EQ(AppWindows[CurrentWindow].editFieldId, cell(1, kJobColumnTick));
  person.ClickField(cell(1, kJobColumnTick));
  // Moves the edit elsewhere, which makes the tick cell commit. Its row must keep the 320.00 it
  // took when it was ticked.
  person.ClickField(kJobFindField);
  const JobAllocation& a = StagedJobs().allocation;
  EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, 0), 480.00);
  EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, 1), 320.00);
  EXPECT_DOUBLE_EQ(JobAllocation_Remaining(a), 0);
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, kJobFindField) << "the tick was left";
  dynamic_cast<JobAllocationWindow*>(GetKindController(kJobAllocationKind))->Ok();
  Settle();
  EXPECT_EQ(FindWindowSlot(kJobAllocationKind), -1) << "OK takes the shares back";
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &line.lines);
}

TEST_F(PayEmployeeWindowTest, PayLiabilitiesTicksReservesAndPaysWhatAPaycheckWithheld) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  // Set before the window opens, since a new payment takes its account at that moment.
  SetCompanyLinkedAccount(20, bank_);  // the account payroll checks are written on
  EndUpdate();
  const std::int32_t paycheck = RecordPaycheck();
  // The tax is the third line of the recorded paycheck. Its payment status is what Pay Liabilities
  // moves between unpaid, ticked and paid.
  const std::int32_t taxLine = TransactionLineIds(paycheck)[2];
  // Reads the status from the journal on each call, so the checks see what is stored and not what
  // the window remembers.
  auto status = [taxLine] {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, taxLine, journal::kSize);
    const std::int16_t s = GetField<std::int16_t>(r, journal::kPaymentStatus);
    ReleaseRecord(kRecordTypeJournal, taxLine);
    return s;
  };
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_EQ(LineCount(window->Rows().rows), 1);
  EXPECT_STREQ(window->ShownText(kGridFirstCellId + kLiabColumnAmount).c_str(), "120.00");

  ASSERT_TRUE(window->Tick(0, true));
  EXPECT_EQ(status(), kLiabilityTicked) << "reserved while ticked";
  EXPECT_STREQ(window->ShownText(kLiabAmountField).c_str(), "120.00");
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kPayLiabilitiesKind)].hwnd,
                                           window_test::PicturePath("pay_liabilities_ticked.png").c_str()));
  // Taking the tick off has to release the line again, or it would stay reserved with no payment
  // to claim it.
  ASSERT_TRUE(window->Tick(0, false));
  EXPECT_EQ(status(), kLiabilityUnpaid);

  ASSERT_TRUE(window->Tick(0, true));
  const double bank = AccountBalance(bank_);
  ASSERT_TRUE(window->Record());
  EXPECT_EQ(status(), kLiabilityPaid);
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank - 120.00);
  // The paycheck credited 120.00 to this account and the payment debits the same, so the balance
  // returns to nothing.
  EXPECT_DOUBLE_EQ(AccountBalance(payable_), 0) << "the tax withheld is paid";

  // The payment, opened by its journal line, deleted from the Edit menu or,
  // when it may no longer be changed, reversed.
  const std::int32_t payment = FirstLiabilityPayment();
  ASSERT_NE(payment, 0);
  window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, payment);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Model().stored, payment);
  EXPECT_TRUE(window->Rows().ticked.at(0)) << "a stored payment shows its rows ticked";
  EXPECT_FALSE(window->Tick(0, false)) << "and they stay";
  // Read from the opened payment and not assumed, so the checks below hold in either mode: a
  // changeable payment is gone after the call, a fixed one stays beside its reversal.
  const bool changeable = window->Model().mode == kPaycheckStateChangeable;
  ASSERT_TRUE(window->DeleteOrReverse());
  if (!changeable) {
    EXPECT_EQ(window->Model().mode, kPaycheckStateReversal);
    window->CommitCurrentField(0);  // the reversal's date as proposed
    ASSERT_TRUE(window->Record());
  }
  Settle();
  EXPECT_EQ(GetTransactionFirstLine(payment) == 0, changeable);
  EXPECT_EQ(status(), kLiabilityUnpaid) << "owed again";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
}

// The Already Printed box of a paycheck (21) and of a liability payment
// (58): a check not marked printed waits in Print Checks' list, one marked
// printed is left out. A new payment's box starts as the user's default
// says; a recorded check takes a new mark when saved, whether it may still
// be changed or only reversed.
TEST_F(PayEmployeeWindowTest, TheAlreadyPrintedBoxDecidesWhetherAPayrollCheckWaitsInPrintChecks) {
  // A user preference that gives a new payment its first state for the Already Printed box.
  constexpr std::int16_t kPrefPrintedDefault = 749;
  // A global of the program, kept here and put back at the end so that later tests find it as it
  // was.
  const bool payrollAvailable = PayrollAvailable;
  PayrollAvailable = true;  // paychecks are listed only while payroll is available
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  const auto waits = [this](std::int32_t first) {
    const std::vector<std::int32_t> waiting = ChecksWaiting(bank_);
    return std::find(waiting.begin(), waiting.end(), first) != waiting.end();
  };
  for (const bool changeable : {true, false}) {
    SCOPED_TRACE(changeable ? "paycheck, changeable" : "paycheck, only reversed");
    SetChangeable(changeable);
    PaycheckModel marked;
    BuildPaycheck(&marked);
    marked.printed = true;
    // Recorded with the mark set in the model, without any click, so it covers the mark's way into
    // the books apart from the box's own.
    const std::int32_t left = RecordPaycheckInUpdate(marked, lines_);
    const std::int32_t first = RecordPaycheck();
    ASSERT_NE(left, 0);
    ASSERT_NE(first, 0);
    EXPECT_FALSE(waits(left)) << "recorded marked printed";
    EXPECT_TRUE(waits(first)) << "recorded not marked printed";
    // Each pass clicks the box once. The paycheck starts unmarked, so the first click marks it and
    // the second, on the reopened paycheck, takes the mark off again.
    for (const bool printed : {true, false}) {
      auto* window = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
      ASSERT_NE(window, nullptr);
      ClickBox(kPayEmployeeWindowKind, kPayPrintedBox);
      EXPECT_EQ(PayEmployee_WorkingPaycheck()->printed, printed);
      ASSERT_TRUE(window->Ok());
      Settle();
      EXPECT_EQ(waits(first), !printed) << (printed ? "marked printed" : "the mark taken off");
    }
  }

  SetChangeable(true);
  for (const std::int32_t preference : {0, 1}) {
    for (const bool clicked : {false, true}) {
      SCOPED_TRACE(testing::Message() << "payment, default " << preference << ", clicked " << clicked);
      ASSERT_TRUE(BeginUpdate());
      SetPreferenceFlag(kPrefPrintedDefault, preference);
      EndUpdate();
      // The payment of the pass before settled the earlier tax, so a new paycheck is needed for
      // the window to have one row to tick.
      RecordPaycheck();
      auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
      ASSERT_NE(window, nullptr);
      window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
      window->SetType(kLiabilitiesTaxes);
      EXPECT_EQ(window->Model().printed, preference != 0) << "the default";
      if (clicked) ClickBox(kPayLiabilitiesKind, kLiabPrintedBox);
      ASSERT_EQ(LineCount(window->Rows().rows), 1);
      ASSERT_TRUE(window->Tick(0, true));
      ASSERT_TRUE(window->Record());
      Settle();
      const std::int32_t payment = LiabilityPayments().back();
      // A click turns the default round, so the mark is set when exactly one of the two is true.
      // With the default on and the box clicked the check is unmarked and waits.
      const bool printed = (preference != 0) != clicked;
      EXPECT_EQ(waits(payment), !printed);

      window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, payment);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->Model().printed, printed) << "the stored payment shows its mark";
      // One click on the stored payment turns its mark round. The payment then waits exactly when
      // it was marked before, hence printed on the right of the check below.
      ClickBox(kPayLiabilitiesKind, kLiabPrintedBox);
      ASSERT_TRUE(window->Record());
      Settle();
      EXPECT_EQ(waits(payment), printed) << "the stored payment took the new mark";
      EXPECT_EQ(FindWindowSlot(kPayLiabilitiesKind), -1);
    }
  }
  PayrollAvailable = payrollAvailable;
}

// A reopened payment shows the liability type it paid, no longer to be
// chosen.
// A tick cell given the edit after a date was typed shows its row's mark
// while it holds the edit, not the end of that date, and leaving it keeps
// the row ticked.
TEST_F(PayEmployeeWindowTest, ALiabilityTickCellInEditShowsItsOwnMark) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  RecordPaycheck();
  PayLiabilitiesWindow* window = ShowMarchTaxesTicked();
  ASSERT_NE(window, nullptr);
  const window_test::KindWindowDriver liabilities{kPayLiabilitiesKind};
  // Puts a date through the window's edit first. The tick cell comes next, and the text it shows
  // must be its own and not part of this date.
  liabilities.Type(kLiabToField, FormatDate(DayNumberOf(kYear, 3, 31), 0).c_str());
  const std::int32_t tick = kGridFirstCellId + kLiabColumnTick;
  CurrentWindow = liabilities.Slot();
  window->BeginEditField(tick);
  Settle();
  const AppWindowSlot& slot = AppWindows[liabilities.Slot()];
  ASSERT_EQ(slot.editFieldId, tick);
  char shown[64] = {};
  // Reads the edit control itself, because the grid could draw the mark correctly while the
  // control held something else.
  win::GetWindowText(slot.editHwnd, shown, sizeof shown);
  EXPECT_STREQ(shown, "X");
  ProgramFailureFlag = 0;
  EXPECT_NE(window->CommitCurrentField(1), 0) << "the mark is left as the text it is, not checked as a date";
  EXPECT_TRUE(window->Rows().ticked[0]);
  liabilities.Picture("pay_liabilities_tick_in_edit.png");
}

TEST_F(PayEmployeeWindowTest, AReopenedLiabilityPaymentShowsTheTypeItPaid) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  RecordPaycheck();
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_TRUE(window->Tick(0, true));
  ASSERT_TRUE(window->Record());
  Settle();
  window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, FirstLiabilityPayment());
  ASSERT_NE(window, nullptr);
  Settle();
  EXPECT_STREQ(window->ShownText(kLiabTypeField).c_str(), "Taxes");
  // The text alone could be right while nothing is painted for a field that is not enabled, so the
  // pixels are checked too.
  EXPECT_GT(TextInk(kPayLiabilitiesKind, kLiabTypeField), 0) << "the type's name is drawn";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kPayLiabilitiesKind)].hwnd,
                                           window_test::PicturePath("pay_liabilities_reopened.png").c_str()));
}

// A new payment starts with its memo, and so does the next one after
// Record; the Edit menu's item names what it does to a stored payment
// (delete it, reverse it) and to a reversal being entered.
TEST_F(PayEmployeeWindowTest, ALiabilityPaymentStartsWithItsMemoAndTheEditItemFollowsItsMode) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  SetChangeable(true);
  RecordPaycheck();
  // Two paychecks of the same tax give one row, since the rows go by category, and the payment
  // covers both.
  RecordPaycheck();
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->ShownText(kLiabMemoField).c_str(), "Payroll liabilities");
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_TRUE(window->Tick(0, true));
  TypeAndLeave(kPayLiabilitiesKind, kLiabDateField, FormatDate(DayNumberOf(kYear, 3, 20), 0).c_str());
  ASSERT_TRUE(window->Record());
  Settle();
  // Record leaves the window open on the next payment, and that one must have its memo again
  // without being reopened.
  EXPECT_STREQ(window->ShownText(kLiabMemoField).c_str(), "Payroll liabilities") << "the next payment";
  LiabilityPaymentModel stored;
  ASSERT_TRUE(LiabilityPayment_Load(&stored, FirstLiabilityPayment()));
  EXPECT_EQ(stored.memo, "Payroll liabilities") << "recorded with it";
  // The call that frees a payment takes the model and its rows. A payment loaded without a window
  // has no rows, so an empty set goes with it.
  LiabilityRows none;
  LiabilityPayment_Free(&stored, &none);
  // Closing goes through the event queue, so the window is gone only after Settle has run the
  // events.
  PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
  Settle();

  const struct {
    bool changeable;
    const char* stored;
    const char* reversal;
  } cases[] = {{true, "Delete Payment", ""}, {false, "Reverse Payment", "Erase Reversal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The preference is set before the payment is shown, as that fixes its mode and with it the
    // menu item. The fixed payment has a third text once its reversal has been started.
    SetChangeable(c.changeable);
    window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, FirstLiabilityPayment());
    ASSERT_NE(window, nullptr);
    sys::CString text;
    window->SetEraseItemText(text);
    EXPECT_STREQ(text.c_str(), c.stored);
    if (!c.changeable) {
      ASSERT_TRUE(window->DeleteOrReverse());
      window->SetEraseItemText(text);
      EXPECT_STREQ(text.c_str(), c.reversal);
      // The reversal's memo is made of the stored payment's number and date, taken here from the
      // copy loaded earlier, in the same date format the window uses.
      const std::string memo =
          "Reversal of liability payment " + stored.number + " of " + std::string(FormatDate(stored.date, 0).c_str());
      EXPECT_EQ(window->Model().memo, memo);
    }
    // The reversal is given up unrecorded, so the payment's own record is left as it was.
    PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
    Settle();
  }
}

// Paycheck dates typed the wrong way round are refused with their message
// and both dates take the one typed.
TEST_F(PayEmployeeWindowTest, PaycheckDatesTheWrongWayRoundAreRefusedAndMadeOneDay) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  // Static because the responder captures nothing. It collects the texts of the messages and
  // answers 1.
  static std::vector<std::string> said;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    said.emplace_back(GetParamText(0).c_str());
    return 1;
  });
  // Each row types past the other end of 1 to 31 March. 2 April as the first date lies after the
  // last, and 27 February as the last lies before the first. Both dates then become the one typed.
  const struct {
    std::int32_t field;
    DayNumber typed;
  } cases[] = {{kLiabFromField, DayNumberOf(kYear, 4, 2)}, {kLiabToField, DayNumberOf(kYear, 2, 27)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    said.clear();
    // The case before left both dates on one day, so the range of March is set again before the
    // next entry.
    window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
    TypeAndLeave(kPayLiabilitiesKind, c.field, FormatDate(c.typed, 0).c_str());
    ProgramFailureFlag = 0;
    EXPECT_EQ(said, (std::vector<std::string>{
                        "The first paycheck date can't come after the last one. Both dates are now the date you typed."}));
    EXPECT_EQ(window->Model().datedFrom, c.typed);
    EXPECT_EQ(window->Model().datedTo, c.typed);
    window->CommitCurrentField(0);  // the field, left now, keeps the dates
    ProgramFailureFlag = 0;
  }
  said.clear();
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  // The limit case: the first and last date the same is in order, so nothing is said and the date
  // is taken.
  TypeAndLeave(kPayLiabilitiesKind, kLiabToField, FormatDate(DayNumberOf(kYear, 3, 1), 0).c_str());
  EXPECT_TRUE(said.empty()) << "one day is a range";
  EXPECT_EQ(window->Model().datedTo, DayNumberOf(kYear, 3, 1));
}

// A changeable stored payment opens its date, number and memo; its changes
// recorded take the payment out and post it anew, so that the books are
// what recording a new payment of those values makes. A payment only to be
// reversed keeps them closed.
TEST_F(PayEmployeeWindowTest, AChangedLiabilityPaymentIsPostedAnewAsARecordingOfItsValues) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  SetChangeable(true);
  // Two paychecks, so the payment covers two tax lines of 120.00 and changing it has to carry both
  // over.
  const std::vector<std::int32_t> paychecks = {RecordPaycheck(), RecordPaycheck()};
  const DayNumber date = DayNumberOf(kYear, 3, 25);
  const std::int32_t kind = kPayLiabilitiesKind;
  const auto type = [](std::int32_t field, const std::string& text) { TypeAndLeave(kPayLiabilitiesKind, field, text.c_str()); };
  // What the books hold: every account's balance, every paycheck line's
  // status and the standing payment's lines with its memo.
  const auto books = [this, &paychecks] {
    // Writes the books out as texts, so that two states can be compared whole and a difference can
    // be read in the failure. The payment's own line ids are left out, because posting it anew
    // gives it new ones.
    std::vector<std::string> rows;
    for (std::int32_t a : {bank_, expense_, payable_}) rows.push_back("account " + std::to_string(AccountBalance(a)));
    for (std::int32_t p : paychecks) {
      for (std::int32_t id : TransactionLineIds(p)) {
        const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
        rows.push_back("status " + std::to_string(GetField<std::int16_t>(r, journal::kPaymentStatus)));
        ReleaseRecord(kRecordTypeJournal, id);
      }
    }
    const std::vector<std::int32_t> payments = LiabilityPayments();
    rows.push_back("payments " + std::to_string(payments.size()));
    // Without exactly one payment there is no single one to write out. The count pushed above then
    // already makes the comparison fail.
    if (payments.size() != 1) return rows;
    for (std::int32_t id : TransactionLineIds(payments[0])) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      // The stored reference has a fixed length and need not end in a zero, so the buffer has one
      // more byte than is copied.
      char reference[journal::kReferenceLength + 1] = {};
      std::memcpy(reference, r + journal::kReference, journal::kReferenceLength);
      rows.push_back(testing::PrintToString(std::vector<std::int64_t>{
                         GetField<std::int32_t>(r, journal::kAccount), std::llround(100 * GetField<double>(r, journal::kAmount)),
                         journal::Flags(r), GetField<std::int16_t>(r, journal::kFlagsFG), GetField<DayNumber>(r, journal::kDate),
                         GetField<std::int32_t>(r, journal::kPaymentMethod), GetField<std::int32_t>(r, journal::kLinkedLine),
                         GetField<std::int16_t>(r, journal::kPaymentStatus), GetField<std::int32_t>(r, journal::kPayrollCategory),
                         GetField<std::int16_t>(r, journal::kSourceKind), GetField<DayNumber>(r, journal::kValueS)}) +
                     " " + reference);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    LiabilityPaymentModel model;
    LiabilityPayment_Load(&model, payments[0]);
    rows.push_back("memo " + model.memo);
    LiabilityRows none;
    LiabilityPayment_Free(&model, &none);
    return rows;
  };
  // Records one payment of the taxes and closes the window. With changed set it uses 25 March,
  // number 777 and the other memo, the same values the stored payment is edited to below.
  // Otherwise it is dated 20 March with the number and memo the window proposes.
  const auto pay = [&](bool changed) {
    auto* window = Show<PayLiabilitiesWindow>(kind, 0);
    ASSERT_NE(window, nullptr);
    window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
    window->SetType(kLiabilitiesTaxes);
    ASSERT_TRUE(window->Tick(0, true));
    type(kLiabDateField, FormatDate(changed ? date : DayNumberOf(kYear, 3, 20), 0).c_str());
    if (changed) {
      type(kLiabNumberField, "777");
      type(kLiabMemoField, "March taxes");
    }
    ASSERT_TRUE(window->Record());
    PostAppEvent(kCloseKindQueue, kind);
    Settle();
  };

  const double bank = AccountBalance(bank_);
  pay(false);
  const std::int32_t first = FirstLiabilityPayment();
  auto* window = Show<PayLiabilitiesWindow>(kind, first);
  ASSERT_NE(window, nullptr);
  CurrentWindow = FindWindowSlot(kind);
  for (std::int32_t field : {kLiabDateField, kLiabNumberField, kLiabMemoField, kLiabPayeeField}) {
    EXPECT_TRUE(FieldEnabled(field)) << field;
  }
  EXPECT_FALSE(FieldEnabled(kLiabTypeField));
  type(kLiabDateField, FormatDate(date, 0).c_str());
  type(kLiabNumberField, "777");
  type(kLiabMemoField, "March taxes");
  ASSERT_TRUE(window->Record());
  Settle();
  EXPECT_EQ(FindWindowSlot(kind), -1);
  // The edited payment is not overwritten. Its old first line no longer leads to a transaction,
  // and the new posting has to be looked up again.
  EXPECT_EQ(GetTransactionFirstLine(first), 0) << "the payment as it was is gone";
  // The first of the two states compared. It has to be taken before the edited payment is deleted.
  const std::vector<std::string> changed = books();
  EXPECT_DOUBLE_EQ(AccountBalance(payable_), 0) << "the taxes stay paid";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank - 240.00);

  window = Show<PayLiabilitiesWindow>(kind, FirstLiabilityPayment());
  ASSERT_NE(window, nullptr);
  // Deletes the edited payment so that both taxes are owed again. Recording them afresh with the
  // same values must then give the books held in changed.
  ASSERT_TRUE(window->DeleteOrReverse());
  Settle();
  pay(true);
  EXPECT_EQ(changed, books()) << "changed as recorded anew";

  SetChangeable(false);
  window = Show<PayLiabilitiesWindow>(kind, FirstLiabilityPayment());
  ASSERT_NE(window, nullptr);
  CurrentWindow = FindWindowSlot(kind);
  // The same four fields that were open above, now that the payment can only be reversed.
  for (std::int32_t field : {kLiabDateField, kLiabNumberField, kLiabMemoField, kLiabPayeeField}) {
    EXPECT_FALSE(FieldEnabled(field)) << field;
  }
}

// Another payment paying a ticked row's tax meanwhile (as another user's
// window may) stops Record with its message: the tax stays paid once.
TEST_F(PayEmployeeWindowTest, PayLiabilitiesRefusesToPayATaxPaidMeanwhile) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  const std::int32_t taxLine = TransactionLineIds(RecordPaycheck())[2];
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_TRUE(window->Tick(0, true));
  // Copies the window's payment to stand for another user's. The copy shares the pointer to the
  // list of liabilities, so that is cleared next: FindLiabilities fills a list of its own, and
  // freeing the copy does not touch the window's.
  LiabilityPaymentModel other = window->Model();
  other.liabilities = nullptr;
  LiabilityRows otherRows;
  PayLiabilities_FindLiabilities(&other, &otherRows);
  // The list just found has no ticks of its own, so its rows are all ticked for the posting to pay
  // them.
  otherRows.ticked.assign(otherRows.ticked.size(), true);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(PayLiabilities_PostPayment(&other, otherRows), 0);
  EndUpdate();
  LiabilityPayment_Free(&other, &otherRows);
  // Taken after the other payment was posted, so it must not move again when the window's Record
  // is refused.
  const double bank = AccountBalance(bank_);
  static std::vector<std::string> said;
  said.clear();
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    said.emplace_back(GetParamText(0).c_str());
    return 1;
  });
  EXPECT_FALSE(window->Record());
  ProgramFailureFlag = 0;
  // The expected text comes from the program's own string list, so a change of wording there does
  // not break the check.
  EXPECT_EQ(said, (std::vector<std::string>{GetIndString(16500, 42).c_str()}));
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, taxLine, journal::kSize);
  EXPECT_EQ(GetField<std::int16_t>(r, journal::kPaymentStatus), kLiabilityPaid) << "paid once";
  ReleaseRecord(kRecordTypeJournal, taxLine);
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
}

// A check number typed on a payment that the account has used on another
// transaction (here the paycheck's 501) is asked about once when used
// numbers are to be pointed out: Cancel keeps the window as it was and
// records nothing, OK records the payment with it. A stored payment's own
// number is not counted as used.
TEST_F(PayEmployeeWindowTest, ALiabilityCheckNumberTheAccountUsedAlreadyIsAskedAboutOnce) {
  constexpr std::int16_t kPrefWarnUsedNumbers = 750;
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  SetChangeable(true);
  static std::vector<std::string> asked;
  // The answer the responder gives next: 1 goes on and 2 cancels. The cases set it just before
  // Record.
  static std::int16_t answer = 1;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    asked.emplace_back(GetParamText(0).c_str());
    return answer;
  });
  const std::string question = "The number 501 has already been used by another transaction.";
  const struct {
    const char* what;
    bool warn;
    const char* number;
    std::int16_t answer;
    bool asks;
    bool records;
  } cases[] = {
      {"used, cancelled", true, "501", 2, true, false},
      {"used, gone on with", true, "501", 1, true, true},
      {"used, not pointed out", false, "501", 1, false, true},
      {"not used", true, "502", 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefWarnUsedNumbers, c.warn ? 1 : 0);
    EndUpdate();
    // Each case adds a paycheck, and the tax of a cancelled case stays owed. The second case
    // therefore pays 240.00 in its one row, which is why the amount is read from the window and
    // not written out.
    RecordPaycheck();
    auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
    ASSERT_NE(window, nullptr);
    window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
    window->SetType(kLiabilitiesTaxes);
    ASSERT_EQ(LiabilityPayment_Account(window->Model()), bank_);
    ASSERT_EQ(LineCount(window->Rows().rows), 1);
    ASSERT_TRUE(window->Tick(0, true));
    TypeAndLeave(kPayLiabilitiesKind, kLiabDateField, FormatDate(DayNumberOf(kYear, 3, 20), 0).c_str());
    TypeAndLeave(kPayLiabilitiesKind, kLiabNumberField, c.number);
    const std::size_t payments = LiabilityPayments().size();
    const double bank = AccountBalance(bank_);
    const double paid = window->Model().amount;
    ASSERT_GT(paid, 0);
    asked.clear();
    answer = c.answer;
    EXPECT_EQ(window->Record(), c.records);
    ProgramFailureFlag = 0;
    Settle();
    // Compares the whole list, so a question asked twice fails as surely as one left out.
    EXPECT_EQ(asked, c.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
    ASSERT_EQ(LiabilityPayments().size(), payments + (c.records ? 1 : 0));
    if (c.records) {
      EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank - paid);
      LiabilityPaymentModel stored;
      ASSERT_TRUE(LiabilityPayment_Load(&stored, LiabilityPayments().back()));
      EXPECT_EQ(stored.number, c.number);
      LiabilityRows none;
      LiabilityPayment_Free(&stored, &none);
    } else {
      EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
      EXPECT_EQ(window->Model().number, c.number) << "the window kept as it was";
      EXPECT_TRUE(window->Rows().ticked.at(0));
    }
    answer = 1;  // the unrecorded payment's changes given up on closing
    PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
    Settle();
  }

  // The payment recorded last has number 502. Keeping it must not ask, although a transaction with
  // 502 exists: the payment itself. Typing 501, which the paychecks use, must ask.
  const struct {
    const char* what;
    const char* number;
    bool asks;
  } edits[] = {{"its own number kept", "502", false}, {"the paycheck's number typed", "501", true}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, LiabilityPayments().back());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Model().mode, kPaycheckStateChangeable);
    // The memo is changed in both rows, so the payment has something to record even where its
    // number stays the same.
    TypeAndLeave(kPayLiabilitiesKind, kLiabMemoField, e.what);
    TypeAndLeave(kPayLiabilitiesKind, kLiabNumberField, e.number);
    asked.clear();
    answer = 1;
    EXPECT_TRUE(window->Record());
    Settle();
    EXPECT_EQ(asked, e.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
  }
  SetAlertResponder(nullptr);
}

// Contributions are listed one row per category, employee and the entry of
// the employee card's payroll list; the grouping chooses whether the rows
// show the category's kind, the employee or the entry beside the category,
// and a grouping changed keeps the rows ticked.
TEST_F(PayEmployeeWindowTest, ContributionsShowTheKindTheEmployeeOrTheEntryAsTheGroupingChooses) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  const std::int32_t dues = Category(payroll_category::kContributions, "Union Dues");
  // The two employees share the category and differ in the list entry on their cards, which gives
  // two rows of 25.00 and 40.00. The cards come back in the order of the rows.
  const std::vector<std::int32_t> cards = RecordContributionPaychecks(dues, {{"Local 12", 25.00}, {"Local 40", 40.00}});
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  EXPECT_STREQ(window->ShownText(kLiabGroupingField).c_str(), "") << "only contributions are grouped";
  window->SetType(kLiabilitiesContributions);
  ASSERT_EQ(LineCount(window->Rows().rows), 2);
  // Ticked before the grouping is changed for the first time, so each of the three changes must
  // carry the tick on the second row along.
  ASSERT_TRUE(window->Tick(1, true));
  const struct {
    std::int32_t grouping;
    const char* heading;
    const char* second[2];
  } groupings[] = {
      {1, "Employee", {"", ""}},
      {2, "Entry", {"Local 12", "Local 40"}},
      {0, "Kind", {"", ""}},
  };
  for (const auto& g : groupings) {
    SCOPED_TRACE(g.grouping);
    window->SetGrouping(g.grouping);
    // The names of the groupings are items of a string list that counts from 1, so grouping 0 is
    // item 1.
    EXPECT_STREQ(window->ShownText(kLiabGroupingField).c_str(), GetIndString(16502, g.grouping + 1).c_str());
    EXPECT_STREQ(window->ShownText(kLiabSecondHeadingField).c_str(), g.heading);
    ASSERT_EQ(LineCount(window->Rows().rows), 2) << "the same rows";
    for (std::int32_t row = 0; row < 2; ++row) {
      const std::int32_t first = kGridFirstCellId + row * kLiabColumns;
      const std::string second = window->ShownText(first + kLiabColumnKind).c_str();
      // The employee's name is worked out from the card and the entry's name is in the table. For
      // the kind it is enough that the column is not empty.
      if (g.grouping == 1) EXPECT_EQ(second, Card_GetDisplayName(cards[row]).c_str());
      if (g.grouping == 2) EXPECT_EQ(second, g.second[row]);
      if (g.grouping == 0) EXPECT_FALSE(second.empty());
      EXPECT_STREQ(window->ShownText(first + kLiabColumnCategory).c_str(), "Union Dues");
      EXPECT_STREQ(window->ShownText(first + kLiabColumnAmount).c_str(), row == 0 ? "25.00" : "40.00");
    }
    EXPECT_EQ(window->Rows().ticked, (std::vector<bool>{false, true})) << "the ticked row stays ticked";
  }
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kPayLiabilitiesKind)].hwnd,
                                           window_test::PicturePath("pay_liabilities_contributions.png").c_str()));
  EXPECT_DOUBLE_EQ(LiabilityRows_TickedTotal(window->Rows()), 40.00);
  // Releases the reserved line, as the payment is not recorded here.
  ASSERT_TRUE(window->Tick(1, false));
}

// Contributions are the type pop-up's last choice. A payment of them keeps
// the type for the next payment in the window and, remembered on closing,
// for the next opening; a recorded one reads back as contributions with its
// row ticked, and deleting or reversing it owes its line again.
TEST_F(PayEmployeeWindowTest, ContributionsAreChosenOnTheTypePopUpAndTheirPaymentsStayContributions) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  const std::int32_t dues = Category(payroll_category::kContributions, "Union Dues");
  RecordContributionPaychecks(dues, {{"Local 12", 25.00}, {"Local 40", 40.00}});
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  // Starts from another type, so that choosing contributions is a real change, and the grouping's
  // label must then appear.
  window->SetType(kLiabilitiesDeductions);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  // Counted from 0, so this is the fifth item of the pop-up.
  ChooseLiabilityType(4);
  EXPECT_EQ(window->Model().type, kLiabilitiesContributions);
  EXPECT_STREQ(window->ShownText(kLiabTypeField).c_str(), "Contributions");
  EXPECT_STREQ(window->ShownText(kLiabGroupingLabelField).c_str(), "Show:");
  ASSERT_EQ(LineCount(window->Rows().rows), 2);
  window->SetGrouping(2);
  ASSERT_TRUE(window->Tick(1, true));
  // Taken after both paychecks were recorded. The payable account counts credits as negative, so
  // paying 40.00 raises its balance by that much while the bank's falls.
  const double bank = AccountBalance(bank_), payable = AccountBalance(payable_);
  ASSERT_TRUE(window->Record());
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank - 40.00);
  EXPECT_DOUBLE_EQ(AccountBalance(payable_), payable + 40.00);
  EXPECT_EQ(window->Model().type, kLiabilitiesContributions) << "the next payment keeps the type";
  EXPECT_EQ(window->Model().grouping, 2);
  EXPECT_EQ(window->Model().datedFrom, DayNumberOf(kYear, 3, 1));
  // The dates, the type and the grouping stay for the next payment, and the rows are found again
  // for them. The employee just paid is gone, which leaves the 25.00 of the other.
  ASSERT_EQ(LineCount(window->Rows().rows), 1) << "what was paid is no longer listed";
  EXPECT_STREQ(window->ShownText(kGridFirstCellId + kLiabColumnKind).c_str(), "Local 12");

  PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
  Settle();
  // Closed and opened anew, so the type can come only from what was kept on closing.
  window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Model().type, kLiabilitiesContributions) << "remembered on closing";
  EXPECT_STREQ(window->ShownText(kLiabTypeField).c_str(), "Contributions");

  const std::int32_t payment = FirstLiabilityPayment();
  ASSERT_NE(payment, 0);
  window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, payment);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Model().type, kLiabilitiesContributions);
  // The grouping is not read back from the payment: it was recorded under 2 and opens under 0. The
  // type is.
  EXPECT_EQ(window->Model().grouping, 0);
  EXPECT_STREQ(window->ShownText(kLiabTypeField).c_str(), "Contributions");
  ASSERT_EQ(LineCount(window->Rows().rows), 1);
  EXPECT_TRUE(window->Rows().ticked.at(0));
  EXPECT_STREQ(window->ShownText(kGridFirstCellId + kLiabColumnAmount).c_str(), "40.00");
  const bool changeable = window->Model().mode == kPaycheckStateChangeable;
  ASSERT_TRUE(window->DeleteOrReverse());
  if (!changeable) {
    window->CommitCurrentField(0);  // the reversal's date as proposed
    ASSERT_TRUE(window->Record());
  }
  Settle();
  EXPECT_EQ(GetTransactionFirstLine(payment) == 0, changeable);
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
  EXPECT_DOUBLE_EQ(AccountBalance(payable_), payable);

  window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  // The undone payment's line is listed beside the one that was not paid.
  ASSERT_EQ(LineCount(window->Rows().rows), 2) << "owed again";
  window->SetType(kLiabilitiesDeductions);
}

// The category filter of Pay Liabilities: a paycheck withholding two taxes
// lists both; the name of one typed into the filter lists it alone, an
// empty filter both again, a category of another type is not taken, and a
// new liability type lists all its categories.
TEST_F(PayEmployeeWindowTest, TheCategoryFilterListsOneCategoryOfTheTypeOrAll) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  EndUpdate();
  const std::int32_t state = Category(payroll_category::kTaxes, "State");
  // A category of another type, there for the filter to refuse.
  Category(payroll_category::kDeductions, "Union Dues");
  PaycheckModel model;
  BuildPaycheck(&model);
  // With the second tax the net pay is 800.00 - 120.00 - 30.00 = 650.00. The payment line is set
  // by hand because BuildPaycheck allowed for one tax.
  lines_[0].credit = 650.00;
  AddLine(state, payable_, -30.00);
  lines_[LineCount(lines_) - 1].flagI = 1;
  ASSERT_NE(RecordPaycheckInUpdate(model, lines_), 0);
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  const std::int32_t slot = FindWindowSlot(kPayLiabilitiesKind);
  const struct {
    const char* name;
    const char* typed;
    bool taken;
    const char* shown;
    std::vector<double> owed;
  } cases[] = {
      {"every tax", nullptr, true, "(All)", {120.00, 30.00}},
      {"the state tax alone", "State", true, "State", {30.00}},
      {"a deduction is no tax", "Union Dues", false, "State", {30.00}},
      {"an empty filter", "", true, "(All)", {120.00, 30.00}},
      {"the federal tax alone", "federal", true, "Federal", {120.00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    if (c.typed != nullptr) {
      ASSERT_NE(window->BeginEditField(kLiabCategoryField), 0);
      SetEditControlTextAndCommit(c.typed, 1, slot);
      window_test::Pump();
    }
    // A refused name shows in ProgramFailureFlag, so the flag is cleared at the start of each
    // case.
    EXPECT_EQ(ProgramFailureFlag == 0, c.taken) << "a name the list does not offer keeps the edit open";
    if (!c.taken) {
      EXPECT_GT(CountAppEvents(kMenuCommandQueue), 0) << "and opens the list of the type's categories";
      // The menu command queued by the refusal opens a list for the field. Its description is
      // loaded to see that it displays and searches the liability categories and not the whole
      // category list.
      LookupDescriptor list;
      ASSERT_TRUE(LoadLookupDescriptor(FieldLookupType(AppWindows[slot]), &list));
      EXPECT_EQ(list.DisplayList(), kLiabilityCategoryList) << "the list offers the categories the filter takes";
      EXPECT_EQ(list.SearchList(), kLiabilityCategoryList);
      ProgramFailureFlag = 0;
      // The field stays in edit until it gets a name it takes, so the case ends by typing the
      // former one back.
      SetEditControlTextAndCommit("State", 1, slot);  // the user takes the one shown back
      window_test::Pump();
    }
    EXPECT_STREQ(window->ShownText(kLiabCategoryField).c_str(), c.shown);
    // The amounts owed are read from the rows in their order, which checks the number of rows and
    // their sorting at once.
    std::vector<double> owed;
    for (std::int32_t row = 0; row < LineCount(window->Rows().rows); ++row) {
      owed.push_back(LiabilityRow_Amount(window->Rows().rows[row]));
    }
    EXPECT_EQ(owed, c.owed);
  }
  window->SetType(kLiabilitiesAll);
  EXPECT_STREQ(window->ShownText(kLiabCategoryField).c_str(), "(All)") << "a new type lists all its categories";
  EXPECT_EQ(LineCount(window->Rows().rows), 2);
}

// The employee's card keeps two bank accounts: 60 percent into the first,
// the rest into the second.
void StoreTwoBankAccounts(std::int32_t employee) {
  // The card's payment kind must be electronic for the accounts to be used. The calls are made
  // outside an update, as the callers have ended theirs by then.
  Employee_SetPaymentKind(employee, kElectronicPay);
  Employee_StoreBankCount(employee, 2);
  const char* texts[2][3] = {{"021000021", "5550001", "Everyday"}, {"011000015", "5550002", "Savings"}};
  for (std::int16_t n = 0; n < 2; ++n) {
    Employee_StoreBankItem(employee, n, BankItem::kRouting, texts[n][0]);
    Employee_StoreBankItem(employee, n, BankItem::kNumber, texts[n][1]);
    Employee_StoreBankItem(employee, n, BankItem::kName, texts[n][2]);
  }
  // Only the first account gets a share. Of a net pay of 680.00 it takes 60 percent, 408.00, and
  // the second gets the 272.00 left.
  Employee_SetSplitKind(employee, 0, kSplitPercentage);
  Employee_StorePaymentSplit(employee, 0, 60);
}

// Written by the responder of the fixture below, which captures nothing. A test empties the list
// just before the step whose alerts it wants to see.
std::vector<std::int16_t> detailsAlerts;
// What the responder answers: 1 agrees and 2 declines. It outlives a test, so a test that sets it
// to 2 puts it back to 1.
std::int16_t detailsAnswer = 1;

// Adds what electronic pay needs to the fixture above: electronic payments switched on, bank_
// serving as the clearing account too, and two bank accounts on the employee's card. The tests
// open the payment details from the Pay Employee window, so that window has to be shown first.
class PaycheckDetailsWindowTest : public PayEmployeeWindowTest {
 protected:
  void SetUp() override {
    PayEmployeeWindowTest::SetUp();
    // A failed assertion in the base SetUp returns from that function alone. Without this check
    // the set-up would go on with accounts and an employee that were not made.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(958, 1);
    SetCompanyLinkedAccount(3, bank_);
    EndUpdate();
    StoreTwoBankAccounts(employee_);
    detailsAlerts.clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      detailsAlerts.push_back(id);
      return detailsAnswer;
    });
  }
  void TearDown() override {
    // The responder goes first, so the base fixture takes the windows down without it.
    SetAlertResponder(nullptr);
    PayEmployeeWindowTest::TearDown();
  }
  static PaycheckDetailsWindow* OpenDetails(PayEmployeeWindow* pay) {
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    // Acts on the Pay Employee window, which must be current when the details are asked for. Null
    // tells the caller that they did not open.
    if (!pay->OpenPaymentDetails()) return nullptr;
    Settle();
    CurrentWindow = FindWindowSlot(kPaycheckDetailsKind);
    return dynamic_cast<PaycheckDetailsWindow*>(GetKindController(kPaycheckDetailsKind));
  }
  static bool TypeInto(PaycheckDetailsWindow* details, std::int32_t field, const char* text) {
    CurrentWindow = details->ControllerWindowIndex();
    // False means either that the field could not be edited or that its text was refused. The
    // callers expecting false rely on the second, as the field is open in those cases.
    if (details->BeginEditField(field) == 0) return false;
    return TypeOverEdit(details, text);
  }
  // Records the model's paycheck paid into the card's bank accounts.
  std::int32_t RecordIntoTheCardsAccounts(PaycheckModel* model) {
    // Takes the accounts and shares from the card as they are now and splits the net pay over
    // them. BuildPaycheck must have run, since lines_ is recorded with the model.
    model->paymentDetails = std::make_unique<BankDetails>(0);
    model->paymentDetails->LoadFromCard(employee_, 0);
    model->paymentDetails->SetTotal(680.00);
    return RecordPaycheckInUpdate(*model, lines_);
  }
  // The bank accounts a recorded paycheck's deposit split record keeps.
  static std::unique_ptr<BankDetails> StoredDeposits(std::int32_t first) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
    // The paycheck's first journal line names its deposit record. When the line is gone the id
    // falls back to 0.
    const std::int32_t split = r != nullptr ? GetField<std::int32_t>(r, journal::kDepositSplit) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeJournal, first);
    auto stored = std::make_unique<BankDetails>(1);
    stored->LoadFromDepositRecord(split, 0);
    return stored;
  }
  static void Free(PayRunLine* line) {
    // Frees the lines that ShowRunLine or the test moved into the run line. The fixture no longer
    // does so, as its own pointer was cleared.
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &line->lines);
  }
};

TEST_F(PaycheckDetailsWindowTest, TheDetailsOfTheCardOpenWithTheirDepositsOfTheNetPay) {
  PayRunLine line;
  PayEmployeeWindow* pay = ShowRunLine(&line, kPayMethodElectronic);
  ASSERT_NE(pay, nullptr);
  PaycheckDetailsWindow* details = OpenDetails(pay);
  ASSERT_NE(details, nullptr) << "button 36 opens the details";
  // The deposits are worked out, not stored on the card: 60 percent of 680.00 is 408.00, and the
  // last account's 272.00 is the rest. The fields of the third account stay empty because the card
  // has two.
  const struct {
    std::int32_t field;
    const char* text;
  } shown[] = {
      {kDetailsCountField, "Two Accounts"}, {kDetailsRoutingFields[0], "021000021"}, {kDetailsNumberFields[1], "5550002"},
      {kDetailsNameFields[1], "Savings"},   {kDetailsShareKindFields[0], "Percent"}, {kDetailsDepositFields[0], "408.00"},
      {kDetailsDepositFields[1], "272.00"}, {kDetailsRestFields[0], "Rest of the pay"}, {kDetailsRestFields[1], ""},
      {kDetailsShareFields[1], ""},         {kDetailsRoutingFields[2], ""},
  };
  for (const auto& f : shown) EXPECT_STREQ(details->ShownText(f.field).c_str(), f.text) << "field " << f.field;
  EXPECT_TRUE(FieldEnabled(kDetailsShareFields[0]));
  EXPECT_FALSE(FieldEnabled(kDetailsShareFields[1])) << "the last account takes the rest";
  EXPECT_FALSE(FieldEnabled(kDetailsDepositFields[0]));
  EXPECT_FALSE(FieldEnabled(kDetailsRoutingFields[2])) << "a third account is not in use";
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("payment_details.png").c_str()));
  // OK on details nobody touched still hands them to the paycheck, as the checks below show, but
  // does not ask about the card.
  EXPECT_TRUE(details->Ok());
  Settle();
  EXPECT_TRUE(detailsAlerts.empty()) << "an unchanged window asks nothing";
  const BankDetails* taken = PayEmployee_WorkingPaycheck()->paymentDetails.get();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->count, 2);
  EXPECT_EQ(taken->entries[1].amount, 272.00);
  Free(&line);
}

TEST_F(PaycheckDetailsWindowTest, EditsAreCheckedAndOkHandsThemBackAndOffersTheCard) {
  const struct {
    const char* name;
    std::int16_t answer;  // to keeping the details on the card
    bool kept;
  } cases[] = {{"kept on the card", 1, true}, {"not kept", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detailsAnswer = c.answer;
    PayRunLine line;
    PayEmployeeWindow* pay = ShowRunLine(&line, kPayMethodElectronic);
    ASSERT_NE(pay, nullptr);
    PaycheckDetailsWindow* details = OpenDetails(pay);
    ASSERT_NE(details, nullptr);
    detailsAlerts.clear();
    // The refused share must leave the stored 60 alone. The edit with 120 in it stays open, so it
    // is ended without its text before the next entry.
    EXPECT_FALSE(TypeInto(details, kDetailsShareFields[0], "120")) << "a share above 100 percent";
    EXPECT_EQ(details->Details().entries[0].splitValue, 60);
    EXPECT_FALSE(detailsAlerts.empty());
    details->CommitCurrentField(0);
    ProgramFailureFlag = 0;
    EXPECT_TRUE(TypeInto(details, kDetailsShareFields[0], "75"));
    // The deposits follow a share as soon as it is taken: 75 percent of 680.00 is 510.00, which
    // leaves 170.00.
    EXPECT_STREQ(details->ShownText(kDetailsDepositFields[0]).c_str(), "510.00");
    EXPECT_STREQ(details->ShownText(kDetailsDepositFields[1]).c_str(), "170.00");
    // An account number may be emptied while typing. It is OK that refuses the gap, and it puts
    // the edit into the field that lacks its text, so the next entry needs no click.
    EXPECT_TRUE(TypeInto(details, kDetailsNumberFields[1], ""));
    detailsAlerts.clear();
    CurrentWindow = details->ControllerWindowIndex();
    EXPECT_FALSE(details->Ok()) << "the second account lacks its number";
    EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, kDetailsNumberFields[1]);
    EXPECT_FALSE(detailsAlerts.empty());
    ProgramFailureFlag = 0;
    EXPECT_TRUE(TypeOverEdit(details, "7770002"));
    detailsAlerts.clear();
    CurrentWindow = details->ControllerWindowIndex();
    EXPECT_TRUE(details->Ok());
    Settle();
    EXPECT_EQ(FindWindowSlot(kPaycheckDetailsKind), -1);
    // Just one alert, the question whether the card should keep the details. The paycheck takes
    // them whatever the answer is, and the card only when it is 1.
    EXPECT_EQ(detailsAlerts, std::vector<std::int16_t>{906}) << "a changed window asks about the card";
    const BankDetails* taken = PayEmployee_WorkingPaycheck()->paymentDetails.get();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->entries[1].accountNumber, "7770002");
    EXPECT_EQ(taken->entries[0].splitValue, 75);
    EXPECT_STREQ(Employee_GetBankItem(employee_, 1, BankItem::kNumber).c_str(), c.kept ? "7770002" : "5550002");
    EXPECT_EQ(Card_GetPaymentSplit(employee_, 0), c.kept ? 75 : 60);
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    pay->Cancel();
    Settle();
    // The working paycheck is dropped before the next case, which stages one of its own.
    PayEmployee_FreePaycheck();
    Free(&line);
    // The first case has changed the card to 75 percent and another number, so the accounts are
    // stored afresh for the second case to start from 60 percent.
    StoreTwoBankAccounts(employee_);
  }
  detailsAnswer = 1;
}

TEST_F(PaycheckDetailsWindowTest, ARecordedPaychecksDetailsAreSavedInPlaceOrOnlyShown) {
  for (const bool changeable : {true, false}) {
    SCOPED_TRACE(changeable ? "changeable" : "fixed");
    SetChangeable(changeable);
    PaycheckModel model;
    BuildPaycheck(&model);
    model.payMethod = kPayMethodElectronic;
    model.chequeFlag = false;
    model.payFromAccount = bank_;
    // The fixture's bank account doubles as the clearing account here, so the payment line and the
    // model's account agree.
    lines_[0].account = bank_;
    const std::int32_t first = RecordIntoTheCardsAccounts(&model);
    ASSERT_NE(first, 0);
    auto* pay = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
    ASSERT_NE(pay, nullptr);
    PaycheckDetailsWindow* details = OpenDetails(pay);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(FieldEnabled(kDetailsNumberFields[0]), changeable) << "editable only while the paycheck may change";
    if (changeable) {
      EXPECT_TRUE(TypeInto(details, kDetailsNumberFields[0], "8880001"));
      // Declines to keep the new number on the card, so the second pass still reads 5550001 from
      // it.
      detailsAnswer = 2;
    }
    CurrentWindow = details->ControllerWindowIndex();
    EXPECT_TRUE(details->Ok());
    Settle();
    detailsAnswer = 1;
    CurrentWindow = FindWindowSlot(kPayEmployeeWindowKind);
    // The details are held by the working paycheck after their own OK. They reach the journal when
    // the paycheck is saved.
    EXPECT_TRUE(pay->Ok());
    Settle();
    EXPECT_EQ(GetTransactionFirstLine(first), first) << "the same transaction, written in place";
    const auto stored = StoredDeposits(first);
    EXPECT_EQ(stored->count, 2);
    EXPECT_EQ(stored->entries[0].accountNumber, changeable ? "8880001" : "5550001");
    EXPECT_EQ(stored->entries[1].accountName, "Savings");
    // The first pass leaves its record behind, so the second counts two. Saving the changed
    // details has to rewrite the paycheck's record and not add another.
    EXPECT_EQ(GetRecordCount(kRecordTypeBankDetails), changeable ? 1 : 2) << "one deposit record a paycheck";
  }
}

TEST_F(PaycheckDetailsWindowTest, SharesAndTheNumberOfAccountsKeepThePercentagesWithinTheWhole) {
  // Shares are checked against the whole: 60 and 60 percent make 120 and the second is refused,
  // while 60 and 40 fill it exactly. With two accounts the second is the last, which takes the
  // rest, so a share typed there changes nothing.
  const struct {
    const char* name;
    std::int32_t count;
    double first, second;  // typed shares of accounts 1 and 2, percentages
    ShareEdit secondEdit;
  } cases[] = {
      {"60 and 60 percent", 3, 60, 60, ShareEdit::kRefused},
      {"60 and 40 percent", 3, 60, 40, ShareEdit::kTaken},
      {"the second as typed before", 3, 0, 0, ShareEdit::kUnchanged},
      {"the last account takes no share", 2, 60, 60, ShareEdit::kUnchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankDetails d(0);
    // Starts from one account and lets ChangeCount go up from there, so that the kinds of share
    // are set by the code under test.
    d.SetAccountCount(1);
    ASSERT_TRUE(PaycheckDetails_ChangeCount(&d, c.count));
    if (c.first != 0) EXPECT_EQ(PaycheckDetails_TakeShare(&d, 0, c.first), ShareEdit::kTaken);
    detailsAlerts.clear();
    EXPECT_EQ(PaycheckDetails_TakeShare(&d, 1, c.second), c.secondEdit);
    EXPECT_EQ(detailsAlerts.empty(), c.secondEdit != ShareEdit::kRefused);
    ProgramFailureFlag = 0;
    // Holds after a refusal as well, since the refused share must not have been stored.
    EXPECT_LE(d.TotalPercent(-1), 100);
  }
  BankDetails d(0);
  d.count = 3;
  // Filled by hand in all three entries, so that going down to one account shows which texts are
  // removed and which one stays.
  for (std::int32_t n = 0; n < 3; ++n) d.entries[n].accountName = "Account";
  ASSERT_TRUE(PaycheckDetails_ChangeCount(&d, 1));
  EXPECT_EQ(d.entries[0].splitValue, 100) << "one account takes it all";
  EXPECT_EQ(d.entries[0].splitKind, kSplitPercentage);
  EXPECT_EQ(d.entries[1].accountName, "") << "the accounts dropped lose their texts";
  EXPECT_EQ(d.entries[2].accountName, "");
  EXPECT_EQ(d.entries[0].accountName, "Account");
  ASSERT_TRUE(PaycheckDetails_ChangeCount(&d, 3));
  EXPECT_EQ(d.entries[1].splitKind, kSplitPercentage);
  EXPECT_EQ(d.entries[2].splitKind, kSplitRemainder) << "the third takes the rest";
  // Three accounts are the most, and a greater count is refused.
  EXPECT_FALSE(PaycheckDetails_ChangeCount(&d, 4));
}

// The deposits worked out apart, in cents: each account before the last
// takes its percentage of the net pay (half a cent up) or its amount, never
// more than is left; the last takes what is left.
std::vector<std::int64_t> ModelDeposits(std::int64_t netCents, const std::vector<std::pair<int, std::int64_t>>& shares) {
  std::vector<std::int64_t> deposits;
  std::int64_t left = netCents;
  for (const auto& [kind, value] : shares) {
    // A percentage is given in hundredths of a percent, so the product is in ten-thousandths of a
    // cent, and adding 5000 rounds half a cent up. For 68000 cents at 60 percent: 68000 * 6000 /
    // 10000 = 40800.
    std::int64_t want = kind == kSplitPercentage ? (netCents * value + 5000) / 10000 : value;
    // Holds the share between nothing and what is left. An amount of 500.00 out of a pay of 300.00
    // gives 300.00, and the accounts after it get nothing.
    want = std::max<std::int64_t>(0, std::min(want, left));
    deposits.push_back(want);
    left -= want;
  }
  deposits.push_back(left);
  return deposits;
}

TEST(PaycheckDetailsDeposits, EachAccountGetsItsShareAndTheLastTheRestAsTheModelWorksOut) {
  // A fixed seed, so that a failing trial can be run again and found by its number.
  std::mt19937 random(86);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    const std::int64_t netCents = std::uniform_int_distribution<std::int64_t>(0, 500000)(random);
    const std::int32_t count = std::uniform_int_distribution<std::int32_t>(1, 3)(random);
    BankDetails d(0);
    d.count = count;
    std::vector<std::pair<int, std::int64_t>> shares;
    // Covers the accounts before the last, which is the one that takes the rest. A single account
    // has no shares to draw.
    for (std::int32_t n = 0; n + 1 < count; ++n) {
      const int kind = std::uniform_int_distribution<int>(0, 1)(random);
      // Percentages in hundredths of a percent, amounts in cents.
      const std::int64_t value = kind == kSplitPercentage ? std::uniform_int_distribution<std::int64_t>(0, 5000)(random)
                                                          : std::uniform_int_distribution<std::int64_t>(0, 300000)(random);
      shares.emplace_back(kind, value);
      d.entries[n].splitKind = kind;
      d.entries[n].splitValue = static_cast<double>(value) / 100;
    }
    d.entries[count - 1].splitKind = kSplitRemainder;
    // The net pay goes in as a negative total, while the deposits are expected to come out
    // positive.
    d.total = -static_cast<double>(netCents) / 100;
    PaycheckDetails_SplitDeposits(&d);
    const std::vector<std::int64_t> expected = count == 1 ? std::vector<std::int64_t>{netCents}
                                                          : ModelDeposits(netCents, shares);
    for (std::int32_t n = 0; n < 3; ++n) {
      const std::int64_t cents = std::llround(d.entries[n].amount * 100);
      // Entries beyond the number of accounts in use must hold no deposit at all.
      EXPECT_EQ(cents, n < count ? expected[static_cast<std::size_t>(n)] : 0) << "account " << n;
    }
  }
}

TEST_F(PayEmployeeWindowTest, ANewLiabilityPaymentStartsByTheRouteChosenLastOrTheCompanysPreference) {
  // A route chosen before wins over preference 1018, and the preference decides only when none was
  // chosen. Electronic needs preference 958 in both cases: chosen last but switched off since, it
  // falls back to paying from the account.
  const struct {
    std::int32_t last;
    std::int32_t grouped;     // preference 1018
    std::int32_t electronic;  // preference 958
    std::int32_t route;
  } cases[] = {
      {kRouteNotChosen, 1, 1, kRouteElectronic},  {kRouteNotChosen, 0, 1, kRouteFromAccount},
      {kRouteNotChosen, 1, 0, kRouteFromAccount}, {kRouteElectronic, 0, 1, kRouteElectronic},
      {kRouteElectronic, 1, 0, kRouteFromAccount}, {kRouteFromAccount, 1, 1, kRouteFromAccount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last * 100 + c.grouped * 10 + c.electronic);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(1018, c.grouped);
    SetPreferenceFlag(958, c.electronic);
    EndUpdate();
    EXPECT_EQ(LiabilityPayment_StartingRoute(c.last), c.route);
  }
}

TEST_F(PayEmployeeWindowTest, ALiabilityPaymentsRouteNeedsTheClearingAccountAPayeeAndElectronicPayments) {
  const std::int32_t clearing = Account(0);
  // The codes tell what is missing: 6 the clearing account, 9 electronic payments switched off, 17
  // the payee. A payee is also needed when the account paid from is the clearing account itself,
  // whereas a payment from the bank may go without one.
  const struct {
    const char* name;
    std::int32_t route;
    bool clearingSet, fromClearing, payee, electronic;
    std::int32_t code;
  } cases[] = {
      {"grouped", kRouteElectronic, true, false, true, true, 0},
      {"grouped without a clearing account", kRouteElectronic, false, false, true, true, 6},
      {"grouped without a payee", kRouteElectronic, true, false, false, true, 17},
      {"grouped with electronic payments off", kRouteElectronic, true, false, true, false, 9},
      {"from the clearing account without a payee", kRouteFromAccount, true, true, false, false, 17},
      {"from the bank without a payee", kRouteFromAccount, true, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(3, c.clearingSet ? clearing : 0);
    SetPreferenceFlag(958, c.electronic ? 1 : 0);
    EndUpdate();
    // The check reads the model alone, so no window is opened. The clearing account has to be set
    // both in the company and in the model, as a window would do it.
    LiabilityPaymentModel model;
    model.route = c.route;
    model.account = c.fromClearing ? clearing : bank_;
    model.electronicAccount = c.clearingSet ? clearing : 0;
    model.payee = c.payee ? employee_ : 0;
    EXPECT_EQ(LiabilityPayment_CheckRoute(model), c.code);
  }
}

TEST_F(PayEmployeeWindowTest, PayLiabilitiesGroupedWithElectronicPaymentsPaysFromTheClearingAccount) {
  SetChangeable(true);
  const std::int32_t clearing = Account(0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(20, bank_);
  SetCompanyLinkedAccount(3, clearing);
  SetPreferenceFlag(958, 1);
  std::int32_t customer = 0, vendor = 0;
  // The second argument is the kind of card: 1 for the customer and 2 for the vendor. The two
  // names are typed into the payee field below.
  CreateCard(&customer, 1, "Dana Client", "", false, false, false);
  CreateCard(&vendor, 2, "Tax Office", "", false, false, false);
  EndUpdate();
  RecordPaycheck();
  detailsAlerts.clear();
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    detailsAlerts.push_back(id);
    return 1;
  });
  auto* window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Model().route, kRouteFromAccount) << "never chosen, the preference off";
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_EQ(LineCount(window->Rows().rows), 1);
  ASSERT_TRUE(window->Tick(0, true));

  ASSERT_TRUE(window->BeginEditField(kLiabPayeeField));
  ASSERT_TRUE(TypeOverEdit(window, "Dana Client"));
  ASSERT_EQ(window->Model().payee, customer);
  // CurrentWindow is set again before each step, because handling the events of the former step
  // may leave another slot current.
  CurrentWindow = window->ControllerWindowIndex();
  // Changing the route checks the payee already there. It is refused and the route stays, so the
  // payee has to be changed first.
  EXPECT_FALSE(window->ChooseRoute(kRouteElectronic)) << "a customer is not paid electronically";
  EXPECT_EQ(window->Model().route, kRouteFromAccount);
  ProgramFailureFlag = 0;
  CurrentWindow = window->ControllerWindowIndex();
  window->BeginEditField(kLiabPayeeField);
  ASSERT_TRUE(TypeOverEdit(window, "Tax Office"));
  ASSERT_EQ(window->Model().payee, vendor);
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->ChooseRoute(kRouteElectronic));
  EXPECT_STREQ(window->ShownText(kLiabAccountField).c_str(), Account_GetNumberText(clearing, true).c_str())
      << "the clearing account is shown";
  CurrentWindow = window->ControllerWindowIndex();
  window->BeginEditField(kLiabPayeeField);
  // The check works the other way round too. The refused name leaves the payment without a payee,
  // which the next step uses to see Record refuse it.
  EXPECT_FALSE(TypeOverEdit(window, "Dana Client")) << "nor is a customer taken once grouped";
  EXPECT_EQ(window->Model().payee, 0);
  ProgramFailureFlag = 0;
  CurrentWindow = window->ControllerWindowIndex();
  detailsAlerts.clear();
  EXPECT_FALSE(window->Record()) << "a grouped payment needs its payee";
  EXPECT_FALSE(detailsAlerts.empty());
  ProgramFailureFlag = 0;
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, kLiabPayeeField) << "the payee is asked for";
  // Record has opened the payee field itself, so the name is typed straight into that edit.
  ASSERT_TRUE(TypeOverEdit(window, "Tax Office"));
  const double bank = AccountBalance(bank_);
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->Record());
  // A grouped payment does not touch the bank yet. The 120.00 is credited to the clearing account,
  // which starts at nothing here.
  EXPECT_DOUBLE_EQ(AccountBalance(clearing), -120.00) << "waiting in the clearing account";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
  EXPECT_EQ(window->Model().route, kRouteElectronic) << "the next payment is grouped too";

  // Closing keeps the route for the company, and the next opening takes it.
  for (const std::int32_t route : {kRouteElectronic, kRouteFromAccount}) {
    SCOPED_TRACE(route);
    PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
    Settle();
    ASSERT_EQ(FindWindowSlot(kPayLiabilitiesKind), -1);
    EXPECT_EQ(GetPreferenceFlag(1018), route == kRouteElectronic ? 1 : 0);
    window = Show<PayLiabilitiesWindow>(kPayLiabilitiesKind, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Model().route, route);
    CurrentWindow = window->ControllerWindowIndex();
    // Going back to the account must also bring back the bank account that the clearing account
    // had replaced on the screen.
    ASSERT_TRUE(window->ChooseRoute(kRouteFromAccount));
    EXPECT_STREQ(window->ShownText(kLiabAccountField).c_str(), Account_GetNumberText(bank_, true).c_str());
  }
  PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
  Settle();
  SetAlertResponder(nullptr);
}


// The first lines of a payment as the books hold them: the account each
// is posted on and its amount (a credit negative), and the payment's
// number.
struct PostedPayment {
  std::vector<std::pair<std::int32_t, double>> lines;
  std::string number;
};
PostedPayment ReadPayment(std::int32_t first) {
  PostedPayment posted;
  // Goes through the transaction's lines in order, so lines[0] is the payment itself and the ones
  // after it are what it pays. The number is taken from the first line only.
  for (const std::int32_t id : TransactionLineIds(first)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    const double amount = GetField<double>(r, journal::kAmount);
    const bool credit = (journal::Flags(r) & journal::kCredit) != 0;
    posted.lines.emplace_back(GetField<std::int32_t>(r, journal::kAccount), credit ? -amount : amount);
    if (id == first) {
      // One byte longer than the stored field, which need not end in a zero.
      char reference[journal::kReferenceLength + 1] = {};
      std::memcpy(reference, r + journal::kReference, journal::kReferenceLength);
      posted.number = reference;
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return posted;
}

// A new payment is paid from the account payroll checks are written on,
// without one from the first bank account, unless another is typed: an
// account that is no bank account, or an inactive one, is not taken. The check is written on the account chosen, with that account's
// next check number, and waits there to be printed. Reopened while it may
// be changed, another account typed moves the payment to it; once it may
// only be reversed its account is closed.
TEST_F(PayEmployeeWindowTest, ALiabilityCheckIsWrittenOnTheBankAccountChosen) {
  const bool payrollAvailable = PayrollAvailable;
  PayrollAvailable = true;
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  // Numbered above the fixture's 1100, so bank_ stays the first bank account and a new payment
  // starts on it.
  const std::int32_t savings = BankAccount(1150);
  // The number set is the last one used: from 3000 the account offers 3001, and from 700 the other
  // one offers 701.
  Account_SetNextChequeNumber(savings, "3000");
  const std::int32_t closed = BankAccount(1160);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, closed, account::kSize);
  PutField<std::int16_t>(r, account::kInactive, 1);
  ReleaseRecord(kRecordTypeAccount, closed);
  Account_SetNextChequeNumber(bank_, "700");
  EndUpdate();
  const std::int32_t taxLine = TransactionLineIds(RecordPaycheck())[2];
  const std::int32_t kind = kPayLiabilitiesKind;
  auto* window = Show<PayLiabilitiesWindow>(kind, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Model().account, bank_) << "the first bank account";
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_TRUE(window->Tick(0, true));
  const auto number = [](std::int32_t account) { return std::string(Account_GetNumberText(account, true).c_str()); };
  const auto typeAccount = [&](std::int32_t account) {
    // A refused account leaves its field in edit, so the field is opened only when it is not open
    // already. Opening it twice is avoided that way.
    CurrentWindow = window->ControllerWindowIndex();
    if (AppWindows[CurrentWindow].editFieldId != kLiabAccountField) {
      ASSERT_TRUE(window->BeginEditField(kLiabAccountField));
    }
    TypeOverEdit(window, number(account).c_str());
    ClearAppEventQueues();  // the lookup list a refused account opens
  };
  // Two refusals and then one account that is taken. The refused ones must leave both the account
  // and the check number as they were. The last row leaves the window on the savings account for
  // the recording below.
  const struct {
    const char* what;
    std::int32_t typed;
    bool taken;
  } cases[] = {{"an expense account", expense_, false}, {"an inactive bank account", closed, false},
               {"another bank account", savings, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    typeAccount(c.typed);
    EXPECT_EQ(window->Model().account, c.taken ? savings : bank_);
    EXPECT_EQ(window->ShownText(kLiabAccountField).c_str(), number(c.taken ? savings : bank_));
    EXPECT_STREQ(window->ShownText(kLiabNumberField).c_str(), c.taken ? "3001" : "701") << "its next check";
  }
  const double bank = AccountBalance(bank_), saved = AccountBalance(savings);
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->Record());
  Settle();
  EXPECT_DOUBLE_EQ(AccountBalance(savings), saved - 120.00);
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
  EXPECT_DOUBLE_EQ(AccountBalance(payable_), 0);
  const std::int32_t payment = FirstLiabilityPayment();
  // Checks the posting as it stands in the journal: the first line credits 120.00 to the savings
  // account under that account's number.
  PostedPayment posted = ReadPayment(payment);
  EXPECT_EQ(posted.number, "3001") << "the chosen account's next check";
  ASSERT_FALSE(posted.lines.empty());
  EXPECT_EQ(posted.lines[0], std::make_pair(savings, -120.00));
  // Recording 3001 moves this account on to 3002. The number 701, shown earlier for the other
  // account, was not used up by being shown.
  EXPECT_EQ(GetNextChequeNumber(savings), 3002);
  EXPECT_EQ(GetNextChequeNumber(bank_), 701) << "the other account's checks untouched";
  const std::vector<std::int32_t> waiting = ChecksWaiting(savings);
  EXPECT_NE(std::find(waiting.begin(), waiting.end(), payment), waiting.end()) << "a check to print";

  window = Show<PayLiabilitiesWindow>(kind, payment);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Model().mode, kPaycheckStateChangeable);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_EQ(window->ShownText(kLiabAccountField).c_str(), number(savings));
  EXPECT_TRUE(FieldEnabled(kLiabAccountField));
  // Moving a recorded check changes its account but not its number: the paper check is 3001
  // already, so it does not become 701.
  typeAccount(bank_);
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->Record());
  Settle();
  EXPECT_EQ(FindWindowSlot(kind), -1);
  EXPECT_EQ(LiabilityPayments().size(), 1u) << "moved, not copied";
  posted = ReadPayment(FirstLiabilityPayment());
  ASSERT_FALSE(posted.lines.empty());
  EXPECT_EQ(posted.lines[0], std::make_pair(bank_, -120.00));
  EXPECT_EQ(posted.number, "3001") << "the check keeps its number";
  // The savings account is back where it was before the payment and the bank has paid instead, so
  // the old posting was taken out in full.
  EXPECT_DOUBLE_EQ(AccountBalance(savings), saved);
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank - 120.00);
  EXPECT_DOUBLE_EQ(AccountBalance(payable_), 0) << "the tax stays paid";
  const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, taxLine, journal::kSize);
  EXPECT_EQ(GetField<std::int16_t>(line, journal::kPaymentStatus), kLiabilityPaid);
  ReleaseRecord(kRecordTypeJournal, taxLine);

  SetChangeable(false);
  window = Show<PayLiabilitiesWindow>(kind, FirstLiabilityPayment());
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_EQ(window->ShownText(kLiabAccountField).c_str(), number(bank_));
  EXPECT_FALSE(FieldEnabled(kLiabAccountField)) << "only to be reversed";
  PostAppEvent(kCloseKindQueue, kind);
  Settle();

  ASSERT_TRUE(BeginUpdate());
  // With the payroll check account linked, a new payment starts on it although another bank
  // account has the lower number.
  SetCompanyLinkedAccount(20, savings);
  EndUpdate();
  window = Show<PayLiabilitiesWindow>(kind, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Model().account, savings) << "the account of payroll checks";
  PostAppEvent(kCloseKindQueue, kind);
  Settle();
  PayrollAvailable = payrollAvailable;
}

// The account paid from is in the company's currency: a bank account kept
// in another currency is refused with its message when typed. An account
// removed meanwhile stops Record with its message, the accounts of the
// set-up being opened to make one.
TEST_F(PayEmployeeWindowTest, ALiabilityPaymentRefusesAForeignOrMissingAccount) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  EndUpdate();
  // The rate of 1 marks the dollar as the company's own currency here, and the euro stands for a
  // foreign one.
  MakeTestCurrency("USD", 1);
  const std::int32_t euro = MakeTestCurrency("EUR", 1.25);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t euroBank = BankAccount(1170);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, euroBank, account::kSize);
  PutField<std::int32_t>(r, account::kCurrency, euro);
  ReleaseRecord(kRecordTypeAccount, euroBank);
  EndUpdate();
  // The account's currency was written straight into its record, so the cached currency data is
  // dropped before a window uses it.
  FlushCurrencyCache();
  RecordPaycheck();
  static std::vector<std::string> said;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    said.emplace_back(GetParamText(0).c_str());
    return 1;
  });
  auto* window = ShowMarchTaxesTicked();
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->BeginEditField(kLiabAccountField));
  said.clear();
  EXPECT_FALSE(TypeOverEdit(window, Account_GetNumberText(euroBank, true).c_str()));
  EXPECT_EQ(said, std::vector<std::string>{GetIndString(16500, 38).c_str()});
  EXPECT_EQ(window->Model().account, bank_);
  ClearAppEventQueues();
  CurrentWindow = window->ControllerWindowIndex();
  // Typing the account it already had ends the refused edit, so that Record below is not stopped
  // by the open field.
  TypeOverEdit(window, Account_GetNumberText(bank_, true).c_str());

  ASSERT_TRUE(BeginUpdate());
  // Removes the account while the window is open on it, as another window could. Record has to
  // look the account up again and not trust what it read on opening.
  DeleteRecord(kRecordTypeAccount, bank_);
  EndUpdate();
  said.clear();
  ClearAppEventQueues();
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_FALSE(window->Record());
  ProgramFailureFlag = 0;
  EXPECT_EQ(said, std::vector<std::string>{GetIndString(16500, 37).c_str()});
  EXPECT_TRUE(LiabilityPayments().empty());
  EXPECT_TRUE(window->Rows().ticked.at(0)) << "the window as it was";
  SetAlertResponder(nullptr);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefMultiCurrency, 0);
  EndUpdate();
  FlushCurrencyCache();
}

// A payment that may only be reversed is reversed by a transaction that is
// no check: it takes the next spend number, not the account's next check,
// and the account's checks go on from the payment's own number.
TEST_F(PayEmployeeWindowTest, ALiabilityPaymentsReversalTakesNoCheckNumber) {
  SetChangeable(false);
  ASSERT_TRUE(BeginUpdate());
  Account_SetNextChequeNumber(bank_, "700");
  EndUpdate();
  RecordPaycheck();
  const std::int32_t kind = kPayLiabilitiesKind;
  auto* window = ShowMarchTaxesTicked();
  ASSERT_NE(window, nullptr);
  const double bank = AccountBalance(bank_);
  ASSERT_TRUE(window->Record());
  Settle();
  const std::int32_t payment = FirstLiabilityPayment();
  ASSERT_EQ(ReadPayment(payment).number, "701");
  // Read before the reversal is recorded, since recording uses the number up and the next one
  // would be different.
  const std::string spend = FormatNextDocumentNumber(kDocumentSpend);
  window = Show<PayLiabilitiesWindow>(kind, payment);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Model().mode, kPaycheckStateFixed);
  ASSERT_TRUE(window->DeleteOrReverse());
  window->CommitCurrentField(0);  // the reversal's date as proposed
  ASSERT_TRUE(window->Record());
  Settle();
  const std::vector<std::int32_t> payments = LiabilityPayments();
  // Both stand in the journal: the payment first and, with the higher ids, its reversal last.
  ASSERT_EQ(payments.size(), 2u);
  const PostedPayment reversal = ReadPayment(payments.back());
  EXPECT_EQ(reversal.number, spend) << "the next spend number";
  // The payment took 701, so 702 is next, and it still is after the reversal.
  EXPECT_EQ(GetNextChequeNumber(bank_), 702) << "the account's checks untouched";
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, payments.back(), journal::kSize);
  EXPECT_EQ(GetField<std::int32_t>(r, journal::kPaymentMethod), 2) << "paid by the second method";
  ReleaseRecord(kRecordTypeJournal, payments.back());
  const std::vector<std::int32_t> waiting = ChecksWaiting(bank_);
  EXPECT_EQ(std::find(waiting.begin(), waiting.end(), payments.back()), waiting.end()) << "no check to print";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
}

// A vendor's first address comes with it as the pay-to block; the address
// pop-up puts another of its addresses there, and the block may be typed
// over. The payment keeps the block it was recorded with, shows it when
// reopened and keeps a new one typed then. A payment grouped with
// electronic payments, no check, has no block.
TEST_F(PayEmployeeWindowTest, ALiabilityCheckKeepsThePayToAddressChosenOrTyped) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t vendor = 0;
  CreateCard(&vendor, 2, "Tax Office", "", false, false, false);
  std::int32_t addresses[2] = {};
  for (std::int16_t n = 0; n < 2; ++n) {
    // The first call passes 0 and gets the id of a new text. The second passes that id, so the
    // town becomes the second line of the same address.
    addresses[n] = SetType18Text(1, kRecordTypeCard, vendor, 0, n == 0 ? "1 Main St" : "PO Box 7");
    addresses[n] = SetType18Text(2, kRecordTypeCard, vendor, addresses[n], "Springfield");
  }
  std::uint8_t* r = UseRecord(kRecordTypeCard, vendor);
  PutField<std::int32_t>(r, card_text::kAddressIds, addresses[0]);
  // The ids of a card's addresses lie one after another, four bytes each, so this is the second.
  PutField<std::int32_t>(r, card_text::kAddressIds + 4, addresses[1]);
  ReleaseRecord(kRecordTypeCard, vendor);
  EndUpdate();
  RecordPaycheck();
  const std::int32_t kind = kPayLiabilitiesKind;
  auto* window = ShowMarchTaxesTicked();
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_STREQ(window->ShownText(kLiabAddressLabelField).c_str(), "Address:");
  EXPECT_FALSE(FieldEnabled(kLiabAddressChoiceField)) << "no payee, no addresses to choose";
  ASSERT_TRUE(window->BeginEditField(kLiabPayeeField));
  ASSERT_TRUE(TypeOverEdit(window, "Tax Office"));
  ASSERT_EQ(window->Model().payee, vendor);
  // The block is made of the payee's name and the address lines, joined by carriage return and
  // line feed. Choosing the payee fills it without a further step.
  EXPECT_EQ(window->Model().address, "Tax Office\r\n1 Main St\r\nSpringfield");
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_TRUE(FieldEnabled(kLiabAddressChoiceField));

  // The pop-up clicked and its second item taken by the keyboard.
  const win::RECT rect = GetFieldRectById(kLiabAddressChoiceField, CurrentWindow);
  win::POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  win::ClientToScreen(AppWindows[CurrentWindow].hwnd, &p);
  win::headless::Click(p);
  win::headless::PressKey(win::VK_HOME);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_EQ(window->Model().addressIndex, 1);
  EXPECT_EQ(window->Model().address, "Tax Office\r\nPO Box 7\r\nSpringfield");
  EXPECT_STREQ(window->ShownText(kLiabAddressChoiceField).c_str(), "Address 2");
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_EQ(AppWindows[CurrentWindow].editFieldId, kLiabAddressField) << "the block is edited next";
  // Typed into the block that the pop-up left in edit. From here on the block is free text and no
  // longer any address of the card.
  ASSERT_TRUE(TypeOverEdit(window, "Tax Office, Box 12"));
  EXPECT_EQ(window->Model().address, "Tax Office, Box 12");
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kind)].hwnd,
                                           window_test::PicturePath("pay_liabilities_address.png").c_str()));
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->Record());
  Settle();

  LiabilityPaymentModel stored;
  LiabilityRows none;
  // Loaded from the books without a window, to see what was stored and not what a window would
  // fill in from the card.
  ASSERT_TRUE(LiabilityPayment_Load(&stored, FirstLiabilityPayment()));
  EXPECT_EQ(stored.address, "Tax Office, Box 12");
  LiabilityPayment_Free(&stored, &none);
  window = Show<PayLiabilitiesWindow>(kind, FirstLiabilityPayment());
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_STREQ(window->ShownText(kLiabAddressField).c_str(), "Tax Office, Box 12");
  ASSERT_TRUE(FieldEnabled(kLiabAddressField));
  ASSERT_TRUE(window->BeginEditField(kLiabAddressField));
  ASSERT_TRUE(TypeOverEdit(window, "Tax Office, Box 40"));
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->Record());
  Settle();
  // Posted anew and not added: there is still a single payment, and its block is the new one.
  ASSERT_EQ(LiabilityPayments().size(), 1u);
  ASSERT_TRUE(LiabilityPayment_Load(&stored, FirstLiabilityPayment()));
  EXPECT_EQ(stored.address, "Tax Office, Box 40") << "the changed block posted anew";
  LiabilityPayment_Free(&stored, &none);

  const std::int32_t clearing = Account(0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(3, clearing);
  SetPreferenceFlag(958, 1);
  EndUpdate();
  RecordPaycheck();
  window = Show<PayLiabilitiesWindow>(kind, 0);
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->BeginEditField(kLiabPayeeField));
  ASSERT_TRUE(TypeOverEdit(window, "Tax Office"));
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->ChooseRoute(kRouteElectronic));
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_FALSE(FieldEnabled(kLiabAddressField)) << "grouped with electronic payments";
  EXPECT_STREQ(window->ShownText(kLiabAddressField).c_str(), "");
  EXPECT_STREQ(window->ShownText(kLiabAddressLabelField).c_str(), "");
  // Goes back to the account before closing, because the window keeps its last route for the
  // company.
  ASSERT_TRUE(window->ChooseRoute(kRouteFromAccount));
  PostAppEvent(kCloseKindQueue, kind);
  Settle();
}

// Record with nothing owed to pay asks first, naming the check number the
// payment would take: Cancel records nothing, OK records the check for no
// amount with that number. Ticked rows owing less than nothing are refused
// with their message and unticked, their lines no longer reserved.
TEST_F(PayEmployeeWindowTest, ALiabilityPaymentOfNothingIsAskedAboutAndOneOfLessIsRefused) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  Account_SetNextChequeNumber(bank_, "700");
  EndUpdate();
  RecordPaycheck();
  static std::vector<std::string> said;
  static std::int16_t answer = 1;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    said.emplace_back(GetParamText(0).c_str());
    return answer;
  });
  // The whole question is written out because the number in it is what matters: 701, the next
  // after the 700 set above.
  const std::string question = "Nothing has been entered for this payment. Record it anyway with number 701?";
  const std::int32_t kind = kPayLiabilitiesKind;
  auto* window = Show<PayLiabilitiesWindow>(kind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  ASSERT_EQ(LineCount(window->Rows().rows), 1);
  const double bank = AccountBalance(bank_);
  const struct {
    const char* what;
    std::int16_t answer;
    bool records;
  } cases[] = {{"cancelled", 2, false}, {"gone on with", 1, true}};
  // The cancelled case comes first and must use up neither the payment nor its number. The same
  // question with 701 in it is then expected again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    said.clear();
    answer = c.answer;
    CurrentWindow = window->ControllerWindowIndex();
    EXPECT_EQ(window->Record(), c.records);
    ProgramFailureFlag = 0;
    Settle();
    EXPECT_EQ(said, std::vector<std::string>{question});
    ASSERT_EQ(LiabilityPayments().size(), c.records ? 1u : 0u);
  }
  const PostedPayment posted = ReadPayment(FirstLiabilityPayment());
  EXPECT_EQ(posted.number, "701");
  // Nothing was ticked, so no line follows the payment's own, which carries no amount. The number
  // is used up all the same.
  EXPECT_EQ(posted.lines, (std::vector<std::pair<std::int32_t, double>>{{bank_, 0.0}})) << "the check alone";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), bank);
  EXPECT_EQ(GetNextChequeNumber(bank_), 702);
  EXPECT_EQ(LineCount(window->Rows().rows), 1) << "the tax still owed";

  // A paycheck giving back more tax than another withheld.
  PaycheckModel model;
  // Reworks the built paycheck into one that gives tax back: the tax line is debited 150.00 and
  // the net pay is 800.00 + 150.00 = 950.00. With the 120.00 still owed, the row comes to -30.00.
  BuildPaycheck(&model);
  lines_[0].credit = 950.00;
  lines_[2].credit = 0;
  lines_[2].debit = 150.00;
  ASSERT_NE(RecordPaycheckInUpdate(model, lines_), 0);
  const double paid = AccountBalance(bank_);
  // The window listed its rows before this paycheck existed. Another range and then the old one
  // make it look again, and the paycheck's date lies in both.
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 30));
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));  // listed again
  ASSERT_EQ(LineCount(window->Rows().rows), 1);
  EXPECT_STREQ(window->ShownText(kGridFirstCellId + kLiabColumnAmount).c_str(), "(30.00)");
  ASSERT_TRUE(window->Tick(0, true));
  said.clear();
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_FALSE(window->Record());
  ProgramFailureFlag = 0;
  EXPECT_EQ(said, std::vector<std::string>{GetIndString(16500, 46).c_str()});
  EXPECT_FALSE(window->Rows().ticked.at(0)) << "unticked";
  EXPECT_DOUBLE_EQ(window->Model().amount, 0);
  EXPECT_EQ(LiabilityPayments().size(), 1u) << "nothing more recorded";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), paid);
  // The list behind the rows names the paychecks' tax lines by their journal ids in valueA. Both
  // lines must be unpaid again, because a line left reserved could not be paid later.
  for (std::int32_t i = 0; i < LineCount(window->Model().liabilities); ++i) {
    const std::int32_t id = window->Model().liabilities[i].valueA;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    EXPECT_EQ(GetField<std::int16_t>(r, journal::kPaymentStatus), kLiabilityUnpaid) << "no longer reserved";
    ReleaseRecord(kRecordTypeJournal, id);
  }
  SetAlertResponder(nullptr);
}

// Records changed in other windows: a vendor payee in the company's
// currency passes; one that took another currency is taken off the payment
// with its message, the window kept. A stored payment whose changeability
// turned over closes the window with its conflict, and so does a payee
// that is no longer a vendor.
TEST_F(PayEmployeeWindowTest, ALiabilityPaymentWindowChecksWhatOtherWindowsChanged) {
  SetChangeable(true);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  std::int32_t vendor = 0;
  CreateCard(&vendor, 2, "Tax Office", "", false, false, false);
  EndUpdate();
  MakeTestCurrency("USD", 1);
  const std::int32_t euro = MakeTestCurrency("EUR", 1.25);
  // Writes one field of the vendor's card in an update of its own, as another window would. The
  // currency takes 32 bits and the card's type 16, which wide tells apart, and the cached currency
  // data is dropped after each write.
  auto setCard = [vendor](std::int32_t offset, std::int32_t value, bool wide) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, vendor, card::kRecordLength);
    if (wide) PutField<std::int32_t>(r, offset, value);
    else PutField<std::int16_t>(r, offset, static_cast<std::int16_t>(value));
    ReleaseRecord(kRecordTypeCard, vendor);
    EndUpdate();
    FlushCurrencyCache();
  };
  RecordPaycheck();
  static std::vector<std::string> said;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    said.emplace_back(GetParamText(0).c_str());
    return 1;
  });
  const std::int32_t kind = kPayLiabilitiesKind;
  auto* window = ShowMarchTaxesTicked();
  ASSERT_NE(window, nullptr);
  TypeAndLeave(kind, kLiabDateField, FormatDate(DayNumberOf(kYear, 3, 31), 0).c_str());
  auto choosePayee = [&window] {
    CurrentWindow = window->ControllerWindowIndex();
    ASSERT_TRUE(window->BeginEditField(kLiabPayeeField));
    ASSERT_TRUE(TypeOverEdit(window, "Tax Office"));
    CurrentWindow = window->ControllerWindowIndex();
  };
  choosePayee();
  ASSERT_EQ(window->Model().payee, vendor);
  said.clear();
  // The refresh returns 1 when the window stays and 0 when it closes. Here nothing has changed, so
  // nothing may be said.
  EXPECT_EQ(window->OnRefresh(), 1);
  EXPECT_TRUE(said.empty()) << "a vendor of the company's currency";

  setCard(card::kCurrency, euro, true);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_EQ(window->OnRefresh(), 1);
  ProgramFailureFlag = 0;
  EXPECT_EQ(said, std::vector<std::string>{GetIndString(16500, 47).c_str()});
  // A foreign currency costs the payment its payee but not its window, unlike the conflicts
  // further down, which close it.
  EXPECT_EQ(window->Model().payee, 0) << "taken off the payment";
  Settle();
  EXPECT_TRUE(IsKindOpen(kind));
  // Puts the card back to no currency of its own, so that the same vendor can be chosen and the
  // payment recorded.
  setCard(card::kCurrency, 0, true);
  choosePayee();
  ASSERT_TRUE(window->Record());
  Settle();
  const std::int32_t payment = FirstLiabilityPayment();
  ASSERT_NE(payment, 0);
  PostAppEvent(kCloseKindQueue, kind);
  Settle();

  // Two cases turn the preference over after the payment was shown, once in each direction. The
  // third leaves the preference alone and makes the vendor a customer.
  const struct {
    const char* what;
    bool changeableWhenShown;
    bool vendorAfter;
    std::int16_t item;
    const char* why;
  } cases[] = {
      {"may no longer be changed", true, true, 45, ""},
      {"may be changed now", false, true, 45, ""},
      {"payee no longer a vendor", true, false, 49, "Another user has changed this record."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetChangeable(c.changeableWhenShown);
    window = Show<PayLiabilitiesWindow>(kind, payment);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Model().payee, vendor);
    // Set for the first time before Show, to give the payment its mode, and now again to make the
    // books disagree with it.
    SetChangeable(c.vendorAfter ? !c.changeableWhenShown : c.changeableWhenShown);
    if (!c.vendorAfter) setCard(card::kType, card::kCustomer, false);
    said.clear();
    CurrentWindow = window->ControllerWindowIndex();
    EXPECT_EQ(window->OnRefresh(), 0);
    ProgramFailureFlag = 0;
    ASSERT_FALSE(said.empty());
    // The message is put together from the conflict's own text, the notice that the window closes,
    // and a reason that is empty when just the mode has changed.
    EXPECT_EQ(said.front(), std::string(GetIndString(16500, c.item).c_str()) +
                                " The Pay Liabilities window will close. " + c.why);
    Settle();
    EXPECT_FALSE(IsKindOpen(kind)) << "closed";
    // Makes the card a vendor again, whatever the case did to it, since the next case expects the
    // payment to open with this payee.
    setCard(card::kType, card::kVendor, false);
  }
  EXPECT_EQ(LiabilityPayments(), std::vector<std::int32_t>{payment}) << "the payment untouched";

  // A new payment this time. The payee's card is deleted, not changed, and the same conflict must
  // give the other reason.
  window = Show<PayLiabilitiesWindow>(kind, 0);
  ASSERT_NE(window, nullptr);
  choosePayee();
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, vendor);
  EndUpdate();
  said.clear();
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_EQ(window->OnRefresh(), 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(said, std::vector<std::string>{std::string(GetIndString(16500, 49).c_str()) +
                                           " The Pay Liabilities window will close. Another user has deleted this record."});
  Settle();
  EXPECT_FALSE(IsKindOpen(kind)) << "closed: the payee was removed";
  SetAlertResponder(nullptr);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefMultiCurrency, 0);
  EndUpdate();
  FlushCurrencyCache();
}

// The forms a window hands to the printed forms, as (form type, record).
std::vector<std::pair<std::int32_t, std::int32_t>>& HandedForms() {
  // Kept in a function because the print callback captures nothing and the list has to outlive the
  // call.
  static std::vector<std::pair<std::int32_t, std::int32_t>> handed;
  return handed;
}

// Print refuses a new payment with nothing ticked and a payment that is no
// check. A new payment is recorded first when the user agrees, and the
// window closes; a stored payment prints as it stands, or recorded anew
// when it was changed. Each prints the check form of the payment recorded.
TEST_F(PayEmployeeWindowTest, PrintingALiabilityCheckRecordsThePaymentFirst) {
  // The payment's date is no later than today, run alone too; today is
  // given back as the tests before this one left it.
  struct TodayAtTheYearsEnd {
    DayNumber saved = TodayDayNumber;
    TodayAtTheYearsEnd() { TodayDayNumber = DayNumberOf(kYear, 12, 31); }
    ~TodayAtTheYearsEnd() { TodayDayNumber = saved; }
  } today;
  SetChangeable(true);
  RecordPaycheck();
  PrintMenuServices services;
  // Takes the place of the printing itself: what would go to the printer is written down as the
  // form's type and the record.
  services.printFormForRecord = [](std::int32_t form, std::int32_t record) { HandedForms().emplace_back(form, record); };
  SetPrintMenuServices(services);
  HandedForms().clear();
  static std::vector<std::string> said;
  static std::int16_t answer = 1;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    said.emplace_back(GetParamText(0).c_str());
    return answer;
  });
  auto text = [](std::int16_t item) { return std::string(GetIndString(16500, item).c_str()); };
  const std::int32_t kind = kPayLiabilitiesKind;
  auto* window = Show<PayLiabilitiesWindow>(kind, 0);
  ASSERT_NE(window, nullptr);
  window->SetDates(DayNumberOf(kYear, 3, 1), DayNumberOf(kYear, 3, 31));
  window->SetType(kLiabilitiesTaxes);
  TypeAndLeave(kind, kLiabDateField, FormatDate(DayNumberOf(kYear, 3, 31), 0).c_str());
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_FALSE(window->Print());
  ProgramFailureFlag = 0;
  EXPECT_EQ(said, std::vector<std::string>{text(44)}) << "nothing ticked";

  ASSERT_TRUE(window->Tick(0, true));
  // Both cases ask whether to record. Declining brings a second message and prints nothing, while
  // agreeing records the payment and prints it. The declined case goes first, as the window is
  // closed after the other.
  const struct {
    const char* what;
    std::int16_t answer;
    std::vector<std::string> said;
    bool prints;
  } cases[] = {{"not recorded", 2, {text(36), text(35)}, false}, {"recorded", 1, {text(36)}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    said.clear();
    answer = c.answer;
    CurrentWindow = window->ControllerWindowIndex();
    EXPECT_EQ(window->Print(), c.prints);
    ProgramFailureFlag = 0;
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(LiabilityPayments().size(), c.prints ? 1u : 0u);
  }
  Settle();
  EXPECT_FALSE(IsKindOpen(kind)) << "closed once recorded";
  const std::int32_t payment = FirstLiabilityPayment();
  using Handed = std::vector<std::pair<std::int32_t, std::int32_t>>;
  // One form, type 0, for the id the recording gave. It could not have been known before the
  // payment was recorded.
  EXPECT_EQ(HandedForms(), (Handed{{0, payment}}));

  HandedForms().clear();
  said.clear();
  window = Show<PayLiabilitiesWindow>(kind, payment);
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_TRUE(window->Print());
  EXPECT_TRUE(said.empty());
  EXPECT_EQ(HandedForms(), (Handed{{0, payment}})) << "unchanged: as it is stored";
  // An edit makes the stored payment differ from the books. Print then has to post it anew, so the
  // form must name the new id and not the one the window was opened with.
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->BeginEditField(kLiabMemoField));
  ASSERT_TRUE(TypeOverEdit(window, "March taxes"));
  HandedForms().clear();
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_TRUE(window->Print());
  Settle();
  const std::vector<std::int32_t> payments = LiabilityPayments();
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(HandedForms(), (Handed{{0, payments.front()}})) << "the payment posted anew";
  EXPECT_FALSE(IsKindOpen(kind));

  SetChangeable(false);
  window = Show<PayLiabilitiesWindow>(kind, payments.front());
  ASSERT_NE(window, nullptr);
  // Starts the reversal without recording it. Print must refuse it and must not record it on the
  // way.
  ASSERT_TRUE(window->DeleteOrReverse());
  HandedForms().clear();
  said.clear();
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_FALSE(window->Print());
  ProgramFailureFlag = 0;
  EXPECT_EQ(said, std::vector<std::string>{text(35)}) << "a reversal is no check";
  EXPECT_TRUE(HandedForms().empty());
  EXPECT_EQ(LiabilityPayments().size(), 1u) << "the reversal not recorded";
  PostAppEvent(kCloseKindQueue, kind);
  answer = 1;
  Settle();
  SetAlertResponder(nullptr);
  // Puts empty services back, so that later tests do not write into the list of this one.
  SetPrintMenuServices(PrintMenuServices{});
}

}  // namespace

// Net pay shows for a paycheck paid out by cheque, for a deposit and for an
// electronic paycheck, which has no cheque of its own; a paycheck with
// neither flag and another method shows none.
TEST_F(PaycheckDetailsWindowTest, NetPayShowsForAChequeADepositAndAnElectronicPaycheck) {
  const struct {
    const char* what;
    std::int32_t method;
    bool cheque, deposit;
    const char* shown;
  } cases[] = {
      {"cheque", 1, true, false, "680.00"},
      {"electronic", kPayMethodElectronic, false, false, "680.00"},
      {"electronic with the cheque flag", kPayMethodElectronic, true, false, "680.00"},
      {"deposit", 1, false, true, "680.00"},
      {"cash without either flag", 0, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaycheckModel model;
    BuildPaycheck(&model);
    model.payMethod = c.method;
    model.chequeFlag = c.cheque;
    model.depositFlag = c.deposit;
    // The way of payment is held both in the model and on the payment line, so the two flags are
    // set in both places before recording.
    lines_[0].flagF = c.cheque ? 1 : 0;
    lines_[0].flagG = c.deposit ? 1 : 0;
    // An electronic paycheck is recorded with the deposits of the card's accounts, the others
    // without any.
    const std::int32_t first = c.method == kPayMethodElectronic ? RecordIntoTheCardsAccounts(&model)
                                                                 : RecordPaycheckInUpdate(model, lines_);
    ASSERT_NE(first, 0);
    auto* pay = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
    ASSERT_NE(pay, nullptr);
    EXPECT_STREQ(pay->ShownText(kPayNetField).c_str(), c.shown) << "recorded";
    pay->Cancel();
    Settle();
  }
  // The same rule before anything is recorded: staged by a run, an electronic paycheck has neither
  // flag and still shows its net pay.
  PayRunLine line;
  PayEmployeeWindow* pay = ShowRunLine(&line, kPayMethodElectronic);
  ASSERT_NE(pay, nullptr);
  EXPECT_STREQ(pay->ShownText(kPayNetField).c_str(), "680.00") << "staged by a run";
  pay->Cancel();
  Settle();
  Free(&line);
}

// The reversal of an electronic paycheck takes the money back into the
// clearing account; it deposits nothing into the employee's bank accounts,
// so it keeps no deposit split record, and the paycheck keeps its own.
TEST_F(PaycheckDetailsWindowTest, AReversedElectronicPaycheckKeepsOneDepositRecordAndTheBooksBack) {
  SetChangeable(false);
  // bank_ is the clearing account of this fixture, so its balance before the paycheck is the one
  // the reversal has to restore.
  const double clearing = AccountBalance(bank_);
  PaycheckModel model;
  BuildPaycheck(&model);
  model.payMethod = kPayMethodElectronic;
  const std::int32_t first = RecordIntoTheCardsAccounts(&model);
  ASSERT_NE(first, 0);
  ASSERT_EQ(GetRecordCount(kRecordTypeBankDetails), 1);
  auto* pay = Show<PayEmployeeWindow>(kPayEmployeeWindowKind, first);
  ASSERT_NE(pay, nullptr);
  ASSERT_TRUE(pay->DeleteOrReverse());
  // The reversal shows the same amount with the other sign, in parentheses, before it is recorded.
  EXPECT_STREQ(pay->ShownText(kPayNetField).c_str(), "(680.00)") << "the reversal's net pay comes back";
  ASSERT_TRUE(pay->Ok());
  Settle();
  EXPECT_EQ(GetRecordCount(kRecordTypeBankDetails), 1) << "only the paycheck's deposits";
  EXPECT_DOUBLE_EQ(AccountBalance(bank_), clearing);
  // Read through the original paycheck's first line, to see that the reversal has neither taken
  // over its deposit record nor emptied it.
  const auto stored = StoredDeposits(first);
  EXPECT_EQ(stored->count, 2) << "the paycheck's own deposits stay";
  EXPECT_EQ(stored->entries[1].accountNumber, "5550002");
}
