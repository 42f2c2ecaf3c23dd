// The local clock as program time, and short time and date texts.
#include "core/local_time.h"

#include <gtest/gtest.h>

#include "intl_test_support.h"

namespace {

// Sets TZ for the life of the object.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

ProgramTime TimeOf(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                   std::int16_t minute, std::int16_t second) {
  DateRec rec{year, month, day, hour, minute, second, 0};
  ProgramTime t = 0;
  DateRecToTime(rec, &t);
  return t;
}

TEST(LocalTime, RecordsAndProgramTimesRoundTripInAnyZone) {
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "AEST-10AEDT,M10.1.0,M4.1.0/3"}) {
    ScopedZone tz(zone);
    // Wall-clock time counted as UTC: 2004-07-04 13:05:09 is the same record back.
    ProgramTime t = TimeOf(2004, 7, 4, 13, 5, 9);
    EXPECT_EQ(38171LL * 86400 + 13 * 3600 + 5 * 60 + 9, t) << zone;
    DateRec rec{};
    TimeToDateRec(t, &rec);
    EXPECT_EQ(2004, rec.year);
    EXPECT_EQ(7, rec.month);
    EXPECT_EQ(4, rec.day);
    EXPECT_EQ(13, rec.hour);
    EXPECT_EQ(9, rec.second);
    EXPECT_EQ(1, rec.weekday) << zone;  // a Sunday
  }
  sys::SYSTEMTIME system{1999, 12, 5, 31, 23, 59, 58, 0};
  EXPECT_EQ(TimeOf(1999, 12, 31, 23, 59, 58), SystemTimeToProgramTime(system));
}

TEST(LocalTime, NowIsTheLocalWallClock) {
  for (const char* zone : {"XYZ-3", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    ScopedZone tz(zone);
    ProgramTime utc = 0;
    GetProgramTime(&utc);
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    ProgramTime local = 0;
    GetDateTime(&local);
    EXPECT_NEAR(static_cast<double>(utc + parts.tm_gmtoff), static_cast<double>(local), 2.0) << zone;
  }
}

class LocalTimeText : public intl_test::IntlFixture {};

TEST_F(LocalTimeText, TimeOnBothClocks) {
  ScopedZone tz("UTC0");
  struct Case {
    const char* profile;
    ProgramTime t;
    std::int32_t seconds;
    const char* expected;
  };
  const Case cases[] = {
      {"", TimeOf(2004, 1, 2, 13, 5, 9), 1, "1:05:09 PM"},
      {"", TimeOf(2004, 1, 2, 0, 30, 0), 0, "12:30 AM"},
      {"", TimeOf(2004, 1, 2, 12, 0, 0), 0, "12:00 PM"},
      {"iTime=1\nsTime=.\n", TimeOf(2004, 1, 2, 0, 7, 3), 1, "0.07.03"},
      {"iTime=1\n", TimeOf(2004, 1, 2, 23, 59, 0), 0, "23:59"},
      {"s1159=vm\ns2359=nm\n", TimeOf(2004, 1, 2, 9, 1, 0), 0, "9:01 vm"},
  };
  for (const Case& c : cases) {
    WriteProfile(c.profile);
    sys::CString text("old");
    FormatTime(text, c.t, c.seconds);
    EXPECT_STREQ(c.expected, text) << c.profile;
  }
}

TEST_F(LocalTimeText, ShortDatesInEveryOrder) {
  ScopedZone tz("UTC0");
  struct Case {
    const char* profile;
    ProgramTime t;
    const char* expected;
  };
  const ProgramTime march = TimeOf(2004, 3, 7, 0, 0, 0);
  const Case cases[] = {
      {"", march, "3/7/04"},
      {"iDate=1\nsDate=.\niDayLzero=1\niMonLzero=1\niCentury=1\n", march, "07.03.2004"},
      {"iDate=2\nsDate=-\niCentury=1\n", march, "2004-3-7"},
      {"iDate=3\n", march, "3/04/7"},
      {"iDate=4\n", march, "7/04/3"},
      {"iDate=5\n", march, "04/7/3"},
      {"iDate=9\n", march, "//"},
      {"", TimeOf(999, 11, 20, 0, 0, 0), "11/20/9"},
  };
  for (const Case& c : cases) {
    WriteProfile(c.profile);
    sys::CString text;
    FormatShortDate(text, c.t);
    EXPECT_STREQ(c.expected, text) << c.profile;
  }
}

}  // namespace
