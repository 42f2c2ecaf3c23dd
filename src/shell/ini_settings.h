// The settings files the shell keeps: "ZORVT.INI" (section "ZORVT") with
// the serial port and the data, label and button fonts, whose keys are
// written back at start-up so that the file always shows them, and
// "ZORV.INI", where the mail-merge drivers find the program's folder.
// Bare file names live in the user's settings folder (sys/profile.h).
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kSettingsFile = "ZORVT.INI";
constexpr const char* kSettingsSection = "ZORVT";
constexpr const char* kDriversFile = "ZORV.INI";
constexpr const char* kDriversSection = "SW Drivers";
constexpr const char* kDriversFolderKey = "INF File Dir";

// The key's value (at most 255 characters; the default when it is absent),
// written back so that the key exists afterwards.
std::string EnsureProfileString(const char* key, const char* defaultValue, const char* section, const char* file);

// Reads the key of section into value (at most maxLength characters with
// the terminator, the default when absent); answers the characters read.
std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* value,
                                std::uint32_t maxLength, const char* file);
// The same for the system's own settings file (WIN.INI).
std::uint32_t ReadWinIniString(const char* section, const char* key, const char* defaultValue, char* value,
                               std::uint32_t maxLength);

// Ensures the port and font keys of the settings file, makes the program's
// three standard fonts from them, and records the program's folder for the
// mail-merge drivers.
void InitEnvironment();
