// The end of an employee's employment as the employee's card keeps it: the
// termination date, the reason (an item of string list 17303) and two
// texts, a short one and several lines of notes. Each stored change is
// written to the audit log.
#pragma once

#include <cstdint>
#include <string>

struct EmployeeTermination {
  std::int32_t date = 0;
  std::int16_t reason = 0;
  std::string text;
  std::string notes;
};

constexpr std::int16_t kTerminationReasons = 17303;
// The reason a cleared termination date returns to.
constexpr std::int16_t kTerminationReasonNone = 3;
constexpr std::int32_t kTerminationTextLength = 40;
constexpr std::int32_t kTerminationNotesLength = 255;

// The employee's termination; false when the card is no employee.
bool EmployeeTermination_Load(std::int32_t card, EmployeeTermination* loaded);
// Stores what differs from the card, in one update, with an audit entry
// for each change; false when the card is no employee or nothing could be
// written.
bool EmployeeTermination_Store(std::int32_t card, const EmployeeTermination& edited);
// A cleared date resets the reason and empties both texts.
void EmployeeTermination_ClearDate(EmployeeTermination* edited);
