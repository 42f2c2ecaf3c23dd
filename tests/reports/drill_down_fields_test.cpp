// Drill-down fields: the tests on a row's id and on the report request, the
// window kinds a figure opens, the record kinds they depend on, and the
// dates a report hands to the Items Register.
#include "analysis/todo_list_entries.h"
#include "reports/fields/drill_down_fields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "inventory/items_register.h"
#include "ledger/transaction_search.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "windows/event_queues.h"
#include "card_field_records.h"

namespace {

using cardfields::Make;

// The field's value for the row as a signed number of its stored size.
std::int32_t Value(std::int32_t row, std::int32_t field) {
  // The buffer starts as zeros, so bytes a callback leaves alone read as 0. The callback takes the
  // row first and the field second, as Value does, while the case tables below list the field
  // first.
  std::uint8_t out[kReportValueSize] = {};
  ComputedFieldCallbackOf(field)(row, reinterpret_cast<char*>(out));
  // The stored size decides the sign. One byte is widened without a sign, so such a field never
  // reads as negative; two bytes keep theirs, and every other size is read as four bytes. The -9
  // wanted of field 26042 therefore needs a field of two or four bytes.
  switch (FormatSize(LookupReportField(field)->format)) {
    case 1: return out[0];
    case 2: {
      std::int16_t v = 0;
      std::memcpy(&v, out, 2);
      return v;
    }
    default: {
      std::int32_t v = 0;
      std::memcpy(&v, out, 4);
      return v;
    }
  }
}

// Sets up the registered fields and an empty report request for each test. The request and the
// Items Register state are globals, so a value left behind would reach the next test.
class DrillDownFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  // Undoes the setup in reverse: the globals are cleared and the field tables freed while the base
  // fixture still stands, and the base goes last.
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    RegisterState() = ItemsRegisterState{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

// These fields answer from the row number alone, so no records are made. Field 25523 picks out
// negative rows and 25949 gives 0 for row 0. Field 26042 gives the negative of the row's size
// whatever its sign: 9 and -9 both give -9, and 0 stays 0.
TEST_F(DrillDownFields, RowIdTestsAndFixedWindowKinds) {
  struct Case {
    std::int32_t field, row, want;
  } cases[] = {
      {25523, -5, 1}, {25523, 5, 0},   {25949, 7, 1},    {25949, 0, 0},    {26042, 9, -9},
      {26042, -9, -9}, {26042, 0, 0},  {26965, 3, 1},    {25646, 1, 16},   {26490, 1, 16},
      {26902, 1, 16}, {26092, 1, 228}, {26749, 1, 40},   {27126, 1, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.row, c.field), c.want) << c.field << " row " << c.row;
}

TEST_F(DrillDownFields, FieldsOfTheReportRequest) {
  struct Case {
    std::int32_t field;
    // The setters capture nothing, which is what lets each lambda convert to a plain function
    // pointer; a case that captured a local would not compile here.
    void (*set)(ReportRequest&);
    std::int32_t want;
  } cases[] = {
      {26047, [](ReportRequest& r) { r.ledgerSide = 1; }, 53},
      {26059, [](ReportRequest& r) { r.accountLevel = 3; }, 3},
      {25525, [](ReportRequest& r) { r.jobDetailOff = 0; }, 1},
      {25525, [](ReportRequest& r) { r.jobDetailOff = 1; }, 0},
      {26329, [](ReportRequest& r) { r.variant = 6; }, 1},
      {26329, [](ReportRequest& r) { r.variant = 7; }, 0},
      {26415, [](ReportRequest& r) { r.reportMode = 1; }, 1},
      {26415, [](ReportRequest& r) { r.reportMode = -1; }, 0},
      {26662, [](ReportRequest& r) { r.dateOption = 5; }, 1},
      {26662, [](ReportRequest& r) { r.dateOption = 2; }, 0},
      {26852, [](ReportRequest& r) { r.fiscalYear = 0; }, 16},
      {26852, [](ReportRequest& r) { r.fiscalYear = 2; }, 57},
      {26202, [](ReportRequest& r) { r.variant = 3; }, 228},
      {26202, [](ReportRequest& r) { r.variant = 2; }, 16},
  };
  for (const Case& c : cases) {
    // Starting from an empty request leaves the case's one member as the only one that differs
    // from its default. Otherwise variant 7 from an earlier case would still be set when
    // reportMode is tried.
    CurrentReportRequest = ReportRequest{};
    c.set(CurrentReportRequest);
    // Row 1 is only a filler, since the wanted values change with the request while the row stays
    // the same.
    EXPECT_EQ(Value(1, c.field), c.want) << c.field;
  }
}

TEST_F(DrillDownFields, RecordKindsDecideTheWindow) {
  ASSERT_TRUE(BeginUpdate());
  // Three records of type 5 that differ only in kind: kind 8 opens window kind 34, kind 57 opens
  // 153, and kind 9 opens none and gives 0.
  const std::int32_t item = Make(5, 8, 200, [](std::uint8_t*) {});
  const std::int32_t activity = Make(5, 57, 200, [](std::uint8_t*) {});
  const std::int32_t other = Make(5, 9, 200, [](std::uint8_t*) {});
  const std::int32_t type16 = Make(16, 1, 100, [](std::uint8_t*) {});
  const std::int32_t type19 = Make(19, 1, 100, [](std::uint8_t*) {});
  EndUpdate();
  // Adding 500 to an id gives a row without a record, which must answer 0 just as row 0 does.
  // Field 25417 takes the row as it stands, so the negative of a good id gives 0, unlike the
  // account flag in the next test, which accepts either sign.
  struct Case {
    std::int32_t field, row, want;
  } cases[] = {
      {26075, item, 34}, {26075, activity, 153}, {26075, other, 0},  {26075, 0, 0},
      {25539, type16, 1}, {25539, type16 + 500, 0}, {25539, 0, 0}, {25417, type19, 1}, {25417, -type19, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.row, c.field), c.want) << c.field << " row " << c.row;
}

// The account flag is the account's detail word, 0 under a selection, for
// a special row or for no account; the special-row test takes only the
// rows 0x7FFFFFF9 to 0x7FFFFFFD and only at level 2 or deeper.
TEST_F(DrillDownFields, AccountFlagAndSpecialRows) {
  ASSERT_TRUE(BeginUpdate());
  // The detail word is the only thing that sets this account apart from the header account below,
  // so a differing answer can come from nothing else.
  const std::int32_t detail = Make(4, 7, account::kSize, [](std::uint8_t* r) { PutField<std::int16_t>(r, account::kDetail, 1); });
  const std::int32_t header = Make(4, 7, account::kSize, [](std::uint8_t*) {});
  EndUpdate();
  // The flag's cases change one thing at a time from the first: the row's sign, the account, the
  // selection (reportMode 3), then a missing id. For the special rows, 0x7FFFFFF8 and 0x7FFFFFFE
  // lie just outside the range, and 0x7FFFFFFA lies inside it but fails at level 1.
  struct Case {
    std::int32_t field, row, reportMode, level, want;
  } cases[] = {
      {26050, detail, 0, 1, 1},        {26050, -detail, 0, 1, 1},      {26050, header, 0, 1, 0},
      {26050, detail, 3, 1, 0},        {26050, detail + 99, 0, 1, 0},  {26050, 0x7FFFFFF9, 0, 1, 0},
      {25369, 0x7FFFFFF9, 0, 2, 1},    {25369, 0x7FFFFFFD, 0, 4, 1},   {25369, 0x7FFFFFFE, 0, 2, 0},
      {25369, 0x7FFFFFF8, 0, 2, 0},    {25369, 0x7FFFFFFA, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // The request is not reset between these cases. That works because each case writes both
    // members it depends on; a case needing a third member would have to set it in every row.
    CurrentReportRequest.reportMode = c.reportMode;
    CurrentReportRequest.accountLevel = c.level;
    EXPECT_EQ(Value(c.row, c.field), c.want) << c.field << " row " << c.row;
  }
}

// Reading the field is what hands the dates over: it returns 1 and leaves the range in the
// register's state, so the state is checked after the call.
TEST_F(DrillDownFields, AReportHandsItsDatesToTheItemsRegister) {
  const DayNumber from = DayNumberOf(2025, 3, 17);
  const DayNumber to = DayNumberOf(2025, 5, 2);
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  // Report 166 passes the request's own two dates and the year-end mark. Reports 165 and 167 run
  // from the first of the from date's month to the from date, here March 1 to March 17, and ignore
  // the to date. Report 55 ignores both dates and runs from the first of the current month to
  // today.
  struct Case {
    std::int32_t report;
    DayNumber start, end;
    bool endYearEnd;
  } cases[] = {
      {166, from, to, true},
      {165, DayNumberOf(2025, 3, 1), from, false},
      {167, DayNumberOf(2025, 3, 1), from, false},
      {55, DayNumberOf(today.year, today.month, 1), TodayDayNumber, false},
  };
  for (const Case& c : cases) {
    // Clears the pending mark and the dates of the case before, so reports 165 and 167, which want
    // the same range, each have to store it themselves.
    RegisterState() = ItemsRegisterState{};
    CurrentReportRequest.reportNumber = c.report;
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    // Set for every report, so the three that do not use the to date must also drop its adjustment
    // mark.
    CurrentReportRequest.toAdjustment = 1;
    EXPECT_EQ(Value(1, kItemsRegisterDatesField), 1) << c.report;
    const ItemsRegisterState& s = RegisterState();
    EXPECT_TRUE(s.reportDatesPending) << c.report;
    EXPECT_EQ(s.reportStart, c.start) << c.report;
    EXPECT_EQ(s.reportEnd, c.end) << c.report;
    EXPECT_EQ(s.reportEndYearEnd, c.endYearEnd) << c.report;
  }
  // A new session keeps dates handed over and not yet taken.
  ItemsRegister_ResetSession(TodayDayNumber);
  EXPECT_TRUE(RegisterState().reportDatesPending);
}


// The from date against the date the books start (March 1 last year), the
// lock date (June 30 this year) and this fiscal year's start (January 1),
// each at its boundary; and allocation rows against the report's range.
TEST_F(DrillDownFields, TheDatesAgainstTheLockDateAndOpenHistory) {
  // The company dates and the allocation are written inside one update, and the fields are read
  // after it ends.
  ASSERT_TRUE(BeginUpdate());
  SetEarliestEntryDate(DayNumberOf(2024, 3, 1));
  SetCompanyLong(kCompanyLockPeriodDateOffset, kFieldLockPeriodDate, DayNumberOf(2025, 6, 30));
  // The row is dated February 10, 2026, in the fiscal year after the current one; the range cases
  // at the end of the test turn on that day.
  const std::int32_t row = Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize, [](std::uint8_t* r) {
    PutField<DayNumber>(r, allocation::kDate, DayNumberOf(2026, 2, 10));
  });
  EndUpdate();
  // The lock date itself counts as on or after the lock: June 29 gives 0 and June 30 gives 1. The
  // last column needs report mode 6 as well as open history, so July 1 gives 1 in mode 6 and 0 in
  // mode 5.
  struct Case {
    DayNumber from;
    std::int32_t reportMode, onOrAfterLock, openHistory, openRow;
  } cases[] = {
      {DayNumberOf(2025, 6, 29), 6, 0, 0, 0}, {DayNumberOf(2025, 6, 30), 6, 1, 1, 1},
      {DayNumberOf(2025, 7, 1), 6, 1, 1, 1},  {DayNumberOf(2025, 7, 1), 5, 1, 1, 0},
      {DayNumberOf(2024, 12, 31), 6, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Value(1, 26863), c.onOrAfterLock) << c.from;
    EXPECT_EQ(Value(1, 25359), c.openHistory) << c.from;
    EXPECT_EQ(Value(1, 25734), c.openRow) << c.from;
  }
  CurrentReportRequest.auxiliaryFlag = 1;
  EXPECT_EQ(Value(1, 25734), 0);
  // Without a lock date only the books' start and the year's start count.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyLockPeriodDateOffset, kFieldLockPeriodDate, 0);
  EndUpdate();
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.fromDate = DayNumberOf(2025, 1, 1);
  EXPECT_EQ(Value(1, 26863), 1);
  EXPECT_EQ(Value(1, 25359), 1);
  // December 31, 2024 lies after the books' start but before the fiscal year 2025. The two fields
  // part here: the first still gives 1, the second 0.
  CurrentReportRequest.fromDate = DayNumberOf(2024, 12, 31);
  EXPECT_EQ(Value(1, 26863), 1);
  EXPECT_EQ(Value(1, 25359), 0);
  // The books start in period 3 of last year: before this year, not before
  // last year unless it were period 1.
  for (const auto& [year, want] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 1}}) {
    // The request counts fiscal years from last year: 0 is last year, 1 this year and 2 next year.
    CurrentReportRequest.fiscalYear = year;
    EXPECT_EQ(Value(1, 25358), want) << year;
  }
  // For next year the row's date must lie within the range, ends included: a range ending on
  // February 10 holds the row, one starting on February 11 does not. The last two cases use that
  // second range and still want 1, because neither fiscal year 1 nor report 426 applies the date
  // test. A row without a record gives 0.
  struct RangeCase {
    std::int32_t fiscalYear, report;
    DayNumber from, to;
    std::int32_t id, want;
  } ranges[] = {
      {2, 0, DayNumberOf(2026, 1, 1), DayNumberOf(2026, 2, 10), row, 1},
      {2, 0, DayNumberOf(2026, 2, 11), DayNumberOf(2026, 3, 31), row, 0},
      {2, 0, DayNumberOf(2026, 1, 1), DayNumberOf(2026, 3, 31), row + 100, 0},
      {1, 0, DayNumberOf(2026, 2, 11), DayNumberOf(2026, 3, 31), row, 1},
      {2, 426, DayNumberOf(2026, 2, 11), DayNumberOf(2026, 3, 31), row, 1},
  };
  for (const RangeCase& c : ranges) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.reportNumber = c.report;
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.toDate = c.to;
    EXPECT_EQ(Value(c.id, 25357), c.want) << c.fiscalYear << " " << c.report << " " << c.from;
  }
}


