// Context menus on a categories list window over a real company file: a
// right click on the selected row shows the row menu, whose item makes the
// row's category inactive (after a notice) and active again (without one),
// notifying its list; a right click on another row shows the
// window menu, which carries the window's help topics; a header category
// shows the item greyed; the editor menu of a date field keeps the calendar
// and drops the calculator, and its Cut posts the Edit menu's Cut.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/port_text_style.h"
#include "data/data_fixture.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/context_menus.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "shell/help.h"
#include "shell/help_menus.h"
#include "temp_folder.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/menu_bar.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace {

using namespace datatest;

constexpr std::int16_t kCategoryType = 13;
constexpr std::int16_t kCategoriesList = 258;
constexpr std::int32_t kCategoriesKind = 192;
constexpr std::int32_t kCategoryKind = 193;
constexpr std::int32_t kHeaderOffset = 786;
constexpr std::int32_t kInactiveOffset = 804;

std::vector<std::int32_t> categories;
std::vector<win::UINT> menuKeys;
const char* menuPicture = nullptr;  // where the shown menu is pictured, if anywhere

std::int16_t Word(std::int32_t id, std::int32_t offset) {
  const std::uint8_t* record = UseRecord(kCategoryType, id);
  std::int16_t value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  ReleaseRecord(kCategoryType, id);
  return value;
}

std::vector<std::string> MenuTexts(win::HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    win::GetMenuString(menu, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
    texts.emplace_back(text);
  }
  return texts;
}

class ContextMenusTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    LoadAllMenuRecords();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();

    categories.clear();
    ASSERT_TRUE(BeginUpdate());
    for (int i = 0; i < 3; ++i) {
      std::int32_t id = 0;
      NewRecord(kCategoryType, 0, &id);
      categories.push_back(id);
    }
    std::uint8_t* header = UseRecord(kCategoryType, categories[2]);
    const std::int16_t one = 1;
    std::memcpy(header + kHeaderOffset, &one, sizeof one);
    ReleaseRecord(kCategoryType, categories[2]);
    EndUpdate();
    SetRecordListCase(kCategoriesList, [](std::int16_t n) {
      for (std::int32_t id : categories) AppendToRecordList(n, id);
    });
    RegisterControllerClass(kCategoriesKind, [](std::int32_t) -> WindowController* {
      return new ListWindowController(kCategoriesKind, kCategoriesList, kCategoryKind);
    });
    ASSERT_EQ(OpenAppWindow(kCategoriesKind, window_test::kTestWindow), 1);
    ASSERT_EQ(DispatchKindOpen(kCategoriesKind), 1);
    // The list shows one category per row; its cells hold their records.
    for (int row = 0; row < 3; ++row) AppWindows[0].fields[FindFieldIndexById(4001 + row, 0)].value = categories[row];
    window_test::Pump();
    ClearAppEventQueues();
    alertsShown.clear();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    FreeAllRecordLists();
    SetRecordListCase(kCategoriesList, nullptr);
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    CloseResourceFiles();
    FreeMenuRecords();
    DataTest::TearDown();
  }
  ListWindowController* List() { return dynamic_cast<ListWindowController*>(GetKindController(kCategoriesKind)); }
  // A right click on the row's cell with the keys that answer the menu.
  static void RightClickRow(int row, const std::vector<win::UINT>& keys) {
    CurrentWindow = 0;
    const win::RECT cell = GetFieldRectById(4001 + row, 0);
    win::POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    win::ClientToScreen(AppWindows[0].hwnd, &point);
    win::headless::InjectMouseMove(point);
    window_test::Pump();
    // The keys answer the menu once it is up.
    menuKeys = keys;
    win::SetTimer(nullptr, 0, 20, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
      win::KillTimer(nullptr, id);
      if (menuPicture != nullptr) {
        win::POINT cursor{};
        win::GetCursorPos(&cursor);
        win::HWND menu = win::WindowFromPoint(win::POINT{cursor.x + 8, cursor.y + 6});
        win::headless::SaveWindowPNG(menu, window_test::PicturePath(menuPicture).c_str());
        menuPicture = nullptr;
      }
      for (win::UINT key : menuKeys) win::headless::PressKey(key);
    });
    ShowContextMenu();
  }
};

TEST_F(ContextMenusTest, TheRowMenuMakesTheSelectedCategoryInactiveAndActiveAgain) {
  List()->SelectRow(1, false);
  menuPicture = "context_menu_row.png";
  RightClickRow(1, {win::VK_DOWN, win::VK_RETURN});
  EXPECT_EQ(MenuTexts(MenuHandles[52]), std::vector<std::string>{"Make Inactive"});
  EXPECT_EQ(Word(categories[1], kInactiveOffset), 1);
  EXPECT_EQ(alertsShown.size(), 1u);  // the notice before it goes inactive
  EXPECT_EQ(ContextWindowCategory, 5);
  bool listNotified = false;
  for (int i = 0; i < CountAppEvents(3); ++i) listNotified |= GetAppEvent(3, i).first == kCategoriesList;
  EXPECT_TRUE(listNotified);

  RightClickRow(1, {win::VK_DOWN, win::VK_RETURN});
  EXPECT_EQ(MenuTexts(MenuHandles[52]), std::vector<std::string>{"Make Active"});
  EXPECT_EQ(Word(categories[1], kInactiveOffset), 0);
  EXPECT_EQ(alertsShown.size(), 1u);  // no notice on the way back
}

