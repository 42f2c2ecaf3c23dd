// Changes of a card's currency and type: refused while history or records
// depend on the card, each with its message; otherwise the card keeps its
// identity and loses what belonged to its old type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_currency.h"
#include "cards/card_deletion.h"
#include "cards/card_terms.h"
#include "cards/card_type_change.h"
#include "cards_fixture.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/text_records.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"

namespace datatest {
namespace {

constexpr std::int32_t kLocal = 500;
constexpr std::int32_t kEuro = 501;

std::vector<std::string> messages;

std::int16_t RecordMessage(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  messages.emplace_back(GetParamText(0).c_str());
  return alertAnswer;
}

class CardChangesTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    messages.clear();
    SetAlertResponder(RecordMessage);
    MultiCurrencyEnabledHook = []() -> std::int32_t { return 1; };
    LocalCurrencyHook = [](std::int32_t id) -> std::int32_t { return id == 0 || id == kLocal ? 1 : 0; };
  }
  void TearDown() override {
    LocalCurrencyHook = nullptr;
    MultiCurrencyEnabledHook = nullptr;
    CardsTest::TearDown();
  }
  static std::string Message(std::int16_t item) { return GetIndString(kCardMessages, item).c_str(); }
  static std::string HistoryMessage(std::int16_t typeItem, std::int16_t reasonItem) {
    return NewListStringParams2(kCardMessages, 265, Message(typeItem).c_str(), Message(reasonItem).c_str(), "", "")
        .c_str();
  }
};

TEST_F(CardChangesTest, CurrencyChangesOnlyWithoutHistory) {
  struct Case {
    const char* what;
    std::int32_t cardType;
    std::vector<std::tuple<std::int16_t, std::int16_t, int>> records;  // type, kind, offset of the card
    std::string message;
  } cases[] = {
      {"no history", 1, {}, ""},
      {"customer with a sale", 1, {{15, 22, 88}}, HistoryMessage(231, 270)},
      {"vendor with a recurring purchase", 2, {{21, 31, 32}}, HistoryMessage(232, 269)},
      {"journal lines come first", 1, {{15, 22, 88}, {7, 10, 48}}, HistoryMessage(231, 266)},
      {"employee with pay lines", 3, {{8, 41, 36}}, HistoryMessage(233, 267)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t id = MakeCard(c.cardType, c.what);
    for (const auto& [type, kind, offset] : c.records) MakeReferrer(type, kind, offset, id);
    messages.clear();
    const bool changed = ChangeCardCurrency(id, kEuro);
    EXPECT_EQ(changed, c.message.empty());
    EXPECT_EQ(Field<std::int32_t>(id, card::kCurrency), changed ? kEuro : 0);
    if (!c.message.empty()) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], c.message);
    }
    ProgramFailureFlag = 0;
  }
}

TEST_F(CardChangesTest, TheSameCurrencyOrTheLocalOneChangesNothing) {
  const std::int32_t id = MakeCard(1, "Acme");
  EXPECT_FALSE(ChangeCardCurrency(id, kLocal)) << "the local currency is stored as none";
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(ChangeCardCurrency(id, kEuro));
  EXPECT_FALSE(ChangeCardCurrency(id, kEuro));
  EXPECT_TRUE(ChangeCardCurrency(id, kLocal));
  EXPECT_EQ(Field<std::int32_t>(id, card::kCurrency), 0);
}

TEST_F(CardChangesTest, AnEmployeeLinkedByOtherCardsIsAskedFirst) {
  const std::int32_t employee = MakeCard(3, "Hopper");
  const std::int32_t customer = MakeCard(1, "Acme");
  ASSERT_TRUE(BeginUpdate());
  Card_SetLinkedCard(customer, employee);
  EndUpdate();
  alertAnswer = 2;
  EXPECT_FALSE(ChangeCardCurrency(employee, kEuro));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Message(281));
  EXPECT_EQ(Field<std::int32_t>(customer, card::kLinkedCard), employee);
  alertAnswer = 1;
  ProgramFailureFlag = 0;
  EXPECT_TRUE(ChangeCardCurrency(employee, kEuro));
  EXPECT_EQ(Field<std::int32_t>(customer, card::kLinkedCard), 0) << "a local customer loses the foreign link";
}