TEST_F(DrillDownFields, TheToDoListOpensOnTheReportsTab) {
  // The tab starts at 0 so that the 4 seen afterwards can only come from reading the field, which
  // copies the request's date option into the list's settings.
  ToDoListSettingsNow().tab = 0;
  CurrentReportRequest.dateOption = 4;
  EXPECT_EQ(Value(1, 25756), 1);
  EXPECT_EQ(ToDoListSettingsNow().tab, 4);
  // The settings are global and this fixture's TearDown does not touch them, so the test puts the
  // tab back itself.
  ToDoListSettingsNow().tab = 0;
}

// The drill into the find-transactions window: the row source's tab with
// the row's record checked, the report's dates handed as preset dates, and
// a statement's account row searching the dates the statement stands for
// (this fiscal year is 2025 from January).
TEST_F(DrillDownFields, RowsHandTheFindTransactionsWindowItsSearch) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t detail = Make(4, 7, account::kSize, [](std::uint8_t* r) { PutField<std::int16_t>(r, account::kDetail, 1); });
  const std::int32_t header = Make(4, 7, account::kSize, [](std::uint8_t*) {});
  const std::int32_t line = Make(kRecordTypeJournal, 1, journal::kSize, [](std::uint8_t*) {});
  const std::int32_t split = Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize, [](std::uint8_t*) {});
  EndUpdate();
  // Row source 3 looks for a journal record and source 6 for an allocation; with source 0, report
  // 376 accepts the allocation. An id 50 past the record made stands for a row that no longer has
  // one.
  struct SourceCase {
    std::int32_t rowSource, report, row, want;
  } sources[] = {
      {3, 0, line, 1}, {3, 0, line + 50, 0}, {6, 0, split, 1}, {5, 0, split + 50, 0},
      {0, 376, split, 1}, {7, 0, line, 1},
  };
  for (const SourceCase& c : sources) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.rowSource = c.rowSource;
    CurrentReportRequest.reportNumber = c.report;
    // No case uses 99 as its row source, so the check after the call proves that the field wrote
    // the type, even where it answers 0 for a missing record.
    FindCriteria.requestedType = 99;
    EXPECT_EQ(Value(c.row, 25974), c.want) << c.rowSource << " " << c.report;
    EXPECT_EQ(FindCriteria.requestedType, c.rowSource);
  }

  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.fromDate = DayNumberOf(2025, 3, 1);
  CurrentReportRequest.toDate = DayNumberOf(2025, 12, 31);
  CurrentReportRequest.toAdjustment = 1;
  // A negative row is an account and a positive one a journal line. The two missing rows give 0,
  // yet the request's dates are still handed over, so a caller cannot read 0 as "nothing changed".
  for (const auto& [row, want] : {std::pair{-detail, 1}, std::pair{-(detail + 99), 0}, std::pair{line, 1},
                                  std::pair{line + 99, 0}}) {
    // Emptied for each row, so the dates checked below come from this call and not from the row
    // before.
    FindCriteria.presetFrom = FindCriteria.presetTo = 0;
    EXPECT_EQ(Value(row, 25674), want) << row;
    EXPECT_EQ(FindCriteria.requestedType, -1);
    EXPECT_EQ(FindCriteria.presetFrom, DayNumberOf(2025, 3, 1));
    EXPECT_EQ(FindCriteria.presetFromFlag, 0);
    EXPECT_EQ(FindCriteria.presetTo, DayNumberOf(2025, 12, 31));
    EXPECT_EQ(FindCriteria.presetToFlag, 1);
  }

  // A date that no statement would produce; finding it afterwards means the field left the search
  // dates alone.
  const DayNumber untouched = DayNumberOf(2020, 1, 1);
  // Each statement sits at a place of the catalogue unlike its number: the
  // number alone picks the dates.
  struct StatementCase {
    const char* what;
    std::int32_t field, report, index, row, fiscalYear;
    // A date of 0 means the report gives none. The as-of date cannot run past the fiscal year:
    // February 1, 2026 on a 2025 trial balance ends at December 31, 2025. Report 59, with no end
    // date, ends today.
    DayNumber asOf, from, to;
    std::int32_t firstPeriod, lastPeriod;
    std::int32_t want;
    DayNumber start, end;
  } statements[] = {
      {"trial balance to its date", 26851, 1, 3, detail, 1, DayNumberOf(2025, 5, 10), 0, 0, 1, 12, 1,
       DayNumberOf(2025, 1, 1), DayNumberOf(2025, 5, 10)},
      {"trial balance dated next year", 26851, 1, 3, detail, 1, DayNumberOf(2026, 2, 1), 0, 0, 1, 12, 1,
       DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31)},
      {"balance sheet: the month to its date", 26851, 5, 1, -detail, 1, 0, DayNumberOf(2025, 3, 17), 0, 1, 12, 1,
       DayNumberOf(2025, 3, 1), DayNumberOf(2025, 3, 17)},
      {"profit and loss: its periods", 26851, 8, 2, detail, 1, 0, 0, 0, 2, 4, 1, DayNumberOf(2025, 2, 1),
       DayNumberOf(2025, 4, 30)},
      {"next year's periods", 26851, 12, 7, detail, 2, 0, 0, 0, 5, 5, 1, DayNumberOf(2026, 5, 1),
       DayNumberOf(2026, 5, 31)},
      {"the year to the end date", 26851, 31, 4, detail, 1, 0, 0, DayNumberOf(2025, 6, 15), 1, 12, 1,
       DayNumberOf(2025, 1, 1), DayNumberOf(2025, 6, 15)},
      {"the year to today", 26851, 59, 6, detail, 1, 0, 0, 0, 1, 12, 1, DayNumberOf(2025, 1, 1), TodayDayNumber},
      {"another statement sets no dates", 26851, 2, 1, detail, 1, 0, 0, 0, 1, 12, 1, untouched, untouched},
      {"nor one at a statement's number", 26851, 128, 8, detail, 1, 0, 0, 0, 1, 12, 1, untouched, untouched},
      {"a header account does not drill", 26851, 8, 2, header, 1, 0, 0, 0, 2, 4, 0, untouched, untouched},
      {"nor last year's report", 26851, 8, 2, detail, 0, 0, 0, 0, 2, 4, 1, untouched, untouched},
      {"77: the year to its last period", 27030, 77, 56, detail, 1, 0, 0, 0, 3, 6, 1, DayNumberOf(2025, 1, 1),
       DayNumberOf(2025, 6, 30)},
      {"another report sets nothing", 27030, 8, 77, detail, 1, 0, 0, 0, 3, 6, 1, untouched, untouched},
  };
  for (const StatementCase& c : statements) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.reportId = c.report;
    CurrentReportRequest.catalogueIndex = c.index;
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.asOfDate = c.asOf;
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.toDate = c.to;
    CurrentReportRequest.firstPeriod = c.firstPeriod;
    CurrentReportRequest.lastPeriod = c.lastPeriod;
    // The type 4 here and the flags of 1 below differ from the -1 and 0 wanted later, so a field
    // that forgot to write them would fail the checks.
    FindCriteria.requestedType = 4;
    SetFindFromDate(untouched, 1);
    SetFindToDate(untouched, 1);
    EXPECT_EQ(Value(c.row, c.field), c.want) << c.what;
    EXPECT_EQ(FindCriteria.fromDate, c.start) << c.what;
    EXPECT_EQ(FindCriteria.toDate, c.end) << c.what;
    // Where no dates are set, the year and period have no new start to agree with, so the
    // remaining checks would mean nothing.
    if (c.start == untouched) continue;
    EXPECT_EQ(FindCriteria.requestedType, -1) << c.what;
    EXPECT_EQ(FindCriteria.fromFlag, 0) << c.what;
    std::int32_t year = 0;
    std::int16_t period = 0;
    // The search keeps its start as a day and as a fiscal year and period, and the two must agree:
    // a start of May 1, 2026 belongs with period 5 of the next fiscal year.
    Date_ToFiscalPeriod(c.start, false, &year, &period);
    EXPECT_EQ(FindCriteria.fromYear, year) << c.what;
    EXPECT_EQ(FindCriteria.fromPeriod, period) << c.what;
  }
  FindCriteria.requestedType = 0;
}

