// File > Back Up with its options dialog as a person works it: the dialog
// starts from the company's choices, a changed compression choice is kept
// for the next backup and Cancel keeps nothing and backs nothing up; the
// files stored as they are reach the archive uncompressed, the check
// chosen first runs before it, and the command centre opens again after.
#include "shell/backup_options.h"
#include "shell/backup_reminder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "core/dates.h"
#include "core/quit_flag.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/window_kinds.h"
#include "setup/verification_pass.h"
#include "shell/file_commands.h"
#include "shell/program_entry.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

constexpr int kContinue = 1, kCancel = 2, kStore = 3, kCompress = 4, kVerify = 5, kNoVerify = 6;
// The reminder's items.
constexpr int kBackUp = 1, kDontBackUp = 2, kStopReminding = 4;

// What the person does, one step a timer tick while a dialog waits.
std::deque<std::function<void(win::HWND)>> gSteps;

void OnTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::HWND dialog = win::GetActiveWindow();
  if (gSteps.empty() || dialog == nullptr) return;
  auto step = std::move(gSteps.front());
  gSteps.pop_front();
  step(dialog);
  if (gSteps.empty()) win::KillTimer(nullptr, id);
}

std::string Title(win::HWND window) {
  char title[128] = {};
  win::GetWindowText(window, title, sizeof title);
  return title;
}

bool IsChecked(win::HWND dialog, int item) {
  return win::SendMessage(win::GetDlgItem(dialog, item), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
}

// Notes which radio buttons the options dialog shows checked.
std::function<void(win::HWND)> Note(std::vector<int>* checked) {
  return [checked](win::HWND dialog) {
    EXPECT_EQ(Title(dialog), "Back Up");
    for (int item : {kStore, kCompress, kVerify, kNoVerify, 14, 15}) {
      if (IsChecked(dialog, item)) checked->push_back(item);
    }
  };
}

std::function<void(win::HWND)> Click(int item) {
  return [item](win::HWND dialog) {
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(dialog, item), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
}

std::function<void(win::HWND)> NameTheArchive(const std::string& path) {
  return [path](win::HWND) {
    win::SetWindowText(win::GetFocus(), path.c_str());
    win::headless::PressKey(win::VK_RETURN);
  };
}

// The compression method of the archive's first member; -1 when unreadable.
int FirstMemberMethod(const std::string& archive) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (zip == nullptr) return -1;
  zip_stat_t stat;
  zip_stat_init(&stat);
  const int method = zip_stat_index(zip, 0, 0, &stat) == 0 ? stat.comp_method : -1;
  zip_discard(zip);
  return method;
}

class BackupOptionsTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    ResetWindowTable();
    ASSERT_TRUE(LoadWindowResourceTable());
    WindowProcRegistry_Construct();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    InstallDialogManager();
    InstallFileSpecDialogHooks();
    SetTodayAndCalendarDate();
    gSteps.clear();
    folder_ = std::filesystem::path(CompanyFileSpec.GetPath().c_str()).parent_path().string();
  }
  void TearDown() override {
    gSteps.clear();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    win::headless::Reset();
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }
  void SetPreferences(bool stored, bool verifyFirst) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefBackupStored, stored ? 1 : 0);
    SetPreferenceValue(kPrefBackupVerifyFirst, verifyFirst ? 1 : 0);
    EndUpdate();
  }
  void Run(std::deque<std::function<void(win::HWND)>> steps) {
    gSteps = std::move(steps);
    win::SetTimer(nullptr, 0, 20, OnTick);
  }
  std::string folder_;
};

TEST_F(BackupOptionsTest, TheDialogStartsFromTheCompanysChoicesAndKeepsOnlyAContinuedOne) {
  struct Case {
    bool stored, verifyFirst;
    std::vector<int> shown;
  } cases[] = {{false, false, {kCompress, kNoVerify, 14}}, {true, true, {kStore, kVerify, 14}}};
  for (const Case& c : cases) {
    SetPreferences(c.stored, c.verifyFirst);
    std::vector<int> checked;
    Run({Note(&checked), Click(c.stored ? kCompress : kStore), Click(15), Click(kContinue)});
    BackupChoices choices;
    EXPECT_TRUE(BackupOptionsDialog(&choices));
    EXPECT_EQ(checked, c.shown);
    EXPECT_EQ(choices.stored, !c.stored);
    EXPECT_EQ(choices.verifyFirst, c.verifyFirst);
    EXPECT_TRUE(choices.withSharedFiles);
    EXPECT_EQ(GetPreferenceFlag(kPrefBackupStored), c.stored ? 0 : 1) << "the changed choice is kept";

    Run({Click(c.stored ? kStore : kCompress), Click(kCancel)});
    EXPECT_FALSE(BackupOptionsDialog(&choices));
    EXPECT_NE(ProgramFailureFlag, 0);
    ProgramFailureFlag = 0;
    EXPECT_EQ(GetPreferenceFlag(kPrefBackupStored), c.stored ? 0 : 1) << "Cancel keeps nothing";
  }
}

