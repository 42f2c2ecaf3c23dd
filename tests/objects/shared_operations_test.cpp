// Due dates of payment terms, week boundaries, the id substitution table and
// memory blocks from texts.
#include "objects/shared_operations.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory.h"

namespace {

struct DueCase {
  DayNumber date;
  std::int16_t kind;
  std::int32_t days;
  DayNumber due;  // date + the adjusted days
};

TEST(DueDates, PaymentTermsGiveTheDaysToTheDueDate) {
  const DueCase cases[] = {
      {DayNumberOf(2024, 3, 20), 0, 30, DayNumberOf(2024, 4, 19)},   // plain days stay
      {DayNumberOf(2024, 3, 20), 2, 7, DayNumberOf(2024, 3, 27)},
      {DayNumberOf(2024, 3, 20), 3, 14, DayNumberOf(2024, 4, 15)},   // the 15th, next month
      {DayNumberOf(2024, 3, 10), 3, 14, DayNumberOf(2024, 3, 15)},   // the 15th, this month
      {DayNumberOf(2024, 3, 15), 3, 14, DayNumberOf(2024, 3, 15)},   // on the day itself
      {DayNumberOf(2023, 2, 10), 3, 30, DayNumberOf(2023, 2, 28)},   // month end cuts the day
      {DayNumberOf(2024, 2, 10), 3, 30, DayNumberOf(2024, 2, 29)},   // leap year
      {DayNumberOf(2024, 12, 20), 3, 4, DayNumberOf(2025, 1, 5)},    // into the next year
      {DayNumberOf(2024, 4, 20), 4, 10, DayNumberOf(2024, 5, 10)},   // 10 days after 30 April
      {DayNumberOf(2024, 2, 29), 4, 0, DayNumberOf(2024, 2, 29)},
      {DayNumberOf(2024, 1, 31), 5, 30, DayNumberOf(2024, 2, 29)},   // next month's 31st
      {DayNumberOf(2024, 12, 1), 5, 0, DayNumberOf(2025, 1, 1)},
      {DayNumberOf(2035, 12, 31), 5, 14, DayNumberOf(2036, 1, 15)},  // across 2036
      {DayNumberOf(2036, 1, 20), 3, 30, DayNumberOf(2036, 1, 31)},
      {DayNumberOf(2036, 2, 10), 3, 30, DayNumberOf(2036, 2, 29)},
      {DayNumberOf(2036, 2, 7), 4, 1, DayNumberOf(2036, 3, 1)},
      {DayNumberOf(2024, 3, 20), 9, 12, DayNumberOf(2024, 4, 1)},    // unknown kind stays
  };
  for (const DueCase& c : cases) {
    std::int32_t days = c.days;
    AdjustDateForSchedule(c.date, c.kind, &days);
    EXPECT_EQ(c.date + static_cast<DayNumber>(days), c.due) << "kind " << c.kind << " days " << c.days;
  }
}

TEST(Weeks, TheWeekStartsOnTheChosenWeekday) {
  const DayNumber sunday = DayNumberOf(2024, 3, 17);
  struct Case {
    DayNumber date;
    std::int32_t first;
    DayNumber start;
  } cases[] = {
      {sunday, 0, DayNumberOf(2024, 3, 11)},  // Monday six days before
      {sunday, 6, sunday},
      {DayNumberOf(2024, 3, 11), 0, DayNumberOf(2024, 3, 11)},
      {DayNumberOf(2024, 3, 13), 2, DayNumberOf(2024, 3, 13)},
      {DayNumberOf(2024, 3, 12), 2, DayNumberOf(2024, 3, 6)},
      {DayNumberOf(2024, 1, 2), 6, DayNumberOf(2023, 12, 31)},  // into the previous year
      {DayNumberOf(2036, 3, 1), 0, DayNumberOf(2036, 2, 25)},
  };
  for (const Case& c : cases) EXPECT_EQ(GetWeekStart(c.date, c.first), c.start) << c.first;
  EXPECT_EQ(GetWeekEnd(sunday), DayNumberOf(2024, 3, 23));
}

TEST(IdSubstitutions, EachEntryIsHandedOutOncePerColumn) {
  IdSubstitutionTable = {{5, 50, 0, {}}, {6, 60, 0, {}}, {5, 51, 0, {}}};
  EXPECT_EQ(TakeSubstituteId(5, 0), 50);
  EXPECT_EQ(TakeSubstituteId(5, 0), 51);
  EXPECT_EQ(TakeSubstituteId(5, 0), 5);
  EXPECT_EQ(TakeSubstituteId(5, 3), 50);
  EXPECT_EQ(TakeSubstituteId(7, 0), 7);
  IdSubstitutionTable.clear();
  EXPECT_EQ(TakeSubstituteId(6, 0), 6);
}

TEST(TextBlocks, HoldTheTextAndItsTerminator) {
  EXPECT_EQ(NewHandleFromText(""), nullptr);
  EXPECT_EQ(NewHandleFromText(nullptr), nullptr);
  void* block = NewHandleFromText("abc");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GetHandleSize(block), 4);
  EXPECT_STREQ(static_cast<const char*>(block), "abc");
  DisposeHandle(block);
}

}  // namespace
