// Time on activity slips (slip_time_units.h).
#include "timebilling/slip_time_units.h"

#include <cmath>

#include "core/local_time.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kUnitLengths = 2169;
constexpr std::int16_t kUnitNames = 2166;
constexpr std::uint32_t kTimeUnitsBit = 1u << 15;
constexpr std::uint32_t kRoundTimeBit = 1u << 16;
constexpr std::int16_t kRoundUp = 0;
constexpr std::int16_t kRoundDown = 1;
constexpr std::int16_t kRoundNearest = 2;

std::uint32_t Rounded(std::uint32_t seconds, std::uint32_t step, std::int16_t mode) {
  if (mode == kRoundNearest) mode = seconds % step < step / 2 ? kRoundDown : kRoundUp;
  if (mode == kRoundUp) return ((seconds - 1) / step + 1) * step;
  if (mode == kRoundDown) return seconds / step * step;
  return seconds;
}

}  // namespace

std::uint32_t RoundSlipTimeToMinute(std::uint32_t t) { return t == 0 ? 0 : (t + 30) / 60 * 60; }

std::uint32_t SlipTimeOfDay(ProgramTime t) {
  DateRec rec{};
  TimeToDateRec(t, &rec);
  rec.hour = 0;
  rec.minute = 0;
  rec.second = 0;
  ProgramTime midnight = 0;
  DateRecToTime(rec, &midnight);
  return static_cast<std::uint32_t>(t - midnight + kSlipTimeBase);
}

std::uint32_t CurrentTimeOfDay() {
  ProgramTime now = 0;
  GetDateTime(&now);
  return SlipTimeOfDay(now);
}

double MinutesOfTimeUnit(std::int16_t index) { return ScanDouble(GetIndString(kUnitLengths, index + 1).c_str()); }

sys::CString TimeUnitName(std::int16_t index) { return GetIndString(kUnitNames, index + 1); }

TimeBillingSettings CurrentTimeBillingSettings() {
  TimeBillingSettings settings;
  std::uint32_t word = 0;
  GetCompanyFlagWord2(&word);
  settings.timeUnits = (word & kTimeUnitsBit) != 0;
  settings.roundTime = (word & kRoundTimeBit) != 0;
  const std::int32_t id = GetUserSettingsRecord();
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kUserRoundingIncrementOffset + 2) : nullptr;
  if (r == nullptr) return settings;
  settings.userSettingsRead = true;
  settings.unitIndex = GetField<std::int16_t>(r, kUserTimeUnitOffset);
  settings.roundingMode = GetField<std::int16_t>(r, kUserRoundingModeOffset);
  settings.roundingIncrement = GetField<std::int16_t>(r, kUserRoundingIncrementOffset);
  ReleaseRecord(kRecordTypeSystem, id);
  if (settings.timeUnits) settings.minutesPerUnit = MinutesOfTimeUnit(settings.unitIndex);
  return settings;
}

double BillableHours(std::uint32_t seconds, const TimeBillingSettings& settings) {
  const bool rounds = (settings.roundTime && settings.roundingIncrement > 0) || settings.timeUnits;
  if (seconds != 0 && settings.userSettingsRead && rounds) {
    const double minutes =
        settings.timeUnits ? std::trunc(settings.minutesPerUnit) : static_cast<double>(settings.roundingIncrement);
    const std::int16_t mode = settings.roundTime ? settings.roundingMode : kRoundUp;
    if (minutes >= 1 && minutes <= kSecondsPerDay) seconds = Rounded(seconds, static_cast<std::uint32_t>(minutes) * 60, mode);
  }
  return RoundToDecimals(2, seconds / 3600.0);
}

double SecondsToBillableHours(std::uint32_t seconds) { return BillableHours(seconds, CurrentTimeBillingSettings()); }

bool ShowsTimeUnits(const TimeBillingSettings& settings) {
  return settings.timeUnits && settings.minutesPerUnit > 0 && std::isfinite(settings.minutesPerUnit);
}

double HoursToShownUnits(double hours, const TimeBillingSettings& settings) {
  return ShowsTimeUnits(settings) ? hours * 60 / settings.minutesPerUnit : hours;
}

double ShownUnitsToHours(double units, const TimeBillingSettings& settings) {
  return RoundToDecimals(2, ShowsTimeUnits(settings) ? units * settings.minutesPerUnit / 60 : units);
}

void SlipStopwatch_Start(SlipStopwatch* watch, ProgramTime now) {
  if (watch->running) return;
  const std::uint32_t timeOfDay = SlipTimeOfDay(now);
  if (watch->stop != 0) {
    watch->stop = 0;
  } else if (watch->start != 0) {
    std::uint64_t at = timeOfDay;
    while (at < watch->start) at += kSecondsPerDay;
    watch->elapsed = static_cast<std::uint32_t>(at - watch->start);
  } else {
    watch->start = RoundSlipTimeToMinute(timeOfDay);
  }
  watch->base = now;
  watch->running = true;
}

void SlipStopwatch_Catch(SlipStopwatch* watch, ProgramTime now) {
  if (!watch->running || now == watch->base) return;
  watch->elapsed += static_cast<std::uint32_t>(now - watch->base);
  watch->base = now;
}

void SlipStopwatch_Stop(SlipStopwatch* watch, ProgramTime now) {
  if (!watch->running) return;
  SlipStopwatch_Catch(watch, now);
  watch->stop = RoundSlipTimeToMinute(SlipTimeOfDay(now));
  watch->running = false;
}

void SlipStopwatch_Clear(SlipStopwatch* watch) { *watch = SlipStopwatch{}; }

bool SlipStopwatch_TypeStart(SlipStopwatch* watch, std::uint32_t start) {
  start = RoundSlipTimeToMinute(start);
  if (start == watch->start) return false;
  watch->start = start;
  watch->stop = 0;
  watch->elapsed = 0;
  return true;
}

bool SlipStopwatch_TypeStop(SlipStopwatch* watch, std::uint32_t stop) {
  std::uint64_t at = RoundSlipTimeToMinute(stop);
  while (at != 0 && at < watch->start) at += kSecondsPerDay;
  if (at == watch->stop) return false;
  watch->stop = static_cast<std::uint32_t>(at);
  watch->elapsed = at != 0 ? static_cast<std::uint32_t>(at - watch->start) : 0;
  return true;
}
