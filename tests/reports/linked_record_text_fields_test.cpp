// Texts of linked records: a row's terms record, the terms of the card a
// row names and the names of the list entries a row names, each read
// through the row's link field as a report reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_texts.h"
#include "reports/fields/field_registration.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class LinkedRecordTextFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

std::string ReadThroughLink(std::int32_t row, std::int32_t field) {
  std::uint8_t out[kReportValueSize] = {};
  GetReportFieldValue(row, field, out);
  return reinterpret_cast<const char*>(out);
}

std::int32_t Record(std::int16_t type, std::int16_t kind, int offset, std::int32_t value) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(type, kind, 448, [=](std::uint8_t* r) { PutField<std::int32_t>(r, offset, value); });
  EndUpdate();
  return id;
}

std::int32_t Terms(std::int16_t kind, std::int16_t discountDays, double rate, std::int16_t balanceDays) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(kRecordTypePaymentTerms, 0, payment_terms::kSize, [=](std::uint8_t* r) {
    PutField<std::int16_t>(r, payment_terms::kKind, kind);
    PutField<std::int16_t>(r, payment_terms::kDiscountDays, discountDays);
    PutField<double>(r, payment_terms::kDiscountRate, rate);
    PutField<std::int16_t>(r, payment_terms::kBalanceDays, balanceDays);
  });
  EndUpdate();
  return id;
}

TEST_F(LinkedRecordTextFields, TermsOfTheRowsTermsRecordOrOfItsCard) {
  const std::int32_t terms = Terms(2, 10, 2, 30);
  const std::string text = FormatPaymentTerms(2, 10, 2, 30).c_str();
  ASSERT_FALSE(text.empty());
  const std::int32_t customer = Card(15, [=](std::uint8_t* r) { PutField<std::int32_t>(r, card_terms::kPaymentTerms, terms); });
  const std::int32_t employee = Card(17, [=](std::uint8_t* r) { PutField<std::int32_t>(r, card_terms::kPaymentTerms, terms); });
  struct Case {
    std::int16_t rowType;
    int offset;
    std::int32_t value;
    std::int32_t field;
    std::string expected;
  } cases[] = {
      {15, 108, terms, 25379, text},       // a sale's terms record
      {15, 108, 0, 25379, ""},             // none
      {15, 108, 99999, 25379, ""},         // a missing one
      {15, 88, customer, 26073, text},     // the sale's card
      {15, 88, employee, 26073, ""},       // only customers and vendors have terms
      {7, 48, customer, 25990, text},      // a journal line's card
      {5, 100, customer, 26003, text},     // an item's primary supplier
      {5, 100, 0, 26003, ""},
  };
  for (const Case& c : cases) {
    const std::int32_t row = Record(c.rowType, 0, c.offset, c.value);
    EXPECT_EQ(ReadThroughLink(row, c.field), c.expected) << c.field << " " << c.value;
  }
  EXPECT_EQ(Text(terms, 25527), text);
  EXPECT_EQ(Text(terms, 25528), text);
  EXPECT_EQ(Text(customer, 27396), text);
}

TEST_F(LinkedRecordTextFields, NamesOfTheListEntriesARowNames) {
  const std::int32_t entry = ListEntry("Courier");
  const std::int32_t sale = Record(15, 0, 100, entry);
  EXPECT_EQ(ReadThroughLink(sale, 25814), "Courier");
  const std::int32_t line = Record(7, 0, 136, entry);
  EXPECT_EQ(ReadThroughLink(line, 26051), "Courier");
  EXPECT_EQ(ReadThroughLink(line, 26610), "Courier");
  EXPECT_EQ(ReadThroughLink(Record(7, 0, 136, 0), 26610), "");
  for (std::int32_t field : {25996, 26029, 26522, 26523, 26525, 26090}) {
    EXPECT_EQ(Text(entry, field), "Courier") << field;
    EXPECT_EQ(Text(0, field), "") << field;
    EXPECT_EQ(Text(-entry, field), "") << field;
  }
}

}  // namespace
