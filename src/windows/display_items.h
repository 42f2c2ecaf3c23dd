// The display items of a window (its labels and decorations, read from the
// window resources), drawn in order into the current port while the window
// paints, between its regions and its fields.
#pragma once

void DrawDisplayItems();
