// The record lists of activity slips (record type 32) that the time-billing
// windows show: the activity log of a card (list 110), the slips a
// time-billing sale may bill (list 131) and the slips of the billing
// window's lines (list 133) and the slips of a timesheet week grouped by
// their link (list 295). Each window keeps what its list depends on in
// SlipListSettings before it asks for a build; InstallSlipListCases
// registers the cases with the build frame.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kActivityLogList = 110;
constexpr std::int16_t kBillableSlipsList = 131;
constexpr std::int16_t kBillingLineSlipsList = 133;
constexpr std::int16_t kTimesheetGroupsList = 295;
constexpr int kSlipGroupSlots = 8;

// One row of the billing window's line table.
constexpr int kBillingRowSize = 136;
constexpr int kBillingRowAmount = 0;
constexpr int kBillingRowSecondAmount = 16;
constexpr int kBillingRowSlip = 120;

struct SlipListSettings {
  // Activity log: its card and dates (0: the session date).
  std::int32_t logCard = 0;
  DayNumber logFrom = 0;
  DayNumber logTo = 0;
  // Time-billing sale: card K, second value X, third value Y, mode
  // character and flags A, B and E.
  std::int32_t billingCard = 0;
  std::int32_t billingSecond = 0;
  std::int32_t billingThird = 0;
  char billingMode = 0;
  bool flagA = false;
  bool flagB = false;
  bool flagE = false;
  // The billing window's line table (rows of kBillingRowSize bytes) and its card.
  const std::uint8_t* lineTable = nullptr;
  std::int32_t lineCount = 0;
  std::int32_t lineCard = 0;
  // Timesheet: the employee and the week's first and last day.
  std::int32_t groupEmployee = 0;
  DayNumber groupStart = 0;
  DayNumber groupEnd = 0;
};

SlipListSettings& SlipListSettingsNow();

void InstallSlipListCases();

// List 295: the employee's linked slips of the week (kinds 59 and 220) in
// groups of eight values: the group's first slip, then one slot for each
// day of the week (1 to 7) holding the slip of that day with the same
// link, 0 where none. Slips dated beyond the seventh day are not grouped.
void BuildSlipGroups(std::int16_t n);
