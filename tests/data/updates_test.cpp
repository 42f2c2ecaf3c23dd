#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bin_folder.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data_fixture.h"
#include "sys/ticks.h"

namespace datatest {
namespace {

using UpdatesTest = DataTest;

std::vector<int> committed;
void Remember(void* data) { committed.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(data))); }
void* Tag(int n) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(n)); }

TEST_F(UpdatesTest, NestedUpdatesCommitOrAbortByLevel) {
  committed.clear();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t outer = 0;
  NewRecord(kWalkType, 1, &outer);
  AfterUpdateCommits(Remember, Tag(1));
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(GetUpdateNesting(), 2);
  std::int32_t inner = 0;
  NewRecord(kWalkType, 1, &inner);
  AfterUpdateCommits(Remember, Tag(2));
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_FALSE(UpdateAbortMark);
  EXPECT_TRUE(committed.empty());
  EndUpdate();
  EXPECT_EQ(GetUpdateNesting(), 0);
  EXPECT_EQ(committed, std::vector<int>{1});
  EXPECT_EQ(GetKey(kWalkType, outer), 1);
  EXPECT_EQ(GetKey(kWalkType, inner), 0);

  ASSERT_TRUE(BeginUpdate());
  AfterUpdateCommits(Remember, Tag(3));
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(committed, std::vector<int>{1});
  AfterUpdateCommits(Remember, Tag(4));
  EXPECT_EQ(committed, (std::vector<int>{1, 4}));
}

TEST_F(UpdatesTest, AbortedUpdateLeavesTheNextOneToCommit) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t lost = 0;
  NewRecord(kWalkType, 1, &lost);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(GetKey(kWalkType, lost), 0);
  EXPECT_EQ(GetRecordCount(kWalkType), 0);
  std::int32_t kept = AddWalkRecord(1, 5);
  EXPECT_EQ(GetKey(kWalkType, kept), 1);
  EXPECT_EQ(IsInTransaction(), 0);
  EXPECT_EQ(CountUsers(), 1);
  EXPECT_EQ(IsFileLocked(), 0);
  EXPECT_EQ(RequireSingleUser(), 1);
}

// The connection string of a company kept on the test database server,
// from its locator; empty for a company file.
std::string ServerConninfo(const std::string& path) {
  std::ifstream in(path);
  std::string first, second;
  if (!std::getline(in, first) || first != "zorv company on a database server") return "";
  std::getline(in, second);
  return second;
}

// The server ends every connection of the company's program in the middle
// of an update (as a restart does): the program ends saying that the
// connection was lost, not with an internal error.
TEST_F(UpdatesTest, AConnectionLostInsideAnUpdateEndsTheProgramSayingSo) {
  const std::string conninfo = ServerConninfo(path_);
  if (conninfo.empty()) GTEST_SKIP() << "a company file has no connection to lose";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string endAll = "psql -X -q -At \"" + conninfo +
                             "\" -c \"SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                             " WHERE datname=current_database() AND pid<>pg_backend_pid()\" >/dev/null";
  EXPECT_EXIT(
      {
        SetResourceFolder(TestBinFolder().c_str());
        OpenApplicationResourceFiles();
        BeginUpdate();
        std::int32_t id = 0;
        NewRecord(kWalkType, 1, &id);
        if (std::system(endAll.c_str()) != 0) std::abort();
        EndUpdate();
      },
      ::testing::ExitedWithCode(1), "connection to the company's database server was lost");
}

