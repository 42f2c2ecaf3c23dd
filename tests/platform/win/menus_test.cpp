// Menus and accelerators: building and changing menus, the menu bar driven
// by keys and the mouse, pop-up menus answering the chosen id, and
// accelerator keys becoming commands.
#include "controls_test_support.h"

#include <algorithm>

#include "win/accelerators.h"
#include "win/menus.h"
#include "win/menusInt.h"
#include "win/sysmetrics.h"
#include "win/timers.h"

namespace win::testing {
namespace {

enum : UINT { kNew = 101, kOpen = 102, kSave = 103, kPrint = 104, kCut = 201, kCopy = 202 };

class MenuTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    AppendMenu(file, MF_STRING | MF_GRAYED, kSave, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING | MF_CHECKED, kPrint, "&Print");
    edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, kCut, "Cu&t");
    AppendMenu(edit, MF_STRING, kCopy, "&Copy");
    bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  }
  std::vector<int> Commands() {
    std::vector<int> ids;
    for (auto& c : notices.commands) ids.push_back(c.first);
    return ids;
  }
  HMENU file = nullptr, edit = nullptr, bar = nullptr;
};

TEST_F(MenuTest, ItemsChangeByCommandAndByPosition) {
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetSubMenu(bar, 1), edit);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuItemID(file, 1), kOpen);

  // Found by command id through the bar's pop-ups.
  EXPECT_EQ(EnableMenuItem(bar, kSave, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(file, kSave, MF_BYCOMMAND), MF_ENABLED);
  EXPECT_EQ(CheckMenuItem(file, 4, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (5u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(file, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

  // New text keeping the id.
  ASSERT_TRUE(ModifyMenu(file, kOpen, MF_BYCOMMAND | MF_STRING, kOpen, "&Open Company..."));
  char text[8];
  EXPECT_EQ(GetMenuString(file, kOpen, text, sizeof text, MF_BYCOMMAND), 7);
  EXPECT_STREQ(text, "&Open C");

  ASSERT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 100, "First"));
  ASSERT_TRUE(InsertMenu(file, 99, MF_BYPOSITION | MF_STRING, 109, "Last"));
  EXPECT_EQ(GetMenuItemID(file, 0), 100u);
  EXPECT_EQ(GetMenuItemID(file, 6), 109u);
  ASSERT_TRUE(RemoveMenu(file, 100, MF_BYCOMMAND));
  EXPECT_FALSE(RemoveMenu(file, 100, MF_BYCOMMAND));
  EXPECT_FALSE(AppendMenu(file, MF_POPUP, 9999, "Bad pop-up"));

  ASSERT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(edit));
  ASSERT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
}

TEST_F(MenuTest, SetMenuMakesRoomForTheBar) {
  RECT before, after;
  GetClientRect(parent, &before);
  ASSERT_TRUE(SetMenu(parent, bar));
  GetClientRect(parent, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(GetMenu(parent), bar);
}

// The item ids highlighted while a drop-down window was on screen.
std::vector<UINT> highlightedInDropDown;

BOOL FindDropDown(HWND hwnd, LPARAM found) {
  char name[16];
  GetClassName(hwnd, name, sizeof name);
  if (std::string(name) == "#32768" && IsWindowVisible(hwnd)) *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

LRESULT WatchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MENUSELECT && (HIWORD(wParam) & MF_POPUP) == 0 && HIWORD(wParam) != 0xFFFF) {
    bool found = false;
    EnumWindows(FindDropDown, reinterpret_cast<LPARAM>(&found));
    if (found) highlightedInDropDown.push_back(LOWORD(wParam));
  }
  return ParentProc(hwnd, message, wParam, lParam);
}

TEST_F(MenuTest, AltAndAnAccessLetterOpenTheMenuAndReturnChooses) {
  highlightedInDropDown.clear();
  SetWindowLongPtr(parent, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc));
  SetMenu(parent, bar);
  Pump();
  PressWith(VK_MENU, 'F');
  headless::PressKey(VK_DOWN);  // from New to Open
  headless::PressKey(VK_DOWN);  // to the greyed Save
  headless::PressKey(VK_RETURN);  // a greyed item is not chosen
  headless::PressKey(VK_UP);
  headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(highlightedInDropDown, (std::vector<UINT>{kNew, kOpen, kSave, kOpen}));
  EXPECT_EQ(Commands(), std::vector<int>{kOpen});
}

