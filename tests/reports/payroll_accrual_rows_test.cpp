// The payroll accrual rows of list 382, on payroll categories, id lists,
// payroll history and paycheck lines the tests write in their stored
// layouts: an employee who accrues vacation and uses it through a wage
// linked to two accruals, and one who only carries sick hours over.
#include "reports/calculators/payroll_accrual_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/chart_fixture.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/user_restrictions.h"
#include "reports/engine/report_format.h"
#include "reports/fields/entitlement_list_fields.h"
#include "reports/fields/payroll_accrual_fields.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/report_request.h"

namespace {

class PayrollAccrualTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    RegisterPayrollAccrualList();
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2025);
    vacation_ = Category(payroll_category::kAccruals, "Vacation");
    sick_ = Category(payroll_category::kAccruals, "Sick Leave");
    vacationPay_ = Category(payroll_category::kWages, "Vacation Pay");
    StoreIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, vacationPay_, {vacation_, sick_});
    StoreIdList(224, kRecordTypePayrollCategory, vacation_, {vacationPay_});
    StoreIdList(224, kRecordTypePayrollCategory, sick_, {vacationPay_});
    ada_ = Employee(20, {vacation_, sick_, vacationPay_}, "Lane");
    ben_ = Employee(10, {sick_}, "Ortiz");
    EndUpdate();
    ClearCompanySettingsCache();
    ASSERT_TRUE(BeginUpdate());
    // Ada: 20 hours carried over, 10 accrued in May; in June 4 accrued and
    // 8 used from both accruals by one vacation-pay line.
    History(ada_, vacation_, 4, 10, 20);
    History(ada_, vacation_, 5, 4 - 8, 0);
    History(ada_, sick_, 5, -8, 0);
    Paycheck(ada_, vacation_, June(5), 4, 1);
    Paycheck(ada_, vacationPay_, June(12), 8, 2, "PAY00012");
    // Ben: 5 sick hours carried over and nothing else.
    History(ben_, sick_, 0, 0, 5);
    EndUpdate();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = June(1);
    CurrentReportRequest.toDate = June(30);
    CurrentReportRequest.payrollYearChoice = 1;
  }
  void TearDown() override {
    DestroyPayrollAccrualRows();
    FreeRecordList(kPayrollAccrualList);
    LoadedReportFormat = ReportFormat{};
    CurrentReportRequest = ReportRequest{};
    std::memset(UserRestrictions.barredKinds, 0, sizeof UserRestrictions.barredKinds);
    ChartTest::TearDown();
  }

  static DayNumber June(int day) { return DayNumberOf(2025, 6, day); }

  static std::int32_t Category(std::int16_t type, const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, type, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    return id;
  }

  static std::int32_t Employee(double hourlyRate, const std::vector<std::int32_t>& categories, const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutFieldText(r, card::kName, name, card::kLastNameLength);
    PutField<std::uint32_t>(r, card::kFlags, card::kFlagHourly);
    PutField<double>(r, card::kSalary, hourlyRate);
    ReleaseRecord(kRecordTypeCard, id);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, id, categories);
    return id;
  }

  // The hours of one month (0 January) of the employee's history of the
  // category, and the hours carried into the year.
  static void History(std::int32_t employee, std::int32_t category, int month, double hours, double carried) {
    if (hours != 0) AddToPayrollHistory(employee, category, 1, hours, month);
    if (carried == 0) return;
    if (FindPayrollHistoryRecord(employee, category, 1) == 0) AddToPayrollHistory(employee, category, 1, 1, 0);
    const std::int32_t id = FindPayrollHistoryRecord(employee, category, 1);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    PutField<double>(r, payroll_history::kOpening, carried);
    if (hours == 0) PutField<double>(r, payroll_history::kMonthly, 0.0);
    ReleaseRecord(kRecordTypePayrollHistory, id);
  }

  static void Paycheck(std::int32_t employee, std::int32_t category, DayNumber day, double hours, std::int32_t set,
                       const char* reference = "") {
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &yearIndex, &period);
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int32_t>(r, journal::kCard, employee);
    PutField<std::int32_t>(r, journal::kPayrollCategory, category);
    PutField<double>(r, journal::kQuantity, hours);
    PutField<DayNumber>(r, journal::kDate, day);
    PutField<std::int32_t>(r, journal::kSetId, set);
    PutField<std::int16_t>(r, journal::kSourceKind, 113);
    PutField<std::int16_t>(r, journal::kJournalClass, 3);
    PutField<std::int16_t>(r, journal::kPeriod, period);
    PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(yearIndex));
    PutFieldText(r, journal::kReference, reference, journal::kReferenceLength);
    ReleaseRecord(kRecordTypeJournal, id);
  }

  static std::int32_t Build(std::int32_t reportId) {
    CurrentReportRequest.reportId = reportId;
    BuildRecordList(kPayrollAccrualList);
    return RecordListCount(kPayrollAccrualList);
  }

  std::int32_t vacation_ = 0;
  std::int32_t sick_ = 0;
  std::int32_t vacationPay_ = 0;
  std::int32_t ada_ = 0;
  std::int32_t ben_ = 0;
};

