// The saved selections of the forms batch: for each form group, and for
// sales, purchases, statements, pay stubs and payment notices for each
// delivery mode, a copy of the part of the batch selection that group
// filters by (ranges, card or customer, identifiers, custom lists, the
// chosen layout ...). The filter window saves the set of its group and
// mode when it is confirmed; the batch window restores it when it opens
// and when the mode or the layout option changes. The sets last while the
// program runs; a set never saved restores nothing.
#pragma once

#include <cstdint>

#include "objects/batch_selection.h"

void SaveBatchSelection(const BatchSelection& selection);
// The saved set of the group and the selection's mode into the selection.
void RestoreBatchSelection(BatchSelection* selection, std::int32_t group);
// The chosen layout into the saved set of the selection's group and mode.
void SaveBatchLayoutIndex(const BatchSelection& selection);
// The bank account of checks into their saved set.
void SaveBatchBankAccount(const BatchSelection& selection);
// Every set back to never saved.
void ForgetSavedBatchSelections();
