#include "core/keyboard_events.h"

#include <gtest/gtest.h>

#include "win/input.h"
#include "win/messages.h"

namespace {

// A key message's lParam carries the scan code in bits 16 to 23.
win::LPARAM WithScanCode(win::UINT scanCode) { return static_cast<win::LPARAM>(scanCode) << 16 | 1; }

void SetKeysDown(std::initializer_list<win::UINT> keys) {
  win::BYTE state[256] = {};
  for (win::UINT vk : keys) state[vk] = 0x80;
  win::SetKeyboardState(state);
}

class KeyEventTest : public ::testing::Test {
 protected:
  void SetUp() override { SetKeysDown({}); }
  void TearDown() override { SetKeysDown({}); }
};

TEST_F(KeyEventTest, MessagesAndCodesGiveKeyAndCharacter) {
  struct Case {
    KeyEvent event;
    std::int32_t key;
    std::int32_t character;
  };
  const Case cases[] = {
      {KeyEvent(win::WM_KEYDOWN, win::VK_F1, WithScanCode(0x3B)), 0x70, 112 + 256},
      {KeyEvent(win::WM_KEYDOWN, 'A', WithScanCode(0x1E)), 'A', 'a'},
      {KeyEvent(win::WM_KEYDOWN, win::VK_DELETE, WithScanCode(0x53)), 0x2E, 0x2E + 256},
      {KeyEvent(win::WM_CHAR, 'a', WithScanCode(0x1E)), 'a', 97},
      {KeyEvent(win::WM_KEYDOWN, 0, WithScanCode(0x3B)), 0, 0},
      {KeyEvent(win::WM_KEYUP, win::VK_F1, WithScanCode(0x3B)), 0, 0},
      {KeyEvent(win::VK_F1), 0x70, 0x70},
      {KeyEvent(static_cast<std::int32_t>(win::VK_F1), 0u), 0x70, 0x70},
      {KeyEvent(static_cast<std::int32_t>(win::VK_F1), 0x3Bu), 0x70, 0x70 + 256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.event.key, c.key);
    EXPECT_EQ(c.event.GetCharacter(), c.character) << c.key;
  }
}

// The SDL back end marks its key messages (bit 25 of lParam): their text
// comes after them as WM_CHAR, so a printable key types nothing itself and
// only the character counts; keys without text keep their character.
TEST_F(KeyEventTest, AKeyWhoseTextFollowsTypesNothingItself) {
  const win::LPARAM textFollows = WithScanCode(0x04) | (1 << 25);
  ASSERT_TRUE(win::KeyTextFollows(textFollows));
  EXPECT_EQ(KeyEvent(win::WM_KEYDOWN, '3', textFollows).GetCharacter(), '3' + 256);
  EXPECT_EQ(KeyEvent(win::WM_KEYDOWN, win::VK_SPACE, textFollows).GetCharacter(), win::VK_SPACE + 256);
  EXPECT_EQ(KeyEvent(win::WM_KEYDOWN, win::VK_RETURN, textFollows).GetCharacter(), '\r');
  EXPECT_EQ(KeyEvent(win::WM_KEYDOWN, '3', WithScanCode(0x04)).GetCharacter(), '3');
  EXPECT_EQ(KeyEvent(win::WM_CHAR, '3', WithScanCode(0x04)).GetCharacter(), '3');
}

TEST_F(KeyEventTest, MessagesReadTheModifierKeys) {
  SetKeysDown({win::VK_CONTROL, win::VK_SHIFT});
  KeyEvent event(win::WM_KEYDOWN, win::VK_F1, WithScanCode(0x3B));
  EXPECT_EQ(event.control, 1);
  EXPECT_EQ(event.shift, 1);
  EXPECT_EQ(event.alt, 0);
  EXPECT_EQ(event.applicationsKey, 0);
  KeyEvent fromCode(static_cast<std::int32_t>(win::VK_F1), 0x3Bu);
  EXPECT_EQ(fromCode.control, 0);  // only a message reads the modifiers
  KeyEvent cleared(win::WM_KEYDOWN, 0, 0);
  EXPECT_EQ(cleared.control, 0);
  EXPECT_EQ(cleared.shift, 0);
}

}  // namespace
