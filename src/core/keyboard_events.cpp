/*
 * Turns a keyboard message or a bare key code into a KeyEvent record. The setters build on one
 * another, and each starts from a cleared record: the plain code fills key and character alike,
 * the scan code then replaces the character, and the message setter adds the modifier state last.
 * DropsPopupList reads the finished record.
 */
#include "core/keyboard_events.h"

#include "win/input.h"
#include "win/messages.h"

namespace {

constexpr int kKeyboardStateSize = 256;
constexpr win::LPARAM kScanCodeShift = 16;
constexpr win::LPARAM kScanCodeMask = 0xFF;

std::int32_t IsKeyDown(win::UINT vk) { return (win::GetKeyState(static_cast<int>(vk)) & 0x8000) != 0 ? 1 : 0; }

}  // namespace

KeyEvent::KeyEvent(std::int32_t code) { SetFromCode(code); }

KeyEvent::KeyEvent(std::int32_t code, win::UINT scanCode) { SetFromCodeAndScan(code, scanCode); }

KeyEvent::KeyEvent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  SetFromMessage(message, wParam, lParam);
}

bool KeyEvent::SetFromCode(std::int32_t code) {
  *this = KeyEvent();
  key = code;
  character = code;
  return true;
}

bool KeyEvent::SetFromCodeAndScan(std::int32_t code, win::UINT scanCode) {
  SetFromCode(code);
  if (scanCode == 0) return true;
  win::BYTE state[kKeyboardStateSize] = {};
  win::GetKeyboardState(state);
  win::WORD chars[2] = {};
  if (win::ToAscii(static_cast<win::UINT>(code), scanCode, state, chars, 0) > 0) {
    character = chars[0];
    if (code == static_cast<std::int32_t>(win::VK_DELETE)) character += kKeyNoCharacter;
  } else {
    // ToAscii gives 0 for a key without text and a negative value for a dead key; F4, code 115,
    // becomes 371 and cannot be taken for the letter s.
    character += kKeyNoCharacter;
  }
  return true;
}

bool KeyEvent::SetFromMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  *this = KeyEvent();
  if (wParam == 0 || (message != win::WM_KEYDOWN && message != win::WM_CHAR)) return true;
  auto code = static_cast<std::int32_t>(wParam);
  if (message == win::WM_KEYDOWN) {
    SetFromCodeAndScan(code, static_cast<win::UINT>((lParam >> kScanCodeShift) & kScanCodeMask));
    // A display that sends the key's text after it: the text is the
    // character, so the key alone must not type it a second time.
    if (win::KeyTextFollows(lParam) && character >= 0x20 && character < 0x7F) character = code + kKeyNoCharacter;
  } else {
    SetFromCode(code);
  }
  // These reads must follow the setters above, which clear every field.
  control = IsKeyDown(win::VK_CONTROL);
  alt = IsKeyDown(win::VK_MENU);
  applicationsKey = IsKeyDown(win::VK_APPS);
  shift = IsKeyDown(win::VK_SHIFT);
  return true;
}

bool DropsPopupList(const KeyEvent& key) {
  // A WM_CHAR event has equal key and character, so a typed s (115, the code of F4) does not drop
  // the list.
  const bool pressed = key.character != key.key;
  return key.character == ' ' || (pressed && (key.key == win::VK_F4 || (key.alt != 0 && key.key == win::VK_DOWN)));
}
