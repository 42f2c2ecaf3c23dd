// The Process Payroll window: Next builds the run of the chosen frequency
// and lists its paychecks, a row unticked leaves its net pay out of the
// total and its paycheck out of the recording, and the last step shows what
// was paid and closes.
#include "payroll/process_payroll_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "core/alerts.h"
#include "core/port_text_style.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "forms/batch_window.h"
#include "forms/form_field_table.h"
#include "forms/form_printing.h"
#include "forms/pdf_words.h"
#include "objects/account_balances.h"
#include "objects/batch_selection.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/user_restrictions.h"
#include "objects/linked_accounts.h"
#include "objects/context_menus.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/step_progress_window.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll/pay_employee_window.h"
#include "payroll/pay_periods_window.h"
#include "payroll/pay_run_building.h"
#include "payroll/payroll_intro_window.h"
#include "payroll/pay_run_report_rows.h"
#include "windows/progress_window.h"
#include "payroll/pay_run_selection.h"
#include "payroll/recorded_paycheck.h"
#include "payroll/payroll_start_window.h"
#include "timebilling/activity_slip_record.h"
#include "payroll/payroll_category_creation.h"
#include "payroll_window_fixture.h"
#include "reports/fields/field_registration.h"
#include "services/printing_manager.h"
#include "temp_folder.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"
#include "windows/wrapped_text_ink.h"

namespace datatest {
namespace {

// SetUp makes this the payroll year and puts today inside it, so a run opened by a test has a
// payment date the selection check accepts; a date in kYear + 1 is refused with code 11.
constexpr std::int16_t kYear = 2005;
// An offset into the company record, handed to SetCompanyLong. The hourly wage sits in the next
// 32-bit field, which is why the Pay Employee test writes it at this offset plus 4.
constexpr int kBaseSalaryCategory = 296;
constexpr std::int16_t kPrefNoConfirmation = 1005;

// Gives the tests a small company on a fixed day: one salary wage, three linked accounts, a wages
// account and one tax. Employee ties new cards to these, Open shows the window through the event
// queue, and a test then steps it with Next. The ids kept in the members are valid after SetUp has
// run, so a derived fixture has to call this SetUp before it makes cards of its own.
class ProcessPayrollWindowTest : public PayrollWindowTest {
 protected:
  // The base SetUp calls this before WindowProcRegistry_Construct, so what is registered here is
  // in place when the registry is built. Both derived fixtures call it first and then add their
  // own windows, so a kind added here reaches their tests too.
  void RegisterProcedures() override {
    RegisterPayEmployeeClass();
    RegisterProcessPayrollWindow();
    RegisterPayPeriodsWindow();
    RegisterPayrollStartWindow();
    RegisterPayrollIntroWindow();
    RegisterStepProgressClass();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    // The program's date is a global that outlives the test, so the old value is kept for
    // TearDown. With 15 March as today, a weekly run covers 9 to 15 March.
    today_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(kYear, 3, 15);
    // Alerts are recorded for the tests to count. The list is shared by the tests of the process,
    // so it is emptied here, and again inside the tests just before the action whose alerts
    // matter.
    SetAlertResponder(window_test::RecordAlert);
    window_test::Alerts().clear();
    ASSERT_TRUE(BeginUpdate());
    salary_ = CreateWageCategory("Base Salary", false, false, 0, 1.0);
    SetCompanyLong(kBaseSalaryCategory, 648, salary_);
    SetCurrentPayrollYear(kYear);
    SetPreferenceFlag(kPrefNoConfirmation, 1);
    // Account is called afresh in each pass, so the three roles get three different accounts. Role
    // 20 is the one the printing fixture later looks up as the check account and numbers from.
    for (const std::int32_t role : {19, 20, 3}) SetCompanyLinkedAccount(role, Account(0));
    wages_ = Account(4);
    EndUpdate();
    // The settings are read again after the update has ended, since the base wage and the linked
    // accounts were written to the company record just above. A test that changes company fields,
    // such as the one adding an hourly wage, has to repeat this call.
    ReloadCompanySettings();
    tax_ = Tax({"ZZ  ", "ZZ  "});
  }
  // Undoes SetUp in the part that belongs to this class, then lets the base close the windows. It
  // writes today_ back whatever it holds, so it must not run when SetUp did not: today_ would
  // still be 0.
  void TearDown() override {
    TodayDayNumber = today_;
    SetAlertResponder(nullptr);
    PayrollWindowTest::TearDown();
  }

  // Makes a detail account of the classification given and returns its id. It opens no update of
  // its own, so the caller must have one open, as SetUp does; Employee differs in this.
  static std::int32_t Account(std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // Adds an employee card and returns its id. It begins and ends its own update, so it is called
  // outside one. The salary is for a year: 52000 on frequency 1 (weekly) makes 1000.00 a paycheck,
  // 26000 makes 500.00. Frequency 2 is every two weeks, 3 twice a month and 4 monthly.
  std::int32_t Employee(const char* name, std::int16_t frequency, double salary) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutFieldText(r, card::kName, name, card::kLastNameLength);
    // The pay frequency is kept in this field of an employee's card. Tests that move an employee
    // to another frequency write the same field.
    PutField<std::int16_t>(r, card::kLayout, frequency);
    PutField<double>(r, card::kSalary, salary);
    PutField<std::int32_t>(r, card::kAccount, wages_);
    // Both taxes are filled in because Next stops the run at an employee who lacks either one; the
    // card test below empties them to bring that about.
    PutField<std::int32_t>(r, card::kTaxRef312, tax_);
    PutField<std::int32_t>(r, card::kTaxRef308, tax_);
    ReleaseRecord(kRecordTypeCard, card);
    // The wage must be on the employee's own category list, not just in the company record. The
    // Pay Employee test stores this list again to swap the salary for the hourly wage.
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, {salary_});
    EndUpdate();
    return card;
  }
  // The number of journal records, taken before and after recording so that a test sees how many
  // lines a run added.
  static std::int32_t Journal() { return GetRecordCount(kRecordTypeJournal); }
  // Opens the window with the value 0, which stands for no employee. Other values mean something
  // else to this window: an employee's id hands back a changed paycheck, and a negated id takes
  // that employee out of the run.
  static ProcessPayrollWindow* Open() {
    return Show<ProcessPayrollWindow>(kProcessPayrollKind, 0);
  }

  std::int32_t salary_ = 0, wages_ = 0, tax_ = 0;
  DayNumber today_ = 0;
};

// At namespace scope so that the notice, a lambda without captures, can add to it. The test
// empties it right before installing the notice.
std::vector<std::int32_t> closedKinds;

// Weekly pay of 1000.00 for Avery and 500.00 for Blake gives the first total of 1500.00; Casey is
// paid monthly and stays out. With Blake unticked, 1000.00 and one paycheck remain to be recorded.
TEST_F(ProcessPayrollWindowTest, NextBuildsTheRunThenRecordsTheTickedPaychecksAndCloses) {
  Employee("Avery", 1, 52000);
  const std::int32_t blake = Employee("Blake", 1, 26000);
  Employee("Casey", 4, 60000);
  auto* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Step(), 0);
  EXPECT_EQ(RecordListCount(kPayRunEmployees), 0) << "nobody is listed before Next";
  EXPECT_EQ(window->Run().periodStart, DayNumberOf(kYear, 3, 9)) << "a week back from today";

