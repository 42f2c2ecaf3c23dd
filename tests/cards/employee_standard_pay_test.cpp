// The card file's side of an employee's standard pay: the window's lines
// stored as a new chain in place of the old one, and the standard pay
// built again when the employee's payroll tax changes.
#include <gtest/gtest.h>

#include <vector>

#include "cards/employee_payroll.h"
#include "cards/employee_standard_pay.h"
#include "cards_fixture.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_object.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"

namespace datatest {
namespace {

class EmployeeStandardPayTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypePayrollCategory, payroll_category::kDeductions, &dues_);
    employee_ = 0;
    CreateCard(&employee_, 3, "Okafor", "", false, false, false);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee_, {dues_});
    EndUpdate();
  }
  void TearDown() override {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    CardsTest::TearDown();
  }
  std::int32_t dues_ = 0;
  std::int32_t employee_ = 0;
  TransactionLine* lines_ = nullptr;
};

TEST_F(EmployeeStandardPayTest, SavingWritesANewChainInPlaceOfTheOld) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t first = StandardPay_Rebuild(employee_, 0, &lines_, false);
  EndUpdate();
  ASSERT_NE(first, 0);
  const std::int32_t records = GetRecordCount(8);
  const std::int32_t texts = GetRecordCount(kRecordTypeText3);
  ASSERT_EQ(LineCount(lines_), 1);
  lines_[0].debit = 42.5;
  const std::int32_t retail = CreateCategoryNamed("Retail");
  ASSERT_NE(retail, 0);
  const std::int32_t saved = CardInfo_SaveStandardPay(employee_, lines_, retail);
  EXPECT_NE(saved, first);
  EXPECT_EQ(Card_GetStandardPayChain(employee_), saved);
  EXPECT_TRUE(StoredChainRecords(first).empty());
  EXPECT_EQ(GetRecordCount(8), records) << "no record of the old chain is left";
  EXPECT_EQ(GetRecordCount(kRecordTypeText3), texts);
  EXPECT_EQ(PayrollRecord_GetCategory(saved), retail);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines_);
  ASSERT_TRUE(BeginUpdate());
  StandardPay_Rebuild(employee_, saved, &lines_, false);
  EndUpdate();
  EXPECT_DOUBLE_EQ(lines_[0].debit, 42.5) << "the saved amount reads back";
  // A category the window still holds after it was deleted is not stored.
  const std::int32_t again = CardInfo_SaveStandardPay(employee_, lines_, retail + 1);
  EXPECT_EQ(PayrollRecord_GetCategory(again), 0);
}

TEST_F(EmployeeStandardPayTest, APayrollTaxChangeBuildsTheStandardPayAgain) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t tax = 0;
  std::int32_t other = 0;
  for (std::int32_t* made : {&tax, &other}) {
    NewRecord(payroll_tax::kRecordType, 0, made);
    UseRecordAtLeast(payroll_tax::kRecordType, *made, payroll_tax::kSize);
    ReleaseRecord(payroll_tax::kRecordType, *made);
  }
  EndUpdate();
  EXPECT_EQ(Card_GetStandardPayChain(employee_), 0);
  ASSERT_TRUE(Employee_SetTaxReference(employee_, true, tax));
  const std::int32_t chain = Card_GetStandardPayChain(employee_);
  EXPECT_NE(chain, 0) << "the employee gets a standard pay";
  const std::int32_t records = GetRecordCount(8);
  EXPECT_FALSE(Employee_SetTaxReference(employee_, true, tax)) << "the same tax changes nothing";
  EXPECT_EQ(Card_GetStandardPayChain(employee_), chain);
  ASSERT_TRUE(Employee_SetTaxReference(employee_, true, other));
  EXPECT_NE(Card_GetStandardPayChain(employee_), chain) << "replaced by a new chain";
  EXPECT_EQ(GetRecordCount(8), records);
}

}  // namespace
}  // namespace datatest
