// Due dates, aging columns, aging headings and status texts of sales and
// purchases on a small company file: tables of the boundary cases, and the
// aging column of random documents against a model of the terms and the
// aging periods written apart from the program, on the standard calendar;
// the aging analysis windows put each document in the same column.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/aging_analysis.h"
#include "analysis/todo_list_entries.h"
#include "core/dates.h"
#include "core/intl_settings.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/shared_operations.h"
#include "reports/fields/due_date_aging_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"

namespace {

// The two kinds of record type 15 used here. They serve as the side of a document: status words
// and the To Do List's tabs depend on them.
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kPurchaseKind = 23;

// Creates a record, lets the caller fill it and returns its id. It opens no update itself, so the
// caller must have one open; that lets several records share a single update.
std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  // Asks for at least the given size, so that the offsets fill writes to lie inside the record. A
  // document's last text starts at 150 and fits well within its 200 bytes.
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  // The change is marked while the record is still in use and released afterwards; the pointer r
  // must not be used past the release.
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

// The standard calendar, apart from the program's date code.
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;
constexpr std::int64_t kEpochDayNumber = 2440588;  // 1970-01-01

// Day number to calendar date, the inverse of Day below. The number is widened to a signed type
// before the subtraction, so a day before 1970 becomes negative instead of wrapping round.
year_month_day Civil(DayNumber d) {
  return year_month_day{std::chrono::sys_days{std::chrono::days{static_cast<std::int64_t>(d) - kEpochDayNumber}}};
}
DayNumber Day(const year_month_day& ymd) {
  return static_cast<DayNumber>(std::chrono::sys_days{ymd}.time_since_epoch().count() + kEpochDayNumber);
}
DayNumber Day(int y, unsigned m, unsigned d) { return Day(year{y} / month{m} / day{d}); }

// The day of the month, or the month's last day when it is shorter.
DayNumber DayOfMonth(year y, month m, unsigned d) {
  // Day 31 asked of February 2025 gives February 28, and of April gives April 30, so the date
  // never spills into the following month.
  const unsigned last = static_cast<unsigned>((y / m / std::chrono::last).day());
  return Day(y / m / day{d > last ? last : d});
}

// Due date under the terms: kinds 0 to 2 count days, 3 a day of this month
// (next month once past it), 4 days after the month's end, 5 a day of next month.
DayNumber ModelDue(DayNumber date, int kind, int days) {
  const year_month_day ymd = Civil(date);
  // Built from the first of the month because every month has one: adding a month to January 31
  // would name a day that does not exist. The year carries over from December by itself.
  const year_month_day next = ymd.year() / ymd.month() / day{1} + std::chrono::months{1};
  switch (kind) {
    case 3: {
      // The terms store the day of the month less one, so 14 stands for the 15th.
      const unsigned target = static_cast<unsigned>(days + 1);
      // A document dated on the target day itself is due that same day. With a target of 15, one
      // dated May 15 is due May 15 and one dated May 16 is due June 15.
      if (target < static_cast<unsigned>(ymd.day())) return DayOfMonth(next.year(), next.month(), target);
      return DayOfMonth(ymd.year(), ymd.month(), target);
    }
    case 4:
      // With 5 days, a document of any date in May is due June 5.
      return Day(ymd.year() / ymd.month() / std::chrono::last) + static_cast<DayNumber>(days);
    case 5:
      return DayOfMonth(next.year(), next.month(), static_cast<unsigned>(days + 1));
    default:
      return date + static_cast<DayNumber>(days);
  }
}

// Numbers the months in one unbroken run, so a difference counts months across a year's end:
// December 2024 is 24299 and January 2025 is 24300.
int MonthCount(DayNumber d) {
  const year_month_day ymd = Civil(d);
  return 12 * static_cast<int>(ymd.year()) + static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
}

// The upper ends of the aging columns in days. The tests keep them rising, p1 below p2 below p3,
// which the chains of comparisons in ModelColumn depend on.
struct Periods {
  int p1, p2, p3;
};

// The column a document should fall in, from 0 (current or not due) to 3 (oldest). By months only
// the calendar month counts; by days the periods decide, and they are used differently for due
// dates and document dates.
int ModelColumn(DayNumber date, int kind, int days, DayNumber from, bool byDueDate, bool byDays, Periods p) {
  const DayNumber due = byDueDate ? ModelDue(date, kind, days) : date;
  if (!byDays) {
    // A due month later than the from date's gives a negative count and goes to column 0; three
    // months or more share column 3.
    const int behind = MonthCount(from) - MonthCount(due);
    return behind <= 0 ? 0 : behind >= 3 ? 3 : behind;
  }
  if (byDueDate) {
    // A document due on the from date is not overdue yet. Leaving here also keeps the subtraction
    // below above zero.
    if (from <= due) return 0;
    const int overdue = static_cast<int>(from - due);
    // Column 0 is taken by documents not yet due, which leaves three columns for the overdue ones,
    // so p3 plays no part. With periods 30 and 60, one day overdue gives 1, 31 days give 2 and 61
    // days give 3.
    return overdue <= p.p1 ? 1 : overdue <= p.p2 ? 2 : 3;
  }
  // A document dated after the from date counts as age 0 and so lands in the first column.
  const int age = date > from ? 0 : static_cast<int>(from - date);
  return age <= p.p1 ? 0 : age <= p.p2 ? 1 : age <= p.p3 ? 2 : 3;
}

// Gives the tests small builders for aging settings, terms and documents. SetAging, Terms and
// Document each open and close an update of their own, so they must not be called while a test
// holds one open.
class DueDateAgingFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    // One test moves today's date; it is saved here for all of them, so TearDown restores it even
    // when a test stops early.
    savedToday_ = TodayDayNumber;
  }
  void TearDown() override {
    TodayDayNumber = savedToday_;
    StatementPrintDate = 0;
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static void SetAging(Periods p, bool byDays, bool fixedTitles) {
    // A failed ASSERT only leaves this function, not the test that called it. Terms and Document
    // return an id and so have to use EXPECT, since ASSERT needs a function that returns nothing.
    ASSERT_TRUE(BeginUpdate());
    // The three periods are 16-bit words in a row, two bytes apart, each with its own field
    // number.
    SetCompanyShort(kCompanyAgingPeriodOffset, 675, static_cast<std::int16_t>(p.p1));
    SetCompanyShort(kCompanyAgingPeriodOffset + 2, 676, static_cast<std::int16_t>(p.p2));
    SetCompanyShort(kCompanyAgingPeriodOffset + 4, 677, static_cast<std::int16_t>(p.p3));
    // The first option chooses days over calendar months for the aging itself; the second only
    // changes the headings.
    SetCompanyShort(kCompanyAgingOptionAOffset, 678, byDays ? 1 : 0);
    SetCompanyShort(kCompanyAgingOptionBOffset, 679, fixedTitles ? 1 : 0);
    EndUpdate();
  }

  // Makes a terms record. The kind is one of the rules that ModelDue follows; the discount days
  // and the due days are stored apart, so a test can tell which of the two a due date was counted
  // from.
  static std::int32_t Terms(std::int16_t kind, std::int16_t discountDays, std::int16_t dueDays) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(29, 56, 40, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 32, kind);
      PutField<std::int16_t>(r, 34, discountDays);
      PutField<std::int16_t>(r, 36, dueDays);
    });
    EndUpdate();
    return id;
  }

  // Makes a sale or purchase with only the words these tests read. A terms id of 0 means no terms,
  // and the terms are not looked up here, so an id without a record can be given on purpose.
  static std::int32_t Document(std::int16_t side, std::int16_t status, DayNumber date, std::int32_t terms,
                               const char* number = "", DayNumber promised = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(15, side, 200, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 136, status);
      PutField<DayNumber>(r, 120, date);
      PutField<DayNumber>(r, 116, promised);
      PutField<std::int32_t>(r, 108, terms);
      // DocumentTextsAndFlags expects this value back with its sign turned, as -77.
      PutField<std::int32_t>(r, 88, 77);
      // Copies nine bytes at most, so a long number cannot run into the text stored at 150.
      std::strncpy(reinterpret_cast<char*>(r + 140), number, 9);
      std::strcpy(reinterpret_cast<char*>(r + 150), "PO 4417");
    });
    EndUpdate();
    return id;
  }

  // Reads a field through GetReportFieldValue, the general way in, where some tests below call a
  // field's function directly. A field that writes nothing gives an empty text.
  static std::string Text(std::int32_t row, std::int32_t field) {
    std::uint8_t out[kReportValueSize] = {};
    GetReportFieldValue(row, field, out);
    return reinterpret_cast<const char*>(out);
  }
  // The same route for number fields, read at the size their format stores.
  static std::int32_t Number(std::int32_t row, std::int32_t field) {
    std::uint8_t out[kReportValueSize] = {};
    GetReportFieldValue(row, field, out);
    const std::int32_t size = FormatSize(LookupReportField(field)->format);
    if (size == 1) return out[0];
    if (size == 2) {
      std::int16_t v = 0;
      std::memcpy(&v, out, 2);
      return v;
    }
    std::int32_t v = 0;
    std::memcpy(&v, out, 4);
    return v;
  }

  DayNumber savedToday_ = 0;
};

