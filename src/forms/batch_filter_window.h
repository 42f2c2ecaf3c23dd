// The forms batch filter window (kind 74), opened from the batch window's
// Advanced Filters button: it edits a copy of the batch selection for the
// selection's form group. Groups that filter by ranges show a box for
// records still to be printed or sent, a date range and a number range,
// each behind its own box, with field and control ids of their group;
// field 200 names the group (string list 4019). OK checks the copy
// (batch_filter_checks.h), refusing it with its message on the offending
// field; otherwise the copy becomes the batch selection, list 44 is built
// again and the batch window comes up. Cancel leaves the selection as it
// was.
#pragma once

#include <cstdint>

constexpr std::int32_t kBatchFilterCaptionField = 200;
// Sales and statements: all customers or one, typed by name in field 3;
// purchases: all vendors or one, typed by name in the same field.
constexpr std::int32_t kAllCustomersRadio = 52;
constexpr std::int32_t kOneCustomerRadio = 53;
constexpr std::int32_t kAllVendorsRadio = 56;
constexpr std::int32_t kOneVendorRadio = 57;
constexpr std::int32_t kCustomerField = 3;
constexpr std::int16_t kBatchFilterGroupTitles = 4019;

// The ids one group's range filters take in the window.
struct BatchFilterIds {
  std::int32_t group;
  std::int32_t stillToDeliverBox, dateRangeBox, numberRangeBox;
  std::int32_t fromDateField, toDateField, fromNumberField, toNumberField;
};
// The group's ids; null for a group without range filters.
const BatchFilterIds* BatchFilterIdsOfGroup(std::int32_t group);

void RegisterBatchFilterWindow();