TEST_F(PayrollAccrualTest, BalanceRowsGiveOpeningAccruedUsedBalanceAndValue) {
  ASSERT_EQ(Build(96), 3);
  const auto* rows = dynamic_cast<AccrualBalanceRows*>(CurrentPayrollAccrualRows());
  ASSERT_NE(rows, nullptr);
  const struct {
    std::int32_t employee;
    std::int32_t category;
    double opening, accrued, used, balance, value;
  } expected[] = {
      {ada_, vacation_, 30, 4, 8, 26, 520},
      {ada_, sick_, 0, 0, 8, -8, -160},
      {ben_, sick_, 5, 0, 0, 5, 50},
  };
  for (const auto& e : expected) {
    const AccrualBalanceRow* found = nullptr;
    for (std::int32_t n = 1; n <= rows->RowCount(); ++n) {
      if (rows->GetRowEmployee(n) == e.employee && rows->GetRowCategory(n) == e.category) found = rows->Row(n);
    }
    ASSERT_NE(found, nullptr) << e.employee << "/" << e.category;
    EXPECT_DOUBLE_EQ(found->opening, e.opening);
    EXPECT_DOUBLE_EQ(found->accrued, e.accrued);
    EXPECT_DOUBLE_EQ(found->used, e.used);
    EXPECT_DOUBLE_EQ(found->balance, e.balance);
    EXPECT_DOUBLE_EQ(found->value, e.value);
  }
  EXPECT_EQ(rows->Row(0), nullptr);
  EXPECT_EQ(rows->GetRowEmployee(4), 0);
  // The report sorts by employee and category whatever its format said.
  ASSERT_EQ(LoadedReportFormat.sortLevels.size(), 2u);
  EXPECT_EQ(LoadedReportFormat.sortLevels[0].sortFieldId, kAccrualEmployeeSortField);
  EXPECT_EQ(LoadedReportFormat.sortLevels[1].sortFieldId, kAccrualCategorySortField);
}

