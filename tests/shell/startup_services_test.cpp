// The services the program's own start-up installs, seen from a program
// started through WinMain, headless: the record lists and the event queues'
// facts and handlers (other users' changes, queue readiness, deferred
// messages while the file is locked), menu commands, type-ahead completion
// and the window classes of the business objects; each is taken down again
// at shut-down. And another program's change reaching the program's open
// list window through those services.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bin_folder.h"
#include "cards/card_creation.h"
#include "cards/cards_list.h"
#include "cards/cards_list_window.h"
#include "core/alerts.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "data/data_fixture.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/record_lists.h"
#include "objects/test_list_window.h"
#include "program_script.h"
#include "scoped_env.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "win/window.h"
#include "windows/class_factory.h"
#include "windows/deferred_messages.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"

namespace {

// What the start-up hook found installed.
struct Installed {
  bool fileLocked = false;
  bool alwaysRefreshed = false;
  bool preference = false;
  bool otherUsersEvents = false;
  bool listRefresh = false;
  bool menuCommands = false;
  bool typeAhead = false;
  bool deferral = false;
  bool classes = false;
  std::string title;
};
Installed installed;

constexpr std::int32_t kGroupKinds[] = {203, 204, 205};
constexpr std::int32_t kPaymentTextKinds[] = {237, 238};

void RecordInstalled() {
  const AppEventEnvironment& env = GetAppEventEnvironment();
  installed.fileLocked = env.isFileLocked != nullptr;
  installed.alwaysRefreshed = env.isAlwaysRefreshedList != nullptr;
  installed.preference = env.preferenceValue != nullptr;
  installed.otherUsersEvents = env.processMultiUserEvents == ProcessMultiUserEvents;
  installed.listRefresh = env.refreshDependentWindows != nullptr;
  installed.menuCommands = env.doMenuCommand != nullptr;
  const TypeAheadEnvironment& typeAhead = GetTypeAheadEnvironment();
  installed.typeAhead = typeAhead.allowed != nullptr && typeAhead.completion != nullptr;
  installed.deferral = IsMessageDeferralInstalled();
  installed.classes = true;
  for (std::int32_t kind : kGroupKinds) installed.classes = installed.classes && IsControllerClassRegistered(kind);
  for (std::int32_t kind : kPaymentTextKinds) installed.classes = installed.classes && IsControllerClassRegistered(kind);
  char title[256] = {};
  win::GetWindowText(FrameWindow, title, sizeof title);
  installed.title = title;
  QuitFlag = 1;
}

class StartupServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    installed = Installed{};
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    SetStartupHook(nullptr);
    SetAlertCommandLine("");
    win::headless::Reset();
  }
  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};

TEST_F(StartupServicesTest, TheProgramsOwnStartUpInstallsEveryServiceAndShutDownRemovesThem) {
  SetStartupHook(RecordInstalled);
  EXPECT_EQ(WinMain("QUIET", 1), 0);
  EXPECT_TRUE(installed.fileLocked) << "queue 1 waits while the file is locked";
  EXPECT_TRUE(installed.alwaysRefreshed) << "queue 4's readiness";
  EXPECT_TRUE(installed.preference) << "queues 4, 6, 8 and 10 follow preference 757";
  EXPECT_TRUE(installed.otherUsersEvents) << "other users' changes are delivered each pass";
  EXPECT_TRUE(installed.listRefresh) << "list updates rebuild and refresh";
  EXPECT_TRUE(installed.menuCommands);
  EXPECT_TRUE(installed.typeAhead);
  EXPECT_TRUE(installed.deferral) << "messages wait while the file is locked";
  EXPECT_TRUE(installed.classes) << "the account group and payment text windows can open";
  // The program file of this run is named otherwise than "ZORVT".
  EXPECT_EQ(ApplicationName(), std::filesystem::read_symlink("/proc/self/exe").stem().string());
  EXPECT_EQ(installed.title, "ZORV Tarvel Accounting (" + ApplicationName() + ")");

  EXPECT_EQ(GetAppEventEnvironment().refreshDependentWindows, nullptr);
  EXPECT_EQ(GetTypeAheadEnvironment().allowed, nullptr);
  EXPECT_FALSE(IsMessageDeferralInstalled());
}

// ---- Another program's change reaches the open list window ----------------

constexpr std::int16_t kAccountList = listwindow::kAccountList;

