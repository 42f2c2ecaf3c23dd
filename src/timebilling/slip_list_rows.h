// The rows of the activity slip window's list view: every slip of one
// employee in the order of the employee's slips index (kind, employee,
// date), then an empty row for a new slip. A row keeps what its cells show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"

struct SlipListRow {
  std::int32_t slip = 0;  // 0 for a row not yet recorded
  DayNumber date = 0;
  std::int32_t customer = 0;
  std::int32_t activity = 0;
  std::int32_t job = 0;
  double units = 0;
  double rate = 0;
  std::string notes;
};

std::vector<SlipListRow> LoadEmployeeSlipRows(std::int32_t employee);
// A stored slip's row; an empty row when it cannot be read.
SlipListRow SlipRowOf(std::int32_t slip);