// The options chosen reach the archive; a whole backup is said, with the
// archive's name, before the command centre comes back.
TEST_F(BackupOptionsTest, StoredFilesReachTheArchiveAfterTheCheckAndTheCommandCentreComesBack) {
  SetPreferences(false, false);
  const std::string archive = folder_ + "/stored.zip";
  Run({Click(kStore), Click(kVerify), Click(kContinue), NameTheArchive(archive)});
  BackUpCommand();
  ASSERT_TRUE(std::filesystem::exists(archive));
  EXPECT_NE(std::string(GetParamText(0).c_str()).find(archive), std::string::npos)
      << "the last message says the backup is complete and names its archive";
  EXPECT_EQ(FirstMemberMethod(archive), ZIP_CM_STORE);
  EXPECT_EQ(GetLastVerifiedDay(), static_cast<std::int64_t>(TodayDayNumber)) << "the file was verified first";
  EXPECT_EQ(CountAppEvents(kOpenKindQueue), 1) << "the command centre opens again";

  const std::string compressed = folder_ + "/compressed.zip";
  Run({Click(kCompress), Click(kContinue), NameTheArchive(compressed)});
  BackUpCommand();
  EXPECT_EQ(FirstMemberMethod(compressed), ZIP_CM_DEFLATE);
}

TEST_F(BackupOptionsTest, CancelBacksNothingUp) {
  Run({Click(kCancel)});
  BackUpCommand();
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/Backups"));
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
  }
}

// The reminder of closing the file says how long ago it was last backed
// up: 617 within five days, 618 after longer, never, or an unreadable day.
TEST_F(BackupOptionsTest, TheReminderSaysHowLongAgoTheFileWasBackedUp) {
  const auto item = [](int n) { return std::string(GetIndString(20113, n).c_str()); };
  const std::int64_t today = TodayDayNumber;
  const struct Case {
    std::int64_t last;
    std::int16_t dialog;
    std::string params[4];
  } cases[] = {
      {-1, kLongAgoBackupReminder, {item(5), item(7), item(3), item(11)}},
      {0, kLongAgoBackupReminder, {item(4), "", "", ""}},
      {today, kRecentBackupReminder, {item(1), item(2), "", ""}},
      {today - 1, kRecentBackupReminder, {"1", item(12), "", ""}},
      {today - 5, kRecentBackupReminder, {"5", item(3), "", ""}},
      {today - 6, kLongAgoBackupReminder, {item(5), "6", item(3), item(6)}},
      {today + 1, kLongAgoBackupReminder, {item(5), "4294967295", item(3), item(6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last - today);
    const BackupReminder r = ChooseBackupReminder(c.last, TodayDayNumber);
    EXPECT_EQ(r.dialog, c.dialog);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(r.params[i].c_str()), c.params[i]) << "^" << i;
  }
  EXPECT_EQ(item(4), "This company file has never been backed up.");
}

// Don't Back Up with the box ticked goes on and stops the reminder; it is
// not shown again.
TEST_F(BackupOptionsTest, TheReminderStopsWhenItsBoxIsTicked) {
  ASSERT_NE(GetPreferenceFlag(kPrefBackupReminder), 0) << "a new user is reminded";
  std::string said;
  Run({[&said](win::HWND dialog) {
         said = Title(dialog) + ": " + std::string(GetParamText(0).c_str());
       },
       Click(kStopReminding), Click(kDontBackUp)});
  EXPECT_FALSE(RemindToBackUp());
  EXPECT_EQ(said, "Back Up: This company file has never been backed up.");
  EXPECT_EQ(GetPreferenceFlag(kPrefBackupReminder), 0);
  EXPECT_FALSE(RemindToBackUp()) << "no reminder asked for, none shown";
}

// Closing the company file (as Exit does) with Back Up chosen at the
// reminder backs the file up with the options chosen, then closes it.
TEST_F(BackupOptionsTest, ClosingTheFileBacksItUpWhenTheReminderIsAnsweredBackUp) {
  SetPreferences(false, false);
  const std::string archive = folder_ + "/closing.zip";
  Run({Click(kBackUp), Click(kStore), Click(kContinue), NameTheArchive(archive)});
  CloseCompanyFileCommand();
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_TRUE(std::filesystem::exists(archive)) << "backed up before closing";
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(QuitFlag, 1);
}

// Cancel in the options keeps the file open: nothing is closed.
TEST_F(BackupOptionsTest, CancelAfterTheReminderKeepsTheFileOpen) {
  Run({Click(kBackUp), Click(kCancel)});
  CloseCompanyFileCommand();
  EXPECT_TRUE(IsCompanyFileOpen());
  EXPECT_EQ(QuitFlag, 0);
  ProgramFailureFlag = 0;
}

}  // namespace
