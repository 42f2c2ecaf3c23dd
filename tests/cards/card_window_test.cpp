// The card window's copy: recorded as a new card, read back, changed and
// recorded again, with the type change and the credit limit checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_codes.h"
#include "cards/card_creation.h"
#include "cards/card_terms.h"
#include "cards/card_window.h"
#include "cards_fixture.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace datatest {
namespace {

class CardWindowCopyTest : public CardsTest {};

// Runs one card through the whole round trip: a copy filled by hand becomes a record, the record
// is loaded into a second copy, and that copy, changed, is written over the same record.
TEST_F(CardWindowCopyTest, ANewCardIsRecordedFromTheCopyAndReadBack) {
  CardCopy copy;
  copy.typeIndex = 0;
  copy.rule = 3;
  copy.texts = {{kCardNameField, "Acme Tools"}, {kCardIdField, "C-100"},   {kStreetField, "12 Main Street"},
                {kCityField, "Springfield"},    {kPostcodeField, "62701"}, {kTermsDaysField, "15"},
                {kDiscountField, "2.00"},       {kCreditLimitField, "2,500.00"}, {kNotesField, "Pays on time"}};
  // Zero asks RecordCardCopy for a new card, and the call writes the new ID back here. The second
  // call below passes that ID, so it changes this card.
  std::int32_t card = 0;
  ASSERT_TRUE(RecordCardCopy(&card, copy)) << ProgramFailureFlag << " card " << card;
  ASSERT_NE(card, 0);
  EXPECT_EQ(Card_GetName(card), sys::CString("Acme Tools"));
  EXPECT_EQ(Card_GetCardId(card), sys::CString("C-100"));
  // The typed text "2,500.00" is parsed with its grouping comma and stored as 2500.0; loading
  // formats it again without the comma, as "2500.00".
  EXPECT_EQ(Field<double>(card, card::kCreditLimit), 2500.0);
  // The card's kTerms field holds the ID of its terms, so they are read through that ID. Under
  // rule 3 the typed "15" lands in days2.
  TermsValues terms;
  ASSERT_TRUE(ReadTermsValues(Field<std::int32_t>(card, card::kTerms), &terms));
  EXPECT_EQ(terms.rule, 3);
  EXPECT_EQ(terms.days2, 15);
  EXPECT_EQ(terms.discount, 2.0);
  CardCopy loaded;
  ASSERT_TRUE(LoadCardCopy(card, &loaded));
  EXPECT_EQ(loaded.texts[kCityField], "Springfield");
  EXPECT_EQ(loaded.texts[kNotesField], "Pays on time");
  EXPECT_EQ(loaded.texts[kCreditLimitField], "2500.00");
  // As an individual, the card's name field serves as the last name: "Lovelace" and "Ada" give the
  // display name "Lovelace, Ada". Type index 3 turns the stored card into kPersonal.
  loaded.individual = true;
  loaded.typeIndex = 3;
  loaded.texts[kCardNameField] = "Lovelace";
  loaded.texts[kFirstNameField] = "Ada";
  ASSERT_TRUE(RecordCardCopy(&card, loaded));
  EXPECT_EQ(Card_GetType(card), card::kPersonal);
  EXPECT_EQ(Card_GetDisplayName(card), sys::CString("Lovelace, Ada"));
  // The city was not touched in the loaded copy, so it must survive the change of type and name.
  EXPECT_EQ(GetType18Text(2, Field<std::int32_t>(card, card::kAddressBase)), sys::CString("Springfield"));
}

TEST_F(CardWindowCopyTest, TaxCodesAndPaymentMethodsAreFoundByTheirTexts) {
  // Makes one tax code in an update of its own and returns its ID. It uses EXPECT_TRUE because
  // gtest's ASSERT macros return without a value, which a lambda returning an ID cannot do.
  const auto taxCode = [](const char* code, std::int16_t type) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeTaxCode, 0, &id);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, id, tax_code::kSize);
    PutField<std::int16_t>(record, tax_code::kType, type);
    PutFieldText(record, tax_code::kCode, code, tax_code::kCodeLength);
    ReleaseRecord(kRecordTypeTaxCode, id);
    EndUpdate();
    return id;
  };
  const std::int32_t gst = taxCode("GST", 2);
  const std::int32_t imp = taxCode("IMP", 6);
  const std::int32_t empty = taxCode("CON", tax_code::kConsolidated);
  EXPECT_EQ(FindTaxCodeByCode("GST"), gst);
  EXPECT_EQ(FindTaxCodeByCode("XYZ"), 0);
  // The first argument is the card's type index. Index 0 takes both the type 2 and the type 6
  // code, while index 1 refuses type 6.
  EXPECT_TRUE(CheckCardTaxCode(0, gst));
  EXPECT_TRUE(CheckCardTaxCode(0, imp));
  EXPECT_FALSE(CheckCardTaxCode(1, imp)) << "a vendor refuses an import duty code";
  EXPECT_FALSE(CheckCardTaxCode(3, empty)) << "a consolidated code without components";
  // Cleared so that no failure left by the refused checks reaches the recording steps below.
  ProgramFailureFlag = 0;
  ASSERT_TRUE(BeginUpdate());
  std::int32_t visa = 0;
  NewRecord(20, 146, &visa);
  // The name starts at offset 34, right after the 16-bit value at 32, and its 32 bytes end well
  // inside the 292 requested.
  std::uint8_t* entry = UseRecordAtLeast(20, visa, 292);
  PutField<std::int16_t>(entry, 32, 2);
  PutFieldText(entry, 34, "Visa", 32);
  ReleaseRecord(20, visa);
  EndUpdate();
  EXPECT_EQ(FindPaymentMethodByName("Visa"), visa);
  EXPECT_EQ(FindPaymentMethodByName("Cash"), 0);
  // Fault mended: the name was looked for among entries of another kind than
  // the payment methods that record list 202 (and its lookup) offers.
  InstallRecordListCases();
  FreeRecordList(202);
  BuildRecordList(202);
  // Must stop the test on failure, since the next line reads entry 0 of the list.
  ASSERT_EQ(RecordListCount(202), 1);
  EXPECT_EQ(FindPaymentMethodByName(ListEntry_GetName(RecordListBlock(202)[0]).c_str()), visa);
  CardCopy copy;
  // The copy carries only texts; recording turns "GST" and "Visa" into the IDs of the records made
  // above, and loading turns those IDs back into texts.
  copy.texts = {{kCardNameField, "Acme"}, {kTaxCodeField, "GST"}, {kPaymentMethodField, "Visa"}};
  std::int32_t card = 0;
  ASSERT_TRUE(RecordCardCopy(&card, copy));
  EXPECT_EQ(Field<std::int32_t>(card, card::kTaxCode), gst);
  EXPECT_EQ(Field<std::int32_t>(card, card::kPaymentMethod), visa);
  EXPECT_EQ(Card_GetTextItem(card, card::kItemNameOnCard), sys::CString("Acme")) << "a payment card fills its name";
  CardCopy loaded;
  ASSERT_TRUE(LoadCardCopy(card, &loaded));
  EXPECT_EQ(loaded.texts[kTaxCodeField], "GST");
  EXPECT_EQ(loaded.texts[kPaymentMethodField], "Visa");
}

