// The running form print's state (form_run_state.h).
#include "forms/form_run_state.h"

#include "forms/form_layout.h"

namespace {

// Keeps one state object shared by all callers, and works out a layout's form type from the run's
// form type and option bits.
std::int32_t OptionBit(std::uint32_t options, int bit) { return static_cast<std::int32_t>((options >> bit) & 1u); }

}  // namespace

FormRunState& CurrentFormRun() {
  static FormRunState state;
  return state;
}

std::int32_t CurrentLayoutFormType() {
  const FormRunState& run = CurrentFormRun();
  const std::uint32_t options = run.options;
  switch (FormGroupOfType(run.formType)) {
    // The low four bits give types 1 to 16.
    case 1: return static_cast<std::int32_t>(options & 0xFu) + 1;
    // Bits 4 and 5 count up from 12: options 0x20 give 14.
    case 2: return 12 + static_cast<std::int32_t>((options >> 4) & 3u);
    case 3: return OptionBit(options, 6) != 0 ? 16 : 15;
    case 4: return 17;
    case 6: return 18 + OptionBit(options, 7);
    case 7: return 20 + OptionBit(options, 15);
    case 8: return 24;
    case 12: return 32;
    default: return 0;
  }
}
