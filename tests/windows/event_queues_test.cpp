// The internal event queues: duplicates suppressed, the order in which the
// queues run, their readiness rules, the hold-back queue against waiting
// messages, and a handler posting into its own queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "win/message_queue.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

// Posts events into the numbered queues, lets ProcessAppEvents run them, and compares what ran
// with what was expected. The registered procedures and the environment's callbacks do no real
// work; they append a line to ran through Note. The callbacks that answer questions read
// fileLocked, active and remotePreference, so a test changes a queue's readiness by setting these
// variables, even after posting. All of this is global state, which SetUp resets before each test.
std::vector<std::string> ran;
bool fileLocked = false;
bool active = true;
std::int32_t remotePreference = 0;

void Note(const std::string& what) { ran.push_back(what); }

class EventQueuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowTable();
    ClearAppEventQueues();
    ran.clear();
    fileLocked = false;
    active = true;
    remotePreference = 0;
    win::MSG msg;
    // Empties the thread's message queue, because a message left over from an earlier test would
    // hold back queue 0 and everything behind it.
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {}
    RegisterUpdateProc(4, [] { Note("update 4"); });
    RegisterKindProc(16, 50, [](std::int32_t) { Note("open 50"); });
    RegisterKindProc(1, 51, [](std::int32_t value) { Note("open 51 for " + std::to_string(value)); });
    // The procedures are registered before the registry is constructed, and TearDown destructs it
    // before clearing the registrations.
    WindowProcRegistry_Construct();
    AppEventEnvironment env;
    env.isFileLocked = [] { return fileLocked; };
    env.isAlwaysRefreshedList = [](std::int16_t list) { return list == 62 || list == 285 || list == 286; };
    env.preferenceValue = [](std::int16_t number) { return number == kRemoteRefreshPreference ? remotePreference : 0; };
    env.refreshDependentWindows = [](std::int32_t list) { Note("list " + std::to_string(list)); };
    env.onCompanyFileOpened = [] { Note("opened"); };
    env.doMenuCommand = [](std::int32_t command) { Note("menu " + std::to_string(command)); };
    env.savePendingFormLayouts = [] { Note("layouts"); };
    env.isProgramActive = [] { return active; };
    SetAppEventEnvironment(env);
  }
  void TearDown() override {
    ClearAppEventQueues();
    // An empty environment replaces the callbacks, so nothing posted later can reach this test's
    // recorders.
    SetAppEventEnvironment({});
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
  }
};

TEST_F(EventQueuesTest, AnEqualEventWaitingIsNotQueuedAgain) {
  PostAppEvent(3, 22, 0);
  PostAppEvent(3, 22, 0);
  EXPECT_EQ(CountAppEvents(3), 1);
  // Differing in the last value alone makes it a separate event. Both then record the same line,
  // since the callback receives only the list number.
  PostAppEvent(3, 22, 1);
  EXPECT_EQ(CountAppEvents(3), 2);
  ProcessAppEvents();
  EXPECT_EQ(CountAppEvents(3), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"list 22", "list 22"}));
}

TEST_F(EventQueuesTest, QueuesRunInTheirOrderWhenReady) {
  // Queue 4 with list 22 and queue 6 run only with this preference set; without it they would keep
  // their events.
  remotePreference = 1;
  // Posted from last to first: they run by queue number, each queue oldest first.
  PostAppEvent(16, 0, 0);
  PostAppEvent(15, 203, 16);
  PostAppEvent(13, 51, 7);
  PostAppEvent(12, 50, 0);
  PostAppEvent(11, 0, 0);
  PostAppEvent(6, 4, 0);
  PostAppEvent(4, 22, 0);
  PostAppEvent(3, 9, 0);
  PostAppEvent(3, 8, 0);
  PostAppEvent(0, 0, 0);
  ProcessAppEvents();
  // Ten events give nine lines, because the one in queue 0 records nothing. The menu command packs
  // two values: 203 in the high 16 bits and 16 in the low ones, 13303824.
  EXPECT_EQ(ran, (std::vector<std::string>{"list 9", "list 8", "list 22", "update 4", "opened", "open 50",
                                           "open 51 for 7", "menu " + std::to_string((203 << 16) + 16), "layouts"}));
  for (std::int16_t q = 0; q < kAppEventQueueCount; ++q) EXPECT_EQ(CountAppEvents(q), 0) << q;
}

