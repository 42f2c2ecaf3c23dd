// The payroll totals window: the employee typed by name shows the rows of
// the employee's history with the accrual and expense headers and the
// totals of the period chosen, each period summing its own months; the
// arrow of a row opens its category in its own window; an emptied employee
// field shows nobody; a wage's change of type refreshes the rows shown
// when the employee has history of the wage.
#include "payroll/payroll_totals_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/user_restrictions.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_totals.h"
#include "payroll/wage_category_edits.h"
#include "payroll_window_fixture.h"
#include "reports/engine/report_catalog.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/list/payroll_totals_printing.h"
#include "reports/list/report_dispatch.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class PayrollTotalsWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    InstallRecordListCases();
    RegisterPayrollTotalsWindow();
    RegisterPayrollTotalsPrinting();
  }
  static PayrollTotalsWindow* Open() {
    PostAppEvent(kOpenKindQueue, kPayrollTotalsKind);
    Settle();
    CurrentWindow = FindWindowSlot(kPayrollTotalsKind);
    return dynamic_cast<PayrollTotalsWindow*>(GetKindController(kPayrollTotalsKind));
  }
  static std::int32_t NamedEmployee(const char* name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t c = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &c);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, c, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutFieldText(r, card::kName, name, card::kLastNameLength);
    PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    ReleaseRecord(kRecordTypeCard, c);
    EndUpdate();
    return c;
  }
  static std::string Text(PayrollTotalsWindow* window, std::int32_t field) {
    return window->FieldText(field).c_str();
  }
};

// A wage that changes between hourly and salary has the open window refresh
// its rows while the employee shown has history of the wage; a wage
// without history there, or the window closed, refreshes nothing.
TEST_F(PayrollTotalsWindowTest, AWagesTypeChangeRefreshesTheRowsOfAnEmployeeWithItsHistory) {
  const std::int32_t garcia = NamedEmployee("Garcia");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t overtime = CreateWageCategory("Overtime", true, false, 0, 1.5);
  const std::int32_t bonus = CreateWageCategory("Bonus", true, false, 0, 1.0);
  AddToPayrollHistory(garcia, overtime, 0, 150.00, 2);
  EndUpdate();
  PayrollTotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0);
  ASSERT_TRUE(TypeOverEdit(window, "Garcia"));
  ASSERT_EQ(window->Employee(), garcia);
  const auto refreshed = [] {
    for (std::int32_t i = 0; i < CountAppEvents(kQueueListUpdate); ++i) {
      if (GetAppEvent(kQueueListUpdate, i).first == kTotalsRowsList) return true;
    }
    return false;
  };
  // The type moves the wage between the rows' groups, pay outside the
  // paycheck moves it out of the net pay.
  const struct {
    std::int32_t wage;
    bool on;
    bool refreshes;
    bool (*change)(std::int32_t, bool);
    const char* what;
  } cases[] = {{overtime, false, true, WageCategory_SetHourly, "salary"},
               {overtime, true, true, WageCategory_SetHourly, "hourly"},
               {bonus, false, false, WageCategory_SetHourly, "salary without history"},
               {overtime, true, true, WageCategory_SetPaidOutside, "paid outside"},
               {overtime, false, true, WageCategory_SetPaidOutside, "paid inside"},
               {bonus, true, false, WageCategory_SetPaidOutside, "paid outside without history"}};
  for (const auto& c : cases) {
    ClearAppEventQueues();
    ASSERT_TRUE(c.change(c.wage, c.on)) << c.what;
    EXPECT_EQ(refreshed(), c.refreshes) << c.what;
  }
  Settle();
  CloseWindowsOfKind(kPayrollTotalsKind);
  ClearAppEventQueues();
  ASSERT_TRUE(WageCategory_SetHourly(overtime, false));
  EXPECT_FALSE(refreshed()) << "with the window closed";
  ClearAppEventQueues();
}

