// Faults of recording a general journal entry, each at its boundary: a
// refused account leaves no mark that aborts a later update; a changed
// entry emptied of its lines is refused rather than silently removed; the
// jobs question is asked before the file is locked; a record refused
// because another program holds the lock leaves the file and the window as
// they were, and recording again records the entry once; so does a changed
// entry whose recording fails after its stored lines were taken out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/journal_fixture.h"
#include "objects/document_numbers.h"
#include "objects/posted_snapshot.h"
#include "sys/ticks.h"

namespace ledgertest {
namespace {

using GeneralJournalFaultsTest = JournalWindowTest;

TEST_F(GeneralJournalFaultsTest, ARefusedAccountLeavesTheNextUpdateAlone) {
  const std::int32_t header = Make(0, 1500, true);
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Header refused");
  TypeAndTab(Number(header));
  EXPECT_EQ(GeneralJournal_Line(0)->account, 0) << "a header account is not taken";
  EXPECT_FALSE(UpdateAbortMark) << "the refusal marks no update";
  ProgramFailureFlag = 0;
  ClearAppEventQueues();
  ASSERT_TRUE(w->EditErase());
  TypeEntry(w, "", "3/15/2025", "Transfer", {{bank_, 25}, {receivable_, -25}});
  // A mark left outside any update (by any refusal) is cleared when the
  // next update begins, so the recording is not aborted for it.
  UpdateAbortMark = true;
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  EXPECT_EQ(Balance(bank_), 25);
  EXPECT_EQ(Reference(RecordedEntries()[0]), "GJ000001");
  EXPECT_EQ(GetNextDocumentNumber(kDocumentJournal), 2) << "every part of the recording was kept";
}

TEST_F(GeneralJournalFaultsTest, AChangedEntryEmptiedOfEveryLineIsRefusedAndDeletedOnlyAsADeletion) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  ASSERT_EQ(GetNextDocumentNumber(kDocumentJournal), 2);
  w = Open(first);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  for (std::int32_t line = 0; line < 2; ++line) {
    ASSERT_TRUE(w->EditCell(line, kColumnAccountNumber));
    TypeAndTab("");
  }
  EXPECT_EQ(GeneralJournal().totalDebit, 0);
  JournalAlerts().clear();
  ClickButton(30);
  EXPECT_FALSE(JournalAlerts().empty()) << "refused with its message";
  EXPECT_EQ(RecordedEntries(), std::vector<std::int32_t>{first}) << "the stored entry is untouched";
  EXPECT_EQ(Balance(rent_), 500);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  // Deleting it takes the deletion's path: the entry goes and its number,
  // the last issued, is given back.
  ProgramFailureFlag = 0;
  ASSERT_TRUE(w->EditErase());
  EXPECT_TRUE(RecordedEntries().empty());
  EXPECT_EQ(Balance(rent_), 0);
  EXPECT_EQ(GetNextDocumentNumber(kDocumentJournal), 1);
}

// Turning the preference that lets recorded transactions be changed over
// while a stored entry is shown is no conflict with another user: the entry
// stays in the window, shown as it may now be handled, without a message.
TEST_F(GeneralJournalFaultsTest, TurningTheChangesPreferenceOverShowsTheEntryAgainWithoutAConflict) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  w = Open(first);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  struct Turn {
    std::int32_t allowed;
    std::int32_t mode;
  };
  for (const Turn turn : {Turn{0, kEntryRecordedLocked}, Turn{1, kEntryRecordedChangeable}}) {
    JournalAlerts().clear();
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, turn.allowed);
    EndUpdate();
    Settle();
    EXPECT_TRUE(JournalAlerts().empty()) << "no message, preference " << turn.allowed;
    ASSERT_NE(FindWindowSlot(kGeneralJournalKind), -1) << "the journal stays open, preference " << turn.allowed;
    Focus();
    EXPECT_EQ(GeneralJournal_Mode(), turn.mode);
    EXPECT_EQ(GeneralJournalState().recordId, first);
    EXPECT_EQ(GeneralJournal_Line(0)->debit, 500);
  }
}

std::int32_t nestingAtQuestion = -1;
std::int16_t AnswerAndNoteLock(std::int16_t alertId) {
  nestingAtQuestion = GetUpdateNesting();
  return RecordJournalAlert(alertId);
}

struct JobQuestionCase {
  std::int16_t answer;
  std::size_t recorded;
};

TEST_F(GeneralJournalFaultsTest, TheJobsQuestionIsAskedBeforeTheFileIsLocked) {
  SetFlag(953, 1);
  const JobQuestionCase cases[] = {{2, 0u}, {1, 1u}};
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  SetAlertResponder(AnswerAndNoteLock);
  TypeEntry(w, "", "3/15/2025", "No jobs", {{rent_, 80}, {bank_, -80}});
  for (const JobQuestionCase& c : cases) {
    nestingAtQuestion = -1;
    JournalAnswer() = c.answer;
    ProgramFailureFlag = 0;
    ClickButton(10);
    EXPECT_EQ(nestingAtQuestion, 0) << "asked while the file was locked";
    EXPECT_EQ(RecordedEntries().size(), c.recorded);
    if (c.answer == 2) {
      EXPECT_EQ(EditColumn(), kColumnJob) << "No goes back to the line's job";
      EXPECT_EQ(GeneralJournal().currentLine, 0);
    }
  }
}

