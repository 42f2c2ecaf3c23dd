// The computed fields of printed forms: each field id bound to the routine
// that writes its value for a form's record, entered after the report
// fields so that a form field's entry is the one kept.
#pragma once

// Each is skipped while the failure flag is set.
void RegisterFormFields();
