// List 130: the layouts a forms batch (or the form lookup of a sale or
// purchase) can print with, the positions (from 1) in the main form
// catalogue of the entries of the form type asked for last, in catalogue
// order; and the choice among them of the layout the user last chose for
// that form type.
#pragma once

#include <cstdint>

#include "objects/batch_selection.h"

constexpr std::int16_t kBatchLayoutsList = 130;

void InstallBatchLayoutList();
// Builds the catalogue and list 130 again for the layouts of the form type.
void PrepareLayoutList(std::int32_t formType);
// Builds the catalogue and list 130 again for the form type and sets the
// selection's layout index: the entry of the remembered custom layout's
// name when its source is custom (the first entry when that name is gone),
// else the first entry of the remembered source, else the first entry; 0
// when the list is empty.
void SelectBatchLayout(BatchSelection* selection, std::int32_t formType);
