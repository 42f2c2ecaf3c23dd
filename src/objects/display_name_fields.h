// The computed report fields that show display names: account, item, job
// and card names and addresses, each under the field ids the reports use,
// with the link field that leads from the report's record to the named one.
#pragma once

// Registers them all in the field dictionary (at start-up).
void RegisterDisplayNameFields();
