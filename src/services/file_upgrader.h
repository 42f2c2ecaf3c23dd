// The company-file upgrader: an outside program that converts a company
// file of an older version. The open procedure runs it when the file it
// opens reports an older version, and opens again when it answers true.
//
// The upgrader gets the company file's path whole as its one argument. It
// hands back the converted file's path in the settings file "ZORVT.INI"
// (string resource 346), section and key of string list 20119 items 6 and
// 7; the default, item 8, read back (in any case) means it converted
// nothing.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kUpgraderTexts = 20119;
constexpr std::int16_t kUpgraderNotStartedItem = 4;
constexpr std::int16_t kUpgraderProgramItem = 5;
constexpr std::int16_t kUpgraderSectionItem = 6;
constexpr std::int16_t kUpgraderKeyItem = 7;
constexpr std::int16_t kUpgraderDefaultItem = 8;

// The converted file a hand-back value names: empty when the value is
// empty or equals the default without regard to case.
std::string UpgraderHandBackPath(const std::string& value, const std::string& defaultValue);

// Runs the upgrader program (program form) on the current company file,
// which is closed first and not reopened here. True when it named a
// converted file that exists; CompanyFileSpec then names it. A program
// that cannot start shows alert 130 with string list 20119 item 4.
bool RunFileUpgraderProgram(const char* upgrader);
// The same with the program's folder joined with string list 20119 item 5.
bool RunFileUpgrader();