TEST_F(DueDateAgingFields, DayAgingPutsEachBoundaryInItsColumn) {
  SetAging({30, 60, 90}, true, false);
  const std::int32_t net30 = Terms(2, 0, 30);
  const DayNumber from = Day(2025, 6, 30);
  // The same ages are tried both ways. In mode 1 the 30 days of the terms come off first: age 60
  // is 30 days overdue and in column 1, and age 61 is 31 days overdue and in column 2. In mode 0
  // age 30 is still in column 0.
  struct Case {
    int reportMode;
    int age;  // days from the document's date to the from date
    int column;
  } cases[] = {
      // From the due date (30 days after the document).
      {1, -5, 0}, {1, 30, 0}, {1, 31, 1}, {1, 60, 1}, {1, 61, 2}, {1, 90, 2}, {1, 91, 3},
      // From the document's date.
      {0, -5, 0}, {0, 0, 0}, {0, 30, 0}, {0, 31, 1}, {0, 60, 1}, {0, 61, 2}, {0, 90, 2}, {0, 91, 3}, {0, 400, 3},
  };
  for (const Case& c : cases) {
    // An age of -5 dates the document five days after the from date, which has to count as current
    // in both modes.
    const std::int32_t id = Document(kSaleKind, 2, from - static_cast<DayNumber>(c.age), net30);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Number(id, 25280), c.column) << "mode " << c.reportMode << " age " << c.age;
  }
}

