// Tick counts, local time and the time zone.
#include <gtest/gtest.h>

#include "sys/localtime.h"
#include "sys/ticks.h"
#include "scoped_env.h"

namespace {

// Checks tick counts against a clock the test sets by hand, and time zones against fixed moments.
// Once VirtualClock is installed, assigning to this variable moves the ticks; SetTickSource with
// null ends that.
std::uint64_t gVirtualMilliseconds = 0;
std::uint64_t VirtualClock() { return gVirtualMilliseconds; }

TEST(Ticks, VirtualClockReplacesTheRealOne) {
  sys::SetTickSource(VirtualClock);
  gVirtualMilliseconds = 1000;
  EXPECT_EQ(1000u, sys::GetTickCount());
  // Sixty ticks a second: 1000 ms give 60.
  EXPECT_EQ(60u, sys::GetTickCount60());
  gVirtualMilliseconds = 0x100000000ull + 5;  // the 32-bit count wraps
  EXPECT_EQ(5u, sys::GetTickCount());
  EXPECT_EQ(0x100000000ull + 5, sys::GetTickCount64());
  sys::SetTickSource(nullptr);
  std::uint64_t before = sys::GetTickCount64();
  EXPECT_GE(sys::GetTickCount64(), before);
}

// The moment is in seconds since 1970 UTC. Biases are minutes to add to local time to get UTC, so
// zones east of Greenwich are negative.
struct ZoneCase {
  const char* tz;
  std::int64_t moment;
  win::DWORD id;
  win::LONG bias;
  win::LONG daylightBias;
};

TEST(LocalTime, TimeZoneBiasAndDaylightSaving) {
  const std::int64_t kJuly2021 = 1625140800;    // 2021-07-01 12:00 UTC
  const std::int64_t kJanuary2021 = 1610712000;  // 2021-01-15 12:00 UTC
  // Bias stays the same all year and only id tells the season: CET in July is -60 plus -60, two
  // hours ahead. January is summer time for AEST.
  const ZoneCase cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", kJuly2021, sys::TIME_ZONE_ID_DAYLIGHT, -60, -60},
      {"CET-1CEST,M3.5.0,M10.5.0/3", kJanuary2021, sys::TIME_ZONE_ID_STANDARD, -60, -60},
      {"EST5EDT,M3.2.0,M11.1.0", kJanuary2021, sys::TIME_ZONE_ID_STANDARD, 300, -60},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", kJanuary2021, sys::TIME_ZONE_ID_DAYLIGHT, -600, -60},
      {"UTC0", kJuly2021, sys::TIME_ZONE_ID_UNKNOWN, 0, 0},
      {"IST-5:30", kJuly2021, sys::TIME_ZONE_ID_UNKNOWN, -330, 0},
  };
  for (const ZoneCase& c : cases) {
    ScopedEnv tz("TZ", c.tz);
    sys::TIME_ZONE_INFORMATION info{};
    EXPECT_EQ(c.id, sys::GetTimeZoneInformationAt(c.moment, &info)) << c.tz;
    EXPECT_EQ(c.bias, info.Bias) << c.tz;
    EXPECT_EQ(c.daylightBias, info.DaylightBias) << c.tz;
  }
}

TEST(LocalTime, LocalAndSystemTimeDifferByTheZone) {
  // The sign in TZ is reversed: -3 means three hours ahead of UTC.
  ScopedEnv tz("TZ", "XYZ-3");
  sys::SYSTEMTIME local{};
  sys::SYSTEMTIME utc{};
  sys::GetSystemTime(&utc);
  sys::GetLocalTime(&local);
  int minutes = (local.wHour * 60 + local.wMinute) - (utc.wHour * 60 + utc.wMinute);
  // Corrects for midnight: 22:30 UTC and 01:30 local give 90 - 1350 = -1260, which becomes 180.
  minutes = (minutes + 24 * 60) % (24 * 60);
  // A minute may turn between the two readings.
  EXPECT_NEAR(180, minutes, 1);
  EXPECT_GE(utc.wYear, 2024);
  EXPECT_LE(local.wDayOfWeek, 6);
}

}  // namespace