// A drop-down opened from the keyboard under a resting mouse pointer keeps
// its first item; the display's report of the pointer where it already was
// picks nothing.
TEST_F(MenuTest, KeyboardOpenedMenuIgnoresTheRestingPointer) {
  SetMenu(parent, bar);
  Pump();
  RECT window;
  GetWindowRect(parent, &window);
  POINT overOpen{window.left + 40, window.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME) +
                                       GetSystemMetrics(SM_CYMENU) + 4 + 20 + 8};
  headless::InjectMouseMove(overOpen);
  Pump();
  PressWith(VK_MENU, 'F');
  headless::InjectMouseMove(overOpen);
  headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(Commands(), std::vector<int>{kNew});
}

// Alt+F at a person's pace: each key comes a while after the one before,
// Alt may repeat while held, and the keys are let go in either order. The
// File menu stays dropped down, so Return then chooses its first item.
TEST_F(MenuTest, AltAndAnAccessLetterAtAPersonsPaceKeepTheMenuOpen) {
  struct Key {
    UINT vk;
    bool down;
    DWORD at;  // ms after the first key
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"F let go first", {{VK_MENU, true, 0}, {'F', true, 400}, {'F', false, 700}, {VK_MENU, false, 1000}}},
      {"Alt let go first", {{VK_MENU, true, 0}, {'F', true, 400}, {VK_MENU, false, 700}, {'F', false, 1000}}},
      {"Alt repeating before F",
       {{VK_MENU, true, 0}, {VK_MENU, true, 500}, {VK_MENU, true, 533}, {'F', true, 560}, {'F', false, 800},
        {VK_MENU, false, 900}}},
      {"F repeating", {{VK_MENU, true, 0}, {'F', true, 300}, {'F', true, 800}, {'F', true, 833}, {'F', false, 900},
                       {VK_MENU, false, 1000}}},
  };
  SetMenu(parent, bar);
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.commands.clear();
    for (const Key& k : c.keys) headless::InjectKey(k.vk, k.down, k.at);
    headless::InjectKey(VK_RETURN, true, 1500);
    headless::InjectKey(VK_RETURN, false, 1520);
    // Leaves the bar when the menu was not dropped down (nothing chosen).
    for (DWORD at : {1600u, 1620u, 1640u, 1660u}) headless::InjectKey(VK_ESCAPE, (at / 20) % 2 == 0, at);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      DWORD due = 0;
      if (!internal::NextScheduledInput(&due) && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
    }
    EXPECT_EQ(Commands(), std::vector<int>{kNew});
  }
}

TEST_F(MenuTest, AltAloneThenArrowsAndEscapeLeaveWithoutCommand) {
  SetMenu(parent, bar);
  Pump();
  headless::PressKey(VK_MENU);   // the bar's first title
  headless::PressKey(VK_RIGHT);  // Edit
  headless::PressKey(VK_DOWN);   // drops it down
  headless::PressKey(VK_ESCAPE);  // closes the drop-down
  headless::PressKey(VK_ESCAPE);  // leaves the bar
  headless::TypeText("x");
  Pump();
  EXPECT_TRUE(Commands().empty());

  headless::PressKey(VK_MENU);
  headless::PressKey(VK_RIGHT);
  headless::PressKey(VK_RETURN);  // drops Edit down
  headless::TypeText("c");
  Pump();
  EXPECT_EQ(Commands(), std::vector<int>{kCopy});
}

// Which bar titles a display showed highlighted while the menu loop waited
// for the next input: a timer looks at the shown pixels, then leaves.
std::vector<bool> shownHighlighted;

void LookAtTheBar(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  HDC dc = GetWindowDC(hwnd);
  std::vector<RECT> titles = internal::MenuBarTitleRects(hwnd, dc);
  ReleaseDC(hwnd, dc);
  RECT window;
  GetWindowRect(hwnd, &window);
  POINT origin = ScreenPoint(hwnd, 0, 0);
  shownHighlighted.clear();
  for (const RECT& t : titles) {
    // Left of the title's text, where only its background shows.
    POINT at{t.left + 3 + window.left - origin.x, (t.top + t.bottom) / 2 + window.top - origin.y};
    shownHighlighted.push_back(headless::GetShownPixel(hwnd, at) == Rgb(GetSysColor(COLOR_HIGHLIGHT)));
  }
  for (int i = 0; i < 3; ++i) headless::PressKey(VK_ESCAPE);
}