TEST_F(PayrollAccrualTest, ActivityRowsGiveEachLineEachHistoryMonthAndAnOpeningRow) {
  ASSERT_EQ(Build(kAccrualActivityReport), 6);
  const auto* rows = dynamic_cast<AccrualActivityRows*>(CurrentPayrollAccrualRows());
  ASSERT_NE(rows, nullptr);
  struct Seen {
    std::int32_t employee, category, wage;
    double signedHours;
    std::int32_t kind;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (std::int32_t n = 1; n <= rows->RowCount(); ++n) {
    const AccrualActivityRow* r = rows->Row(n);
    seen.push_back({r->employee, r->category, r->wageCategory, rows->SignedHours(n), r->rowKind});
  }
  const std::vector<Seen> expected = {
      // The paycheck lines, newest first: the wage used both accruals.
      {ada_, vacation_, vacationPay_, -8, kAccrualRowLine},
      {ada_, sick_, vacationPay_, -8, kAccrualRowLine},
      {ada_, vacation_, 0, 4, kAccrualRowLine},
      // June's history of each of Ada's accruals.
      {ada_, vacation_, 0, -4, kAccrualRowLine},
      {ada_, sick_, 0, -8, kAccrualRowLine},
      // Ben has nothing in the range but his carried hours.
      {ben_, sick_, 0, 0, kAccrualRowOpeningOnly},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(rows->IsAccrual(3));
  EXPECT_FALSE(rows->IsAccrual(1));
  EXPECT_FALSE(rows->IsAccrual(7));
}

TEST_F(PayrollAccrualTest, HistoryMonthsFollowTheMonthStartsInTheRange) {
  const struct {
    DayNumber from;
    DayNumber to;
    std::vector<DayNumber> monthRows;  // dates of Ada's vacation history rows
  } cases[] = {
      {June(1), June(30), {June(1)}},
      {June(2), June(30), {}},
      {DayNumberOf(2025, 5, 1), June(30), {DayNumberOf(2025, 5, 1), June(1)}},
      {DayNumberOf(2025, 5, 2), June(30), {June(1)}},
  };
  for (const auto& c : cases) {
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.toDate = c.to;
    Build(kAccrualActivityReport);
    const auto* rows = dynamic_cast<AccrualActivityRows*>(CurrentPayrollAccrualRows());
    std::vector<DayNumber> dates;
    for (std::int32_t n = 1; n <= rows->RowCount(); ++n) {
      const AccrualActivityRow* r = rows->Row(n);
      if (r->employee == ada_ && r->category == vacation_ && r->transaction == -1) dates.push_back(r->date);
    }
    EXPECT_EQ(dates, c.monthRows) << "from day " << c.from;
  }
}

TEST_F(PayrollAccrualTest, PartMonthsOfHistoryAreCorrectedByThePaycheckLines) {
  // May's 10 hours are history only; June's history holds the 4 accrued on
  // the 5th (less the 8 used).
  EXPECT_DOUBLE_EQ(AccrualHistoryHours(ada_, vacation_, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 5, 31)), 10);
  EXPECT_DOUBLE_EQ(AccrualHistoryHours(ada_, vacation_, June(1), June(30)), -4);
  EXPECT_DOUBLE_EQ(AccrualHistoryHours(ada_, vacation_, June(1), June(4)), -8);
  EXPECT_DOUBLE_EQ(AccrualHistoryHours(ada_, vacation_, June(6), June(1)), 0);
  EXPECT_DOUBLE_EQ(AccrualHistoryHours(0, vacation_, June(1), June(30)), 0);
  EXPECT_DOUBLE_EQ(AccrualCarryOver(ada_, vacation_), 20);
  EXPECT_DOUBLE_EQ(AccrualCarryOver(ada_, vacationPay_), 0);
}

TEST_F(PayrollAccrualTest, TheRowNamesGiveTheEmployeeAndTheCategoryInEitherOrder) {
  ASSERT_EQ(Build(96), 3);
  const auto* rows = dynamic_cast<AccrualBalanceRows*>(CurrentPayrollAccrualRows());
  std::int32_t benRow = 0;
  for (std::int32_t n = 1; n <= rows->RowCount(); ++n) {
    if (rows->GetRowEmployee(n) == ben_) benRow = n;
  }
  ASSERT_NE(benRow, 0);
  const struct {
    std::int32_t yearChoice;
    std::int32_t row;
    const char* first;
    const char* second;
  } cases[] = {
      {0, benRow, "Ortiz", "Sick Leave"},
      {1, benRow, "Sick Leave", "Ortiz"},
      {0, 9, "", ""},
  };
  for (const auto& c : cases) {
    CurrentReportRequest.yearChoice = c.yearChoice;
    char first[256] = {};
    char second[256] = {};
    AccrualRowFirstNameField(c.row, first);
    AccrualRowSecondNameField(c.row, second);
    EXPECT_STREQ(first, c.first) << c.yearChoice << "/" << c.row;
    EXPECT_STREQ(second, c.second) << c.yearChoice << "/" << c.row;
  }
}

TEST_F(PayrollAccrualTest, ChosenCategoriesAndARestrictedUserNarrowTheRows) {
  CurrentReportRequest.filterSlots[1] = {sick_};
  ASSERT_EQ(Build(96), 2);
  const auto* rows = dynamic_cast<AccrualBalanceRows*>(CurrentPayrollAccrualRows());
  for (std::int32_t n = 1; n <= rows->RowCount(); ++n) EXPECT_EQ(rows->GetRowCategory(n), sick_);
  CurrentReportRequest.filterSlots[1].clear();
  SetRestrictionBit(UserRestrictions.barredKinds, 113, true);
  EXPECT_EQ(Build(96), 0);
}

template <typename T>
T Read(void (*field)(std::int32_t, char*), std::int32_t row) {
  char out[256] = {};
  field(row, out);
  T value{};
  std::memcpy(&value, out, sizeof value);
  return value;
}

// The entitlement activity report visits its rows by employee and category:
// each group's opening is the hours before the start, and the running
// balance counts used hours down.
TEST_F(PayrollAccrualTest, EntitlementActivityFieldsRunABalancePerEmployeeAndCategory) {
  ASSERT_EQ(Build(kAccrualActivityReport), 6);
  ReportWorkingValues[0] = 0;
  struct Step {
    std::int32_t row;
    bool groupChange;
    double opening;
    double shown;
    double running;
    std::int16_t status;
    bool fromPaycheck;
  } steps[] = {
      // Ada's vacation: 20 carried over and 10 accrued in May.
      {1, true, 30, 8, 22, 2, true},
      {3, false, 22, 4, 26, 0, true},
      {4, false, 26, -4, 22, 0, false},
      // Ada's sick leave: nothing before June.
      {2, true, 0, 8, -8, 2, true},
      {5, false, -8, -8, -16, 0, false},
      // Ben: his carried hours only.
      {6, true, 5, 0, 5, 1, false},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Read<std::uint8_t>(EntitlementGroupChangeField, s.row) != 0, s.groupChange) << s.row;
    EXPECT_DOUBLE_EQ(Read<double>(EntitlementOpeningField, s.row), s.opening) << s.row;
    EXPECT_DOUBLE_EQ(Read<double>(EntitlementRunningHoursField, s.row), s.shown) << s.row;
    EXPECT_DOUBLE_EQ(ReportWorkingValues[0], s.running) << s.row;
    EXPECT_EQ(Read<std::int16_t>(EntitlementStatusField, s.row), s.status) << s.row;
    EXPECT_EQ(Read<std::uint8_t>(EntitlementFromPaycheckField, s.row) != 0, s.fromPaycheck) << s.row;
  }
  EXPECT_EQ(Read<std::int32_t>(EntitlementEmployeeField, 6), ben_);
  EXPECT_EQ(Read<std::int32_t>(EntitlementDateField, 1), static_cast<std::int32_t>(June(12)));
  const std::int32_t line = Read<std::int32_t>(EntitlementFirstLineField, 1);
  ASSERT_NE(line, 0);
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetField<std::int32_t>(r, journal::kSetId), 2);
  ReleaseRecord(kRecordTypeJournal, line);
  EXPECT_EQ(Read<std::int32_t>(EntitlementFirstLineField, 4), 0);
  // Rows past the table and a run without rows give nothing.
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementHoursField, 7), 0);
  EXPECT_EQ(Read<std::uint8_t>(EntitlementFromPaycheckField, 7), 1);
  DestroyPayrollAccrualRows();
  EXPECT_EQ(Read<std::uint8_t>(EntitlementGroupChangeField, 1), 0);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementOpeningField, 1), 0);
  EXPECT_EQ(Read<std::uint8_t>(EntitlementFromPaycheckField, 1), 1);
}

