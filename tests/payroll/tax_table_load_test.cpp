// Storing the tax tables: the built file's taxes and rows stored as read, a
// second load changing none of them, a refused file changing nothing, and
// the filing-status list number each tax ends with.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bin_folder.h"
#include "core/dates.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_load.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int CountRecords(std::int16_t type) {
  int n = 0;
  for (std::uint8_t* r = FirstRecord(type, 1); r != nullptr; r = NextRecord(type, 1)) {
    ReleaseRecord(type, RecordImageId(r));
    ++n;
  }
  return n;
}

std::uint32_t Flags(std::int32_t tax) {
  const std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  const auto word = GetField<std::uint32_t>(r, payroll_tax::kFlags);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return word;
}

// Set-up bit 793, the tax tables loaded.
bool TablesLoaded() {
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  return (word & (1u << (793 - 784))) != 0;
}

class TaxTableLoadTest : public PayrollTest {
 protected:
  static std::string Key() { return GetIndString(6030, 40).c_str(); }
  static std::string Built() { return FileBytes(TestBinFolder() + "/" + GetIndString(6030, 10).c_str()); }
};

TEST_F(TaxTableLoadTest, TheBuiltFileIsStoredAndASecondLoadChangesNothing) {
  ASSERT_EQ(LoadTaxTableFileBytes(Built(), Key()), TaxTableFault::kNone);
  EXPECT_EQ(GetPayrollTaxTablesDate(), static_cast<std::int32_t>(DayNumberOf(2026, 1, 1)));
  EXPECT_TRUE(TablesLoaded());
  const struct {
    const char* code;
    const char* name;
    std::uint32_t kind;
    double base;
    double rate;
  } taxes[] = {
      {"FSOC", "Social Security", 4, 184500.00, 6.2},
      {"FMED", "Medicare", 3, 99999999.99, 1.45},
      {"FUTA", "Federal Unemployment", 5, 7000.00, 0.6},
  };
  for (const auto& t : taxes) {
    SCOPED_TRACE(t.code);
    const std::int32_t tax = PayrollTax_FindByCode(t.code);
    ASSERT_NE(tax, 0);
    EXPECT_EQ(std::string(PayrollTax_GetText(tax).c_str()), t.name);
    EXPECT_EQ(std::string(PayrollTax_GetCompanionCode(tax).c_str()), t.code) << "its table code";
    EXPECT_EQ((Flags(tax) >> 9) & 15u, t.kind);
    EXPECT_NE(Flags(tax) & (1u << 6), 0u) << "annual";
    ASSERT_EQ(TaxTable_Lookup(t.code, 4, 0), 0);
    double values[5] = {};
    TaxTable_ReadValues(4, values);
    EXPECT_DOUBLE_EQ(values[1], t.base);
    EXPECT_DOUBLE_EQ(values[3], t.rate);
  }
  EXPECT_NE(PayrollTax_FindByCode("EIC "), 0);
  EXPECT_EQ(TaxTable_Lookup("EIC ", 4, 0), -1) << "the credit has no rows";
  const int taxCount = CountRecords(payroll_tax::kRecordType);
  const int rowCount = CountRecords(tax_table_row::kRecordType);
  const std::uint32_t flags = Flags(PayrollTax_FindByCode("FSOC"));
  ASSERT_EQ(LoadTaxTableFileBytes(Built(), Key()), TaxTableFault::kNone);
  EXPECT_EQ(CountRecords(payroll_tax::kRecordType), taxCount);
  EXPECT_EQ(CountRecords(tax_table_row::kRecordType), rowCount);
  EXPECT_EQ(Flags(PayrollTax_FindByCode("FSOC")), flags);
}

TEST_F(TaxTableLoadTest, ARefusedFileChangesNothing) {
  for (const char* file : {"header_only.ptt", "control_start.ptt", "cut_in_row.ptt", "counts_above_lines.ptt",
                           "line_lengths.ptt", "two_taxes.ptt", "bad_date.ptt", "oversize.ptt", "value_nan.ptt",
                           "value_inf.ptt", "value_exponent.ptt", "nul_in_field.ptt", "wrong_key.ptt"}) {
    EXPECT_NE(LoadTaxTableFileBytes(FileBytes(TestBinFolder() + "/tax_tables_hostile/" + file), Key()),
              TaxTableFault::kNone)
        << file;
    EXPECT_EQ(CountRecords(payroll_tax::kRecordType), 0) << file;
    EXPECT_EQ(CountRecords(tax_table_row::kRecordType), 0) << file;
    EXPECT_EQ(GetPayrollTaxTablesDate(), 0) << file;
    EXPECT_FALSE(TablesLoaded()) << file;
  }
}

TEST_F(TaxTableLoadTest, EachTaxEndsWithItsFilingStatusList) {
  auto tax = [](const char* code, bool byStatus, const char* statuses) {
    TaxTableTax t;
    t.code = code;
    t.byStatus = byStatus;
    for (const char* s = statuses; *s != '\0'; ++s) {
      TaxTableRow row;
      row.status = *s;
      t.brackets.push_back(row);
    }
    return t;
  };
  const struct {
    TaxTableTax tax;
    std::int32_t list;
    int emptyRows;
  } cases[] = {
      {tax("FED ", true, "SM"), 1, 0},
      {tax("FED ", false, "  "), 0, 0},
      {tax("NY  ", false, "H"), 2, 0},   // 'N' with an H row ends with list 2
      {tax("NY  ", true, "X"), 3, 0},
      {tax("NY  ", true, "HX"), 4, 0},
      {tax("NY  ", true, "XH"), 4, 0},
      {tax("MA  ", false, ""), 2, 4},    // no rows: list 2 and four empty rows
      {tax("MA  ", true, "S"), 1, 0},    // with rows: from its flag and rows
      {tax("AL  ", false, ""), 4, 4},
      {tax("AZ  ", false, ""), 0, 1},
      {tax("TX  ", false, ""), 0, 0},    // no category: no empty row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tax.code + (c.tax.byStatus ? " by status" : ""));
    EXPECT_EQ(TaxTableStatusList(c.tax), c.list);
    TaxTableContents contents;
    contents.year = 2026;
    contents.month = 1;
    contents.day = 1;
    contents.taxes.push_back(c.tax);
    contents.taxes.back().brackets.clear();
    if (c.emptyRows == 0 && !c.tax.brackets.empty()) continue;
    ASSERT_TRUE(BeginUpdate());
    StoreTaxTables(contents);
    EndUpdate();
    const std::int32_t id = PayrollTax_FindByCode(c.tax.code.c_str());
    int rows = 0;
    for (std::uint8_t* r = FirstRecord(tax_table_row::kRecordType, 1); r != nullptr;
         r = NextRecord(tax_table_row::kRecordType, 1)) {
      if (GetField<std::int32_t>(r, tax_table_row::kTax) == id) ++rows;
      ReleaseRecord(tax_table_row::kRecordType, RecordImageId(r));
    }
    EXPECT_EQ(rows, c.emptyRows);
  }
}

}  // namespace
}  // namespace datatest
