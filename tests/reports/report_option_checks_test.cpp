// Report option checks in a company whose fiscal year 2005 runs from July
// 2004 to June 2005, purged to 1 October 2004: dates refused by report kind
// (order, years, whole months before the purge date, the lock date, as-of
// dates), ranges refused as numbers or ignoring case, warnings that let the
// report run, and filter slots emptied when their records are gone or no
// longer suit the report.
#include "reports/customise/report_option_checks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/alerts.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "card_field_records.h"

namespace {

DayNumber Day(int year, int month, int day) { return DayNumberOf(year, month, day); }

// Raised by the alert responder, which is a lambda without captures and so needs a global; Check
// sets it back to 0 before each call.
int gAlerts = 0;

class ReportOptionChecks : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    ReloadCompanySettings();
    today_ = TodayDayNumber;
    // Pinned inside fiscal year 2005, so that rules counted in years from today give the same
    // answer whenever the tests run. TearDown restores the saved day.
    TodayDayNumber = Day(2005, 3, 17);
    SetCompanyDate(kCompanyPurgeDateOffset, Day(2004, 10, 1));
    CurrentReportRequest = ReportRequest{};
    PreviousRequest = ReportRequest{};
    CurrentReportContextIndex = 0;
    gAlerts = 0;
    // Answers every alert with 1 and counts it, so a check that warns or refuses goes on without a
    // user.
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++gAlerts;
      return 1;
    });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    TodayDayNumber = today_;
    CurrentReportRequest = ReportRequest{};
    PreviousRequest = ReportRequest{};
    DisposeReportContexts();
    ObjectsTest::TearDown();
  }
  static void SetCompanyDate(int offset, DayNumber day) {
    // The company record is written only between BeginUpdate and EndUpdate; if the update cannot
    // start, the ASSERT leaves before anything is written.
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(offset, 525, day);
    EndUpdate();
  }
  // Clears the whole request first, so nothing carries over from the case before. Callers must
  // therefore set flags, ranges and filter slots after this call, not before it.
  static void Dates(int list, int report, DayNumber from, DayNumber to) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = list;
    CurrentReportRequest.reportId = report;
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
  }
  static std::int32_t Check(bool full) {
    // Starts at -1 so that the 0 expected below proves that CheckReportOptions wrote it. The
    // returned item is 0 when the report may run and otherwise the number that tells which rule
    // refused it.
    std::int32_t field = -1;
    gAlerts = 0;
    const std::int32_t item = CheckReportOptions(&field, full);
    EXPECT_EQ(field, 0) << "the customise window is closed";
    return item;
  }
  DayNumber today_ = 0;
};

