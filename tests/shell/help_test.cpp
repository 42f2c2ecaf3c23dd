// Help references and links: percent-encoding and -decoding (a group cut
// short by the end of the text stays as it is), the context of the current
// window, local references with the missing-page alert, online references
// in the help mode preference, and the links and topics of the Help menu.
#include "shell/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/preferences.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "shell/menu_commands.h"
#include "sys/paths.h"
#include "win/headless.h"
#include "windows/window_table.h"

namespace {

using datatest::alertAnswer;
using datatest::alertsShown;

class HelpTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    alertsShown.clear();
    alertAnswer = 1;
  }
  void TearDown() override {
    alertAnswer = 1;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  void SetOnlineHelp(bool online) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(kHelpModePreference, online ? 1 : 0);
    EndUpdate();
  }
  std::string LastOpened() {
    const auto& opened = win::headless::OpenedDocuments();
    return opened.empty() ? "" : opened.back();
  }
};

TEST_F(HelpTest, PercentEncodingAndDecoding) {
  EXPECT_EQ(PercentEncodeReference("a b/c.html"), "a%20b/c.html");
  EXPECT_EQ(PercentEncode("\xE9!", ""), "%E9%21");
  struct Case {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"a%20b", "a b"}, {"%41%42", "AB"}, {"%e9", "%e9"}, {"100%", "100%"},
      {"ends %4", "ends %4"}, {"%G1", "%G1"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.text), c.decoded) << c.text;
  const std::string all = "x \x01\xFF%";
  EXPECT_EQ(PercentDecode(PercentEncode(all, "")), all);
}

TEST_F(HelpTest, ReferencesByHelpModeAndMissingLocalPages) {
  EXPECT_EQ(GetHelpContext(1), "10000.html");  // no window open
  EXPECT_EQ(GetHelpContext(2), "10000-search.html");
  EXPECT_EQ(GetHelpContext(3), "10000");
  // A window's help sub-context picks the page of its mode within its kind's.
  AppWindows[0] = AppWindowSlot{};
  AppWindows[0].kind = 204;
  AppWindows[0].helpSubContext = 200;
  WindowCount = 1;
  CurrentWindow = 0;
  EXPECT_EQ(GetHelpContext(3), "2050200");
  AppWindows[0] = AppWindowSlot{};
  WindowCount = 0;
  CurrentWindow = -1;

  SetOnlineHelp(true);
  EXPECT_EQ(ShowHelp("my topic.html"), "https://help.zorv.example/my%20topic.html");
  EXPECT_TRUE(alertsShown.empty());

  SetOnlineHelp(false);
  std::string folder = sys::NativePath(sys::GetModuleFolder().c_str());
  if (folder.back() != '/') folder += '/';
  EXPECT_EQ(ShowHelp("missing.html"), "file://" + folder + "help/index.html");
  alertAnswer = 2;
  EXPECT_EQ(ShowHelp("missing.html"), "");
  EXPECT_EQ(alertsShown, (std::vector<std::int16_t>{kMissingHelpPageAlert, kMissingHelpPageAlert}));
  OpenLocalHelpPage("missing.html");  // declined: nothing opens
  EXPECT_TRUE(win::headless::OpenedDocuments().empty());
}

TEST_F(HelpTest, HelpMenuOpensTopicsDocumentsAndLinks) {
  SetOnlineHelp(true);
  DoMenuCommand(PackCommand(201, 11));
  EXPECT_EQ(LastOpened(), "https://www.zorv.example/updates?release=1305");
  DoMenuCommand(PackCommand(258, 3));
  EXPECT_EQ(LastOpened(), "https://www.zorv.example/training");
  DoMenuCommand(PackCommand(201, 20));
  EXPECT_EQ(LastOpened(), "https://help.zorv.example/topic-21.html");
  DoMenuCommand(PackCommand(261, 1));
  EXPECT_EQ(LastOpened(), "https://help.zorv.example/doc-getting-started.pdf");
  DoMenuCommand(PackCommand(201, 3));
  EXPECT_EQ(LastOpened(), "https://help.zorv.example/10000.html");
  const std::size_t count = win::headless::OpenedDocuments().size();
  DoHelpMenuCommand(19);  // not a topic
  EXPECT_EQ(win::headless::OpenedDocuments().size(), count);
}

// The Help buttons of the form designer's dialogs post commands 20122 to
// 20126; each opens a page of its own that the build puts in the help
// folder, without the missing-page question.
TEST_F(HelpTest, EachDesignerDialogsHelpOpensAnInstalledPage) {
  std::string folder = sys::NativePath(sys::GetModuleFolder().c_str());
  if (folder.back() != '/') folder += '/';
  SetOnlineHelp(false);
  const struct {
    const char* dialog;
    std::int32_t command;
  } dialogs[] = {{"data field format", 20122},
                 {"text field format", 20123},
                 {"picture", 20124},
                 {"rectangle", 20125},
                 {"line", 20126}};
  std::vector<std::string> pages;
  for (const auto& d : dialogs) {
    alertsShown.clear();
    DoMenuCommand(PackCommand(d.command / 100, d.command % 100));
    EXPECT_TRUE(alertsShown.empty()) << d.dialog;
    const std::string opened = LastOpened();
    ASSERT_EQ(opened.rfind("file://" + folder + "help/", 0), 0u) << d.dialog << " " << opened;
    EXPECT_NE(opened, "file://" + folder + "help/index.html") << d.dialog;
    EXPECT_EQ(std::count(pages.begin(), pages.end(), opened), 0) << d.dialog << " has a page of its own";
    pages.push_back(opened);
  }
}

TEST_F(HelpTest, TheContentsPageIsBesideTheProgramAndAFailedOpenIsTold) {
  std::string folder = sys::NativePath(sys::GetModuleFolder().c_str());
  if (folder.back() != '/') folder += '/';
  EXPECT_TRUE(sys::FileExists((folder + "help/index.html").c_str()));
  SetOnlineHelp(false);
  DoMenuCommand(PackCommand(201, 3));  // the contents of the current window: none, so index
  EXPECT_EQ(alertsShown, (std::vector<std::int16_t>{kMissingHelpPageAlert}));
  EXPECT_EQ(LastOpened(), "file://" + folder + "help/index.html");
  alertsShown.clear();

  win::headless::RefuseOpenDocuments(true);  // no browser on the machine
  for (std::int32_t item : {11, 12}) {       // Check for Updates, Suggestions
    alertsShown.clear();
    DoMenuCommand(PackCommand(201, item));
    EXPECT_EQ(alertsShown.size(), 1u) << item;
  }
  win::headless::RefuseOpenDocuments(false);
  alertsShown.clear();
  DoMenuCommand(PackCommand(201, 12));
  EXPECT_TRUE(alertsShown.empty());
}

}  // namespace