  window->Next();
  ASSERT_EQ(window->Step(), 1);
  ASSERT_EQ(RecordListCount(kPayRunEmployees), 2) << "the weekly employees";
  EXPECT_EQ(std::string(window->FieldText(kRunNetField).c_str()), "1500.00");
  // These rows are built from the run the window holds open, so they can be built while the window
  // stands. They are freed at once because the run is about to change.
  BuildRecordList(kPayRunReportRows);
  EXPECT_EQ(RecordListCount(kPayRunReportRows), 2) << "the report rows of the open run: a salary line each";
  FreeRecordList(kPayRunReportRows);
  // Unticking a row changes the total at once, without another Next: 1500.00 less Blake's 500.00
  // leaves 1000.00. The row itself stays in the run.
  window->SetCellChecked(blake, 4001, 0);
  EXPECT_EQ(std::string(window->FieldText(kRunNetField).c_str()), "1000.00");
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kProcessPayrollKind)].hwnd,
                                           window_test::PicturePath("process_payroll_review.png").c_str()));

  const std::int32_t journal = Journal();
  closedKinds.clear();
  // The notice is installed around this one Next, so the list holds the windows closed by the
  // recording and none closed before or after it.
  SetWindowClosedNotice([](std::int32_t kind) { closedKinds.push_back(kind); });
  window->Next();
  SetWindowClosedNotice(nullptr);
  ASSERT_EQ(window->Step(), 2) << GetParamText(0).c_str();
  EXPECT_EQ(Journal(), journal + 2) << "one paycheck of two lines";
  EXPECT_EQ(CurrentProgress, nullptr) << "the recording's progress window has closed";
  EXPECT_EQ(closedKinds, std::vector<std::int32_t>{kStepProgressKind}) << "the status window hosted the progress";
  // The three counts are summed so that the check holds whichever way Avery is paid. Index 1
  // counts the paychecks paid by check, as the printing test shows.
  EXPECT_EQ(window->Run().totals.counts[0] + window->Run().totals.counts[1] + window->Run().totals.counts[2], 1);
  EXPECT_NE(std::string(window->FieldText(kRunStepField).c_str()).find("1000.00"), std::string::npos);
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kProcessPayrollKind)].hwnd,
                                           window_test::PicturePath("process_payroll_recorded.png").c_str()));

  window->Next();
  Settle();
  EXPECT_EQ(FindWindowSlot(kProcessPayrollKind), -1);
}

// The pay run report is offered, and runs on the open run, only while the
// paychecks are reviewed.
std::vector<std::pair<std::int32_t, DayNumber>> reportsRun;
// Visits the three steps in one window, comparing at each the ink drawn for the step's text with
// the same text wrapped at blanks. A difference of 0 means no word is cut. The slot is looked up
// once, as the window stays open through the loop.
TEST_F(ProcessPayrollWindowTest, TheStepTextWrapsAtBlanks) {
  Employee("Avery", 1, 52000);
  auto* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t slot = FindWindowSlot(kProcessPayrollKind);
  for (const int step : {0, 1, 2}) {
    if (step > 0) window->Next();
    ASSERT_EQ(window->Step(), step);
    Settle();
    EXPECT_EQ(window_test::WrappedTextInkDifference(slot, kRunStepField, window->FieldText(kRunStepField).c_str()), 0)
        << "step " << step;
  }
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[slot].hwnd,
                                           window_test::PicturePath("process_payroll_step_text.png").c_str()));
}

