// The rate edits of a wage category: the multiplier at its edges (a
// multiplier of 0 or below is refused as well as one above 999.9999), the
// locks of the base hourly wage and of the open pay run, and the fixed-rate
// flag a fixed rate sets and a multiplier clears, and the switch between
// hourly and salary: refused for the base wages, in the pay run and for a
// wage feeding an accrual, and clearing the rates on its way through a
// salary; the hold of an open activity slip or timesheet on the wage; and
// the delete, which keeps the base wages, a wage feeding an accrual and a
// wage that slips name or hold; pay outside the paycheck, its tips and
// hours that come off a salary. Every refusal writes nothing and leaves no
// update open.
#include "payroll/wage_category_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_values.h"
#include "payroll_fixture.h"
#include "timebilling/activity_slip_record.h"
#include "windows/event_queues.h"

namespace datatest {
namespace {

std::int32_t wageInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == wageInPayRun; }
// The wage an open activity slip window, or the timesheet's row being
// entered, holds.
std::int32_t slipHolds = 0;
std::int32_t timesheetHolds = 0;
std::int32_t SlipHolds() { return slipHolds; }
std::int32_t TimesheetHolds() { return timesheetHolds; }

class WageCategoryEditsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    wageInPayRun = slipHolds = timesheetHolds = 0;
    SetPayRunCategoryTest(InPayRun);
    SetActivitySlipHeldCategory(SlipHolds);
    SetTimesheetHeldCategory(TimesheetHolds);
    ASSERT_TRUE(BeginUpdate());
    baseHourly_ = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
    baseSalary_ = CreateWageCategory("Base Salary", false, false, 0, 0.0);
    overtime_ = CreateWageCategory("Overtime", true, false, 0, 1.5);
    SetCompanyLong(kCompanyPayrollIdNOffset, 648, baseSalary_);
    SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly_);
    EndUpdate();
    Clear();
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    SetActivitySlipHeldCategory(nullptr);
    SetTimesheetHeldCategory(nullptr);
    PayrollTest::TearDown();
  }
  static void Clear() {
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
  static std::string Alerted() { return alertsShown.empty() ? std::string() : GetParamText(0).c_str(); }
  static std::string Item(std::int16_t item) {
    return item == 0 ? std::string() : std::string(GetIndString(kWageTexts, item).c_str());
  }

  // An hourly wage whose hours feed a vacation accrual.
  static std::int32_t WageFeedingAnAccrual() {
    if (BeginUpdate() == 0) return 0;
    const std::int32_t wage = CreateWageCategory("Regular Hours", true, false, 0, 1.0);
    NewAccrual leave;
    leave.linkedWage = wage;
    CreateAccrualCategory("Vacation", leave);
    EndUpdate();
    return wage;
  }

  // A timesheet entry that pays its hours under the wage.
  static void SlipNaming(std::int32_t wage) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t slip = 0;
    NewRecord(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, &slip);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    ASSERT_NE(r, nullptr);
    PutField<std::int32_t>(r, activity_slip::kPayrollCategory, wage);
    ReleaseRecord(kRecordTypeActivitySlip, slip);
    EndUpdate();
  }

  std::int32_t baseSalary_ = 0;
  std::int32_t baseHourly_ = 0;
  std::int32_t overtime_ = 0;
};

