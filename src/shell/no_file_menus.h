// The menus while no company file is open: only the commands that need no
// file stay offered (File New, Open and Exit, the Help menu, the Window
// menu); every other command is greyed as its menu drops down, and given
// back as it was once a file is open again.
#pragma once

#include "win/menus.h"

// Whether the command (menu x 100 + item) works with no company file open.
bool IsCommandWithoutFile(win::UINT command);

// Greys the drop-down's company commands while no company file is open, and
// enables again those it greyed once one is.
void SetCompanyCommandsForFile(win::HMENU popup);