TEST_F(ContextMenusTest, AnotherRowShowsTheWindowMenuAndAHeaderCannotGoInactive) {
  List()->SelectRow(0, false);
  menuPicture = "context_menu_window.png";
  RightClickRow(1, {win::VK_ESCAPE});
  ASSERT_GT(MenuHandles.size(), 51u);
  EXPECT_EQ(MenuTexts(MenuHandles[51]),
            (std::vector<std::string>{"Find Transactions", "Help Contents", "Help for This Window"}));
  EXPECT_EQ(Word(categories[1], kInactiveOffset), 0);

  List()->SelectRow(2, false);
  RightClickRow(2, {win::VK_DOWN, win::VK_RETURN, win::VK_ESCAPE});
  EXPECT_NE(win::GetMenuState(MenuHandles[52], 0, win::MF_BYPOSITION) & win::MF_GRAYED, 0u);
  EXPECT_EQ(Word(categories[2], kInactiveOffset), 0);
  EXPECT_TRUE(alertsShown.empty());
}

// The frame's topics of the categories list (help context 1930000) ride in
// the window menu as a pop-up, taken out again after each use; a window
// without topics shows the pop-up greyed.
TEST_F(ContextMenusTest, TheWindowMenuCarriesTheWindowsHelpTopics) {
  TempFolder folder;
  std::ofstream(folder.Native("contents.txt")) << "<w> 1930000<categories>\n"
                                                << "<m> cat-new=New category=\n"
                                                << "<m> cat-edit=Edit a category=\n";
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kHelpModePreference, 1);  // online: references name their topic
  EndUpdate();
  InstallFrameHelpMenus();
  HelpTopicsMenu* topics = FrameHelpTopicsMenu();
  topics->set_contentsPath(folder.Native("contents.txt"));
  List()->SelectRow(0, false);

  menuPicture = "context_menu_help_topics.png";
  RightClickRow(1, {win::VK_UP, win::VK_RIGHT, win::VK_DOWN, win::VK_RETURN});
  ASSERT_FALSE(win::headless::OpenedDocuments().empty());
  EXPECT_EQ(win::headless::OpenedDocuments().back(), ShowHelp("cat-edit"));
  EXPECT_EQ(MenuTexts(MenuHandles[51]),
            (std::vector<std::string>{"Find Transactions", "Help Contents", "Help for This Window"}));
  EXPECT_EQ(MenuTexts(topics->menu()), (std::vector<std::string>{"New &category", "Edit &a category"}));

  // Rebuilding the menu keeps the pop-up alive; without topics it is greyed.
  CurrentWindow = 0;
  AppWindows[0].kind = kCategoryKind;
  BuildWindowContextMenu();
  win::HMENU menu = BuildWindowContextMenu();
  ASSERT_TRUE(win::IsMenu(topics->menu()));
  const int last = win::GetMenuItemCount(menu) - 1;
  EXPECT_EQ(win::GetSubMenu(menu, last), topics->menu());
  EXPECT_NE(win::GetMenuState(menu, static_cast<win::UINT>(last), win::MF_BYPOSITION) & win::MF_GRAYED, 0u);
  AppWindows[0].kind = kCategoriesKind;
  RightClickRow(1, {win::VK_ESCAPE});  // takes the pop-up out again
  DisposeFrameHelpMenus();
}

TEST_F(ContextMenusTest, TheEditorMenuOfADateFieldOffersTheCalendarAndItsCutPostsTheEditCommand) {
  AppWindowSlot& slot = AppWindows[0];
  CurrentWindow = 0;
  slot.promptIndex = -1;
  slot.editInputKind = kInputDate;
  EXPECT_EQ(MenuTexts(BuildEditContextMenu()),
            (std::vector<std::string>{"Undo", "", "Cut", "Copy", "Paste", "Clear", "", "Show Calendar"}));
  slot.editInputKind = kInputAmount;
  const std::vector<std::string> amount = MenuTexts(BuildEditContextMenu());
  EXPECT_EQ(amount.back(), "Show Calculator");
  ContextMenuCommand(kEditContextMenu, 3, -1);
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 203);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 3);
  ContextMenuCommand(kEditContextMenu, 10, -1);  // the calculator for the field
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 188);
}

}  // namespace
