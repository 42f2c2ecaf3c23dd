// Recording an activity slip: the steps every writer of a slip follows
// (the slip window, the slips import) once its own checks passed. A
// non-chargeable activity's slip keeps no rate, job, adjustments or billed
// values; times are kept for hourly activities only; the hours are paid
// as wages only for an hourly activity of an employee payroll may pay; an
// empty slip ID takes the next default one; the status, the timesheet line
// and the notices follow. The caller holds an update.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

struct SlipEntry {
  std::int32_t slip = 0;  // 0: a new slip
  std::int32_t activity = 0;
  std::int32_t employee = 0;
  std::int32_t customer = 0;
  std::int32_t job = 0;
  DayNumber date = 0;
  double units = 0, rate = 0;
  double adjustmentUnits = 0, adjustmentAmount = 0;
  double unitsBilled = 0, amountBilled = 0;
  std::uint32_t startTime = 0, elapsedSeconds = 0, stopTime = 0;
  std::string notes;
  bool notesChanged = false;
  std::string slipId;  // empty: the next default ID
  bool payAsWages = false;
  std::int32_t payrollCategory = 0;
  bool singleFromWindow = false;  // the window's single view: no pay for 0 units
};

// Whether payroll may pay the employee's slip hours: the payroll file is
// open, time sheets are on (preference 1011, 1012 clear) and the card is
// an employee's in the local currency.
bool IsSlipEmployeePayable(std::int32_t employee);

// Records the slip; gives its id, 0 when it could not be made or used.
std::int32_t ActivitySlip_Record(const SlipEntry& entry);