// The payroll windows' explanations are sentences: each wraps at blanks and
// shows whole in its field.
TEST_F(ProcessPayrollWindowTest, TheExplanationsWrapAtBlanks) {
  Employee("Avery", 1, 52000);
  const struct {
    const char* picture;
    std::int32_t kind;
    std::vector<std::int32_t> fields;
  } cases[] = {
      {"payroll_start_text.png", kPayrollStartKind, {102, 103, 104, 105, 106, 107, 108, 109}},
      {"load_tax_tables_text.png", kLoadTaxTablesKind, {kLoadTablesTitleField, kLoadTablesTextField}},
      {"pay_periods_text.png", kPayPeriodsKind, {100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    // The pay periods are asked for from Process Payroll.
    if (c.kind == kPayPeriodsKind) ASSERT_NE(Open(), nullptr);
    if (c.kind == kLoadTaxTablesKind) {
      OpenPayrollWindowKind(c.kind, 0);
    } else {
      PostAppEvent(kOpenKindQueue, c.kind);
    }
    Settle();
    const std::int32_t slot = FindWindowSlot(c.kind);
    ASSERT_NE(slot, -1);
    WindowController* controller = GetKindController(c.kind);
    int drawn = 0;
    for (const std::int32_t field : c.fields) {
      // The list names the fields a window may have, and those it lacks are passed over. The count
      // of fields drawn keeps a case from passing when none of them was found.
      if (FindFieldIndexById(field, slot) < 0) continue;
      ++drawn;
      EXPECT_EQ(window_test::WrappedTextInkDifference(slot, field, controller->FieldText(field).c_str()), 0) << "field " << field;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[slot].hwnd, window_test::PicturePath(c.picture).c_str()));
    // The window is made current before it is asked to close, and Settle carries the close out, so
    // the next case does not find it still open.
    CurrentWindow = slot;
    controller->PostClose();
    Settle();
  }
}

// Walks the three steps and clicks the report button at each. The payment date is read before the
// first Next, and the runner must be handed a run with that same date, together with report number
// 224.
TEST_F(ProcessPayrollWindowTest, ThePayRunReportRunsOnTheRunWhileItsPaychecksAreReviewed) {
  Employee("Avery", 1, 52000);
  SetPayRunReportRunner([](std::int32_t report, const PayRun& run) { reportsRun.emplace_back(report, run.payDate); });
  auto* window = Open();
  ASSERT_NE(window, nullptr);
  const DayNumber payDate = window->Run().payDate;
  for (const std::int32_t step : {0, 1, 2}) {
    SCOPED_TRACE(step);
    if (step > 0) window->Next();
    ASSERT_EQ(window->Step(), step);
    Settle();
    const win::HWND button = FindChildWindowById(kRunReportButton, FindWindowSlot(kProcessPayrollKind));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(win::IsWindowVisible(button) != 0, step == 1);
    reportsRun.clear();
    // The click is sent to the window's handler even at steps 0 and 2, where the button is hidden.
    // Hiding alone would not pass: the handler itself has to refuse the report there.
    window->OnItemHit(button);
    const std::vector<std::pair<std::int32_t, DayNumber>> expected =
        step == 1 ? std::vector<std::pair<std::int32_t, DayNumber>>{{224, payDate}}
                  : std::vector<std::pair<std::int32_t, DayNumber>>{};
    EXPECT_EQ(reportsRun, expected);
  }
  // The runner is taken out again so that a later test's run does not reach this test's list.
  SetPayRunReportRunner(nullptr);
}

// What the Pay Employee window would hand back: one paycheck of a net pay.
PaycheckModel workingPaycheck;
// The run is given the address of this pointer, not the block itself. The test allocates a block
// before each event and frees what is left in the pointer at the end of each case.
TransactionLine* workingLines = nullptr;
PayRunWorkingPaycheck Working() { return {&workingPaycheck, &workingLines}; }

// The second case builds on the first, so their order matters. Avery's 1000.00 becomes 750.00,
// which with Blake's 500.00 makes 1250.00 on two rows; taking Blake out then leaves one row of
// 750.00.
TEST_F(ProcessPayrollWindowTest, APaycheckHandedBackReplacesItsLineAndANegatedIdTakesTheEmployeeOut) {
  const std::int32_t avery = Employee("Avery", 1, 52000);
  const std::int32_t blake = Employee("Blake", 1, 26000);
  SetPayRunWorkingSource(Working);
  auto* window = Open();
  ASSERT_NE(window, nullptr);
  window->Next();
  ASSERT_EQ(window->Step(), 1);
  const struct {
    const char* name;
    std::int32_t parameter;
    std::int32_t rows;
    const char* net;
  } cases[] = {
      {"a changed paycheck of Avery", avery, 2, "1250.00"},
      {"Blake taken out of the run", -blake, 1, "750.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    workingPaycheck = PaycheckModel{};
    workingPaycheck.employee = avery;
    NewZeroedBlock(&workingLines, static_cast<std::int32_t>(2 * sizeof(TransactionLine)));
    workingLines[0].credit = 750.00;
    workingLines[1].payrollCategory = salary_;
    workingLines[1].debit = 750.00;
    // The paycheck must be in place before this event is handled, because the event brings just
    // the id. For Blake's negated id the working paycheck still names Avery, and the sign alone
    // makes it a removal.
    PostAppEvent(kOpenKindForValueQueue, kProcessPayrollKind, c.parameter);
    Settle();
    EXPECT_EQ(RecordListCount(kPayRunEmployees), c.rows);
    EXPECT_EQ(window->Run().lines.size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(std::string(window->FieldText(kRunNetField).c_str()), c.net);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &workingLines);
  }
  // Working hands out pointers to this file's globals, so it is uninstalled once the test is done
  // with them.
  SetPayRunWorkingSource(nullptr);
}

// Each paycheck of a weekly run opened in Pay Employee has its hours typed
// anew; OK hands it back and the run records the changed paychecks, the
// books, payroll history and net pay as the run model works them out.
TEST_F(ProcessPayrollWindowTest, PaychecksChangedInPayEmployeeAreRecordedAsTheRunModelWorksOut) {
  std::ifstream cases(std::string(ZORV_PAY_CALC_DIR) + "/pay_run_cases.tsv");
  ASSERT_TRUE(cases.good());
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t hourly = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
  // The hourly wage needs its own company field and a reload of the settings, just as SetUp does
  // for the salary; otherwise hourly workers would have no base wage to be paid by.
  SetCompanyLong(kBaseSalaryCategory + 4, 649, hourly);
  EndUpdate();
  ReloadCompanySettings();
  struct Expected {
    std::int32_t employee, category;
    double typed, net;
  };
  std::map<int, Expected> expected;
  double wages = 0, paid = 0;
  std::string kind;
  // Each row begins with a letter. W is a worker: index, hourly or not, pay, hours of a period,
  // hours to type and the net pay expected. B holds the run's wage total and the amount paid. A
  // row with another first word is read to its end and dropped.
  while (cases >> kind) {
    if (kind == "W") {
      int index = 0, isHourly = 0;
      double pay = 0, periodHours = 0;
      Expected e{};
      cases >> index >> isHourly >> pay >> periodHours >> e.typed >> e.net;
      e.employee = Employee(("Worker " + std::to_string(index)).c_str(), 1, pay);
      e.category = isHourly != 0 ? hourly : salary_;
      ASSERT_TRUE(BeginUpdate());
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, e.employee, card::kRecordLength);
      // This writes the whole flags word, not just the hourly bit, so the payment kind kept in
      // higher bits of the same word becomes 0 for these workers.
      PutField<std::uint32_t>(r, card::kFlags, isHourly != 0 ? card::kFlagHourly : 0);
      PutField<double>(r, card::kPeriodHours, periodHours);
      ReleaseRecord(kRecordTypeCard, e.employee);
      StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, e.employee, {e.category});
      EndUpdate();
      expected[index] = e;
    } else if (kind == "B") {
      cases >> wages >> paid;
    } else {
      std::getline(cases, kind);
    }
  }
  // Without this count a file cut short, or rows that no longer parse, would leave the loops below
  // with little or nothing to check and the test would still pass.
  ASSERT_EQ(expected.size(), 6u);
  auto* window = Open();
  ASSERT_NE(window, nullptr);
  window->Next();
  ASSERT_EQ(window->Step(), 1) << GetParamText(0).c_str();
  ASSERT_EQ(RecordListCount(kPayRunEmployees), 6);
  const std::int32_t bank = window->Run().lines.at(0)->lines[0].account;
  const double bankBefore = AccountBalance(bank), wagesBefore = AccountBalance(wages_);
  for (const auto& [index, e] : expected) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(window->SelectRecord(e.employee));
    ASSERT_EQ(window->OpenSelected(), 1);
    Settle();
    auto* pay = dynamic_cast<PayEmployeeWindow*>(GetKindController(kPayEmployeeWindowKind));
    ASSERT_NE(pay, nullptr) << "the run's line opens in Pay Employee";
    // A negative figure in the file means no hours are typed. Such a paycheck is still opened and
    // handed back with OK, so a hand-back without changes is covered as well.
    if (e.typed >= 0) {
      const std::int32_t slot = FindWindowSlot(kPayEmployeeWindowKind);
      ASSERT_NE(pay->BeginEditField(kGridFirstCellId + kPayColumnHours), 0);
      SetEditControlTextAndCommit(std::to_string(e.typed).c_str(), 1, slot);
      window_test::Pump();
    }
    EXPECT_TRUE(pay->Ok());
    Settle();
    EXPECT_EQ(FindWindowSlot(kPayEmployeeWindowKind), -1);
    // The row's place in the list serves as the index into the run's lines. The test relies on the
    // two being in the same order; a list sorted apart from the run would make it look at another
    // employee's paycheck.
    const std::int32_t at = FindInRecordList(e.employee, kPayRunEmployees);
    const PayRunLine& line = *window->Run().lines.at(static_cast<std::size_t>(at));
    EXPECT_NEAR(line.lines[0].credit - line.lines[0].debit, e.net, 0.001) << "the run holds the changed paycheck";
  }

  window->Next();
  ASSERT_EQ(window->Step(), 2) << GetParamText(0).c_str();
  // A set drops repeats, so six entries mean six different numbers. The placeholder must not be
  // among them, which shows that a paycheck handed back from Pay Employee was numbered at
  // recording too.
  std::set<std::string> numbers;
  for (const std::unique_ptr<PayRunLine>& line : window->Run().lines) numbers.insert(line->paycheck.reference);
  EXPECT_EQ(numbers.size(), 6u) << "each paycheck takes a number of its own, one opened in Pay Employee as well";
  EXPECT_EQ(numbers.count(ChequeNumberPlaceholder()), 0u);
  for (const auto& [index, e] : expected) {
    SCOPED_TRACE(index);
    const std::int32_t id = FindPayrollHistoryRecord(e.employee, e.category, 0);
    ASSERT_NE(id, 0);
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    double sum = 0;
    // The twelve monthly amounts are doubles 8 bytes apart. Summing them all makes the check
    // independent of the month the payment date falls in. The sum can be held against the net pay
    // because in these cases the wage is paid without deductions.
    for (int m = 0; m < 12; ++m) sum += GetField<double>(r, payroll_history::kMonthly + 8 * m);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    EXPECT_NEAR(sum, e.net, 0.001) << "the wage's payroll history";
  }
  EXPECT_NEAR(AccountBalance(wages_) - wagesBefore, wages, 0.001) << "the wage expense";
  EXPECT_NEAR(bankBefore - AccountBalance(bank), paid, 0.001) << "the pay-from account";
  char total[32];
  std::snprintf(total, sizeof(total), "%.2f", paid);
  EXPECT_NE(std::string(window->FieldText(kRunStepField).c_str()).find(total), std::string::npos)
      << window->FieldText(kRunStepField).c_str();
}