// With the purge date at 1 October 2004, a monthly report that reaches back before it must cover
// whole months: 1 to 31 August passes, while a start on the 15th or an end on the 30th gives 89.
// Start-only and trial balance dates must instead fall on a month's last day, or give 92. Fiscal
// years turn on 1 July, so 1 June to 31 July 2004 spans two of them and gives 90, and August 2007
// lies in fiscal 2008, three years on, and gives 111.
TEST_F(ReportOptionChecks, DatesAreRefusedByTheRulesOfTheirReport) {
  struct Case {
    const char* what;
    int list, report;
    DayNumber from;
    int fromFlag;
    DayNumber to, asOf;
    int want;
  } cases[] = {
      {"a monthly report from the 15th before the purge date", 341, 3, Day(2004, 8, 15), 0, Day(2004, 8, 31), 0, 89},
      {"the 1st of that month", 341, 3, Day(2004, 8, 1), 0, Day(2004, 8, 31), 0, 0},
      {"an end inside a month before the purge date", 341, 3, Day(2004, 8, 1), 0, Day(2004, 8, 30), 0, 89},
      {"after the purge date any day", 341, 3, Day(2004, 11, 15), 0, Day(2004, 12, 3), 0, 0},
      {"a start-only report mid-month before the purge date", 341, 5, Day(2004, 8, 15), 0, 0, 0, 92},
      {"a start-only report on the month's last day", 341, 5, Day(2004, 8, 31), 0, 0, 0, 0},
      {"a start-only report with the year-end flag", 341, 5, Day(2004, 8, 15), 1, 0, 0, 0},
      {"dates in two fiscal years", 341, 3, Day(2004, 6, 1), 0, Day(2004, 7, 31), 0, 90},
      {"a date three years on", 341, 3, Day(2007, 8, 1), 0, Day(2007, 8, 31), 0, 111},
      {"the previous fiscal year", 341, 3, Day(2003, 8, 1), 0, Day(2003, 8, 31), 0, 0},
      {"six years back on the item list", 345, 23, Day(1999, 1, 1), 0, Day(1999, 1, 31), 0, 94},
      {"the same for the report of all years", 345, 105, Day(1999, 1, 1), 0, Day(1999, 1, 31), 0, 0},
      {"a ledger ending before it starts", 338, 12, Day(2005, 2, 10), 0, Day(2005, 2, 1), 0, 33},
      {"a ledger before the fiscal year", 338, 12, Day(2004, 5, 1), 0, Day(2004, 5, 31), 0, 39},
      {"an unordered range of a list without the order rule", 337, 17, Day(2005, 2, 10), 0, Day(2005, 2, 1), 0, 0},
      {"an unordered range by calendar order", 449, 0, Day(2005, 2, 10), 0, Day(2005, 2, 1), 0, 33},
      {"the trial balance without a date", 337, 1, 0, 0, 0, 0, 110},
      {"the trial balance three years on", 337, 1, 0, 0, 0, Day(2007, 8, 31), 111},
      {"the trial balance mid-month before the purge date", 337, 1, 0, 0, 0, Day(2004, 9, 15), 92},
      {"the trial balance at a month's end", 337, 1, 0, 0, 0, Day(2004, 9, 30), 0},
      {"an as-of list without a date", 401, 0, 0, 0, 0, 0, 110},
      {"an as-of list before the fiscal year", 401, 0, 0, 0, 0, Day(2004, 6, 30), 39},
      {"an account report without an account or date", 356, 0, 0, 0, 0, 0, 113},
  };
  for (const Case& c : cases) {
    Dates(c.list, c.report, c.from, c.to);
    // Set after Dates, which has just cleared the request.
    CurrentReportRequest.fromAdjustment = c.fromFlag;
    CurrentReportRequest.asOfDate = c.asOf;
    EXPECT_EQ(Check(false), c.want) << c.what;
    // A refusal shows exactly one alert and an accepted request shows none.
    EXPECT_EQ(gAlerts, c.want == 0 ? 0 : 1) << c.what;
  }
}

TEST_F(ReportOptionChecks, PayrollReportsStayInsideTheirCalendarYears) {
  // Read from the program instead of written as a constant, so the cases move with the current
  // payroll year. Both ends have to lie in it: a start on 1 January of that year does not save a
  // range that ends in the next.
  const std::int16_t year = GetCurrentPayrollYear();
  struct Case {
    const char* what;
    int list;
    DayNumber from, to;
    int want;
  } cases[] = {
      {"the payroll year", 367, Day(year, 1, 1), Day(year, 3, 31), 0},
      {"the year before", 367, Day(year - 1, 1, 1), Day(year - 1, 3, 31), 91},
      {"an end in the next year", 367, Day(year, 1, 1), Day(year + 1, 1, 31), 91},
  };
  for (const Case& c : cases) {
    Dates(c.list, 0, c.from, c.to);
    EXPECT_EQ(Check(false), c.want) << c.what;
  }
}

// Two numbers are compared by value, so 100 to 20 is refused although "100" sorts before "20" as
// text. Letters are compared without case: "B" to "a" is refused although B has the lower
// character code. An empty text or an amount of 0 leaves that end open, and amounts are compared
// in cents, so 3.004 to 3.001 counts as 3.00 to 3.00.
TEST_F(ReportOptionChecks, RangesAreRefusedAsNumbersOrIgnoringCase) {
  struct Case {
    int list, report;
    const char* from;
    const char* to;
    double low, high;
    int want;
  } cases[] = {
      {376, 0, "100", "20", 0, 0, 121},  // numbers
      {376, 0, "20", "100", 0, 0, 0},
      {376, 0, "B", "a", 0, 0, 121},  // case ignored
      {376, 0, "a", "B", 0, 0, 0},
      {376, 0, "20", "", 0, 0, 0},
      {404, 0, "Zed", "Abe", 0, 0, 123},
      {376, 0, "", "", 5, 0, 0},  // one end 0
      {376, 0, "", "", 0, 5, 0},
      {376, 0, "", "", 5, 3, 144},
      {376, 0, "", "", 3.004, 3.001, 0},  // equal in cents
      {338, 12, "B", "a", 5, 3, 0},      // no ranges on the ledger
      {431, 181, "7", "5", 0, 0, 143},  // check numbers
      {431, 181, "7", "", 9, 2, 144},
  };
  for (const Case& c : cases) {
    Dates(c.list, c.report, Day(2005, 1, 1), Day(2005, 1, 31));
    std::strcpy(CurrentReportRequest.rangeFromText, c.from);
    std::strcpy(CurrentReportRequest.rangeToText, c.to);
    CurrentReportRequest.rangeFromAmount = c.low;
    CurrentReportRequest.rangeToAmount = c.high;
    EXPECT_EQ(Check(true), c.want) << c.list << " " << c.from << "-" << c.to << " " << c.low << "-" << c.high;
    // The same request is checked again, so the only change is the full flag, and any refusal
    // above came from the range rules and not from the dates.
    EXPECT_EQ(Check(false), 0) << "ranges are checked only in full";
  }
}