TEST_F(MenuTest, TheBarShowsItsHighlightBeforeTheNextInput) {
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, UINT>> keys;  // (modifier or 0, key)
    std::vector<bool> highlighted;
  };
  const Case cases[] = {
      {"F10 selects the first title", {{0, VK_F10}}, {true, false}},
      {"Alt alone, then Right", {{0, VK_MENU}, {0, VK_RIGHT}}, {false, true}},
      {"Alt+F drops File, Right drops Edit", {{VK_MENU, 'F'}, {0, VK_RIGHT}}, {false, true}},
  };
  SetMenu(parent, bar);
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shownHighlighted.clear();
    for (auto [modifier, vk] : c.keys) modifier != 0 ? PressWith(modifier, vk) : headless::PressKey(vk);
    SetTimer(parent, 1, 50, LookAtTheBar);
    Pump();
    EXPECT_EQ(shownHighlighted, c.highlighted);
  }
}

TEST_F(MenuTest, MouseOnTheBarAndOnAnItemChooses) {
  SetMenu(parent, bar);
  Pump();
  RECT window;
  GetWindowRect(parent, &window);
  RECT caption{0, 0, 0, GetSystemMetrics(SM_CYCAPTION)};
  POINT fileTitle{window.left + 20, window.top + caption.bottom + GetSystemMetrics(SM_CXFRAME) + 8};
  headless::Click(fileTitle);
  // The drop-down lies below the title: New, Open, Save...
  headless::Click(POINT{fileTitle.x + 10, fileTitle.y + 15 + 20 + 10});
  Pump();
  EXPECT_EQ(Commands(), std::vector<int>{kOpen});
}

// While a menu is dropped down the mouse still works the bar: moving onto
// another title drops that title's menu, and a click on the open title
// closes it (a click where its item was then chooses nothing).
TEST_F(MenuTest, TheMouseWorksTheBarWhileAMenuIsDown) {
  SetMenu(parent, bar);
  Pump();
  HDC dc = GetWindowDC(parent);
  std::vector<RECT> titles = internal::MenuBarTitleRects(parent, dc);
  ReleaseDC(parent, dc);
  ASSERT_EQ(titles.size(), 2u);
  RECT window;
  GetWindowRect(parent, &window);
  auto onScreen = [&](const RECT& r, int dy) { return POINT{window.left + r.left + 10, window.top + (r.top + r.bottom) / 2 + dy}; };
  const int secondItem = titles[0].bottom - (titles[0].top + titles[0].bottom) / 2 + 20 + 10;

  headless::Click(onScreen(titles[0], 0));
  headless::InjectMouseMove(onScreen(titles[1], 0));
  headless::Click(onScreen(titles[1], secondItem));
  Pump();
  EXPECT_EQ(Commands(), std::vector<int>{kCopy});

  notices.commands.clear();
  headless::Click(onScreen(titles[0], 0));
  headless::Click(onScreen(titles[0], 0));
  headless::Click(onScreen(titles[0], secondItem));
  Pump();
  EXPECT_TRUE(Commands().empty());
}