TEST_F(ProcessPayrollWindowTest, ThePayPeriodsTakeAPartAndWholePeriodsWithinAYear) {
  // The frequency here counts from 0 (0 weekly, 2 twice a month, 3 monthly), while the run's codes
  // count from 1. Numbers not typed keep their starting values, a part of 1 and no whole periods,
  // which is why typing 53 weekly periods ends as a part of 1 and 52 whole ones.
  const struct {
    const char* name;
    std::int32_t frequency;
    double part, whole;  // typed; a negative one is not typed
    double partAfter, wholeAfter;
    std::int16_t message;  // item of list 16275, 0 for none
    bool valid;
  } cases[] = {
      {"half a period alone", 0, 0.5, 0, 0.5, 0, 0, true},
      {"nothing at all is refused at OK", 0, 0, 0, 0, 0, 5, false},
      {"53 weekly periods become 52", 0, -1, 53, 1, 52, 7, true},
      {"25 twice-a-month periods become 24", 2, -1, 25, 1, 24, 7, true},
      {"a part of 1.001 is refused and the old part kept", 3, 1.001, -1, 1, 0, 6, true},
      {"a part of 1 with two whole periods", 1, 1, 2, 1, 2, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window_test::Alerts().clear();
    ParamText("", "", "", "");
    PayPeriodNumbers n;
    n.frequency = c.frequency;
    if (c.part >= 0) PayPeriods_TakePart(&n, c.part);
    if (c.whole >= 0) PayPeriods_TakeWhole(&n, c.whole);
    // Called after both numbers are taken, since it judges them together: 0.5 and 0 pass, 0 and 0
    // do not. A number cut back or refused earlier has shown its message already, and a valid
    // result adds none, so one alert is expected in all.
    const bool valid = PayPeriods_Valid(n);
    EXPECT_DOUBLE_EQ(n.part, c.partAfter);
    EXPECT_DOUBLE_EQ(n.whole, c.wholeAfter);
    EXPECT_EQ(valid, c.valid);
    const std::string shown = GetParamText(0).c_str();
    if (c.message == 0) {
      EXPECT_TRUE(window_test::Alerts().empty()) << shown;
    } else {
      EXPECT_EQ(window_test::Alerts().size(), 1u);
      // Ten characters are enough to tell which message of the list was shown; the rest of the
      // text is left out of the comparison.
      EXPECT_EQ(shown.substr(0, 10), std::string(GetIndString(16275, c.message).c_str()).substr(0, 10));
    }
  }
  // What the window would show for numbers out of range: the part of 1.5 is held to 1, and 60
  // monthly periods to the 12 of a year.
  EXPECT_DOUBLE_EQ(PayPeriods_Shown({.part = 1.5, .whole = 60, .frequency = 3}).part, 1.0);
  EXPECT_DOUBLE_EQ(PayPeriods_Shown({.part = 1.5, .whole = 60, .frequency = 3}).whole, 12.0);

  Employee("Avery", 1, 52000);
  auto* run = Open();
  ASSERT_NE(run, nullptr);
  PostAppEvent(kOpenKindQueue, kPayPeriodsKind);
  Settle();
  auto* periods = dynamic_cast<PayPeriodsWindow*>(GetKindController(kPayPeriodsKind));
  ASSERT_NE(periods, nullptr);
  ASSERT_NE(FindWindowSlot(kPayPeriodsKind), -1);
  CurrentWindow = FindWindowSlot(kPayPeriodsKind);
  EXPECT_DOUBLE_EQ(periods->Numbers().part, 1.0);
  EXPECT_TRUE(periods->Confirm());
  Settle();
  EXPECT_EQ(FindWindowSlot(kPayPeriodsKind), -1);
  // Half a week and a whole one make 1.5 periods, so Avery's 1000.00 a week becomes 1500.00.
  // Confirm has just closed the pay periods window, so the run's window is made current again
  // before Next.
  run->SetPayPeriods(0.5, 1);
  CurrentWindow = FindWindowSlot(kProcessPayrollKind);
  run->Next();
  EXPECT_DOUBLE_EQ(run->Run().lines.at(0)->paycheck.payPeriods, 1.5);
  EXPECT_EQ(std::string(run->FieldText(kRunNetField).c_str()), "1500.00") << "the salary of one and a half weeks";
}

// The period start goes back from the period end as many whole periods as
// the run pays, one at the least; a new frequency pays one period again,
// and the run's paychecks cover those dates.
TEST_F(ProcessPayrollWindowTest, ThePeriodStartGoesBackAsManyWholePeriodsAsTheRunPays) {
  Employee("Avery", 1, 52000);
  auto* run = Open();
  ASSERT_NE(run, nullptr);
  const DayNumber end = run->Run().periodEnd;
  // The days back count both ends of the period. Weekly, a part of 1 and two whole periods make
  // three weeks: 21 days, so the start lies 20 days before the end. A part below 1 adds nothing:
  // 0.5 and one whole go back 6 days, and 0.5 alone still goes back one full period.
  const struct {
    std::int32_t code;
    double part, whole;
    DayNumber daysBack;
  } cases[] = {
      {1, 1, 0, 6}, {1, 1, 2, 20}, {2, 1, 1, 27}, {3, 1, 3, 59}, {1, 0.5, 1, 6}, {1, 0.5, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frequency " << c.code << ", periods " << c.part + c.whole);
    // Choosing another frequency first makes the second call a real change, and a change puts the
    // run back to one period. That also clears what the case before had set, so onePeriod is a
    // fair start to compare with.
    run->ChooseFrequency(c.code == 1 ? 2 : 1);
    run->ChooseFrequency(c.code);
    const DayNumber onePeriod = run->Run().periodStart;
    run->SetPayPeriods(c.part, c.whole);
    EXPECT_EQ(run->Run().periodStart, end - c.daysBack);
    run->ChooseFrequency(c.code == 1 ? 2 : 1);
    run->ChooseFrequency(c.code);
    EXPECT_EQ(run->Run().periodStart, onePeriod) << "one period again";
  }
  // The last case left its own periods in the run, so the frequency is changed and changed back
  // before two weeks are set. The paycheck must then start 13 days before its end.
  run->ChooseFrequency(2);
  run->ChooseFrequency(1);
  run->SetPayPeriods(1, 1);
  CurrentWindow = FindWindowSlot(kProcessPayrollKind);
  run->Next();
  ASSERT_EQ(run->Run().lines.size(), 1u);
  EXPECT_EQ(run->Run().lines.at(0)->paycheck.periodStart, end - 13) << "two weeks";
  EXPECT_EQ(run->Run().lines.at(0)->paycheck.periodEnd, end);
}

// The pay period ends on the pay date when the window opens, and moves with
// a typed pay date while it does; a period end typed apart stays.
TEST_F(ProcessPayrollWindowTest, ATypedPayDateMovesAPeriodThatEndsOnIt) {
  Employee("Avery", 2, 52000);
  auto* run = Open();
  ASSERT_NE(run, nullptr);
  run->ChooseFrequency(2);
  auto type = [run](std::int32_t field, const char* date) {
    CurrentWindow = run->ControllerWindowIndex();
    ASSERT_NE(run->BeginEditField(field), 0) << field;
    EXPECT_TRUE(TypeOverEdit(run, date)) << date;
  };
  // The steps build on each other. The period ends on 15 March with the pay date, so the typed 11
  // March moves both, and 13 days back is 26 February. The end typed as 6 March parts the two, and
  // the last pay date, 10 March, then leaves the period where it is.
  const struct {
    std::int32_t field;
    const char* typed;
    DayNumber end;
    DayNumber start;
  } steps[] = {
      {kRunPayDateField, "3/11/2005", DayNumberOf(kYear, 3, 11), DayNumberOf(kYear, 2, 26)},
      {kRunPeriodEndField, "3/6/2005", DayNumberOf(kYear, 3, 6), DayNumberOf(kYear, 2, 21)},
      {kRunPayDateField, "3/10/2005", DayNumberOf(kYear, 3, 6), DayNumberOf(kYear, 2, 21)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "field " << step.field << ": " << step.typed);
    type(step.field, step.typed);
    EXPECT_EQ(run->Run().periodEnd, step.end);
    EXPECT_EQ(run->Run().periodStart, step.start) << "two weeks back from the end";
  }
  EXPECT_EQ(run->Run().payDate, DayNumberOf(kYear, 3, 10));
}

TEST_F(ProcessPayrollWindowTest, TheStartPageKeepsItsBoxAndGoesOnToTheWindowAskedFor) {
  Employee("Avery", 1, 52000);
  const struct {
    const char* name;
    std::int32_t next;
    int toggles;
    std::int32_t opened;
  } cases[] = {
      {"ticked twice, shown as before; on to Process Payroll", 208, 2, 208},
      {"ticked once, not shown again; on to the Timesheet", 221, 1, 221},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefNoPayrollStart, 0);
    EndUpdate();
    // The page is told where to go on to before it opens, and GoOn later posts the opening of that
    // kind.
    PayrollStart_SetNextKind(c.next);
    PostAppEvent(kOpenKindQueue, kPayrollStartKind);
    Settle();
    auto* start = dynamic_cast<PayrollStartWindow*>(GetKindController(kPayrollStartKind));
    ASSERT_NE(start, nullptr);
    CurrentWindow = FindWindowSlot(kPayrollStartKind);
    // Each toggle flips the preference at once, so two toggles give back the 0 set above and one
    // leaves 1. This is why the preference is reset at the start of each case.
    for (int i = 0; i < c.toggles; ++i) start->ToggleNotShown();
    EXPECT_EQ(GetPreferenceFlag(kPrefNoPayrollStart), c.toggles % 2);
    // The queue is emptied before GoOn so that an event found afterwards is one it posted. It is
    // emptied again before the next Settle, which would otherwise handle the event and try to open
    // the window asked for.
    ClearAppEventQueues();
    start->GoOn();
    bool opens = false;
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindQueue); ++i) {
      opens = opens || GetAppEvent(kOpenKindQueue, i).first == c.opened;
    }
    EXPECT_TRUE(opens);
    ClearAppEventQueues();
    start->PostClose();
    Settle();
    EXPECT_EQ(FindWindowSlot(kPayrollStartKind), -1);
  }
}