TEST_F(PayrollTotalsWindowTest, TheEmployeesRowsAndTotalsFollowThePeriodChosen) {
  const std::int32_t garcia = NamedEmployee("Garcia");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salary = CreateWageCategory("Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  const std::int32_t comp = CreatePayrollCategory("Workers Comp", 5, {});
  const std::int32_t vacation = CreateAccrualCategory("Vacation", {});
  for (std::int32_t month : {6, 7, 8, 9}) {
    AddToPayrollHistory(garcia, salary, 0, 1000.00 + month, month);
    AddToPayrollHistory(garcia, dues, 0, 20.00, month);
    AddToPayrollHistory(garcia, comp, 0, 5.00, month);
    AddToPayrollHistory(garcia, vacation, 1, 3.333, month);
  }
  EndUpdate();

  PayrollTotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(RecordListCount(kTotalsRowsList), 0) << "nobody's totals at first";
  window_test::KindWindowDriver driver{kPayrollTotalsKind};
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_EQ(AppWindows[CurrentWindow].editFieldId, kTotalsEmployeeField) << "the employee is asked for first";
  ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0);
  ASSERT_TRUE(TypeOverEdit(window, "Garcia"));
  ASSERT_EQ(window->Employee(), garcia);
  ASSERT_EQ(RecordListCount(kTotalsRowsList), 6) << "four rows and two headers";

  const struct {
    std::int32_t period;
    const char* gross;
    const char* net;
    const char* cost;
  } cases[] = {{6, "$1,006.00", "$986.00", "$1,011.00"},
               {kTotalsFirstQuarter + 2, "$3,021.00", "$2,961.00", "$3,036.00"},
               {kTotalsYear, "$4,030.00", "$3,950.00", "$4,050.00"},
               {0, "$0.00", "$0.00", "$0.00"}};
  for (const auto& c : cases) {
    window->SetPeriod(c.period);
    EXPECT_EQ(Text(window, kTotalsPeriodField), GetIndString(kTotalsPeriodNames, c.period + 1).c_str());
    EXPECT_EQ(Text(window, kFirstTotalField), c.gross) << c.period;
    EXPECT_EQ(Text(window, kFirstTotalField + 5), c.net) << c.period;
    EXPECT_EQ(Text(window, kFirstTotalField + 7), c.cost) << c.period;
  }
  window->SetPeriod(kTotalsFirstQuarter + 2);
  driver.Picture("payroll_totals.png");

  // A row's arrow opens its category's own window.
  const struct {
    std::int32_t category;
    std::int32_t kind;
  } opens[] = {{salary, 104}, {dues, 106}, {comp, 108}, {vacation, 127}};
  for (const auto& o : opens) {
    std::int32_t kind = 0, record = 0;
    PayrollTotalsWindow::CategoryWindowOf(o.category, &kind, &record);
    EXPECT_EQ(kind, o.kind);
    EXPECT_EQ(record, o.category);
  }

  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0);
  EXPECT_FALSE(TypeOverEdit(window, "")) << "the edit stays open on the list";
  EXPECT_EQ(window->Employee(), 0) << "an empty entry shows nobody";
  EXPECT_EQ(RecordListCount(kTotalsRowsList), 0);
  EXPECT_EQ(Text(window, kFirstTotalField), "$0.00");
}

// Moving to the last paycheck lists its journal lines instead of the
// history, and back again; between months the rows stay.
TEST_F(PayrollTotalsWindowTest, TheLastPaycheckListsItsLinesInPlaceOfTheHistory) {
  const std::int32_t garcia = NamedEmployee("Garcia");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salary = CreateWageCategory("Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  AddToPayrollHistory(garcia, salary, 0, 1000.00, 2);
  AddToPayrollHistory(garcia, dues, 0, 20.00, 2);
  std::int32_t lines[2] = {};
  for (std::int32_t i = 0; i < 2; ++i) {
    NewRecord(kRecordTypeJournal, 10, &lines[i]);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, lines[i], journal::kSize);
    PutField<std::int32_t>(j, journal::kSetId, 77);
    PutField<std::int32_t>(j, journal::kLineNumber, i);
    PutField<std::int32_t>(j, journal::kPayrollCategory, i == 0 ? 0 : salary);
    PutField<double>(j, journal::kAmount, 480.00);
    ReleaseRecord(kRecordTypeJournal, lines[i]);
  }
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, garcia, card::kSize);
  PutField<std::int32_t>(r, card::kLatestPayLine, lines[0]);
  ReleaseRecord(kRecordTypeCard, garcia);
  EndUpdate();
  PayrollTotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0);
  ASSERT_TRUE(TypeOverEdit(window, "Garcia"));
  const struct {
    std::int32_t period;
    std::int32_t rows;
    const char* gross;
  } cases[] = {{2, 2, "$1,000.00"}, {3, 2, "$0.00"}, {kTotalsLastPaycheck, 1, "$480.00"}, {2, 2, "$1,000.00"}};
  for (const auto& c : cases) {
    window->SetPeriod(c.period);
    Settle();
    EXPECT_EQ(RecordListCount(kTotalsRowsList), c.rows) << c.period;
    EXPECT_EQ(Text(window, kFirstTotalField), c.gross) << c.period;
    if (c.period == kTotalsLastPaycheck) {
      EXPECT_EQ(Text(window, kTotalsPeriodField), "Last Paycheck");
      EXPECT_EQ(RecordListBlock(kTotalsRowsList)[0], lines[1]);
      window_test::KindWindowDriver{kPayrollTotalsKind}.Picture("payroll_totals_last_paycheck.png");
    }
  }
}

