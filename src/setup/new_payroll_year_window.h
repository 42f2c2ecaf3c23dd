// The Start a New Payroll Year assistant (window kind 123), laid out by its
// window resource: it holds the file in single-user mode, with the file
// marked as in the middle of a payroll year change, from opening to
// closing, and leads through its pages with Next: an introduction with
// Back Up, a note of what the change does, the new payroll year (the
// current one + 1 at first, checked when the page is left, an earlier year
// only once confirmed), and the confirmation, whose Start runs the change
// with its progress shown and closes the window. Cancel or closing the
// window changes nothing.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kNewPayrollYearKind = 123;
// Pages as the assistant numbers them.
constexpr int kPayrollYearIntroPage = 0;
constexpr int kPayrollYearNotePage = 1;
constexpr int kPayrollYearChoicePage = 2;
constexpr int kPayrollYearConfirmPage = 3;
// Control ids.
constexpr int kPayrollYearCancel = 2;
constexpr int kPayrollYearStart = 3;
constexpr int kPayrollYearBackUp = 10;
constexpr int kPayrollYearNext = 20;
constexpr int kPayrollYearField = 401;  // typed in place

// The kind's open procedure: brings an open assistant to the front, or
// enters single-user mode (the failure flag set when refused) and opens it
// at its first page with the year after the current payroll year.
void OpenNewPayrollYearWindow(std::int32_t unused);
int NewPayrollYearPage();
std::string NewPayrollYearTyped();
void TypeNewPayrollYear(const char* text);
