// Running a modeless 'DLOG' dialog as a question: opening it with its
// default button, and waiting for the item the user chooses, with Return
// (and, for alert keys, Escape) answering like the alerts do.
#pragma once

#include <cstdint>

#include "win/window.h"

// Opens dialog dialogId; item 1 gets the default push-button style when
// defaultCount is above 0, and the dialog is shown at once when show is
// set. Null when the dialog could not be opened.
win::HWND OpenDialogWindow(std::int32_t dialogId, std::int16_t defaultCount, bool show);

// Runs the front dialog under the arrow cursor until an item is chosen and
// stores its number. Return answers item 1; with alertKeys, Escape answers
// item 2.
void RunDialogLoop(bool alertKeys, std::int16_t* item);
