/*
 * Checks which change events reach the program's queues, both its own and those another program
 * posts to the same company file. A local event is queued at once if its condition holds against
 * the program's state, which the fixture fixes at 42 for parameter 1201. For the remote case, one
 * test starts this same executable again as a second process, waits for it to commit and exit, and
 * then collects its events. Registration decides whether the events of an update are also sent to
 * others, so the order of registering and updating matters in each test.
 */
#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data_fixture.h"

namespace datatest {
namespace {

// Only the first four of the eight value bytes are written, and the kind is left as the caller set
// it. Other ids are reported as unknown.
bool StateOf1201(std::int16_t id, std::uint8_t value[8], StateValueKind*) {
  if (id != 1201) return false;
  std::int32_t v = 42;
  std::memcpy(value, &v, 4);
  return true;
}

class NotificationsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    SetStateParameterReader(StateOf1201);
  }
  void TearDown() override {
    // The reader is a program-wide setting, so it is taken out before the base fixture closes
    // down.
    SetStateParameterReader(nullptr);
    DataTest::TearDown();
  }
  // Builds a block of one entry that asks for parameter 1201 to equal the value; with the
  // fixture's state it holds for 42 only.
  static void* Condition(std::int32_t value) {
    void* block = nullptr;
    AppendPackedParameter(&block, 1201, kCompareEqual, &value);
    return block;
  }
};

// List 63 passes because 42 equals 42, and list 64 is dropped because 41 does not. The two calls
// for window 19, one with a condition that holds and one with none, leave a single event.
TEST_F(NotificationsTest, LocalEventsFollowTheirConditions) {
  NotifyListUpdate(63, Condition(42), false);
  NotifyListUpdate(64, Condition(41), false);
  NotifyListUpdate(65, nullptr, true);
  NotifyFunctionUpdateLocal(7, nullptr);
  NotifyCheckWindow(19, Condition(42));
  NotifyCheckWindow(19, nullptr);
  ASSERT_EQ(CountAppEvents(kQueueListUpdate), 1);
  EXPECT_EQ(GetAppEvent(kQueueListUpdate, 0).first, 63);
  EXPECT_EQ(CountAppEvents(kQueueFunctionUpdate), 1);
  EXPECT_EQ(CountAppEvents(kQueueCheckWindow), 1);
}