TEST_F(DueDateAgingFields, MonthAgingCountsCalendarMonths) {
  // The periods are set but must have no effect, as this company ages by months.
  SetAging({30, 60, 90}, false, false);
  const std::int32_t net30 = Terms(2, 0, 30);
  // Days do not matter here, only months: February 28 to March 1 is one day and gives column 1,
  // while March 1 to March 31 stays in column 0. In mode 1 a document of January 20 is due
  // February 19, so it is current on February 28 and in column 1 on March 1.
  struct Case {
    int reportMode;
    DayNumber date;
    DayNumber from;
    int column;
  } cases[] = {
      {0, Day(2025, 3, 1), Day(2025, 3, 31), 0},   {0, Day(2025, 2, 28), Day(2025, 3, 1), 1},
      {0, Day(2025, 1, 31), Day(2025, 3, 1), 2},   {0, Day(2024, 12, 1), Day(2025, 3, 1), 3},
      {0, Day(2024, 6, 1), Day(2025, 3, 1), 3},    {0, Day(2025, 4, 1), Day(2025, 3, 1), 0},
      {1, Day(2025, 1, 20), Day(2025, 2, 28), 0},  {1, Day(2025, 1, 20), Day(2025, 3, 1), 1},
      {1, Day(2024, 12, 20), Day(2025, 1, 1), 0},  {1, Day(2024, 11, 20), Day(2025, 1, 1), 1},
  };
  for (const Case& c : cases) {
    const std::int32_t id = Document(kPurchaseKind, 2, c.date, net30);
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Number(id, 25280), c.column) << c.date << " " << c.from << " mode " << c.reportMode;
  }
}