std::vector<std::string> helpPagesOpened;

// Clicked as a person would: the link and the two help buttons open their
// topics through the installed help, the box turns preference 1009 off
// and on again, and OK closes the introduction on the way to Process Payroll.
TEST_F(ProcessPayrollWindowTest, TheIntroductionOpensItsHelpKeepsItsBoxAndGoesOnToProcessPayroll) {
  Employee("Avery", 1, 52000);
  ContextHelpHooks hooks;
  hooks.openPage = [](const std::string& page) { helpPagesOpened.push_back(page); };
  SetContextHelpHooks(hooks);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefShowPayrollIntro, 1);
  EndUpdate();
  window_test::KindWindowDriver driver{kPayrollIntroKind};
  PostAppEvent(kOpenKindQueue, kPayrollIntroKind);
  driver.Settle();
  ASSERT_NE(driver.Slot(), -1);
  EXPECT_NE(dynamic_cast<PayrollIntroWindow*>(GetKindController(kPayrollIntroKind)), nullptr);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[driver.Slot()].hwnd,
                                           window_test::PicturePath("payroll_intro.png").c_str()));

  // The expected topics are read from the string list the program itself uses. They must be filled
  // in and differ, or the comparison below could not tell the two help buttons apart. The link is
  // expected to open the same topic as the run button.
  const std::string runTopic = GetIndString(8050, 11).c_str();
  const std::string setupTopic = GetIndString(8050, 12).c_str();
  EXPECT_FALSE(runTopic.empty());
  EXPECT_FALSE(setupTopic.empty());
  EXPECT_NE(runTopic, setupTopic);
  helpPagesOpened.clear();
  driver.ClickField(kPayrollIntroLinkField);
  driver.ClickButton(kPayrollIntroRunHelp);
  driver.ClickButton(kPayrollIntroSetupHelp);
  EXPECT_EQ(helpPagesOpened, (std::vector<std::string>{runTopic, runTopic, setupTopic}));
  // Empty hooks replace the test's own, so help asked for in a later test does not land in this
  // list.
  SetContextHelpHooks(ContextHelpHooks{});

  const auto boxTicked = [&] {
    return win::SendMessage(FindChildWindowById(kPayrollIntroBox, driver.Slot()), win::BM_GETCHECK, 0, 0) != 0;
  };
  EXPECT_TRUE(boxTicked());
  // The box starts ticked, as the preference was set to 1. The first click must bring both box and
  // preference to 0, the second both back to 1; checking the two together catches a box that
  // changes without storing.
  for (const std::int32_t expected : {0, 1}) {
    driver.ClickButton(kPayrollIntroBox);
    EXPECT_EQ(GetPreferenceFlag(kPrefShowPayrollIntro), expected);
    EXPECT_EQ(boxTicked(), expected != 0);
  }

  ClearAppEventQueues();
  driver.ClickButton(kOkButtonId);
  EXPECT_EQ(driver.Slot(), -1);
  EXPECT_NE(FindWindowSlot(208), -1);
  // OK opened another window, and it is closed here through the queue as the program would do it.
  PostAppEvent(kCloseKindQueue, 208, 0);
  driver.Settle();
}

TEST_F(ProcessPayrollWindowTest, WhomTheRunPaysIsCheckedBeforeItsPaychecksAreBuilt) {
  const std::int32_t weekly = Employee("Avery", 1, 52000);
  const std::int32_t inactive = Employee("Blake", 4, 26000);
  const std::int32_t older = Employee("Casey", 6, 26000);  // twice a year, from an older file
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, inactive, card::kRecordLength);
  PutField<std::int16_t>(r, card::kInactive, 1);
  ReleaseRecord(kRecordTypeCard, inactive);
  EndUpdate();
  // Blake is the one monthly employee and is inactive, so a monthly run finds nobody (2), while a
  // run for Blake alone says so outright (9). Casey's frequency 6 is met just by the run of every
  // employee, which stops with 8.
  const struct {
    const char* name;
    std::int32_t runCode;
    std::int32_t employee;
    DayNumber payDate;
    std::int32_t code;
  } cases[] = {
      {"the weekly employees", 1, 0, DayNumberOf(kYear, 3, 15), 0},
      {"the one weekly employee", 1, weekly, DayNumberOf(kYear, 3, 15), 0},
      {"nobody paid twice a month", 3, 0, DayNumberOf(kYear, 3, 15), 2},
      {"nobody monthly but the inactive one", 4, 0, DayNumberOf(kYear, 3, 15), 2},
      {"an inactive employee alone", 4, inactive, DayNumberOf(kYear, 3, 15), 9},
      {"a pay frequency the tax tables do not know", kRunEveryEmployee, 0, DayNumberOf(kYear, 3, 15), 8},
      {"a payment date in another payroll year", 1, 0, DayNumberOf(kYear + 1, 3, 15), 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayRun run;
    run.runCode = c.runCode;
    run.employee = c.employee;
    run.payDate = c.payDate;
    // The program keeps this address, and the run lives just for one pass of the loop. The pointer
    // is therefore taken back at the end of the pass, before the run goes out of scope.
    ProcessPayroll_SetOpenRun(&run);
    window_test::Alerts().clear();
    ASSERT_TRUE(BeginUpdate());
    std::int32_t lacking = 0;
    // Called inside an open update, as in the next test. A code of 0 means the run may go on, and
    // the message call that follows then shows nothing.
    const std::int32_t code = ProcessPayroll_CheckSelection(&run, &lacking);
    EndUpdate();
    EXPECT_EQ(code, c.code);
    ProcessPayroll_ShowSelectionMessage(run, code, lacking);
    EXPECT_EQ(window_test::Alerts().size(), c.code == 0 ? 0u : 1u);
    ProcessPayroll_SetOpenRun(nullptr);
  }
  EXPECT_NE(older, 0);
}