// A new card given a card ID that another card has is recorded with the
// default ID; the window says so once, after the file is unlocked.
TEST_F(CardWindowCopyTest, ATakenCardIdIsReportedAfterTheUpdate) {
  MakeCard(1, "Acme", "C-100");
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(861, 1);
  EndUpdate();
  // Static storage lets the responder reach the vector without a capture. It outlives the test
  // body, so it is emptied before use in case the test is repeated in one process.
  static std::vector<bool> lockedAtAlert;
  lockedAtAlert.clear();
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    lockedAtAlert.push_back(IsFileLocked() != 0);
    return 1;
  });
  CardCopy copy;
  copy.texts = {{kCardNameField, "Brill"}, {kCardIdField, "C-100"}};
  std::int32_t card = 0;
  // A taken ID is no failure: the call still succeeds, and the card gets "*None" in place of
  // "C-100".
  EXPECT_TRUE(RecordCardCopy(&card, copy));
  ASSERT_NE(card, 0);
  EXPECT_EQ(Card_GetCardId(card), sys::CString("*None"));
  // Comparing the whole vector checks two things at once: a second message would make it longer,
  // and one shown during the update would hold true.
  EXPECT_EQ(lockedAtAlert, std::vector<bool>{false}) << "one message, shown with the file unlocked";
  // Later alerts must not go on filling this test's vector.
  SetAlertResponder(ScriptedAnswer);
}

