// The timesheet import: the codes that refuse a record or remark on it,
// the customer kept only where the timesheet shows customers, and the
// line ids imported entries share with the rows of equal values.
#include "interchange/timesheet_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cards/card_creation.h"
#include "cards/employee_payroll.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/payroll_categories.h"
#include "objects/record_list_setup.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"

namespace {

// The file's columns: the 14 fields of an entry in their list's order.
class TimesheetImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    InstallRecordListServices();
    RegisterRecordImporters();
    // Importers are registered before the columns are matched. The match decides which field each
    // value of a row belongs to, so the rows built by Row below must keep the same order.
    MatchInOrder(kTimesheetImportKind);
    ASSERT_TRUE(BeginUpdate());
    // The second of the three flags is what sets Old Hand apart from the other cards. It is the
    // employee the refusal test expects to be turned away with -213, even though it has the same
    // categories as Ruth.
    CreateCard(&ruth_, 3, "Ruth Ames", "EMP-1", false, false, false);
    CreateCard(&gone_, 3, "Old Hand", "", false, true, false);
    CreateCard(&acme_, 1, "Acme Stores", "C-1", false, false, false);
    hourly_ = Category("Hourly Wages", payroll_category::kHourlyBit);
    overtime_ = Category("Overtime", payroll_category::kHourlyBit);
    bonus_ = Category("Bonus", 0);
    // Overtime is deliberately given to neither employee, so a row naming it meets a category that
    // exists and counts hours but is not the employee's. Bonus is given to both, so what refuses
    // it is its lack of the hourly bit.
    for (const std::int32_t card : {ruth_, gone_}) {
      AddCategoryToEmployee(card, hourly_);
      AddCategoryToEmployee(card, bonus_);
    }
    SetPreferenceFlag(1011, 1);
    EndUpdate();
  }
  // Creates a wages category with the given flags and returns its id. It opens no update itself,
  // so call it between BeginUpdate and EndUpdate, as SetUp does.
  static std::int32_t Category(const char* name, std::uint32_t flags) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, payroll_category::kWages, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kWages);
    PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    return id;
  }
  // The map is keyed by column number counted from 1, so 1 and 14 are the first and last columns.
  static std::string Row(const std::map<int, std::string>& fields) { return CommaRow(fields, 14); }
  // Searches for the code followed directly by the whole row. This ties the code to the very row
  // that was run, so a code logged for an earlier row of the same test does not count.
  bool Logged(std::int32_t code, const std::string& row) const {
    return Log().find(std::to_string(code) + "," + row) != std::string::npos;
  }
  static std::int32_t EntryCount() { return GetRecordCount(kRecordTypeActivitySlip); }
  // Returns the highest id from 1 to 63 that has a key, or 0 when there is none. A test that makes
  // more entries than that needs a higher bound here.
  static std::int32_t LastEntry() {
    std::int32_t last = 0;
    for (std::int32_t id = 1; id < 64; ++id) {
      if (GetKey(kRecordTypeActivitySlip, id) != 0) last = id;
    }
    return last;
  }
  template <typename T>
  static T Value(std::int32_t entry, int offset) {
    // The value is copied out before the record is released. An entry that cannot be read gives
    // T{}, which is 0 for the numeric types used here.
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize);
    if (s == nullptr) return T{};
    const T value = GetField<T>(s, offset);
    ReleaseRecord(kRecordTypeActivitySlip, entry);
    return value;
  }
  static void SetPreference(std::int16_t number, bool on) {
    // A failed ASSERT leaves just this helper, not the test that called it, so the test would go
    // on with the old preference after reporting the failure.
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(number, on ? 1 : 0);
    EndUpdate();
  }

  std::int32_t ruth_ = 0, gone_ = 0, acme_ = 0, hourly_ = 0, overtime_ = 0, bonus_ = 0;
};

// The cases built with the lambda below differ from one good row in a single respect, so the code
// logged can be put down to that difference.
TEST_F(TimesheetImportTest, EachRefusalHasItsCode) {
  const std::map<int, std::string> base = {{1, "Ruth Ames"}, {3, "Hourly Wages"}, {8, "3/5/2025"}, {9, "7.5"}};
  auto but = [&base](std::map<int, std::string> changes) {
    // emplace does not replace a key already there, so the changes win over the base. The "-"
    // marks are erased after this merge, because the base would otherwise fill the column again:
    // {{3, "-"}} ends as columns 1, 8 and 9.
    for (const auto& [field, text] : base) changes.emplace(field, text);
    for (auto it = changes.begin(); it != changes.end();) it = it->second == "-" ? changes.erase(it) : std::next(it);
    return changes;
  };
  struct Case {
    const char* what;
    std::map<int, std::string> fields;
    std::int32_t code;
  } const cases[] = {
      {"no category", but({{3, "-"}}), -212},
      {"no hours", but({{9, "-"}}), -54},
      {"hours of 0", but({{9, "0"}}), -54},
      {"a bad date", but({{8, "31/31/31"}}), -10},
      {"an inactive employee", but({{1, "Old Hand"}}), -213},
      {"an employee named by a first name alone", {{2, "Ruth"}, {3, "Hourly Wages"}, {9, "1"}}, -298},
      {"no such employee", but({{1, "Nobody"}}), -296},
      {"a record id of a customer", but({{1, "-"}, {11, std::to_string(acme_)}}), -296},
      {"a card ID of another card", but({{10, "C-1"}}), -296},
      {"no such category", but({{3, "Commission"}}), -216},
      {"not an hours category", but({{3, "Bonus"}}), -218},
      {"an hours category not the employee's", but({{3, "Overtime"}}), -217},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one company file, so the count is compared with the one just before the row
    // and not with 0.
    const std::int32_t before = EntryCount();
    const std::string row = Row(c.fields);
    Run(row);
    EXPECT_TRUE(Logged(c.code, row)) << Log();
    EXPECT_EQ(EntryCount(), before) << Log();
  }
}

