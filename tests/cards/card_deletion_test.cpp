// Card deletion: each reference refuses with its own message, the history
// question lets the user stop, and a deleted card leaves none of its
// records nor any reference to it behind.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "cards/card_deletion.h"
#include "cards/card_terms.h"
#include "cards_fixture.h"
#include "payroll/payroll_year_records.h"
#include "cards/card_type_change.h"
#include "data/text_records.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "data/text_records.h"
#include "objects/card_updates.h"

namespace datatest {
namespace {

// Tests the check that decides whether a card may be deleted and the deletion that follows it.
// Alerts are routed to RecordMessage, which notes their number and text and replies with
// alertAnswer, so a test chooses the user's answer beforehand and reads afterwards what was shown.
// CanDeleteCard gives the verdict, its second argument deciding whether alerts appear, while
// AskAndDeleteCard goes on to remove the card and what hangs on it. A refusal sets
// ProgramFailureFlag, which the tests put back to 0 before a later step relies on it.
std::vector<std::string> messages;

// The parameter text is copied at once, before another alert can replace it. Number and text are
// added together, but messages is also cleared on its own inside tests, so the two lists need not
// have the same length.
std::int16_t RecordMessage(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  messages.emplace_back(GetParamText(0).c_str());
  return alertAnswer;
}

class CardDeletionTest : public CardsTest {
 protected:
  // The list of messages is shared by the whole file and outlives each test object, so it is
  // emptied here. The responder goes in after the base set-up so that this one is in force when
  // the test starts.
  void SetUp() override {
    CardsTest::SetUp();
    messages.clear();
    SetAlertResponder(RecordMessage);
  }
  // Expected texts are fetched by item number from the string list, so the tests fix which message
  // is chosen and not how it is worded.
  static std::string Message(std::int16_t item) { return GetIndString(kCardMessages, item).c_str(); }

  // A card history record of the card, as posting keeps them.
  void AddHistory(std::int32_t card) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(card_history::kRecordType, card_history::kKind, &id);
    std::uint8_t* record = UseRecordAtLeast(card_history::kRecordType, id, 128);
    PutField<std::int32_t>(record, 16, card);
    PutField<std::int16_t>(record, 20, 2025);
    ReleaseRecord(card_history::kRecordType, id);
    EndUpdate();
  }
};

// One way in which a record can name a card: with the card's id at the given offset, deletion must
// be refused with the message numbered item. The size must reach past the offset, which is why the
// row with 772 asks for 816 bytes and not 256.
struct ReferenceCase {
  const char* what;
  std::int32_t cardType;
  std::int16_t recordType;
  std::int16_t kind;
  int offset;
  std::int16_t item;
  int size;
};

// The message depends on more than the record type. Type 32, kind 59, offset 72 gives 262 for a
// vendor but 263 for an employee, and kind 220 at the same offset gives 317.
const ReferenceCase kReferences[] = {
    {"journal line", 1, 7, 10, 48, 238, 256},
    {"pay line", 3, 8, 41, 36, 239, 256},
    {"recurring sale", 1, 21, 30, 32, 251, 256},
    {"recurring pay", 3, 21, 30, 36, 251, 256},
    {"sale", 1, 15, 22, 88, 227, 256},
    {"job", 1, 13, 0, 772, 258, 816},
    {"customer slip", 1, 32, 60, 76, 264, 256},
    {"purchase", 2, 15, 23, 88, 228, 256},
    {"supplied item", 2, 5, 0, 100, 240, 560},
    {"vendor slip", 2, 32, 59, 72, 262, 256},
    {"salesperson", 3, 15, 22, 92, 230, 256},
    {"employee slip", 3, 32, 59, 72, 263, 256},
    {"timesheet", 3, 32, 220, 72, 317, 256},
};

TEST_F(CardDeletionTest, EachReferenceRefusesWithItsMessage) {
  for (const ReferenceCase& c : kReferences) {
    SCOPED_TRACE(c.what);
    const std::int32_t card = MakeCard(c.cardType, c.what);
    const std::int32_t referrer = MakeReferrer(c.recordType, c.kind, c.offset, card, c.size);
    messages.clear();
    ProgramFailureFlag = 0;
    EXPECT_FALSE(CanDeleteCard(card, true));
    EXPECT_EQ(ProgramFailureFlag, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Message(c.item));
    ProgramFailureFlag = 0;
    EXPECT_FALSE(CanDeleteCard(card, false));
    EXPECT_EQ(messages.size(), 1u) << "a silent check shows nothing";
    ProgramFailureFlag = 0;
    ASSERT_TRUE(BeginUpdate());
    // Once the referrer is gone the same card must be deletable, which proves that the refusal
    // came from this record and nothing else.
    DeleteRecord(c.recordType, referrer);
    EndUpdate();
    EXPECT_TRUE(CanDeleteCard(card, true));
  }
}

TEST_F(CardDeletionTest, ATaxCodeNamingTheCardRefuses) {
  const std::int32_t card = MakeCard(2, "Revenue Office");
  MakeReferrer(30, 0, 48, card);
  EXPECT_FALSE(CanDeleteCard(card, true));
  ASSERT_EQ(messages.size(), 1u);
  // The text is searched and not compared whole, so the message may carry more than item 274.
  EXPECT_NE(messages[0].find(Message(274)), std::string::npos);
  ProgramFailureFlag = 0;
}

// A stored line's kind is the transaction it makes (16-bit at 82): the
// standard pay's (40) does not refuse, another's does.
TEST_F(CardDeletionTest, APayLineOfKind40DoesNotRefuse) {
  const std::int32_t card = MakeCard(3, "Hopper");
  // The 11 is the kind of the stored record itself and stays the same; what the loop changes is
  // the value at 82, first 40 and then 22, on one and the same line.
  const std::int32_t line = MakeReferrer(8, 11, 36, card);
  for (const auto& [kind, deletable] : {std::pair<std::int16_t, bool>{40, true}, {22, false}}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecordAtLeast(8, line, 256), 82, kind);
    ReleaseRecord(8, line);
    EndUpdate();
    ProgramFailureFlag = 0;
    EXPECT_EQ(CanDeleteCard(card, false), deletable);
  }
  ProgramFailureFlag = 0;
}