TEST_F(DueDateAgingFields, RandomDocumentsAgeAsTheModelSays) {
  // A fixed seed repeats the same run each time, so a failure can be reproduced.
  std::mt19937 random(134);
  const std::int16_t kinds[] = {0, 1, 2, 3, 4, 5};
  for (int round = 0; round < 12; ++round) {
    // Each period lies at least a day above the one before, so no column is empty: p1 reaches at
    // most 40, p2 80 and p3 120.
    const int p1 = 1 + static_cast<int>(random() % 40);
    const int p2 = p1 + 1 + static_cast<int>(random() % 40);
    const int p3 = p2 + 1 + static_cast<int>(random() % 40);
    const bool byDays = random() % 3 != 0;
    SetAging({p1, p2, p3}, byDays, false);
    for (int doc = 0; doc < 12; ++doc) {
      const std::int16_t kind = kinds[random() % 6];
      // Kinds 3 and 5 name a day of the month. Below 28 the target is the 1st to the 28th, which
      // every month has, so this test does not reach the cut to a shorter month.
      const auto days = static_cast<std::int16_t>(kind == 3 || kind == 5 ? random() % 28 : random() % 90);
      // About one document in five has no terms. The model then takes kind 0 with 0 days, which
      // makes it due on its own date.
      const std::int32_t terms = random() % 5 == 0 ? 0 : Terms(kind, 0, days);
      const DayNumber date = Day(2024, 1, 1) + random() % 730;
      const std::int32_t id = Document(random() % 2 == 0 ? kSaleKind : kPurchaseKind, 2, date, terms);
      for (int look = 0; look < 4; ++look) {
        // From 40 days before the document to 259 days after it, so documents still to come and
        // long overdue ones both occur.
        const DayNumber from = date - 40 + random() % 300;
        const bool byDueDate = random() % 2 == 0;
        CurrentReportRequest.fromDate = from;
        CurrentReportRequest.reportMode = byDueDate ? 1 : 0;
        // AgingColumn takes only the document's id and finds the date and the mode in the current
        // request, which is why both are set before the call.
        const int expected = ModelColumn(date, terms == 0 ? 0 : kind, terms == 0 ? 0 : days, from, byDueDate, byDays,
                                         {p1, p2, p3});
        ASSERT_EQ(AgingColumn(id), expected) << "kind " << kind << " days " << days << " date " << date << " from "
                                             << from << " by due date " << byDueDate << " by days " << byDays;
        // The receivables and payables analysis windows age it as the reports do.
        AgingSideState window;
        // The window carries its own date and rule instead of using the report request. Its
        // columns count from 1, so the model's 0 to 3 become 1 to 4.
        window.agingDate = from;
        window.dueDateAging = byDueDate;
        ASSERT_EQ(AgingAnalysis_DocumentColumn(id, AgingRules_OfCompany(), window), expected + 1)
            << "the aging window, kind " << kind << " days " << days << " date " << date << " from " << from;
      }
    }
  }
}

TEST_F(DueDateAgingFields, OrdersCreditsAndClosedDocumentsHaveNoDueDateOutsideTheDiscountReport) {
  const std::int32_t terms = Terms(2, 10, 30);
  const DayNumber date = Day(2025, 5, 10);
  // Statuses 0, 2 and 5 have a due date; 1, 3 and 4 give 0. Report 357 lifts that limit, and with
  // date option 5 it counts the 10 discount days instead of the 30. The last case shows that
  // option 5 without that report still counts 30.
  struct Case {
    std::int16_t status;
    std::int32_t report;
    std::int32_t dateOption;
    DayNumber due;
  } cases[] = {
      {0, 0, 0, date + 30}, {2, 0, 0, date + 30},  {1, 0, 0, 0},           {3, 0, 0, 0},
      {4, 0, 0, 0},         {5, 0, 0, date + 30},  {4, 357, 0, date + 30}, {1, 357, 5, date + 10},
      {2, 0, 5, date + 30},
  };
  for (const Case& c : cases) {
    const std::int32_t id = Document(kSaleKind, c.status, date, terms);
    CurrentReportRequest.reportNumber = c.report;
    CurrentReportRequest.dateOption = c.dateOption;
    EXPECT_EQ(DueDate(id), c.due) << "status " << c.status << " report " << c.report;
    // The field must agree with the function for each case, including the 0 of a document without
    // a due date.
    EXPECT_EQ(static_cast<DayNumber>(Number(id, 25763)), c.due);
  }
  // Neither row 0 nor an id without a record may fail; both give 0, the same answer as a document
  // without a due date.
  EXPECT_EQ(DueDate(0), 0u);
  EXPECT_EQ(DueDate(999), 0u);
}

