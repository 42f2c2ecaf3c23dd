// The batch window's working copy of the user's form options: the company's
// option word with the user's bits added, and the layout option of sales
// and purchases that the window's pop-ups choose (sales print mode from
// string list 545, e-mail mode from 1729, purchases from 528), kept back in
// the user's settings.
#pragma once

#include <cstdint>

#include "objects/batch_selection.h"

constexpr std::int32_t kFormsBatchLayoutField = 7;       // print mode
constexpr std::int32_t kFormsBatchEmailLayoutField = 9;  // e-mail mode

// The options word of the company and the user; the check source a caller
// asked for before opening stays.
void LoadFormOptions(BatchSelection* selection);
// The layout option of sales or purchases in the mode into the user's
// settings, when it differs from what they hold.
void SaveBatchLayoutOption(const BatchSelection& selection);

// The layout option (0 from the first) of sales or purchases in the mode.
std::int32_t BatchLayoutOption(const BatchSelection& selection);
void SetBatchLayoutOption(BatchSelection* selection, std::int32_t option);
// The string list of the layout pop-up of the selection's group and mode;
// 0 for groups without one.
std::int16_t BatchLayoutList(const BatchSelection& selection);
