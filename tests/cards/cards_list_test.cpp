// The cards list's rows: the tab, the search as it is typed and the
// filters decide which cards record list 22 holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/cards_list.h"
#include "cards/contact_log.h"
#include "cards_fixture.h"
#include "data/text_records.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace datatest {
namespace {

// Builds record list 22 from real cards and compares its rows with the ids expected for each
// setting of the global CardsList. SetUp makes two customers, a supplier-side card and an
// employee, and only Brill gets an address, a telephone number and identifiers, so the filters
// have one card to find. A test changes CardsList and then calls Rows(), which builds the list
// afresh; the typed-search test instead lets CardsList_SearchAsTyped change the rows and uses
// Rows() as the yardstick.
class CardsListTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    CardsList_ResetState();
    RegisterCardsListCases();
    acme_ = MakeCard(1, "Acme Tools", "C-1");
    brill_ = MakeCard(1, "Brill Bakery", "C-2");
    parts_ = MakeCard(2, "Acme Parts", "V-1");
    std::int32_t hopper = 0;
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&hopper, 3, "Hopper", "E-1", true, false, false);
    std::uint8_t* card = UseCard(hopper);
    CardRecord_StoreFirstName(card, "Grace");
    ReleaseCard(hopper);
    // Comes after the first name is written and the card released, as the sort name is worked out
    // from the card's id.
    Card_StoreSortName(hopper);
    card = UseCard(brill_);
    // The returned address id owns the telephone text and also goes into the card below, which
    // ties the number to Brill.
    const std::int32_t address = SetType18Text(4, kRecordTypeCard, brill_, 0, "90210");
    SetType18Text(7, kRecordTypeCard, brill_, address, "555-0100");
    PutField<std::int32_t>(card, card::kAddressBase, address);
    // 0x5 sets bits 0 and 2, so a filter of 0x1 finds this card and one of 0x2 does not.
    PutField<std::uint32_t>(card, card::kIdentifiers, 0x5);
    ReleaseCard(brill_);
    EndUpdate();
    hopper_ = hopper;
  }
  void TearDown() override {
    FreeAllRecordLists();
    CardsTest::TearDown();
  }
  // Frees the list before building it, so that no rows of earlier settings remain, and returns a
  // copy that outlasts the next rebuild.
  std::vector<std::int32_t> Rows() {
    FreeRecordList(kCardsListRows);
    BuildRecordList(kCardsListRows);
    const std::int32_t* block = RecordListBlock(kCardsListRows);
    return std::vector<std::int32_t>(block, block + RecordListCount(kCardsListRows));
  }
  std::int32_t acme_ = 0, brill_ = 0, parts_ = 0, hopper_ = 0;
};

// Parts comes before acme_ because "Acme Parts" sorts before "Acme Tools", whatever order they
// were made in. No personal card exists, so tab 4 is empty.
TEST_F(CardsListTest, TabsShowTheirCardsInNameOrder) {
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{parts_, acme_, brill_, hopper_}));
  CardsList.tab = 1;
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{acme_, brill_}));
  CardsList.tab = 3;
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{hopper_}));
  CardsList.tab = 4;
  EXPECT_TRUE(Rows().empty());
}

// Mode 1 finds the text anywhere in the name and mode 0 only at its start: "parts" finds Acme
// Parts in mode 1 and nothing in mode 0. "a" finds the employee through Grace, as Hopper has no a.
TEST_F(CardsListTest, TheSearchNarrowsTheListAsItIsTyped) {
  CardsList.searchField = 1;
  struct Step {
    const char* typed;
    std::int32_t mode;
    std::vector<std::int32_t> rows;
  } steps[] = {
      {"a", 1, {parts_, acme_, brill_, hopper_}},
      {"acm", 1, {parts_, acme_}},
      {"acme t", 1, {acme_}},
      {"parts", 1, {parts_}},
      {"parts", 0, {}},
      {"ACME", 0, {parts_, acme_}},
  };
  for (const Step& s : steps) {
    CardsList.searchText = s.typed;
    CardsList.matchMode = s.mode;
    EXPECT_EQ(Rows(), s.rows) << s.typed << " " << s.mode;
  }
  CardsList.matchMode = 1;
  CardsList.searchField = 0;
  CardsList.searchText = "gra";
  EXPECT_EQ(Rows(), std::vector<std::int32_t>{hopper_}) << "first names of individuals";
  CardsList.searchField = 2;
  CardsList.searchText = "v-";
  EXPECT_EQ(Rows(), std::vector<std::int32_t>{parts_});
  CardsList.searchField = 3;
  CardsList.searchText = "0100";
  EXPECT_EQ(Rows(), std::vector<std::int32_t>{brill_}) << "telephone numbers of the addresses";
}