TEST_F(DueDateAgingFields, DueDateTextMarksADateBeforeTheFromDate) {
  const std::int32_t terms = Terms(2, 0, 30);
  const DayNumber date = Day(2025, 5, 10);
  const std::int32_t open = Document(kSaleKind, 2, date, terms);
  const std::int32_t closed = Document(kSaleKind, 4, date, terms);
  // Taken from the program's own formatting, so the test holds for any date format and checks only
  // the mark.
  const std::string due = FormatDate(date + 30, 0).c_str();
  // On the due date itself there is no star; it appears the day after. Date option 1 keeps the
  // star and option 2 leaves it off, though the document is just as late.
  struct Case {
    DayNumber from;
    std::int32_t dateOption;
    std::string text;
  } cases[] = {
      {date + 30, 0, due}, {date + 31, 0, due + "*"}, {date + 31, 1, due + "*"}, {date + 31, 2, due},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.dateOption = c.dateOption;
    EXPECT_EQ(Text(open, 25524), c.text) << c.from << " option " << c.dateOption;
    // A closed document has no due date, and the text is then empty rather than a formatted zero.
    EXPECT_EQ(Text(closed, 25524), "");
  }
}

TEST_F(DueDateAgingFields, StatusTextsFollowTheSide) {
  // The same status reads differently by side: 3 is "Credit" on a sale and "Debit" on a purchase,
  // and 5 is "Closed" on a purchase but has no text on a sale.
  struct Case {
    std::int16_t side;
    std::int16_t status;
    const char* text;
  } cases[] = {
      {kSaleKind, 0, "Quote"},      {kSaleKind, 2, "Open"},      {kSaleKind, 3, "Credit"}, {kSaleKind, 4, "Closed"},
      {kPurchaseKind, 3, "Debit"},  {kPurchaseKind, 5, "Closed"}, {kSaleKind, 5, ""},
  };
  for (const Case& c : cases) {
    const std::int32_t id = Document(c.side, c.status, Day(2025, 1, 1), 0);
    EXPECT_EQ(Text(id, 25326), c.text) << c.side << " " << c.status;
  }
  // An id without a record gives an empty text.
  EXPECT_EQ(SalePurchaseStatusText(4242).c_str(), std::string());
}

TEST_F(DueDateAgingFields, HeadingsFollowTheAgingSettings) {
  // The statement headings ignore the report mode; the report's do not. From due dates, column 0
  // becomes "Not Due" and the rest move along by one, so the third period drops out: "61 - 90" and
  // "90+" give way to "60+", just as the aging column leaves p3 unused. January 15 tests month
  // names running back over the year's end.
  struct Case {
    bool byDays;
    bool fixed;
    int reportMode;
    DayNumber date;  // the statement date and the from date
    std::string statement[3];
    std::string report[4];
  } cases[] = {
      {true, false, 0, Day(2025, 5, 1), {"30 Days", "60 Days", "60+ Days"}, {"0 - 30", "31 - 60", "61 - 90", "90+"}},
      {true, false, 1, Day(2025, 5, 1), {"30 Days", "60 Days", "60+ Days"}, {"Not Due", "1 - 30", "31 - 60", "60+"}},
      {false, false, 0, Day(2025, 1, 15), {"December", "November", "Before November"},
       {"January", "December", "November", "Before November"}},
      {false, false, 1, Day(2025, 2, 15), {"January", "December", "Before December"},
       {"Not Due", "January", "December", "Before December"}},
      {false, false, 0, Day(2025, 7, 15), {"June", "May", "Before May"}, {"July", "June", "May", "Before May"}},
      {false, true, 0, Day(2025, 7, 15), {"1 Month", "2 Months", "3+ Months"},
       {"Current", "1 Month", "2 Months", "3+ Months"}},
      {false, true, 1, Day(2025, 7, 15), {"1 Month", "2 Months", "3+ Months"},
       {"Not Due", "Current", "1 Month", "2+ Months"}},
  };
  for (const Case& c : cases) {
    SetAging({30, 60, 90}, c.byDays, c.fixed);
    // Statement headings go by the print date and report headings by the from date, so both are
    // set, here to the same day.
    StatementPrintDate = c.date;
    CurrentReportRequest.fromDate = c.date;
    CurrentReportRequest.reportMode = c.reportMode;
    // The headings have field numbers in a row: 26294 to 26296 for the statement's three columns
    // and 26305 to 26308 for the report's four.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Text(1, 26294 + k), c.statement[k]) << c.date << " column " << k + 1;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Text(1, 26305 + k), c.report[k]) << c.date << " column " << k + 1;
  }
}

