// Add-on menus built from XML files into a menu bar: numbering across
// files (the first entry 26402), sub-menus, separators, titles marked at
// their letter, Ctrl shortcuts for items, an unknown element ending its
// level, the 99-entry room, files that do not parse; outside entities and
// DTDs that read nothing (the HTTP stand-in sees no request) and bounded
// entity expansion; and commands started only from an absolute path to an
// existing program named in the settings store.
#include "services/addon_menus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "scoped_env.h"
#include "services/program_start.h"
#include "services/registry_values.h"
#include "stand_in.h"
#include "temp_folder.h"
#include "win/accelerators.h"
#include "win/headless.h"
#include "win/menus.h"
#include "windows/menu_bar.h"

namespace {

// Texts of the alerts shown so far, oldest first. It is a global because the alert responder is a
// plain function with no object to write to; SetUp empties it so that counts start at zero in each
// test.
std::vector<std::string> gSaid;
// Stands in for the user at an alert: the alert's number is ignored, parameter text 0 is kept, and
// 1 is returned as the answer. The tests therefore find file and command names only through that
// parameter text.
std::int16_t RecordAlert(std::int16_t) {
  gSaid.push_back(GetParamText(0).c_str());
  return 1;
}

std::string Entry(win::HMENU menu, int position) {
  char text[256] = {};
  win::GetMenuString(menu, static_cast<win::UINT>(position), text, sizeof text, win::MF_BYPOSITION);
  return text;
}

// The menu's entries as "title=command", "title>" for a sub-menu, "-" for a
// separator.
std::vector<std::string> Entries(win::HMENU menu) {
  std::vector<std::string> entries;
  for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
    // Sub-menus have to be sorted out before the state is read. In Win32, GetMenuState puts a
    // sub-menu's item count in the high byte, where 8 items would look like MF_SEPARATOR (0x800).
    if (win::GetSubMenu(menu, i) != nullptr) {
      entries.push_back(Entry(menu, i) + ">");
    } else if ((win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_SEPARATOR) != 0) {
      entries.push_back("-");
    } else {
      entries.push_back(Entry(menu, i) + "=" + std::to_string(win::GetMenuItemID(menu, i)));
    }
  }
  return entries;
}

class AddOnMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetAlertResponder(RecordAlert);
    gSaid.clear();
    // One entry with command 1 is in the table before any add-on file is loaded. The shortcut test
    // skips commands up to 1 to leave it out.
    const win::ACCEL first{win::FVIRTKEY, 'Q', 1};
    ProgramAccelerators = win::CreateAcceleratorTable(&first, 1);
    bar_ = win::CreateMenu();
    set_.Configure(kAddOnMenuNumber, "Add-Ons", 'A', bar_);
    std::filesystem::create_directory(folder_.Native("addons"));
    InstallProgramStarter();
  }
  void TearDown() override {
    SetProgramStarter(nullptr);
    win::DestroyMenu(bar_);
    // Destroys whichever table the global holds by now, since loading add-on files changes the
    // program's shortcuts after SetUp made the first one.
    win::DestroyAcceleratorTable(ProgramAccelerators);
    ProgramAccelerators = nullptr;
    // The handle table is shared by the whole process. Cutting it to 62 entries drops any handle a
    // test left at index 62 or above.
    MenuHandles.resize(62);
    SetAlertResponder(nullptr);
    CloseResourceFiles();
    win::headless::Reset();
  }

  void AddFile(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and is complete before Load reads it. The folder itself is made in SetUp.
    std::ofstream(folder_.Native("addons/" + name)) << text;
  }
  void Load() { set_.LoadAddOnMenuFiles(folder_.Native("addons")); }
  std::vector<win::ACCEL> Accelerators() const {
    // With no buffer the call only returns the number of entries; the second call fills a vector
    // of that size.
    const int count = win::CopyAcceleratorTable(ProgramAccelerators, nullptr, 0);
    std::vector<win::ACCEL> entries(static_cast<std::size_t>(count));
    win::CopyAcceleratorTable(ProgramAccelerators, entries.data(), count);
    return entries;
  }

  // Must stay declared before registry_, whose initial value is a path inside this folder. Members
  // are destroyed in reverse, so the environment variable is put back before the folder object
  // goes.
  TempFolder folder_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", folder_.Native("registry").c_str()};
  win::HMENU bar_ = nullptr;
  AddOnMenuSet set_;
};

// The XML library starts with the first add-on file: a start without any
// (the usual one) does not wait for it.
TEST_F(AddOnMenusTest, WithoutFilesTheXmlLibraryIsNotStarted) {
  AddFile("notes.txt", "not a menu file");
  Load();
  // Xerces sets this pointer when it is initialized, so null means not started. The check holds
  // only if nothing earlier in the same process has left the library running.
  EXPECT_EQ(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr);
  AddFile("a.xml", R"(<toolmenu><menu value="Backups" accelerator="k"/></toolmenu>)");
  Load();
  EXPECT_NE(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr);
}

