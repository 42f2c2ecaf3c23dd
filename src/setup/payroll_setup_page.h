// The payroll set-up page (window kind 145), reached from the set-up
// assistant's entry and drawn from its layout: nine steps listed down the
// left over the background picture, a label and a bullet each, with the
// area over both marking the step under the mouse (a click on the label or
// bullet goes to that step, see payroll_setup_steps.h). Step 1 loads the
// tax tables, steps 2 and 3 take the payroll year, the hours of a work week
// and the company's third text, step 4 the six payroll linked accounts
// (typed by number or by name as the preference says, or chosen in the
// accounts list), step 5 lists the categories of a tab and step 6 the
// employee cards (each row opens by its zoom arrow, Edit or a double click
// and goes with Delete; Import brings employee cards in), step 7 switches
// timesheets, what they are used for and the day their week starts.
// Showing a step sets the window's status-text base, from
// which its help topic is numbered.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

// Controls of the layout.
constexpr int kPayrollSetupNewEmployee = 1, kPayrollSetupEditEmployee = 2, kPayrollSetupDeleteEmployee = 3;
constexpr int kPayrollSetupImport = 4;
constexpr int kPayrollSetupNewCategory = 5, kPayrollSetupEditCategory = 6, kPayrollSetupDeleteCategory = 7;
constexpr int kPayrollSetupWebLink = 8;
constexpr int kPayrollSetupLoadTables = 9;
constexpr int kPayrollSetupNext = 10;
constexpr int kPayrollSetupBack = 11;
constexpr int kPayrollSetupClose = 12;
constexpr int kPayrollSetupTimesheets = 117;
// The lists' controls: the employees (cells from 4001) and the categories
// (cells from 8002).
constexpr int kPayrollSetupEmployees = 9;
constexpr int kPayrollSetupCategories = 17;
// Fields of the layout.
constexpr std::int32_t kPayrollSetupYear = 26;
constexpr std::int32_t kPayrollSetupHours = 70;
constexpr std::int32_t kPayrollSetupCompanyText = 71;
// Linked account row k (0 to 5): the account typed by number is field
// 29 + 7k, by name 33 + 7k.
constexpr std::int32_t kPayrollSetupFirstAccount = 29;
constexpr std::int32_t kPayrollSetupFirstAccountByName = 33;
constexpr std::int32_t kPayrollSetupTab = 80;
// Step 7's pop-ups: what timesheets are used for, and the first day of
// their week.
constexpr std::int32_t kPayrollSetupTimesheetUse = 125;
constexpr std::int32_t kPayrollSetupWeekStart = 128;
// The label of steps 0 to 6 is field 1 + 3n; steps 7 and 8 have 122 and
// 22. The area marking the step under the mouse is the label's id + 2.
std::int32_t PayrollSetupStepLabel(int step);

void OpenPayrollSetupPage(std::int32_t unused);
// False when the page stays open (a refused value, or the question
// before leaving unsaved answered to stay).
bool ClosePayrollSetupPage();
win::HWND PayrollSetupPageHandle();
int PayrollSetupStep();
// The category tab chosen on step 5 (0 to 4 or 99).
int PayrollSetupTab();
// A text typed into a field of the open page, and what a field typed in
// place holds.
void TypePayrollSetupText(std::int32_t field, const char* text);
std::string PayrollSetupText(std::int32_t field);
// The category or employee card selected on step 5 or 6; 0 for none.
std::int32_t PayrollSetupSelection();
// The step whose label is marked as under the mouse; -1 for none.
int PayrollSetupHoverStep();
