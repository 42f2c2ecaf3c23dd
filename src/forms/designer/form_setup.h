// The form setup window's working state over a copy of the layout's page
// settings and background picture: the counts of forms on the sheet, the
// picture chosen and its placement. Nothing reaches the layout until the
// window confirms; confirming hands back whether anything changed.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/designer/form_setup_rules.h"
#include "forms/form_layout.h"

struct FormSetupWork {
  // The page settings being edited; its element block stays empty.
  FormLayout header;
  // The layout's background picture element, a zero-filled element when
  // there is none, and its position in the element order (-1: none).
  FormElement background;
  std::int32_t backgroundAt = -1;
  // The background's picture at opening and the one to install (empty: none).
  std::vector<std::uint8_t> openingPicture;
  std::vector<std::uint8_t> chosenPicture;
  std::int16_t chosenPlacement = 0;
};

FormSetupWork BeginFormSetup(const FormLayout& layout);
// Forms down (or label rows) and forms across (label columns): false for a
// count of 0, which is refused.
bool SetFormsDown(FormSetupWork* work, std::int32_t count);
bool SetFormsAcross(FormSetupWork* work, std::int32_t count);
// A typed top, left, height or width of the working form rectangle, kept
// on the sheet together with the layout's printing elements; false (the
// rectangle kept) when the sheet refuses it.
bool SetWorkMeasurement(FormSetupWork* work, const FormLayout& layout, FormMeasure which, std::int32_t value);
// Copies the page settings into the layout and installs the chosen
// background as its last element, taking the old one out of the order.
// True when the page settings, the form rectangle or the background changed.
bool ConfirmFormSetup(const FormSetupWork& work, FormLayout* layout);