TEST_F(CardChangesTest, TypeChangeIsRefusedByEachDependentRecord) {
  struct Case {
    const char* what;
    std::int32_t cardType;
    std::int16_t recordType, kind;
    int offset;
    std::int16_t item;
  } cases[] = {
      {"customer with a sale", 1, 15, 22, 88, 227},  {"vendor with a purchase", 2, 15, 23, 88, 228},
      {"customer with a job", 1, 13, 0, 772, 258},   {"vendor supplying an item", 2, 5, 0, 100, 229},
      {"salesperson", 3, 15, 22, 92, 230},           {"recurring sale", 1, 21, 30, 32, 259},
      {"recurring purchase", 2, 21, 31, 32, 260},    {"recurring pay", 3, 21, 30, 36, 261},
      {"tax code authority", 4, 30, 0, 48, 276},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t id = MakeCard(c.cardType, c.what);
    MakeReferrer(c.recordType, c.kind, c.offset, id, c.recordType == 13 ? 816 : 560);
    messages.clear();
    EXPECT_FALSE(ChangeCardType(id, c.cardType == 4 ? 0 : 3));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Message(c.item));
    EXPECT_EQ(Card_GetType(id), c.cardType + 14);
    ProgramFailureFlag = 0;
  }
}

TEST_F(CardChangesTest, AVendorBecomingACustomerKeepsItsIdentityAndTakesTheSalesDefaults) {
  ASSERT_TRUE(BeginUpdate());
  SetDefaultCreditLimit(0, 2500.0);
  EndUpdate();
  const std::int32_t id = MakeCard(2, "Parts Co", "V-1");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(id);
  Card_SetTermsValue(card, kTermsFieldRule, 4, 0.0);
  const std::int32_t address = SetType18Text(1, kRecordTypeCard, id, 0, "1 Mill Lane");
  SetType18Text(11, kRecordTypeCard, id, address, "Mr Stock");
  PutField<std::int32_t>(card, card::kAddressBase, address);
  Card_SetTextItem(card, 8, card::FieldId(111), "021000021");
  ReleaseCard(id);
  Card_AddContactLogEntry(id, 2460000, "Ordered bolts");
  EndUpdate();
  const std::int32_t vendorTerms = Field<std::int32_t>(id, card::kTerms);
  ASSERT_TRUE(ChangeCardType(id, 0));
  EXPECT_EQ(Card_GetType(id), card::kCustomer);
  EXPECT_EQ(Card_GetName(id), sys::CString("Parts Co"));
  EXPECT_EQ(Card_GetCardId(id), sys::CString("V-1"));
  EXPECT_EQ(GetType18Text(1, Field<std::int32_t>(id, card::kAddressBase)), sys::CString("1 Mill Lane"));
  EXPECT_EQ(GetType18Text(11, Field<std::int32_t>(id, card::kAddressBase)), sys::CString("Mr Stock"))
      << "a customer keeps the vendor's address contacts";
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 1);
  EXPECT_FALSE(Exists(terms::kRecordType, vendorTerms));
  EXPECT_EQ(Field<double>(id, card::kCreditLimit), 2500.0);
  EXPECT_EQ(Field<std::int16_t>(id, card::kTypeGroup), 0);
  EXPECT_EQ(Card_GetTextItem(id, 8), sys::CString(""));
}

// Fault mended: the payment details text record was left behind, orphaned,
// when the type change zeroed the bytes that point to it.
TEST_F(CardChangesTest, AnEmployeeBecomingPersonalLeavesNoTextRecordBehind) {
  const std::int32_t id = MakeCard(3, "Hopper");
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(id);
  Card_SetBankDetailItem(card, 10, 6158, "021000021");
  Card_SetFourthTextItem(card, 1, card::FieldId(418), "Moved away");
  Card_SetTextItem(card, 7, card::FieldId(71), "123-45-6789");
  ReleaseCard(id);
  EndUpdate();
  ASSERT_EQ(GetRecordCount(kRecordTypeText2), 3);
  ASSERT_TRUE(ChangeCardType(id, 3));
  EXPECT_EQ(Card_GetType(id), card::kPersonal);
  EXPECT_EQ(Field<std::int32_t>(id, card::kBankDetails), 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeText2), 0) << "the main text emptied, the other two deleted";
  EXPECT_EQ(Field<double>(id, card::kPeriodHours), 0.0);
}

TEST_F(CardChangesTest, TheHistoryQuestionIsAskedBeforeTheUpdateAndCanStopIt) {
  const std::int32_t id = MakeCard(1, "Acme");
  ASSERT_TRUE(BeginUpdate());
  std::int32_t history = 0;
  NewRecord(card_history::kRecordType, card_history::kKind, &history);
  std::uint8_t* record = UseRecordAtLeast(card_history::kRecordType, history, 128);
  PutField<std::int32_t>(record, 16, id);
  ReleaseRecord(card_history::kRecordType, history);
  EndUpdate();
  alertAnswer = 2;
  EXPECT_FALSE(ChangeCardType(id, 1));
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{1700});
  EXPECT_EQ(Card_GetType(id), card::kCustomer);
  EXPECT_TRUE(Exists(card_history::kRecordType, history));
  alertAnswer = 1;
  EXPECT_TRUE(ChangeCardType(id, 1));
  EXPECT_FALSE(Exists(card_history::kRecordType, history));
}

}  // namespace
}  // namespace datatest
