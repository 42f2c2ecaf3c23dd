// The e-mail addresses of a card's addresses and the pop-up list of them.
#include "shell/card_email.h"

#include <gtest/gtest.h>

#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// Checks how e-mail addresses are read from a card, listed and stored back on it. Each test starts
// from MakeCard, which leaves address 1 with a record but no e-mail, address 2 with no record and
// address 3 with the given e-mail. What the user would reply to the question before storing comes
// from datatest::alertAnswer.
class CardEmailTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
  }
  // A card whose address 1 has no e-mail and whose address 3 has one.
  std::int32_t MakeCard(const char* email) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, kKindCustomerCard, &card);
    const std::int32_t first = SetType18Text(1, kRecordTypeCard, card, 0, "1 Main St");
    const std::int32_t third = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, 0, email);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    PutField<std::int32_t>(record, card_text::kAddressIds, first);
    // The ids are four-byte integers in a row, so address n lies 4 * (n - 1) bytes on: 8 for
    // address 3.
    PutField<std::int32_t>(record, card_text::kAddressIds + 8, third);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
};

TEST_F(CardEmailTest, AddressesAndTheirChoices) {
  const std::int32_t card = MakeCard("ada@example.com");
  EXPECT_EQ(EmailOfCardAddress(card, 3, 1), "ada@example.com");
  // 0 and 6 lie just outside the five addresses; 1 and 2 are valid but have nothing to give.
  for (std::int32_t n : {0, 1, 2, 6}) EXPECT_EQ(EmailOfCardAddress(card, n, 1), "") << n;
  EXPECT_EQ(EmailOfCardAddress(0, 3, 1), "");
  const std::vector<std::string> choices = BuildEmailAddressChoices(card, 0);
  ASSERT_EQ(choices.size(), 5u);
  EXPECT_EQ(choices[0], "Address 1: ");
  EXPECT_EQ(choices[2], "Address 3: ada@example.com");
  // The limit counts the label too: "Address 3: " takes 11 of the 14 characters, which leaves 3
  // for "ada".
  EXPECT_EQ(BuildEmailAddressChoices(card, 14)[2], "Address 3: ada");
}

TEST_F(CardEmailTest, TypedAddressIsStoredOnlyWhenTheUserAgrees) {
  const std::int32_t card = MakeCard("ada@example.com");
  datatest::alertAnswer = 2;
  EXPECT_FALSE(StoreEmailOnCard("new@example.com", card, 1, 1));
  EXPECT_EQ(EmailOfCardAddress(card, 1, 1), "");
  datatest::alertAnswer = 1;
  // With the answer now 1, a false result below cannot come from a refusal, and the emptied list
  // shows that no question was asked.
  datatest::alertsShown.clear();
  EXPECT_FALSE(StoreEmailOnCard("ada@example.com", card, 3, 1));  // unchanged: no question
  EXPECT_FALSE(StoreEmailOnCard("x@example.com", card, 6, 1));
  EXPECT_TRUE(datatest::alertsShown.empty());
  EXPECT_TRUE(StoreEmailOnCard("new@example.com", card, 1, 1));
  EXPECT_TRUE(StoreEmailOnCard("two@example.com", card, 2, 1));  // a new address record
  EXPECT_EQ(EmailOfCardAddress(card, 1, 1), "new@example.com");
  EXPECT_EQ(EmailOfCardAddress(card, 2, 1), "two@example.com");
  EXPECT_EQ(EmailOfCardAddress(card, 3, 1), "ada@example.com");
}

}  // namespace
