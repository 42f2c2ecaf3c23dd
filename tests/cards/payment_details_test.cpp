// Payment methods and details: the payment card details follow the kind of
// the method, a deleted method leaves every card, and the percentage shares
// of a payment never pass 100.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cards/payment_details.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/text_records.h"

namespace datatest {
namespace {

// MakeMethod and ChangeMethod each open and close an update of their own, so the tests call them
// outside their own BeginUpdate and EndUpdate pairs.
class PaymentDetailsTest : public CardsTest {
 protected:
  // A payment method list entry of the entry kind.
  std::int32_t MakeMethod(std::int16_t entryKind) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(20, 146, &id);
    std::uint8_t* record = UseRecordAtLeast(20, id, 292);
    // The kind sits at offset 32 of the entry, and the tests choose it to decide which details a
    // card may keep.
    PutField<std::int16_t>(record, 32, entryKind);
    ReleaseRecord(20, id);
    EndUpdate();
    return id;
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
  // the calling test goes on.
  void ChangeMethod(std::int32_t id, std::int32_t method) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* card = UseCard(id);
    Card_ChangePaymentMethod(card, method);
    ReleaseCard(id);
    EndUpdate();
  }
  // Copies the text into a std::string, so the result outlives the temporary that c_str points
  // into.
  std::string Item(std::int32_t id, std::int16_t item) { return Card_GetTextItem(id, item).c_str(); }
};

TEST_F(PaymentDetailsTest, CardDetailsFollowTheKindOfTheMethod) {
  const std::int32_t visa = MakeMethod(2);
  const std::int32_t cash = MakeMethod(0);
  std::int32_t id = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&id, 1, "Lovelace", "", true, false, false);
  std::uint8_t* card = UseCard(id);
  CardRecord_StoreFirstName(card, "Ada");
  // The first call returns the address id. The second takes it to add the postcode to the same
  // address, and the card must then hold that id for the billing details to be found.
  const std::int32_t address = SetType18Text(1, kRecordTypeCard, id, 0, "12 St James's Square\r\nFloor 2");
  SetType18Text(4, kRecordTypeCard, id, address, "SW1Y 4JH-12345");
  PutField<std::int32_t>(card, card::kAddressBase, address);
  ReleaseCard(id);
  EndUpdate();
  ChangeMethod(id, visa);
  EXPECT_EQ(Item(id, card::kItemNameOnCard), "Ada Lovelace");
  // Only the text before the line break is taken as the billing line.
  EXPECT_EQ(Item(id, card::kItemBillingLine), "12 St James's Square");
  // The postcode is cut to ten characters: the 14 of SW1Y 4JH-12345 become SW1Y 4JH-1.
  EXPECT_EQ(Item(id, card::kItemBillingPostcode), "SW1Y 4JH-1");
  ASSERT_TRUE(BeginUpdate());
  card = UseCard(id);
  // The number and the notes are filled in after the change to the card method, so that the next
  // change has something to clear and something to keep.
  Card_SetScrambledTextItem(card, card::kItemCardNumber, card::FieldId(97), "4111111111111111");
  Card_SetTextItem(card, card::kItemPaymentNotes, card::FieldId(101), "Charge on the 1st");
  ReleaseCard(id);
  EndUpdate();
  ChangeMethod(id, cash);
  for (std::int16_t item : {card::kItemCardNumber, card::kItemNameOnCard, card::kItemBillingLine,
                            card::kItemBillingPostcode}) {
    EXPECT_EQ(Item(id, item), "") << item;
  }
  EXPECT_EQ(Item(id, card::kItemPaymentNotes), "Charge on the 1st");
  ChangeMethod(id, 0);
  EXPECT_EQ(Item(id, card::kItemPaymentNotes), "") << "no method keeps no payment notes";
}

// Fault mended: the cleared cards used to be packed into one notification,
// which overflowed from 37 cards on.
TEST_F(PaymentDetailsTest, DeletingAMethodUsedByManyCardsClearsEachCard) {
  const std::int32_t visa = MakeMethod(3);
  std::vector<std::int32_t> cards;
  ASSERT_TRUE(BeginUpdate());
  // Forty cards put the test above the 37 at which the notification overflowed. Their ids are kept
  // so that each card can be checked after the one clearing call.
  for (int i = 0; i < 40; ++i) {
    std::int32_t id = 0;
    CreateCard(&id, 1, ("Customer " + std::to_string(i)).c_str(), "", false, false, false);
    Card_SetPaymentMethod(id, visa);
    Card_SetTextItemById(id, card::kItemCardNumber, card::FieldId(97), "x");
    cards.push_back(id);
  }
  EndUpdate();
  ASSERT_TRUE(BeginUpdate());
  ClearPaymentMethodFromCards(visa);
  EndUpdate();
  for (std::int32_t id : cards) {
    EXPECT_EQ(Field<std::int32_t>(id, card::kPaymentMethod), 0);
    EXPECT_EQ(Item(id, card::kItemCardNumber), "");
  }
}

