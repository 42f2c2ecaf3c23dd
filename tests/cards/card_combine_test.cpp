// Combining cards: refused pairs with their codes, and a combination that
// moves every reference over to the kept card and leaves none to the
// removed one anywhere in the file.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "cards/card_combine.h"
#include "cards/card_deletion.h"
#include "cards_fixture.h"
#include "data/record_navigation.h"
#include "objects/card_updates.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"

namespace datatest {
namespace {

// Checks the combining of two cards, from the question asked beforehand to the merged result: the
// difference code, the candidate lists, the refusal codes and CombineCards itself. The tests make
// their cards through the fixture and write card and history bytes between BeginUpdate and
// EndUpdate, releasing each record before the update ends. CountReferences scans the file's
// records for an id; the combination test calls it before the merge, to prove there is something
// to move, and again afterwards, to prove nothing was left.
class CardCombineTest : public CardsTest {
 protected:
  // Every record of the referring types, and every card, that still names
  // the id at one of the offsets where cards are named.
  std::int32_t CountReferences(std::int32_t id) {
    // Each entry pairs a record type with the byte offsets at which its records hold a 32-bit card
    // id. A place not listed here goes uncounted, so a new field that names cards has to be added
    // for the checks against zero to cover it.
    const std::vector<std::tuple<std::int16_t, std::vector<int>>> places = {
        {5, {100}},     {7, {44, 48}},  {8, {36}},  {13, {772}}, {14, {16}},  {15, {88, 92}},
        {21, {32, 36}}, {30, {48}},     {32, {72, 76}}, {12, {16}}, {kRecordTypeCard, {card::kLinkedCard}}};
    std::int32_t count = 0;
    for (const auto& [type, offsets] : places) {
      std::int32_t previous = 0;
      // The walk stops at id 0 and also when NextRecordId gives back the id just visited, so a
      // last record that answers with itself cannot loop for ever.
      for (std::int32_t r = FirstRecordId(type, 1); r != 0 && r != previous; r = NextRecordId(type, 1)) {
        previous = r;
        const std::uint8_t* record = UseRecord(type, r);
        for (int offset : offsets) {
          // The size is tested before the read because records may end before the offset: the id
          // at 772 is read only from a record of at least 776 bytes. A record naming the id at two
          // offsets counts twice.
          if (GetRecordSize(record) >= offset + 4 && GetField<std::int32_t>(record, offset) == id) ++count;
        }
        ReleaseRecord(type, r);
      }
    }
    if (GetDefaultSalespersonCard() == id) ++count;
    return count;
  }
};

// The question asked before combining names what the two set-ups differ
// in: tax code 1, tax ID number 2, account 4, over 12.
TEST_F(CardCombineTest, TheDifferenceCodeAddsWhatTheTwoCardsDifferIn) {
  // Each difference has its own power of two, so no two mixtures share a code: the account alone
  // gives 12 + 4 = 16, all three give 12 + 1 + 2 + 4 = 19.
  const struct {
    bool taxCode, taxId, account;
    std::int32_t code;
  } cases[] = {{false, false, false, 12}, {true, false, false, 13}, {false, true, false, 14},
               {false, false, true, 16},  {true, true, true, 19}};
  for (const auto& c : cases) {
    const std::int32_t keep = MakeCard(1, "Keep");
    const std::int32_t remove = MakeCard(1, "Remove");
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* card = UseCard(remove);
    if (c.taxCode) PutField<std::int32_t>(card, card::kTaxCode, 7);
    if (c.account) PutField<std::int32_t>(card, card::kAccount, 9);
    if (c.taxId) Card_SetTextItem(card, 7, card::FieldId(92), "12-3456789");
    ReleaseCard(remove);
    EndUpdate();
    EXPECT_EQ(CombineCards_DifferenceCode(keep, remove), c.code) << c.code;
  }
  EXPECT_EQ(CombineCards_DifferenceCode(MakeCard(1, "Lone"), 9999), kCombineNoDifference);
}

// Lists 306 and 307 hold the cards of the kept card's type but itself, 306
// only the active ones; with no combine window open they are empty.
TEST_F(CardCombineTest, TheCandidateListsHoldTheKeptCardsKind) {
  InstallSelectionListCases();
  const std::int32_t keep = MakeCard(1, "Acme");
  const std::int32_t active = MakeCard(1, "Acme Ltd");
  const std::int32_t inactive = MakeCard(1, "Acme Old");
  MakeCard(2, "Parts Co");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(inactive);
  PutField<std::int16_t>(card, card::kInactive, 1);
  ReleaseCard(inactive);
  EndUpdate();
  // The list is freed before it is built, so each call reads a fresh result; 307 is built twice,
  // with a kept card and without one.
  const auto ids = [](std::int16_t n) {
    FreeRecordList(n);
    BuildRecordList(n);
    return std::vector<std::int32_t>(RecordListBlock(n), RecordListBlock(n) + RecordListCount(n));
  };
  SetCombineCardsKeptCard(keep);
  EXPECT_EQ(ids(306), std::vector<std::int32_t>({active}));
  EXPECT_EQ(ids(307), std::vector<std::int32_t>({active, inactive}));
  SetCombineCardsKeptCard(0);
  EXPECT_TRUE(ids(307).empty());
}

TEST_F(CardCombineTest, RefusedPairs) {
  const std::int32_t a = MakeCard(1, "Acme");
  const std::int32_t b = MakeCard(1, "Acme Ltd");
  const std::int32_t vendor = MakeCard(2, "Parts Co");
  const std::int32_t employee = MakeCard(3, "Hopper");
  EXPECT_EQ(CheckCardsToCombine(a, a), kCombineSameCard);
  EXPECT_EQ(CheckCardsToCombine(a, vendor), kCombineTypes);
  // These two cards differ in type as well, yet the employee code is expected, so that refusal has
  // to win over the one for unlike types.
  EXPECT_EQ(CheckCardsToCombine(a, employee), kCombineEmployee);
  EXPECT_EQ(CheckCardsToCombine(a, 9999), kCombineMissing);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(a);
  // Done after the checks above, which need an active card. The same pair is then tried both ways
  // round, so the order of the arguments alone decides the answer.
  PutField<std::int16_t>(card, card::kInactive, 1);
  ReleaseCard(a);
  EndUpdate();
  EXPECT_EQ(CheckCardsToCombine(a, b), kCombineKeptInactive);
  EXPECT_EQ(CheckCardsToCombine(b, a), kCombineOk) << "an inactive card may go";
}

// Fault mended: other cards' linked card went on naming the removed card.
TEST_F(CardCombineTest, NoReferenceToTheRemovedCardIsLeft) {
  const std::int32_t keep = MakeCard(1, "Acme");
  const std::int32_t remove = MakeCard(1, "Acme Ltd");
  const std::int32_t other = MakeCard(1, "Brill");
  MakeReferrer(15, 22, 88, remove);
  MakeReferrer(7, 10, 48, remove);
  // This record is given 816 bytes so that the id at 772 fits inside it.
  MakeReferrer(13, 0, 772, remove, 816);
  MakeReferrer(21, 30, 32, remove);
  MakeReferrer(32, 60, 76, remove);
  ASSERT_TRUE(BeginUpdate());
  Card_SetLinkedCard(other, remove);
  Card_AddContactLogEntry(remove, 2460000, "Called");
  std::uint8_t* card = UseCard(remove);
  // Both cards get a balance and a paid count so that the merge has to add and not overwrite:
  // 100.50 + 120.25 = 220.75 and 2 + 3 = 5.
  PutField<double>(card, card::kBalanceBase + 8, 120.25);
  PutField<std::int32_t>(card, card::kPaidCount, 3);
  Card_SetTextItem(card, 1, card::FieldId(84), "Old notes");
  ReleaseCard(remove);
  card = UseCard(keep);
  PutField<double>(card, card::kBalanceBase + 8, 100.50);
  PutField<std::int32_t>(card, card::kPaidCount, 2);
  ReleaseCard(keep);
  EndUpdate();
  // Without this check the test could pass emptily, since a scan that finds nothing before the
  // merge would also find nothing after it.
  ASSERT_GT(CountReferences(remove), 0);
  ASSERT_EQ(CombineCards(keep, remove), kCombineOk);
  EXPECT_FALSE(Exists(kRecordTypeCard, remove));
  EXPECT_EQ(CountReferences(remove), 0);
  EXPECT_EQ(Field<std::int32_t>(other, card::kLinkedCard), keep);
  EXPECT_DOUBLE_EQ(Field<double>(keep, card::kBalanceBase + 8), 220.75);
  EXPECT_EQ(Field<std::int32_t>(keep, card::kPaidCount), 5);
  EXPECT_EQ(GetRecordCount(kRecordTypeText2), 1) << "only the contact log's text is left";
}

TEST_F(CardCombineTest, HistoriesOfTheSameYearAddUp) {
  const std::int32_t keep = MakeCard(2, "Parts Co");
  const std::int32_t remove = MakeCard(2, "Parts Company");
  for (std::int32_t card : {keep, remove}) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(card_history::kRecordType, card_history::kKind, &id);
    std::uint8_t* record = UseRecordAtLeast(card_history::kRecordType, id, 128);
    PutField<std::int32_t>(record, 16, card);
    PutField<std::int16_t>(record, 20, 2025);
    // The fourth of the doubles that start at 24, so byte 48. The two records share the year 2025
    // and must end as one holding 10.10 + 5.05 = 15.15.
    PutField<double>(record, 24 + 8 * 3, card == keep ? 10.10 : 5.05);
    ReleaseRecord(card_history::kRecordType, id);
    EndUpdate();
  }
  ASSERT_EQ(CombineCards(keep, remove), kCombineOk);
  ASSERT_EQ(GetRecordCount(card_history::kRecordType), 1);
  const std::int32_t id = FirstRecordId(card_history::kRecordType, 1);
  const std::uint8_t* record = UseRecord(card_history::kRecordType, id);
  EXPECT_DOUBLE_EQ(GetField<double>(record, 24 + 8 * 3), 15.15);
  EXPECT_EQ(GetField<std::int32_t>(record, 16), keep);
  ReleaseRecord(card_history::kRecordType, id);
}

// A deleted card leaves no reference either.
TEST_F(CardCombineTest, NoReferenceToADeletedCardIsLeft) {
  const std::int32_t employee = MakeCard(3, "Hopper");
  const std::int32_t customer = MakeCard(1, "Acme");
  ASSERT_TRUE(BeginUpdate());
  Card_SetLinkedCard(customer, employee);
  // The default salesperson is read through its own getter and not from the table of offsets, so
  // this covers the second way a card can be named.
  SetDefaultSalespersonCard(employee);
  EndUpdate();
  ASSERT_TRUE(AskAndDeleteCard(employee));
  EXPECT_EQ(CountReferences(employee), 0);
}

}  // namespace
}  // namespace datatest