TEST_F(WageCategoryEditsTest, TheMultiplierIsTakenAbove0UpTo999Point9999) {
  const struct {
    double typed;
    std::int16_t refusal;
  } cases[] = {{2.0, 0},
               {999.9999, 0},
               {0.0001, 0},
               {1.5, 0},  // the stored value again
               {0.0, kWageMultiplierNotPositive},
               {-1.5, kWageMultiplierNotPositive},
               {-0.0001, kWageMultiplierNotPositive},
               {1000.0, kWageMultiplierTooLarge},
               {999.99991, kWageMultiplierTooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(BeginUpdate());
    ASSERT_TRUE(WageCategory_StoreMultiplier(overtime_, 1.5));
    EndUpdate();
    Clear();
    EXPECT_EQ(WageCategory_StoreMultiplier(overtime_, c.typed), c.refusal == 0);
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_EQ(ProgramFailureFlag != 0, c.refusal != 0);
    EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), c.refusal == 0 ? c.typed : 1.5);
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(WageCategoryEditsTest, TheBaseHourlyWageAndTheOpenPayRunKeepTheRates) {
  const struct {
    std::int32_t wage;
    bool inPayRun;
    std::int16_t refusal;
  } cases[] = {{baseHourly_, false, kWageBaseCategoryKept}, {overtime_, true, kWageChangeInPayRun}};
  for (const auto& c : cases) {
    Clear();
    wageInPayRun = c.inPayRun ? c.wage : 0;
    const double multiplier = WageCategory_Multiplier(c.wage);
    EXPECT_FALSE(WageCategory_StoreMultiplier(c.wage, 3.0));
    EXPECT_EQ(Alerted(), Item(c.refusal));
    Clear();
    EXPECT_FALSE(WageCategory_StoreFixedRate(c.wage, 25.0));
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_DOUBLE_EQ(WageCategory_Multiplier(c.wage), multiplier);
    EXPECT_DOUBLE_EQ(WageCategory_FixedRate(c.wage), 0.0);
    EXPECT_FALSE(WageCategory_PaysFixedRate(c.wage));
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(WageCategoryEditsTest, AFixedRateSetsTheFixedRateFormAndAMultiplierClearsIt) {
  ASSERT_TRUE(WageCategory_StoreFixedRate(overtime_, 25.0));
  EXPECT_TRUE(WageCategory_PaysFixedRate(overtime_));
  ASSERT_TRUE(WageCategory_StoreFixedRate(overtime_, 0.0));
  EXPECT_TRUE(WageCategory_PaysFixedRate(overtime_)) << "a rate of 0 is taken and keeps the form";
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(overtime_), 0.0);
  ASSERT_TRUE(WageCategory_StoreMultiplier(overtime_, 2.0));
  EXPECT_FALSE(WageCategory_PaysFixedRate(overtime_));
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), 2.0);
  EXPECT_FALSE(IsInTransaction());
}

TEST_F(WageCategoryEditsTest, AWageThroughASalaryComesBackHourlyByAMultiplierOf1) {
  ASSERT_TRUE(WageCategory_StoreFixedRate(overtime_, 25.0));
  ASSERT_TRUE(WageCategory_SetHourly(overtime_, false));
  EXPECT_FALSE(WageCategory_IsHourly(overtime_));
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), 0.0);
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(overtime_), 0.0);
  EXPECT_FALSE(WageCategory_PaysFixedRate(overtime_));
  ASSERT_TRUE(WageCategory_SetHourly(overtime_, true));
  EXPECT_TRUE(WageCategory_IsHourly(overtime_));
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(overtime_), 1.0);
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(overtime_), 0.0);
  EXPECT_FALSE(WageCategory_PaysFixedRate(overtime_));
  EXPECT_FALSE(IsInTransaction());
}

TEST_F(WageCategoryEditsTest, TheTypeStaysForBaseWagesThePayRunAndAWageFeedingAnAccrual) {
  const std::int32_t feeding = WageFeedingAnAccrual();
  ASSERT_NE(feeding, 0);
  const struct {
    std::int32_t wage;
    bool hourly;  // the type it has and keeps
    bool inPayRun;
    std::int16_t refusal;
  } cases[] = {{baseSalary_, false, false, kWageBaseCategoryKept},
               {baseHourly_, true, false, kWageBaseCategoryKept},
               {overtime_, true, true, kWageChangeInPayRun},
               {feeding, true, false, kWageFeedsAccruals}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wage);
    Clear();
    wageInPayRun = c.inPayRun ? c.wage : 0;
    EXPECT_FALSE(WageCategory_SetHourly(c.wage, !c.hourly));
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(WageCategory_IsHourly(c.wage), c.hourly);
    EXPECT_FALSE(IsFileLocked());
  }
}

TEST_F(WageCategoryEditsTest, ADeleteKeepsTheBaseWagesAndAWageFeedingAnAccrual) {
  const std::int32_t feeding = WageFeedingAnAccrual();
  ASSERT_NE(feeding, 0);
  const PayrollCategoryMember& wages = *FindPayrollCategoryMember(104);
  const struct {
    std::int32_t wage;
    std::int16_t refusal;
  } cases[] = {{baseSalary_, kWageDeleteBaseSalary},
               {baseHourly_, kWageDeleteBaseHourly},
               {feeding, kWageDeleteFeedsAccruals},
               {overtime_, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wage);
    Clear();
    EXPECT_EQ(WageCategory_Delete(wages, c.wage), c.refusal == 0 ? 0 : c.wage);
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_EQ(PayrollCategory_GetTypeCode(c.wage), c.refusal == 0 ? 0 : payroll_category::kWages);
    EXPECT_FALSE(IsFileLocked());
  }
}