// Print of the last paycheck prints the window's rows read as the
// paycheck's lines: each category with the amount the window shows (an
// accrual's hours; a credit negative, a line not paid out the other way
// round); the headers, the paycheck's own line and an expense not paid out
// print nothing.
// Negative amounts in the style a minus sign leads, whatever style an
// earlier test of the process left set.
struct MinusLedNegatives {
  MinusLedNegatives() : saved(LocalNumberFormat.negativeStyle) { LocalNumberFormat.negativeStyle = 1; }
  ~MinusLedNegatives() { LocalNumberFormat.negativeStyle = saved; }
  std::int32_t saved;
};

TEST_F(PayrollTotalsWindowTest, PrintOfTheLastPaycheckPrintsItsLinesAsTheWindowShowsThem) {
  const MinusLedNegatives minusLed;
  constexpr std::uint32_t kCredit = 1u << 8, kNotPaidOut = 1u << 12;
  constexpr std::size_t kAmountColumn = 55, kAmountWidth = 14, kNameWidth = 31;
  const std::int32_t garcia = NamedEmployee("Garcia");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salary = CreateWageCategory("Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  const std::int32_t health = CreateDeductionCategory("Health Plan", {});
  const std::int32_t comp = CreatePayrollCategory("Workers Comp", 5, {});
  const std::int32_t vacation = CreateAccrualCategory("Vacation", {});
  const struct {
    std::int32_t category;
    double amount, hours;
    std::uint32_t flags;
  } paycheck[] = {{0, 1016.84, 0, 0},           {salary, 1000.00, 40, 0},        {dues, 25.50, 0, kCredit},
                  {health, 40.00, 0, kCredit | kNotPaidOut}, {vacation, 99.00, 2.3456, 0}, {comp, 12.34, 0, kNotPaidOut},
                  {comp, 7.00, 0, 0}};
  std::vector<std::int32_t> lines;
  for (const auto& l : paycheck) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, 10, &id);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int32_t>(j, journal::kSetId, 91);
    PutField<std::int32_t>(j, journal::kLineNumber, static_cast<std::int32_t>(lines.size()));
    PutField<std::int32_t>(j, journal::kPayrollCategory, l.category);
    PutField<double>(j, journal::kAmount, l.amount);
    PutField<double>(j, journal::kQuantity, l.hours);
    PutField<std::uint32_t>(j, journal::kFlags, l.flags);
    ReleaseRecord(kRecordTypeJournal, id);
    lines.push_back(id);
  }
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, garcia, card::kSize);
  PutField<std::int32_t>(r, card::kLatestPayLine, lines[0]);
  ReleaseRecord(kRecordTypeCard, garcia);
  EndUpdate();
  RegisterDataFields();
  void* catalogue = GetResource(MakeResType("RInd"), 9002);
  ASSERT_NE(catalogue, nullptr);
  AdoptReportCatalog(catalogue, GetHandleSize(catalogue));
  ReleaseResource(catalogue);

  PayrollTotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0);
  ASSERT_TRUE(TypeOverEdit(window, "Garcia"));
  window->SetPeriod(kTotalsLastPaycheck);
  Settle();
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.catalogueIndex = -1;
  DispatchKindTable19(kPayrollTotalsKind);
  ASSERT_GE(CurrentReportRequest.catalogueIndex, 0) << "the last paycheck prints";
  EXPECT_EQ(CurrentReportRequest.listNumber, kTotalsRowsList);
  std::vector<std::pair<std::string, std::string>> printed;
  const auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
  };
  for (const std::string& line : RenderReportLinesOf(CurrentReportRequest.catalogueIndex)) {
    if (line.size() < kAmountColumn + kAmountWidth) continue;
    const std::string amount = trimmed(line.substr(kAmountColumn, kAmountWidth));
    if (amount.empty() || amount.find_first_of("0123456789") == std::string::npos) continue;
    printed.emplace_back(trimmed(line.substr(0, kNameWidth)), amount);
  }
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Salary", "$1,000.00"}, {"Union Dues", "-$25.50"}, {"Health Plan", "$40.00"}, {"Vacation", "2.346"},
      {"Workers Comp", "$7.00"}};
  EXPECT_EQ(printed, want);
  FreeReportCatalog();
  FreeFieldTables();
  CurrentReportRequest = ReportRequest{};
}

