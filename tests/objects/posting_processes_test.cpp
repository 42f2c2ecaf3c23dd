// Posting from real programs on one company file: a program killed in the
// middle of posting leaves each transaction wholly present or wholly
// absent; two programs posting to the same accounts lose nothing and see
// each other's balances; two programs recording documents at the same time
// never record the same number.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "objects/document_numbers.h"
#include "objects/posted_snapshot.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

using datatest::HelperFolder;
using datatest::OpenAsOtherProgram;
using datatest::SpawnHelper;
using objectstest::ObjectsTest;

constexpr std::int16_t kAuditType = 40;
// Per program: two programs posting 25 transactions of 3.00 bring the asset account to 150.00.
constexpr int kConcurrentTransactions = 25;
constexpr int kNumberedDocuments = 15;
constexpr double kTransactionTotal = 3.00;

// Creates the file empty. Its mere existence is the signal another program waits for.
void Touch(const std::string& path) { std::fclose(std::fopen(path.c_str(), "w")); }

// The two accounts every program posts to: the first asset and the first
// income account on account index 2.
std::int32_t FirstAccountOfClass(std::int16_t classification) {
  // The key is the classification's two bytes as they lie in memory, and just those two bytes are
  // compared.
  std::uint8_t key[2];
  std::memcpy(key, &classification, 2);
  return FindRecordId(kRecordTypeAccount, 2, key, 2, kRelationEqual);
}
// The classifications 0 and 3 are the ones PostingPrograms gives the accounts it creates, so both
// lookups find a record in its company file.
std::int32_t AssetAccount() { return FirstAccountOfClass(0); }
std::int32_t IncomeAccount() { return FirstAccountOfClass(3); }

// Posts one three-line transaction in its own update, with a snapshot
// that writes the new transaction's audit entry.
void PostOne(const std::string& reference) {
  // Numberer calls this with an update of its own already open, so this one must also work nested
  // inside another.
  ASSERT_TRUE(BeginUpdate());
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = DayNumberOf(2025, 5, 2);
  header->sourceKind = 19;
  header->secondKind = 19;
  // A reference too long for the field is cut to fit and still ends in a zero byte.
  std::snprintf(header->reference, sizeof header->reference, "%s", reference.c_str());
  PostedTransaction snapshot;
  // Nothing is loaded into the snapshot, as there is no earlier version; the flag is set by hand
  // instead.
  snapshot.SetChangedFlag(true);
  header->completion = &snapshot;
  TransactionLine* lines = nullptr;
  for (int i = 0; i < 3; ++i) Lines_Insert(&lines, i);
  // Two of the three lines go to the same account, 1.00 and 2.00 against the credit of 3.00, so a
  // half-written transaction would show both in the line count and in the balances.
  lines[0].account = AssetAccount();
  lines[0].debit = 1.00;
  lines[1].account = AssetAccount();
  lines[1].debit = 2.00;
  lines[2].account = IncomeAccount();
  lines[2].credit = kTransactionTotal;
  PostTransactionLines(header, &lines, TransactionCurrency{});
  FreeTransaction(&header, &lines);
  EndUpdate();
}

// Brings a helper program to the state the fixture has: company file open, session registered and
// settings read, so that its postings follow the preferences stored by the fixture.
void OpenAsPoster(const std::string& dir) {
  OpenAsOtherProgram(dir);
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ReloadCompanySettings();
}

double Balance(std::int32_t accountId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  // Copied out before the release, after which the record pointer must not be used.
  double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, accountId);
  return balance;
}

// The other programs.
TEST(Poster, PostsUntilKilled) {
  // In an ordinary run there is no helper folder and the test is skipped; without this the loop
  // below would never end.
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as another program of the posting tests";
  std::string dir = HelperFolder();
  OpenAsPoster(dir);
  for (int i = 0;; ++i) {
    PostOne("K" + std::to_string(i));
    // By now six transactions, K0 to K5, have been posted. The loop goes on after the signal, so
    // that the kill strikes a program still at work.
    if (i == 5) Touch(dir + "/posting");
  }
}

TEST(Poster, PostsItsShareAndSeesTheOthers) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as another program of the posting tests";
  std::string dir = HelperFolder();
  OpenAsPoster(dir);
  for (int i = 0; i < kConcurrentTransactions; ++i) PostOne("C" + std::to_string(i));
  // 2 * 25 * 3.00 = 150.00. The amounts are whole numbers, which a double holds exactly, so
  // comparing with == and != is sound here.
  const double all = 2 * kConcurrentTransactions * kTransactionTotal;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits for the other program's share, which may be committed later than this one's. The limit
  // of 30 seconds turns a lost posting into a failed check rather than an endless wait.
  while (Balance(AssetAccount()) != all && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Balance(AssetAccount()), all) << "the other program's postings are seen after their commit";
  CloseCompanyFile();
  ExitDataEngine();
}

TEST(Numberer, RecordsItsDocuments) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as another program of the posting tests";
  OpenAsPoster(HelperFolder());
  for (int i = 0; i < kNumberedDocuments; ++i) {
    // The number is proposed outside the update, as a window shows it.
    std::string number = FormatNextDocumentNumber(kDocumentJournal);
    // Leaves the other program time to take the number just proposed, so that the claim has real
    // conflicts to settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ASSERT_TRUE(BeginUpdate());
    // The number goes in by address and is read again afterwards: what is posted is the number as
    // the claim leaves it, not necessarily the one proposed. Claim, posting and the advance of the
    // next number share one update.
    ASSERT_EQ(ClaimDocumentNumber(kDocumentJournal, &number, true), 1);
    PostOne(number);
    // Takes the number just recorded, not the one to follow: after 30 the next number is expected
    // to be 31.
    SetNextDocumentNumber(kDocumentJournal, number.c_str());
    EndUpdate();
  }
  CloseCompanyFile();
  ExitDataEngine();
}