// Numbers follow reading order and go on across files: Shipping 2, Print labels 3, Carriers 4,
// Rates 5, Track 6, Payroll link 7, Export 8, Backups 9. A separator takes no number, and an
// item's command is 26400 plus its number.
TEST_F(AddOnMenusTest, TwoFilesBuildOneNumberedMenu) {
  AddFile("a.xml", R"(<?xml version="1.0"?>
<toolmenu><menu value="Shipping" accelerator="S">
  <menuitem value="Print labels" accelerator="l" oncommand="labels"/>
  <menuseparator/>
  <menu value="Carriers" accelerator="x"><menuitem value="Rates" accelerator="r" oncommand="rates"/></menu>
  <menuitem value="Track &amp; trace" accelerator="T" oncommand="track"/>
  <note/>
  <menuitem value="Hidden" accelerator="H" oncommand="hidden"/>
</menu><menu value="Payroll link" accelerator="P"><menuitem value="Export" accelerator="e"/></menu></toolmenu>)");
  AddFile("b.xml", R"(<toolmenu><menu value="Backups" accelerator="k"/></toolmenu>)");
  AddFile("notes.txt", "<toolmenu><menu value=\"Not a menu file\"/></toolmenu>");
  Load();
  EXPECT_TRUE(gSaid.empty());
  ASSERT_EQ(Entries(bar_), std::vector<std::string>{"&Add-Ons>"});
  win::HMENU addOns = set_.addOnMenu();
  ASSERT_EQ(MenuHandles.at(kAddOnMenuNumber), addOns);
  EXPECT_EQ(Entries(addOns), (std::vector<std::string>{"&Shipping>", "&Payroll link>", "Bac&kups>"}));
  // The XML text holds a single ampersand after parsing; it is doubled in the title because a menu
  // would otherwise take it as the mark for a letter.
  EXPECT_EQ(Entries(win::GetSubMenu(addOns, 0)),
            (std::vector<std::string>{"Print &labels=26403", "-", "Carriers>", "&Track && trace=26406"}))
      << "the first entry is 2 (26402, its menu); an unknown element hides what follows it";
  EXPECT_EQ(Entries(win::GetSubMenu(win::GetSubMenu(addOns, 0), 2)), std::vector<std::string>{"Rates=26405"})
      << "the letter is looked for in its own case";
  EXPECT_EQ(Entries(win::GetSubMenu(addOns, 1)), std::vector<std::string>{"Export=26408"})
      << "a title without its letter is not marked";
  // CommandOf takes the entry's own number, not the 264xx menu command. Entry 8 is Export, which
  // has no oncommand.
  EXPECT_EQ(set_.CommandOf(3), "labels");
  EXPECT_EQ(set_.CommandOf(8), "");
  std::vector<std::pair<int, int>> shortcuts;
  for (const win::ACCEL& a : Accelerators()) {
    if (a.cmd <= 1) continue;
    shortcuts.emplace_back(a.key, a.cmd);
    EXPECT_EQ(a.fVirt, win::FVIRTKEY | win::FCONTROL);
  }
  // Keys are upper case because virtual-key codes for letters are. Rates and Export get a shortcut
  // although their titles carry no mark, while Carriers, a sub-menu with the letter x, gets none.
  EXPECT_EQ(shortcuts, (std::vector<std::pair<int, int>>{{'L', 26403}, {'R', 26405}, {'T', 26406}, {'E', 26408}}))
      << "items only: a menu has no command for a shortcut to run";
}

TEST_F(AddOnMenusTest, EntriesPastTheRoomAreLeftOutWithTheFileNamed) {
  std::string items;
  // Big takes number 2, so the items start at 3 and the first 97 of the 120 fit up to 99. The
  // other 23 are left out, yet they bring one alert, not 23.
  for (int i = 0; i < 120; ++i) items += "<menuitem value=\"Item " + std::to_string(i) + "\"/>";
  AddFile("big.xml", "<toolmenu><menu value=\"Big\">" + items + "</menu></toolmenu>");
  AddFile("later.xml", "<toolmenu><menu value=\"Later\"/></toolmenu>");
  Load();
  win::HMENU big = win::GetSubMenu(set_.addOnMenu(), 0);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(win::GetMenuItemCount(big), 97) << "numbers 3 to 99";
  EXPECT_EQ(win::GetMenuItemID(big, 96), 26499u);
  EXPECT_EQ(win::GetMenuItemCount(set_.addOnMenu()), 1);
  ASSERT_EQ(gSaid.size(), 2u) << "once for each file that met the full menu";
  EXPECT_NE(gSaid[0].find("big.xml"), std::string::npos) << gSaid[0];
  EXPECT_NE(gSaid[1].find("later.xml"), std::string::npos) << gSaid[1];
}

