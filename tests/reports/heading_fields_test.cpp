// The heading fields over a fiscal year that ends in June, and the option
// flags and numbers layouts read from the request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "core/local_time.h"
#include "data/record_layout.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "reports/customise/report_option_setup.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_contexts.h"
#include "computed_field_reading.h"

namespace {

// The fixture builds a company whose fiscal year ends in June 2024, and each test sets fields of
// the global CurrentReportRequest, then asks for a report field by its number and compares the
// text or number it writes. The request is reset once per test, not per case, so a value set in
// one case stays until a later line overwrites it. The tests cover period and date headings, the
// option flags, the conversion heading, today's date, row grouping and the page number.
class HeadingFieldsTest : public datatest::ObjectsTest {
 protected:
  // The company record is created inside an update, and the settings are reloaded only after that
  // update has ended, so the headings work from the June year end. The fields must be registered
  // before a test asks for one.
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(6, 2024);  // periods 1 to 12 run from July 2023 to June 2024
    EndUpdate();
    ReloadCompanySettings();
    RegisterDataFields();
    // The request is a global shared by the tests, so it is replaced whole here; otherwise a
    // report number or date left by one test would change the next one's headings.
    CurrentReportRequest = ReportRequest{};
  }
  // Contexts and field tables are released before the base fixture is taken down, the reverse of
  // the order in which they were set up.
  void TearDown() override {
    DisposeReportContexts();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // Reads the field for row 1 into a buffer of the full value size and takes the result as a
  // zero-terminated string. Tests whose result depends on the row use the fieldreading helpers
  // instead.
  static std::string Text(std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    GetReportFieldValue(1, id, out);
    return reinterpret_cast<const char*>(out);
  }
  // Reads a numeric field for row 1. The width comes from the field's registered format: two bytes
  // are copied out as a signed 16-bit number, and any other format yields the first byte alone, so
  // it suits one-byte and two-byte fields only.
  static std::int32_t Number(std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    GetReportFieldValue(1, id, out);
    const ReportFieldEntry* e = LookupReportField(id);
    if (FormatSize(e->format) == 2) {
      std::int16_t v = 0;
      std::memcpy(&v, out, 2);
      return v;
    }
    return out[0];
  }
  // The expected month names come from the same kind of string list the program uses, by one-based
  // item; item 13 serves the thirteenth period.
  static std::string Month(int m) { return GetIndString(514, m).c_str(); }
};

TEST_F(HeadingFieldsTest, PeriodsOfAJuneYearEndTakeTheirCalendarYears) {
  for (int period = 1; period <= 12; ++period) {
    CurrentReportRequest.firstPeriod = period;
    CurrentReportRequest.lastPeriod = period;
    // Maps a period to its calendar month: period 1 gives month 7, July 2023, and period 7 gives
    // month 1, January 2024. The year changes between periods 6 and 7.
    const int month = period <= 6 ? period + 6 : period - 6;
    const std::string year = period <= 6 ? "2023" : "2024";
    EXPECT_EQ(Text(25222), Month(month) + " " + year) << period;
    EXPECT_EQ(Text(26249), Month(month) + " " + year) << period;  // one month: no range
  }
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 12;
  EXPECT_EQ(Text(26249), "July 2023 to June 2024");
  CurrentReportRequest.reportNumber = 341;  // a report that follows the chosen year
  CurrentReportRequest.fiscalYear = 0;
  // A fiscalYear of 0 means the year before the current one, so the same twelve periods move back
  // from 2023-2024 to 2022-2023.
  EXPECT_EQ(Text(26249), "July 2022 to June 2023");
  // The statements' rows follow it from whichever catalogue entry runs them.
  for (const std::int32_t list : {339, 340}) {
    for (const std::int32_t index : {1, 2, 8, 63}) {
      CurrentReportRequest.reportNumber = list;
      CurrentReportRequest.catalogueIndex = index;
      EXPECT_EQ(Text(26249), "July 2022 to June 2023") << list << " " << index;
    }
  }
  // fiscalYear is still 0 from above, yet the thirteenth period is expected in 2024, the calendar
  // year of June, the last month of the current year.
  CurrentReportRequest.catalogueIndex = 0;
  CurrentReportRequest.firstPeriod = 13;
  CurrentReportRequest.lastPeriod = 13;
  CurrentReportRequest.reportNumber = 0;
  EXPECT_EQ(Text(25222), Month(13) + " 2024");
}

TEST_F(HeadingFieldsTest, ThePeriodHeadingNamesWholeMonthsOrElseTheDates) {
  struct Case {
    // A date of 0 means no date was given; the periods name the range only when both dates are 0.
    DayNumber from, to;
    std::int32_t firstPeriod, lastPeriod, catalogueIndex, fiscalYear;
    std::string heading;
  };
  const DayNumber march1 = DayNumberOf(2024, 3, 1), march5 = DayNumberOf(2024, 3, 5);
  const DayNumber march31 = DayNumberOf(2024, 3, 31), may30 = DayNumberOf(2024, 5, 30);
  const DayNumber may31 = DayNumberOf(2024, 5, 31), jan31 = DayNumberOf(2025, 1, 31);
  // The joining word between two dates is read from the string list, while the month ranges below
  // spell it out.
  const std::string to = " " + std::string(GetIndString(991, 4).c_str()) + " ";
  const std::string date5 = FormatDate(march5, 0).c_str(), date30 = FormatDate(may30, 0).c_str();
  // Month names need a range that opens on the 1st and closes on a month's last day: 1 March to 31
  // May gives months, 1 March to 30 May gives dates. A range inside one month names it once.
  const Case cases[] = {
      {march1, march31, 0, 0, 0, 1, "March 2024"},
      {march1, may31, 0, 0, 0, 1, "March 2024 to May 2024"},
      {march1, jan31, 0, 0, 0, 1, "March 2024 to January 2025"},
      {march5, may31, 0, 0, 0, 1, date5 + to + FormatDate(may31, 0).c_str()},  // starts after the 1st
      {march1, may30, 0, 0, 0, 1, FormatDate(march1, 0).c_str() + to + date30},  // ends before the last
      {march5, 0, 0, 0, 0, 1, date5},                                              // a lone date mid-month
      {march31, 0, 0, 0, 0, 1, "March 2024"},                                      // a lone month end
      {0, 0, 1, 3, 0, 1, "July 2023 to September 2023"},                           // periods of a June year
      {0, 0, 11, 12, 0, 0, "May 2023 to June 2023"},                               // last year's periods
      {0, 0, 11, 12, 24, 0, "May 2023 to June 2023"},                              // whatever the catalogue entry
      {DayNumberOf(2023, 12, 1), jan31, 0, 0, 9, 1, "December 2023 to January 2025"},  // the dates' own years
  };
  for (const Case& c : cases) {
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.toDate = c.to;
    CurrentReportRequest.firstPeriod = c.firstPeriod;
    CurrentReportRequest.lastPeriod = c.lastPeriod;
    CurrentReportRequest.catalogueIndex = c.catalogueIndex;
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    EXPECT_EQ(Text(25260), c.heading) << c.from << " " << c.to << " periods " << c.firstPeriod << "-" << c.lastPeriod;
    // Field 26441 wraps the same heading in a sentence from the string list, so each case also
    // checks that the two fields agree.
    sys::CString asOf;
    LoadListStringParams(asOf, 20056, 83, c.heading.c_str(), "", "", "");
    EXPECT_EQ(Text(26441), asOf.c_str());
  }
}

// Reports 24, 26 and 116 name their months in the current fiscal year
// whatever the dates' years; 9, 84 and 85 move an undated heading a year
// only when their headings are shifted, not by the chosen fiscal year.
TEST_F(HeadingFieldsTest, ThePeriodHeadingsYearFollowsTheReportNumbersRule) {
  struct Case {
    std::int32_t reportNumber;
    DayNumber from, to;
    std::int32_t firstPeriod, lastPeriod, fiscalYear, groupingStyle;
    std::string heading;
  };
  // Report 24 turns March 2025 into March 2024, and report 26 turns December 2022 into December
  // 2023, the December of the current fiscal year. Report 85 has fiscalYear 1, the current year,
  // so its extra year comes from groupingStyle 2 alone; report 84 with fiscalYear 2 and style 0
  // stays put. Report 8 is the contrast, moved by fiscalYear 2.
  const Case cases[] = {
      {24, DayNumberOf(2025, 3, 1), DayNumberOf(2025, 5, 31), 0, 0, 1, 0, "March 2024 to May 2024"},
      {26, DayNumberOf(2022, 12, 1), DayNumberOf(2023, 1, 31), 0, 0, 1, 0, "December 2023 to January 2024"},
      {116, 0, 0, 1, 3, 0, 0, "July 2023 to September 2023"},
      {84, 0, 0, 1, 3, 2, 0, "July 2023 to September 2023"},
      {85, 0, 0, 1, 3, 1, 2, "July 2024 to September 2024"},
      {9, 0, 0, 11, 12, 0, 2, "May 2025 to June 2025"},
      {84, DayNumberOf(2024, 3, 1), DayNumberOf(2024, 5, 31), 0, 0, 1, 2, "March 2024 to May 2024"},
      {8, 0, 0, 1, 3, 2, 0, "July 2024 to September 2024"},
  };
  // Every field of the case is assigned, zeros included, because a date left from the previous
  // case would take the place of the periods.
  for (const Case& c : cases) {
    CurrentReportRequest.reportNumber = c.reportNumber;
    CurrentReportRequest.fromDate = c.from;
    CurrentReportRequest.toDate = c.to;
    CurrentReportRequest.firstPeriod = c.firstPeriod;
    CurrentReportRequest.lastPeriod = c.lastPeriod;
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    CurrentReportRequest.groupingStyle = c.groupingStyle;
    EXPECT_EQ(Text(25260), c.heading) << "report " << c.reportNumber << " periods " << c.firstPeriod << "-"
                                      << c.lastPeriod << " year " << c.fiscalYear;
  }
}

// The integrity check's summary words its date range its own way, whatever
// place the catalogue gives it; no other report does, even at that place.
// The check summary words its range its own way; the session journal,
// whose entries are not chosen by date, has no range to name.
TEST_F(HeadingFieldsTest, TheCheckSummaryNamesItsDateRangeInItsOwnWords) {
  CurrentReportRequest.fromDate = DayNumberOf(2024, 3, 5);
  CurrentReportRequest.toDate = DayNumberOf(2024, 5, 30);
  const std::string from = FormatDate(CurrentReportRequest.fromDate, 0).c_str();
  const std::string to = FormatDate(CurrentReportRequest.toDate, 0).c_str();
  // Builds the expected wording from the given list item with both dates filled in.
  const auto range = [&](std::int16_t item) {
    sys::CString text;
    LoadListStringParams(text, 20056, item, from.c_str(), to.c_str(), "", "");
    return std::string(text.c_str());
  };
  // If the two items read alike, the cases below would pass whichever one the field chose.
  ASSERT_NE(range(141), range(50));
  // Report 225 gets item 141 at both entries 93 and 107, while report 8 at entry 225 gets the
  // ordinary item 50, so the id decides and not the place. Report 333 loses its range in mode 7
  // but not in mode 6, and report 1 keeps it at the same entry and mode.
  struct Case {
    std::int32_t reportId, catalogueIndex, reportMode;
    std::int16_t item;  // 0: no heading
  } cases[] = {{225, 93, 0, 141}, {225, 107, 0, 141}, {8, 225, 0, 50}, {1, 3, 0, 50},
               {333, 10, 6, 50},  {333, 11, 7, 0},    {1, 11, 7, 50}};
  for (const Case& c : cases) {
    CurrentReportRequest.reportId = c.reportId;
    CurrentReportRequest.catalogueIndex = c.catalogueIndex;
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Text(25973), c.item != 0 ? range(c.item) : std::string())
        << "report " << c.reportId << " at " << c.catalogueIndex << " choice " << c.reportMode;
  }
  CurrentReportRequest.reportMode = 0;
}

