// The set-up windows as the shell sees them: their open procedures entered
// in the procedure tables by kind, and the one of them in front, to which
// the main loop offers the dialog keys (Tab, Return, Escape).
#pragma once

#include "win/window.h"

void RegisterSetupWindows();
// The front set-up window; null when none is open.
win::HWND SetupDialogHandle();
