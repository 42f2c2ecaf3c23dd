// The Process Payroll window: Next builds the run of the chosen frequency
// and lists its paychecks, a row unticked leaves its net pay out of the
// total and its paycheck out of the recording, and the last step shows what
// was paid and closes.
#include "payroll/process_payroll_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/payroll_category_creation.h"
#include "payroll_window_fixture.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

constexpr std::int16_t kYear = 2005;
constexpr int kBaseSalaryCategory = 296;
constexpr std::int16_t kPrefNoConfirmation = 1005;

class ProcessPayrollWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterProcessPayrollWindow(); }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    today_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(kYear, 3, 15);
    SetAlertResponder(window_test::RecordAlert);
    window_test::Alerts().clear();
    ASSERT_TRUE(BeginUpdate());
    salary_ = CreateWageCategory("Base Salary", false, false, 0, 1.0);
    SetCompanyLong(kBaseSalaryCategory, 648, salary_);
    SetCurrentPayrollYear(kYear);
    SetPreferenceFlag(kPrefNoConfirmation, 1);
    for (const std::int32_t role : {19, 20, 3}) SetCompanyLinkedAccount(role, Account(0));
    wages_ = Account(4);
    EndUpdate();
    ReloadCompanySettings();
  }
  void TearDown() override {
    TodayDayNumber = today_;
    SetAlertResponder(nullptr);
    PayrollWindowTest::TearDown();
  }

  static std::int32_t Account(std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  std::int32_t Employee(const char* name, std::int16_t frequency, double salary) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutFieldText(r, card::kName, name, card::kLastNameLength);
    PutField<std::int16_t>(r, card::kLayout, frequency);
    PutField<double>(r, card::kSalary, salary);
    PutField<std::int32_t>(r, card::kAccount, wages_);
    ReleaseRecord(kRecordTypeCard, card);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, {salary_});
    EndUpdate();
    return card;
  }
  static std::int32_t Journal() { return GetRecordCount(kRecordTypeJournal); }
  static ProcessPayrollWindow* Open() {
    return Show<ProcessPayrollWindow>(kProcessPayrollKind, 0);
  }

  std::int32_t salary_ = 0, wages_ = 0;
  DayNumber today_ = 0;
};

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
  window->SetCellChecked(blake, 4001, 0);
  EXPECT_EQ(std::string(window->FieldText(kRunNetField).c_str()), "1000.00");
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kProcessPayrollKind)].hwnd,
                                           window_test::PicturePath("process_payroll_review.png").c_str()));

  const std::int32_t journal = Journal();
  window->Next();
  ASSERT_EQ(window->Step(), 2) << GetParamText(0).c_str();
  EXPECT_EQ(Journal(), journal + 2) << "one paycheck of two lines";
  EXPECT_EQ(window->Run().totals.counts[0] + window->Run().totals.counts[1] + window->Run().totals.counts[2], 1);
  EXPECT_NE(std::string(window->FieldText(kRunStepField).c_str()).find("1000.00"), std::string::npos);
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kProcessPayrollKind)].hwnd,
                                           window_test::PicturePath("process_payroll_recorded.png").c_str()));

  window->Next();
  Settle();
  EXPECT_EQ(FindWindowSlot(kProcessPayrollKind), -1);
}

// What the Pay Employee window would hand back: one paycheck of a net pay.
PaycheckModel workingPaycheck;
TransactionLine* workingLines = nullptr;
PayRunWorkingPaycheck Working() { return {&workingPaycheck, &workingLines}; }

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
    PostAppEvent(kOpenKindForValueQueue, kProcessPayrollKind, c.parameter);
    Settle();
    EXPECT_EQ(RecordListCount(kPayRunEmployees), c.rows);
    EXPECT_EQ(window->Run().lines.size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(std::string(window->FieldText(kRunNetField).c_str()), c.net);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &workingLines);
  }
  SetPayRunWorkingSource(nullptr);
}

TEST_F(ProcessPayrollWindowTest, TheFrequencyChosenPicksWhomTheRunPays) {
  Employee("Avery", 1, 52000);
  Employee("Casey", 4, 60000);
  Employee("Devon", 2, 52000);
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

}  // namespace
}  // namespace datatest
