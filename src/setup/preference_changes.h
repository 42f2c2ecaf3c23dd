// Changing the numbered preferences from the preferences window: the
// option table of each tab (which preference an item stores, whether the
// check state is stored as it is or inverted, whether it is a value bit),
// ApplyPreferenceChange, which runs one change in one update of the company
// file, and the options that do more than store a bit: the lock date, the
// report cut-off date, the aging periods, the audit trail switches and the
// confirmations asked before some changes. Every confirmation is asked
// before the update begins, so no question is shown while the file is
// locked; a refused or cancelled change stores nothing.
//
// The serial port kept in the settings file ("COM1" to "COM9") is parsed
// as a number and refused out of range.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

constexpr int kPreferenceTabs = 8;
constexpr int kPreferenceItems = 12;
constexpr std::int16_t kPreferenceTexts = 2160;
constexpr int kSerialPorts = 9;

struct PreferenceOption {
  std::int16_t tab;
  std::int16_t item;
  std::int16_t preference;
  bool inverted;      // the check shows the opposite of the stored bit
  bool valueBit;      // stored with SetPreferenceValue
  bool adminOnly;     // shown only to an administrator
};

// The option of a tab's item; null for an item without a check box in this
// program.
const PreferenceOption* FindPreferenceOption(int tab, int item);
// 0 or 1: the check state the item shows.
std::int32_t GetPreferenceItemState(int tab, int item);
// Applies one check-box change; nonzero when it was made.
std::int32_t ApplyPreferenceChange(int tab, int item, std::int32_t value);

// Switches the ledger transfer link (per-user preference 755) in its own
// update when it differs; while on, asks for the chart of accounts to be
// sent, which happens only when accounts changed since it was last sent.
// Gives the stored value.
std::int32_t SetLedgerLinkOption(bool on);

// The lock date: refused before the conversion date (string list 2160 item
// 32) or before the current fiscal year (item 33), with the error flag;
// otherwise stored with its audit entry in one update. True when stored or
// unchanged.
bool ChangeLockDate(DayNumber day);
// The report cut-off year: refused (item 34 with "2001") unless above 2000.
bool ValidateCutoffYear(std::int32_t year);
bool SetReportCutoffYear(std::int32_t year);
std::int32_t GetReportCutoffYear();
// Whether aging periods 1 < 2 < 3 (always true while the first aging
// option is off).
bool AgingPeriodsAscending();
// Stores an aging period (1 to 3) in its own update.
bool SetAgingPeriod(int n, std::int16_t days);
// The signed-on user's time unit (an item of the unit lists less 1), the
// rounding mode of timed slips (0 up, 1 down, 2 to the nearest) and the
// rounding increment in minutes, each stored in an update of its own.
bool SetUserTimeUnit(std::int16_t index);
bool SetUserRoundingMode(std::int16_t mode);
bool SetUserRoundingIncrement(std::int16_t minutes);
// The aging rule (1: the three periods, 0: the fixed choice) and the fixed
// choice, each stored in an update of its own when it differs; the windows
// that show aging check themselves.
bool SetAgingOptionA(std::int16_t value);
bool SetAgingOptionB(std::int16_t value);

// The 0-based serial port index of a settings value "COMn" (n from 1 to
// kSerialPorts); -1 for anything else.
int ParseSerialPortIndex(const std::string& value);
// The settings value of a port index; empty for an index out of range.
std::string SerialPortSettingValue(int index);
// The port in the settings file, and storing a choice; false when the
// index is out of range or the settings file cannot be written.
int ReadSerialPortIndex();
bool SaveSerialPortSetting(int index);
