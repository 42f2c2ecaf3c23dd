// The start-up build of the field dictionary (field_registration.h).
#include "reports/fields/field_registration.h"

#include <cstdint>

#include "core/failure.h"
#include "objects/field_dictionary.h"
#include "reports/fields/computed_field_table.h"

void RegisterDataFields() {
  AllocFieldTables();
  if (ProgramFailureFlag != 0) return;
  RegisterDataFieldTable();
  RegisterLabelFields();
  RegisterComputedFields();
  std::int32_t badId = 0;
  if (ProgramFailureFlag == 0 && !CheckFieldLinks(&badId)) ProgramFailureFlag = 1;
}
