// Installs the inventory engine's hooks in the shared core (see
// objects/inventory_engine_hooks.h): the program at start-up, and tests and
// tools that post or reverse item lines.
#pragma once

void InstallInventoryEngineHooks();