// A payroll entry the run already holds of an employee since made inactive
// and put on another frequency stops the run; an entry of an employee
// still active or still of the run's frequency, or one without a category
// or already taken, does not.
TEST_F(ProcessPayrollWindowTest, AnEntryOfAnEmployeeMadeInactiveOnAnotherFrequencyStopsTheRun) {
  Employee("Avery", 1, 52000);
  const std::int32_t blake = Employee("Blake", 1, 26000);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t entry = 0;
  NewRecord(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, &entry);
  EndUpdate();
  // The run stops just when three things meet: the employee is inactive, is no longer on the run's
  // frequency, and the entry has a category and is not taken. Status 0 (open) and 1 (chosen) both
  // stop it with code 4; status 2 (taken) does not. Each of the last four cases breaks one of the
  // conditions.
  const struct {
    const char* name;
    std::int16_t inactive;
    std::int16_t frequency;
    bool category;
    std::uint32_t status;
    std::int32_t code;
  } cases[] = {
      {"inactive and now monthly", 1, 4, true, 1, 4},
      {"inactive and now monthly, entry open", 1, 4, true, 0, 4},
      {"inactive but still weekly", 1, 1, true, 1, 0},
      {"active and now monthly", 0, 4, true, 1, 0},
      {"an entry without a category", 1, 4, false, 1, 0},
      {"an entry already taken", 1, 4, true, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PayRun run;
    run.payDate = DayNumberOf(kYear, 3, 15);
    run.periodStart = DayNumberOf(kYear, 3, 9);
    run.periodEnd = run.payDate;
    ProcessPayroll_SetOpenRun(&run);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* e = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
    PutField<std::int32_t>(e, activity_slip::kEmployee, blake);
    PutField<std::int32_t>(e, activity_slip::kPayrollCategory, salary_);
    PutField<DayNumber>(e, activity_slip::kDate, DayNumberOf(kYear, 3, 14));
    PutField<std::uint32_t>(e, activity_slip::kPayrollFlags, c.status);
    ReleaseRecord(kRecordTypeActivitySlip, entry);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, blake, card::kRecordLength);
    // The card is first set back to active and weekly, since the case before may have left it
    // otherwise. The list is then built while Blake still belongs to the run, and so holds the
    // entry.
    PutField<std::int16_t>(r, card::kInactive, 0);
    PutField<std::int16_t>(r, card::kLayout, 1);
    ReleaseRecord(kRecordTypeCard, blake);
    EndUpdate();
    BuildRecordList(kPayRunTimeEntries);
    ASSERT_EQ(RecordListCount(kPayRunTimeEntries), 1);
    // Then the card and the entry change while the run holds the entry.
    ASSERT_TRUE(BeginUpdate());
    r = UseRecordAtLeast(kRecordTypeCard, blake, card::kRecordLength);
    PutField<std::int16_t>(r, card::kInactive, c.inactive);
    PutField<std::int16_t>(r, card::kLayout, c.frequency);
    ReleaseRecord(kRecordTypeCard, blake);
    e = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
    PutField<std::int32_t>(e, activity_slip::kPayrollCategory, c.category ? salary_ : 0);
    ReleaseRecord(kRecordTypeActivitySlip, entry);
    std::int32_t lacking = 0;
    const std::int32_t code = ProcessPayroll_CheckSelection(&run, &lacking);
    EndUpdate();
    EXPECT_EQ(code, c.code);
    window_test::Alerts().clear();
    ParamText("", "", "", "");
    ProcessPayroll_ShowSelectionMessage(run, code, lacking);
    EXPECT_EQ(window_test::Alerts().size(), c.code == 0 ? 0u : 1u);
    if (c.code != 0) {
      const std::string message = GetParamText(0).c_str();
      // Items of list 16200 are used for the refusals of a run; this one takes no name, so it can
      // be compared whole.
      EXPECT_EQ(message, std::string(GetIndString(16200, 65).c_str()));
      EXPECT_NE(message.find("inactive"), std::string::npos);
    }
    FreeRecordList(kPayRunTimeEntries);
    ProcessPayroll_SetOpenRun(nullptr);
  }
}

// With the card file's windows, for the card a run opens on an employee
// without a tax.
class ProcessPayrollCardTest : public ProcessPayrollWindowTest {
 protected:
  // The base kinds come first, then those of the card file. Without the latter the run could be
  // stopped, but no card window could open for the test to look at.
  void RegisterProcedures() override {
    ProcessPayrollWindowTest::RegisterProcedures();
    RegisterCardFileKinds();
  }
  void SetUp() override {
    ProcessPayrollWindowTest::SetUp();
    MakePayrollReady();
  }
  void TearDown() override {
    // MakePayrollReady turned this global on, and no base class turns it off, so it is put back
    // here for the tests that follow.
    PayrollAvailable = false;
    ProcessPayrollWindowTest::TearDown();
  }
};

// An employee of the run without a state tax or a work state tax stops it:
// the message names that employee and the card opens on its payroll
// details, the edit on the empty tax, while the run's window keeps its
// first step with the edit on the payment date.
TEST_F(ProcessPayrollCardTest, AnEmployeeWithoutAStateOrWorkStateTaxStopsTheRunAndOpensTheCard) {
  Employee("Avery", 1, 52000);
  const std::int32_t blake = Employee("Blake", 1, 26000);
  // The state tax is looked at first: with both missing, its message (79) and its field are
  // expected, and the work state tax gets its turn (82) once the state tax is there. The last case
  // shows that the same employee passes with both filled in.
  const struct {
    const char* name;
    bool stateTax;
    bool workTax;
    std::int16_t item;  // 0: the run goes on
    std::int32_t field;
  } cases[] = {
      {"no state tax", false, true, 79, kResidentTaxField},
      {"neither tax", false, false, 79, kResidentTaxField},
      {"no work state tax", true, false, 82, kWorkTaxField},
      {"both taxes", true, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, blake, card::kRecordLength);
    PutField<std::int32_t>(r, card::kTaxRef312, c.stateTax ? tax_ : 0);
    PutField<std::int32_t>(r, card::kTaxRef308, c.workTax ? tax_ : 0);
    ReleaseRecord(kRecordTypeCard, blake);
    EndUpdate();
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    window_test::Alerts().clear();
    window->Next();
    Settle();
    // With both taxes present the run reaches the review and no card opens. This case closes its
    // window and skips the checks on the message and card.
    if (c.item == 0) {
      EXPECT_EQ(window->Step(), 1);
      EXPECT_TRUE(window_test::Alerts().empty());
      EXPECT_EQ(FindWindowSlot(kCardWindowKind), -1);
      window->PostClose();
      Settle();
      continue;
    }
    EXPECT_EQ(window->Step(), 0);
    EXPECT_EQ(window_test::Alerts().size(), 1u);
    EXPECT_EQ(std::string(GetParamText(0).c_str()),
              std::string(NewListStringParams("Blake", "", "", "", 16200, c.item).c_str()));
    EXPECT_NE(std::string(GetParamText(0).c_str()).find("Blake"), std::string::npos);
    // The two windows each keep an edit of their own: the run's stands on the payment date, so
    // Next can be tried again, and the card's stands on the tax to be filled in.
    EXPECT_EQ(AppWindows[FindWindowSlot(kProcessPayrollKind)].editFieldId, kRunPayDateField);
    auto* card = dynamic_cast<CardWindow*>(GetKindController(kCardWindowKind));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Card(), blake);
    EXPECT_EQ(card->Page(), kSellingPage);
    EXPECT_EQ(card->SubPage(), kPersonalSubPage);
    EXPECT_EQ(AppWindows[FindWindowSlot(kCardWindowKind)].editFieldId, c.field);
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kCardWindowKind)].hwnd,
                                             window_test::PicturePath("process_payroll_missing_tax.png").c_str()));
    // Both windows are closed and checked to be gone before the next case. A card window left open
    // from the case before could pass for one the run had just opened.
    PostAppEvent(kCloseKindQueue, kCardWindowKind, 0);
    window->PostClose();
    Settle();
    ASSERT_EQ(FindWindowSlot(kCardWindowKind), -1);
    ASSERT_EQ(FindWindowSlot(kProcessPayrollKind), -1);
  }
}