// The other program: adds an account to the program's company file and
// announces the change of the accounts list, as a user elsewhere does.
TEST(AccountAdder, AddsAnAccountAndChangesTheAccountsList) {
  if (datatest::HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the refresh test";
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath((std::string(datatest::HelperFolder()) + "/" + kSampleCompanyName).c_str());
  CompanyFile.openMode = kOpenModeShared;
  OpenCompanyFile();
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(listwindow::kAccountType, listwindow::kAccountKind, &id);
  std::uint8_t* record = UseRecord(listwindow::kAccountType, id);
  const std::int32_t number = listwindow::kFirstNumber;
  std::memcpy(record + listwindow::kAccountNumberOffset, &number, 4);
  std::strcpy(reinterpret_cast<char*>(record) + listwindow::kAccountNameOffset, "Other User's Account");
  MarkRecordChanged(listwindow::kAccountType * 525, id);
  ReleaseRecord(listwindow::kAccountType, id);
  NotifyListUpdate(kAccountList, nullptr, true);
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

struct Remote {
  int steps = 0;
  bool changed = false;
  bool listOpen = false;
  std::int32_t countBefore = -1;
  bool otherProgramDone = false;
  std::int32_t countAfter = -1;
  std::int32_t firstRow = 0;
  std::string folder;
};
Remote remote;

void RemoteStep(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  const int step = remote.steps++;
  if (step == 0) {
    win::headless::PressKey(win::VK_RETURN);  // sign on
    return;
  }
  if (!remote.changed) {
    if (!IsCompanyFileOpen()) {
      if (step > 100) {
        win::KillTimer(nullptr, id);
        QuitFlag = 1;
      }
      return;
    }
    remote.changed = true;
    // Other users' changes refresh the windows (preference 757), and the
    // accounts list window is open.
    if (BeginUpdate()) {
      SetPreferenceValue(kRemoteRefreshPreference, 1);
      EndUpdate();
    }
    win::SetActiveWindow(FrameWindow);
    remote.listOpen = listwindow::OpenAccountList() != nullptr;
    remote.countBefore = RecordListCount(kAccountList);
    const pid_t adder = datatest::SpawnHelper("AccountAdder.AddsAnAccountAndChangesTheAccountsList", remote.folder);
    int status = 0;
    remote.otherProgramDone = adder != 0 && waitpid(adder, &status, 0) == adder && WIFEXITED(status) &&
                              WEXITSTATUS(status) == 0;
    return;
  }
  // The main loop's passes deliver the change; wait for it, a few seconds
  // at most.
  remote.countAfter = RecordListCount(kAccountList);
  auto* list = static_cast<listwindow::AccountListController*>(GetKindController(listwindow::kListKind));
  remote.firstRow = list != nullptr ? list->RecordIdAtVisibleRow(0) : 0;
  if (remote.countAfter == remote.countBefore + 1 || step > 200) {
    win::KillTimer(nullptr, id);
    QuitFlag = 1;
  }
}

TEST_F(StartupServicesTest, AnotherProgramsChangeRefreshesTheProgramsOpenListWindow) {
  remote = Remote{};
  remote.folder = folder_.Path() + "/data/zorv";
  SignOnUserName = kAdministratorName;
  SignOnPassword.clear();
  SetStartupHook([] {
    program_script::StartOnTheSampleCompany();
    win::SetTimer(nullptr, 0, 50, RemoteStep);
  });
  WinMain("", 1);
  EXPECT_TRUE(remote.listOpen);
  EXPECT_GE(remote.countBefore, 0);
  EXPECT_TRUE(remote.otherProgramDone);
  EXPECT_EQ(remote.countAfter, remote.countBefore + 1) << "the program rebuilt the list the other program changed";
  EXPECT_NE(remote.firstRow, 0) << "the open list window shows the new account";
  SetRecordListCase(kAccountList, nullptr);
  ClearControllerClasses();
}

// ---- The cards list's own builders survive the start-up --------------------

constexpr win::UINT kCardsListCommand = 20402;  // Lists > Cards

// The cards list opened from the menus of the running program narrows as
// text is typed into its search field: the rows come from the cards area's
// builder, not the plain one of the record lists.
TEST_F(StartupServicesTest, TypingIntoTheCardsListsSearchNarrowsItsRows) {
  CardsList_ResetState();
  SignOnUserName = kAdministratorName;
  SignOnPassword.clear();
  std::int32_t parts = 0;
  program_script::Script s;
  program_script::ChooseTheSampleCompany(s);
  program_script::WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  program_script::Press(s, win::VK_RETURN);  // signs on to the sample company
  s.WaitUntil("the company file is open", [] { return IsCompanyFileOpen(); });
  s.Do("add three customers", [&parts] {
    ASSERT_TRUE(BeginUpdate());
    for (const char* name : {"Acme Tools", "Brill Bakery", "Acme Parts"}) {
      CreateCard(&parts, 1, name, "", false, false, false);
    }
    EndUpdate();
  });
  program_script::ChooseMenuCommand(s, kCardsListCommand);
  program_script::WaitForFrontKind(s, kCardsListWindowKind);
  s.WaitUntil("every card is listed", [] { return RecordListCount(kCardsListRows) == 3; });
  program_script::Type(s, "parts");
  s.WaitUntil("the typed text narrows the rows to the one card", [&parts] {
    return RecordListCount(kCardsListRows) == 1 && RecordListBlock(kCardsListRows)[0] == parts;
  });
  s.Do("quit", [] { QuitFlag = 1; });
  s.Run("");
  CardsList_ResetState();
  ClearControllerClasses();
}

}  // namespace