TEST_F(PayrollAccrualTest, EntitlementBalanceFieldsShowTheRowsColumns) {
  ASSERT_EQ(Build(96), 3);
  const auto* rows = dynamic_cast<AccrualBalanceRows*>(CurrentPayrollAccrualRows());
  std::int32_t adaVacation = 0;
  for (std::int32_t n = 1; n <= rows->RowCount(); ++n) {
    if (rows->GetRowEmployee(n) == ada_ && rows->GetRowCategory(n) == vacation_) adaVacation = n;
  }
  ASSERT_NE(adaVacation, 0);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementBalanceColumnField<0>, adaVacation), 30);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementBalanceColumnField<1>, adaVacation), 4);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementBalanceColumnField<2>, adaVacation), 8);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementBalanceColumnField<3>, adaVacation), 26);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementBalanceColumnField<4>, adaVacation), 520);
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementBalanceColumnField<3>, 0), 0);
  // The activity fields read nothing from balance rows.
  EXPECT_DOUBLE_EQ(Read<double>(EntitlementHoursField, adaVacation), 0);
}

// The detail listing over the activity rows: each row's date, the
// reference of its paycheck (or what a row without one stands for) and
// the listing's label by the order of its names.
TEST_F(PayrollAccrualTest, DetailListingDatesReferencesAndLabel) {
  ASSERT_EQ(Build(kAccrualActivityReport), 6);
  const auto text = [](void (*field)(std::int32_t, char*), std::int32_t row) {
    char out[256] = {};
    field(row, out);
    return std::string(out);
  };
  const auto item = [](std::int32_t list, std::int32_t n) { return std::string(GetIndString(list, n).c_str()); };
  struct Case {
    std::int32_t row;
    DayNumber date;
    std::string reference;
  } cases[] = {
      {1, June(12), "PAY00012"},           // the vacation-pay line
      {3, June(5), ""},                    // a paycheck without a reference
      {4, June(1), item(20056, 148)},      // a month of history
      {6, June(1), item(20056, 150)},      // the carried hours alone
      {7, 0, ""},                          // past the table
  };
  EXPECT_FALSE(item(20056, 148).empty());
  EXPECT_FALSE(item(20056, 150).empty());
  for (const Case& c : cases) {
    EXPECT_EQ(Read<std::int32_t>(AccrualRowDateField, c.row), static_cast<std::int32_t>(c.date)) << c.row;
    EXPECT_EQ(text(AccrualRowReferenceField, c.row), c.reference) << c.row;
  }
  EXPECT_EQ(text(AccrualListingLabelField, 1), item(990, 338));
  CurrentReportRequest.yearChoice = 1;
  EXPECT_EQ(text(AccrualListingLabelField, 1), item(990, 277));
  ASSERT_EQ(Build(96), 3);
  EXPECT_EQ(Read<std::int32_t>(AccrualRowDateField, 1), 0);
  EXPECT_EQ(text(AccrualRowReferenceField, 1), "");
}

}  // namespace