// List 404 has separate ranges, each with its own refusal: 122 for the numbers and 120 for the
// names here, 123 for the text range in the test above. 9 to 10 passes because the ends are
// compared as numbers; as text, "10" would come before "9".
TEST_F(ReportOptionChecks, NumberAndNameRangesOfTheCardReport) {
  struct Case {
    const char* numberFrom;
    const char* numberTo;
    const char* first;
    const char* last;
    int want;
  } cases[] = {
      {"9", "10", "", "", 0}, {"10", "9", "", "", 122}, {"", "", "b", "A", 120}, {"", "", "b", "", 0},
  };
  for (const Case& c : cases) {
    Dates(404, 0, Day(2005, 1, 1), Day(2005, 1, 31));
    std::strcpy(CurrentReportRequest.numberFromText, c.numberFrom);
    std::strcpy(CurrentReportRequest.numberToText, c.numberTo);
    std::strcpy(CurrentReportRequest.shortText1, c.first);
    std::strcpy(CurrentReportRequest.shortText2, c.last);
    EXPECT_EQ(Check(true), c.want) << c.numberFrom << c.first;
  }
}

// A warning differs from a refusal in that an alert is shown but the check still returns 0. The
// lock date of 1 September 2004 lies inside the fiscal year that began on 1 July, so list 341
// warns even for a start on 1 October, after the lock date.
TEST_F(ReportOptionChecks, WarningsAreShownAndTheReportStillRuns) {
  SetCompanyDate(kCompanyLockPeriodDateOffset, Day(2004, 9, 1));
  struct Case {
    const char* what;
    int list, subKey;
    DayNumber from;
    int alerts;
  } cases[] = {
      {"a start before the purge date", 343, 0, Day(2004, 8, 1), 1},
      {"a start inside the year", 343, 0, Day(2004, 11, 1), 0},
      {"a start before the purge date on a purge-dated list", 421, 0, Day(2004, 8, 1), 1},
      {"the lock date inside the report's year", 341, 0, Day(2004, 10, 1), 1},
      {"a search of the sixth kind before the lock date", 335, 6, Day(2004, 8, 1), 1},
      {"a search of another kind before the lock date", 335, 5, Day(2004, 8, 1), 0},
  };
  for (const Case& c : cases) {
    Dates(c.list, 3, c.from, c.from + 20);
    CurrentReportRequest.listSubKey = c.subKey;
    CurrentReportRequest.fiscalYear = 1;
    EXPECT_EQ(Check(true), 0) << c.what;
    EXPECT_EQ(gAlerts, c.alerts) << c.what;
  }
  // A whole month, so the rule on whole months before the purge date is met and the lock date
  // alone refuses the report.
  Dates(341, 3, Day(2004, 8, 1), Day(2004, 8, 31));
  EXPECT_EQ(Check(true), 34) << "a start before the lock date";
}

// Adds helpers that write accounts and items with just the fields the slot checks depend on, and
// one that deletes a record while the test keeps its id.
class ReportFilterSlots : public ReportOptionChecks {
 protected:
  static std::int32_t Account(std::int16_t wordA, std::uint32_t flags = 0) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns an id.
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = cardfields::Make(kRecordTypeAccount, kKindAccount, 520, [=](std::uint8_t* r) {
      // The ledger accepts an account with 1 in this word and refuses one with 0; the trial
      // balance takes either.
      PutField<std::int16_t>(r, 506, wordA);
      PutField<std::uint32_t>(r, 496, flags);
    });
    EndUpdate();
    return id;
  }
  static std::int32_t Item(std::int16_t sold, std::int16_t bought) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = cardfields::Make(kRecordTypeItem, 3, 200, [=](std::uint8_t* r) {
      // These two words decide which side of list 346 takes the item: the first counts when the
      // request's card kind is 0, the second when it is 1.
      PutField<std::int16_t>(r, 116, sold);
      PutField<std::int16_t>(r, 118, bought);
    });
    EndUpdate();
    return id;
  }
  static void Delete(std::int16_t type, std::int32_t id) {
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(type, id);
    EndUpdate();
  }
};

