// The local clock as program time, and times and dates as short texts.
//
// Local program time counts the local wall-clock time as if it were UTC:
// breaking it down with the UTC breakdown gives the local date and time.
// The texts follow the international settings.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "core/program_time.h"
#include "sys/cstring.h"
#include "sys/localtime.h"

// The current local wall-clock time; 0 when the conversion fails.
void GetDateTime(ProgramTime* t);
// The breakdown of t with no zone shift; 1970-01-01 00:00:00 with weekday 0
// when t cannot be broken down.
void TimeToDateRec(ProgramTime t, DateRec* rec);
// The local program time of a record read as standard local time; 0 when
// it cannot be converted.
void DateRecToTime(const DateRec& rec, ProgramTime* t);
ProgramTime SystemTimeToProgramTime(const sys::SYSTEMTIME& time);

// The time of day: the hour without a leading zero, the minutes (and with
// the seconds flag the seconds) as two digits, and on the 12-hour clock the
// AM or PM text after a blank. Empty when t cannot be broken down.
void FormatTime(sys::CString& text, ProgramTime t, std::int32_t seconds);
// The date in the settings' order, separator, leading zeros and century.
void FormatShortDate(sys::CString& text, ProgramTime t);