// Fault mended: an edit started from the masked number, and any change
// stored the mask as the card number.
TEST_F(PaymentDetailsTest, TheMaskedNumberIsNeverStored) {
  const std::int32_t visa = MakeMethod(2);
  const std::int32_t id = MakeCard(1, "Acme");
  ASSERT_TRUE(BeginUpdate());
  Card_SetPaymentMethod(id, visa);
  std::uint8_t* card = UseCard(id);
  EXPECT_TRUE(Card_StoreCardNumber(card, "4111111111111111"));
  ReleaseCard(id);
  EndUpdate();
  const sys::CString shown = Card_CardNumberForDisplay(id);
  // The mask keeps the last four digits: 16 digits show as twelve asterisks and 1111.
  EXPECT_EQ(shown, sys::CString("************1111"));
  EXPECT_EQ(Card_CardNumberEditText(), sys::CString(""));
  ASSERT_TRUE(BeginUpdate());
  card = UseCard(id);
  // Stands for a user typing a 2 after the mask. The asterisks make the text no card number, so it
  // is refused and the stored number stays.
  EXPECT_FALSE(Card_StoreCardNumber(card, (std::string(shown.c_str()) + "2").c_str()));
  ReleaseCard(id);
  EndUpdate();
  EXPECT_EQ(ProgramFailureFlag, 1);
  // The flag is global and stays set after a refusal, so it is cleared before the test goes on.
  ProgramFailureFlag = 0;
  EXPECT_EQ(Card_CardNumberForDisplay(id), shown) << "the stored number is unchanged";
  EXPECT_NE(Field<std::uint32_t>(id, card::kFlags) & card::kFlagCardDetails, 0u);
}

TEST_F(PaymentDetailsTest, PercentageSharesNeverPassOneHundred) {
  const std::int32_t id = MakeCard(3, "Hopper");
  ASSERT_TRUE(BeginUpdate());
  Card_SetPaymentSplit(id, 0, 50.0);
  std::uint8_t* card = UseCard(id);
  // Shares are doubles, 8 bytes apart, so offset 16 is share 2. With share 0 at 50 and this at 10,
  // share 1 has 40 left.
  PutField<double>(card, card::kPaymentSplit + 16, 10.0);  // the third share, kept by payroll
  ReleaseCard(id);
  EndUpdate();
  struct Case {
    std::int32_t share;
    // The value replaces the share's own stored one in the sum and is not stored by the check. For
    // share 0, 90 passes, since 90 + 0 + 10 is 100, while 40.01 for share 1 gives 100.01 and
    // fails.
    double value;
    bool accepted;
  } cases[] = {{1, 40.0, true}, {1, 40.01, false}, {1, 60.0, false}, {0, 90.0, true}, {0, 100.5, false}};
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    EXPECT_EQ(CheckPaymentSplit(id, c.share, c.value), c.accepted) << c.share << " " << c.value;
    EXPECT_EQ(ProgramFailureFlag, c.accepted ? 0 : 1);
  }
  ProgramFailureFlag = 0;
  ASSERT_TRUE(BeginUpdate());
  card = UseCard(id);
  // The kinds are 16-bit values, so offset 2 is the kind of share 1, and 1 makes it an amount.
  PutField<std::int16_t>(card, card::kPaymentSplitKind + 2, 1);
  ReleaseCard(id);
  EndUpdate();
  EXPECT_TRUE(CheckPaymentSplit(id, 1, 5000.0)) << "an amount share is never limited";
}

// Fault mended: the company's default payment methods had their payment
// types one off, so a check took payment card details and a bank transfer
// none of the bank details.
TEST_F(PaymentDetailsTest, TheDefaultPaymentMethodsCarryTheirPaymentTypes) {
  const struct {
    const char* name;
    std::int32_t kind;
  } expected[] = {{"Cash", 0}, {"Check", 1}, {"Visa", 2}, {"MasterCard", 2}, {"American Express", 2},
                  {"Discover", 2}, {"Bank Transfer", 1}, {"Other", 4}};
  constexpr std::int16_t kDefaultMethods = 592;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // The list holds pairs counted from 1, a name and then its payment type: entry 0 is items 1
    // and 2, entry 7 is items 15 and 16.
    const auto item = static_cast<std::int16_t>(2 * i + 1);
    EXPECT_EQ(std::string(GetIndString(kDefaultMethods, item).c_str()), expected[i].name);
    EXPECT_EQ(std::atoi(GetIndString(kDefaultMethods, item + 1).c_str()), expected[i].kind) << expected[i].name;
  }
}

}  // namespace
}  // namespace datatest
