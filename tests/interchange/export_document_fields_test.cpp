// The sale and purchase exports, over documents the test writes: every
// line of a document carries its header fields, the last line is followed
// by an empty line, purchases are signed, the status choice picks the
// documents, and a payment's card number goes out masked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "data/record_access.h"
#include "data/list_entries.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/export_fixture.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/text_scrambler.h"
#include "objects/sale_purchase_records.h"

namespace {

using importertest::ExportTest;
using importertest::Rows;

struct LineSpec {
  const char* description;
  double quantity;
  double price;
};

class DocumentExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    account_ = Make(3, 1000, false);
    NewRecord(kRecordTypeCard, card::kCustomer, &card_);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card_, card::kRecordLength);
    PutFieldText(c, card::kName, "Acme, Inc.", card::kCompanyNameLength);
    ReleaseRecord(kRecordTypeCard, card_);
    EndUpdate();
  }

  // A document of the side, layout and status with its lines; amounts are
  // the quantity times the price, as entered.
  std::int32_t MakeDocument(bool sale, std::int16_t layout, std::int16_t status, const char* number,
                            const std::vector<LineSpec>& lines) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, sale ? kKindSale : kKindPurchase, &id);
    std::uint8_t* d = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int32_t>(d, sale::kCard, card_);
    PutField<std::int32_t>(d, sale::kDate, Day());
    PutField<std::int16_t>(d, sale::kLayout, layout);
    PutField<std::int16_t>(d, sale::kSourceKind, static_cast<std::int16_t>(sale ? 26 : 27));
    PutField<std::int16_t>(d, sale::kStatus, status);
    PutFieldText(d, sale::kNumber, number, sale::kNumberLength);
    ReleaseRecord(kRecordTypeDocument, id);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::int32_t line = 0;
      NewRecord(kRecordTypeDocumentLine, sale ? kKindSaleLine : kKindPurchaseLine, &line);
      const std::int32_t text = SetType2Text(1, kRecordTypeDocumentLine, line, 0, lines[i].description);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize);
      PutField<std::int32_t>(r, sale_line::kDocument, id);
      PutField<std::int32_t>(r, sale_line::kPosition, static_cast<std::int32_t>(i));
      PutField<std::int32_t>(r, sale_line::kAccount, account_);
      PutField<std::int32_t>(r, sale_line::kDescriptionText, text);
      PutField<double>(r, sale_line::kQuantity, lines[i].quantity);
      PutField<double>(r, sale_line::kUnitPrice, lines[i].price);
      PutField<double>(r, sale_line::kAmount, lines[i].quantity * lines[i].price);
      ReleaseRecord(kRecordTypeDocumentLine, line);
    }
    EndUpdate();
    return id;
  }

  static std::int32_t Day() {
    sys::CString text = "4/7/2025";
    EXPECT_NE(ParseDate(text, 0), 0);
    return ParsedDayNumber;
  }
  static std::string Money(double x) { return FormatAmount(x, 0).c_str(); }
  static std::string Quantity(double x, std::int32_t decimals) { return FormatGroupedNumberTrimmed(x, decimals).c_str(); }

  std::int32_t account_ = 0;
  std::int32_t card_ = 0;
};

const std::vector<std::int16_t> kFields = {1, 7, 9, 15, 17, 21, 22, 26, 45};

TEST_F(DocumentExportTest, EachLineCarriesItsDocumentAndTheLastIsFollowedByAnEmptyLine) {
  MakeDocument(true, 0, kStatusOpen, "00000123", {{"Design work,\r\nfirst draft", 3, 50}, {"=Review", 1, 25.5}});
  MakeDocument(true, 0, kStatusClosed, "00000124", {{"Consulting", 2, 100}});
  MakeDocument(true, 1, kStatusOpen, "00000125", {{"Another layout", 1, 1}});
  MakeDocument(true, 0, kStatusQuote, "00000126", {{"Quoted", 1, 1}});
  ImportSettings.statusOption = 3;  // all invoices
  Export(10, kFields);
  ASSERT_EQ(ProgramFailureFlag, 0);
  const std::string date = FormatDate(Day(), 0).c_str();
  ExpectRows({{"Co./Last Name", "Invoice No.", "Date", "Description", "Account No.", "Quantity", "Units", "Total", "Sale Status"},
              {"Acme, Inc.", "00000123", date, "Design work, first draft", "41000", Quantity(3, 3), Quantity(3, 2), Money(150), "I"},
              {"Acme, Inc.", "00000123", date, "'=Review", "41000", Quantity(1, 3), Quantity(1, 2), Money(25.5), "I"},
              {},
              {"Acme, Inc.", "00000124", date, "Consulting", "41000", Quantity(2, 3), Quantity(2, 2), Money(200), "I"},
              {}});
  EXPECT_EQ(ExportCounts.written, 3);
}

