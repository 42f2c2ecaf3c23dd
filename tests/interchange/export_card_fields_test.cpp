// The card export: cards brought in by the card import go out field by
// field; card numbers, names on cards, expiry dates and bank account
// numbers go out masked unless the export is asked to write them in clear;
// the letter filter keeps the cards that carry a chosen letter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/export_fixture.h"
#include "interchange/import_dialogs.h"
#include "interchange/record_importers.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"

namespace {

using importertest::ExportTest;

constexpr std::int32_t kCustomers = 6;
constexpr std::int32_t kVendors = 7;

class CardExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    objectstest::MakeTaxCode("GST", 2, 10);
    std::int32_t visa = 0;
    NewRecord(20, 146, &visa);
    std::uint8_t* entry = UseRecordAtLeast(20, visa, 292);
    PutField<std::int16_t>(entry, 32, 2);
    PutFieldText(entry, 34, "Visa", 32);
    ReleaseRecord(20, visa);
    EndUpdate();
  }

  // Imports cards of the kind, each given by its field numbers.
  void Import(std::int32_t kind, const std::vector<std::map<std::int16_t, std::string>>& records) {
    MatchFieldsGiven(kind, records);
    const ImportFieldList list(kind);
    std::vector<std::vector<std::string>> rows;
    for (const auto& values : records) {
      std::vector<std::string> row(static_cast<std::size_t>(list.Count()));
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        const auto found = values.find(list.GetField(p));
        if (found != values.end()) row[static_cast<std::size_t>(p - 1)] = found->second;
      }
      rows.push_back(row);
    }
    RunRows(rows);
    ASSERT_NE(Summary().find("Records imported: " + std::to_string(records.size())), std::string::npos) << Summary() << Log();
  }
};

TEST_F(CardExportTest, CardDetailsAreMaskedUnlessAskedForInClear) {
  Import(kCustomers, {{{1, "Acme, \"Best\" Inc."}, {3, "12 Main St"}, {4, "Suite 4"}, {7, "Dayton"}, {20, "ac"},
                       {33, "GST"}, {124, "Visa"}, {126, "A. Best"}, {127, "4111 1111 1111 1234"}, {128, "03/27"}}});
  const std::vector<std::int16_t> fields = {1, 3, 4, 5, 7, 20, 33, 124, 126, 127, 128};
  struct Case {
    bool inClear;
    std::string name, number, expiry;
  } const cases[] = {
      {false, MaskWholeText("A. Best").c_str(), MaskNumberText("4111 1111 1111 1234", "Visa").c_str(), MaskWholeText("03/27").c_str()},
      {true, "A. Best", "4111 1111 1111 1234", "03/27"},
  };
  for (const Case& c : cases) {
    ExportChoices.sensitiveInClear = c.inClear;
    ImportSettings.firstRecordIsData = true;
    Export(kCustomers, fields);
    ASSERT_EQ(ProgramFailureFlag, 0);
    ExpectRows({{"Acme, \"Best\" Inc.", "12 Main St", "Suite 4", "", "Dayton", "AC", "GST", "Visa", c.name, c.number, c.expiry}});
  }
  EXPECT_EQ(std::string(MaskNumberText("4111 1111 1111 1234", "Visa").c_str()).find("4111"), std::string::npos);
}

TEST_F(CardExportTest, BankAccountsGoOutMaskedWithTheirTypeAndTheLetterFilterChoosesCards) {
  Import(kVendors, {{{1, "Paper Mill"}, {20, "b"}, {146, "Savings"}, {149, "123456789"}, {152, "000123456789"},
                     {155, "Mill Operating"}},
                    {{1, "Glue Co"}, {20, "b"}},
                    {{1, "Ink Works"}, {20, "c"}}});
  ExportFilters.letters = MaskOfLetters("B");
  ImportSettings.firstRecordIsData = true;
  Export(kVendors, {1, 146, 149, 152, 155});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"Glue Co", "Checking", "", "", ""},
              {"Paper Mill", "Savings", "123456789", MaskNumberText("000123456789", "").c_str(), "Mill Operating"}});
}

TEST_F(CardExportTest, ContactLogEntriesGoOutWithTheirCards) {
  Import(kCustomers, {{{1, "Acme"}}});
  MatchInOrder(29);
  RunRows({{"Acme", "", "", "", "Jo, at \"front\" desk", "3/2/2026", "Called about the order", "1:30", "", "", ""}});
  ASSERT_NE(Summary().find("Records imported: 1"), std::string::npos) << Summary() << Log();
  sys::CString date = "3/2/2026";
  ASSERT_NE(ParseDate(date, 0), 0);
  ImportSettings.firstRecordIsData = true;
  Export(29, {1, 5, 6, 7, 8, 9});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"Acme", "Jo, at \"front\" desk", FormatDate(ParsedDayNumber, 0).c_str(), "Called about the order",
               FormatMinutesAsHoursText(90u).c_str(), ""}});
}

}  // namespace
