// The running form print's state (form_run_state.h).
#include "forms/form_run_state.h"

FormRunState& CurrentFormRun() {
  static FormRunState state;
  return state;
}