// Prepares the company file that the helper programs open through dir_: one asset and one income
// account, with the audit trail on. These must be committed before a helper is started, since
// PostOne looks the accounts up by classification.
class PostingPrograms : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t classification : {0, 3}) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kLevel, 1);
      PutField<std::int16_t>(r, account::kDetail, 1);
      ReleaseRecord(kRecordTypeAccount, id);
    }
    SetPreferenceFlag(kPrefAuditTrail, 1);
    EndUpdate();
  }

  // Collects a helper program's end. With expectSuccess it must have exited by itself with status
  // 0, so a failed check inside the helper also fails the test here; a program killed by a signal
  // has no exit status to judge.
  static void Wait(pid_t pid, bool expectSuccess) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (expectSuccess) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  // The journal as sets: set id -> line count, and each account's sum.
  void ReadJournal(std::map<std::int32_t, int>* sets, std::map<std::int32_t, double>* sums,
                   std::set<std::string>* references) {
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      std::int32_t id = RecordImageId(r);
      ++(*sets)[GetField<std::int32_t>(r, journal::kSetId)];
      double& sum = (*sums)[GetField<std::int32_t>(r, journal::kAccount)];
      // Rounded after each line so that binary fractions do not build up and the sum can be
      // compared exactly with the stored balance.
      sum = RoundToDecimals(2, sum + journal::SignedAmount(r));
      // One reference per set, taken from its first line. Two sets with the same number leave the
      // set of references smaller than the map of sets.
      if (GetField<std::int32_t>(r, journal::kLineNumber) == 0) {
        references->insert(reinterpret_cast<const char*>(r + journal::kReference));
      }
      ReleaseRecord(kRecordTypeJournal, id);
    }
  }
};

TEST_F(PostingPrograms, AKilledProgramLeavesEachTransactionWholeOrAbsent) {
  std::int32_t auditsBefore = GetRecordCount(kAuditType);
  pid_t poster = SpawnHelper("Poster.PostsUntilKilled", dir_);
  ASSERT_NE(poster, 0);
  while (!std::filesystem::exists(dir_ + "/posting")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The poster keeps running meanwhile, so the kill falls at an arbitrary point of its work.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  kill(poster, SIGKILL);
  Wait(poster, false);

  // Closed and opened again so that the checks look at the company as it opens after the kill, not
  // at what this program held before.
  CloseCompanyFile();
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  std::map<std::int32_t, int> sets;
  std::map<std::int32_t, double> sums;
  std::set<std::string> references;
  ReadJournal(&sets, &sums, &references);
  // The signal file appears only after six transactions, so at least six sets must be there.
  ASSERT_GT(sets.size(), 5u);
  for (const auto& [setId, lines] : sets) EXPECT_EQ(lines, 3) << "set " << setId;
  EXPECT_EQ(Balance(AssetAccount()), sums[AssetAccount()]);
  EXPECT_EQ(Balance(IncomeAccount()), sums[IncomeAccount()]);
  // Ties balances to whole transactions: 40 sets, for example, must give exactly 120.00.
  EXPECT_EQ(Balance(AssetAccount()), kTransactionTotal * static_cast<double>(sets.size()));
  EXPECT_EQ(GetRecordCount(kAuditType) - auditsBefore, static_cast<std::int32_t>(sets.size()))
      << "one audit entry per recorded transaction";
}

TEST_F(PostingPrograms, TwoProgramsPostingAtOnceLoseNothing) {
  // Both programs run the same helper and use the same references, C0 to C24; only the balances
  // count here.
  pid_t first = SpawnHelper("Poster.PostsItsShareAndSeesTheOthers", dir_);
  pid_t second = SpawnHelper("Poster.PostsItsShareAndSeesTheOthers", dir_);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  Wait(first, true);
  Wait(second, true);
  EXPECT_EQ(Balance(AssetAccount()), 2 * kConcurrentTransactions * kTransactionTotal);
  // Credits lower a balance, so income ends at -150.00, the mirror of the asset account.
  EXPECT_EQ(Balance(IncomeAccount()), -2 * kConcurrentTransactions * kTransactionTotal);
}

TEST_F(PostingPrograms, TwoProgramsNeverRecordTheSameDocumentNumber) {
  pid_t first = SpawnHelper("Numberer.RecordsItsDocuments", dir_);
  pid_t second = SpawnHelper("Numberer.RecordsItsDocuments", dir_);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  Wait(first, true);
  Wait(second, true);
  // Takes in what the two programs reported before the journal and the next number are read.
  ProcessMultiUserEvents();
  std::map<std::int32_t, int> sets;
  std::map<std::int32_t, double> sums;
  std::set<std::string> references;
  ReadJournal(&sets, &sums, &references);
  EXPECT_EQ(sets.size(), static_cast<std::size_t>(2 * kNumberedDocuments));
  EXPECT_EQ(references.size(), sets.size()) << "every recorded number is different";
  // 30 documents numbered without a gap from 1 leave 31 as the next number.
  EXPECT_EQ(GetNextDocumentNumber(kDocumentJournal), 2 * kNumberedDocuments + 1);
}

}  // namespace