TEST_F(AddOnMenusTest, BadFilesAddNothingAndOutsideEntitiesReadNothing) {
  TempFolder stubFolder;
  StandIn stub("http_stub.py", {stubFolder.Path()});
  ASSERT_EQ(stub.Words().size(), 3u);
  const std::string outside = "http://127.0.0.1:" + stub.Words()[0] + "/echo";
  AddFile("1-broken.xml", "<toolmenu><menu value=\"Broken\"></toolmenu>");
  // Each entity repeats the one before ten times: a is 10 letters, b 100, c 1,000 and d 10,000.
  // The file is well formed, so only a bound on expansion turns it down.
  AddFile("2-laughs.xml", R"(<?xml version="1.0"?>
<!DOCTYPE toolmenu [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>
<toolmenu><menu value="&d;"/></toolmenu>)");
  AddFile("3-outside.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE toolmenu SYSTEM \"" + outside +
                               "/dtd\" [<!ENTITY secret SYSTEM \"file:///etc/passwd\"><!ENTITY web SYSTEM \"" +
                               outside + "/entity\">]>\n<toolmenu><menu value=\"Outside\">&secret;&web;</menu></toolmenu>");
  Load();
  // Two alerts for three files: the one with outside references still loads, and its menu appears
  // without their content. The digits in the names fix the order in which the alerts are expected.
  ASSERT_EQ(gSaid.size(), 2u);
  EXPECT_NE(gSaid[0].find("1-broken.xml"), std::string::npos) << gSaid[0];
  EXPECT_NE(gSaid[1].find("2-laughs.xml"), std::string::npos) << gSaid[1];
  ASSERT_NE(set_.addOnMenu(), nullptr);
  EXPECT_EQ(Entries(set_.addOnMenu()), std::vector<std::string>{"Outside>"});
  std::ifstream requests(stubFolder.Native("requests.log"));
  EXPECT_FALSE(requests.good()) << "the stand-in saw a request";
}

TEST_F(AddOnMenusTest, OnlyAnExistingProgramByAbsolutePathIsStarted) {
  AddFile("a.xml", R"(<toolmenu><menu value="Tools">
    <menuitem value="Run" oncommand="run"/><menuitem value="Relative" oncommand="relative"/>
    <menuitem value="Gone" oncommand="gone"/><menuitem value="Escape" oncommand="..\..\Internet"/>
    <menuitem value="Unset" oncommand="unset"/><menuitem value="No command"/></menu></toolmenu>)");
  Load();
  const std::string marker = folder_.Native("ran");
  const std::string program = folder_.Native("tool with blank.sh");
  // The script writes how many arguments it was given. The blank in its name shows that the path
  // is passed whole: split at a blank, it would name no existing file.
  std::ofstream(program) << "#!/bin/sh\necho \"$#\" > '" << marker << "'\n";
  chmod(program.c_str(), 0700);
  const std::string key = GetIndString(kAddOnTexts, 8).c_str();
  // Only these three commands get a value in the store; "unset" and the one with backslashes have
  // none.
  for (auto [command, value] : {std::pair<std::string, std::string>{"run", program},
                                {"relative", "tool with blank.sh"},
                                {"gone", folder_.Native("gone.sh")}}) {
    sys::HKEY open = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, (key + command).c_str(), &open), 0);
    sys::RegCloseKey(open);
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_LOCAL_MACHINE, (key + command).c_str(), "", sys::REG_SZ, value.c_str(),
                                   static_cast<sys::DWORD>(value.size())));
  }
  // A choice from a menu with another number is declined silently, unlike a failed start from the
  // add-on menu, which brings an alert.
  EXPECT_FALSE(set_.XmlLink_Open(kAddOnMenuNumber - 1, 3)) << "another menu";
  EXPECT_TRUE(gSaid.empty());
  struct Case {
    std::int32_t item;
    bool started;
    const char* name;
  };
  // Tools is entry 2, so its items are 3 to 8 in file order. Item 4 has a relative path, 5 an
  // absolute path to a file that does not exist, and 8 no command, so its alert quotes an empty
  // name.
  for (const Case& c : {Case{3, true, "run"}, Case{4, false, "relative"}, Case{5, false, "gone"},
                        Case{6, false, "..\\..\\Internet"}, Case{7, false, "unset"}, Case{8, false, ""}}) {
    SCOPED_TRACE(c.item);
    gSaid.clear();
    EXPECT_EQ(set_.XmlLink_Open(kAddOnMenuNumber, c.item), c.started);
    if (c.started) {
      EXPECT_TRUE(gSaid.empty());
    } else {
      ASSERT_EQ(gSaid.size(), 1u);
      EXPECT_NE(gSaid[0].find(std::string("\"") + c.name + "\""), std::string::npos) << gSaid[0];
    }
  }
  // The script's redirection makes the file before its line is written: wait
  // for the line, however slow the machine is.
  for (int i = 0; i < 1000; ++i) {
    // The error code overload does not throw while the file is still absent. The loop gives up
    // after 1000 waits of 10 ms, about ten seconds, and the comparison below then fails.
    std::error_code error;
    const auto size = std::filesystem::file_size(marker, error);
    if (!error && size > 0) break;
    usleep(10000);
  }
  std::ifstream ran(marker);
  std::string arguments;
  std::getline(ran, arguments);
  EXPECT_EQ(arguments, "0") << "started without arguments";
}

}  // namespace
