// The subject and message a forms batch e-mails a record with until the
// user edits them: the company's stored texts chosen by the record's form
// group and a document's status and side, a document's subject led by its
// kind and number while the company's switch for that kind is on.
#include "forms/email_job_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/batch_selection.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

// Where the form message defaults window keeps texts 1 to 18: a text
// record named in the company record.
constexpr int kFormMessagesOffset = 706;
constexpr std::int32_t kFormMessagesField = 980;

class EmailJobTextsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t company = GetCompanyInfoRecord();
    std::int32_t record = 0;
    for (std::int16_t n = 1; n <= 18; ++n) {
      record = SetType2Text(n, kRecordTypeSystem, company, record, ("text " + std::to_string(n)).c_str());
    }
    SetCompanyLong(kFormMessagesOffset, kFormMessagesField, record);
    EndUpdate();
  }
  static std::int32_t Document(std::int16_t kind, std::int16_t status, const char* number) {
    std::vector<std::uint8_t> body(sale::kSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kind, &id);
    PutField<std::int32_t>(body.data(), 8, id);
    PutField<std::int16_t>(body.data(), 12, kind);
    PutField<std::int16_t>(body.data(), sale::kStatus, status);
    std::memcpy(body.data() + sale::kNumber, number, std::strlen(number));
    UseRecord(kRecordTypeDocument, id);
    SetRecordHandle(kRecordTypeDocument, id, body.data(), sale::kSize);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    return id;
  }
};

TEST_F(EmailJobTextsTest, EachGroupAndStatusTakesItsOwnStoredTexts) {
  struct Case {
    std::int32_t group;
    std::int16_t status;
    bool purchase;
    EmailTextNumbers numbers;
  };
  const Case cases[] = {
      {kGroupSales, kStatusQuote, false, {3, 4, 1}},     {kGroupSales, kStatusOrder, false, {5, 6, 2}},
      {kGroupSales, 5, false, {5, 6, 2}},                {kGroupSales, kStatusOpen, false, {1, 2, 3}},
      {kGroupSales, kStatusCredit, false, {1, 2, 3}},    {kGroupSales, kStatusClosed, false, {1, 2, 3}},
      {kGroupPurchases, kStatusQuote, true, {9, 10, 1}}, {kGroupPurchases, kStatusOrder, true, {11, 12, 2}},
      {kGroupPurchases, kStatusOpen, true, {7, 8, 3}},   {kGroupSales, 6, false, {0, 0, 0}},
      {kGroupSales, -1, false, {0, 0, 0}},               {kGroupStatements, 0, false, {13, 14, 0}},
      {kGroupPaymentNotices, 0, false, {15, 16, 0}},     {kGroupPayStubs, 0, false, {17, 18, 0}},
      {kGroupCheques, 0, false, {0, 0, 0}},              {kGroupReceipts, 0, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const EmailTextNumbers n = EmailTextNumbersOf(c.group, c.status, c.purchase);
    EXPECT_EQ(n.subject, c.numbers.subject) << "group " << c.group << " status " << c.status;
    EXPECT_EQ(n.message, c.numbers.message) << "group " << c.group << " status " << c.status;
    EXPECT_EQ(n.documentKind, c.numbers.documentKind) << "group " << c.group << " status " << c.status;
  }
}

// The lead names the document by item 1 (quote), 2 (order) or 3 of the
// side's list of document names.
TEST_F(EmailJobTextsTest, TheSwitchOfTheDocumentsKindLeadsItsSubjectWithKindAndNumber) {
  struct Case {
    std::int16_t kind;
    std::int16_t status;
    std::int16_t preference;
    std::int16_t name;  // the item of string list 2803 (sales) or 2804
    const char* subject;
    const char* message;
  };
  const Case cases[] = {
      {kKindSale, kStatusOpen, 974, 3, "text 1", "text 2"},
      {kKindSale, kStatusQuote, 975, 1, "text 3", "text 4"},
      {kKindSale, kStatusOrder, 976, 2, "text 5", "text 6"},
      {kKindPurchase, kStatusClosed, 977, 3, "text 7", "text 8"},
      {kKindPurchase, kStatusQuote, 978, 1, "text 9", "text 10"},
      {kKindPurchase, kStatusOrder, 979, 2, "text 11", "text 12"},
  };
  for (const Case& c : cases) {
    const bool purchase = c.kind == kKindPurchase;
    const std::int32_t document = Document(c.kind, c.status, "00000042");
    for (std::int16_t p = 974; p <= 979; ++p) SetPreferenceFlag(p, p == c.preference ? 0 : 1);
    EmailTexts texts = DefaultEmailTexts(purchase ? kGroupPurchases : kGroupSales, document);
    EXPECT_EQ(texts.subject, c.subject) << "switch " << c.preference << " off: the stored subject alone";
    EXPECT_EQ(texts.message, c.message);
    SetPreferenceFlag(c.preference, 1);
    texts = DefaultEmailTexts(purchase ? kGroupPurchases : kGroupSales, document);
    const std::string name = GetIndString(purchase ? 2804 : 2803, c.name).c_str();
    EXPECT_EQ(texts.subject, "Our " + name + " #00000042 - " + c.subject) << "switch " << c.preference << " on";
    EXPECT_EQ(texts.message, c.message);
  }
  // A company that stored no subject gets the lead alone.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kFormMessagesOffset, kFormMessagesField, 0);
  EndUpdate();
  SetPreferenceFlag(974, 1);
  const EmailTexts bare = DefaultEmailTexts(kGroupSales, Document(kKindSale, kStatusOpen, "00000043"));
  EXPECT_EQ(bare.subject, "Our " + std::string(GetIndString(2803, 3).c_str()) + " #00000043");
}

TEST_F(EmailJobTextsTest, AStatementTakesItsTextsWhateverTheRecord) {
  for (std::int16_t p = 974; p <= 979; ++p) SetPreferenceFlag(p, 1);
  const EmailTexts texts = DefaultEmailTexts(kGroupStatements, 12345);
  EXPECT_EQ(texts.subject, "text 13");
  EXPECT_EQ(texts.message, "text 14");
  const EmailTexts missing = DefaultEmailTexts(kGroupSales, 999999);
  EXPECT_EQ(missing.subject, "");
  EXPECT_EQ(missing.message, "");
}

}  // namespace