TEST_F(EventQueuesTest, ReadinessRules) {
  struct Case {
    std::int16_t queue;
    std::int32_t first;
    bool locked, isActive;
    std::int32_t preference;
    bool ready;
  };
  // Queue 1 waits for the file lock, while 12 and 15 ignore both the lock and an inactive program.
  // Queue 4 runs lists 62, 285 and 286 without the preference, but list 22 only with it, and even
  // list 62 waits while the program is inactive.
  const Case cases[] = {
      {1, 0, true, true, 0, false},   {1, 0, false, true, 0, true},   {3, 22, false, false, 0, true},
      {4, 62, false, true, 0, true},  {4, 285, false, true, 0, true}, {4, 286, false, true, 0, true},
      {4, 22, false, true, 0, false}, {4, 22, false, true, 1, true},  {4, 62, false, false, 1, false},
      {6, 3, false, true, 0, false},  {6, 3, false, true, 1, true},   {6, 3, false, false, 1, false},
      {8, 40, false, true, 0, false}, {8, 40, false, true, 1, true},  {10, 525, false, true, 1, true},
      {10, 525, false, false, 1, false}, {12, 50, true, false, 0, true}, {15, 203, true, false, 0, true},
  };
  for (const Case& c : cases) {
    ClearAppEventQueues();
    // An empty queue is never ready, whatever flags the previous case left behind.
    EXPECT_FALSE(AppEventQueueReady(c.queue));
    PostAppEvent(c.queue, c.first, 0);
    fileLocked = c.locked;
    active = c.isActive;
    remotePreference = c.preference;
    EXPECT_EQ(AppEventQueueReady(c.queue), c.ready) << c.queue << " " << c.first;
  }
}

TEST_F(EventQueuesTest, WaitingRemoteEventsRunOnceTheyAreReady) {
  PostAppEvent(4, 22, 0);
  ProcessAppEvents();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(CountAppEvents(4), 1);
  remotePreference = 1;
  ProcessAppEvents();
  EXPECT_EQ(ran, (std::vector<std::string>{"list 22"}));
}

TEST_F(EventQueuesTest, TheHoldBackQueueWaitsWhileAMessageWaits) {
  // Posted to no window, this is a message of the thread itself, and PeekMessage with a null
  // window finds it.
  win::PostMessage(nullptr, win::kFirstRegisteredMessage + 5, 0, 0);
  PostAppEvent(0, 0, 0);
  PostAppEvent(3, 22, 0);
  // Queue 3 would be ready on its own, yet its event does not run either: a waiting queue 0 stops
  // the queues after it. Repeated passes do not wear the wait down.
  for (int pass = 0; pass < 3; ++pass) {
    ProcessAppEvents();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(CountAppEvents(0), 1);
  }
  win::MSG msg;
  ASSERT_TRUE(win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE));
  ProcessAppEvents();
  EXPECT_EQ(CountAppEvents(0), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"list 22"}));
}

TEST_F(EventQueuesTest, AHandlerPostingIntoItsOwnQueue) {
  // Replaces the whole environment from SetUp, leaving refreshDependentWindows as the only
  // callback set.
  SetAppEventEnvironment([] {
    AppEventEnvironment env;
    env.refreshDependentWindows = [](std::int32_t list) {
      Note("list " + std::to_string(list));
      PostAppEvent(3, list, 0);  // still waiting: dropped
      // The event for list 1 is still in the queue while its handler runs, so posting it again is
      // dropped, but list 2 is new and runs within the same ProcessAppEvents call.
      if (list == 1) PostAppEvent(3, 2, 0);
      ProgramFailureFlag = 1;
    };
    return env;
  }());
  PostAppEvent(3, 1, 0);
  ProcessAppEvents();
  EXPECT_EQ(ran, (std::vector<std::string>{"list 1", "list 2"}));
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(EventQueuesTest, ADeferredMessageWaitsForTheLock) {
  // While this function returns nonzero, ShowMessage queues its text instead of showing it.
  InstallMessageDeferral([] { return std::int32_t{fileLocked ? 1 : 0}; });
  fileLocked = true;
  ShowMessage("first");
  ShowMessage("second");
  ProcessAppEvents();
  EXPECT_EQ(CountAppEvents(kDeferredMessageQueue), 2);
  fileLocked = false;
  // Only readiness is checked, so the two messages are not shown; TearDown clears them from the
  // queue.
  EXPECT_TRUE(AppEventQueueReady(kDeferredMessageQueue));
  // TearDown does not remove the deferral, so the test does it itself.
  InstallMessageDeferral(nullptr);
}

TEST_F(EventQueuesTest, ClosingAKindWithNoOpenWindowLeavesNoWindowCurrent) {
  // Starts from a valid index, so that the -1 expected below can only come from processing the
  // event for kind 77.
  CurrentWindow = 0;
  PostAppEvent(2, 77, 0);
  ProcessAppEvents();
  EXPECT_EQ(CurrentWindow, -1);
}

}  // namespace
