// Texts of list entries, locations, journal records, payment terms and
// cards over a company file: missing and deleted records give empty texts,
// payment terms read as a table of kinds, a sale's payment details are
// masked, and a sale with two payment lines shows none.
#include "objects/record_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/text_scrambler.h"

namespace {

constexpr std::int16_t kRecordTypeListEntry = 20;

class RecordTextsTest : public objectstest::ObjectsTest {
 protected:
  template <typename Fill>
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  std::int32_t Entry(const char* name, std::int16_t entryKind) {
    return Make(kRecordTypeListEntry, 3, 64, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, list_entry::kEntryKind, entryKind);
      PutFieldText(r, list_entry::kName, name, 30);
    });
  }
  // A journal line of the document with its first text record's texts.
  std::int32_t Line(std::int32_t document, std::int16_t lineKind, std::int32_t method,
                    std::initializer_list<std::pair<std::int16_t, std::string>> texts) {
    std::int32_t line = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kDocument, document);
      PutField<std::int16_t>(r, journal::kJournalClass, lineKind);
      PutField<std::int32_t>(r, journal::kPaymentMethod, method);
      PutField<double>(r, journal::kAmount, 12.5);
      PutField<std::int32_t>(r, journal::kPayrollCategory, 77);
    });
    EXPECT_TRUE(BeginUpdate());
    std::int32_t textId = 0;
    for (const auto& [n, text] : texts) textId = SetType3Text(n, kRecordTypeJournal, line, textId, text.c_str());
    std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
    PutField<std::int32_t>(r, journal::kHeaderText, textId);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
    return line;
  }
  static void Delete(std::int16_t type, std::int32_t id) {
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(type, id);
    EndUpdate();
  }
};

TEST_F(RecordTextsTest, PaymentTermsReadByKind) {
  struct Case {
    std::int16_t kind, discountDays;
    double rate;
    std::int16_t balanceDays;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "C.O.D."},
      {1, 5, 2, 30, "Prepaid"},
      {2, 10, 2, 30, "2% 10 Net 30"},
      {2, 0, 0, 30, "Net 30"},
      {2, 0, 0, 0, "Net"},
      {3, 0, 0, 14, "Net 15th"},
      {3, 9, 1.5, 0, "1.5% 10th Net 1st"},
      {4, 0, 0, 10, "Net 10 after EOM"},
      {5, 0, 2.25, 30, "2.25% 1st Net 31st after EOM"},
      {6, 10, 2, 30, ""},
      {-1, 10, 2, 30, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(FormatPaymentTerms(c.kind, c.discountDays, c.rate, c.balanceDays).c_str(), c.text) << c.kind;
  }
  auto terms = Make(kRecordTypePaymentTerms, 1, payment_terms::kSize, [](std::uint8_t* r) {
    PutField<double>(r, payment_terms::kDiscountRate, 2);
    PutField<std::int16_t>(r, payment_terms::kKind, 2);
    PutField<std::int16_t>(r, payment_terms::kDiscountDays, 10);
    PutField<std::int16_t>(r, payment_terms::kBalanceDays, 30);
  });
  EXPECT_STREQ(PaymentTerms_GetText(terms).c_str(), "2% 10 Net 30");
  auto withTerms = [terms](std::uint8_t* r) { PutField<std::int32_t>(r, card_terms::kPaymentTerms, terms); };
  std::int32_t customer = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, withTerms);
  std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, withTerms);
  EXPECT_STREQ(Card_GetPaymentTermsText(customer).c_str(), "2% 10 Net 30");
  EXPECT_STREQ(Card_GetPaymentTermsText(employee).c_str(), "");
  EXPECT_STREQ(Card_GetKindName(customer).c_str(), "Customer");
  EXPECT_STREQ(Card_GetKindName(employee).c_str(), "Employee");
  Delete(kRecordTypePaymentTerms, terms);
  EXPECT_STREQ(Card_GetPaymentTermsText(customer).c_str(), "");
}

