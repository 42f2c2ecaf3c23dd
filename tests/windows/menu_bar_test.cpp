// The menu bar built from the menu resources: the order of the bar, hidden
// items under the installation mask, title markers and the accelerators they
// add, item mapping, greyed items and the Edit and File item states.
#include "windows/menu_bar.h"

#include <filesystem>

#include "core/resource_files.h"
#include "sys/codepage.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/controls.h"
#include "win/menus.h"
#include "win/timers.h"
#include "window_test_support.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"

namespace {

using window_test::WindowTest;

TEST(MenuItemConditions, InstallationMaskTable) {
  struct Case { std::int32_t condition, mask; bool shown; };
  const Case cases[] = {
      {0x13F, 0x13F, true},  {0x13F, 0x17F, false}, {0x13F, 0x1BF, false}, {0x13F, 0x1FF, false},
      {0x1FF, 0x13F, false}, {0x1FF, 0x1FF, true},  {0x17F, 0x17F, true},  {0x1BF, 0x1BF, true},
      {0x7F, 0x13F, false},  {0x7F, 0x17F, false},  {0x7F, 0x1FF, false},  {0x7FFF, 0x13F, true},
      {0x7FFF, 0x1FF, true}, {0, 0x13F, false},     {0, 0x1FF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuItemShown(c.condition, c.mask), c.shown) << c.condition << " " << c.mask;
  EXPECT_TRUE(MenuItemShown(InstalledFilesCode(), InstalledFilesCode()));
}

TEST(MenuTitles, MarkersGiveTextsAndAccelerators) {
  struct Case { const char* title; const char* text; win::WORD key; win::BYTE flags; };
  const win::BYTE ctrl = win::FVIRTKEY | win::FCONTROL;
  const Case cases[] = {
      {"Print#P", "Print", 'P', ctrl},
      {"Fonts#%F", "Fonts", 'F', static_cast<win::BYTE>(ctrl | win::FSHIFT)},
      {"*xHidden", "Hidden", 0, 0},
      {"*%xShown", "Shown", 0, 0},
      {"-", "-", 0, 0},
      {"Plain", "Plain", 0, 0},
  };
  for (const Case& c : cases) {
    MenuTitle t = ApplyTitleMarkers(c.title);
    EXPECT_EQ(t.text, c.text) << c.title;
    EXPECT_EQ(t.key, c.key) << c.title;
    EXPECT_EQ(t.flags, c.flags) << c.title;
  }
  EXPECT_EQ(ApplyTitleMarkers("Z\x99 Help\xAE").text, "Z\x99 Help\xAE");
  sys::SetACP(936);
  EXPECT_EQ(ApplyTitleMarkers("Z\x99 Help\xAE").text, "Z(TM) Help(R)");
  sys::SetACP(1252);
}

class MenuBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(RegisterAppMessages("ZORV"));
    win::SetMenu(FrameWindow, win::LoadMenu(nullptr, "ZORVMENU"));
    InstallMenuBar();
  }
  void TearDown() override {
    DiscardPendingMenuChanges();
    FreeMenuRecords();
    if (ProgramAccelerators != nullptr) win::DestroyAcceleratorTable(ProgramAccelerators);
    ProgramAccelerators = nullptr;
    std::fill(MenuHandles.begin(), MenuHandles.end(), nullptr);
    WindowTest::TearDown();
  }
  static std::string Text(win::HMENU menu, int position) {
    char text[64] = {};
    win::GetMenuString(menu, static_cast<win::UINT>(position), text, sizeof text, win::MF_BYPOSITION);
    return text;
  }
  static bool Greyed(win::HMENU menu, int position) {
    return (win::GetMenuState(menu, static_cast<win::UINT>(position), win::MF_BYPOSITION) & win::MF_GRAYED) != 0;
  }
};

