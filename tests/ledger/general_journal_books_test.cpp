// The seeded books typed into the general journal window cell by cell and
// recorded with Record: every account's balance must match the generator's
// expected balances; then some entries are changed, reversed and deleted
// through the window, and balances and audit entries are checked again.
#include <gtest/gtest.h>

#include <map>

#include "core/dates.h"
#include "data/preferences.h"
#include "ledger/journal_fixture.h"
#include "objects/audit_log.h"
#include "objects/books.h"
#include "temp_folder.h"

namespace ledgertest {
namespace {

constexpr int kBooksTransactions = 100;
// The books span several years; the company's fiscal year is 2025, so the
// transactions are typed three days apart from its start (balances do not
// depend on the dates).
constexpr int kDaysApart = 3;

class GeneralJournalBooksTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    ASSERT_TRUE(folder_.Path().size() > 0);
    ASSERT_TRUE(books::Generate(kBooksTransactions, folder_.Path())) << books::ScriptPath();
    books_ = books::Read(folder_.Path());
    ASSERT_EQ(books_.transactions.size(), static_cast<std::size_t>(kBooksTransactions));
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    EndUpdate();
    SetFlag(kPrefAuditTrail, 1);
    expected_ = books_.expected;
    TodayDayNumber = DayNumberOf(2025, 12, 31);
  }
  static std::string DateText(std::size_t index) {
    DateRec rec{};
    DayNumberToDateRec(DayNumberOf(2025, 1, 1) + static_cast<DayNumber>(index) * kDaysApart, &rec);
    return std::to_string(rec.month) + "/" + std::to_string(rec.day) + "/" + std::to_string(rec.year);
  }
  void TypeTransaction(GeneralJournalWindow* w, std::size_t index) {
    const books::Transaction& t = books_.transactions[index];
    std::vector<std::pair<std::int32_t, double>> lines;
    for (const books::Split& split : t.splits) {
      lines.emplace_back(books_.ids.at(split.account), static_cast<double>(split.cents) / 100.0);
    }
    TypeEntry(w, t.number, DateText(index), t.description, lines);
  }
  // Takes a transaction's splits out of the expected balances.
  void Unexpect(const books::Transaction& t) {
    for (const books::Split& split : t.splits) expected_[split.account] -= split.cents;
  }
  void CheckBalances() {
    for (const auto& [name, cents] : expected_) {
      EXPECT_EQ(books::Cents(books::AccountBalance(books_.ids.at(name))), cents) << name;
    }
  }
  static std::int32_t AuditCount() { return GetRecordCount(kRecordTypeAudit); }

  TempFolder folder_;
  books::Books books_;
  std::map<std::string, std::int64_t> expected_;
};

TEST_F(GeneralJournalBooksTest, TypedBooksBalanceAndSurviveChangesReversalsAndDeletions) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  for (std::size_t i = 0; i < books_.transactions.size(); ++i) {
    TypeTransaction(w, i);
    ClickButton(10);
    ASSERT_TRUE(JournalAlerts().empty()) << books_.transactions[i].number << " alert " << JournalAlerts()[0];
  }
  std::vector<std::int32_t> entries = RecordedEntries();
  ASSERT_EQ(entries.size(), books_.transactions.size());
  CheckBalances();

  // Change: the first line of transaction 5 moves to another account.
  const books::Transaction& changed = books_.transactions[5];
  const std::string moved = changed.splits[0].account;
  const std::string other = moved == books_.transactions[0].splits[0].account ? changed.splits[1].account
                                                                              : books_.transactions[0].splits[0].account;
  std::int32_t audits = AuditCount();
  w = Open(entries[5]);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  EXPECT_EQ(GeneralJournal_LineCount(), static_cast<std::int32_t>(changed.splits.size()) + 1);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeAndTab(Number(books_.ids.at(other)));
  ClickButton(30);
  EXPECT_TRUE(JournalAlerts().empty());
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew) << "the open window is back to a new entry";
  expected_[moved] -= changed.splits[0].cents;
  expected_[other] += changed.splits[0].cents;
  CheckBalances();
  EXPECT_GT(AuditCount(), audits) << "the change is audited";
  EXPECT_EQ(RecordedEntries().size(), entries.size()) << "the changed entry replaced the old one";

  // Reverse a locked entry.
  SetFlag(kPrefTransactionsChangeable, 0);
  w = Open(entries[10]);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedLocked);
  ASSERT_TRUE(w->EditErase());
  ClickButton(50);
  Unexpect(books_.transactions[10]);
  CheckBalances();
  EXPECT_EQ(RecordedEntries().size(), entries.size() + 1);
  SetFlag(kPrefTransactionsChangeable, 1);

  // Delete a changeable entry.
  audits = AuditCount();
  w = Open(entries[20]);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  ASSERT_TRUE(w->EditErase());
  Unexpect(books_.transactions[20]);
  CheckBalances();
  EXPECT_EQ(RecordedEntries().size(), entries.size());
  EXPECT_GT(AuditCount(), audits) << "the deletion is audited";
}

}  // namespace
}  // namespace ledgertest
