// Activity slip and timesheet fields: day names of the week's columns by
// the first week day, the units of each day from the card's slips and their
// total, and the days since a slip's date.
#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "objects/shared_operations.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/slip_fields.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class SlipFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    savedToday_ = TodayDayNumber;
  }
  void TearDown() override {
    TodayDayNumber = savedToday_;
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static void SetFirstWeekDay(std::int16_t w) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(422, RecordFieldId(1, 0), w);
    EndUpdate();
  }
  static std::int32_t Slip(std::int32_t card, DayNumber date, double units, std::int16_t status = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(32, 58, 140, [=](std::uint8_t* r) {
      PutField<double>(r, 16, units);
      PutField<std::int32_t>(r, 72, card);
      PutField<DayNumber>(r, 104, date);
      PutField<std::int16_t>(r, 112, status);
    });
    EndUpdate();
    return id;
  }
  DayNumber savedToday_ = 0;
};

TEST_F(SlipFields, DayNamesFollowTheFirstWeekDay) {
  struct Case {
    std::int16_t w;
    std::int32_t d;
    std::int32_t item;
  } cases[] = {{0, 1, 3}, {0, 7, 9}, {6, 1, 9}, {6, 2, 3}, {6, 7, 8}, {2, 5, 9}, {2, 6, 3}};
  for (const Case& c : cases) {
    SetFirstWeekDay(c.w);
    EXPECT_EQ(Text(1, 27240 + c.d), GetIndString(8060, c.item).c_str()) << c.w << " day " << c.d;
  }
  EXPECT_EQ(std::string(GetIndString(8060, 3).c_str()), "Mon");
}

TEST_F(SlipFields, DayColumnsSumTheCardsSlipsAndTheWeekTotalAddsThem) {
  SetFirstWeekDay(0);
  const DayNumber monday = GetWeekStart(DayNumberOf(2025, 3, 12), 0);
  CurrentReportRequest.fromDate = monday + 2;
  const std::int32_t row = Slip(501, monday, 1.25);
  Slip(501, monday, 2.004);
  Slip(501, monday + 4, 6);
  Slip(502, monday, 9);
  Slip(501, monday + 7, 9);
  const double expected[7] = {3.25, 0, 0, 0, 6, 0, 0};
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(Money(row, 27233 + d), expected[d - 1]) << "day " << d;
  EXPECT_EQ(Money(row, 27233), 9.25);
  EXPECT_EQ(Money(99999, 27234), 0);
  EXPECT_EQ(ReportWorkingValues[0], 0);
}

TEST_F(SlipFields, DaysSinceTheSlipDate) {
  TodayDayNumber = DayNumberOf(2025, 6, 30);
  struct Case {
    DayNumber date;
    std::int16_t status;
    std::int32_t days;
  } cases[] = {{TodayDayNumber - 10, 0, 10}, {TodayDayNumber - 400, 2, 0}, {TodayDayNumber + 3, 0, 0}};
  for (const Case& c : cases) {
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(26354)(Slip(7, c.date, 1, c.status), reinterpret_cast<char*>(out));
    std::int32_t days = 0;
    std::memcpy(&days, out, 4);
    EXPECT_EQ(days, c.days) << c.status;
  }
}

TEST_F(SlipFields, TheSlipsWeekStartAndPayrollCategory) {
  const DayNumber wednesday = DayNumberOf(2025, 3, 12);
  const std::int32_t slip = Slip(7, wednesday, 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t category = 0;
  NewRecord(24, 38, &category);
  std::uint8_t* r = UseRecordAtLeast(24, category, 64);
  std::strcpy(reinterpret_cast<char*>(r + 32), "Overtime");
  ReleaseRecord(24, category);
  r = UseRecordAtLeast(32, slip, 140);
  PutField<std::int32_t>(r, 128, category);
  ReleaseRecord(32, slip);
  EndUpdate();
  struct Case {
    std::int16_t firstWeekDay;
    DayNumber start;
  } cases[] = {{0, DayNumberOf(2025, 3, 10)}, {2, wednesday}, {3, DayNumberOf(2025, 3, 6)}};
  for (const Case& c : cases) {
    SetFirstWeekDay(c.firstWeekDay);
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(27105)(slip, reinterpret_cast<char*>(out));
    DayNumber start = 0;
    std::memcpy(&start, out, 4);
    EXPECT_EQ(start, c.start) << c.firstWeekDay;
  }
  EXPECT_EQ(Text(slip, 27118), "Overtime");
  EXPECT_EQ(Text(Slip(7, wednesday, 1), 27118), "");
}

}  // namespace