TEST_F(ProcessPayrollWindowTest, NextTakesTheChosenTimeEntriesIntoTheRun) {
  const std::int32_t avery = Employee("Avery", 1, 52000);
  auto slip = [&](std::uint32_t status, DayNumber date) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    PutField<std::int32_t>(r, activity_slip::kEmployee, avery);
    PutField<std::int32_t>(r, activity_slip::kPayrollCategory, salary_);
    PutField<DayNumber>(r, activity_slip::kDate, date);
    PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, status);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    EndUpdate();
    return id;
  };
  // The period runs from 9 to 15 March. Status 1 marks an entry chosen for payroll, 0 an open one.
  // Of the three, just the chosen one dated 14 March is taken and becomes 2; the one of 1 March
  // stays chosen for another run.
  const struct {
    std::int32_t slip;
    std::uint32_t after;
  } slips[] = {
      {slip(1, DayNumberOf(kYear, 3, 14)), 2},  // chosen: taken into the run
      {slip(0, DayNumberOf(kYear, 3, 14)), 0},  // open: left
      {slip(1, DayNumberOf(kYear, 3, 1)), 1},   // before the period: left
  };
  auto* window = Open();
  ASSERT_NE(window, nullptr);
  window->Next();
  ASSERT_EQ(window->Step(), 1);
  auto status = [](std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    // The status is in the lowest four bits of the flags word, so the rest is masked off before
    // comparing.
    const std::uint32_t value = GetField<std::uint32_t>(r, activity_slip::kPayrollFlags) & 0xF;
    ReleaseRecord(kRecordTypeActivitySlip, id);
    return value;
  };
  for (const auto& s : slips) EXPECT_EQ(status(s.slip), s.after) << s.slip;
  window->PostClose();
  Settle();
  ASSERT_EQ(FindWindowSlot(kProcessPayrollKind), -1);
  // The entry goes back to 0, not to the 1 it had before Next, so it has to be chosen again before
  // another run takes it.
  EXPECT_EQ(status(slips[0].slip), 0u) << "a run given up leaves its entries open";
}