// With the bar highlighted and nothing dropped down (after Escape closed
// the drop-down, or Alt alone), a click in the window leaves the bar and
// reaches what it was aimed at; while a menu is down it only closes it.
TEST_F(MenuTest, AClickWhileOnlyTheBarIsHighlightedReachesTheWindow) {
  enum : int { kButton = 7 };
  SetMenu(parent, bar);
  HWND button = Child("BUTTON", "Go", BS_PUSHBUTTON, kButton, RECT{260, 150, 360, 180});
  Pump();
  HDC dc = GetWindowDC(parent);
  std::vector<RECT> titles = internal::MenuBarTitleRects(parent, dc);
  ReleaseDC(parent, dc);
  ASSERT_FALSE(titles.empty());
  RECT window;
  GetWindowRect(parent, &window);
  const POINT fileTitle{window.left + titles[0].left + 10, window.top + (titles[0].top + titles[0].bottom) / 2};
  const POINT onButton = ScreenPoint(button, 40, 15);
  struct Case {
    const char* what;
    bool byMouse;
    std::vector<UINT> keys;
    bool reaches;
  };
  const Case cases[] = {
      {"File dropped by a click, closed by Escape", true, {VK_ESCAPE}, true},
      {"Alt alone highlights the first title", false, {VK_MENU}, true},
      {"File dropped down", true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.Clear();
    if (c.byMouse) headless::Click(fileTitle);
    for (UINT vk : c.keys) headless::PressKey(vk);
    headless::Click(onButton);
    Pump();
    std::vector<std::pair<int, int>> expected;
    if (c.reaches) expected.emplace_back(kButton, BN_CLICKED);
    EXPECT_EQ(notices.commands, expected);
  }
}

TEST_F(MenuTest, PopupMenuAnswersTheChosenIdWithoutNotifying) {
  struct Case {
    std::vector<UINT> keys;
    UINT flags;
    int answer;
    std::vector<int> posted;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_DOWN, VK_RETURN}, TPM_RETURNCMD | TPM_NONOTIFY, kOpen, {}},
      {{VK_UP, VK_RETURN}, TPM_RETURNCMD | TPM_NONOTIFY, kPrint, {}},  // wraps past the separator
      {{VK_ESCAPE}, TPM_RETURNCMD | TPM_NONOTIFY, 0, {}},
      {{VK_DOWN, VK_RETURN}, 0, TRUE, {kNew}},
  };
  for (const Case& c : cases) {
    notices.Clear();
    for (UINT vk : c.keys) headless::PressKey(vk);
    EXPECT_EQ(TrackPopupMenu(file, c.flags, 200, 200, 0, parent, nullptr), c.answer);
    Pump();
    EXPECT_EQ(Commands(), c.posted);
  }
  // A click outside cancels.
  headless::Click(POINT{120, 380});  // on the frame, outside the menu
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 200, 200, 0, parent, nullptr), 0);
}

// A list of choices marks its current choice MF_HILITE: it opens
// highlighted, the arrow keys move on from it, and Home and End go to the
// first and the last choice.
TEST_F(MenuTest, APopupOpensOnItsHighlightedItemAndHomeAndEndReachTheEnds) {
  enum : UINT { kMonday = 301, kTuesday = 302, kWednesday = 303, kThursday = 304 };
  struct Case {
    std::vector<UINT> keys;
    int answer;
  };
  const Case cases[] = {
      {{VK_RETURN}, kTuesday},
      {{VK_DOWN, VK_RETURN}, kWednesday},
      {{VK_UP, VK_RETURN}, kMonday},
      {{VK_HOME, VK_RETURN}, kMonday},
      {{VK_END, VK_RETURN}, kThursday},
      {{VK_END, VK_HOME, VK_DOWN, VK_RETURN}, kTuesday},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HMENU choices = CreatePopupMenu();
    AppendMenu(choices, MF_STRING, kMonday, "Monday");
    AppendMenu(choices, MF_STRING | MF_HILITE, kTuesday, "Tuesday");
    AppendMenu(choices, MF_STRING, kWednesday, "Wednesday");
    AppendMenu(choices, MF_STRING, kThursday, "Thursday");
    for (UINT vk : c.keys) headless::PressKey(vk);
    EXPECT_EQ(TrackPopupMenu(choices, TPM_RETURNCMD | TPM_NONOTIFY, 200, 200, 0, parent, nullptr), c.answer);
    DestroyMenu(choices);
  }
}

// What a dropped menu showed, row by row: where its shortcut text started
// (the last stretch of ink after a gap of six clear columns; -1 for none),
// where its item text ended, and whether any of it was white.
struct MenuRow {
  int keysStart = -1;
  int textEnd = -1;
  bool white = false;
};
std::vector<MenuRow> menuRows;

BOOL FindMenuWindow(HWND hwnd, LPARAM found) {
  char name[16];
  GetClassName(hwnd, name, sizeof name);
  if (std::string(name) == "#32768") *reinterpret_cast<HWND*>(found) = hwnd;
  return TRUE;
}

