// Posting the seeded books: every account's balance, one account's period
// balances month by month and the header accounts up the parent chain;
// then every tenth transaction reversed, and one transaction changed with
// its audit entry. Also the journal records one posting writes.
#include <gtest/gtest.h>

#include <map>

#include "data/record_navigation.h"
#include "objects/books.h"
#include "objects/posting_fixture.h"
#include "objects/posted_snapshot.h"
#include "objects/posting.h"
#include "objects/reversal.h"

namespace {

using objectstest::ObjectsTest;

constexpr std::int16_t kAuditType = 40;
// PostAll splits these into updates of 50, so 1000 transactions take 20 updates.
constexpr int kBooksTransactions = 1000;
constexpr int kTransactionsPerUpdate = 50;

// Generated books are shared by the suite, but each case works on its own copy: CreateAccounts
// takes that copy by address and the cases then look account ids up in it, and such ids hold only
// for the company file of that case. A case posts through Post or PostAll, keeps its own map of
// expected cents in step with every reversal or change, and compares the two with CheckBalances.
class PostingBooks : public ObjectsTest {
 protected:
  // The books are generated once for the suite.
  static void SetUpTestSuite() {
    booksFolder_ = new TempFolder;
    // When generating fails, generated_ stays empty and the size checks in SetUp stop every case,
    // naming the script.
    if (books::Generate(kBooksTransactions, booksFolder_->Path())) generated_ = books::Read(booksFolder_->Path());
  }
  static void TearDownTestSuite() {
    delete booksFolder_;
    booksFolder_ = nullptr;
  }

  void SetUp() override {
    ObjectsTest::SetUp();
    books_ = generated_;
    ASSERT_EQ(books_.accounts.size(), 61u) << books::ScriptPath();
    ASSERT_EQ(books_.transactions.size(), static_cast<std::size_t>(kBooksTransactions));
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    EndUpdate();
  }

  // Posts one transaction and gives the id of its first line. The caller must have an update open.
  // A completion is hung on the header between building and posting, and has to live until
  // PostTransactionLines returns.
  std::int32_t Post(const books::Transaction& t, TransactionCompletion* completion = nullptr) {
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    books::MakeTransaction(books_, t, &header, &lines);
    header->completion = completion;
    std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    return first;
  }

  void PostAll() {
    for (std::size_t i = 0; i < books_.transactions.size(); ++i) {
      if (i % kTransactionsPerUpdate == 0) {
        ASSERT_TRUE(BeginUpdate());
      }
      // Kept in step with the books: firstLines_[i] belongs to books_.transactions[i], which the
      // reversal and the change rely on.
      firstLines_.push_back(Post(books_.transactions[i]));
      // Closes the update after i = 49, 99 and so on. The second condition closes a last batch
      // that is not full; at i = 999 both hold, and the update is still ended once.
      if (i % kTransactionsPerUpdate == kTransactionsPerUpdate - 1 || i + 1 == books_.transactions.size()) EndUpdate();
    }
  }

  // Every detail account against its expected balance, every header
  // account against the sum of the accounts below it.
  void CheckBalances(const std::map<std::string, std::int64_t>& expected) {
    for (const auto& [name, cents] : expected) {
      EXPECT_EQ(books::Cents(books::AccountBalance(books_.ids.at(name))), cents) << name;
    }
    for (const books::Account& a : books_.accounts) {
      if (!a.header) continue;
      std::int64_t sum = 0;
      for (const auto& [name, cents] : expected) {
        // The name must start with the header's full path and a colon, so "Assets" takes in
        // "Assets:Current Assets:Checking Account" at whatever depth but not a sibling whose name
        // merely begins with the same letters.
        if (name.rfind(a.name + ":", 0) == 0) sum += cents;
      }
      EXPECT_EQ(books::Cents(books::AccountBalance(a.id)), sum) << a.name;
    }
  }

