// The computed-field registry: every computed field of tables 48 to 52 with
// its routine, in the fixed order of start-up.
#pragma once

// Enters the computed fields of the reports (1,762 registrations giving
// 1,760 field ids; printed forms enter their own, forms/form_field_table.h);
// each is skipped while the failure flag is set.
void RegisterComputedFields();