TEST_F(RecordTextsTest, ListEntriesAndLocations) {
  std::int32_t visa = Entry("Visa", 3);
  std::int32_t unnamed = Entry("", 7);
  std::int32_t gone = Entry("Gone", 1);
  Delete(kRecordTypeListEntry, gone);
  struct Case {
    std::int32_t id;
    const char* name;
    std::int32_t kind;
    const char* kindName;
    const char* reportName;
  };
  const Case cases[] = {{visa, "Visa", 3, "Debit card", "Visa"},
                        {unnamed, "", 7, "", "(None)"},
                        {gone, "", 0xFFFF, "", "(None)"},
                        {0, "", 0xFFFF, "", "(None)"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(ListEntry_GetName(c.id).c_str(), c.name) << c.id;
    EXPECT_EQ(ListEntry_GetEntryKind(c.id), c.kind) << c.id;
    EXPECT_STREQ(ListEntry_GetEntryKindName(c.id).c_str(), c.kindName) << c.id;
    EXPECT_STREQ(ListEntry_GetReportName(c.id).c_str(), c.reportName) << c.id;
  }

  EXPECT_FALSE(HasSeveralLocations()) << "none at all is not several";
  std::int32_t main = Make(kRecordTypeLocation, 1, 64, [](std::uint8_t* r) {
    PutFieldText(r, location::kCode, "MAIN0000001", location::kCodeLength);
    PutFieldText(r, location::kName, "Main warehouse", location::kNameLength);
  });
  EXPECT_FALSE(HasSeveralLocations());
  EXPECT_STREQ(Location_GetCode(main).c_str(), "MAIN000000");  // cut to the field less its terminator
  EXPECT_STREQ(Location_GetName(main).c_str(), "Main warehouse");
  Make(kRecordTypeLocation, 1, 64, [](std::uint8_t*) {});
  EXPECT_TRUE(HasSeveralLocations());
  EXPECT_STREQ(Location_GetName(0).c_str(), "");
}

TEST_F(RecordTextsTest, DescriptionsAndTheirTexts) {
  std::int32_t both = Line(0, 1, 0, {{1, "Office chairs\r\nsecond line"}, {2, "Memo text"}});
  std::int32_t secondOnly = Line(0, 1, 0, {{2, "Only the memo"}});
  SetFlag(kPrefDescriptionFromSecondText, 0);
  EXPECT_STREQ(JournalRecord_GetDescription(both).c_str(), "Office chairs");
  EXPECT_STREQ(JournalRecord_GetDescription(secondOnly).c_str(), "Only the memo");
  SetFlag(kPrefDescriptionFromSecondText, 1);
  EXPECT_STREQ(JournalRecord_GetDescription(both).c_str(), "Memo text");
  EXPECT_STREQ(JournalRecord_GetDescription(0).c_str(), "");
  EXPECT_EQ(JournalRecord_GetGroupingValue(both), 77);
  EXPECT_EQ(JournalRecord_GetAmount(both), 12.5);
  EXPECT_EQ(JournalRecord_GetAmount(-3), 0);

  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(JournalLine_SetText(both, 4, 3700, "Delivery note"), 1);
  EXPECT_EQ(JournalLine_SetText(both, 4, 3700, "Delivery note"), 0);  // unchanged: silent
  EXPECT_EQ(JournalLine_SetFirstText(both, 1, 3700, "Desks"), 1);
  EndUpdate();
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, both);
  std::int32_t second = GetField<std::int32_t>(r, journal::kSecondHeaderText);
  ReleaseRecord(kRecordTypeJournal, both);
  EXPECT_NE(second, 0);
  EXPECT_STREQ(GetType3Text(4, second).c_str(), "Delivery note");
  SetFlag(kPrefDescriptionFromSecondText, 0);
  EXPECT_STREQ(JournalRecord_GetDescription(both).c_str(), "Desks");
}

TEST_F(RecordTextsTest, LinkedTextsComeFromTheLinkedTransaction) {
  SetFlag(kPrefDescriptionFromSecondText, 0);
  auto place = [&](std::int32_t line, std::int32_t set, std::int32_t number, std::int32_t linked, std::int32_t status) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
    PutField<std::int32_t>(r, journal::kSetId, set);
    PutField<std::int32_t>(r, journal::kLineNumber, number);
    PutField<std::int32_t>(r, journal::kLinkedLine, linked);
    PutField<std::int32_t>(r, journal::kPaymentStatus, status);
    PutField<std::int16_t>(r, journal::kSecondKind, static_cast<std::int16_t>(19 + number));
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
  };
  const std::int32_t rent = Line(0, 1, 0, {{1, "Rent for May"}});
  const std::int32_t rentSplit = Line(0, 1, 0, {});
  const std::int32_t payment = Line(0, 1, 0, {{1, "Cheque 104"}});
  const std::int32_t closed = Line(0, 1, 0, {{1, "Not shown"}});
  place(rent, 900, 0, 0, 0);
  place(rentSplit, 900, 1, 0, 0);
  place(payment, 901, 0, rentSplit, 0);
  place(closed, 902, 0, 0, 3);
  std::int32_t card = -1;
  EXPECT_STREQ(GetJournalRecordText(rentSplit, &card).c_str(), "Rent for May");  // from its first line
  EXPECT_EQ(card, 0);
  EXPECT_STREQ(JournalRecord_GetLinkedText(payment).c_str(), "Rent for May");
  EXPECT_STREQ(JournalRecord_GetLinkedText(rent).c_str(), "Rent for May");
  EXPECT_STREQ(JournalRecord_GetLinkedText(closed).c_str(), "");
  EXPECT_EQ(GetTransactionFirstLineValue108(rentSplit), 19);
  EXPECT_EQ(GetTransactionFirstLineValue108(0), 0);
}

