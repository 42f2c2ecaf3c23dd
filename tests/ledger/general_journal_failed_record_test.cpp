// A new journal entry whose recording fails, through the window's own input
// handling: another program holding the company file's lock past the wait,
// and a disk that takes no more writes. Either failure leaves the file as
// it was (no entry, balances and the automatic number untouched); the
// refused lock keeps the entry in the window, and recording again records
// it exactly once. A full disk is an engine failure, which ends the
// program; the entry typed again after it is recorded once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/fatal.h"
#include "data/company_file.h"
#include "data/notifications.h"
#include "ledger/journal_fixture.h"
#include "objects/document_numbers.h"
#include "sys/ticks.h"

namespace ledgertest {
namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) { std::fclose(std::fopen(path.c_str(), "w")); }

void WaitFor(const std::string& path) {
  while (!fs::exists(path)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class JournalFailedRecordTest : public JournalWindowTest {
 protected:
  // The file as the failed recording must leave it: no entry, no balance,
  // the automatic number not taken.
  void ExpectFileUntouched() {
    EXPECT_TRUE(RecordedEntries().empty());
    for (std::int32_t account : {bank_, receivable_, payable_, sales_, rent_}) EXPECT_EQ(Balance(account), 0);
    EXPECT_EQ(GetNextDocumentNumber(kDocumentJournal), 1);
  }
  void ExpectRecordedOnce() {
    ASSERT_EQ(RecordedEntries().size(), 1u) << "recorded exactly once";
    EXPECT_EQ(Reference(RecordedEntries()[0]), "GJ000001");
    EXPECT_EQ(Balance(rent_), 500);
    EXPECT_EQ(Balance(bank_), -500);
    EXPECT_EQ(GetNextDocumentNumber(kDocumentJournal), 2);
    EXPECT_EQ(GeneralJournal().totalDebit, 0) << "the window starts a new entry";
  }
  void TypeRent(GeneralJournalWindow* w) { TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}}); }
};

// The other program: opens the company file shared, takes the data-file
// lock, says "locked" and holds the lock until "release" appears.
TEST(JournalLockHolder, HoldsTheLockOfANewEntryUntilReleased) {
  if (datatest::HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the lock test";
  const std::string dir = datatest::HelperFolder();
  datatest::OpenAsOtherProgram(dir);
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_TRUE(LockDataFile());
  Touch(dir + "/locked");
  WaitFor(dir + "/release");
  UnlockDataFile();
  CloseCompanyFile();
  ExitDataEngine();
}

// Each reading of this clock moves it on 2 ms, so the wait for the lock
// runs out at once.
std::uint64_t virtualMs = 0;
std::uint64_t VirtualClock() { return virtualMs += 2; }

TEST_F(JournalFailedRecordTest, ALockHeldPastTheWaitKeepsTheNewEntryInTheWindowAndARetryRecordsItOnce) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeRent(w);
  const pid_t holder = datatest::SpawnHelper("JournalLockHolder.HoldsTheLockOfANewEntryUntilReleased", dir_);
  ASSERT_NE(holder, 0);
  WaitFor(dir_ + "/locked");
  sys::SetTickSource(VirtualClock);
  JournalAnswer() = 2;  // the lock alert: stop waiting
  ClickButton(10);
  sys::SetTickSource(nullptr);
  Touch(dir_ + "/release");
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(JournalAlerts().empty()) << "the lock wait was shown";
  ExpectFileUntouched();
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew);
  EXPECT_EQ(GeneralJournal_Line(0)->account, rent_) << "the window still holds the entry";
  EXPECT_EQ(GeneralJournal_Line(1)->account, bank_);
  EXPECT_EQ(GeneralJournal().totalDebit, 500);
  EXPECT_EQ(GeneralJournal().totalCredit, 500);

  JournalAnswer() = 1;
  ProgramFailureFlag = 0;
  ClickButton(10);
  ExpectRecordedOnce();
}

// The fatal dialog of the recording program, answered at once: it says
// "ended" in the test's folder and lets the program end.
std::string endedMark;
bool SayEndedAndExit() {
  Touch(endedMark);
  return true;
}

// The recording program on a full disk: it switches from its own company
// file to the test's (the same fixture made both, so the accounts have the
// same ids), types the entry, and records it with no file allowed to grow.
TEST_F(JournalFailedRecordTest, RecordsOnAFullDisk) {
  if (datatest::HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the recording program of the full-disk test";
  const std::string dir = datatest::HelperFolder();
  CloseCompanyFile();
  CompanyFileSpec.SetPath((dir + "/company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ReloadCompanySettings();
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeRent(w);
  ASSERT_EQ(GeneralJournal().totalDebit, 500);
  Touch(dir + "/typed");
  endedMark = dir + "/ended";
  SetFatalDialogHook(SayEndedAndExit);
  ::signal(SIGXFSZ, SIG_IGN);
  const auto wal = static_cast<rlim_t>(fs::file_size(dir + "/company.zrv-wal"));
  const auto main = static_cast<rlim_t>(fs::file_size(dir + "/company.zrv"));
  rlimit limit{std::max(wal, main), RLIM_INFINITY};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  ClickButton(10);
  Touch(dir + "/survived");
}

TEST_F(JournalFailedRecordTest, AFullDiskEndsTheProgramLeavingTheFileAsItWasAndTheEntryTypedAgainRecordsOnce) {
  const pid_t recorder = datatest::SpawnHelper("JournalFailedRecordTest.RecordsOnAFullDisk", dir_);
  ASSERT_NE(recorder, 0);
  int status = 0;
  waitpid(recorder, &status, 0);
  ASSERT_TRUE(fs::exists(dir_ + "/typed")) << "the other program typed the entry";
  EXPECT_TRUE(fs::exists(dir_ + "/ended")) << "the failed write was reported as fatal";
  EXPECT_FALSE(fs::exists(dir_ + "/survived")) << "and ended the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  ExpectFileUntouched();

  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeRent(w);
  ClickButton(10);
  ExpectRecordedOnce();
}

}  // namespace
}  // namespace ledgertest
