// The computed-field registry: every computed field of tables 48 to 52 with
// its routine, in the fixed order of start-up.
#pragma once

// Enters all computed fields (1,885 registrations giving 1,883 field ids);
// each is skipped while the failure flag is set.
void RegisterComputedFields();
