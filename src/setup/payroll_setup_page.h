// The payroll set-up page (window kind 145), reached from the set-up
// assistant's entry: nine steps down the left side (see
// payroll_setup_steps.h). Step 1 loads the tax tables, steps 2 and 3 take
// the payroll year, the hours of a work week and the company's third text,
// step 4 the six payroll linked accounts typed as account numbers, step 5
// lists the categories of a tab and step 6 the employee cards (each row
// opens with Edit or a double click and goes with Delete), step 7 switches
// timesheets.
#pragma once

#include <cstdint>

#include "win/window.h"

// Control ids kept clear of those that Return and Escape send.
constexpr int kPayrollSetupLoadTables = 9;
constexpr int kPayrollSetupNext = 10;
constexpr int kPayrollSetupBack = 11;
constexpr int kPayrollSetupClose = 12;
constexpr int kPayrollSetupYear = 26;
constexpr int kPayrollSetupHours = 70;
constexpr int kPayrollSetupCompanyText = 71;
// The account field of linked account row k (0 to 5) is 29 + 7k.
constexpr int kPayrollSetupFirstAccount = 29;
constexpr int kPayrollSetupTab = 80;
constexpr int kPayrollSetupCategories = 81;
constexpr int kPayrollSetupEmployees = 82;
constexpr int kPayrollSetupTimesheets = 117;

void OpenPayrollSetupPage(std::int32_t unused);
// False when the page stays open (a refused value, or the question
// before leaving unsaved answered to stay).
bool ClosePayrollSetupPage();
// The check of the windows of kind 145 (events 7 and 8).
void PayrollSetupPage_Refresh(std::int32_t unused);
win::HWND PayrollSetupPageHandle();
int PayrollSetupStep();
