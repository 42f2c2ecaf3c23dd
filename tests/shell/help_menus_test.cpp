// The Help menu and its topics sub-menu: the menu's items from its texts,
// the topics of the active window's help context read from a contents file
// (plain topics, a heading with its own topics, lines without a text or of
// other contexts left out), rebuilt only when the context changes, and the
// commands opening the help references they name; the frame's topics shown
// under the help button of a window.
#include "shell/help_menus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/resource_files.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "shell/help.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/timers.h"
#include "windows/posted_commands.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

std::vector<std::string> MenuTexts(win::HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    win::GetMenuString(menu, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
    texts.emplace_back(text);
  }
  return texts;
}

class HelpMenusTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(kHelpModePreference, 1);  // online: references name their topic
    EndUpdate();
    std::ofstream(folder_.Native("contents.txt"))
        << "<w> 10000<start>\n"
        << "<m> intro=Welcome to the program=\n"
        << "<w> 300000<sales window>\n"
        << "<m> sale-new=Record a new sale=\n"
        << "<m> no-text==\n"
        << "<h> Printing and sending=\n"
        << "<u> sale-print=Print an invoice=\n"
        << "<u> sale-mail=Mail an invoice=\n"
        << "<m> sale-void=Void a sale=\n"
        << "<w> 310000<purchases>\n"
        << "<m> buy=Record a purchase=\n";
    menuBar_ = win::CreateMenu();
  }
  void TearDown() override {
    ResetWindowTable();
    DiscardPendingMenuChanges();
    win::DestroyMenu(menuBar_);
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  // The active window is of the kind (-1: none).
  static void ActivateKind(std::int32_t kind) {
    ResetWindowTable();
    if (kind < 0) return;
    WindowCount = 1;
    CurrentWindow = 0;
    AppWindows[0].kind = kind;
  }
  static std::string LastOpened() {
    const auto& opened = win::headless::OpenedDocuments();
    return opened.empty() ? "" : opened.back();
  }
  TempFolder folder_;
  win::HMENU menuBar_ = nullptr;
};

TEST_F(HelpMenusTest, ItemTextsGetTheirAccessKeyBeforeTheSecondWord) {
  EXPECT_STREQ(HelpItemText("Print an invoice=rest"), "Print &an invoice");
  EXPECT_STREQ(HelpItemText(" Leading space"), " Leading &space");
  EXPECT_STREQ(HelpItemText("Single"), "Single");
  EXPECT_EQ(std::string(HelpItemText(std::string(200, 'x').c_str())).size(), 139u);
}

TEST_F(HelpMenusTest, TheTopicsOfTheActiveWindowAreReadOncePerContext) {
  HelpTopicsMenu topics;
  {
    HelpMenu help;
    help.Build(menuBar_, 0, &topics);
    EXPECT_EQ(MenuTexts(help.menu()), (std::vector<std::string>{"Help for This &Window", "", "&Topics", "",
                                                                 "&Search Help for This Window", "Search &All Help"}));
    topics.set_contentsPath(folder_.Native("contents.txt"));

    ActivateKind(29);  // context 300000
    EXPECT_TRUE(topics.LoadAndEnable(help.menu(), 2, false));
    EXPECT_EQ(MenuTexts(topics.menu()), (std::vector<std::string>{"Record &a new sale", "Printing &and sending",
                                                                   "Void &a sale"}));
    ASSERT_EQ(topics.headingCount(), 1);
    win::HMENU heading = win::GetSubMenu(topics.menu(), 1);
    EXPECT_EQ(MenuTexts(heading), (std::vector<std::string>{"Print &an invoice", "Mail &an invoice"}));

    // The same context keeps its items; the topics open their references.
    EXPECT_TRUE(topics.LoadAndEnable(help.menu(), 2, false));
    EXPECT_EQ(topics.headingCount(), 1);
    help.Command(kFirstTopicCommand + 1);  // the first topic under the heading
    EXPECT_EQ(LastOpened(), ShowHelp("sale-print"));
    help.Command(kHelpForWindowCommand);
    EXPECT_EQ(LastOpened(), ShowHelp("300000.html"));
    help.Command(kHelpRecordedTextCommand);
    EXPECT_EQ(LastOpened(), ShowHelp("search.html"));

    // A context with no section empties the menu and disables its item.
    ActivateKind(99);
    EXPECT_FALSE(topics.LoadAndEnable(help.menu(), 2, false));
    EXPECT_EQ(win::GetMenuItemCount(topics.menu()), 0);
    EXPECT_EQ(topics.headingCount(), 0);
    ActivateKind(-1);  // no window: context 10000
    EXPECT_TRUE(topics.LoadAndEnable(help.menu(), 2, false));
    EXPECT_EQ(MenuTexts(topics.menu()), std::vector<std::string>{"Welcome &to the program"});

    // A missing contents file leaves the menu empty.
    topics.set_contentsPath(folder_.Native("missing.txt"));
    EXPECT_FALSE(topics.LoadAndEnable(help.menu(), 2, true));
    EXPECT_EQ(win::GetMenuItemCount(topics.menu()), 0);

    // Topic ids stop at 50, below the ids of the context menu they ride in.
    {
      std::ofstream many(folder_.Native("many.txt"));
      many << "<w> 10000<start>\n";
      for (int i = 0; i < 60; ++i) many << "<m> t" << i << "=Topic " << i << "=\n";
    }
    topics.set_contentsPath(folder_.Native("many.txt"));
    EXPECT_TRUE(topics.LoadAndEnable(help.menu(), 2, true));
    EXPECT_EQ(win::GetMenuItemCount(topics.menu()), kLastTopicCommand - kFirstTopicCommand + 1);
  }
  // The Help menu leaves the menu bar with its object.
  EXPECT_EQ(win::GetMenuItemCount(menuBar_), 0);
}

// The help button of any window shows the frame's topics of the window
// under it, and the chosen topic opens its reference; a window without
// topics shows no pop-up.
TEST_F(HelpMenusTest, TheHelpButtonShowsTheWindowsTopicsUnderIt) {
  InstallFrameHelpMenus();
  FrameHelpTopicsMenu()->set_contentsPath(folder_.Native("contents.txt"));
  EXPECT_EQ(win::GetMenuItemCount(menuBar_), 0);
  win::HWND parent = win::CreateWindow("BUTTON", "", win::WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  win::HWND button = win::CreateWindow("BUTTON", "?", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 20, 20, parent,
                                       reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(kHelpMenuButtonId)),
                                       nullptr, nullptr);
  win::SetFocus(parent);  // the keys go to the window with the focus
  ActivateKind(29);  // context 300000
  // The keys answer the pop-up once it is up: the third item.
  win::SetTimer(nullptr, 0, 20, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
    win::KillTimer(nullptr, id);
    for (win::UINT key : {win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN}) win::headless::PressKey(key);
  });
  EXPECT_EQ(WindowController::HandleCommonWindowButton(button), 1);
  EXPECT_EQ(LastOpened(), ShowHelp("sale-void"));

  ActivateKind(99);  // no topics
  const std::size_t opened = win::headless::OpenedDocuments().size();
  EXPECT_EQ(WindowController::HandleCommonWindowButton(button), 1);
  EXPECT_EQ(win::headless::OpenedDocuments().size(), opened);
  win::DestroyWindow(parent);
  DisposeFrameHelpMenus();
  EXPECT_EQ(FrameHelpTopicsMenu(), nullptr);
}

}  // namespace
