// The checks the batch filter window makes before it hands its selection
// back to the batch: a card asked for but not chosen, the cards' first
// contact date asked for without a date, an activity
// statement without its first date, dates (also an activity statement's)
// or numbers out of order, no
// layout chosen for a group that prints on one.
#pragma once

#include <cstdint>

#include "objects/batch_selection.h"

constexpr std::int16_t kFilterNoCustomerItem = 77;
constexpr std::int16_t kFilterNoCardItem = 78;
constexpr std::int16_t kFilterNoCardDateItem = 79;
constexpr std::int16_t kFilterNoStatementDateItem = 81;
constexpr std::int16_t kFilterDatesOutOfOrderItem = 82;
constexpr std::int16_t kFilterNumbersOutOfOrderItem = 83;
constexpr std::int16_t kFilterNoLayoutItem = 84;
constexpr std::int16_t kFilterNoVendorItem = 87;
constexpr std::int16_t kFilterNoEmployeeItem = 88;

// Whether the group filters by a date range and a number range.
bool GroupFiltersByRanges(std::int32_t group);
// Whether the group's forms are printed on a layout chosen for them: all
// but the card mail merge and the employee forms of form type 26.
bool GroupUsesLayout(std::int32_t group);
// The item of string list 4010 the selection is refused with, or 0 when
// it may be confirmed. Number bounds of digits only are compared by
// value, at any length; others as text without case.
std::int16_t BatchFilterRefusal(const BatchSelection& selection);
