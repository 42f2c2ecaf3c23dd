// An employee's standard pay: the base wage line by pay basis and
// frequency, the pay of a wage category for some hours, the chain of
// stored lines that leaves out the group markers and is written anew on
// every recalculation, and the entered amounts that survive a rate change
// while computed lines are cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"

namespace datatest {
namespace {

using namespace payroll_category;

class StandardPayTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    salaryBase_ = MakeCategory(kWages, "Base Salary", 0, 1.0);
    hourlyBase_ = MakeCategory(kWages, "Base Hourly", kHourlyBit, 1.0);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(296, 525, salaryBase_);
    SetCompanyLong(300, 525, hourlyBase_);
    EndUpdate();
  }
  void TearDown() override {
    FreeLines();
    ObjectsTest::TearDown();
  }
  void FreeLines() {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
  }

  static std::int32_t MakeCategory(std::int16_t type, const char* name, std::uint32_t flags = 0,
                                   double multiplier = 0.0, double fixedRate = 0.0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, type, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, kFixedRate + 8);
    PutField<std::uint32_t>(r, kFlags, flags);
    PutFieldText(r, kName, name, kNameLength);
    PutField<double>(r, kRateMultiplier, multiplier);
    PutField<double>(r, kFixedRate, fixedRate);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  static void SetPay(std::int32_t id, bool hourly, std::int16_t frequency, double amount, double hours) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutField<std::uint32_t>(r, card::kFlags, hourly ? card::kFlagHourly : 0);
    PutField<std::int16_t>(r, card::kLayout, frequency);
    PutField<double>(r, card::kSalary, amount);
    PutField<double>(r, card::kPeriodHours, hours);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
  }
  // An employee card with the company's base wage category of its basis
  // and the further categories given.
  std::int32_t MakeEmployee(bool hourly, std::int16_t frequency, double amount, double hours,
                            std::vector<std::int32_t> categories = {}) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutFieldText(r, card::kName, "Rivera", card::kLastNameLength);
    ReleaseRecord(kRecordTypeCard, id);
    categories.insert(categories.begin(), hourly ? hourlyBase_ : salaryBase_);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, id, categories);
    EndUpdate();
    SetPay(id, hourly, frequency, amount, hours);
    return id;
  }
  std::int32_t Rebuild(std::int32_t card, bool replace = false) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t chain = StandardPay_Rebuild(card, Card_GetStandardPayChain(card), &lines_, replace);
    EndUpdate();
    return chain;
  }
  std::int32_t Recalculate(std::int32_t card) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t chain = RecalculateStandardPay(card, &lines_);
    EndUpdate();
    return chain;
  }
  TransactionLine* Line(std::int32_t category) {
    for (std::int32_t i = 0; i < LineCount(lines_); ++i) {
      if (lines_[i].payrollCategory == category) return &lines_[i];
    }
    ADD_FAILURE() << "no line of category " << category;
    static TransactionLine none{};
    return &none;
  }
  // The payroll categories of the chain's stored records, in order.
  static std::vector<std::int32_t> StoredCategories(std::int32_t chain) {
    std::vector<std::int32_t> categories;
    for (const std::int32_t id : StoredChainRecords(chain)) {
      const std::uint8_t* r = UseRecordAtLeast(8, id, 192);
      categories.push_back(GetField<std::int32_t>(r, 48));
      ReleaseRecord(8, id);
    }
    return categories;
  }

  std::int32_t salaryBase_ = 0;
  std::int32_t hourlyBase_ = 0;
  TransactionLine* lines_ = nullptr;
};

TEST_F(StandardPayTest, TheBaseWageLineFollowsTheRateAndTheFrequency) {
  struct Case {
    bool hourly;
    std::int16_t frequency;
    double amount, hours;
    double pay, payHours;
  };
  const Case cases[] = {
      {false, 1, 52000.0, 40.0, 1000.00, 0.0},  {false, 2, 52000.0, 80.0, 2000.00, 0.0},
      {false, 3, 52000.0, 86.667, 2166.67, 0.0}, {false, 4, 52000.0, 173.333, 4333.33, 0.0},
      {false, 7, 52000.0, 40.0, 52000.00, 0.0},  // a frequency beyond the four pays the year at once
      {true, 1, 25.0, 40.0, 1000.00, 40.0},      {true, 2, 25.0, 80.0, 2000.00, 80.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.hourly ? "hourly" : "salary") << " frequency " << c.frequency);
    const std::int32_t card = MakeEmployee(c.hourly, c.frequency, c.amount, c.hours);
    ASSERT_NE(Rebuild(card), 0);
    const TransactionLine* base = Line(c.hourly ? hourlyBase_ : salaryBase_);
    EXPECT_DOUBLE_EQ(base->debit, c.pay);
    EXPECT_DOUBLE_EQ(base->quantity, c.payHours);
    FreeLines();
  }
}

