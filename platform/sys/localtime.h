// Local time and the time zone, from the system's zone rules (TZ).
#pragma once

#include <cstdint>

#include "base/wintypes.h"

namespace sys {

struct SYSTEMTIME {
  win::WORD wYear;
  win::WORD wMonth;  // 1 to 12
  win::WORD wDayOfWeek;  // 0 to 6, Sunday = 0
  win::WORD wDay;
  win::WORD wHour;
  win::WORD wMinute;
  win::WORD wSecond;
  win::WORD wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

constexpr win::DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr win::DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr win::DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr win::DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;

// Biases are minutes west of UTC: UTC = local time + Bias (+ DaylightBias
// while daylight saving is in effect). The zone's names are left out.
struct TIME_ZONE_INFORMATION {
  win::LONG Bias;
  win::LONG StandardBias;
  win::LONG DaylightBias;
};

// Answers TIME_ZONE_ID_DAYLIGHT while daylight saving is in effect now,
// TIME_ZONE_ID_STANDARD in a zone that has it, else TIME_ZONE_ID_UNKNOWN.
win::DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

// The same for a given moment (seconds since 1970-01-01 UTC).
win::DWORD GetTimeZoneInformationAt(std::int64_t unixTime, TIME_ZONE_INFORMATION* info);

// Seconds since 1970-01-01 UTC, now.
std::int64_t GetUnixTime();

}  // namespace sys
