// The days column of the To Do List's tabs, with Saturdays and Sundays closed.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/business_calendar.h"
#include "analysis/todo_list_days.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "data/fiscal_year_records.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Make;

constexpr std::int32_t kSunday = 1;
constexpr std::int32_t kSaturday = 7;
constexpr std::int16_t kAfterMonthEnd = 4;

DayNumber June(int day) { return DayNumberOf(2025, 6, day); }

std::int32_t Terms(std::int16_t rule, std::int16_t discountDays, std::int16_t dueDays) {
  return Make(terms::kRecordType, terms::kKind, terms::kSize, [=](std::uint8_t* r) {
    PutField<double>(r, terms::kDiscount, 2.0);
    PutField<std::int16_t>(r, terms::kRule, rule);
    PutField<std::int16_t>(r, terms::kDays1, discountDays);
    PutField<std::int16_t>(r, terms::kDays2, dueDays);
  });
}

std::int32_t Document(std::int16_t side, DayNumber date, std::int32_t termsId) {
  return Make(kRecordTypeDocument, side, 200, [=](std::uint8_t* r) {
    PutField<DayNumber>(r, 120, date);
    PutField<std::int32_t>(r, 108, termsId);
  });
}

std::int32_t Template(std::int16_t type, std::int16_t kind, DayNumber next, std::int16_t frequency) {
  return Make(type, kind, 192, [=](std::uint8_t* r) {
    PutField<DayNumber>(r, 68, next);
    PutField<std::int16_t>(r, 84, frequency);
  });
}

std::int32_t Contact(DayNumber followUp) {
  return Make(14, 14, 40, [=](std::uint8_t* r) { PutField<DayNumber>(r, 32, followUp); });
}

class ToDoListDays : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    savedHook_ = YearDayBitsHook;
    InstallBusinessCalendar();
    ASSERT_TRUE(BeginUpdate());
    SetClosedWeekdays(static_cast<std::uint8_t>((1u << kSunday) | (1u << kSaturday)));
    ASSERT_TRUE(Calendar_CreateYear(2025));
    EndUpdate();
  }
  void TearDown() override {
    YearDayBitsHook = savedHook_;
    SetFiscalYearCreator(nullptr);
    ObjectsTest::TearDown();
  }
  std::int32_t (*savedHook_)(std::int16_t, std::uint8_t*) = nullptr;
};

TEST_F(ToDoListDays, DaysCountFromTheLastOpenDayExceptForSales) {
  // Today is Friday 20 June 2025; Sunday the 15th steps back to Friday the 13th.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t tenDays = Terms(0, 10, 10);
  const std::int32_t sale = Document(22, June(5), tenDays);
  const std::int32_t purchase = Document(23, June(5), tenDays);
  const std::int32_t plainPurchase = Document(23, June(15), 0);
  const std::int32_t nextMonth = Document(23, June(5), Terms(kAfterMonthEnd, 0, 13));  // Sunday 13 July
  const std::int32_t discountToSunday = Document(23, June(12), tenDays);                // Sunday the 22nd
  const std::int32_t discountToTuesday = Document(23, June(14), tenDays);              // Tuesday the 24th
  const std::int32_t undated = Document(23, 0, tenDays);
  const std::int32_t journal = Template(8, 'A', June(15), 7);
  const std::int32_t journalOnce = Template(8, 'A', June(15), 0);
  const std::int32_t sales = Template(21, 30, June(15), 7);
  const std::int32_t purchases = Template(21, 31, June(17), 7);
  const std::int32_t followUp = Contact(June(15));
  const std::int32_t noFollowUp = Contact(0);
  EndUpdate();

  struct Case {
    const char* what;
    std::int32_t tab;
    std::int32_t record;
    bool shown;
    std::int32_t days;
  };
  const Case cases[] = {
      {"a sale is late from its own due date", 0, sale, true, 5},
      {"a purchase from the open day before", 1, purchase, true, 7},
      {"a purchase without terms is due on its date", 1, plainPurchase, true, 7},
      {"the terms' rule moves the due date first", 1, nextMonth, true, -21},
      {"no discount day left after a closed weekend", 5, discountToSunday, true, 0},
      {"four discount days left", 5, discountToTuesday, true, 4},
      {"an undated purchase shows nothing", 1, undated, false, 0},
      {"a journal entry due on a Sunday", 2, journal, true, 7},
      {"an entry that does not repeat shows nothing", 2, journalOnce, false, 0},
      {"a recurring sale", 3, sales, true, 7},
      {"a recurring purchase not yet due", 4, purchases, true, 3},
      {"a follow-up due on a Sunday", 8, followUp, true, 7},
      {"no follow-up date", 8, noFollowUp, false, 0},
      {"orders show no days", 6, purchase, false, 0},
      {"items show no days", 7, purchase, false, 0},
      {"a record that cannot be read", 1, 999999, false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t days = 12345;
    EXPECT_EQ(ToDoList_RowDays(c.tab, c.record, June(20), &days), c.shown) << c.what;
    EXPECT_EQ(days, c.shown ? c.days : 12345) << c.what;
  }
}

TEST_F(ToDoListDays, WithoutTheCalendarDaysCountFromTheDatesThemselves) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t purchase = Document(23, June(5), Terms(0, 10, 10));
  const std::int32_t followUp = Contact(June(15));
  EndUpdate();
  YearDayBitsHook = nullptr;
  std::int32_t days = 0;
  ASSERT_TRUE(ToDoList_RowDays(1, purchase, June(20), &days));
  EXPECT_EQ(days, 5);
  ASSERT_TRUE(ToDoList_RowDays(8, followUp, June(20), &days));
  EXPECT_EQ(days, 5);
}

}  // namespace