TEST_F(DueDateAgingFields, DocumentTextsAndFlags) {
  const std::int32_t numbered = Document(kSaleKind, 2, Day(2025, 1, 1), 0, "00042", Day(2025, 2, 1));
  const std::int32_t unnumbered = Document(kSaleKind, 2, Day(2025, 1, 1), 0);
  std::uint8_t out[kReportValueSize] = {};
  DocumentNumberTextField(numbered, reinterpret_cast<char*>(out));
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "No. 00042");
  // Cleared because the buffer still holds "No. 00042"; otherwise a function that writes nothing
  // for an unnumbered document would seem to return the old text.
  std::memset(out, 0, sizeof out);
  DocumentNumberTextField(unnumbered, reinterpret_cast<char*>(out));
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "");
  EXPECT_EQ(Number(numbered, 25764), 0);
  EXPECT_EQ(Number(unnumbered, 25764), 1);
  EXPECT_EQ(Number(numbered, 26048), -77);
  CurrentReportRequest.asOfDate = Day(2025, 3, 4);
  EXPECT_EQ(Text(1, 25554), std::string("As of ") + FormatDate(Day(2025, 3, 4), 0).c_str());
}

TEST_F(DueDateAgingFields, ToDoListDueDateTakesTheDiscountDaysOnItsDiscountTab) {
  // Ten discount days against thirty due days, so the date shows which of the two was used.
  const std::int32_t terms = Terms(2, 10, 30);
  const std::int32_t id = Document(kPurchaseKind, 2, Day(2025, 5, 10), terms);
  // A fixed today, needed because a row without a record falls back to today's date.
  TodayDayNumber = Day(2025, 12, 24);
  // For a document of May 10, tab 5 adds the 10 discount days and gives May 20, while tab 4 adds
  // the 30 due days and gives June 9.
  struct Case {
    std::int32_t tab;
    std::int32_t row;
    DayNumber due;
  } cases[] = {{5, id, Day(2025, 5, 20)}, {4, id, Day(2025, 6, 9)}, {5, 9999, Day(2025, 12, 24)}};
  for (const Case& c : cases) {
    ToDoListSettingsNow().tab = c.tab;
    std::uint8_t out[kReportValueSize] = {};
    ToDoDueDateField(c.row, reinterpret_cast<char*>(out));
    DayNumber due = 0;
    std::memcpy(&due, out, 4);
    EXPECT_EQ(due, c.due) << "tab " << c.tab;
  }
  // The list's settings are global and TearDown leaves them alone, so they go back to their
  // defaults here.
  ToDoListSettingsNow() = ToDoListSettings{};
}

// The To Do List's tab as listed, and the side's open documents as a plain
// walk sorted (stably) on the due-date field.
struct ListedAndWalked {
  std::vector<std::int32_t> listed;
  std::vector<std::int32_t> walked;
};

