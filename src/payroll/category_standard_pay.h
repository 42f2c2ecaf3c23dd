// The standard pay of the employees that have a payroll category: after a
// change of how the category is worked out, each employee linked with it
// both ways (the category lists the employee and the employee the
// category) has its standard pay built again, and the card windows check
// themselves.
#pragma once

#include <cstdint>
#include <vector>

// The employees the category lists that also list the category.
std::vector<std::int32_t> EmployeesLinkedBothWays(std::int32_t category);
bool CategoryHasLinkedEmployees(std::int32_t category);

// Builds each such employee's standard pay again, keeping its amounts, or
// with recompute working its values out afresh from the card's pay. Inside
// the caller's update; whether any employee was rebuilt.
bool RebuildStandardPayForCategory(std::int32_t category, bool recompute);