// The other program: opens the company file shared, takes the data-file
// lock, writes the "locked" mark and holds the lock until "release" appears.
TEST(JournalLockHolder, HoldsTheLockUntilReleased) {
  if (datatest::HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the lock test";
  const std::string dir = datatest::HelperFolder();
  datatest::OpenAsOtherProgram(dir);
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_TRUE(LockDataFile());
  std::fclose(std::fopen((dir + "/locked").c_str(), "w"));
  while (!std::filesystem::exists(dir + "/release")) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  UnlockDataFile();
  CloseCompanyFile();
  ExitDataEngine();
}

// A clock that moves on 2 milliseconds a reading, so the wait for the lock
// runs out at once.
std::uint64_t virtualMs = 0;
std::uint64_t VirtualClock() { return virtualMs += 2; }

TEST_F(GeneralJournalFaultsTest, ARecordRefusedForTheLockLeavesFileAndWindowAsTheyWereAndARetryRecordsOnce) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  w = Open(first);
  ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
  TypeAndTab(Number(payable_));
  ASSERT_TRUE(GeneralJournal().changed);

  const pid_t holder = datatest::SpawnHelper("JournalLockHolder.HoldsTheLockUntilReleased", dir_);
  ASSERT_NE(holder, 0);
  while (!std::filesystem::exists(dir_ + "/locked")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  sys::SetTickSource(VirtualClock);
  JournalAnswer() = 2;  // the lock alert: stop waiting
  ClickButton(30);
  sys::SetTickSource(nullptr);
  std::fclose(std::fopen((dir_ + "/release").c_str(), "w"));
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_FALSE(JournalAlerts().empty()) << "the lock wait was shown";
  EXPECT_EQ(RecordedEntries(), std::vector<std::int32_t>{first});
  EXPECT_EQ(Balance(bank_), -500);
  EXPECT_EQ(Balance(payable_), 0);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable) << "the window keeps the changed entry";
  EXPECT_EQ(GeneralJournalState().recordId, first);
  EXPECT_EQ(GeneralJournal_Line(1)->account, payable_);
  EXPECT_TRUE(GeneralJournal().changed);

  JournalAnswer() = 1;
  ProgramFailureFlag = 0;
  ClickButton(30);
  ASSERT_EQ(RecordedEntries().size(), 1u) << "recorded once, replacing the stored entry";
  EXPECT_EQ(Balance(bank_), 0);
  EXPECT_EQ(Balance(payable_), -500);
  EXPECT_EQ(Balance(rent_), 500);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew);
}

// The window's copy of a changed entry whose last step of the recording
// (its audit entries, written after the stored lines were taken out and
// the new ones posted) fails once and aborts the update.
class CopyFailingOnce : public PostedTransaction {
 public:
  explicit CopyFailingOnce(std::int32_t lineId) : PostedTransaction(lineId) {}
  void Finish() override {
    PostedTransaction::Finish();
    if (failures_++ == 0) MarkUpdateForAbort();
  }

 private:
  int failures_ = 0;
};

TEST_F(GeneralJournalFaultsTest, AChangeFailingAfterItsLinesWereTakenOutKeepsTheWindowAndARetryRecordsOnce) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  w = Open(first);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
  TypeAndTab(Number(payable_));
  ASSERT_TRUE(GeneralJournal().changed);
  GeneralJournal().editingCopy = std::make_unique<CopyFailingOnce>(first);

  ClickButton(30);
  EXPECT_EQ(RecordedEntries(), std::vector<std::int32_t>{first}) << "the stored entry is exactly as it was";
  EXPECT_EQ(Reference(first), "GJ000001");
  EXPECT_EQ(Balance(bank_), -500);
  EXPECT_EQ(Balance(payable_), 0);
  EXPECT_EQ(Balance(rent_), 500);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable) << "the window keeps the changed entry";
  EXPECT_EQ(GeneralJournalState().recordId, first);
  ASSERT_NE(GeneralJournal().editingCopy, nullptr) << "and its copy";
  EXPECT_EQ(GeneralJournal_Line(1)->account, payable_);

  ProgramFailureFlag = 0;
  ClickButton(30);
  ASSERT_EQ(RecordedEntries().size(), 1u) << "recorded once, replacing the stored entry";
  EXPECT_EQ(Reference(RecordedEntries()[0]), "GJ000001");
  EXPECT_EQ(Balance(bank_), 0);
  EXPECT_EQ(Balance(payable_), -500);
  EXPECT_EQ(Balance(rent_), 500);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew);
}

}  // namespace
}  // namespace ledgertest
