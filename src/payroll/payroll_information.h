// The company-wide payroll settings Payroll Information edits: the payroll
// year, the hours of a work week, the company's third text, the federal
// unemployment rate and the state whose unemployment tax the company pays
// with its two identification texts and its rate. A copy is loaded, the
// typed values are checked one by one, and the first store starts payroll:
// the standard categories, the basic employer expenses and set-up flag 792.
#pragma once

#include <cstdint>
#include <string>

struct PayrollInformation {
  std::int32_t year = 0;
  double hours = 40.0;
  bool started = false;
  std::string companyText;
  double federalRate = 0.0;
  std::int32_t state = 0;  // a state record
  std::string stateText1;
  std::string stateText2;
  double stateRate = 0.0;
};

PayrollInformation LoadPayrollInformation();
// The state's two texts and its unemployment expense's rate.
void LoadStateDetails(std::int32_t state, PayrollInformation* info);

// A typed payroll year: below 100 in the century of the current year; 0
// when refused (the message of list 6040 shown).
std::int32_t TypedPayrollYear(std::int32_t typed, std::int32_t currentYear);
// The hours of a work week and a rate: false when refused with the message.
bool TakeWeekHours(double hours);
bool TakeRate(double rate);

// Stores what differs from the opening values in one update, payroll
// started by the first store; false when refused (the update is abandoned
// and nothing is stored).
bool StorePayrollInformation(const PayrollInformation& edited, const PayrollInformation& opened);
