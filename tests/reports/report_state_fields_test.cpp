// Report state fields: the currency-column tests by catalogue index, the
// valid-row test, the payroll resource flag, and the column tests of the
// price-level lists, read through a report run so that each column takes
// its own answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/engine/report_cell_text.h"
#include "reports/engine/report_values.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "card_field_records.h"
#include "test_currencies.h"

namespace {

using namespace cardfields;

class ReportStateFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    LoadLocalCurrencyId();
    FlushCurrencyCache();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    ForgetRowValues();
    FlushCurrencyCache();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

bool Flag(std::int32_t row, std::int32_t field) { return Text(row, field) == "\x01"; }

TEST_F(ReportStateFields, CurrencyColumnsByCatalogueIndex) {
  for (std::int32_t index : {46, 32, 151, 7}) {
    CurrentReportRequest.reportId = index;
    EXPECT_TRUE(Flag(1, 26078)) << index;  // one currency: every column applies
    EXPECT_TRUE(Flag(1, 26079)) << index;
  }
  SetFlag(kPrefMultiCurrency, 1);
  const std::int32_t local = MakeTestCurrency("USD", 1);
  const std::int32_t euro = MakeTestCurrency("EUR", 1.1);
  FlushCurrencyCache();
  const std::int32_t homeCard = Card(15, [=](std::uint8_t* r) { PutField<std::int32_t>(r, card::kCurrency, local); });
  const std::int32_t euroCard = Card(15, [=](std::uint8_t* r) { PutField<std::int32_t>(r, card::kCurrency, euro); });
  struct Case {
    std::int32_t index;
    std::vector<std::int32_t> cards, currencies;
    std::int32_t mode;
    bool shown, local;
  } cases[] = {
      {46, {homeCard}, {}, 0, false, false},
      {151, {homeCard}, {euro}, 1, true, true},
      {151, {}, {euro}, 1, false, true},
      {219, {homeCard, euroCard}, {}, 0, false, false},
      {32, {}, {local}, 1, true, true},
      {32, {}, {euro}, 1, true, false},
      {32, {}, {euro}, 2, true, true},
      {33, {euroCard}, {}, 1, true, false},
      {33, {homeCard}, {}, 1, true, true},
      {33, {99999}, {}, 2, true, false},  // a missing card
      {33, {}, {}, 0, false, false},
      {25, {homeCard}, {}, 0, true, false},
      {7, {}, {}, 1, true, true},
      {7, {}, {}, 0, false, false},
  };
  for (const Case& c : cases) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.reportId = c.index;
    // Every report sits at the catalogue place of number 46: the place must not count.
    CurrentReportRequest.catalogueIndex = 46;
    CurrentReportRequest.filterSlots[0] = c.cards;
    CurrentReportRequest.filterSlots[9] = c.currencies;
    CurrentReportRequest.currencyMode = c.mode;
    EXPECT_EQ(Flag(1, 26078), c.shown) << c.index << " mode " << c.mode;
    EXPECT_EQ(Flag(1, 26079), c.local) << c.index << " mode " << c.mode;
  }
}

TEST_F(ReportStateFields, ValidRowIdsAndThePayrollResourceFlag) {
  struct Case {
    std::int32_t index, row;
    bool valid;
  } cases[] = {{1, 5, true},           {1, -5, false},         {163, -5, true},        {163, 0, false},
               {1, 0x7FFFFFF7, true},  {1, 0x7FFFFFF8, false}, {163, -0x7FFFFFF8, false},
               {163, -2147483647 - 1, false}};
  for (const Case& c : cases) {
    CurrentReportRequest.reportId = c.index;
    // Every report sits at the catalogue place of number 163: the place must not count.
    CurrentReportRequest.catalogueIndex = 163;
    EXPECT_EQ(Flag(c.row, 26785), c.valid) << c.index << " " << c.row;
  }
  const bool saved = PayrollAvailable;
  PayrollAvailable = true;
  EXPECT_TRUE(Flag(1, 27521));
  PayrollAvailable = false;
  EXPECT_FALSE(Flag(1, 27521));
  PayrollAvailable = saved;
}

// An item with quantity breaks 1 and 3 set.
std::int32_t ItemWithBreaks() {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t id = Make(5, 8, 512, [](std::uint8_t* r) {
    PutField<double>(r, 224, 10);
    PutField<double>(r, 240, 50);
  });
  EndUpdate();
  return id;
}

ReportItem ItemAt(std::int32_t column, std::int32_t field) {
  ReportItem item{};
  item.column = column;
  item.fieldId = field;
  item.criterionIndex = -1;
  item.totalIndex = -1;
  item.cellIndex = -1;
  item.ruleCellIndex = -1;
  return item;
}

// Each cell of one row formats the column tests for its own column: a
// value is not kept from the row's first cell.
TEST_F(ReportStateFields, ColumnTestsAnswerForTheColumnBeingFormatted) {
  const std::int32_t item = ItemWithBreaks();
  const std::string yes = Report_FormatCell(item, ItemAt(1, 26405), kSinkText).c_str();
  const std::string no = Report_FormatCell(item, ItemAt(1, 26406), kSinkText).c_str();
  ASSERT_NE(yes, no);
  struct Case {
    std::int32_t reportMode, column, field;
    bool shown;
  } cases[] = {
      {1, 6, 26405, false}, {1, 4, 26405, true},  {1, 6, 26414, false}, {1, 2, 26414, true},
      {1, 5, 26407, false}, {1, 3, 26407, true},  {1, 3, 26408, false}, {0, 9, 26405, true},
      {0, 9, 26414, true},  {0, 9, 26406, false},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportMode = c.reportMode;
    EXPECT_EQ(Report_FormatCell(item, ItemAt(c.column, c.field), kSinkText).c_str(), c.shown ? yes : no)
        << c.field << " in column " << c.column << " with selection " << c.reportMode;
  }
}

}  // namespace
