// Keeping the notification engine serviced during long record loops.
#pragma once

// Removes and dispatches the waiting notification messages (registered
// messages 006 and 007) of the frame window. The frame window does not
// exist yet, so no such message can wait.
void PumpWindowMessagesWhileBusy();