TEST_F(ProcessPayrollWindowTest, TheFrequencyChosenPicksWhomTheRunPays) {
  Employee("Avery", 1, 52000);
  Employee("Casey", 4, 60000);
  Employee("Devon", 2, 52000);
  // One employee each on the codes 1, 2 and 4 and none on 3, so each count shows that a code picks
  // its own people; the run of every employee takes all three whatever their frequency.
  const struct {
    std::int32_t code;
    std::int32_t employees;
  } cases[] = {{1, 1}, {2, 1}, {3, 0}, {4, 1}, {kRunEveryEmployee, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    window->ChooseFrequency(c.code);
    EXPECT_EQ(std::string(window->FieldText(kRunFrequencyField).c_str()),
              std::string(GetIndString(16201, static_cast<std::int16_t>(c.code)).c_str()));
    window->Next();
    EXPECT_EQ(RecordListCount(kPayRunEmployees), c.employees);
    window->PostClose();
    Settle();
  }
}

// A row of the run opens its paycheck in Pay Employee at one click on the
// employee's name, where the row's open arrow is, or at a double click
// on another of its cells; a click on the tick only ticks.
TEST_F(ProcessPayrollWindowTest, OneClickOnANameOrADoubleClickOpensTheRowsPaycheck) {
  Employee("Avery", 1, 52000);
  const std::int32_t blake = Employee("Blake", 1, 26000);
  const struct {
    const char* name;
    std::int32_t column;
    int clicks;
    bool opens;
  } cases[] = {
      {"one click on the name", 1, 1, true},
      {"one click on the gross pay selects", 3, 1, false},
      {"a double click on the gross pay", 3, 2, true},
      {"a double click on the net pay", 4, 2, true},
      {"a click on the tick", 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    window->Next();
    ASSERT_EQ(window->Step(), 1);
    Settle();
    CurrentWindow = FindWindowSlot(kProcessPayrollKind);
    const std::int32_t row = FindInRecordList(blake, kPayRunEmployees);
    ASSERT_GE(row, 0);
    // A cell's id is the id of its row's first cell plus the column: 0 is the tick, 1 the name, 3
    // the gross pay and 4 the net pay. The row comes from the list, so the test does not depend on
    // where Blake is sorted.
    win::RECT rect = GetFieldRectById(GridRowFirstCellId(row, CurrentWindow) + c.column, CurrentWindow);
    win::POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    win::ClientToScreen(AppWindows[CurrentWindow].hwnd, &point);
    // Moves the clock on so that the first click is not paired with the last click of the case
    // before. Within a case the clock is left alone, so two clicks count as a double click.
    win::headless::AdvanceClock(1000);
    for (int i = 0; i < c.clicks; ++i) {
      win::headless::Click(point);
      window_test::Pump();
    }
    Settle();
    const bool opened = FindWindowSlot(kPayEmployeeWindowKind) >= 0;
    EXPECT_EQ(opened, c.opens);
    if (opened) EXPECT_EQ(PayEmployee_WorkingPaycheck()->employee, blake) << "the clicked row's paycheck";
    // A paycheck starts out ticked, so a single click on the tick must leave it unticked, and
    // without opening Pay Employee.
    if (c.column == 0) EXPECT_EQ(window->IsCellChecked(blake, 0), 0) << "the tick is taken off";
    if (opened) PostCloseWindowsOfKind(kPayEmployeeWindowKind);
    window->PostClose();
    Settle();
    ASSERT_EQ(FindWindowSlot(kProcessPayrollKind), -1);
  }
}

// Printing the recorded run: the paychecks paid by check go to the forms
// batch, all three of the payment date from the check account, and print
// to one PDF file each with its net pay and the check number the run gave
// it.
class PaycheckPrintingTest : public ProcessPayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    ProcessPayrollWindowTest::RegisterProcedures();
    InstallFormsListCases();
    RegisterBatchWindow();
  }
  void SetUp() override {
    // The printed pages are read back with pdftotext. The check comes before the base SetUp, so a
    // skipped test has set up nothing, and TearDown has to allow for that.
    if (formstest::CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    ProcessPayrollWindowTest::SetUp();
    // Follows the base SetUp, which sets the starting fonts of the program; placed before it,
    // these fonts would be overwritten.
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    RegisterDataFields();
    RegisterFormFields();
    OutputDestination = kOutputPdfFile;
    payrollAvailable_ = PayrollAvailable;
    PayrollAvailable = true;
    CurrentBatchSelection() = BatchSelection{};
  }
  void TearDown() override {
    // A skipped test never ran the base SetUp, so there is nothing to undo. Going on would write
    // the unset today_ into the program's date and take down a window registry that was not built.
    if (IsSkipped()) return;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    // Batch choice, user restrictions, output destination and the forms list are globals. They are
    // put back after the windows are gone and before the base class ends the rest, also when a
    // test stopped halfway through.
    CurrentBatchSelection() = BatchSelection{};
    UserRestrictions = UserRestrictionSet{};
    PayrollAvailable = payrollAvailable_;
    SetRecordListCase(kFormsRecordsList, nullptr);
    SetFormPrintList({});
    OutputDestination = kOutputPrinter;
    FreeFieldTables();
    DisposeStandardFonts();
    ProcessPayrollWindowTest::TearDown();
  }
  // A weekly run of the three employees, each paid by check, recorded and
  // at its last step; the check account's last number was 1040.
  ProcessPayrollWindow* RecordRun() {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t cheques = GetLinkedAccount(20, 0);
    std::uint8_t* bank = UseRecordAtLeast(kRecordTypeAccount, cheques, account::kSize);
    // The run numbers its checks on from here, so three paychecks get 1041, 1042 and 1043.
    PutField<std::int32_t>(bank, account::kLastChequeNumber, 1040);
    PutField<std::int16_t>(bank, account::kBanking, 1);  // as a chart's bank accounts are
    ReleaseRecord(kRecordTypeAccount, cheques);
    EndUpdate();
    for (const auto& [name, salary] : {std::pair{"Avery", 52000.0}, {"Blake", 26000.0}, {"Casey", 39000.0}}) {
      const std::int32_t card = Employee(name, 1, salary);
      EXPECT_TRUE(BeginUpdate());
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
      // The payment kind is stored shifted inside the flags word. Writing the whole word leaves
      // the hourly bit at 0, so the three stay on salary.
      PutField<std::uint32_t>(r, card::kFlags, std::uint32_t{kPayMethodCheque} << card::kPaymentKindShift);
      ReleaseRecord(kRecordTypeCard, card);
      EndUpdate();
    }
    auto* window = Open();
    if (window == nullptr) return nullptr;
    // The first Next builds the run, the second records it. If either is refused the window is
    // still returned, which is why the callers check that it stands at step 2.
    window->Next();
    window->Next();
    Settle();
    return window;
  }
  static void ClickButton(std::int32_t kind, std::int32_t id) { window_test::KindWindowDriver{kind}.ClickButton(id); }
  bool payrollAvailable_ = false;
  TempFolder folder_;
};

TEST_F(PaycheckPrintingTest, TheRecordedPaychecksPrintWithTheirNetPayAndCheckNumbers) {
  auto* window = RecordRun();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Step(), 2) << GetParamText(0).c_str();
  ASSERT_EQ(window->Run().totals.counts[1], 3) << "three paychecks paid by check";
  std::map<std::string, std::string> expected;  // check number -> net pay
  for (const std::unique_ptr<PayRunLine>& line : window->Run().lines) {
    char net[32];
    // The net pay is kept without a thousands separator, as 1000.00. The words read from the page
    // are stripped to this form before they are compared.
    std::snprintf(net, sizeof net, "%.2f", line->lines[0].credit - line->lines[0].debit);
    expected[line->paycheck.reference] = net;
  }
  EXPECT_EQ(expected.size(), 3u) << "a check number each";
  for (const char* number : {"1041", "1042", "1043"}) EXPECT_EQ(expected.count(number), 1u) << number;
  window_test::KindWindowDriver{kProcessPayrollKind}.Picture("process_payroll_print_paychecks.png");

  ClickButton(kProcessPayrollKind, kRunPrintPaychecksButton);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << "the forms batch opens";
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 3) << "the run's paychecks are listed";
  ClickButton(kFormsBatchWindowKind, kFormsBatchMarkAllButton);
  window_test::KindWindowDriver{kFormsBatchWindowKind}.Picture("forms_batch_paychecks.png");
  const std::string path = folder_.Native("Paychecks.pdf");
  // The click goes first, the file dialog it opens then takes the name.
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, FindWindowSlot(kFormsBatchWindowKind)), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  formstest::AnswerFileDialog(path);
  Settle();

  std::map<int, std::vector<std::string>> pages;
  // The words are gathered by page, in the order they are read, so each paycheck is checked
  // against its own page and neighbouring words can be recognised.
  for (const formstest::PdfWord& word : formstest::PdfWords(path)) pages[word.page].push_back(word.text);
  ASSERT_EQ(pages.size(), 3u) << "one page a paycheck";
  std::set<std::string> printed;
  for (const auto& [page, words] : pages) {
    SCOPED_TRACE(page);
    // The page tells which paycheck it is by its check number. The net pay is then looked up by
    // that number, so pages may come in another order than the run's lines.
    const auto number = std::find_if(words.begin(), words.end(), [&](const std::string& w) { return expected.count(w) != 0; });
    ASSERT_NE(number, words.end()) << "a check number of the run";
    const std::string net = expected[*number];
    const bool hasNet = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
      std::string digits;
      // A check's amount may be filled with stars and carry a dollar sign and commas: **1,000.00
      // becomes 1000.00 and matches.
      for (const char ch : w) if (ch != ',' && ch != '$' && ch != '*') digits += ch;
      return digits == net;
    });
    EXPECT_TRUE(hasNet) << "net pay " << net << " on the paycheck numbered " << *number;
    // The vouchers name the net pay, and list it nowhere as a line taken off.
    std::vector<std::string> netPays;
    // Looks for the words Net and Pay: with an amount after them. Starting at 2 keeps both
    // look-backs inside the list, also on a page with fewer than three words. Commas alone are
    // dropped here, so the dollar sign must be printed: $1,000.00 is compared as $1000.00.
    for (std::size_t i = 2; i < words.size(); ++i) {
      if (words[i - 2] != "Net" || words[i - 1] != "Pay:") continue;
      std::string shown;
      for (const char ch : words[i]) if (ch != ',') shown += ch;
      netPays.push_back(shown);
    }
    EXPECT_EQ(netPays, std::vector<std::string>(2, "$" + net)) << "both vouchers of " << *number;
    const bool netTakenOff = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
      std::string digits;
      for (const char ch : w) if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') digits += ch;
      // A negative amount is known by its first character, a bracket or a minus. With all but
      // digits and the point removed, (1,000.00) becomes 1000.00 and would be found here if the
      // vouchers listed the net pay as a deduction.
      return (w.front() == '(' || w.front() == '-') && digits == net;
    });
    EXPECT_FALSE(netTakenOff) << "the net pay listed as a negative line on " << *number;
    printed.insert(*number);
  }
  EXPECT_EQ(printed.size(), 3u) << "every paycheck printed once";
}

// A user barred from printing paychecks is told so and no batch opens; a
// batch already open for another kind of form is told of and keeps its
// own records.
TEST_F(PaycheckPrintingTest, PrintingIsRefusedToABarredUserAndLeavesABatchOfOtherForms) {
  auto* window = RecordRun();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Step(), 2);
  // A group of -1 is what a fresh batch selection holds, so the same value serves for no batch
  // open before and for the group expected to be unchanged after the click.
  const struct {
    const char* name;
    bool barred;
    std::int32_t openGroup;  // the group of a batch open before, -1 none
    std::int16_t item;       // of list 20044
  } cases[] = {
      {"a user barred from printing paychecks", true, -1, 49},
      {"a batch open for sales", false, kGroupSales, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserRestrictions = UserRestrictionSet{};
    // The bar is set by the feature key of a menu command, put into the first place of the user's
    // list; the print button must respect it although it is not that command.
    if (c.barred) UserRestrictions.featureKeys[0] = CommandFeatureKey(14, 6);
    CurrentBatchSelection() = BatchSelection{};
    if (c.openGroup >= 0) {
      ChangeBatchGroup(&CurrentBatchSelection(), c.openGroup);
      PostAppEvent(kOpenKindQueue, kFormsBatchWindowKind);
      Settle();
      ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0);
    }
    window_test::Alerts().clear();
    ClickButton(kProcessPayrollKind, kRunPrintPaychecksButton);
    // The click must neither open nor close a batch: a window is there afterwards just when the
    // case had opened one. The group checked next shows that an open batch was not turned over to
    // paychecks.
    EXPECT_EQ(FindWindowSlot(kFormsBatchWindowKind) >= 0, c.openGroup >= 0);
    EXPECT_EQ(CurrentBatchSelection().formGroup, c.openGroup);
    ASSERT_EQ(window_test::Alerts().size(), 1u);
    EXPECT_EQ(std::string(GetParamText(0).c_str()), std::string(GetIndString(20044, c.item).c_str()));
    PostCloseWindowsOfKind(kFormsBatchWindowKind);
    Settle();
  }
}

}  // namespace
}  // namespace datatest