// The sign-on writes before it registers: events of that update apply here
// and fail nothing.
TEST_F(NotificationsTest, EventsOfAnUpdateBeforeRegistrationStayLocal) {
  ASSERT_FALSE(CompanyFile.registered);
  std::int32_t id = AddWalkRecord(1, 1);
  ASSERT_TRUE(BeginUpdate());
  MarkRecordChanged(RecordFieldId(kWalkType, 0), id);
  NotifyListUpdate(63, nullptr, false);
  NotifyFunctionUpdate(7, nullptr);
  NotifyCheckWindow(19, nullptr);
  EndUpdate();
  EXPECT_EQ(CountAppEvents(kQueueListUpdate), 1);
  EXPECT_EQ(CountAppEvents(kQueueFunctionUpdate), 1);
  EXPECT_EQ(CountAppEvents(kQueueCheckWindow), 1);
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(NotificationsTest, FieldChangeOutsideATransactionStaysLocal) {
  std::int32_t id = AddWalkRecord(1, 1);
  // With no update open the change must not start a transaction or come back through the remote
  // queues.
  MarkRecordChanged(RecordFieldId(kWalkType, 0), id);
  EXPECT_EQ(IsInTransaction(), 0);
  ProcessMultiUserEvents();
  EXPECT_EQ(CountAppEvents(kQueueFieldChangedRemote), 0);
  EXPECT_EQ(CountAppEvents(kQueueListUpdateRemote), 0);
  EXPECT_TRUE(alertsShown.empty());
}

TEST_F(NotificationsTest, RegistrationAnnouncesTheUserAndExclusiveSkipsIt) {
  // 0 means success. Registering queues a refresh of the users list, as this user has just joined
  // it.
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  EXPECT_TRUE(CompanyFile.registered);
  EXPECT_EQ(CountAppEvents(kQueueListUpdate), 1);
  EXPECT_EQ(GetAppEvent(kQueueListUpdate, 0).first, kUsersRecordList);
  // Static, so that the lambda below can count without capturing anything; it is set to 0 by hand
  // because its value outlives the test.
  static int usersListed;
  usersListed = 0;
  SetRecordListAppender([](std::int16_t list, std::int32_t) { usersListed += list == kUsersRecordList; });
  AppendUserIdsToList(kUsersRecordList);
  SetRecordListAppender(nullptr);
  EXPECT_EQ(usersListed, 1);
  ASSERT_TRUE(BeginExclusiveAccess());
  // Under exclusive access the call also returns 0 but registers nobody, so only the registered
  // field tells the two cases apart.
  EXPECT_EQ(RegisterMultiUserSession(1), 0);
  EXPECT_FALSE(CompanyFile.registered);
  EndExclusiveAccess();
}

// The other program: in one committed transaction it posts list 63 with a
// condition that holds here, list 64 with a malformed parameter block, list
// 62 without parameters and a change of list 70 with a condition that does
// not hold here.
TEST(EventSender, PostsListUpdatesInOneTransaction) {
  // In a normal run there is no helper folder, and the test skips itself; only the process started
  // by the test below does the work.
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the notification tests";
  OpenAsOtherProgram(HelperFolder());
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t holds = 42;
  std::int32_t fails = 41;
  void* good = nullptr;
  AppendPackedParameter(&good, 1201, kCompareEqual, &holds);
  NotifyListUpdate(63, good, true);
  // The first two bytes are 0x04B1, or 1201, which calls for a four-byte value, but only one byte
  // follows. It is posted through the engine call because that takes raw bytes and a size.
  const std::uint8_t malformed[] = {0xB1, 0x04, kCompareEqual, 42};
  IMStatus status = {};
  ASSERT_TRUE(IMRAddListUpdateEvent(CompanyFile.im, 64, malformed, sizeof malformed, &status));
  NotifyListUpdate(62, nullptr, true);
  void* bad = nullptr;
  AppendPackedParameter(&bad, 1201, kCompareEqual, &fails);
  NotifyListUpdate(70, bad, true);
  // The events go out with this commit, so it must come before the file is closed.
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

TEST_F(NotificationsTest, OtherProgramsEventsPassTheirConditions) {
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  // Set while this program is the only one in the file, and before the queues are cleared, so that
  // its own events are not counted below.
  SetPreferenceValue(kPrefRefreshForOthers, 1);
  EndUpdate();
  ClearAppEventQueues();
  // The text must match the suite and test name of the sender above, or the helper would run no
  // test.
  pid_t sender = SpawnHelper("EventSender.PostsListUpdatesInOneTransaction", dir_);
  ASSERT_NE(sender, 0);
  int status = 0;
  // Waiting for the exit makes sure the sender's transaction is committed before the events are
  // collected.
  waitpid(sender, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ProcessMultiUserEvents();
  std::vector<std::int32_t> lists;
  for (int i = 0; i < CountAppEvents(kQueueListUpdateRemote); ++i) {
    lists.push_back(GetAppEvent(kQueueListUpdateRemote, i).first);
  }
  std::sort(lists.begin(), lists.end());
  // 62 came without a condition, 63 with one that holds, and the users list from the sender's own
  // registration. 64 and 70 are dropped, the first for its malformed block and the second because
  // 41 is not 42.
  EXPECT_EQ(lists, (std::vector<std::int32_t>{62, 63, kUsersRecordList}));
  EXPECT_EQ(CountAppEvents(kQueueListUpdate), 0);
}

// The neighbours 61, 63 and 287 are asked too, so that a range test in place of the exact ids
// would fail.
TEST(AlwaysRefreshedLists, OnlyTheThreeNamedLists) {
  for (std::int16_t list : {62, 285, 286}) EXPECT_TRUE(IsAlwaysRefreshedList(list)) << list;
  for (std::int16_t list : {0, 61, 63, 90, 287}) EXPECT_FALSE(IsAlwaysRefreshedList(list)) << list;
}

}  // namespace
}  // namespace datatest