// "acme p" extends the text before it, but "gr" does not, so rows dropped earlier must come back;
// "" must bring back the whole list.
TEST_F(CardsListTest, TypedSearchesGiveTheRowsOfAFullBuild) {
  CardsList.searchField = 1;
  Rows();
  for (const char* typed : {"a", "ac", "acm", "acme p", "gr", "zz", ""}) {
    CardsList_SearchAsTyped(typed);
    const std::int32_t* block = RecordListBlock(kCardsListRows);
    // Copied before Rows() is called, since that frees the list the block belongs to.
    const std::vector<std::int32_t> typedRows(block, block + RecordListCount(kCardsListRows));
    EXPECT_EQ(typedRows, Rows()) << typed;
  }
  CardsList.searchField = 2;
  CardsList_SearchAsTyped("c-");
  EXPECT_EQ(RecordListCount(kCardsListRows), 2);
}

// The postcode 90210 lies within 90000 to 90299 but above 90209. Cards without an address drop out
// while a range is set.
TEST_F(CardsListTest, FiltersApplyToEveryTab) {
  CardsList.identifierSet = 0x1;
  EXPECT_EQ(Rows(), std::vector<std::int32_t>{brill_});
  CardsList.identifierSet = 0x2;
  EXPECT_TRUE(Rows().empty());
  CardsList.identifierSet = 0;
  CardsList.postcodeFrom = "90000";
  CardsList.postcodeTo = "90299";
  EXPECT_EQ(Rows(), std::vector<std::int32_t>{brill_});
  CardsList.postcodeTo = "90209";
  EXPECT_TRUE(Rows().empty());
}

// The contact dates: the last contact is the card's newest entry and must
// lie before the date; a follow-up date set on any entry, not after the
// date, counts; a card with no entries passes neither.
TEST_F(CardsListTest, TheContactDatesFilterOnTheNewestEntryAndAnyFollowUp) {
  // An empty entry as the second argument means there is no earlier state, so a new entry is
  // recorded.
  const auto log = [](std::int32_t card, std::int32_t date, std::int32_t recontact) {
    ContactLogEntry entry;
    entry.card = card;
    entry.date = date;
    entry.recontact = recontact;
    entry.notes = "Called";
    ASSERT_TRUE(ContactLog_Record(&entry, ContactLogEntry{}));
  };
  log(acme_, 2460000, 2460050);  // an older entry's follow-up
  log(acme_, 2460030, 0);
  log(brill_, 2460010, 2460020);
  log(parts_, 2460040, 0);
  // A zero switches that filter off. With 2460020 and 2460050 acme_ fails although its older entry
  // is early enough, because its newest is dated 2460030.
  struct Case {
    std::int32_t before, by;
    std::vector<std::int32_t> rows;
  } cases[] = {
      {2460031, 0, {acme_, brill_}},
      {2460030, 0, {brill_}},
      {2460041, 0, {parts_, acme_, brill_}},
      {0, 2460020, {brill_}},
      {0, 2460050, {acme_, brill_}},
      {0, 2460019, {}},
      {2460031, 2460050, {acme_, brill_}},
      {2460020, 2460050, {brill_}},
  };
  for (const Case& c : cases) {
    CardsList.lastContactBefore = c.before;
    CardsList.recontactBy = c.by;
    EXPECT_EQ(Rows(), c.rows) << c.before << " " << c.by;
  }
}

}  // namespace
}  // namespace datatest