TEST_F(DocumentExportTest, PurchasesAreSignedAndTheStatusChoicePicksDocuments) {
  MakeDocument(false, 0, kStatusOpen, "P1", {{"Paper", 2, 10}});
  MakeDocument(false, 0, kStatusOrder, "P2", {{"Ink", 4, 5}});
  MakeDocument(false, 4, kStatusOpen, "P3", {{"Sundry", 1, 7}});
  const std::string date = FormatDate(Day(), 0).c_str();
  struct Case {
    std::int32_t kind;
    std::int32_t status;
    Rows rows;
  } const cases[] = {
      {15, 3, {{"Acme, Inc.", "P1", date, "Paper", "41000", Quantity(-2, 3), Quantity(2, 2), Money(-20), "B"}, {}}},
      {15, 1, {{"Acme, Inc.", "P2", date, "Ink", "41000", Quantity(-4, 3), Quantity(4, 2), Money(-20), "O"}, {}}},
      {18, 3, {{"Acme, Inc.", "P3", date, "Sundry", "41000", Quantity(-1, 3), Quantity(1, 2), Money(-7), "B"}, {}}},
  };
  ImportSettings.firstRecordIsData = true;
  for (const Case& c : cases) {
    ImportSettings.statusOption = c.status;
    Export(c.kind, kFields);
    ASSERT_EQ(ProgramFailureFlag, 0) << c.kind;
    ExpectRows(c.rows);
  }
}

TEST_F(DocumentExportTest, QuotesAndOrdersLeaveTheFieldsOfLaterStagesEmpty) {
  MakeDocument(true, 0, kStatusQuote, "Q1", {{"Quoted", 2, 10}});
  MakeDocument(true, 0, kStatusOrder, "O1", {{"Ordered", 3, 10}});
  ImportSettings.firstRecordIsData = true;
  struct Case {
    std::int32_t status;
    Rows rows;
  } const cases[] = {
      {0, {{"Q1", "Q", "", "", "", ""}, {}}},
      {1, {{"O1", "O", Money(0), Quantity(0, 3), "", Quantity(3, 3)}, {}}},
  };
  for (const Case& c : cases) {
    ImportSettings.statusOption = c.status;
    Export(10, {7, 45, 62, 79, 80, 83});
    ASSERT_EQ(ProgramFailureFlag, 0);
    ExpectRows(c.rows);
  }
}

TEST_F(DocumentExportTest, ASalesCardPaymentGoesOutMaskedUnlessAskedForInClear) {
  const std::int32_t sale = MakeDocument(true, 0, kStatusClosed, "00000130", {{"Paid at once", 1, 40}});
  ASSERT_TRUE(BeginUpdate());
  std::int32_t visa = 0;
  NewRecord(kRecordTypeListEntry, 146, &visa);
  std::uint8_t* entry = UseRecordAtLeast(kRecordTypeListEntry, visa, 292);
  PutField<std::int16_t>(entry, 32, 2);
  PutFieldText(entry, 34, "Visa", 32);
  ReleaseRecord(kRecordTypeListEntry, visa);
  std::int32_t payment = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &payment);
  std::int32_t texts = SetType3Text(3, kRecordTypeJournal, payment, 0, ScrambleCString("4111111111111234").c_str());
  texts = SetType3Text(4, kRecordTypeJournal, payment, texts, "A. Best");
  texts = SetType3Text(5, kRecordTypeJournal, payment, texts, "AUTH77");
  texts = SetType3Text(7, kRecordTypeJournal, payment, texts, "03/27");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, payment, journal::kSize);
  PutField<std::int32_t>(r, journal::kDocument, sale);
  PutField<std::int16_t>(r, journal::kJournalClass, 4);
  PutField<std::int32_t>(r, journal::kPaymentMethod, visa);
  PutField<std::int32_t>(r, journal::kHeaderText, texts);
  ReleaseRecord(kRecordTypeJournal, payment);
  EndUpdate();
  ImportSettings.firstRecordIsData = true;
  ImportSettings.statusOption = 4;  // closed invoices
  struct Case {
    bool inClear;
    std::vector<std::string> row;
  } const cases[] = {
      {false, {"Visa", MaskWholeText("A. Best").c_str(), MaskNumberText("4111111111111234", "Visa").c_str(),
               MaskWholeText("03/27").c_str(), MaskWholeText("AUTH77").c_str()}},
      {true, {"Visa", "A. Best", "4111111111111234", "03/27", "AUTH77"}},
  };
  for (const Case& c : cases) {
    ExportChoices.sensitiveInClear = c.inClear;
    Export(10, {63, 65, 66, 67, 68});
    ASSERT_EQ(ProgramFailureFlag, 0);
    ExpectRows({c.row, {}});
  }
}

}  // namespace