// A new employee of a company whose payroll is set up with standard pay
// can be deleted: its standard pay goes with it (every such employee was
// refused as having pay or time records).
TEST_F(CardDeletionTest, ANewEmployeeWithItsStandardPayCanBeDeleted) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t salary = 0;
  NewRecord(kRecordTypePayrollCategory, payroll_category::kWages, &salary);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, salary, payroll_category::kFullSize);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kWages);
  PutFieldText(r, payroll_category::kName, "Base Salary", payroll_category::kNameLength);
  ReleaseRecord(kRecordTypePayrollCategory, salary);
  SetCompanyLong(kCompanyPayrollIdCOffset, 647, salary);
  SetCompanyFlagBit(kPrefPayrollYearSetUp, 1);
  SetCompanyFlagBit(kPrefPayrollYearSetUp + 1, 1);
  EndUpdate();
  PayrollAvailable = true;
  // Payroll is switched on just while the employee is made, because that is when the standard pay
  // is built. The category, its company field and both flag bits have to be in place by then.
  const std::int32_t hired = MakeCard(3, "Lee");
  PayrollAvailable = false;
  // Without standard pay the check below would pass for want of any pay record, so its presence is
  // asserted first.
  ASSERT_NE(Card_GetStandardPayChain(hired), 0);
  messages.clear();
  EXPECT_TRUE(CanDeleteCard(hired, true));
  EXPECT_TRUE(messages.empty());
  ProgramFailureFlag = 0;
}

TEST_F(CardDeletionTest, HistoryIsAskedAboutAndTheSecondAnswerKeepsTheCard) {
  const std::int32_t card = MakeCard(1, "Acme");
  AddHistory(card);
  // Answer 2 stops the deletion and answer 1 lets it go on, so the card and its history survive
  // the first call and are both gone after the second.
  alertAnswer = 2;
  EXPECT_FALSE(AskAndDeleteCard(card));
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{1700});
  EXPECT_TRUE(Exists(kRecordTypeCard, card));
  ProgramFailureFlag = 0;
  EXPECT_FALSE(CanDeleteCard(card, false)) << "a silent check refuses a card with history";
  ProgramFailureFlag = 0;
  alertAnswer = 1;
  EXPECT_TRUE(AskAndDeleteCard(card));
  EXPECT_FALSE(Exists(kRecordTypeCard, card));
  EXPECT_EQ(GetRecordCount(card_history::kRecordType), 0);
}

