// The fixture of the tax engine's tests: the payroll fixture with the test
// tables (pay_calc_tables.tsv, written by the build beside the test
// program) stored through the loader, and a tax category linked to each
// tax the tests post history or tax lines for.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/string_lists.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_load.h"
#include "payroll_fixture.h"

namespace datatest {

class PayCalcTablesTest : public PayrollTest {
 protected:
  // A tax code and the tax kind (1 to 8) its category names by flag bit.
  struct LinkedTax {
    const char* code;
    int kind;
  };

  // The test tables, or the file at `path` (the tables the program ships).
  void LoadTables(std::initializer_list<LinkedTax> linked,
                  const std::string& path = std::string(ZORV_PAY_CALC_DIR) + "/zorvtax2026.ptt") {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_EQ(LoadTaxTableFileBytes(bytes.str(), GetIndString(6030, 40).c_str()), TaxTableFault::kNone);
    for (const LinkedTax& t : linked) {
      const std::int32_t category = Category(payroll_category::kTaxes, t.code, t.kind > 0 ? 1u << t.kind : 0u);
      const std::int32_t tax = PayrollTax_FindByCode(t.code);
      ASSERT_NE(tax, 0) << t.code;
      ASSERT_TRUE(BeginUpdate());
      PutField<std::int32_t>(UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize),
                             payroll_tax::kCategory, category);
      ReleaseRecord(payroll_tax::kRecordType, tax);
      EndUpdate();
      categories_[t.code] = category;
    }
  }

  std::map<std::string, std::int32_t> categories_;
};

}  // namespace datatest