// A card recorded from a blank window keeps the tax code, credit limit and
// payment method of its side's defaults when those fields were left empty; a typed value
// wins, and clearing a stored card's field still clears it.
TEST_F(CardWindowCopyTest, EmptyFieldsOfANewCardKeepTheCompanyDefaults) {
  ASSERT_TRUE(BeginUpdate());
  // The first argument matches the type index used in the cases below: 5000 for index 0, 700 for
  // index 1.
  SetDefaultCreditLimit(0, 5000.0);
  SetDefaultCreditLimit(1, 700.0);
  SetCompanyLong(244, 609, 31);  // sales tax code
  SetCompanyLong(248, 610, 32);  // purchases tax code
  SetCompanyLong(572, 907, 45);  // customers' payment method
  EndUpdate();
  struct Case {
    std::int32_t typeIndex;
    const char* creditLimit;
    std::int32_t taxCode;
    double limit;
  };
  // A null credit limit means the field is left out of the copy. A typed "0" counts as a value, so
  // it gives 0.0 and not the default 5000.0.
  for (const Case& c : {Case{0, nullptr, 31, 5000.0}, Case{1, nullptr, 32, 700.0}, Case{0, "0", 31, 0.0},
                        Case{1, "250.00", 32, 250.0}}) {
    CardCopy copy;  // as a new card window starts
    copy.typeIndex = c.typeIndex;
    // Keeps the four names distinct: "Card 0", "Card 1", "Card 00" and "Card 1250.00".
    copy.texts[kCardNameField] = "Card " + std::to_string(c.typeIndex) + (c.creditLimit ? c.creditLimit : "");
    if (c.creditLimit != nullptr) copy.texts[kCreditLimitField] = c.creditLimit;
    std::int32_t card = 0;
    ASSERT_TRUE(RecordCardCopy(&card, copy)) << ProgramFailureFlag;
    EXPECT_EQ(Field<std::int32_t>(card, card::kTaxCode), c.taxCode) << copy.texts[kCardNameField];
    EXPECT_EQ(Field<double>(card, card::kCreditLimit), c.limit) << copy.texts[kCardNameField];
    // Only the customers' payment method was set above, so index 1 expects 0.
    EXPECT_EQ(Field<std::int32_t>(card, card::kPaymentMethod), c.typeIndex == 0 ? 45 : 0) << copy.texts[kCardNameField];
  }
  CardCopy copy;
  copy.texts[kCardNameField] = "Acme";
  std::int32_t card = 0;
  ASSERT_TRUE(RecordCardCopy(&card, copy));
  // The card now exists, so empty texts mean something else: on the first call they kept the
  // defaults, on this second one they set the tax code and credit limit to zero.
  copy.texts[kCreditLimitField].clear();
  ASSERT_TRUE(RecordCardCopy(&card, copy));
  EXPECT_EQ(Field<std::int32_t>(card, card::kTaxCode), 0) << "no such tax code record: the stored card's empty text";
  EXPECT_EQ(Field<double>(card, card::kCreditLimit), 0.0);
}

// The refusal must leave nothing behind: the ID stays 0 and the file holds no card record.
TEST_F(CardWindowCopyTest, ACreditLimitOfTenMillionIsNotRecorded) {
  CardCopy copy;
  copy.texts = {{kCardNameField, "Acme"}, {kCreditLimitField, "10000000"}};
  std::int32_t card = 0;
  EXPECT_FALSE(RecordCardCopy(&card, copy));
  EXPECT_EQ(card, 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeCard), 0);
  // Resets the global flag so that this expected failure does not carry over into another test.
  ProgramFailureFlag = 0;
}

}  // namespace
}  // namespace datatest
