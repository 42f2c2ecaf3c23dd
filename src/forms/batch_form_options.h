// The batch windows' working copy of the user's form options: the company's
// option word with the user's bits added, the layout source last chosen for
// each form type, and the layout option of sales and purchases that the
// window's pop-ups choose (sales print mode from string list 545, e-mail
// mode from 1729, purchases from 528), kept back in the user's settings.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/batch_selection.h"

constexpr std::int32_t kFormsBatchLayoutField = 7;       // print mode
constexpr std::int32_t kFormsBatchEmailLayoutField = 9;  // e-mail mode

// The two options words of the company and the user, and the user's layout
// sources (kept as they are without a settings record); the check source a
// caller asked for before opening stays.
void LoadFormOptions(BatchSelection* selection);

// True when the options of the mode, the layout sources or the name of the
// chosen layout differ from what the user's settings hold.
bool FormOptionsChanged(const BatchSelection& selection);
// Which window saves: the filter window writes every option of the mode,
// the batch window only its group's own (and the statement kind when
// asked).
enum class FormOptionsSaver { kFilterWindow, kBatchWindow };
// The chosen layout's source becomes the one remembered for its form type;
// then, when anything changed, the options, the layout sources and the
// chosen layout's name go into the user's settings in one update.
void SaveFormOptions(BatchSelection* selection, FormOptionsSaver saver, bool withStatementKind = false);

// The layout option (0 from the first) of sales or purchases in the mode.
std::int32_t BatchLayoutOption(const BatchSelection& selection);
void SetBatchLayoutOption(BatchSelection* selection, std::int32_t option);
// The string list of the layout pop-up of the selection's group and mode;
// 0 for groups without one.
std::int16_t BatchLayoutList(const BatchSelection& selection);
// The layout options the pop-up offers, in order: every item of its list
// but, for printed sales without the time-billing resources, the time
// billing invoice.
std::vector<std::int32_t> OfferedBatchLayoutOptions(const BatchSelection& selection);
