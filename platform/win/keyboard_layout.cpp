// The US keyboard layout: which character a virtual key makes, and which
// key makes a character.
#include <cctype>
#include <cstring>

#include "win/input.h"

namespace win {
namespace {

// Translates between virtual keys and characters in both directions without keeping any state.
// ToAscii reads the modifiers out of a key state array and leaves the choice to CharOfKey;
// VkKeyScan goes the other way. Letters and digits are worked out by arithmetic, and both
// directions share the same tables for the rest, so a change to a table alters them together.
struct OemKey {
  UINT vk;
  char plain;
  char shifted;
};

constexpr OemKey kOemKeys[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
};
// The index is the digit, so the order matters: '$' at index 4 belongs to the key '4'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

int CharOfKey(UINT vk, bool shift, bool caps, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives 1 to 26, so Ctrl+C is 3.
    if (control) return static_cast<int>(vk - 'A' + 1);
    // Shift and Caps Lock cancel out: both together give a small letter.
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  for (const OemKey& k : kOemKeys) {
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  }
  return 0;
}

}  // namespace

int ToAscii(UINT vk, UINT, const BYTE* keyState, WORD* chars, UINT) {
  if (keyState == nullptr || chars == nullptr || vk > 0xFF) return 0;
  bool shift = (keyState[VK_SHIFT] & 0x80) != 0;
  bool caps = (keyState[VK_CAPITAL] & 0x01) != 0;
  // Ctrl together with Alt does not count as control, so Ctrl+Alt+A yields 'a' rather than 1.
  bool control = (keyState[VK_CONTROL] & 0x80) != 0 && (keyState[VK_MENU] & 0x80) == 0;
  int ch = CharOfKey(vk, shift, caps, control);
  // chars stays unwritten when the key makes nothing.
  if (ch == 0) return 0;
  *chars = static_cast<WORD>(ch);
  return 1;
}

SHORT VkKeyScan(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (std::isalpha(c)) return static_cast<SHORT>(std::toupper(c) | (std::isupper(c) ? 0x100 : 0));
  if (std::isdigit(c)) return static_cast<SHORT>(c);
  const char* shifted = std::strchr(kShiftedDigits, ch);
  // strchr also finds the closing zero, so '\0' must be ruled out. '$' gives 0x134: key '4' with
  // Shift.
  if (shifted != nullptr && ch != '\0') return static_cast<SHORT>(('0' + (shifted - kShiftedDigits)) | 0x100);
  switch (c) {
    case 8: return VK_BACK;
    case 9: return VK_TAB;
    case 13: return VK_RETURN;
    case 27: return VK_ESCAPE;
    default: break;
  }
  for (const OemKey& k : kOemKeys) {
    // The plain character is tried first, so a space, the same in both columns, comes back without
    // Shift.
    if (k.plain == ch) return static_cast<SHORT>(k.vk);
    if (k.shifted == ch) return static_cast<SHORT>(k.vk | 0x100);
  }
  return -1;
}

}  // namespace win
