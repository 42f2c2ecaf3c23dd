// Building and freeing the report field dictionary at start-up and
// shut-down.
#pragma once

// Allocates the field tables and registers the data, label and computed
// fields, then checks every link chain; sets the failure flag when a step
// fails.
void RegisterDataFields();