TEST_F(MenuBarTest, TheWholeBarInItsOrder) {
  win::HMENU bar = win::GetMenu(FrameWindow);
  const char* titles[] = {"&File", "&Edit", "&Lists", "&Command Centers", "&Setup", "&Reports", "&Window", "&Help"};
  ASSERT_EQ(win::GetMenuItemCount(bar), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(bar, i), titles[i]);
  for (int m = 0; m <= kWindowMenu; ++m) EXPECT_NE(MenuHandles[static_cast<std::size_t>(m)], nullptr) << m;
  // Submenus of the command centres and of File are built and kept.
  for (int m : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) EXPECT_NE(MenuHandles[static_cast<std::size_t>(m)], nullptr) << m;

  win::HMENU edit = MenuHandles[kEditMenu];
  EXPECT_EQ(win::GetMenuItemID(edit, MapMenuItemIndex(kEditMenu, 4) - 1), 20304u);
  EXPECT_EQ(Text(edit, MapMenuItemIndex(kEditMenu, 10) - 1), "Delete Line\tCtrl+Shift+D");
  for (int item : {1, 3, 4, 5, 6}) EXPECT_TRUE(Greyed(edit, MapMenuItemIndex(kEditMenu, item) - 1)) << item;
  // About, the help pages, the currency calculator and the web links run.
  win::HMENU help = MenuHandles[0];
  EXPECT_FALSE(Greyed(help, win::GetMenuItemCount(help) - 1));
  for (int position : {0, 1, 3, 5, 6}) EXPECT_FALSE(Greyed(help, position)) << position;
  // Each command centre's first item opens the command centre.
  for (int m : {8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_FALSE(Greyed(MenuHandles[static_cast<std::size_t>(m)], 0)) << m;
}

// Turning multiple currencies on puts Currencies into the Lists menu of the
// installed bar, in the Lists menu's place; turning them off takes it out.
TEST_F(MenuBarTest, TheListsMenuGainsCurrenciesWhileMultipleCurrenciesAreOn) {
  win::HMENU bar = win::GetMenu(FrameWindow);
  const auto hasCurrencies = [] {
    win::HMENU lists = MenuHandles[kListsMenu];
    for (int i = 0; i < win::GetMenuItemCount(lists); ++i) {
      if (win::GetMenuItemID(lists, i) == 20419u) return true;
    }
    return false;
  };
  EXPECT_FALSE(hasCurrencies());
  SetMultiCurrencyMenus(true);
  EXPECT_TRUE(hasCurrencies());
  EXPECT_EQ(win::GetSubMenu(bar, 2), MenuHandles[kListsMenu]);
  EXPECT_EQ(Text(bar, 2), "&Lists");
  EXPECT_EQ(win::GetMenuItemCount(bar), 8);
  SetMultiCurrencyMenus(false);
  EXPECT_FALSE(hasCurrencies());
  EXPECT_EQ(win::GetSubMenu(bar, 2), MenuHandles[kListsMenu]);
}

TEST_F(MenuBarTest, ItemsShowTheirShortcutsAndLiteralAmpersands) {
  auto itemText = [](win::UINT command) {
    char text[64] = {};
    win::GetMenuString(win::GetMenu(FrameWindow), command, text, sizeof text, win::MF_BYCOMMAND);
    return std::string(text);
  };
  EXPECT_EQ(itemText(20223), "Exit\tCtrl+Q");
  EXPECT_EQ(itemText(20202), "Open...\tCtrl+O");
  EXPECT_EQ(itemText(20908), "Profit && Loss Analysis");
  EXPECT_EQ(MenuItemText(ApplyTitleMarkers("Fonts#%F")), "Fonts\tCtrl+Shift+F");
}

TEST_F(MenuBarTest, MappingCountsShownItems) {
  // Edit: Undo, -, Cut, Copy, Paste, Clear, -, Erase (7) ...
  EXPECT_EQ(MapMenuItemIndex(kEditMenu, 7), 8);
  EXPECT_EQ(MapMenuItemIndex(kEditMenu, 99), 99);
  EXPECT_EQ(MapMenuItemIndex(kWindowMenu, 5), 5);
  EXPECT_EQ(MapMenuItemIndex(3, 19), 13);  // the Lists menu of resource 304
  EXPECT_EQ(MapMenuItemIndex(3, 17), 12);
  EXPECT_EQ(MapMenuItemIndex(-1, 3), 3);
}

win::UINT LastCommand = 0;
win::LRESULT SinkProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_COMMAND) LastCommand = static_cast<win::UINT>(wParam & 0xFFFF);
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(MenuBarTest, AcceleratorsProduceTheirCommands) {
  win::WNDCLASS sinkClass{0, SinkProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "MenuTestSink"};
  win::RegisterClass(&sinkClass);
  win::HWND sink = win::CreateWindow("MenuTestSink", "", win::WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                     nullptr);
  struct Case { win::UINT key; bool ctrl, shift; win::UINT command; };
  const Case cases[] = {
      {'P', true, false, 20208}, {'N', true, false, 20201}, {'D', true, true, 20310}, {win::VK_F1, false, false, 20103},
      {'P', false, false, 0},    {'D', true, false, 0},
  };
  for (const Case& c : cases) {
    if (c.ctrl) win::headless::InjectKey(win::VK_CONTROL, true);
    if (c.shift) win::headless::InjectKey(win::VK_SHIFT, true);
    window_test::Pump();
    LastCommand = 0;
    win::MSG msg{sink, win::WM_KEYDOWN, c.key, 0};
    win::TranslateAccelerator(sink, ProgramAccelerators, &msg);
    EXPECT_EQ(LastCommand, c.command) << c.key;
    if (c.shift) win::headless::InjectKey(win::VK_SHIFT, false);
    if (c.ctrl) win::headless::InjectKey(win::VK_CONTROL, false);
    window_test::Pump();
  }
  win::DestroyWindow(sink);
}

TEST_F(MenuBarTest, EditAndFileItemsFollowTheActiveWindow) {
  UpdateMenuItemStates(false);
  ApplyPendingMenuChanges();
  win::HMENU edit = MenuHandles[kEditMenu];
  for (int item : {7, 10, 11, 12, 13, 15, 16, 18}) {
    EXPECT_TRUE(Greyed(edit, MapMenuItemIndex(kEditMenu, item) - 1)) << item;
  }
  EXPECT_FALSE(Greyed(MenuHandles[kFileMenu], MapMenuItemIndex(kFileMenu, 4) - 1));
  EXPECT_EQ(IsMenuItemDisabledAt(kEditMenu, MapMenuItemIndex(kEditMenu, 16) - 1), 1);
  EXPECT_EQ(IsMenuItemDisabledAt(kFileMenu, MapMenuItemIndex(kFileMenu, 4) - 1), 0);
  EXPECT_EQ(IsMenuItemDisabledAt(40, 0), 1);  // no such menu
  EnableAllMenus();
  ApplyPendingMenuChanges();
  win::HMENU bar = win::GetMenu(FrameWindow);
  for (int i = 0; i < win::GetMenuItemCount(bar); ++i) EXPECT_FALSE(Greyed(bar, i)) << i;
}

// A controller whose recap query gives a set answer.
class RecapAnswering : public WindowController {
 public:
  RecapAnswering(std::int32_t kind, std::int32_t answer) : WindowController(kind), answer_(answer) {}
  std::int32_t OnRecap(std::int32_t) override { return answer_; }

 private:
  std::int32_t answer_;
};

// Edit item 18 (Journal Entry) is offered exactly where the command would
// show a recap: for a kind with a recap procedure, or whose controller
// answers the recap query, also after a pass with no active window greyed it.
TEST_F(MenuBarTest, EditItem18IsOfferedWhereTheWindowBuildsARecap) {
  std::int32_t with = -1, without = -1;
  for (std::int32_t k = 0; k < kWindowKindCount; ++k) {
    if (with < 0 && KindHasTableEntry(20, k)) with = k;
    if (without < 0 && k > 0 && !KindHasTableEntry(20, k)) without = k;
  }
  ASSERT_GE(with, 0);
  ASSERT_GE(without, 0);
  ASSERT_EQ(OpenAppWindow(1, window_test::kTestWindow), 1);
  CurrentWindow = 0;
  const std::int32_t ownKind = AppWindows[0].kind;
  auto greyed = [] {
    ApplyPendingMenuChanges();
    return Greyed(MenuHandles[kEditMenu], MapMenuItemIndex(kEditMenu, 18) - 1);
  };
  UpdateMenuItemStates(false);
  EXPECT_TRUE(greyed());
  RegisterKindProc(20, with, [](std::int32_t) {});
  WindowProcRegistry_Construct();
  const struct {
    const char* what;
    std::int32_t kind;
    std::int32_t controllerAnswer;  // -1: no controller
    bool offered;
  } cases[] = {
      {"a recap procedure", with, -1, true},
      {"a controller that recaps", without, 1, true},
      {"a controller with nothing to recap", without, 0, false},
      {"neither", without, -1, false},
  };
  for (const auto& c : cases) {
    WindowController** controller = KindControllerSlot(c.kind);
    WindowController* const kept = *controller;
    RecapAnswering answering(c.kind, c.controllerAnswer);
    *controller = c.controllerAnswer >= 0 ? &answering : nullptr;
    AppWindows[0].kind = c.kind;
    UpdateMenuItemStates(true);
    EXPECT_EQ(greyed(), !c.offered) << c.what;
    *controller = kept;
  }
  AppWindows[0].kind = ownKind;
}

// File > Print is offered only for a window whose kind has a print
// procedure; Purge, whose area the command centre decides, is always offered.
TEST_F(MenuBarTest, PrintFollowsTheWindowsPrintProcedureAndPurgeStaysOffered) {
  std::int32_t printing = -1;
  for (std::int32_t k = 1; k < kWindowKindCount && printing < 0; ++k) {
    if (KindHasTableEntry(19, k)) printing = k;
  }
  ASSERT_GE(printing, 0);
  ASSERT_EQ(OpenAppWindow(1, window_test::kTestWindow), 1);
  CurrentWindow = 0;
  const std::int32_t ownKind = AppWindows[0].kind;
  AppWindows[0].kind = printing;
  auto greyed = [](int item) {
    ApplyPendingMenuChanges();
    return Greyed(MenuHandles[kFileMenu], MapMenuItemIndex(kFileMenu, item) - 1);
  };
  const struct {
    bool printProcedure;
    bool printGreyed;
  } cases[] = {{false, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    RegisterKindProc(19, printing, c.printProcedure ? KindProc{[](std::int32_t) {}} : KindProc{nullptr});
    WindowProcRegistry_Construct();
    UpdateMenuItemStates(true);
    EXPECT_EQ(greyed(8), c.printGreyed) << "print procedure " << c.printProcedure;
    EXPECT_FALSE(greyed(16)) << "Purge";
  }
  AppWindows[0].kind = ownKind;
}

// Undo, Cut, Copy, Paste and Clear are greyed without a field in edit, and
// Cut, Copy and Clear follow the edit's selection; a window that edits
// without an edit control has them all.
TEST_F(MenuBarTest, ClipboardItemsFollowTheFieldInEdit) {
  win::HMENU edit = MenuHandles[kEditMenu];
  auto greyed = [&](int item) { return Greyed(edit, MapMenuItemIndex(kEditMenu, item) - 1); };
  UpdateEditMenu();
  for (int item : {1, 3, 4, 5, 6}) EXPECT_TRUE(greyed(item)) << item;
  ASSERT_EQ(OpenAppWindow(1, window_test::kTestWindow), 1);
  AppWindowSlot& slot = AppWindows[0];
  ASSERT_NE(slot.editHwnd, nullptr);
  slot.editFieldId = slot.fields[0].id;
  CurrentWindow = 0;
  win::SetWindowText(slot.editHwnd, "Harbour");
  win::SendMessage(slot.editHwnd, win::EM_SETSEL, 0, 0);
  UpdateEditMenu();
  for (int item : {3, 4, 6}) EXPECT_TRUE(greyed(item)) << item;
  win::SendMessage(slot.editHwnd, win::EM_SETSEL, 0, 4);
  UpdateEditMenu();
  for (int item : {3, 4, 6}) EXPECT_FALSE(greyed(item)) << item;
  slot.editFieldId = 0;
  UpdateEditMenu();
  for (int item : {3, 4, 6}) EXPECT_TRUE(greyed(item)) << item;
  // A window editing without an edit control (input kind 8) takes all five.
  slot.editFieldId = 199;
  slot.editInputKind = 8;
  UpdateEditMenu();
  for (int item : {1, 3, 4, 5, 6}) EXPECT_FALSE(greyed(item)) << item;
}

}  // namespace

namespace {

win::POINT MenuPoint{-1, -1};

void SaveDroppedMenu(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  window_test::Pump();
  win::HWND menu = win::WindowFromPoint(MenuPoint);
  char cls[16] = "";
  win::GetClassName(menu, cls, sizeof cls);
  if (std::string(cls) == "#32768") {
    win::headless::SaveWindowPNG(menu, window_test::PicturePath("menu_bar_dropped.png").c_str());
  }
  win::headless::SaveWindowPNG(FrameWindow, window_test::PicturePath("menu_bar_frame.png").c_str());
  win::headless::PressKey(win::VK_ESCAPE);
  win::headless::PressKey(win::VK_ESCAPE);
}

TEST_F(MenuBarTest, PictureOfTheBarWithTheEditMenuDropped) {
  window_test::Pump();
  win::POINT client{0, 0};
  win::ClientToScreen(FrameWindow, &client);
  MenuPoint = win::POINT{client.x + 70, client.y + 30};
  win::SetTimer(nullptr, 0, 50, SaveDroppedMenu);
  win::headless::Click(win::POINT{client.x + 50, client.y - 8});  // the Edit title
  window_test::Pump();
  EXPECT_TRUE(std::filesystem::exists(window_test::PicturePath("menu_bar_dropped.png")));
}

}  // namespace
