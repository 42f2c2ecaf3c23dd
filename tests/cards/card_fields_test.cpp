// The card setters and getters: each stores its own bytes, marks only a
// real change, and the text items create the text record on first use.
#include <gtest/gtest.h>

#include <cstring>

#include "cards/card_fields.h"
#include "cards_fixture.h"
#include "data/text_records.h"
#include "objects/text_scrambler.h"

namespace datatest {
namespace {

// Tests storing and reading the single fields of a card. Names are written straight into the
// card's bytes, most numbers go through setters that take the card's id, and longer texts live in
// a separate record whose id the card holds at kMainText. Many results are read from raw offsets
// and not just through the getters, so a setter writing to the wrong place would show. Changes are
// made between BeginUpdate and EndUpdate, and a pointer from UseCard is used until its ReleaseCard
// and no longer.
class CardFieldsTest : public CardsTest {};

// Each name store clears its own bytes only, cuts the text to them less
// the terminator and leaves every byte around them as it was.
TEST_F(CardFieldsTest, NameStorageClearsOnlyItsOwnBytes) {
  // The length counts the terminator: 31 bytes leave 30 characters, 21 leave 20 and 52 leave 51.
  // The company name shares its bytes with the two personal names, since 31 + 21 = 52 and all of
  // them lie from 16 to 67.
  struct Case {
    const char* what;
    void (*store)(std::uint8_t* card, const char* text);
    int offset, length;
    const char* text;
    const char* stored;
  } cases[] = {
      {"last name", CardRecord_StoreLastName, 16, 31, "King", "King"},
      {"long last name", CardRecord_StoreLastName, 16, 31, "A last name much longer than thirty characters",
       "A last name much longer than t"},
      {"first name", CardRecord_StoreFirstName, 47, 21, "Augusta Ada", "Augusta Ada"},
      {"long first name", CardRecord_StoreFirstName, 47, 21, "Augusta Ada Byron King Lovelace",
       "Augusta Ada Byron Ki"},
      {"company name", CardRecord_StoreCompanyName, 16, 52, "Babbage", "Babbage"},
      {"long company name", CardRecord_StoreCompanyName, 16, 52,
       "Analytical Engines Incorporated of London and Paris, Ltd",
       "Analytical Engines Incorporated of London and Paris"},
  };
  // The marked stretch, bytes 12 to 139, begins before the name fields and ends after them, so a
  // store that strays on either side overwrites a mark.
  constexpr int kFrom = 12, kTo = 140;
  constexpr std::uint8_t kMark = 0x5A;
  const std::int32_t id = MakeCard(4, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* card = UseCard(id);
    // Marked afresh for each row, so that zeros left by the store before cannot pass for those of
    // this one.
    std::memset(card + kFrom, kMark, kTo - kFrom);
    c.store(card, c.text);
    EXPECT_STREQ(reinterpret_cast<char*>(card + c.offset), c.stored);
    for (int at = kFrom; at < kTo; ++at) {
      const bool own = at >= c.offset && at < c.offset + c.length;
      // The text itself is compared above, so the loop checks the rest: bytes outside the field
      // keep the mark, and those from the terminator to the field's end are 0. For "King" at 16
      // the zeros run from 20 to 46.
      const bool text = at < c.offset + static_cast<int>(std::strlen(c.stored));
      if (!own) {
        EXPECT_EQ(card[at], kMark) << "byte " << at;
      } else if (!text) {
        EXPECT_EQ(card[at], 0) << "byte " << at;
      }
    }
    ReleaseCard(id);
    EndUpdate();
  }
}

struct SetterCase {
  const char* name;
  void (*set)(std::int32_t card, std::int32_t value);
  int offset;
  std::int32_t field;
};

// The custom list setter takes a list number as well, so lambdas without captures fix it and still
// fit the plain function pointer: list 9 is stored at 192 and list 14 at 200.
const SetterCase kIdSetters[] = {
    {"tax code", Card_SetTaxCode, 168, 5789},
    {"freight tax code", Card_SetFreightTaxCode, 172, 5790},
    {"account", Card_SetAccount, 184, 5792},
    {"linked card", Card_SetLinkedCard, 188, 5793},
    {"list entry 204", Card_SetListEntry204, 204, 5797},
    {"list entry 208", Card_SetListEntry208, 208, 5798},
    {"payment method", Card_SetPaymentMethod, 232, 5802},
    {"link 396", Card_SetLink396, 396, 6178},
    {"custom list 9", [](std::int32_t c, std::int32_t v) { Card_SetCustomListEntry(c, v, 9); }, 192, 5794},
    {"custom list 14", [](std::int32_t c, std::int32_t v) { Card_SetCustomListEntry(c, v, 14); }, 200, 5796},
};

TEST_F(CardFieldsTest, IdSettersStoreTheirOffsetAndSkipAnEqualValue) {
  const std::int32_t id = MakeCard(1, "Acme");
  for (const SetterCase& c : kIdSetters) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BeginUpdate());
    c.set(id, 77);
    EndUpdate();
    EXPECT_EQ(Field<std::int32_t>(id, c.offset), 77);
    ASSERT_TRUE(BeginUpdate());
    c.set(id, 77);
    // Card id 0 must be passed over, so the 5 may not turn up in the card that holds 77.
    c.set(0, 5);
    EndUpdate();
    EXPECT_EQ(Field<std::int32_t>(id, c.offset), 77);
  }
}

