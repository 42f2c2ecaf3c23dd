// Another program commits a record and a change of list 22 to the same
// company file; this program's open window showing list 22 is refreshed
// through the other users' list queue with the new record in the list.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <utility>

#include "data/data_fixture.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/record_list_build.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "win/focus.h"
#include "win/window.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

using namespace datatest;

constexpr std::int16_t kCardsList = 22;
constexpr std::int32_t kCardsListKind = 41;
constexpr std::int16_t kWalkIndex = 3;

std::int32_t refreshedCount = -1;

void BuildWalkList(std::int16_t n) {
  for (std::int32_t id = FirstRecordId(kWalkType, kWalkIndex); id != 0; id = NextRecordId(kWalkType, kWalkIndex)) {
    AppendToRecordList(n, id);
  }
}

// The other program.
TEST(ListChanger, AddsARecordAndChangesList22) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the refresh test";
  OpenAsOtherProgram(HelperFolder());
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kWalkType, 1, &id);
  NotifyListUpdate(kCardsList, nullptr, true);
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

// The other program of the snapshot test: a record that sorts last.
TEST(ListChanger, AddsARecordThatSortsLast) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the snapshot test";
  OpenAsOtherProgram(HelperFolder());
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kWalkType, 9, &id);
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

std::string snapshotFolder;

// Lists every record of the walk type, each used and released; at the
// first one the other program adds a record and ends.
void BuildListWhileAnotherProgramAdds(std::int16_t n) {
  bool first = true;
  for (std::uint8_t* r = FirstRecord(kWalkType, kWalkIndex); r != nullptr; r = NextRecord(kWalkType, kWalkIndex)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kWalkType, id);
    AppendToRecordList(n, id);
    if (!std::exchange(first, false)) continue;
    const pid_t changer = SpawnHelper("ListChanger.AddsARecordThatSortsLast", snapshotFolder);
    ASSERT_NE(changer, 0);
    int status = 0;
    waitpid(changer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

class RemoteRefreshTest : public DataTest {
 protected:
  void TearDown() override {
    if (frame_ != nullptr) win::DestroyWindow(frame_);
    FreeAllRecordLists();
    SetRecordListCase(kCardsList, nullptr);
    SetAppEventEnvironment({});
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ResetWindowTable();
    DataTest::TearDown();
  }
  win::HWND frame_ = nullptr;
};

TEST_F(RemoteRefreshTest, AnotherProgramsChangeRefreshesTheOpenListWindow) {
  InstallRecordListServices();
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kRemoteRefreshPreference, 1);
  EndUpdate();
  ASSERT_NE(GetPreferenceValue(kRemoteRefreshPreference), 0);
  AddWalkRecord(1, 5);
  SetRecordListCase(kCardsList, BuildWalkList);
  BuildRecordList(kCardsList);
  ASSERT_EQ(RecordListCount(kCardsList), 1);

  // An open window of the kind that shows the list, in the active program.
  ResetWindowTable();
  WindowCount = 1;
  CurrentWindow = 0;
  AppWindows[0].kind = kCardsListKind;
  MarkKindOpen(kCardsListKind, true);
  RegisterKindProc(21, kCardsListKind, [](std::int32_t) { refreshedCount = RecordListCount(kCardsList); });
  WindowProcRegistry_Construct();
  frame_ = win::CreateWindowEx(0, "Static", "frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
  win::SetActiveWindow(frame_);
  ASSERT_TRUE(IsProgramActive());
  ProcessAppEvents();
  refreshedCount = -1;

  pid_t changer = SpawnHelper("ListChanger.AddsARecordAndChangesList22", dir_);
  ASSERT_NE(changer, 0);
  int status = 0;
  waitpid(changer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ProcessAppEvents();
  EXPECT_EQ(refreshedCount, 2);
  EXPECT_EQ(RecordListCount(kCardsList), 2);
  EXPECT_EQ(CountAppEvents(4), 0);
}

// Fault mended: a list's build looked for other programs' changes at every
// record it released, a round trip each on a server company, and took what
// was committed midway. A build reads the one snapshot it began with; the
// next build lists what was committed meanwhile.
TEST_F(RemoteRefreshTest, AListIsBuiltFromOneSnapshot) {
  CreateCompanyAndUser();
  AddWalkRecord(1, 1);
  AddWalkRecord(1, 2);
  snapshotFolder = dir_;
  SetRecordListCase(kCardsList, BuildListWhileAnotherProgramAdds);
  BuildRecordList(kCardsList);
  EXPECT_EQ(RecordListCount(kCardsList), 2);
  SetRecordListCase(kCardsList, BuildWalkList);
  BuildRecordList(kCardsList);
  EXPECT_EQ(RecordListCount(kCardsList), 3);
}

}  // namespace