// The employee's zoom arrow and Employee Card open the card shown, once the
// employee typed is taken; with nobody shown they open nothing.
TEST_F(PayrollTotalsWindowTest, TheZoomArrowAndTheCardButtonOpenTheEmployeesCard) {
  constexpr std::int32_t kCardWindowKind = 40;
  const std::int32_t garcia = NamedEmployee("Garcia");
  PayrollTotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const struct {
    const char* what;
    bool byArrow;
    const char* typed;  // into the employee field first; nullptr: left as it is
    std::int32_t opened;  // the card opened, 0 for none
  } cases[] = {{"arrow, nobody", true, nullptr, 0},
               {"button, nobody", false, nullptr, 0},
               {"arrow", true, "Garcia", garcia},
               {"button", false, nullptr, garcia},
               {"button after emptying", false, "", 0}};
  for (const auto& c : cases) {
    if (c.typed != nullptr) {
      CurrentWindow = window->ControllerWindowIndex();
      ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0) << c.what;
      TypeOverEdit(window, c.typed);
      ProgramFailureFlag = 0;
      ClearAppEventQueues();
    }
    ClearAppEventQueues();
    CurrentWindow = window->ControllerWindowIndex();
    if (c.byArrow) {
      window->OnFieldHit(FindFieldIndexById(kTotalsCardZoomField, CurrentWindow));
    } else {
      window->OnItemHit(FindChildWindowById(kTotalsCardButton, CurrentWindow));
    }
    std::int32_t opened = 0;
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindForValueQueue); ++i) {
      if (GetAppEvent(kOpenKindForValueQueue, i).first == kCardWindowKind) {
        opened = GetAppEvent(kOpenKindForValueQueue, i).second;
      }
    }
    EXPECT_EQ(opened, c.opened) << c.what;
    if (c.opened != 0 && c.byArrow) {
      window_test::KindWindowDriver{kPayrollTotalsKind}.Picture("payroll_totals_card.png");
    }
  }
  ClearAppEventQueues();
}

// The row chosen stays chosen from one month, quarter or the year to
// another (only the amounts change); moving to or from the last paycheck
// lists other rows and chooses none. The period's picture shows the last
// paycheck is hidden from a user barred from it. The employee's label
// (field 3) opens the card as the zoom arrow does, once there is one.
TEST_F(PayrollTotalsWindowTest, TheChosenRowStaysThroughThePeriodsAndTheLabelOpensTheCard) {
  constexpr std::int32_t kCardWindowKind = 40;
  const std::int32_t garcia = NamedEmployee("Garcia");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salary = CreateWageCategory("Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  AddToPayrollHistory(garcia, salary, 0, 1000.00, 2);
  AddToPayrollHistory(garcia, dues, 0, 20.00, 2);
  EndUpdate();
  PayrollTotalsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  CurrentWindow = window->ControllerWindowIndex();
  const std::int32_t label = FindFieldIndexById(3, CurrentWindow);
  ASSERT_GE(label, 0);
  EXPECT_FALSE(IsFieldUsable(label, CurrentWindow)) << "no card yet";
  ASSERT_NE(window->BeginEditField(kTotalsEmployeeField), 0);
  ASSERT_TRUE(TypeOverEdit(window, "Garcia"));
  EXPECT_TRUE(IsFieldUsable(label, CurrentWindow));
  window->SetPeriod(2);
  Settle();
  ASSERT_EQ(RecordListCount(kTotalsRowsList), 2);
  const std::int32_t first = RecordListBlock(kTotalsRowsList)[0];
  const std::int32_t second = RecordListBlock(kTotalsRowsList)[1];
  CurrentWindow = window->ControllerWindowIndex();
  ASSERT_TRUE(window->SelectRecord(second));
  // Back from the last paycheck (none recorded here) the list starts again
  // on its first row.
  const struct {
    std::int32_t period;
    std::int32_t chosen;
  } cases[] = {{3, second}, {kTotalsYear, second}, {kTotalsFirstQuarter, second}, {kTotalsLastPaycheck, 0}, {2, first}};
  for (const auto& c : cases) {
    window->SetPeriod(c.period);
    Settle();
    CurrentWindow = window->ControllerWindowIndex();
    EXPECT_EQ(window->CurrentRecordId(), c.chosen) << c.period;
  }

  const struct {
    std::int32_t period;
    bool barred, shown;
  } pictures[] = {{3, true, false}, {kTotalsLastPaycheck, false, false}, {kTotalsLastPaycheck, true, true}};
  for (const auto& p : pictures) {
    UserRestrictions = UserRestrictionSet{};
    if (p.barred) UserRestrictions.featureKeys[0] = 113;
    window->SetPeriod(p.period);
    EXPECT_EQ(window->ShowsBarredPicture(), p.shown) << p.period << " " << p.barred;
  }
  window_test::KindWindowDriver{kPayrollTotalsKind}.Picture("payroll_totals_barred.png");
  UserRestrictions = UserRestrictionSet{};

  ClearAppEventQueues();
  CurrentWindow = window->ControllerWindowIndex();
  window->OnFieldHit(label);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kCardWindowKind);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, garcia);
  ClearAppEventQueues();
}

}  // namespace
}  // namespace datatest
