// The integrity check window (kind 211, Accounts > Company File Integrity),
// laid out by its window resource: four pages reached with Next and Back: facts about the company file with
// shortcuts to Back Up, Verify and Preferences; the reconciled accounts
// with their balances and last reconciled dates; the checks of balances
// and transactions over a date range; the tax checks over the same range.
// Run runs the page's checks in turn, each showing whether it found a
// problem, and a check that found one offers the report of what it found;
// Stop ends the run. The last page prints the summary. It reads the company file and changes
// nothing. The date range stays for the rest of the program's run; the
// results are cleared when the window opens again or a date changes.
#pragma once

#include <cstdint>

#include "setup/integrity_checks.h"
#include "win/window.h"

constexpr std::int32_t kIntegrityCheckKind = 211;

// Control ids.
constexpr int kIntegrityNext = 1;
constexpr int kIntegrityBack = 2;
constexpr int kIntegrityStop = 3;
constexpr int kIntegrityBackUp = 4;
constexpr int kIntegrityVerify = 5;
constexpr int kIntegrityPreferences = 6;
constexpr int kIntegrityRun = 9;
constexpr int kIntegrityClose = 26;
constexpr int kIntegrityPrint = 25;  // the summary, on the last page
constexpr int kIntegrityStart = 32;
constexpr int kIntegrityEnd = 33;
constexpr int kIntegrityFirstCheck = 34;  // check fields 34 to 45
constexpr int kIntegrityLastCheck = 45;
constexpr int kIntegrityFirstResult = 49;  // result of check c: c + 15
constexpr int kIntegrityAccountList = 31;  // list control

// The details button of check c (34 to 45) is c - 24; it shows once the
// check found a problem and runs the report that lists what it found.
// Without jobs kept, the payroll check (43) takes the place of check 41's
// button and check 41 has none (0).
constexpr int kIntegrityFirstDetails = 10;
int IntegrityDetailsButton(int check);

// The report that lists what a check found: its number and sub-key in the
// report catalogue (among the entries no list shows), its record list and
// the value its presets read (the tax side: 10 collected, 11 paid; -1 for
// none).
struct IntegrityDetails {
  std::int32_t report = 0;
  std::int32_t subKey = 0;
  std::int16_t list = 0;
  std::int32_t preset = -1;
};
// The details report of a check, or null when the check has none this
// program can run.
const IntegrityDetails* IntegrityDetailsOf(int check);
// The reports area runs a details report to the preview over the window's
// range, with the integrity check's presets.
using IntegrityDetailsRunner = void (*)(const IntegrityDetails& details, const IntegrityRange& range);
void SetIntegrityDetailsRunner(IntegrityDetailsRunner installed);
// Runs the details report of a check that found a problem; false when the
// check found none or has no report.
bool ShowIntegrityDetails(int check);

// Results of the checks: not run, a problem found, no problem.
enum class CheckResult : std::int32_t { kNotRun = 0, kProblem = 1, kClean = 2 };

void OpenIntegrityCheck(std::int32_t unused);
void CloseIntegrityCheck();
win::HWND IntegrityCheckHandle();
int IntegrityCheckPage();
CheckResult IntegrityCheckResult(int check);
const IntegrityRange& IntegrityCheckRange();
// A date typed into the range's start or end field.
void TypeIntegrityDate(int field, const char* text);
// Runs one check (34 to 45) over the range: whether it found a problem. A
// check whose feature is off (jobs for 41 and 42, payroll for 43) finds
// none.
bool RunIntegrityCheck(int check, const IntegrityRange& range);
