// The accrual line groups' side table (accrual_line_groups.h).
#include "reports/fields/accrual_line_groups.h"

namespace {

std::vector<AccrualLineGroup>& Groups() {
  static std::vector<AccrualLineGroup> groups;
  return groups;
}

}  // namespace

void AccrualLineGroups_Free() { std::vector<AccrualLineGroup>().swap(Groups()); }

void AccrualLineGroups_Append(const AccrualLineGroup& group) { Groups().push_back(group); }

const std::vector<AccrualLineGroup>& AccrualLineGroups() { return Groups(); }