// The To Do List's sales and purchases tabs list the open documents of
// their side as a plain walk of the side's open documents sorted (stably)
// on the due-date field would: random terms of every rule, terms that are
// missing, many documents due the same day, orders and closed documents
// among them; and inside an update, with the update's own new, redated
// and closed documents.
TEST_F(DueDateAgingFields, ToDoListOpenDocumentsTabsAreAPlainWalkSortedOnTheDueDateField) {
  std::mt19937 random(8306);
  // The first two entries are no terms at all and an id without a record; both must sort by a due
  // date like any other. The loop adds one terms record of each kind behind them, so terms[2] is
  // the one of kind 0.
  std::vector<std::int32_t> terms = {0, 9999};
  for (std::int16_t kind = 0; kind <= 5; ++kind) {
    const auto days = static_cast<std::int16_t>(kind == 3 || kind == 5 ? random() % 28 : random() % 45);
    terms.push_back(Terms(kind, static_cast<std::int16_t>(random() % 10), days));
  }
  // Four entries of six are 2, the open status, so about two thirds of the documents belong on a
  // tab and the rest have to be left out.
  const std::int16_t statuses[] = {2, 2, 2, 2, 1, 3};
  std::vector<std::int32_t> documents;
  for (int doc = 0; doc < 120; ++doc) {
    // With 120 documents over 25 days many fall due together, which is what puts the order of
    // equal dates to the test.
    documents.push_back(Document(random() % 2 == 0 ? kSaleKind : kPurchaseKind, statuses[random() % std::size(statuses)],
                                 Day(2025, 4, 20) + random() % 25, terms[random() % terms.size()]));
  }
  // Builds both tabs as they stand now and walks the records beside them; entry 0 is sales and
  // entry 1 purchases. It is called once outside an update and once within one.
  const auto tabs = [] {
    std::vector<ListedAndWalked> both;
    for (const std::int16_t tab : {0, 1}) {
      ToDoListSettingsNow().tab = tab;
      // The case runs when the list is built and reads the tab from the global settings, since it
      // captures nothing. The tab must therefore be set before BuildRecordList.
      SetRecordListCase(kToDoList, [](std::int16_t n) {
        AppendToDoListEntries(n, ToDoListSettingsNow().tab, Day(2025, 5, 15), true);
      });
      BuildRecordList(kToDoList);
      const std::int32_t* block = RecordListBlock(kToDoList);
      ListedAndWalked tabLists;
      // Copied at once, because the next pass builds the same list again for the other tab.
      tabLists.listed.assign(block, block + RecordListCount(kToDoList));
      // The search key is the side followed by status 2, two 16-bit words that make up the four
      // bytes compared, so the walk meets only the open documents of one side.
      const std::int16_t prefix[2] = {tab == 0 ? kSaleKind : kPurchaseKind, 2};
      const auto* key = reinterpret_cast<const std::uint8_t*>(prefix);
      for (std::int32_t id = FindRecordId(15, 3, key, 4, kRelationEqual); id != 0;
           id = NextMatchingRecordId(15, 3, key, 4, kRelationEqual)) {
        tabLists.walked.push_back(id);
      }
      // A stable sort keeps documents due the same day in the order of the walk. Any other sort
      // could put them in a different order and fail against a correct list.
      std::stable_sort(tabLists.walked.begin(), tabLists.walked.end(),
                       [](std::int32_t a, std::int32_t b) { return Number(a, 25816) < Number(b, 25816); });
      both.push_back(tabLists);
    }
    return both;
  };
  const std::vector<ListedAndWalked> stored = tabs();
  for (const ListedAndWalked& tab : stored) {
    // Two nearly empty lists would be equal too easily, so each side must have more than 20 open
    // documents.
    EXPECT_GT(tab.walked.size(), 20U);
    EXPECT_EQ(tab.listed, tab.walked);
  }

  ASSERT_TRUE(BeginUpdate());
  // Uses Make and not Document, which would open an update of its own inside this one.
  const std::int32_t added = Make(15, kSaleKind, 200, [&](std::uint8_t* r) {
    PutField<std::int16_t>(r, 136, 2);
    PutField<DayNumber>(r, 120, Day(2025, 3, 1));
    PutField<std::int32_t>(r, 108, terms[2]);
  });
  // The first twelve documents move to February 1 to 12, ahead of the other old ones. Those at 0,
  // 4 and 8 also take status 3 and must leave their tab.
  for (std::size_t d = 0; d < 12; ++d) {
    std::uint8_t* r = UseRecord(15, documents[d]);
    PutField<DayNumber>(r, 120, Day(2025, 2, 1) + static_cast<DayNumber>(d));
    if (d % 4 == 0) PutField<std::int16_t>(r, 136, 3);
    MarkRecordChanged(15 * 525, documents[d]);
    ReleaseRecord(15, documents[d]);
  }
  // Read while the update is still open, so the lists have to show its unfinished changes. The
  // results are copies, so they can be compared after it ends.
  const std::vector<ListedAndWalked> changed = tabs();
  EndUpdate();
  for (const ListedAndWalked& tab : changed) EXPECT_EQ(tab.listed, tab.walked);
  const auto lists = [](const std::vector<std::int32_t>& listed, std::int32_t id) {
    return std::find(listed.begin(), listed.end(), id) != listed.end();
  };
  EXPECT_TRUE(lists(changed[0].listed, added));
  // The side of the first document was drawn at random, so both tabs are searched for it.
  EXPECT_FALSE(lists(changed[0].listed, documents[0]) || lists(changed[1].listed, documents[0]));
  // Shows that the update really altered both tabs; otherwise a list that ignored it could pass
  // against an equally unchanged walk.
  EXPECT_NE(changed[0].listed, stored[0].listed);
  EXPECT_NE(changed[1].listed, stored[1].listed);
  // The list's case and its contents are global, so both are taken down before the settings are
  // reset.
  SetRecordListCase(kToDoList, nullptr);
  FreeRecordList(kToDoList);
  ToDoListSettingsNow() = ToDoListSettings{};
}