TEST_F(StandardPayTest, AWageCategoryPaysItsHoursAtItsOwnRateOrTheEmployees) {
  const std::int32_t overtime = MakeCategory(kWages, "Overtime", kHourlyBit, 1.5);
  const std::int32_t fixed = MakeCategory(kWages, "Travel", kHourlyBit | kFixedRateBit, 2.0, 15.0);
  const std::int32_t hourly = MakeEmployee(true, 1, 20.0, 40.0);
  const std::int32_t salaried = MakeEmployee(false, 3, 52000.0, 80.0);  // 36.923 hours a week
  struct Case {
    std::int32_t card, category;
    double hours, amount;
  };
  const Case cases[] = {
      {hourly, overtime, 10.0, 300.00},                 // 20 x 1.5 x 10
      {hourly, fixed, 10.0, 150.00},                    // the fixed rate, whatever the multiplier
      {salaried, overtime, 2.0, 81.25},                 // 52,000 / (36.923 x 52) x 1.5 x 2
      {salaried, 0, 2.0, 0.0},                          // no category
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PayrollCategory_AmountForHours(c.card, c.category, c.hours), c.amount)
        << "category " << c.category << " card " << c.card;
  }
  EXPECT_DOUBLE_EQ(MonthlyToPayPeriodAmount(4, 173.33), 39.999);
  EXPECT_DOUBLE_EQ(MonthlyToPayPeriodAmount(5, 40.0), 0.0);
  SetPay(salaried, false, 3, 52000.0, 0.0);
  EXPECT_DOUBLE_EQ(PayrollCategory_AmountForHours(salaried, overtime, 2.0), 0.0) << "no weekly hours, no rate";
}

// The lines stand in pay-line order with the two group markers, which are
// never written; every line else is one record of the chain.
TEST_F(StandardPayTest, TheChainHoldsEveryLineButTheGroupMarkers) {
  const std::int32_t dues = MakeCategory(kDeductions, "Union Dues");
  const std::int32_t federal = MakeCategory(kTaxes, "Federal Tax");
  const std::int32_t vacation = MakeCategory(kAccruals, "Vacation");
  const std::int32_t pension = MakeCategory(kExpenses, "Pension");
  const std::int32_t card = MakeEmployee(false, 1, 52000.0, 40.0, {pension, vacation, federal, dues});
  EXPECT_EQ(EmployeePayLineCategories(card),
            (std::vector<std::int32_t>{salaryBase_, dues, federal, -kAccrualGroupMarker, vacation,
                                       -kExpenseGroupMarker, pension}));
  const std::int32_t chain = Rebuild(card);
  ASSERT_NE(chain, 0);
  EXPECT_EQ(Card_GetStandardPayChain(card), chain);
  EXPECT_EQ(LineCount(lines_), 7);
  EXPECT_EQ(StoredCategories(chain), (std::vector<std::int32_t>{salaryBase_, dues, federal, vacation, pension}));
  StandardPayHeader header;
  ASSERT_TRUE(StandardPay_LoadHeader(chain, &header));
  EXPECT_EQ(header.memo, "Standard pay") << "a new standard pay's memo";

  // Written over the chain without replacing, the chain keeps its records.
  EXPECT_EQ(Rebuild(card), chain);
  EXPECT_EQ(GetRecordCount(8), 5);
}

// A recalculation writes a new chain: the old records and their texts are
// gone, and the card and the new chain's first record name each other.
TEST_F(StandardPayTest, ARecalculationReplacesTheChainAndLeavesNoOrphans) {
  const std::int32_t dues = MakeCategory(kDeductions, "Union Dues");
  const std::int32_t card = MakeEmployee(false, 1, 52000.0, 40.0, {dues});
  const std::int32_t first = Rebuild(card);
  ASSERT_TRUE(BeginUpdate());
  PayrollRecord_SetCategory(first, 77);
  EndUpdate();
  const std::int32_t chains = GetRecordCount(8);
  const std::int32_t texts = GetRecordCount(kRecordTypeText3);
  FreeLines();
  const std::int32_t second = Recalculate(card);
  ASSERT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(Card_GetStandardPayChain(card), second);
  EXPECT_TRUE(StoredChainRecords(first).empty()) << "the old chain is deleted";
  EXPECT_EQ(GetRecordCount(8), chains);
  EXPECT_EQ(GetRecordCount(kRecordTypeText3), texts);
  EXPECT_EQ(PayrollRecord_GetCategory(second), 77) << "the tracking category moves to the new chain";
  const std::int32_t third = Rebuild(card, true);
  EXPECT_NE(third, second);
  EXPECT_TRUE(StoredChainRecords(second).empty());
  EXPECT_EQ(GetRecordCount(8), chains);
}

// Entered amounts and hours survive a rate change, the wage lines follow
// it, and computed lines keep nothing.
TEST_F(StandardPayTest, ARateChangeRecalculatesTheWagesAndKeepsWhatWasEntered) {
  const std::int32_t dues = MakeCategory(kDeductions, "Union Dues");
  const std::int32_t percent = MakeCategory(kDeductions, "Retirement", 1u << kCalculationShift);
  const std::int32_t overtime = MakeCategory(kWages, "Overtime", kHourlyBit, 1.5);
  const std::int32_t card = MakeEmployee(false, 1, 52000.0, 40.0, {dues, percent, overtime});
  Rebuild(card);
  Line(dues)->debit = 25.0;
  Line(percent)->debit = 5.0;
  Line(overtime)->quantity = 4.0;
  Recalculate(card);
  EXPECT_DOUBLE_EQ(Line(overtime)->debit, 150.00) << "4 hours at 1.5 x 25.00";
  FreeLines();
  Rebuild(card);
  EXPECT_DOUBLE_EQ(Line(dues)->debit, 25.0) << "an entered deduction is kept";
  EXPECT_DOUBLE_EQ(Line(percent)->debit, 0.0) << "a computed deduction is cleared";
  EXPECT_DOUBLE_EQ(Line(overtime)->quantity, 4.0);
  FreeLines();
  SetPay(card, false, 1, 62400.0, 40.0);
  Recalculate(card);  // from the stored chain
  EXPECT_DOUBLE_EQ(Line(salaryBase_)->debit, 1200.00);
  EXPECT_DOUBLE_EQ(Line(overtime)->debit, 180.00);
  EXPECT_DOUBLE_EQ(Line(dues)->debit, 25.0);
}

}  // namespace
}  // namespace datatest
