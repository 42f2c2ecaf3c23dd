// The steps of the payroll set-up page (window kind 145): where each step
// may be entered, how Next, Back and a click on a step move, and the
// payroll information and linked accounts the page keeps. Until payroll is
// in use (flag 792) the information of steps 2 and 3 is kept in a working
// copy, written with the linked accounts once accounts 20 to 23 are set;
// afterwards the page shows the company's own values. The window draws
// what these procedures leave in the page record.
//
// Steps: 0 introduction, 1 tax tables, 2 payroll year (with a second half
// confirming it), 3 general information, 4 linked accounts, 5 categories,
// 6 employee cards, 7 timesheets, 8 conclusion.
#pragma once

#include <cstdint>

#include "payroll/payroll_information.h"

constexpr std::int32_t kPayrollSetupKind = 145;
constexpr int kPayrollSetupSteps = 9;
constexpr int kPayrollTablesStep = 1;
constexpr int kPayrollYearStep = 2;
constexpr int kPayrollInfoStep = 3;
constexpr int kPayrollLinkedStep = 4;
constexpr int kPayrollCategoriesStep = 5;
constexpr int kPayrollEmployeesStep = 6;
constexpr int kPayrollTimesheetsStep = 7;
constexpr int kPayrollLastStep = 8;
// The payroll linked accounts in the order the page lists them.
constexpr std::int32_t kPayrollLinkedRoles[] = {19, 20, 3, 21, 22, 23};

enum class StepState : std::int16_t { NotVisited = 0, Current = 1, Visited = 2 };

struct PayrollSetupPage {
  int step = -1;  // -1 while closed
  bool secondHalf = false;  // step 2 shows the chosen year to confirm
  bool saved = false;  // payroll was in use at the open or is saved since
  StepState states[kPayrollSetupSteps] = {};
  int tab = 0;  // the category tab of step 5: 0 to 4 or 99
  std::int32_t missingRole = -1;  // the linked account asked for last
  PayrollInformation working;
  PayrollInformation opened;
};

// Whether the user may not use the window of a step (steps 0, 7 and 8
// never are).
bool PayrollSetupPage_IsStepBarred(int step);
// The step one further in the direction, skipping barred steps.
int PayrollSetupPage_NextStep(int step, bool forward);
// The status-text base of the step shown.
std::int16_t PayrollSetupPage_StatusBase(const PayrollSetupPage& page);

// Resets the page record for an open: step states, tab, the saved flag
// and the working copy. False (with item 90 of list 1840) when the page
// cannot be used because every window it needs is barred.
bool PayrollSetupPage_Begin(PayrollSetupPage& page);
// Makes a step current: the old current one becomes visited.
void PayrollSetupPage_MarkCurrent(PayrollSetupPage& page, int step);

// 0 when linked accounts 20 to 23 are set (the payroll information is
// saved then); 1 when one is missing: asked, it is named, the page moves to
// step 4 and missingRole tells the first missing of 19 to 23.
int PayrollSetupPage_CompleteLinkedAccounts(PayrollSetupPage& page, bool ask);
bool PayrollSetupPage_CanEnterStep(PayrollSetupPage& page, int step);
// Alert 313 with the text, then step 1 while no tax tables are loaded,
// else step 4.
void PayrollSetupPage_ExplainStep(PayrollSetupPage& page, const char* text);

// The page's Next, Back and a click on a step's label.
void PayrollSetupPage_Next(PayrollSetupPage& page);
void PayrollSetupPage_Back(PayrollSetupPage& page);
void PayrollSetupPage_StepChosen(PayrollSetupPage& page, int step);
// Whether the page may close; before payroll is in use the user is asked
// whether to leave without saving (alert 1840, answer 2 keeps the page).
bool PayrollSetupPage_MayClose(PayrollSetupPage& page);

// Stores one payroll linked account in its own update; false with the
// failure flag when refused. Setting the last of 20 to 23 sets flag 791.
bool PayrollSetupPage_SetLinkedAccount(std::int32_t role, std::int32_t account);
// Writes the working copy to the company file (only while not saved).
bool PayrollSetupPage_SavePayrollInformation(PayrollSetupPage& page);

// The typed values of steps 2 and 3, kept in the working copy or, once
// saved, in the company file; false with the failure flag when refused.
bool PayrollSetupPage_TakeYear(PayrollSetupPage& page, std::int32_t typed, std::int32_t currentYear);
bool PayrollSetupPage_TakeHours(PayrollSetupPage& page, double hours);

// Deletes a category listed on step 5 with its window kind's delete, under
// exclusive access, its own window (showing it) closed first without its
// changes. An employer expense in a mode below 2 is refused with item 88 of
// list 1840. Gives the category still current: 0 when it went, else itself
// with the failure flag.
std::int32_t PayrollSetupPage_DeleteCategory(std::int32_t kind, std::int32_t category);
// Deletes an employee card listed on step 6 when its checks allow it; true
// when it went.
bool PayrollSetupPage_DeleteEmployee(std::int32_t card);
