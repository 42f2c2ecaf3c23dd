// Another program commits a record and a change of list 22 to the same
// company file; this program's open window showing list 22 is refreshed
// through the other users' list queue with the new record in the list.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "data/data_fixture.h"
#include "data/notifications.h"
#include "data/preferences.h"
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
  SetPreferenceValue(kRemoteRefreshPreference, 1);
  ASSERT_EQ(GetPreferenceValue(kRemoteRefreshPreference), 1);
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

}  // namespace