// One unsuitable id empties the whole slot: an employee and a customer together on the employee
// list leave nothing, not the employee alone. Where a report has no rule for a slot, its ids stay
// unchecked, so a customer's id passes in slot 0 of list 337, report 17, and a deleted card passes
// in slot 1.
TEST_F(ReportFilterSlots, SlotsWhoseRecordsDoNotSuitTheReportAreEmptied) {
  const std::int32_t customer = cardfields::Card(15);
  const std::int32_t employee = cardfields::Card(17);
  const std::int32_t gone = cardfields::Card(16);
  Delete(kRecordTypeCard, gone);
  const std::int32_t postable = Account(1);
  const std::int32_t header = Account(0);
  const std::int32_t soldItem = Item(1, 0);
  const std::int32_t boughtItem = Item(0, 1);
  struct Case {
    const char* what;
    int list, report, cardKind, slot;
    std::vector<std::int32_t> ids;
    bool kept;
  } cases[] = {
      {"an employee on an employee list", 363, 0, 0, 0, {employee}, true},
      {"a customer on an employee list", 363, 0, 0, 0, {employee, customer}, false},
      {"a card of the request's kind", 344, 0, 0, 0, {customer}, true},
      {"a card of another kind", 344, 0, 1, 0, {customer}, false},
      {"an account the ledger can show", 338, 12, 0, 0, {postable}, true},
      {"an account the ledger cannot show", 338, 12, 0, 0, {header}, false},
      {"any account on the trial balance", 337, 1, 0, 0, {header}, true},
      {"an account on another report of the list", 337, 17, 0, 0, {customer}, true},
      {"a sold item on the sales side", 346, 0, 0, 0, {soldItem}, true},
      {"a sold item on the purchases side", 346, 0, 1, 0, {soldItem}, false},
      {"a bought item on the purchases side", 346, 0, 1, 0, {boughtItem}, true},
      {"a deleted card in the card slot", 338, 12, 0, 3, {gone}, false},
      {"a live card in the card slot", 338, 12, 0, 3, {customer}, true},
      {"slot 1 is never checked", 338, 12, 0, 1, {gone}, true},
  };
  for (const Case& c : cases) {
    Dates(c.list, c.report, Day(2005, 1, 1), Day(2005, 1, 31));
    CurrentReportRequest.cardKind = c.cardKind;
    CurrentReportRequest.filterSlots[c.slot] = c.ids;
    // The kept request gets the same ids, to show that emptying a slot reaches both copies;
    // otherwise the bad ids could be brought back from there.
    PreviousRequest.filterSlots[c.slot] = c.ids;
    EXPECT_EQ(ValidateReportFilterSlots(), c.kept) << c.what;
    EXPECT_EQ(CurrentReportRequest.filterSlots[c.slot].empty(), !c.kept) << c.what;
    EXPECT_EQ(PreviousRequest.filterSlots[c.slot].empty(), !c.kept) << c.what << ": the kept slot";
    // Dates clears only the current request, so the kept one has to be emptied here or its ids
    // would leak into the next case.
    PreviousRequest.filterSlots[c.slot].clear();
  }
}

// With no dates, the answer depends on what else is filled in. Anything but exactly one account
// together with a year choice gives 113. With both given, a plain account gives 146, while one
// with its flag set, or one that no longer exists, gives 147.
TEST_F(ReportFilterSlots, AnAccountReportWithoutADateSaysWhatToEnter) {
  const std::int32_t plain = Account(1);
  // Bit 4, the value 16, in the flags is all that sets this account apart from the plain one.
  const std::int32_t flagged = Account(1, 1u << 4);
  const std::int32_t gone = Account(1);
  Delete(kRecordTypeAccount, gone);
  struct Case {
    const char* what;
    std::vector<std::int32_t> accounts;
    int yearChoice, want;
  } cases[] = {
      {"no account", {}, 1, 113},
      {"two accounts", {plain, flagged}, 1, 113},
      {"no year", {plain}, 0, 113},
      {"an account without lines", {plain}, 1, 146},
      {"the same with its flag set", {flagged}, 1, 147},
      {"an account that is gone", {gone}, 1, 147},
  };
  for (const Case& c : cases) {
    Dates(356, 0, 0, 0);
    CurrentReportRequest.filterSlots[0] = c.accounts;
    CurrentReportRequest.yearChoice = c.yearChoice;
    EXPECT_EQ(Check(false), c.want) << c.what;
  }
}

