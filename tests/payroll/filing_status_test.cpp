// Filing statuses as the withholding reads them: the letter of a stored
// status under each filing-status list is the first letter of its item of
// list 564 + f, and with that letter the lookup reaches the tax row of that
// status; the pop-up item the card shows for the stored status names the
// same status.
#include "payroll/filing_status.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class FilingStatusTest : public PayrollTest {
 protected:
  static std::int32_t ListedTax(const char* code, std::uint32_t list) {
    const std::int32_t tax = Tax({code, code});
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
    PutField<std::uint32_t>(r, payroll_tax::kFlags, list << 2);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
    return tax;
  }
  // A row of the annual period whose first value names its status.
  static void Row(std::int32_t tax, char status, double first) {
    EXPECT_TRUE(BeginUpdate());
    TaxTableRowValues row;
    row.period = TaxTablePeriodNumber('A');
    row.status = TaxTableStatusNumber(status);
    row.values[0] = first;
    CreateTaxTableRow(tax, tax_table_row::kBracket, row);
    EndUpdate();
  }
  // The first value of the row the tax's key with the letter finds; -1 none.
  static int Reached(const char* code, char letter) {
    const std::string key = std::string(code) + 'A' + letter;
    if (TaxTable_Lookup(key.c_str(), 2, 0) != 0) return -1;
    double values[5] = {};
    TaxTable_ReadValues(2, values);
    return static_cast<int>(values[0]);
  }
};

TEST_F(FilingStatusTest, EachStoredStatusReachesItsOwnRowUnderEachList) {
  const char* codes[] = {"", "ZA  ", "ZB  ", "ZC  ", "ZD  "};
  for (std::uint32_t list = 1; list <= 4; ++list) {
    const std::int32_t tax = ListedTax(codes[list], list);
    Row(tax, 'S', 1);
    Row(tax, 'M', 2);
    Row(tax, 'H', 3);
    Row(tax, 'X', 4);
    EXPECT_EQ(PayrollTax_GetStatusList(tax), static_cast<std::int32_t>(list));
  }
  const std::int32_t untabled = ListedTax("ZE  ", 0);
  Row(untabled, ' ', 9);
  Row(untabled, 'S', 1);
  const struct {
    std::int32_t list;
    std::int16_t stored;
    int row;        // 1 S, 2 M, 3 H, 4 X, 9 the status-0 row
    int popupItem;  // the card's item for the stored status; 0 none
  } cases[] = {
      {1, 0, 1, 1}, {1, 1, 2, 2}, {1, 2, 2, 0}, {1, 3, 2, 0},  // S, M; a higher index reads M
      {2, 0, 1, 1}, {2, 1, 2, 2}, {2, 2, 3, 3}, {2, 3, 3, 0},  // S, M, H; 3 reads H
      {3, 0, 1, 1}, {3, 1, 2, 2}, {3, 3, 4, 3},                // S, M, X kept as 3
      {4, 0, 1, 1}, {4, 1, 2, 2}, {4, 2, 3, 3}, {4, 3, 4, 4},  // S, M, H, X
  };
  for (const auto& c : cases) {
    const char letter = FilingStatusLetter(c.list, c.stored);
    EXPECT_EQ(Reached(codes[c.list], letter), c.row) << "list " << c.list << " stored " << c.stored;
    if (c.popupItem == 0) continue;
    const sys::CString item = GetIndString(static_cast<std::int16_t>(kFilingStatusListBase + c.list), c.popupItem);
    EXPECT_EQ(item[0] == 'O' ? 'X' : item[0], letter) << "list " << c.list << " item " << c.popupItem;
  }
  EXPECT_EQ(FilingStatusLetter(0, 1), ' ');
  EXPECT_EQ(Reached("ZE  ", FilingStatusLetter(0, 1)), 9) << "no list: the status-0 row";
  EXPECT_EQ(FilingStatusLetter(2, 7), '\0') << "past the list's items";
}

}  // namespace
}  // namespace datatest