TEST_F(DueDateAgingFields, RecurringTemplateTexts) {
  ASSERT_TRUE(BeginUpdate());
  // Both makers run inside the update opened above. The overdue word sits at 146 in this template
  // and at 160 in the journal's, so the two cannot share one.
  auto sale = [](std::uint32_t flags, std::int16_t overdue) {
    return Make(21, 30, 160, [=](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 76, flags);
      PutField<std::int16_t>(r, 80, 7);
      PutField<std::int16_t>(r, 86, 2);
      PutField<std::int16_t>(r, 146, overdue);
    });
  };
  auto journalTemplate = [](std::uint32_t flags, std::int16_t overdue) {
    return Make(8, 40, 170, [=](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 76, flags);
      PutField<std::int16_t>(r, 160, overdue);
    });
  };
  // Bit 7 makes this template inactive, and that wins over its overdue word. For the journal
  // template the inactive bit is 17: the one with bit 7 set still reads "Overdue".
  const std::int32_t active = sale(0, 0), overdue = sale(0, 1), inactive = sale(1u << 7, 1);
  const std::int32_t journalOverdue = journalTemplate(1u << 7, 1), journalInactive = journalTemplate(1u << 17, 0);
  EndUpdate();
  // The journal rows are given once negative and once positive, and the field finds the template
  // either way.
  struct Case {
    std::int32_t row;
    std::int32_t field;
    const char* text;
  } cases[] = {
      {active, 27094, "Active"},         {overdue, 27094, "Overdue"},           {inactive, 27094, "Inactive"},
      {-journalOverdue, 27095, "Overdue"}, {journalInactive, 27095, "Inactive"}, {active, 26619, "Monthly"},
  };
  for (const Case& c : cases) {
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(c.field)(c.row, reinterpret_cast<char*>(out));
    EXPECT_STREQ(reinterpret_cast<const char*>(out), c.text) << c.field << " " << c.row;
  }
  // Set before the call because the schedule text is asked for as report 364 shows it, where this
  // template reads "Invoice".
  CurrentReportRequest.reportNumber = 364;
  std::uint8_t out[kReportValueSize] = {};
  RecurringScheduleTextField(active, reinterpret_cast<char*>(out));
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "Invoice");
}

}  // namespace