// These callbacks work the other way round from the rest: they read the buffer the caller filled
// and store it in FindCriteria.
TEST_F(DrillDownFields, WriteBackFieldsStoreTheSearchAndRebuildItsList) {
  // Each step: what the caller leaves in the buffer, for which field, and
  // whether the result list (41) is to be built again.
  struct Case {
    // The order of the cases matters. The journal filter asks for a new list only when it changes,
    // so 6 right after the reset asks for none, 2 does, 2 again does not, and 6 does once more.
    // The two texts ask each time, even when "000120" is stored twice.
    std::int32_t field;
    std::int16_t journal;
    const char* text;
    bool rebuilds;
  } cases[] = {
      {25981, 6, "", false},         {25981, 2, "", true},           {25981, 2, "", false},
      {25981, 6, "", true},          {26089, 0, "000120", true},     {26089, 0, "000120", true},
      {26088, 0, "000135", true},    {26088, 0, "", true},
  };
  ResetFindCriteria();
  for (const Case& c : cases) {
    // Emptied for each case, so a count of 1 is this case's own event and a repeated filter can be
    // seen to add none.
    ClearAppEventQueues();
    char buffer[kReportValueSize] = {};
    // The journal filter is read from the buffer as a 16-bit number, the other two fields as text.
    if (c.field == 25981) {
      std::memcpy(buffer, &c.journal, sizeof c.journal);
    } else {
      std::strcpy(buffer, c.text);
    }
    ComputedFieldCallbackOf(c.field)(0, buffer);
    EXPECT_EQ(CountAppEvents(3), c.rebuilds ? 1 : 0) << c.field << " " << c.journal << " " << c.text;
    if (c.rebuilds) EXPECT_EQ(GetAppEvent(3, 0).first, kFindResultsList);
    if (c.field == 25981) EXPECT_EQ(FindCriteria.journalFilter, c.journal);
    if (c.field == 26089) EXPECT_STREQ(FindCriteria.idFrom.c_str(), c.text);
    if (c.field == 26088) EXPECT_STREQ(FindCriteria.idTo.c_str(), c.text);
  }
  EXPECT_STREQ(FindCriteria.idFrom.c_str(), "000120") << "the second text leaves the first";

  char full[kReportValueSize];
  std::memset(full, 'A', sizeof full);  // no end within the buffer
  // The callback must stop at the buffer's size by itself. It keeps one byte less than
  // kReportValueSize, the last place being needed for the text's end.
  ComputedFieldCallbackOf(26089)(0, full);
  EXPECT_EQ(std::strlen(FindCriteria.idFrom.c_str()), static_cast<std::size_t>(kReportValueSize - 1));
  // Both the queues and the search are global and outlive the fixture, so the rebuild event and
  // the long text are cleared here.
  ClearAppEventQueues();
  ResetFindCriteria();
}

}  // namespace