// A commit that finds the disk of the company file full ends the program
// saying so.
TEST_F(UpdatesTest, ACommitOnAFullDiskEndsTheProgramSayingSo) {
  if (!ServerConninfo(path_).empty()) GTEST_SKIP() << "the server's disk is the server's";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto commitOnAFullDisk = [this] {
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    ::signal(SIGXFSZ, SIG_IGN);
    BeginUpdate();
    for (int i = 0; i < 3000; ++i) {
      std::int32_t id = 0;
      NewRecord(kWalkType, 1, &id);
    }
    struct stat log {};
    ::stat((path_ + "-wal").c_str(), &log);
    // Room for the messages that follow, none for the commit.
    rlimit limit{static_cast<rlim_t>(log.st_size) + 16384, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EndUpdate();
  };
  EXPECT_EXIT(commitOnAFullDisk(),
      ::testing::ExitedWithCode(1), "The disk of the company file is full");
}

TEST_F(UpdatesTest, ExclusiveAccessReopensOnlyAtTheOuterEnds) {
  ASSERT_EQ(HasExclusiveAccess(), 0);
  ASSERT_TRUE(BeginExclusiveAccess());
  EXPECT_EQ(HasExclusiveAccess(), 1);
  ASSERT_TRUE(BeginExclusiveAccess());
  EXPECT_EQ(CompanyFile.exclusiveDepth, 2);
  EndExclusiveAccess();
  EXPECT_EQ(HasExclusiveAccess(), 1);
  EndExclusiveAccess();
  EXPECT_EQ(HasExclusiveAccess(), 0);
  EXPECT_TRUE(IsCompanyFileOpen());
}

// ---- The lock held by another program ----------------------------------

// The other program: opens the file shared, takes the data-file lock, writes
// the "locked" mark and holds the lock until the "release" mark appears.
TEST(LockHolder, HoldsTheLockUntilReleased) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the lock tests";
  std::string dir = HelperFolder();
  OpenAsOtherProgram(dir);
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_TRUE(LockDataFile());
  { std::FILE* mark = std::fopen((dir + "/locked").c_str(), "w"); std::fclose(mark); }
  while (!std::filesystem::exists(dir + "/release")) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  UnlockDataFile();
  CloseCompanyFile();
  ExitDataEngine();
}

// A virtual clock: every reading moves it on 2 milliseconds; once the
// release mark is written it also lets real time pass, so that the other
// program can unlock while this one waits.
std::string releaseMark;
std::uint64_t virtualMs = 0;
std::uint64_t releaseAtMs = 0;
std::uint64_t VirtualClock() {
  virtualMs += 2;
  if (releaseAtMs != 0 && virtualMs >= releaseAtMs) {
    if (!std::filesystem::exists(releaseMark)) std::fclose(std::fopen(releaseMark.c_str(), "w"));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return virtualMs;
}

class LockRetryTest : public DataTest {
 protected:
  void StartHolder() {
    releaseMark = dir_ + "/release";
    holder_ = SpawnHelper("LockHolder.HoldsTheLockUntilReleased", dir_);
    ASSERT_NE(holder_, 0);
    while (!std::filesystem::exists(dir_ + "/locked")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void TearDown() override {
    sys::SetTickSource(nullptr);
    if (holder_ != 0) {
      if (!std::filesystem::exists(releaseMark)) std::fclose(std::fopen(releaseMark.c_str(), "w"));
      int status = 0;
      waitpid(holder_, &status, 0);
    }
    DataTest::TearDown();
  }
  pid_t holder_ = 0;
};

TEST_F(LockRetryTest, WaitSucceedsOnceTheOtherProgramUnlocks) {
  StartHolder();
  EXPECT_EQ(IsFileLocked(), 1);
  virtualMs = 0;
  releaseAtMs = 3000;  // 180 ticks
  sys::SetTickSource(VirtualClock);
  ASSERT_TRUE(BeginUpdate());
  std::uint64_t waitedTicks = virtualMs * 60 / 1000;
  EXPECT_GE(waitedTicks, 180u);
  EXPECT_LT(waitedTicks, 480u);
  EXPECT_TRUE(alertsShown.empty());
  EndUpdate();
}

TEST_F(LockRetryTest, AlertAfter480TicksAndCancelFails) {
  StartHolder();
  virtualMs = 0;
  releaseAtMs = 0;
  sys::SetTickSource(VirtualClock);
  alertAnswer = 2;
  EXPECT_EQ(BeginUpdate(), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kLockWaitAlert});
  EXPECT_GE(virtualMs * 60 / 1000, 480u);
  EXPECT_EQ(GetUpdateNesting(), 0);
}

// A sales or purchases layout chosen while another program holds the lock
// is not stored; the session goes on with it.
TEST_F(LockRetryTest, ALayoutChosenWhileTheFileIsLockedIsKeptButNotStored) {
  CreateCompanyAndUser();
  StartHolder();
  virtualMs = 0;
  releaseAtMs = 0;
  sys::SetTickSource(VirtualClock);
  alertAnswer = 2;
  SetUserLayout(1, 2);
  EXPECT_EQ(ProgramFailureFlag, 0) << "the refused lock leaves no failure";
  EXPECT_EQ(GetUserLayout(1), 2) << "the session keeps the layout chosen";
  ReloadCompanySettings();
  EXPECT_EQ(GetUserLayout(1), 0) << "nothing was stored";
}

}  // namespace
}  // namespace datatest
