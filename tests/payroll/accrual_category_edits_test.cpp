// The linked wages of an accrual: each hourly wage's list 76 and its count
// of accruals follow every change of the accrual's list 224 and its
// delete; the open pay run refuses a change of wages (not the options);
// dropping a wage named by journal lines asks first and Stop keeps it; and
// a change whose update is refused writes nothing.
#include "payroll/accrual_category_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "data/updates.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "payroll/payroll_category_creation.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kAccrualKind = 127;
constexpr int kAccrualCount = 84;
std::int32_t categoryInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == categoryInPayRun; }

class AccrualCategoryEditsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    categoryInPayRun = 0;
    SetPayRunCategoryTest(InPayRun);
    member_ = FindPayrollCategoryMember(kAccrualKind);
    ASSERT_TRUE(BeginUpdate());
    regular_ = CreateWageCategory("Regular Hours", true, false, 0, 1.0);
    overtime_ = CreateWageCategory("Overtime", true, false, 0, 1.5);
    salary_ = CreateWageCategory("Salary", false, false, 0, 0.0);
    vacation_ = PayrollCategoryFrame_Create(*member_, "Vacation");
    EndUpdate();
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    PayrollTest::TearDown();
  }
  static std::int16_t AccrualCount(std::int32_t wage) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, wage, payroll_category::kFullSize);
    const auto count = GetField<std::int16_t>(r, kAccrualCount);
    ReleaseRecord(kRecordTypePayrollCategory, wage);
    return count;
  }
  static std::vector<std::int32_t> Accruals(std::int32_t wage) {
    return LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage);
  }

  const PayrollCategoryMember* member_ = nullptr;
  std::int32_t regular_ = 0;
  std::int32_t overtime_ = 0;
  std::int32_t salary_ = 0;
  std::int32_t vacation_ = 0;
};

TEST_F(AccrualCategoryEditsTest, EachLinkedWageNamesTheAccrualBackAndCountsIt) {
  ASSERT_NE(vacation_, 0);
  EXPECT_EQ(PayrollCategory_GetTypeCode(vacation_), payroll_category::kAccruals);
  const struct {
    std::vector<std::int32_t> wages;
    std::int16_t regularCount, overtimeCount;
  } cases[] = {{{regular_}, 1, 0},
               {{regular_, overtime_}, 1, 1},
               {{overtime_}, 0, 1},
               {{overtime_}, 0, 1},  // the same set again
               {{}, 0, 0},
               {{overtime_, regular_}, 1, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(AccrualCategory_SetSources(*member_, vacation_, c.wages));
    EXPECT_EQ(AccrualCategory_Sources(vacation_), c.wages);
    EXPECT_EQ(AccrualCount(regular_), c.regularCount) << c.wages.size();
    EXPECT_EQ(AccrualCount(overtime_), c.overtimeCount) << c.wages.size();
    EXPECT_EQ(Accruals(regular_).size(), static_cast<std::size_t>(c.regularCount));
    EXPECT_EQ(Accruals(overtime_).size(), static_cast<std::size_t>(c.overtimeCount));
    EXPECT_FALSE(IsFileLocked());
  }
  // The delete takes the accrual out of both wages.
  ASSERT_EQ(PayrollCategoryFrame_Delete(*member_, vacation_), 0);
  EXPECT_EQ(AccrualCount(regular_), 0);
  EXPECT_EQ(AccrualCount(overtime_), 0);
  EXPECT_TRUE(Accruals(regular_).empty());
  EXPECT_TRUE(Accruals(overtime_).empty());
}

TEST_F(AccrualCategoryEditsTest, ANewAccrualIsBasedOnTheFirstHourlyWageByName) {
  EXPECT_EQ(FindDefaultAccrualBasis(), overtime_) << "Overtime sorts before Regular Hours; Salary is not hourly";
  EXPECT_EQ(HourlyWageCategories(), (std::vector<std::int32_t>{overtime_, regular_}));
  EXPECT_TRUE(AccrualCategory_Sources(vacation_).empty());
  EXPECT_EQ(PayrollCategoryFrame_Code(vacation_, false), 0u);
}

TEST_F(AccrualCategoryEditsTest, TheOpenPayRunRefusesAChangeOfWagesButNotTheOptions) {
  ASSERT_TRUE(AccrualCategory_SetSources(*member_, vacation_, {regular_}));
  for (const std::int32_t inPayRun : {vacation_, regular_, overtime_}) {
    categoryInPayRun = inPayRun;
    alertsShown.clear();
    ProgramFailureFlag = 0;
    EXPECT_FALSE(AccrualCategory_SetSources(*member_, vacation_, {overtime_})) << inPayRun;
    EXPECT_EQ(AccrualCategory_Sources(vacation_), std::vector<std::int32_t>{regular_});
    EXPECT_EQ(alertsShown.size(), 1u);
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_FALSE(IsFileLocked());
  }
  categoryInPayRun = vacation_;
  ProgramFailureFlag = 0;
  for (const std::uint32_t bit : {kAccrualFirstOptionBit, kAccrualSecondOptionBit}) {
    ASSERT_TRUE(AccrualCategory_ToggleOption(vacation_, bit));
    EXPECT_NE(PayrollCategory_GetFlags(vacation_) & bit, 0u);
    ASSERT_TRUE(AccrualCategory_ToggleOption(vacation_, bit));
    EXPECT_EQ(PayrollCategory_GetFlags(vacation_) & bit, 0u);
  }
}

TEST_F(AccrualCategoryEditsTest, DroppingAWageWithJournalLinesAsksAndStopKeepsIt) {
  ASSERT_TRUE(AccrualCategory_SetSources(*member_, vacation_, {regular_}));
  JournalLineFor(regular_);
  const struct {
    std::vector<std::int32_t> wages;
    std::int16_t answer;
    bool asked, taken;
  } cases[] = {{{regular_, overtime_}, 1, false, true},  // adding never asks
               {{overtime_}, 1, true, false},            // Stop
               {{}, 1, true, false},
               {{overtime_}, 2, true, true}};            // Go On
  for (const auto& c : cases) {
    alertsShown.clear();
    alertAnswer = c.answer;
    const std::vector<std::int32_t> before = AccrualCategory_Sources(vacation_);
    EXPECT_EQ(AccrualCategory_SetSources(*member_, vacation_, c.wages), c.taken) << c.wages.size();
    EXPECT_EQ(!alertsShown.empty() && alertsShown.front() == kAccrualSourceQuestion, c.asked);
    EXPECT_EQ(AccrualCategory_Sources(vacation_), c.taken ? c.wages : before);
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(AccrualCategoryEditsTest, AChangeWhoseUpdateIsRefusedWritesNothing) {
  ASSERT_TRUE(AccrualCategory_SetSources(*member_, vacation_, {regular_}));
  WithTheFileLockedElsewhere([&] { EXPECT_FALSE(AccrualCategory_SetSources(*member_, vacation_, {overtime_})); });
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(AccrualCategory_Sources(vacation_), std::vector<std::int32_t>{regular_});
  EXPECT_EQ(AccrualCount(regular_), 1);
  EXPECT_EQ(AccrualCount(overtime_), 0);
  EXPECT_TRUE(Accruals(overtime_).empty());
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