TEST_F(RecordTextsTest, PaymentDetailsOfASale) {
  std::int32_t visa = Entry("Visa", 2);
  std::int32_t cheque = Entry("Cheque", 1);
  const std::string scrambled = ScrambleCString("4111222233331234");
  Line(500, 1, 0, {{1, "Sale"}});
  std::int32_t paid = Line(500, 4, visa, {{3, scrambled}, {4, "Ada Smith"}, {6, "Paid at the counter"}, {7, "12/29"}});
  EXPECT_EQ(FindDocumentPaymentRecord(500), paid);
  EXPECT_STREQ(Document_GetPaymentMethodName(500).c_str(), "Visa");
  EXPECT_STREQ(Document_GetPaymentDetails(500).c_str(), "************1234");
  EXPECT_STREQ(Document_GetCardPaymentText(500, 4).c_str(), "Ada Smith");
  EXPECT_STREQ(Document_GetCardPaymentText(500, 7).c_str(), "12/29");
  EXPECT_STREQ(Document_GetPaymentNote(500).c_str(), "Paid at the counter");

  std::int32_t byCheque = Line(501, 4, cheque, {{3, "not shown"}, {4, "not shown"}, {9, "Cheque 100234"}});
  EXPECT_STREQ(JournalRecord_GetPaymentDetails(byCheque).c_str(), "Cheque 100234");
  EXPECT_STREQ(Document_GetCardPaymentText(501, 4).c_str(), "");

  Line(500, 4, cheque, {{9, "second payment"}});  // two payment lines: no payment record
  EXPECT_EQ(FindDocumentPaymentRecord(500), 0);
  EXPECT_STREQ(Document_GetPaymentMethodName(500).c_str(), "");
  EXPECT_STREQ(Document_GetPaymentDetails(500).c_str(), "");
  EXPECT_STREQ(Document_GetPaymentNote(500).c_str(), "");
}

TEST_F(RecordTextsTest, CardFieldsAndOwnedRecords) {
  std::int32_t card = Make(kRecordTypeCard, kKindVendorCard, card::kSize, [](std::uint8_t* r) {
    PutField<std::uint8_t>(r, card_terms::kFlagWord, 1);  // an individual
  });
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t choice : {1, 2, 0}) {
    Card_SetTwoWayChoice(card, choice);
    EXPECT_EQ(Card_GetTwoWayChoice(card), choice);
  }
  Card_SetValue316(card, 9);
  EndUpdate();
  const std::uint8_t* r = UseRecord(kRecordTypeCard, card);
  EXPECT_EQ(GetField<std::uint32_t>(r, card_terms::kFlagWord), 1u);  // other flags kept
  EXPECT_EQ(GetField<std::int16_t>(r, card_terms::kValue316), 9);
  ReleaseRecord(kRecordTypeCard, card);
  EXPECT_STREQ(Card_GetKindName(card).c_str(), "Vendor");
  EXPECT_STREQ(Card_GetText2(card).c_str(), "");

  auto owned = [this](std::int16_t ownerType, std::int32_t ownerId) {
    return Make(kRecordTypeOwned, 1, 64, [&](std::uint8_t* rec) {
      PutField<std::int32_t>(rec, 16, ownerId);
      PutField<std::int16_t>(rec, 24, ownerType);
    });
  };
  owned(15, 7);
  owned(15, 7);
  std::int32_t other = owned(15, 8);
  std::int32_t ofType5 = owned(5, 7);
  ASSERT_TRUE(BeginUpdate());
  DeleteOwnedRecords(15, 7);
  DeleteOwnedRecords(5, 7);  // not a type that owns them
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeOwned), 2);
  EXPECT_NE(UseRecord(kRecordTypeOwned, other), nullptr);
  ReleaseRecord(kRecordTypeOwned, other);
  EXPECT_NE(UseRecord(kRecordTypeOwned, ofType5), nullptr);
  ReleaseRecord(kRecordTypeOwned, ofType5);
}

}  // namespace
