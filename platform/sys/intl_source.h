// The source of the international settings that the program reads through
// the system profile's [intl] section, keyed by the classic key names
// (sDecimal, sThousand, sCurrency, iCurrency, iNegCurr, iLZero, iDate,
// sDate, sShortDate, iDayLzero, iMonLzero, iCentury, sTime, iTime, s1159,
// s2359, sList, iMeasure). A value written in the profile wins; otherwise it
// comes from the locale named by LC_ALL, else LC_NUMERIC/LC_MONETARY/LC_TIME/
// LC_MEASUREMENT as apt, else LANG. Without any locale setting (the C locale)
// the measurement system is US (iMeasure 1).
#pragma once

#include <string>

namespace sys {

// The locale's value for an [intl] key, in Windows-1252; false for a key
// the locale does not answer.
bool IntlLocaleValue(const char* key, std::string* value);

// The same computed for an explicitly named locale (e.g. "de_DE.UTF-8");
// false when the locale is not installed.
bool IntlLocaleValueFor(const char* localeName, const char* key, std::string* value);

}  // namespace sys