TEST_F(CardDeletionTest, DeletionLeavesNoRecordNorReferenceBehind) {
  const std::int32_t employee = MakeCard(3, "Hopper");
  const std::int32_t customer = MakeCard(1, "Acme");
  const std::int32_t other = MakeCard(1, "Brill");
  ASSERT_TRUE(BeginUpdate());
  // These terms belong to the customer, who outlives the employee's deletion, so the terms records
  // are counted only after the customer has been deleted too.
  TermsValues own{4, 0, 15, 0.0, 0.0};
  Card_SetTermsRecord(customer, FindOrCreateTermsRecord(own));
  Card_SetLinkedCard(customer, employee);
  Card_SetLinkedCard(other, employee);
  SetDefaultSalespersonCard(employee);
  std::uint8_t* record = UseCard(employee);
  Card_SetTextItem(record, 1, 5859, "Notes");
  Card_SetSecondTextItem(record, 1, 6148, "More");
  Card_SetBankDetailItem(record, 10, 6158, "021000021");
  Card_SetFourthTextItem(record, 1, 6193, "Moved away");
  ReleaseCard(employee);
  Card_AddContactLogEntry(employee, 2460000, "Called");
  EndUpdate();
  AddHistory(employee);
  const std::int32_t textsBefore = GetRecordCount(kRecordTypeText2);
  // Four text items on the employee and the text of one contact log entry: 4 + 1 = 5. The count
  // shows that they all exist before the deletion has to clear them.
  EXPECT_EQ(textsBefore, 5);
  EXPECT_TRUE(AskAndDeleteCard(employee));
  EXPECT_EQ(GetRecordCount(kRecordTypeText2), 0) << "the payment details text goes with the card";
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 0);
  EXPECT_EQ(GetRecordCount(card_history::kRecordType), 0);
  EXPECT_EQ(GetDefaultSalespersonCard(), 0);
  // Both cards that linked to the employee remain, and their link must be 0 and not an id that no
  // longer has a card.
  for (std::int32_t card : {customer, other}) EXPECT_EQ(Field<std::int32_t>(card, card::kLinkedCard), 0);
  ASSERT_TRUE(AskAndDeleteCard(customer));
  EXPECT_EQ(GetRecordCount(terms::kRecordType), 0) << "the customer's own terms had no other user";
}

// A vendor's year record and its text go when the vendor is deleted or
// becomes another type of card.
TEST_F(CardDeletionTest, AVendorsYearRecordGoesWithTheVendor) {
  // Two ways in which a vendor can stop being one. Each must leave the same result, so both run
  // through the same body with a new vendor.
  const std::function<bool(std::int32_t)> ends[] = {
      [](std::int32_t vendor) { return AskAndDeleteCard(vendor); },
      [](std::int32_t vendor) { return ChangeCardType(vendor, 0); },
  };
  for (const auto& end : ends) {
    const std::int32_t vendor = MakeCard(2, "Orchard Supply");
    ASSERT_TRUE(BeginUpdate());
    // Despite its name this takes a vendor as well, and gives the id of a card_year_record.
    const std::int32_t year = Employee_GetPayrollRecord(vendor);
    // The length asked for ends right after the 4-byte text id, the last field this test writes.
    std::uint8_t* record = UseRecordAtLeast(card_year_record::kRecordType, year, card_year_record::kText + 4);
    ASSERT_NE(record, nullptr);
    const std::int32_t text = SetType2Text(1, card_year_record::kRecordType, year, 0, "Form notes");
    PutField<std::int32_t>(record, card_year_record::kText, text);
    ReleaseRecord(card_year_record::kRecordType, year);
    EndUpdate();
    ASSERT_NE(text, 0);
    EXPECT_TRUE(end(vendor));
    EXPECT_EQ(GetRecordCount(card_year_record::kRecordType), 0);
    EXPECT_FALSE(Exists(kRecordTypeText2, text));
  }
}

}  // namespace
}  // namespace datatest