  static inline TempFolder* booksFolder_ = nullptr;
  static inline books::Books generated_;
  books::Books books_;
  // Filled by PostAll only; a case that posts through Post alone leaves it empty.
  std::vector<std::int32_t> firstLines_;
};

// The steps build on each other: the expected map left by the reversals is the starting point for
// the changed transaction, so their order matters.
TEST_F(PostingBooks, BalancesPeriodsReversalAndAChangeWithItsAuditEntry) {
  PostAll();
  CheckBalances(books_.expected);

  // One account month by month: 2024 is the previous fiscal year, 2025 the
  // current one, 2023 counts as earlier years.
  const std::string checking = "Assets:Current Assets:Checking Account";
  std::map<std::int32_t, std::int64_t> byField;
  for (const books::Transaction& t : books_.transactions) {
    DateRec rec;
    DayNumberToDateRec(t.date, &rec);
    std::int32_t month = rec.month;
    std::int32_t year = rec.year;
    // 2106 gathers everything before 2024. March 2024 gives 2106 + 3 = 2109 and March 2025 gives
    // 2119 + 3 = 2122, so the two years fill 2107 to 2118 and 2120 to 2131.
    std::int32_t field = year < 2024 ? 2106 : year == 2024 ? 2106 + month : 2119 + month;
    for (const books::Split& s : t.splits) {
      if (s.account == checking) byField[field] += s.cents;
    }
  }
  // The range also covers 2119, 2132 and 2133, which the formula above never yields; byField gives
  // 0 for them, so the account must hold nothing there.
  for (std::int32_t field = 2106; field <= 2133; ++field) {
    EXPECT_EQ(books::Cents(books::AccountBalance(books_.ids.at(checking), account::AmountOffset(field))), byField[field])
        << "period field " << field;
  }

  // Reverse every tenth transaction.
  std::map<std::string, std::int64_t> expected = books_.expected;
  ASSERT_TRUE(BeginUpdate());
  for (std::size_t i = 0; i < firstLines_.size(); i += 10) {
    UnpostTransaction(true, false, firstLines_[i]);
    // Split cents are signed, so subtracting them takes out debits and credits alike.
    for (const books::Split& s : books_.transactions[i].splits) expected[s.account] -= s.cents;
  }
  EndUpdate();
  CheckBalances(expected);
  EXPECT_EQ(GetTransactionFirstLine(firstLines_[0]), 0);

  // Change one: snapshot, unpost, post the new version with its amounts
  // doubled; the snapshot writes the audit entries of the change.
  SetFlag(kPrefAuditTrail, 1);
  // Not a multiple of ten, so this transaction is still posted after the reversals above.
  const std::size_t changed = 11;
  std::int32_t auditsBefore = GetRecordCount(kAuditType);
  ASSERT_TRUE(BeginUpdate());
  PostedTransaction snapshot;
  // Has to come before the unposting, while the old version can still be read from the journal.
  snapshot.Load(firstLines_[changed]);
  ASSERT_TRUE(snapshot.IsValid());
  UnpostTransaction(true, false, firstLines_[changed]);
  books::Transaction doubled = books_.transactions[changed];
  for (books::Split& s : doubled.splits) {
    s.cents *= 2;
    // Here s.cents is already doubled, so half of it is the original amount. A split of 5000
    // becomes 10000, and the balance, which already holds the first 5000, grows by 5000.
    expected[s.account] += s.cents / 2;
  }
  std::int32_t newFirst = Post(doubled, &snapshot);
  EndUpdate();
  EXPECT_TRUE(snapshot.IsBoundTo(newFirst));
  CheckBalances(expected);
  EXPECT_EQ(GetRecordCount(kAuditType) - auditsBefore, static_cast<std::int32_t>(doubled.splits.size()))
      << "one amount entry per changed line";
}

TEST_F(PostingBooks, JournalRecordsOfOneTransaction) {
  books::Transaction t{DayNumberOf(2025, 3, 15), "GJ0123456789", "Office move", {}};
  // Positive cents become the debit line and negative cents the credit line, in the order of the
  // splits.
  t.splits = {{"Expenses:Rent", 5000}, {"Assets:Current Assets:Checking Account", -5000}};
  ASSERT_TRUE(BeginUpdate());
  std::int32_t first = Post(t);
  EndUpdate();
  std::vector<std::int32_t> ids = TransactionLineIds(first);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], first);
  const std::uint8_t* debit = UseRecord(kRecordTypeJournal, ids[0]);
  const std::uint8_t* credit = UseRecord(kRecordTypeJournal, ids[1]);
  EXPECT_EQ(GetField<std::int32_t>(debit, journal::kSetId), GetField<std::int32_t>(credit, journal::kSetId));
  // Line numbers count from 0, so the second line carries 1.
  EXPECT_EQ(GetField<std::int32_t>(credit, journal::kLineNumber), 1);
  EXPECT_FALSE(journal::IsCredit(debit));
  EXPECT_TRUE(journal::IsCredit(credit));
  // The amount is stored without a sign, 5000 cents as 50.0; the side is kept apart and read
  // through IsCredit.
  EXPECT_EQ(GetField<double>(credit, journal::kAmount), 50.0);
  EXPECT_STREQ(reinterpret_cast<const char*>(debit + journal::kReference), "GJ0123456") << "9 characters kept";
  EXPECT_EQ(GetField<std::int16_t>(debit, journal::kPeriod), 3);
  EXPECT_EQ(GetField<std::int16_t>(debit, journal::kYearIndex), 1);
  // Both records are given back before the transaction is loaded and purged; the debit and credit
  // pointers must not be used from here on.
  ReleaseRecord(kRecordTypeJournal, ids[0]);
  ReleaseRecord(kRecordTypeJournal, ids[1]);

  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  // Given the second line's id on purpose: the whole transaction must come back, from its first
  // line, whichever line is named.
  LoadPostedTransaction(ids[1], &header, &lines, nullptr);
  ASSERT_EQ(LineCount(lines), 2);
  EXPECT_EQ(header->date, t.date);
  EXPECT_STREQ(header->memo, "Office move");
  EXPECT_EQ(lines[0].debit, 50.0);
  EXPECT_EQ(lines[1].credit, 50.0);
  EXPECT_EQ(lines[1].account, books_.ids.at("Assets:Current Assets:Checking Account"));
  FreeTransaction(&header, &lines);

  ASSERT_TRUE(BeginUpdate());
  // With false as the first argument the journal lines go but the account balances stay, unlike
  // the reversals of the other case, which pass true. One line's id is enough to remove both
  // lines.
  UnpostTransaction(false, false, ids[1]);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), 0);
  EXPECT_EQ(books::AccountBalance(books_.ids.at("Expenses:Rent")), 50.0) << "a purge leaves the balances";
}

}  // namespace
