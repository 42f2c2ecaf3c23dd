// The computed-field registry: every computed field of tables 48 to 52 with
// its routine, in the fixed order of start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/field_dictionary.h"

// One registration: the field id, its routine, link, format, width, decimals
// and currency source.
struct ComputedFieldRow {
  std::int16_t id;
  ComputedFieldCallback callback;
  std::int16_t link;
  std::uint8_t format;
  std::uint8_t width;
  std::uint8_t decimals;
  std::int16_t currencySource;
};

// Enters the rows in their order.
void EnterComputedFieldRows(const ComputedFieldRow* rows, std::size_t count);

// Enters the computed fields of the reports (1,763 registrations giving
// 1,761 field ids; printed forms enter their own, forms/form_field_table.h);
// each is skipped while the failure flag is set.
void RegisterComputedFields();
