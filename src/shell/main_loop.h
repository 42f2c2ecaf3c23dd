// The main loop of the user-interface thread. Every message is first
// offered to the windows' keyboard pre-translation (windows/field_keys.h),
// which swallows it, offers it to dialog handling or lets it be translated
// and dispatched.
#pragma once

#include <cstdint>

#include "win/message_queue.h"

// Runs until the quit flag is set; answers the wParam of the last message.
int RunMainLoop();
