// The keyboard pre-translation every message passes before it is
// translated and dispatched: PreTranslateAppMessage decides whether a
// message is swallowed, offered to dialog handling or dispatched. A typed
// character the field's key filter refuses (even upper-cased), or one past
// the field's length, is dropped with a beep; operator keys in date and
// number entries step the date or open the date or calculator pop-up.
// HandleFieldKey turns keys on the front window's controls into the
// window's own actions: Tab, Shift-Tab, Enter and the arrows commit the
// field in edit and move the focus (a refused value keeps the edit on its
// field), Enter presses the default button in dialog-style windows, with
// Ctrl or while the company prefers it, the page keys scroll the list that
// has the focus, Escape clicks the cancel button or closes the window, and
// the context-menu key right-clicks the focused control.
#pragma once

#include <cstdint>

#include "win/window.h"

// Pre-translation results.
constexpr std::int32_t kKeySwallow = 0;
constexpr std::int32_t kKeyOfferToDialog = 1;
constexpr std::int32_t kKeyDispatch = 2;

// Company preference: Enter presses the default button instead of moving on.
constexpr std::int16_t kEnterPressesDefaultPreference = 740;

// The low byte of the last key message's wParam; 0 once a key was refused
// or handled, 1 after a character left to a combo box or to dispatch.
extern std::uint8_t LastKey;

// The program reads company preference flags through this; without it
// every preference reads as off.
void SetKeyPreferenceReader(std::int32_t (*readFlag)(std::int16_t number));

// kKeySwallow, kKeyOfferToDialog or kKeyDispatch; may rewrite the message
// (an upper-cased character, a right click's point).
std::int32_t PreTranslateAppMessage(win::MSG* msg);
// A key going down (down true) or up on a control of a table window; the
// repeat count and key flags are the low and high words of the message's
// lParam.
std::int32_t HandleFieldKey(win::HWND keyWindow, win::WPARAM key, bool down, std::int16_t repeat,
                            std::uint16_t keyFlags);
