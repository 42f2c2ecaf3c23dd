// The side table of the accrual line groups list (466): for each entry of
// the list, in list order, the paycheck line that carries the group, the
// line whose balance it carries forward (the line itself for its own
// category) and the paycheck's transaction. The list's build starts it
// empty; the report run frees it when it ends.
#pragma once

#include <cstdint>
#include <vector>

struct AccrualLineGroup {
  std::int32_t line = 0;
  std::int32_t carried = 0;
  std::int32_t transaction = 0;
  bool operator==(const AccrualLineGroup&) const = default;
};

void AccrualLineGroups_Free();
void AccrualLineGroups_Append(const AccrualLineGroup& group);
const std::vector<AccrualLineGroup>& AccrualLineGroups();
