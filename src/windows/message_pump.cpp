/*
 * Supplies a pump that returns at once and dispatches nothing.
 */
#include "windows/message_pump.h"

void PumpWindowMessagesWhileBusy() {}
