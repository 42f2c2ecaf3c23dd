// Rows of the report that mixes journal lines (positive rows) with sale and
// purchase lines (minus their ids) on a small company file: the sort keys,
// the memo and the fixed values of sale and purchase rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;
using fieldreading::Value;

class MixedRowFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t JournalWithMemo(const char* memo, DayNumber date) {
    const std::int32_t line = Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, journal::kDate, date);
      PutField<std::int16_t>(r, journal::kSourceKind, 19);
    });
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t text = SetType3Text(1, kRecordTypeJournal, line, 0, memo);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kHeaderText, text);
    MarkRecordChanged(journal::kFieldWhole, line);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
    return line;
  }
};

TEST_F(MixedRowFields, SortKeysByDateOrPaddedMemo) {
  const DayNumber date = DayNumberOf(2025, 4, 9);
  const std::int32_t shortMemo = JournalWithMemo("42", date);
  const std::int32_t longMemo = JournalWithMemo("ABCDEFGHIJKL", date);
  const std::int32_t sale = Make(kRecordTypeDocument, kKindSale, sale::kSize, [&](std::uint8_t* r) {
    PutField<DayNumber>(r, sale::kDate, date + 1);
    PutField<std::int16_t>(r, sale::kSourceKind, 22);
  });
  const std::int32_t saleLine = Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize,
                                     [&](std::uint8_t* r) { PutField<std::int32_t>(r, sale_line::kDocument, sale); });
  struct Case {
    std::int32_t mode;
    std::int32_t row;
    std::string key;
  } cases[] = {
      {0, shortMemo, std::to_string(date)},
      {0, -saleLine, std::to_string(date + 1)},
      {1, shortMemo, "0000000042"},
      {1, longMemo, "ABCDEFGHIJKL"},
      {2, shortMemo, ""},
      {0, 99999, ""},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.secondSelection = c.mode;
    EXPECT_EQ(Text(27150, c.row), c.key) << c.mode << " " << c.row;
  }
  EXPECT_EQ(Text(27138, longMemo), "ABCDEFGHIJKL");
  EXPECT_EQ(Text(27143, longMemo), "ABCDEFGHIJKL");
  EXPECT_EQ(Value<std::int16_t>(27144, longMemo), 19);
  EXPECT_EQ(Value<std::int16_t>(27144, -saleLine), 22);
  EXPECT_EQ(Value<std::int32_t>(27145, -saleLine), sale);
  EXPECT_EQ(Value<std::int16_t>(27146, -saleLine), 15);
  EXPECT_TRUE(Value<bool>(27147, -saleLine));
  EXPECT_EQ(Text(27137, -saleLine), FormatDate(date + 1, 0).c_str());
  EXPECT_EQ(Text(27148, INT32_MIN), "");
}

TEST_F(MixedRowFields, TheRowsAccountFollowsTheLayoutAndSide) {
  const auto account = [](std::int32_t number, const char* name) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, 3);
      PutField<std::int32_t>(r, account::kNumber, number);
      std::strcpy(reinterpret_cast<char*>(r + account::kName), name);
    });
  };
  const std::int32_t income = account(1100, "Sales");
  const std::int32_t asset = account(1200, "Stock");
  const std::int32_t cost = account(1300, "Purchases");
  const std::int32_t own = account(1400, "Freight");
  const auto item = [&](bool inventoried) {
    return Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item::kIncomeAccount, income);
      PutField<std::int32_t>(r, item::kAssetAccount, asset);
      PutField<std::int32_t>(r, item::kCostAccount, cost);
      PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
    });
  };
  const std::int32_t stocked = item(true);
  const std::int32_t service = item(false);
  const auto row = [&](std::int16_t kind, std::int16_t layout, std::int32_t itemId) {
    const std::int32_t document = Make(kRecordTypeDocument, kind, sale::kSize,
                                       [&](std::uint8_t* r) { PutField<std::int16_t>(r, sale::kLayout, layout); });
    return -Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kItem, itemId);
      PutField<std::int32_t>(r, sale_line::kAccount, own);
    });
  };
  const std::int32_t journal = Make(kRecordTypeJournal, 10, journal::kSize,
                                    [&](std::uint8_t* r) { PutField<std::int32_t>(r, journal::kAccount, own); });
  struct Case {
    std::int32_t row;
    std::string name;
  } cases[] = {
      {row(22, 1, stocked), "Sales"},     {row(23, 1, stocked), "Stock"}, {row(23, 3, service), "Purchases"},
      {row(22, 2, stocked), "Freight"},   {journal, "Freight"},          {99999, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(27140, c.row), c.name) << c.row;
  EXPECT_EQ(Text(27139, row(22, 1, stocked)), Account_GetNumberText(income, true).c_str());
}

}  // namespace