TEST_F(HeadingFieldsTest, OptionFlagsAndNumbers) {
  struct Case {
    std::int32_t reportMode, variant, reportNumber;
    std::int32_t id, expected;
  };
  // Several fields are asked for on both sides of their condition: 26020 is 0 in mode 6 and 1 in
  // mode 5. Others pass a number through, as 25251 gives the variant 9 and 26137 the mode 3.
  const Case cases[] = {
      {6, 0, 0, 26020, 0}, {5, 0, 0, 26020, 1}, {7, 0, 0, 25245, 1}, {6, 0, 0, 25245, 0},
      {0, 2, 0, 26853, 1}, {0, 2, 0, 26855, 0}, {0, 2, 0, 26856, 1}, {1, 1, 0, 26857, 1},
      {1, 2, 0, 26857, 0}, {1, 2, 0, 26858, 1}, {1, 2, 0, 26854, 1}, {3, 9, 0, 25251, 9},
      {3, 9, 0, 26137, 3}, {3, 0, 427, 25810, 6}, {3, 0, 426, 25810, 3}, {3, 0, 0, 25971, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportMode = c.reportMode;
    CurrentReportRequest.variant = c.variant;
    CurrentReportRequest.reportNumber = c.reportNumber;
    EXPECT_EQ(Number(c.id), c.expected) << c.id << " mode " << c.reportMode << " variant " << c.variant;
  }
  // The first case gave 0 in this same mode, and the last case left variant and reportNumber at 0,
  // so the selection text alone turns the flag on.
  CurrentReportRequest.reportMode = 6;
  std::strcpy(CurrentReportRequest.selectionTextB, "A");
  EXPECT_EQ(Number(26020), 1);
}

TEST_F(HeadingFieldsTest, TheConversionHeadingRunsFromAYearBeforeTheFiscalYearToTheConversionMonth) {
  struct Case {
    std::int16_t conversionMonth;
    std::int32_t fiscalYear;
    std::string heading;
  };
  // The start is July one year before the chosen fiscal year. The end is the conversion month
  // placed inside that year: 9 falls in July to December and takes 2023, 3 falls in January to
  // June and takes 2024.
  const Case cases[] = {
      {9, 1, "July 2022 to September 2023"},  // a month of the fiscal year's first calendar year
      {3, 1, "July 2022 to March 2024"},      // a month of its second
      {7, 1, "July 2022 to July 2023"},       // the first month itself
      {9, 0, "July 2021 to September 2022"},  // the previous fiscal year
      {9, 2, "July 2023 to September 2024"},  // the next
      {13, 1, "July 2022 to July 2023"},      // a word outside the months: the first month
  };
  for (const Case& c : cases) {
    // The settings in memory are changed directly, so no update or reload is needed between cases.
    CompanyReloaded.conversionMonth = c.conversionMonth;
    CurrentReportRequest.fiscalYear = c.fiscalYear;
    EXPECT_EQ(Text(25557), c.heading) << c.conversionMonth << " year " << c.fiscalYear;
  }
}

TEST_F(HeadingFieldsTest, TodaysDateFollowsTheReportDateBoxAndTheRowNamesAFilingStatus) {
  // Context 0 is made current and allocated first, since the field looks at the current context's
  // style block. With the box off, the text is empty.
  CurrentReportContextIndex = 0;
  AllocateReportContext(0);
  EXPECT_EQ(Text(25231), "");
  ReportContexts[0]->styleBlock[133] = 1;  // the format dialog's Report Date box
  ProgramTime now = 0;
  GetDateTime(&now);
  DateRec rec{};
  TimeToDateRec(now, &rec);
  DayNumber today = 0;
  DateRecToDayNumber(rec, &today);
  EXPECT_EQ(Text(25231), FormatDate(today, 0).c_str());
  // The row number itself is the status here, not a record id. Row -2 must not be taken as 2, and
  // 70000 lies beyond 16 bits; both give empty text.
  const std::pair<std::int32_t, std::string> statuses[] = {
      {1, "Single"}, {2, "Married"}, {3, ""}, {0, ""}, {-2, ""}, {70000, ""}};
  for (const auto& [row, text] : statuses) EXPECT_EQ(fieldreading::Text(26909, row), text) << row;
}

TEST_F(HeadingFieldsTest, ARowGroupsByItsLinesFieldOrItsAllocationsJob) {
  // Each field holds a different value, so the number returned shows which one was read.
  const std::int32_t line = fieldreading::Make(kRecordTypeJournal, 1, journal::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, 40, 11);   // account
    PutField<std::int32_t>(r, 44, 22);   // card
    PutField<std::int32_t>(r, 52, 33);   // document
    PutField<std::int32_t>(r, 152, 44);  // item
  });
  const std::int32_t split = fieldreading::Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize,
                                                [](std::uint8_t* r) { PutField<std::int32_t>(r, allocation::kTarget, 55); });
  // Sources 0 to 4 read the journal line and 5 and 6 the allocation; a negative row finds the
  // record of the positive id. With jobDetailOff set, an existing allocation gives 1 instead of
  // its job 55, but a missing one still gives 0.
  struct Case {
    std::int32_t rowSource, row, jobDetailOff, want;
  } cases[] = {
      {0, line, 0, 11}, {1, line, 0, 22}, {2, line, 0, 44}, {3, line, 0, 33}, {4, -line, 0, 33},
      {7, line, 0, 0},  {0, line + 50, 0, 0}, {5, split, 0, 55}, {6, -split, 0, 55}, {5, split, 1, 1},
      {6, split + 50, 1, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.rowSource = c.rowSource;
    CurrentReportRequest.jobDetailOff = c.jobDetailOff;
    // The result is four bytes wide and depends on the row, so Number, which reads row 1 and at
    // most two bytes, cannot be used.
    EXPECT_EQ(fieldreading::Value<std::int32_t>(25233, c.row), c.want) << c.rowSource << " row " << c.row;
  }
}

TEST_F(HeadingFieldsTest, ThePageFieldNamesTheRunsPage) {
  for (const std::int32_t page : {1, 12, 305}) {
    ReportPageNumber = page;
    const std::string text = fieldreading::Text(25232, 0);
    EXPECT_EQ(text, "Page " + std::to_string(page));
  }
  // The loop leaves the page at 305, so the next reading shows that clearing the run values puts
  // it back to 1.
  ClearReportRunValues();
  EXPECT_EQ(fieldreading::Text(25232, 0), "Page 1") << "a report starts on page 1";
}

}  // namespace
