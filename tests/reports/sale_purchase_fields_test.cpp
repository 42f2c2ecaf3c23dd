// Sale and purchase fields on a small company file: a line row and the row
// of its own document agree except in the tax codes, the tax code of a line
// by the report's kind selection, sort keys and outstanding amounts, the
// information list of the entry a document names.
#include <gtest/gtest.h>

#include <string>

#include "core/intl_settings.h"
#include "objects/posting_fixture.h"
#include "objects/tax_codes.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/sale_purchase_fields.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class SalePurchaseFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Record(std::int16_t type, std::int16_t kind, std::int32_t size,
                             const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(type, kind, size, fill);
    EndUpdate();
    return id;
  }
};

TEST_F(SalePurchaseFields, ALineRowAndItsDocumentRowAgreeExceptTheTaxCodes) {
  const std::int32_t card = Card(15, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 16), "Harbor Supply");
    PutField<std::int32_t>(r, 168, 2);
    PutField<std::int32_t>(r, 172, 3);
  });
  const std::int32_t document = Record(15, 22, 200, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 88, card);
    PutField<DayNumber>(r, 120, DayNumberOf(2025, 2, 3));
    PutField<std::int16_t>(r, 130, 26);
    PutField<std::int16_t>(r, 136, 2);
    PutField<std::int32_t>(r, 112, 4);
    std::strcpy(reinterpret_cast<char*>(r + 140), "00077");
    std::strcpy(reinterpret_cast<char*>(r + 150), "PO 12");
  });
  const std::int32_t line = Record(16, 24, 140, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 56, document);
    PutField<std::int32_t>(r, 76, 5);
  });
  for (const std::int32_t field : {25647, 25648, 25649, 25651, 25652, 25653, 25644, 25645}) {
    std::uint8_t a[kReportValueSize] = {}, b[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(line, reinterpret_cast<char*>(a));
    ComputedFieldCallbackOf(field)(-document, reinterpret_cast<char*>(b));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << field;
  }
  EXPECT_EQ(Text(line, 25648), "00077");
  EXPECT_EQ(Text(line, 25653), "PO 12");
  EXPECT_EQ(RowTaxCode(-document), 3);
  EXPECT_EQ(Text(-document, 27070), GetTaxCodeName(4));
  EXPECT_EQ(Text(line, 27070), GetTaxCodeName(5));
}

TEST_F(SalePurchaseFields, LineTaxCodeFollowsTheKindSelection) {
  const std::int32_t account = Record(4, 7, 600, [](std::uint8_t* r) { PutField<std::int32_t>(r, 556, 11); });
  const std::int32_t saleAccount = Record(4, 7, 600, [](std::uint8_t* r) { PutField<std::int32_t>(r, 556, 12); });
  const std::int32_t item = Record(5, 8, 560, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 88, saleAccount);
    PutField<std::int32_t>(r, 104, 21);
    PutField<std::int32_t>(r, 108, 22);
  });
  const std::int32_t plainCard = Card(15, [](std::uint8_t* r) { PutField<std::int32_t>(r, 168, 31); });
  const std::int32_t ownCodeCard = Card(15, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, 168, 32);
    PutField<std::uint32_t>(r, 176, 1u << 7);
  });
  auto lineFor = [&](std::int32_t card, std::int32_t lineItem) {
    const std::int32_t document = Record(15, 22, 200, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 88, card); });
    return Record(16, 24, 140, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 56, document);
      PutField<std::int32_t>(r, 60, lineItem);
      PutField<std::int32_t>(r, 72, account);
    });
  };
  struct Case {
    std::int32_t reportChoice2;
    std::int32_t card;
    std::int32_t item;
    std::int32_t code;
  } cases[] = {
      {1, plainCard, item, 22}, {1, plainCard, 0, 11}, {1, ownCodeCard, item, 32},
      {0, ownCodeCard, item, 12}, {0, plainCard, 0, 11},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportChoice2 = c.reportChoice2;
    EXPECT_EQ(RowTaxCode(lineFor(c.card, c.item)), c.code) << c.reportChoice2 << " " << c.item;
  }
}

TEST_F(SalePurchaseFields, SortKeysDueDatesAndOutstandingAmounts) {
  const DayNumber date = DayNumberOf(2025, 2, 3);
  const std::int32_t document = Record(15, 23, 200, [=](std::uint8_t* r) {
    PutField<DayNumber>(r, 120, date);
    PutField<std::int16_t>(r, 138, 30);
    PutField<double>(r, 16, 80);
    PutField<double>(r, 40, 20);
    PutField<double>(r, 72, 50);
    std::strcpy(reinterpret_cast<char*>(r + 140), "B-9");
  });
  const std::int32_t empty = Record(15, 22, 200, [](std::uint8_t*) {});
  CurrentReportRequest.fromDate = date + 100;
  struct Case {
    std::int32_t yearChoice;
    std::string key;
  } cases[] = {{0, "B-9"}, {1, std::to_string(date)}, {3, ""}};
  for (const Case& c : cases) {
    CurrentReportRequest.yearChoice = c.yearChoice;
    EXPECT_EQ(Text(document, 26663), c.key) << c.yearChoice;
  }
  EXPECT_EQ(Text(document, 26707), FormatDate(date + 30, 0).c_str());
  EXPECT_EQ(Text(empty, 26707), "");
  EXPECT_EQ(Money(document, 26225), -50);
  EXPECT_EQ(Money(document, 27178), -10);  // half of the total is still due
  EXPECT_EQ(Money(empty, 27178), 0);
  EXPECT_EQ(Money(document, 27176), 0);
}

// A document's referral source names the information list it came from
// through the entry it links to; any other entry or none names no list.
TEST_F(SalePurchaseFields, TheInformationListOfTheEntryADocumentNames) {
  const struct {
    std::int16_t entryKind;  // 0 for no entry
    std::int16_t list;
  } cases[] = {{46, 1}, {145, 2}, {146, 3}, {202, 0}, {0, 0}};
  for (const auto& c : cases) {
    std::int32_t entry = 0;
    if (c.entryKind != 0) entry = Record(20, c.entryKind, 300, [](std::uint8_t*) {});
    const std::int32_t document = Record(15, 22, 200, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 176, entry); });
    std::uint8_t value[kReportValueSize] = {};
    GetReportFieldValue(document, 26091, value);
    EXPECT_EQ(GetField<std::int16_t>(value, 0), c.list) << c.entryKind;
  }
}

}  // namespace
