// Local time and the zone's offsets through the C library's zone rules.
#include "sys/localtime.h"

#include <ctime>
#include <sys/time.h>

namespace sys {

namespace {

void FillSystemTime(const std::tm& parts, int milliseconds, SYSTEMTIME* time) {
  time->wYear = static_cast<win::WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<win::WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<win::WORD>(parts.tm_wday);
  time->wDay = static_cast<win::WORD>(parts.tm_mday);
  time->wHour = static_cast<win::WORD>(parts.tm_hour);
  time->wMinute = static_cast<win::WORD>(parts.tm_min);
  time->wSecond = static_cast<win::WORD>(parts.tm_sec);
  time->wMilliseconds = static_cast<win::WORD>(milliseconds);
}

void ReadClock(SYSTEMTIME* time, bool local) {
  timeval now;
  gettimeofday(&now, nullptr);
  std::time_t seconds = now.tv_sec;
  std::tm parts{};
  if (local) {
    tzset();
    localtime_r(&seconds, &parts);
  } else {
    gmtime_r(&seconds, &parts);
  }
  FillSystemTime(parts, static_cast<int>(now.tv_usec / 1000), time);
}

// Seconds east of UTC of the zone at a moment, and its daylight flag.
long OffsetAt(std::time_t moment, int* isDaylight) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  if (isDaylight) *isDaylight = parts.tm_isdst > 0;
  return parts.tm_gmtoff;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) { ReadClock(time, true); }

void GetSystemTime(SYSTEMTIME* time) { ReadClock(time, false); }

std::int64_t GetUnixTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

win::DWORD GetTimeZoneInformationAt(std::int64_t unixTime, TIME_ZONE_INFORMATION* info) {
  tzset();
  // Samples a quarter of a year apart find both the standard and the
  // daylight offset of a zone that has daylight saving.
  std::time_t moment = static_cast<std::time_t>(unixTime);
  int daylightNow = 0;
  long offsetNow = OffsetAt(moment, &daylightNow);
  long standardOffset = offsetNow;
  long daylightOffset = offsetNow;
  bool hasDaylight = daylightNow != 0;
  bool foundStandard = !daylightNow;
  for (int quarter = 1; quarter <= 3; ++quarter) {
    int daylight = 0;
    long offset = OffsetAt(moment + quarter * 91L * 86400L, &daylight);
    if (daylight && !hasDaylight) daylightOffset = offset, hasDaylight = true;
    if (!daylight && !foundStandard) standardOffset = offset, foundStandard = true;
  }
  info->Bias = static_cast<win::LONG>(-standardOffset / 60);
  info->StandardBias = 0;
  info->DaylightBias = static_cast<win::LONG>(-(daylightOffset - standardOffset) / 60);
  if (daylightNow) return TIME_ZONE_ID_DAYLIGHT;
  return hasDaylight ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_UNKNOWN;
}

win::DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) { return GetTimeZoneInformationAt(GetUnixTime(), info); }

}  // namespace sys
