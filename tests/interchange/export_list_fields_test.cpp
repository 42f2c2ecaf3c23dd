// The list exports over records the test writes: tax codes with their
// rates unsigned, the components of consolidated codes closed by an empty
// line per code, and custom list entries named by owner and list number.
#include <gtest/gtest.h>

#include <string>

#include "core/string_utils.h"
#include "data/list_entries.h"
#include "data/text_records.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/export_fixture.h"
#include "core/number_format.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"

namespace {

using importertest::ExportTest;

class ListExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    ImportSettings.firstRecordIsData = true;
  }
  static std::string Rate(double x) {
    sys::CString text;
    FormatDouble(text, x, 4, false);
    return text.c_str();
  }
};

TEST_F(ListExportTest, TaxCodesAndTheComponentsOfEachConsolidatedCode) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gst = objectstest::MakeTaxCode("GST", 2, 10);
  const std::int32_t pst = objectstest::MakeTaxCode("PST", 2, 7.5);
  objectstest::MakeTaxCode("NEG", 2, -3);
  const std::int32_t both = objectstest::MakeTaxCode("GP", 0, 0);
  const std::int32_t single = objectstest::MakeTaxCode("GO", 0, 0);
  objectstest::AddTaxComponent(both, gst, 0);
  objectstest::AddTaxComponent(both, pst, 1);
  objectstest::AddTaxComponent(single, gst, 0);
  EndUpdate();

  Export(19, {1, 3, 4});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"GO", "0", Rate(0)},
              {"GP", "0", Rate(0)},
              {"GST", "2", Rate(10)},
              {"NEG", "2", Rate(3)},
              {"PST", "2", Rate(7.5)}});

  Export(20, {9, 11});
  ASSERT_EQ(ProgramFailureFlag, 0);
  // Code by code in the order they were made, each closed by an empty line.
  ExpectRows({{"GP", "GST"}, {"GP", "PST"}, {}, {"GO", "GST"}, {}});
}

TEST_F(ListExportTest, CustomListEntriesNameTheirOwnerAndList) {
  struct Entry {
    std::int16_t listKind;
    const char* name;
  } const entries[] = {{110, "Red"}, {114, "Blue"}, {124, "Gold"}, {20, "Not a custom list"}};
  ASSERT_TRUE(BeginUpdate());
  for (const Entry& e : entries) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeListEntry, e.listKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, id, kListEntryNameOffset + 32);
    PutFieldText(r, kListEntryNameOffset, e.name, 32);
    ReleaseRecord(kRecordTypeListEntry, id);
  }
  EndUpdate();
  Export(28, {1, 2, 3});
  ASSERT_EQ(ProgramFailureFlag, 0);
  // Index order: list kind, then name.
  ExpectRows({{"Red", "I", "1"}, {"Blue", "C", "2"}, {"Gold", "P", "3"}});
}

TEST_F(ListExportTest, ABankAccountNumberGoesOutMaskedUnlessAskedForInClear) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t bank = Make(0, 1100, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank, account::kSize);
  PutField<std::int16_t>(r, account::kType, 1);
  PutFieldText(r, account::kName, "Checking", account::kNameLength);
  const std::int32_t texts = SetType2Text(3, kRecordTypeAccount, bank, 0, "000123456789");
  PutField<std::int32_t>(r, account::kTextRecord, texts);
  ReleaseRecord(kRecordTypeAccount, bank);
  EndUpdate();
  struct Case {
    bool inClear;
    std::string number;
  } const cases[] = {{false, MaskNumberText("000123456789", "").c_str()}, {true, "000123456789"}};
  for (const Case& c : cases) {
    ExportChoices.sensitiveInClear = c.inClear;
    Export(1, {1, 2, 15});
    ASSERT_EQ(ProgramFailureFlag, 0);
    // The chart's top header of each classification comes first in its class.
    importertest::Rows rows;
    for (const std::int16_t classification : {0, 1, 2, 3, 4, 5, 7, 8}) {
      rows.push_back({FormatAccountNumber(0, classification, false).c_str(), "", ""});
      if (classification == 0) rows.push_back({"11100", "Checking", c.number});
    }
    ExpectRows(rows);
  }
}

// Activities are the item records of their own kind; the marks follow
// the hourly, chargeable and rate-source words.
TEST_F(ListExportTest, ActivitiesGoOutWithTheirRateAndMarks) {
  struct Activity {
    const char* id;
    std::int16_t hourly, chargeable, rateSource, inactive;
    std::uint32_t options;
    std::int32_t taxCode;
    double rate;
  } const activities[] = {{"CONSULT", 1, 1, 2, 0, 1, 2, 80}, {"ADMIN", 0, 0, 0, 1, 0, 1, 15}, {"TRAVEL", 0, 1, 1, 0, 1, 3, 0.5}};
  ASSERT_TRUE(BeginUpdate());
  for (const Activity& a : activities) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, 57, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutFieldText(r, item::kNumber, a.id, item::kTextLength);
    PutFieldText(r, item::kName, a.id, item::kTextLength);
    PutField<std::int16_t>(r, 500, a.hourly);
    PutField<std::int16_t>(r, 116, a.chargeable);
    PutField<std::int16_t>(r, 202, a.rateSource);
    PutField<std::int16_t>(r, item::kInactive, a.inactive);
    PutField<std::uint32_t>(r, item::kOptions, a.options);
    PutField<std::int32_t>(r, item::kSellTaxCode, a.taxCode);
    PutField<double>(r, item::kBasePrice, a.rate);
    PutFieldText(r, item::kSellingUnit, "hr", 6);
    ReleaseRecord(kRecordTypeItem, id);
  }
  std::int32_t stock = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &stock);
  PutFieldText(UseRecordAtLeast(kRecordTypeItem, stock, item::kSize), item::kNumber, "BOLT", item::kTextLength);
  ReleaseRecord(kRecordTypeItem, stock);
  EndUpdate();
  Export(3, {1, 4, 5, 6, 7, 8, 10, 11, 12});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"ADMIN", "X", "X", "X", "", "", "N", "hr", "Y"},
              {"CONSULT", "", "", "", "A", FormatCurrencyMinDecimals(80, 4).c_str(), "Y", "hr", "N"},
              {"TRAVEL", "", "X", "", "", FormatCurrencyMinDecimals(0.5, 4).c_str(), "", "hr", "N"}});
}

}  // namespace
