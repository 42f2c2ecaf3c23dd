// The pay settings of an employee card as a pay run found them when it
// built the employee's paycheck; compared with the card before the
// paycheck is changed or recorded, the first difference names what changed.
#pragma once

#include <cstdint>
#include <string>

struct EmployeePaySnapshot {
  std::int32_t employee = 0;
  double salaryOrRate = 0;
  double allowances[3] = {};  // federal, state, supplementary
  double extra[3] = {};
  bool hourly = false;
  std::int16_t frequency = 0;
  std::int16_t status[3] = {};
  std::int32_t standardPay = 0;
  std::string displayName;
};

// Takes the card's settings; false for an id of 0 or less.
bool EmployeePaySnapshot_Load(EmployeePaySnapshot* snapshot, std::int32_t employee);
// 0 when the card still has the settings; else 1 no active employee card,
// 2 salary or rate, 3 pay basis, 5 pay frequency, 4 standard pay, and for
// the federal, state and supplementary taxes in turn 16 the filing status,
// 18 the extra withholding, 17 the allowances.
std::int32_t EmployeePaySnapshot_Compare(const EmployeePaySnapshot& snapshot);
// The message of a change code (string list 16203); empty for 0 or an
// unknown code.
std::string EmployeeChangeMessage(std::int32_t code, const EmployeePaySnapshot& snapshot);
// Shows the message: on the status line, or in alert 647 with the advice.
void ShowEmployeeChange(std::int32_t code, const EmployeePaySnapshot& snapshot, bool statusLine);
