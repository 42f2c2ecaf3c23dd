// The Edit menu's Display List command as the program's menus give it to
// the field in edit: while on, the command opens the field's lookup list
// (the test registers the lookup list's procedures).
#pragma once

#include <cstdint>

#include "objects/lookup_list_window.h"
#include "windows/event_queues.h"

namespace datatest {

inline void ShowLookupListsOnDisplayList(bool on) {
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = on ? [](std::int32_t command) {
    if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
  } : static_cast<void (*)(std::int32_t)>(nullptr);
  SetAppEventEnvironment(environment);
  FreeLookupCache();
}

}  // namespace datatest
