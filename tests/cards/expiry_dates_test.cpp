/*
 * Runs typed expiry dates through NormalizeExpiryDate under a fixed today, checking both the
 * verdict and the text, which is rewritten in place as month/year or left alone when refused.
 */
#include "cards/expiry_dates.h"

#include <gtest/gtest.h>

#include "core/dates.h"

namespace {

// Today is 14 May 2026 for every case.
class ExpiryDateTest : public ::testing::Test {
 protected:
  // TodayDateRec is global, so it is saved here and put back in TearDown.
  void SetUp() override {
    saved_ = TodayDateRec;
    TodayDateRec = DateRec{2026, 5, 14, 0, 0, 0, 5};
  }
  void TearDown() override { TodayDateRec = saved_; }

 private:
  DateRec saved_{};
};

TEST_F(ExpiryDateTest, TypedDatesNormaliseOrAreRefused) {
  struct Case {
    const char* typed;
    // Supplies the year when only a month is typed: 12 becomes 12/28 after 05/28, but 12/26 after
    // nothing.
    const char* previous;
    const char* result;  // nullptr: refused, the text left as typed
  } const cases[] = {
      {"3/27", "", "03/27"},    {"12", "", "12/26"},      {"12", "05/28", "12/28"},  {"5", "", "05/26"},
      {"05/26", "", "05/26"},   {"04/26", "", nullptr},   {"13/27", "", nullptr},    {"/27", "", nullptr},
      {"07-2028", "", nullptr}, {"1/2/27", "", nullptr},  {"0/27", "", nullptr},     {"12/25", "", nullptr},
      {"", "", ""},             {"6 - 30", "", "06/30"},  {"4", "", nullptr},        {"100", "", nullptr},
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    const bool accepted = NormalizeExpiryDate(text, false, c.previous);
    EXPECT_EQ(accepted, c.result != nullptr) << c.typed;
    EXPECT_EQ(text, c.result != nullptr ? c.result : c.typed) << c.typed;
  }
}

}  // namespace
