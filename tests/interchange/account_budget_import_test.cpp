#include "interchange/account_budget_import.h"

#include <gtest/gtest.h>

#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"

namespace {

// The file's columns: account number, name, then the first year's twelve
// periods and the second year's twelve.
class AccountBudgetImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    sales_ = Make(3, 1000, false);
    rent_ = Make(5, 1000, false);
    EndUpdate();
    MatchInOrder(kAccountBudgetImportKind);
  }
  static double FirstYear(std::int32_t id, int period) { return Field<double>(id, account::kFirstBudgets + 8 * (period - 1)); }
  static double SecondYear(std::int32_t id, int period) {
    return Field<double>(id, account::kSecondBudgets + 8 * (period - 1));
  }

  std::int32_t sales_ = 0, rent_ = 0;
};

TEST_F(AccountBudgetImportTest, AGoodFileSetsEachPeriodInTheStoredSign) {
  std::vector<std::string> sales = {"4-1000", "Sales"};
  std::vector<std::string> rent = {"61000", "Rent"};
  for (int p = 1; p <= 24; ++p) {
    sales.push_back(std::to_string(100 * p) + ".25");
    rent.push_back(p % 2 ? "1,000.00" : "");
  }
  RunRows({sales, rent});
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary() << Log();
  for (int p = 1; p <= 12; ++p) {
    EXPECT_DOUBLE_EQ(FirstYear(sales_, p), -(100.0 * p + 0.25)) << "income is credit-normal, period " << p;
    EXPECT_DOUBLE_EQ(SecondYear(sales_, p), -(100.0 * (p + 12) + 0.25)) << p;
    EXPECT_DOUBLE_EQ(FirstYear(rent_, p), p % 2 ? 1000.00 : 0) << p;
  }
  EXPECT_DOUBLE_EQ(FirstYear(top_[3], 1), -100.25) << "the header above holds the sum";
  EXPECT_DOUBLE_EQ(FirstYear(rent_, 13), 0);
}

TEST_F(AccountBudgetImportTest, RefusalsAndTheOverwriteOption) {
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {",Nothing,5", -1}, {"71000,Bad,5", -4}, {"4-9999,Missing,5", -209}, {"4-0000,Header,5", -210},
  };
  ASSERT_NE(Make(3, 2000, false), 0);
  std::string file = "4-1000,Sales,10.00\n4-2000,Only Number\n";
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  Run(file);
  EXPECT_DOUBLE_EQ(FirstYear(sales_, 1), -10.00);
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
  }
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary();

  Run("4-1000,Sales,20.00,30.00\n");
  EXPECT_DOUBLE_EQ(FirstYear(sales_, 1), -10.00) << "a period holding a budget is not overwritten";
  EXPECT_DOUBLE_EQ(FirstYear(sales_, 2), 0) << "the record is refused whole";
  EXPECT_NE(Log().find("-211,4-1000"), std::string::npos) << Log();
  Run("4-1000,Sales,,30.00\n");
  EXPECT_DOUBLE_EQ(FirstYear(sales_, 2), -30.00) << "a period holding 0 is filled";

  ImportSettings.duplicateOption = 1;
  Run("4-1000,Sales,20.00,x\n");
  EXPECT_DOUBLE_EQ(FirstYear(sales_, 1), -20.00);
  EXPECT_DOUBLE_EQ(FirstYear(sales_, 2), -30.00);
  EXPECT_NE(Log().find("567,4-1000,Sales,20.00,x"), std::string::npos) << Log();
}

}  // namespace