// While an open activity slip or the timesheet row being entered holds the
// wage, its type and its rate form stay as they are, with the message of a
// wage in use; a typed rate still goes, and a hold on another wage refuses
// nothing.
TEST_F(WageCategoryEditsTest, AWageAnOpenSlipOrTimesheetHoldsKeepsItsTypeAndRateForm) {
  enum class Holder { kSlipWindow, kTimesheet, kNone };
  const struct {
    Holder holder;
    bool onOvertime;  // else the hold is on the base salary
    std::function<bool(std::int32_t)> change;
    const char* what;
  } cases[] = {{Holder::kSlipWindow, true, [](std::int32_t w) { return WageCategory_SetHourly(w, false); }, "salary"},
               {Holder::kTimesheet, true, [](std::int32_t w) { return WageCategory_SetHourly(w, false); }, "salary"},
               {Holder::kSlipWindow, true, [](std::int32_t w) { return WageCategory_SetFixedRateForm(w, true); },
                "fixed-rate form"},
               {Holder::kTimesheet, true, [](std::int32_t w) { return WageCategory_SetFixedRateForm(w, true); },
                "fixed-rate form"},
               {Holder::kSlipWindow, true, [](std::int32_t w) { return WageCategory_StoreMultiplier(w, 2.0); },
                "typed multiplier"},
               {Holder::kTimesheet, false, [](std::int32_t w) { return WageCategory_SetHourly(w, false); }, "salary"},
               {Holder::kNone, true, [](std::int32_t w) { return WageCategory_SetFixedRateForm(w, true); },
                "fixed-rate form"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.holder == Holder::kTimesheet ? " timesheet" : " slip"));
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t wage = CreateWageCategory("Night Shift", true, false, 0, 1.5);
    EndUpdate();
    const std::int32_t held = c.onOvertime ? wage : baseSalary_;
    slipHolds = c.holder == Holder::kSlipWindow ? held : 0;
    timesheetHolds = c.holder == Holder::kTimesheet ? held : 0;
    const bool refused = c.holder != Holder::kNone && c.onOvertime && std::string(c.what) != "typed multiplier";
    Clear();
    EXPECT_EQ(c.change(wage), !refused);
    EXPECT_EQ(Alerted(), Item(refused ? kWageHasActivitySlips : 0));
    EXPECT_EQ(ProgramFailureFlag != 0, refused);
    if (refused) {
      EXPECT_TRUE(WageCategory_IsHourly(wage));
      EXPECT_FALSE(WageCategory_PaysFixedRate(wage));
      EXPECT_DOUBLE_EQ(WageCategory_Multiplier(wage), 1.5);
    }
    EXPECT_FALSE(IsFileLocked());
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(kRecordTypePayrollCategory, wage);
    EndUpdate();
  }
}

// A delete that several refusals meet gives the weightiest: an open slip or
// timesheet's hold over the open pay run, the pay run over the company's
// left-out category, that over the slips naming the wage, and the slips
// over the base wages and a wage feeding accruals.
TEST_F(WageCategoryEditsTest, ADeleteRefusedForSeveralReasonsGivesTheWeightiest) {
  const PayrollCategoryMember& wages = *FindPayrollCategoryMember(104);
  const std::int16_t inPayRun = wages.deleteInPayRun;
  enum Reason : unsigned { kHeldBySlip = 1, kHeldByTimesheet = 2, kPayRun = 4, kLeftOut = 8, kSlips = 16,
                           kBaseHourly = 32, kFeedsAccruals = 64 };
  const struct {
    unsigned reasons;
    std::int16_t refusal;
  } cases[] = {{kSlips, kWageDeleteHasActivitySlips},
               {kHeldBySlip, kWageDeleteHeld},
               {kHeldByTimesheet, kWageDeleteHeld},
               {kHeldBySlip | kPayRun | kSlips, kWageDeleteHeld},
               {kPayRun | kLeftOut | kSlips, inPayRun},
               {kPayRun | kBaseHourly, inPayRun},
               {kLeftOut | kSlips | kFeedsAccruals, kWageDeleteLeftOut},
               {kSlips | kBaseHourly, kWageDeleteHasActivitySlips},
               {kSlips | kFeedsAccruals, kWageDeleteHasActivitySlips},
               {kLeftOut, kWageDeleteLeftOut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reasons);
    const std::int32_t wage = (c.reasons & kFeedsAccruals) != 0 ? WageFeedingAnAccrual() : [] {
      EXPECT_TRUE(BeginUpdate());
      const std::int32_t made = CreateWageCategory("Night Shift", true, false, 0, 1.0);
      EndUpdate();
      return made;
    }();
    ASSERT_NE(wage, 0);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, (c.reasons & kBaseHourly) != 0 ? wage : baseHourly_);
    SetCompanyLong(kCompanyPayrollIdBOffset, 645, (c.reasons & kLeftOut) != 0 ? wage : 0);
    EndUpdate();
    if ((c.reasons & kSlips) != 0) SlipNaming(wage);
    slipHolds = (c.reasons & kHeldBySlip) != 0 ? wage : 0;
    timesheetHolds = (c.reasons & kHeldByTimesheet) != 0 ? wage : 0;
    wageInPayRun = (c.reasons & kPayRun) != 0 ? wage : 0;
    Clear();
    EXPECT_EQ(WageCategory_Delete(wages, wage), wage);
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(PayrollCategory_GetTypeCode(wage), payroll_category::kWages);
    EXPECT_FALSE(IsFileLocked());
  }
}

