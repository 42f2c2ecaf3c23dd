// What the terms of one sale or purchase come to: the day each value of
// the terms falls due on from the transaction's date, by each rule, at the
// day of the month before, on and after the date's; and the discount and
// late charge amounts.
#include "cards/credit_terms_window.h"

#include <gtest/gtest.h>

namespace {

struct DueCase {
  const char* what;
  DayNumber date;
  std::int16_t rule, days;
  DayNumber due;
};

TEST(CreditTermsDueDate, EachRuleFromTheTransactionsDate) {
  const DueCase cases[] = {
      {"days after: none, due on the date", DayNumberOf(2025, 3, 20), 2, 0, DayNumberOf(2025, 3, 20)},
      {"days after: 45 into the next year", DayNumberOf(2025, 12, 20), 2, 45, DayNumberOf(2026, 2, 3)},
      {"cash on delivery: on the date", DayNumberOf(2025, 3, 20), 0, 0, DayNumberOf(2025, 3, 20)},
      {"day of month before the date's: next month", DayNumberOf(2025, 3, 20), 3, 14, DayNumberOf(2025, 4, 15)},
      {"day of month on the date's: the date", DayNumberOf(2025, 3, 15), 3, 14, DayNumberOf(2025, 3, 15)},
      {"day of month after the date's: this month", DayNumberOf(2025, 3, 10), 3, 14, DayNumberOf(2025, 3, 15)},
      {"the 31st in a 30-day month: its last day", DayNumberOf(2025, 4, 10), 3, 30, DayNumberOf(2025, 4, 30)},
      {"the 1st before the 2nd: next month, next year", DayNumberOf(2025, 12, 2), 3, 0, DayNumberOf(2026, 1, 1)},
      {"days after the month's end", DayNumberOf(2025, 1, 31), 4, 10, DayNumberOf(2025, 2, 10)},
      {"days after the month's end, leap year", DayNumberOf(2024, 2, 15), 4, 10, DayNumberOf(2024, 3, 10)},
      {"day of next month, even when later", DayNumberOf(2025, 3, 1), 5, 14, DayNumberOf(2025, 4, 15)},
      {"day of next month beyond its end", DayNumberOf(2024, 1, 31), 5, 30, DayNumberOf(2024, 2, 29)},
  };
  for (const DueCase& c : cases) {
    EXPECT_EQ(CreditTerms_DueDate(c.date, c.rule, c.days), c.due) << c.what;
  }
}

TEST(CreditTermsAmounts, DiscountOfTheTotalAndLateChargeOfTheAmountDue) {
  const TermsValues terms{2, 10, 30, 2.0, 1.5};
  EXPECT_DOUBLE_EQ(CreditTerms_DiscountAmount(terms, 150.0, 0), 3.0);
  EXPECT_DOUBLE_EQ(CreditTerms_DiscountAmount(terms, -150.0, 1), 3.0) << "a purchase's total is negated";
  EXPECT_DOUBLE_EQ(CreditTerms_LateChargeAmount(terms, 99.99), 1.5) << "1.49985 to the cent";
  EXPECT_DOUBLE_EQ(CreditTerms_LateChargeAmount(terms, 0.0), 0.0);
}

}  // namespace