TEST_F(ReportFilterSlots, AFullCheckRunsWithoutTheGoneCardAndSavesTheCleanedRequest) {
  const std::int32_t gone = cardfields::Card(15);
  Delete(kRecordTypeCard, gone);
  Dates(338, 12, Day(2005, 1, 1), Day(2005, 1, 31));
  CurrentReportRequest.filterSlots[3] = {gone};
  // Saved while the slot still holds the deleted card, so the context can only end up empty if the
  // check saves the request again after cleaning it.
  SaveContextRequest();
  // A deleted card is dropped quietly: the report is not refused for it.
  EXPECT_EQ(Check(true), 0);
  EXPECT_TRUE(CurrentReportRequest.filterSlots[3].empty());
  // CurrentReportContextIndex is 0 from SetUp, so the request was saved in the first context. The
  // ASSERT guards the access to the optional below.
  ASSERT_TRUE(ReportContexts[0].has_value());
  EXPECT_TRUE(ReportContexts[0]->request.filterSlots[3].empty()) << "the context holds the cleaned request";
}

// Both cards are made alike, so only the deletion can explain a different result.
TEST_F(ReportFilterSlots, ARestoredSlotIsCheckedAndAGoneOneForgotten) {
  const std::int32_t live = cardfields::Card(15);
  const std::int32_t gone = cardfields::Card(15);
  Delete(kRecordTypeCard, gone);
  for (std::int32_t card : {live, gone}) {
    Dates(338, 12, Day(2005, 1, 1), Day(2005, 1, 31));
    // The current slot was just cleared by Dates, so whatever it holds after RestoreFilterSlot
    // came from this kept one. If the card is gone, both are emptied, and the next restore does
    // not bring it back.
    PreviousRequest.filterSlots[3] = {card};
    RestoreFilterSlot(3);
    const bool kept = card == live;
    EXPECT_EQ(CurrentReportRequest.filterSlots[3].empty(), !kept) << card;
    EXPECT_EQ(PreviousRequest.filterSlots[3].empty(), !kept) << card;
  }
}

TEST_F(ReportOptionChecks, HistoryRangesFollowTheCompanysHistoryDates) {
  // History dates 1 to 4 and the purge date: H3 is later than H4.
  const DayNumber h[4] = {Day(2004, 1, 1), Day(2004, 3, 1), Day(2004, 9, 1), Day(2004, 5, 1)};
  // The four dates lie one after another in the company record, four bytes each, at offsets 592,
  // 596, 600 and 604.
  for (int k = 0; k < 4; ++k) SetCompanyDate(592 + 4 * k, h[k]);
  // Moved back from the fixture's 1 October 2004, which is later than all four history dates, so
  // that each of them can decide a case.
  SetCompanyDate(kCompanyPurgeDateOffset, Day(2003, 1, 1));
  // The first day of a range belongs to it: 1 March 2004 passes for k 1, whose start is H2. For k
  // 0 the later of H3 and H4 counts, so 1 June is refused although H4 is 1 May, and 1 September
  // passes. For k 3 the purge date decides: June 2003 is in and June 2002 is out.
  struct Case {
    DayNumber day;
    int k;
    bool want;
  } cases[] = {
      {Day(2004, 6, 1), 0, false},  // after H4 but before H3
      {Day(2004, 9, 1), 0, true},  {Day(2004, 2, 1), 1, false}, {Day(2004, 3, 1), 1, true},
      {Day(2004, 2, 1), 2, false}, {Day(2003, 6, 1), 3, true},  {Day(2002, 6, 1), 3, false},
      {Day(2004, 1, 1), 4, true},  {Day(2004, 9, 1), 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDateInHistoryRange(c.day, 0, c.k), c.want) << c.day << " " << c.k;
}

}  // namespace
