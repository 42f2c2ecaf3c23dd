// Tax-table lookups: a key of code, period letter and status letter finds
// the first row of the tax in index order whose period matches and whose
// status is the one asked for or any; each filing status reaches its own
// row; an empty slot leaves what the reader was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/record_navigation.h"
#include "objects/payroll_history.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class TaxTableRowsTest : public PayrollTest {
 protected:
  std::int32_t Row(std::int32_t tax, std::int16_t kind, char period, char status, double first) {
    EXPECT_TRUE(BeginUpdate());
    TaxTableRowValues row;
    row.period = TaxTablePeriodNumber(period);
    row.status = TaxTableStatusNumber(status);
    row.values[0] = first;
    row.values[3] = 10 + first;
    const std::int32_t id = CreateTaxTableRow(tax, kind, row);
    EndUpdate();
    return id;
  }
  static std::int32_t Found(std::int32_t slot) {
    double values[5] = {-1, -1, -1, -1, -1};
    TaxTable_ReadValues(slot, values);
    return static_cast<std::int32_t>(values[0]);
  }
};

TEST_F(TaxTableRowsTest, AKeyFindsTheFirstRowOfItsPeriodAndStatus) {
  const std::int32_t fed = Tax({"FED ", "Federal Income Tax"});
  Tax({"FSOC", "Social Security"});
  // The first value names each row: period, status and lower bound.
  Row(fed, tax_table_row::kBracket, 'W', 'S', 120);
  Row(fed, tax_table_row::kBracket, 'W', 'S', 100);
  Row(fed, tax_table_row::kBracket, 'W', ' ', 200);
  Row(fed, tax_table_row::kBracket, 'W', 'M', 300);
  Row(fed, tax_table_row::kBracket, 'A', 'H', 400);
  Row(fed, tax_table_row::kBracket, 'A', 'X', 500);
  Row(fed, tax_table_row::kBracket, 'A', 'M', 600);
  Row(fed, tax_table_row::kBracket, 'A', 'S', 700);
  Row(fed, tax_table_row::kFormula, 'A', ' ', 800);
  const struct {
    const char* key;
    std::int32_t slot;
    std::int32_t found;  // the row's first value; -1 none
  } cases[] = {
      {"FED WS", 4, 200},  // status 0 sorts first and counts for any status
      {"FED WM", 4, 200},
      {"FED W", 4, 200},   // no status letter: the first weekly row
      {"FED Q", 4, -1},    // no such period
      {"FED AM", 4, 600},  {"FED AS", 4, 700}, {"FED AH", 4, 400}, {"FED AX", 4, 500},
      {"FED AZ", 4, -1},   // a letter that is no status matches no row
      {"FED ", 4, 200},    // the code alone: the first row of the tax
      {"FED A", 3, 800},   // the formula row
      {"FED W", 3, -1},
      {"FSOC", 4, -1},     // a tax without rows
      {"FUTA", 2, -1},     // no such tax
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaxTable_Lookup(c.key, c.slot, 0), c.found < 0 ? -1 : 0) << c.key;
    EXPECT_EQ(Found(c.slot), c.found) << c.key << ": an empty slot leaves the values as they were";
    EXPECT_EQ(TaxTable_IsEmpty(c.slot), c.found < 0) << c.key;
  }
  ASSERT_EQ(TaxTable_Lookup("FED AH", 4, 0), 0);
  EXPECT_EQ(TaxTable_PeriodLetter(4), 'A');
  EXPECT_EQ(TaxTable_StatusLetter(4), 'H');
  EXPECT_EQ(TaxTable_Lookup("FED AH", 4, 1), -1) << "group 1 holds no rows";
  EXPECT_EQ(TaxTable_Lookup("FED ", -1, 0), -1);
  EXPECT_EQ(TaxTable_ClearSlot(4), -1);
  EXPECT_TRUE(TaxTable_IsEmpty(4));
  EXPECT_EQ(TaxTable_PeriodLetter(4), ' ');
}

TEST_F(TaxTableRowsTest, RewritingATaxsRowsReplacesThemWithoutGrowing) {
  const std::int32_t fed = Tax({"FED ", "Federal Income Tax"});
  const std::int32_t other = Tax({"NY  ", "New York"});
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(BeginUpdate());
    DeleteTaxTableRows(fed, tax_table_row::kBracket);
    EndUpdate();
    Row(fed, tax_table_row::kBracket, 'A', 'S', 1);
    Row(fed, tax_table_row::kBracket, 'A', 'S', 2);
    Row(other, tax_table_row::kBracket, 'A', 'S', 9);
  }
  ASSERT_EQ(TaxTable_Lookup("FED AS", 4, 0), 0);
  EXPECT_EQ(Found(4), 1);
  int fedRows = 0, otherRows = 0;
  for (std::uint8_t* r = FirstRecord(tax_table_row::kRecordType, 2); r != nullptr;
       r = NextRecord(tax_table_row::kRecordType, 2)) {
    const auto tax = GetField<std::int32_t>(r, tax_table_row::kTax);
    ReleaseRecord(tax_table_row::kRecordType, RecordImageId(r));
    ++(tax == fed ? fedRows : otherRows);
  }
  EXPECT_EQ(fedRows, 2);
  EXPECT_EQ(otherRows, 2) << "another tax's rows stay";
}

TEST_F(TaxTableRowsTest, AHistoryKeyReadsTheEmployeesYearToDate) {
  const std::int32_t category = Category(payroll_category::kTaxes, "Social Security");
  const std::int32_t tax = Tax({"FSOC", "Social Security"});
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  PutField<std::int32_t>(r, payroll_tax::kCategory, category);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, 3, &card);
  UseRecordAtLeast(kRecordTypeCard, card, 448);
  ReleaseRecord(kRecordTypeCard, card);
  AddToPayrollHistory(card, category, 2, 5000, 0);
  AddToPayrollHistory(card, category, 2, 2500, 3);
  EndUpdate();
  char key[32];
  std::snprintf(key, sizeof key, "%9dFSOC", card);
  ASSERT_EQ(TaxTable_Lookup(key, 1, 0), 0);
  EXPECT_DOUBLE_EQ(TaxTable_YearToDate(true), 7500) << "the wages subject to the tax";
  EXPECT_DOUBLE_EQ(TaxTable_YearToDate(false), 0) << "the companion of selector 0 holds nothing";
  ASSERT_TRUE(BeginUpdate());
  AddToPayrollHistory(card, category, 0, 465, 3);
  EndUpdate();
  ASSERT_EQ(TaxTable_Lookup(key, 1, 0), 0);
  EXPECT_DOUBLE_EQ(TaxTable_YearToDate(false), 465);
  EXPECT_DOUBLE_EQ(TaxTable_YearToDate(true), 7500);
  EXPECT_EQ(TaxTable_Lookup("ABCDEFGHIFSOC", 1, 0), -1) << "an employee field without a digit";
  EXPECT_EQ(TaxTable_Lookup("FSOC", 1, 0), -1);
  EXPECT_DOUBLE_EQ(TaxTable_ParseDigits("a1-2 3"), 123);
}

}  // namespace
}  // namespace datatest
