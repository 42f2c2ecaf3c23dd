// What the form designer is asked to open: the form type, the layout
// source (standard 0 or 1, custom 2), the catalogue entry of a custom
// layout, whether an open designer loads the request afresh (after a save
// under a new name or a changed choice), and the window it returns to when
// it closes (1: the batch filter window, 2: the customise-form chooser).
#pragma once

#include <cstdint>

#include "forms/form_catalogue.h"

constexpr std::int32_t kFormDesignerKind = 65;
constexpr std::int32_t kReturnToBatchPrinting = 1;
constexpr std::int32_t kReturnToChooser = 2;

struct FormDesignerRequest {
  std::int32_t formType = 0;
  std::int32_t layoutSource = 0;
  FormLayoutEntry entry;
  bool reopenAfterSave = false;
  std::int32_t returningWindow = 0;
};
FormDesignerRequest& CurrentDesignerRequest();
