// KeyEvent: the program's record of one key press, made from a keyboard
// message or from a bare key code: the key, the character it types and the
// state of the modifier keys. A key that types nothing has its virtual-key
// code + 256 as its character, so characters and other keys never meet.
#pragma once

#include <cstdint>

#include "base/wintypes.h"

// Added to the character of a key that types nothing (and of Delete).
constexpr std::int32_t kKeyNoCharacter = 256;

struct KeyEvent {
  // A cleared event: every field 0.
  KeyEvent() = default;
  // From a key code alone: key and character are the code, nothing else.
  explicit KeyEvent(std::int32_t code);
  // From a key code translated with the keyboard state and the scan code.
  KeyEvent(std::int32_t code, win::UINT scanCode);
  // From WM_KEYDOWN or WM_CHAR (any other message or a wParam of 0 clears).
  // A key-down whose text follows as WM_CHAR types nothing itself.
  KeyEvent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

  bool SetFromCode(std::int32_t code);
  bool SetFromCodeAndScan(std::int32_t code, win::UINT scanCode);
  bool SetFromMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  std::int32_t GetCharacter() const { return character; }

  std::int32_t key = 0;
  std::int32_t character = 0;
  std::int32_t control = 0;
  std::int32_t alt = 0;
  std::int32_t applicationsKey = 0;
  std::int32_t shift = 0;
};
static_assert(sizeof(KeyEvent) == 24);

// Space, F4 or Alt+Down: the keys that drop the focused pop-up's list (F4
// and Alt+Down as keys pressed, not as the characters of their codes).
bool DropsPopupList(const KeyEvent& key);