void LookAtTheMenu(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  HWND menu = nullptr;
  EnumWindows(FindMenuWindow, reinterpret_cast<LPARAM>(&menu));
  RECT client;
  GetClientRect(menu, &client);
  menuRows.clear();
  for (int top = 0; top + 20 <= client.bottom; top += 20) {
    MenuRow row;
    int gap = 0, lastInk = -1, stretchStart = -1;
    for (int x = 0; x < client.right; ++x) {
      bool ink = false;
      for (int y = top + 2; y < top + 18; ++y) {
        DWORD pixel = headless::GetWindowPixel(menu, POINT{x, y});
        ink = ink || pixel != Rgb(GetSysColor(COLOR_MENU));
        row.white = row.white || NearWhite(pixel);
      }
      if (!ink) {
        ++gap;
        continue;
      }
      if (lastInk < 0 || gap >= 6) {
        if (lastInk >= 0) row.textEnd = lastInk;
        stretchStart = x;
      }
      lastInk = x;
      gap = 0;
    }
    row.keysStart = row.textEnd >= 0 ? stretchStart : -1;
    menuRows.push_back(row);
  }
  headless::PressKey(VK_ESCAPE);
}

// Items whose text marks no access key are shown with one that no other
// item of the menu uses (a word's first letter where it can), so that each
// can be chosen by its letter; marked keys stay as they are, and a greyed
// item takes no letter an enabled one could have.
TEST_F(MenuTest, ItemsWithoutAMarkedKeyTakeAFreeLetter) {
  enum : UINT { kOptions = 105, kExit = 106, kProfit = 107, kClose = 108, kOrder = 109 };
  struct Case {
    char letter;
    int chosen;
  };
  const Case cases[] = {{'o', kOpen}, {'p', kOptions}, {'e', kExit}, {'l', kProfit}, {'c', kClose}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING | MF_GRAYED, kOrder, "Order");
    AppendMenu(menu, MF_STRING, kOpen, "Open");
    AppendMenu(menu, MF_STRING, kOptions, "Options");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kExit, "Exit\tCtrl+Q");
    AppendMenu(menu, MF_STRING, kProfit, "Profit && Loss");
    AppendMenu(menu, MF_STRING, kClose, "&Close");
    headless::TypeText(std::string(1, c.letter));
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, parent, nullptr), c.chosen);
    DestroyMenu(menu);
  }
}

// Shortcuts line up in a column after the widest item text; a greyed item
// is embossed in white and grey.
TEST_F(MenuTest, ShortcutsStartInOneColumnAndGreyedItemsAreEmbossed) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, kNew, "&New\tCtrl+N");
  AppendMenu(menu, MF_STRING, kOpen, "&Open Company File...\tCtrl+Shift+O");
  AppendMenu(menu, MF_STRING | MF_GRAYED, kSave, "&Save\tCtrl+S");
  SetTimer(parent, 1, 50, LookAtTheMenu);
  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, parent, nullptr);
  ASSERT_EQ(menuRows.size(), 3u);
  int widestText = std::max({menuRows[0].textEnd, menuRows[1].textEnd, menuRows[2].textEnd});
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menuRows[i].keysStart, menuRows[0].keysStart);
    EXPECT_GT(menuRows[i].keysStart, widestText + 8);
    EXPECT_EQ(menuRows[i].white, i == 2);
  }
  DestroyMenu(menu);
}

TEST_F(MenuTest, AcceleratorsBecomeCommands) {
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'N', kNew},
                     {FVIRTKEY | FCONTROL | FSHIFT, 'S', kSave},
                     {FVIRTKEY, VK_F6, kPrint},
                     {static_cast<BYTE>(FVIRTKEY | FCONTROL | kAccelEndMark), 'C', kCopy}};
  HACCEL table = CreateAcceleratorTable(entries, 4);
  ASSERT_NE(table, nullptr);
  PressWith(VK_CONTROL, 'N');
  headless::PressKey(VK_F6);
  headless::PressKey('N');  // no modifier: typed, not a command
  headless::InjectKey(VK_CONTROL, true);
  PressWith(VK_SHIFT, 'S');
  headless::InjectKey(VK_CONTROL, false);
  PressWith(VK_CONTROL, 'S');  // Ctrl alone does not match Ctrl+Shift
  MSG msg;
  std::vector<WPARAM> sent;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (TranslateAccelerator(parent, table, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(Commands(), (std::vector<int>{kNew, kPrint, kSave}));
  EXPECT_EQ(notices.commands[0].second, 1);

  ACCEL copy[4];
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 4);
  EXPECT_EQ(CopyAcceleratorTable(table, copy, 2), 2);
  EXPECT_EQ(CopyAcceleratorTable(table, copy, 4), 4);
  EXPECT_EQ(copy[3].fVirt & kAccelEndMark, kAccelEndMark);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_EQ(CreateAcceleratorTable(entries, 0), nullptr);
}

}  // namespace
}  // namespace win::testing