TEST_F(CardFieldsTest, DoubleSettersAndSplits) {
  const std::int32_t id = MakeCard(3, "Hopper");
  ASSERT_TRUE(BeginUpdate());
  Card_SetCreditLimit(id, 2500.5);
  Card_SetPercent272(id, 1.25);
  Card_SetRate216(id, 0.125);
  Card_SetRate224(id, 0.5);
  Card_SetPaymentSplit(id, 1, 60.0);
  // Made in order to be ignored: index 2 still reads 0.0 afterwards and not 10.0, while index 1
  // keeps its 60.0.
  Card_SetPaymentSplit(id, 2, 10.0);
  EndUpdate();
  EXPECT_EQ(Field<double>(id, card::kCreditLimit), 2500.5);
  EXPECT_EQ(Field<double>(id, card::kPercent272), 1.25);
  EXPECT_EQ(Field<double>(id, card::kRate216), 0.125);
  EXPECT_EQ(Field<double>(id, card::kRate224), 0.5);
  EXPECT_EQ(Card_GetPaymentSplit(id, 1), 60.0);
  EXPECT_EQ(Card_GetPaymentSplit(id, 2), 0.0) << "the third share is not set through the window's setter";
}

TEST_F(CardFieldsTest, TextItemsMakeTheirRecordOnceAndScrambleTheCardNumber) {
  const std::int32_t id = MakeCard(1, "Acme");
  // A new card has no text record, so the id is 0 and an item read from it comes back as empty
  // text.
  EXPECT_EQ(Field<std::int32_t>(id, card::kMainText), 0);
  EXPECT_EQ(Card_GetTextItem(id, 1), sys::CString(""));
  ASSERT_TRUE(BeginUpdate());
  EXPECT_FALSE(Card_SetTextItemById(id, 1, 5859, "")) << "empty over empty changes nothing";
  EXPECT_TRUE(Card_SetTextItemById(id, 1, 5859, "Pays on Fridays"));
  std::uint8_t* card = UseCard(id);
  EXPECT_TRUE(Card_SetScrambledTextItem(card, card::kItemCardNumber, 5872, "4111111111111111"));
  // The return value tells whether anything changed. The note is still equal after the card number
  // was stored, so false here also shows that one item does not disturb another.
  EXPECT_FALSE(Card_SetTextItem(card, 1, 5859, "Pays on Fridays"));
  ReleaseCard(id);
  EndUpdate();
  const std::int32_t text = Field<std::int32_t>(id, card::kMainText);
  EXPECT_NE(text, 0);
  EXPECT_EQ(Card_GetTextItem(id, 1), sys::CString("Pays on Fridays"));
  // The plain getter hands back the text as stored, still scrambled; a caller who needs the number
  // has to pass it through UnscrambleCString.
  const sys::CString stored = Card_GetTextItem(id, card::kItemCardNumber);
  EXPECT_NE(stored, sys::CString("4111111111111111"));
  EXPECT_EQ(UnscrambleCString(stored.c_str()), "4111111111111111");
}

TEST_F(CardFieldsTest, GettersByCardType) {
  const std::int32_t customer = MakeCard(1, "Acme");
  const std::int32_t employee = MakeCard(3, "Hopper");
  // A card that is no employee, and id 0, both answer with a frequency of 1, so callers get a
  // usable value and no failure.
  EXPECT_EQ(Employee_GetPayFrequency(customer), 1);
  EXPECT_EQ(Employee_GetPayFrequency(0), 1);
  EXPECT_EQ(Card_GetPaymentKind(employee), 1) << "new employees are paid by check";
  EXPECT_EQ(Card_GetPaymentKindText(employee), sys::CString("Check"));
  EXPECT_EQ(Field<std::int16_t>(employee, card::kTerminationReason), 3);
  EXPECT_EQ(Employee_GetTerminationDate(customer), 0);
  EXPECT_EQ(Card_GetFlagBit(employee, 3), 0);
}

}  // namespace
}  // namespace datatest
