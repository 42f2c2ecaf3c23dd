// The main loop of the user-interface thread and the keyboard layer every
// key passes before Windows translates it: PreTranslateAppMessage decides
// whether a message is swallowed (0), offered to dialog handling (1) or
// translated and dispatched (2); it filters typed characters against the
// field's allowed characters and length, and turns Escape, Enter, Tab and
// the context-menu keys into the window's own actions (HandleFieldKey).
#pragma once

#include <cstdint>

#include "win/message_queue.h"

// Pending navigation actions of HandleFieldKey.
enum NavigationAction : std::int32_t {
  kNavNone = 0,
  kNavNextLine = 11,
  kNavTab = 12,
  kNavBackTab = 15,
};

// The low byte of the last key message's wParam.
extern std::uint8_t LastKey;
// The action the kind's Tab procedure is asked to carry out.
extern std::int32_t PendingNavigationAction;
constexpr std::int16_t kEnterPressesDefaultPreference = 740;
constexpr std::int32_t kHelpCommand = 20103;

// Runs until the quit flag is set; answers the wParam of the last message.
int RunMainLoop();
std::int32_t PreTranslateAppMessage(win::MSG* msg);
std::int32_t HandleFieldKey(win::HWND keyWindow, win::WPARAM key, bool down);
