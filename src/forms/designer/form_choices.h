// The signed-on user's form choices as the customise-form chooser edits
// them: the form options word (the display options that keep each form
// group's layout kind, in their print-mode places) and the layout source
// of each form type (standard 0 or 1, custom 2) kept in the user's
// settings record. The chooser works on a copy and writes it back only
// when it differs from what is stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/form_layout.h"

struct FormChoices {
  std::uint32_t options = 0;
  std::array<std::int16_t, kFormTypeCount> sources{};
  bool operator==(const FormChoices&) const = default;
};

// The stored choices; all zero without a signed-on user.
FormChoices LoadFormChoices();
// Writes the choices that differ from the stored ones inside one update;
// false when the update was refused (nothing written).
bool SaveFormChoices(const FormChoices& choices);
// The same, and the layout name remembered for the form type, in one
// update; false when the update was refused.
bool SaveFormChoicesAndLayout(const FormChoices& choices, std::int32_t formType, const std::string& layoutName);

// The designer's grid spacing the user last chose: an item (from 0) of
// string list 1060 (metric) or 1061 (inches); 0 without a signed-on user.
std::int16_t LoadDesignerGridIndex();
// Stores the grid spacing at once in its own update; false when the update
// was refused.
bool SaveDesignerGridIndex(std::int16_t index);