// A radio's change tells the wage lists; a wage that became a salary also
// has the open timesheet check its rows against it. A refused change tells
// nobody.
TEST_F(WageCategoryEditsTest, ARadiosChangeTellsTheWageListsAndASalaryTheTimesheet) {
  const struct {
    std::function<bool()> change;
    bool told;
    bool timesheetChecks;
    const char* what;
  } cases[] = {{[this] { return WageCategory_SetFixedRateForm(overtime_, true); }, true, false, "fixed-rate form"},
               {[this] { return WageCategory_SetHourly(overtime_, false); }, true, true, "salary"},
               {[this] { return WageCategory_SetHourly(overtime_, true); }, true, false, "hourly"},
               {[this] { return WageCategory_SetHourly(baseHourly_, false); }, false, false, "refused"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearAppEventQueues();
    Clear();
    c.change();
    std::vector<std::int32_t> lists;
    for (std::int32_t i = 0; i < CountAppEvents(kQueueListUpdate); ++i) {
      lists.push_back(GetAppEvent(kQueueListUpdate, i).first);
    }
    for (std::int32_t list : {76, 77, 291, 299}) {
      EXPECT_EQ(std::count(lists.begin(), lists.end(), list), c.told ? 1 : 0) << list;
    }
    std::int32_t checks = 0;
    for (std::int32_t i = 0; i < CountAppEvents(kQueueCheckWindow); ++i) {
      checks += GetAppEvent(kQueueCheckWindow, i).first == 221 ? 1 : 0;
    }
    EXPECT_EQ(checks, c.timesheetChecks ? 1 : 0);
  }
  ClearAppEventQueues();
}

// Each change of how the wage pays builds the standard pay again of the
// employee linked with it both ways, with a line for the wage; a refused
// change builds nothing.
TEST_F(WageCategoryEditsTest, EachRateOrTypeChangeRebuildsTheStandardPayOfTheWagesEmployees) {
  const std::int32_t employee = EmployeeCard({overtime_});
  ASSERT_TRUE(BeginUpdate());
  StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, overtime_, {employee});
  EndUpdate();
  const struct {
    const char* change;
    std::function<bool()> step;
    bool rebuilt;
  } cases[] = {{"multiplier", [this] { return WageCategory_StoreMultiplier(overtime_, 2.0); }, true},
               {"refused multiplier", [this] { return WageCategory_StoreMultiplier(overtime_, 0.0); }, false},
               {"fixed rate", [this] { return WageCategory_StoreFixedRate(overtime_, 30.0); }, true},
               {"multiplier form", [this] { return WageCategory_SetFixedRateForm(overtime_, false); }, true},
               {"salary", [this] { return WageCategory_SetHourly(overtime_, false); }, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    Card_SetStandardPayChain(employee, 0);
    EndUpdate();
    Clear();
    EXPECT_EQ(c.step(), c.rebuilt) << c.change;
    const std::int32_t chain = Card_GetStandardPayChain(employee);
    EXPECT_EQ(chain != 0, c.rebuilt) << c.change;
    if (!c.rebuilt) continue;
    const std::vector<StandardPayLine> lines = StandardPay_ReadLines(chain);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [this](const StandardPayLine& l) {
      return l.category == overtime_;
    })) << c.change;
  }
  EXPECT_FALSE(IsFileLocked());
}