TEST_F(TimesheetImportTest, AnEntryIsAPaidTimesheetEntryOfTodayWithoutADate) {
  // The employee is found by card ID in column 10 instead of by name, and column 8 is left out so
  // that the date has to come from the import.
  const std::string row = Row({{10, "EMP-1"}, {3, "Hourly Wages"}, {9, "7.5"}, {7, "Site visit"}});
  Run(row);
  ASSERT_EQ(EntryCount(), 1) << Log();
  const std::int32_t entry = LastEntry();
  EXPECT_EQ(Value<std::int16_t>(entry, kRecordKindOffset), activity_slip::kKindTimesheetEntry);
  EXPECT_EQ(Value<std::int32_t>(entry, activity_slip::kEmployee), ruth_);
  EXPECT_EQ(Value<std::int32_t>(entry, activity_slip::kPayrollCategory), hourly_);
  // Masking tests bit 4 (value 16) alone, so the other payroll flags may hold other values without
  // failing the test.
  EXPECT_NE(Value<std::uint32_t>(entry, activity_slip::kPayrollFlags) & (1u << 4), 0u);
  EXPECT_EQ(Value<double>(entry, activity_slip::kUnits), 7.5);
  EXPECT_EQ(Value<DayNumber>(entry, activity_slip::kDate), TodayDayNumber);
  EXPECT_EQ(Value<std::int16_t>(entry, activity_slip::kStatus), activity_slip::kStatusNonChargeable);
  EXPECT_EQ(Value<std::int32_t>(entry, activity_slip::kActivity), 0);
}

TEST_F(TimesheetImportTest, EqualValuesAndTextsShareALineAcrossWeeks) {
  const std::map<int, std::string> entry = {{1, "Ruth Ames"}, {3, "Hourly Wages"}, {9, "2"}, {7, "Audit"}};
  // Works on a copy of the base fields, and operator[] overwrites the notes already in it, so the
  // date and the notes are what differ between the three rows.
  auto on = [&entry](const char* date, const char* notes) {
    std::map<int, std::string> fields = entry;
    fields[8] = date;
    fields[7] = notes;
    return Row(fields);
  };
  Run(on("3/3/2025", "Audit"));
  const std::int32_t first = LastEntry();
  // The two dates are nine days apart, so they fall in different weeks whichever day a week starts
  // on.
  Run(on("3/12/2025", "Audit"));
  const std::int32_t second = LastEntry();
  Run(on("3/12/2025", "Review"));
  const std::int32_t other = LastEntry();
  ASSERT_EQ(EntryCount(), 3) << Log();
  // Without this check the equality below would also hold if both entries had been left with a
  // line id of 0.
  EXPECT_NE(Value<std::int32_t>(first, activity_slip::kTimesheetLine), 0);
  EXPECT_EQ(Value<std::int32_t>(second, activity_slip::kTimesheetLine),
            Value<std::int32_t>(first, activity_slip::kTimesheetLine));
  EXPECT_NE(Value<std::int32_t>(other, activity_slip::kTimesheetLine),
            Value<std::int32_t>(first, activity_slip::kTimesheetLine));
}

TEST_F(TimesheetImportTest, ACustomerGoesOnlyWhereTheTimesheetShowsCustomers) {
  const bool timeBilling = (InstalledFilesCode() & kInstalledTimeBillingFile) != 0;
  // A case with code 0 skips the log check and is judged by the card stored on the entry alone.
  struct Case {
    const char* what;
    bool timesheets, payrollOnly;
    std::map<int, std::string> customer;
    std::int32_t code;  // 0: none logged
    bool kept;
  } const cases[] = {
      {"time sheets off", false, false, {{5, "Acme Stores"}}, 601, false},
      {"payroll only, by name", true, true, {{5, "Acme Stores"}}, 602, false},
      {"payroll only, by card ID", true, true, {{13, "C-1"}}, 0, false},
      {"no such customer", true, false, {{5, "Nobody"}}, 283, false},
      {"by name", true, false, {{5, "Acme Stores"}}, 0, true},
      {"by card ID", true, false, {{13, "C-1"}}, 0, true},
      {"a record id of the employee", true, false, {{14, std::to_string(ruth_)}}, 137, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the time billing file the four cases that have time sheets on and payroll only off
    // are skipped. The other three run in either installation.
    if (!timeBilling && !c.payrollOnly && c.timesheets) continue;
    // Both preferences are set again for each case, since the values of the previous case stay in
    // the company file.
    SetPreference(1011, c.timesheets);
    SetPreference(1012, c.payrollOnly);
    std::map<int, std::string> fields = {{1, "Ruth Ames"}, {3, "Hourly Wages"}, {9, "1"}};
    fields.insert(c.customer.begin(), c.customer.end());
    const std::int32_t before = EntryCount();
    const std::string row = Row(fields);
    Run(row);
    // This has to stop the test on failure: without a new entry, LastEntry below would read the
    // one left by the previous case.
    ASSERT_EQ(EntryCount(), before + 1) << "the hours are kept\n" << Log();
    if (c.code != 0) EXPECT_TRUE(Logged(c.code, row)) << Log();
    // Ruth's id is not stored as the customer either: a record id that belongs to an employee
    // leaves the card at 0.
    EXPECT_EQ(Value<std::int32_t>(LastEntry(), activity_slip::kCard), c.kept ? acme_ : 0);
  }
}

}  // namespace
