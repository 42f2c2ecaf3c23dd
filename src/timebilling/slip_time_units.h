// Time on activity slips: times of day on the 1 January 1990 base, the
// stopwatch of the slip window, the conversion of timed seconds into
// billable hours by the signed-on user's rounding, and units shown and
// typed in the user's own billing unit.
//
// A billing unit of list 2169 (its length in minutes as text) that reads 0,
// negative or as no number at all rounds nothing, and units then show and
// are typed in hours, as they are without the time-units flag.
//
// Stopwatch states: stopped with no times; running (start set, counting
// from the base instant); stopped with start, stop and elapsed. Start while
// stopped resumes (stop cleared, elapsed kept); Clear returns to no times.
#pragma once

#include <cstdint>

#include "core/program_time.h"
#include "sys/cstring.h"

// Program time of 1990-01-01 00:00:00, the day slip times are kept on.
constexpr ProgramTime kSlipTimeBase = 2840227200;
constexpr std::uint32_t kSecondsPerDay = 86400;

// t rounded to the whole minute; 0 stays 0.
std::uint32_t RoundSlipTimeToMinute(std::uint32_t t);
// The time of day of a program time (or now) on the 1990 base.
std::uint32_t SlipTimeOfDay(ProgramTime t);
std::uint32_t CurrentTimeOfDay();

struct TimeBillingSettings {
  bool timeUnits = false;      // bill hourly activities in the user's unit
  bool roundTime = false;      // round timed durations
  std::int16_t unitIndex = 0;  // the user's unit: its item of lists 2166 and 2169 less 1
  double minutesPerUnit = 60;  // the user's unit, 60 without time units
  std::int16_t roundingMode = 0;       // 0 up, 1 down, 2 to the nearest
  std::int16_t roundingIncrement = 0;  // minutes
  bool userSettingsRead = false;
};
// The signed-on user's settings: flags of company word 2 (bits 15 and 16),
// the unit, mode and increment of the user settings record.
TimeBillingSettings CurrentTimeBillingSettings();
// The minutes of billing unit index (list 2169, item index + 1) and its
// name (list 2166).
double MinutesOfTimeUnit(std::int16_t index);
sys::CString TimeUnitName(std::int16_t index);

// Hours (2 decimals) billed for the seconds under the settings.
double BillableHours(std::uint32_t seconds, const TimeBillingSettings& settings);
double SecondsToBillableHours(std::uint32_t seconds);

// Whether an hourly activity's units show in the user's unit: the
// time-units flag with a unit of a positive length.
bool ShowsTimeUnits(const TimeBillingSettings& settings);
// Hours as shown units (no decimals are shown) and typed units as hours
// (2 decimals); hours unchanged where no time units show.
double HoursToShownUnits(double hours, const TimeBillingSettings& settings);
double ShownUnitsToHours(double units, const TimeBillingSettings& settings);

// The stopwatch of one slip; times of day on the 1990 base, instants in
// program time.
struct SlipStopwatch {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  std::uint32_t elapsed = 0;
  bool running = false;
  ProgramTime base = 0;
};
// Start at the instant (resuming, or counting from a typed start time
// moved forward by whole days to reach now), Stop (adding the run), Clear.
void SlipStopwatch_Start(SlipStopwatch* watch, ProgramTime now);
void SlipStopwatch_Stop(SlipStopwatch* watch, ProgramTime now);
void SlipStopwatch_Clear(SlipStopwatch* watch);
// Brings elapsed up to the instant while running (the display's refresh).
void SlipStopwatch_Catch(SlipStopwatch* watch, ProgramTime now);
// A typed start time clears stop and elapsed; a typed stop time (moved
// forward by whole days past the start) sets elapsed. 0 is an empty field.
// Each gives whether the time changed.
bool SlipStopwatch_TypeStart(SlipStopwatch* watch, std::uint32_t start);
bool SlipStopwatch_TypeStop(SlipStopwatch* watch, std::uint32_t stop);