// Pay outside the paycheck, its tip kind and hours that come off a salary,
// stored where the paycheck, the totals and the year-end forms read them:
// flag bit 2, bits 3-4 and the word at 86. Clearing pay outside forgets the
// tip kind; a wage becoming a salary forgets its hours' reduction. The base
// wages keep all three; the open pay run and a hold of an open slip or
// timesheet keep the two boxes but not the tip kind.
TEST_F(WageCategoryEditsTest, PayOutsideThePaycheckItsTipsAndSalaryHoursAreStoredAndLocked) {
  const auto stored = [](std::int32_t wage) {
    const std::uint32_t flags = PayrollCategory_GetFlags(wage);
    return std::to_string(flags >> 2 & 1u) + "/" + std::to_string(flags >> 3 & 3u) + "/" +
           std::to_string(PayrollCategoryValue<std::int16_t>(wage, payroll_category::kSalaryHours));
  };
  enum class Lock { kNone, kPayRun, kSlip, kTimesheet };
  const struct {
    const char* what;
    bool onBase;
    Lock lock;
    std::function<bool(std::int32_t)> step;
    const char* after;  // paid outside / tip kind / salary hours
    std::int16_t refusal;
  } cases[] = {
      {"outside", false, Lock::kNone, [](std::int32_t w) { return WageCategory_SetPaidOutside(w, true); }, "1/0/0", 0},
      {"allocated tips", false, Lock::kNone,
       [](std::int32_t w) { return WageCategory_SetPaidOutside(w, true) && WageCategory_SetTipKind(w, 2); }, "1/2/0",
       0},
      {"reported tips", false, Lock::kNone,
       [](std::int32_t w) { return WageCategory_SetPaidOutside(w, true) && WageCategory_SetTipKind(w, 1); }, "1/1/0",
       0},
      {"in the paycheck again", false, Lock::kNone,
       [](std::int32_t w) {
         return WageCategory_SetPaidOutside(w, true) && WageCategory_SetTipKind(w, 2) &&
                WageCategory_SetPaidOutside(w, false);
       },
       "0/0/0", 0},
      {"hours off a salary", false, Lock::kNone, [](std::int32_t w) { return WageCategory_SetReducesSalary(w, true); },
       "0/0/1", 0},
      {"made a salary", false, Lock::kNone,
       [](std::int32_t w) { return WageCategory_SetReducesSalary(w, true) && WageCategory_SetHourly(w, false); },
       "0/0/0", 0},
      {"base outside", true, Lock::kNone, [](std::int32_t w) { return WageCategory_SetPaidOutside(w, true); }, "0/0/0",
       kWageBaseCategoryKept},
      {"base tips", true, Lock::kNone, [](std::int32_t w) { return WageCategory_SetTipKind(w, 1); }, "0/0/0",
       kWageBaseCategoryKept},
      {"base hours", true, Lock::kNone, [](std::int32_t w) { return WageCategory_SetReducesSalary(w, true); }, "0/0/0",
       kWageBaseCategoryKept},
      {"pay run outside", false, Lock::kPayRun, [](std::int32_t w) { return WageCategory_SetPaidOutside(w, true); },
       "0/0/0", kWageChangeInPayRun},
      {"pay run hours", false, Lock::kPayRun, [](std::int32_t w) { return WageCategory_SetReducesSalary(w, true); },
       "0/0/0", kWageChangeInPayRun},
      {"pay run tips", false, Lock::kPayRun, [](std::int32_t w) { return WageCategory_SetTipKind(w, 2); }, "0/2/0", 0},
      {"slip outside", false, Lock::kSlip, [](std::int32_t w) { return WageCategory_SetPaidOutside(w, true); }, "0/0/0",
       kWageHasActivitySlips},
      {"timesheet hours", false, Lock::kTimesheet,
       [](std::int32_t w) { return WageCategory_SetReducesSalary(w, true); }, "0/0/0", kWageHasActivitySlips},
      {"slip tips", false, Lock::kSlip, [](std::int32_t w) { return WageCategory_SetTipKind(w, 1); }, "0/1/0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t wage = c.onBase ? baseHourly_ : CreateWageCategory("Tips", true, false, 0, 1.0);
    EndUpdate();
    wageInPayRun = c.lock == Lock::kPayRun ? wage : 0;
    slipHolds = c.lock == Lock::kSlip ? wage : 0;
    timesheetHolds = c.lock == Lock::kTimesheet ? wage : 0;
    Clear();
    EXPECT_EQ(c.step(wage), c.refusal == 0);
    EXPECT_EQ(Alerted(), Item(c.refusal));
    EXPECT_EQ(ProgramFailureFlag != 0, c.refusal != 0);
    EXPECT_EQ(stored(wage), c.after);
    EXPECT_FALSE(IsFileLocked());
    wageInPayRun = slipHolds = timesheetHolds = 0;
    if (c.onBase) continue;
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(kRecordTypePayrollCategory, wage);
    EndUpdate();
  }
}

}  // namespace
}  // namespace datatest
