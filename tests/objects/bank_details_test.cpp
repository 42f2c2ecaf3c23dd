// Bank account details: validation codes, account counts, the deposit split
// record of a paycheck; the text scrambler; stored chains rewritten in place.
#include <gtest/gtest.h>

#include "data/record_navigation.h"
#include "objects/bank_details.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/stored_chains.h"
#include "objects/text_scrambler.h"

namespace {

using objectstest::ObjectsTest;

// Leaves the amount at its default; a test that needs one sets it afterwards.
BankAccountEntry Entry(const char* branch, const char* number, std::int32_t kind, double value) {
  BankAccountEntry e;
  e.branchCode = branch;
  e.accountNumber = number;
  e.splitKind = kind;
  e.splitValue = value;
  return e;
}

TEST(BankDetailsValidate, FirstProblemFound) {
  struct Case {
    const char* name;
    std::vector<BankAccountEntry> entries;
    std::int32_t code;
  };
  // Percentages may add up to 100 at most: 60 and 50 make 110 and give code 10, while a fixed 500
  // beside 60 percent is not counted. In the case with two gaps, entry 2's missing number gives
  // code 5 before entry 3's missing branch is reached.
  const Case cases[] = {
      {"one account of 100 percent", {Entry("1", "2", kSplitPercentage, 100)}, 0},
      {"100.01 percent", {Entry("1", "2", kSplitPercentage, 100.01)}, 10},
      {"60 and 50 percent", {Entry("1", "2", kSplitPercentage, 60), Entry("1", "2", kSplitPercentage, 50)}, 10},
      {"60 percent and a fixed 500", {Entry("1", "2", kSplitPercentage, 60), Entry("1", "2", kSplitFixed, 500)}, 0},
      {"entry 2 lacks its number before entry 3 its branch",
       {Entry("1", "2", kSplitPercentage, 10), Entry("1", "", kSplitPercentage, 10), Entry("", "2", kSplitRemainder, 0)},
       5},
      {"no accounts", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankDetails details(0);
    // The count is set directly because SetAccountCount ignores 0, which the case without accounts
    // needs.
    details.count = static_cast<std::int32_t>(c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) details.entries[i] = c.entries[i];
    EXPECT_EQ(details.Validate(), c.code);
  }
}

// Starting from 0, neither 4 nor 0 moves the count. Setting 3 also assigns split kinds: the middle
// account gets a percentage and the last takes the remainder.
TEST(BankDetailsCount, OutsideOneToThreeChangesNothing) {
  BankDetails details(0);
  details.SetAccountCount(4);
  details.SetAccountCount(0);
  EXPECT_EQ(details.count, 0);
  details.SetAccountCount(3);
  EXPECT_EQ(details.count, 3);
  EXPECT_EQ(details.entries[1].splitKind, kSplitPercentage);
  EXPECT_EQ(details.entries[2].splitKind, kSplitRemainder);
}

TEST(TextScrambler, RoundTripsAndNeverMakesAZeroByte) {
  std::string all;
  // Starts at 0x20, so the input itself holds no zero byte. The first 200 characters, 0x20 to
  // 0xE7, stay under the 255 at which the 300-character text below is cut.
  for (int c = 0x20; c <= 0xFF; ++c) all += static_cast<char>(c);
  std::string scrambled = ScrambleCString(all.substr(0, 200));
  EXPECT_EQ(scrambled.size(), 200u);
  EXPECT_NE(scrambled, all.substr(0, 200));
  EXPECT_EQ(UnscrambleCString(scrambled), all.substr(0, 200));
  EXPECT_EQ(ScrambleCString(std::string(300, 'a')).size(), 255u);
  EXPECT_EQ(ScrambleCString(""), "");
}

class DepositAndChains : public ObjectsTest {};

// Packs two accounts, saves them from a journal line and loads them by the returned id. The second
// account keeps its stored 150, and the first comes back with 250.00, the total without its sign.
TEST_F(DepositAndChains, DepositSplitRecordLoadsBackWithTheTotal) {
  BankDetails details(0);
  details.count = 2;
  details.entries[0] = Entry("021000021", "12345", kSplitPercentage, 40);
  details.entries[1] = Entry("011000015", "67890", kSplitRemainder, 0);
  details.entries[1].amount = 150;
  PackedBankDetails packed;
  details.Pack(&packed);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t line = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &line);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  // The card is set only on the journal line. The loaded object is built with 1 yet ends with 77,
  // so the card travels from the line through the saved record.
  PutField<std::int32_t>(r, journal::kCard, 77);
  std::int32_t id = DepositSplitRecord_Save(&packed, r, false);
  // The line stays in use until the save is done, since the save is handed its image.
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();
  ASSERT_NE(id, 0);
  BankDetails loaded(1);
  loaded.LoadFromDepositRecord(id, -250.00);
  EXPECT_EQ(loaded.cardId, 77);
  EXPECT_EQ(loaded.count, 2);
  EXPECT_EQ(loaded.entries[0].branchCode, "021000021");
  EXPECT_EQ(loaded.entries[1].accountNumber, "67890");
  EXPECT_EQ(loaded.entries[1].amount, 150);
  EXPECT_EQ(loaded.entries[0].amount, 250.00);
  EXPECT_EQ(loaded.total, -250.00);
}

TEST_F(DepositAndChains, AChainRewrittenShorterKeepsItsFirstRecords) {
  StoredTransaction stored;
  // Longer than the stored name field: 31 of the 40 characters come back from byte 88.
  stored.name = std::string(40, 'N');
  stored.sourceKind = 19;
  for (int i = 0; i < 5; ++i) {
    Lines_Insert(&stored.lines, i);
    stored.lines[i].debit = i + 1;
  }
  ASSERT_TRUE(BeginUpdate());
  std::int32_t first = StoreTransactionChain(0, stored);
  EndUpdate();
  ASSERT_NE(first, 0);
  EXPECT_EQ(GetRecordCount(8), 5);
  // Deleting index 3 twice removes the fourth and fifth lines, because the fifth moves down to
  // index 3 after the first deletion.
  for (int i = 0; i < 2; ++i) Lines_Delete(&stored.lines, 3);
  ASSERT_TRUE(BeginUpdate());
  // Passing the old first id rewrites the chain in place. The same id comes back, so references to
  // the chain stay valid, and the two surplus records are removed, taking the count from 5 to 3.
  EXPECT_EQ(StoreTransactionChain(first, stored), first);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(8), 3);
  const std::uint8_t* r = UseRecord(8, first);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 88)), std::string(31, 'N'));
  ReleaseRecord(8, first);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecordChain8(first);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(8), 0);
  // The lines were built without a header, so a null header is passed and the call serves to free
  // the lines.
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &stored.lines);
}

}  // namespace
