// Which keys drop the list of a set-up page's pop-up that has the keyboard:
// Space, F4 and Alt+Down as keys pressed, not the typed characters that
// share their codes ("s" is F4's code, "(" Down's), and none while a field
// is being edited or when the keyboard is on another field.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/layout_pages.h"
#include "win/input.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPopup = 7;

KeyEvent Pressed(std::int32_t key, std::int32_t alt = 0) {
  KeyEvent e;
  e.key = key;
  e.character = 0;
  e.alt = alt;
  return e;
}

KeyEvent Typed(char c, std::int32_t alt = 0) {
  KeyEvent e;
  e.key = e.character = static_cast<unsigned char>(c);
  e.alt = alt;
  return e;
}

TEST(LayoutPopupKeys, OnlyTheKeysThatDropAListOpenTheFocusedPopUp) {
  const AppWindowSlot saved = AppWindows[0];
  const std::int32_t savedCount = WindowCount;
  WindowCount = std::max(WindowCount, 1);
  struct Case {
    const char* name;
    KeyEvent key;
    std::int32_t focus;
    std::int32_t edit;
    std::int32_t want;
  };
  const Case cases[] = {
      {"Space", Typed(' '), kPopup, 0, kPopup},
      {"F4", Pressed(win::VK_F4), kPopup, 0, kPopup},
      {"Alt+Down", Pressed(win::VK_DOWN, 1), kPopup, 0, kPopup},
      {"typed s", Typed('s'), kPopup, 0, 0},
      {"typed ( with Alt", Typed('(', 1), kPopup, 0, 0},
      {"Down without Alt", Pressed(win::VK_DOWN), kPopup, 0, 0},
      {"F4 while a field is edited", Pressed(win::VK_F4), kPopup, 3, 0},
      {"F4 on another field", Pressed(win::VK_F4), 3, 0, 0},
  };
  for (const Case& c : cases) {
    AppWindows[0].focusFieldId = c.focus;
    AppWindows[0].editFieldId = c.edit;
    EXPECT_EQ(PopupOpenedByKey(0, {kPopup, 9}, c.key), c.want) << c.name;
  }
  AppWindows[0] = saved;
  WindowCount = savedCount;
}

}  // namespace
