// The designer's shared state (designer_state.h).
#include "forms/designer/designer_state.h"

// Keeps the one designer state and the clipboard in function-local statics, each built on its
// first call and kept until the program ends.
DesignerState& TheDesigner() {
  static DesignerState state;
  return state;
}

std::vector<FormElement>& DesignerClipboard() {
  static std::vector<FormElement> clipboard;
  return clipboard;
}

bool DesignerHasLayout(const DesignerState& state) { return state.layout.has_value(); }
