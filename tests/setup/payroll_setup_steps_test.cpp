// The payroll set-up page's steps on a new company file (its payroll
// linked accounts set, payroll not yet in use): where Next, Back and a
// click on a step lead with and without tax tables, the confirming half of the year
// step, the linked accounts the page asks for before it moves on, the
// values of the year and hours steps, the save that starts payroll and the
// question before leaving unsaved.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/user_restrictions.h"
#include "payroll/payroll_readiness.h"
#include "setup/new_company_fixture.h"
#include "setup/payroll_setup_steps.h"

namespace datatest {
namespace {

constexpr std::int16_t kNotReadyAlert = 6043;
constexpr std::int16_t kLeaveUnsavedAlert = 1840;

class PayrollSetupStepsTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    LinkPayrollAccounts();
    ASSERT_TRUE(PayrollSetupPage_Begin(page));
  }
  static void SetFlag(int number, int value) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(static_cast<std::int16_t>(number), value);
    EndUpdate();
  }
  static void ClearLinkedAccount(std::int32_t role) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(role, 0);
    EndUpdate();
  }
  bool Shown(std::int16_t alert) const {
    for (std::int16_t id : alertsShown) {
      if (id == alert) return true;
    }
    return false;
  }
  PayrollSetupPage page;
};

enum class Move { Next, Back, Click };

struct Walk {
  const char* name;
  bool tables;
  int from;
  Move move;
  int clicked;
  int step;
  bool secondHalf;
  bool explained;
};

TEST_F(PayrollSetupStepsTest, NextBackAndAClickedStepLeadWhereTheTaxTablesAllow) {
  const Walk walks[] = {
      {"next from the introduction", false, 0, Move::Next, 0, 1, false, false},
      {"next without tables stays", false, 1, Move::Next, 0, 1, false, true},
      {"next with tables reaches the year", true, 1, Move::Next, 0, 2, false, false},
      {"the year is confirmed first", true, 2, Move::Next, 0, 2, true, false},
      {"back from the year goes to the tables", true, 2, Move::Back, 0, 1, false, false},
      {"clicked categories without tables", false, 0, Move::Click, 5, 1, false, true},
      {"clicked information without tables", false, 0, Move::Click, 3, 1, false, true},
      {"clicked information with tables", true, 0, Move::Click, 3, 3, false, false},
      {"clicked tables always", false, 6, Move::Click, 1, 1, false, false},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    SetFlag(793, walk.tables ? 1 : 0);
    ASSERT_TRUE(PayrollSetupPage_Begin(page));
    PayrollSetupPage_MarkCurrent(page, walk.from);
    alertsShown.clear();
    if (walk.move == Move::Next) PayrollSetupPage_Next(page);
    if (walk.move == Move::Back) PayrollSetupPage_Back(page);
    if (walk.move == Move::Click) PayrollSetupPage_StepChosen(page, walk.clicked);
    EXPECT_EQ(page.step, walk.step);
    EXPECT_EQ(page.secondHalf, walk.secondHalf);
    EXPECT_EQ(Shown(kNotReadyAlert), walk.explained);
    EXPECT_FALSE(PayrollSetUpFlag(792)) << "nothing saved on the way";
  }
}

TEST_F(PayrollSetupStepsTest, TheConfirmingHalfOfTheYearStepGoesBackToItsEntryThenOnToTheInformation) {
  SetFlag(793, 1);
  PayrollSetupPage_MarkCurrent(page, 2);
  PayrollSetupPage_Next(page);
  ASSERT_TRUE(page.secondHalf);
  PayrollSetupPage_Back(page);
  EXPECT_EQ(page.step, 2);
  EXPECT_FALSE(page.secondHalf);
  PayrollSetupPage_Next(page);
  PayrollSetupPage_Next(page);
  EXPECT_EQ(page.step, 3);
  EXPECT_FALSE(page.secondHalf);
  EXPECT_EQ(page.states[2], StepState::Visited);
  EXPECT_EQ(page.states[3], StepState::Current);
  EXPECT_EQ(page.states[4], StepState::NotVisited);
}

TEST_F(PayrollSetupStepsTest, LeavingTheLinkedAccountsForwardWithOneMissingAsksForItBackwardDoesNot) {
  SetFlag(793, 1);
  ClearLinkedAccount(21);
  PayrollSetupPage_MarkCurrent(page, 4);
  alertsShown.clear();
  PayrollSetupPage_Back(page);
  EXPECT_EQ(page.step, 3);
  EXPECT_TRUE(alertsShown.empty());

  PayrollSetupPage_MarkCurrent(page, 4);
  PayrollSetupPage_Next(page);
  EXPECT_EQ(page.step, 4);
  EXPECT_EQ(page.missingRole, 21);
  EXPECT_FALSE(alertsShown.empty()) << "the missing account is named";
  alertsShown.clear();
  PayrollSetupPage_StepChosen(page, 6);
  EXPECT_EQ(page.step, 4);
  EXPECT_FALSE(alertsShown.empty());
  EXPECT_FALSE(PayrollSetUpFlag(792));
}

TEST_F(PayrollSetupStepsTest, LeavingTheLinkedAccountsWithAllSetSavesTheWorkingCopyAndStartsPayroll) {
  SetFlag(793, 1);
  SetFlag(791, 0);
  PayrollSetupPage_MarkCurrent(page, 2);
  ASSERT_TRUE(PayrollSetupPage_TakeYear(page, 31, 2026));
  ASSERT_TRUE(PayrollSetupPage_TakeHours(page, 37.5));
  EXPECT_NE(GetCurrentPayrollYear(), 2031) << "kept in the working copy before the save";
  PayrollSetupPage_MarkCurrent(page, 4);
  PayrollSetupPage_Next(page);
  EXPECT_EQ(page.step, 5);
  EXPECT_TRUE(page.saved);
  EXPECT_TRUE(PayrollSetUpFlag(791));
  EXPECT_TRUE(PayrollSetUpFlag(792));
  EXPECT_EQ(GetCurrentPayrollYear(), 2031);
  EXPECT_DOUBLE_EQ(GetDefaultHoursPerWeek(), 37.5);

  // Saved, the hours go to the company file at once.
  ASSERT_TRUE(PayrollSetupPage_TakeHours(page, 40.0));
  EXPECT_DOUBLE_EQ(GetDefaultHoursPerWeek(), 40.0);
  EXPECT_TRUE(PayrollSetupPage_CanEnterStep(page, 8));
}

TEST_F(PayrollSetupStepsTest, AYearOrWeekOfHoursOutsideItsRangeIsRefused) {
  struct YearCase {
    std::int32_t typed;
    bool taken;
    std::int32_t year;
  };
  const YearCase years[] = {{26, true, 2026}, {99, true, 2099}, {0, true, 2000}, {100, false, 0},
                            {101, true, 101}, {9998, true, 9998}, {9999, false, 0}, {12026, false, 0}};
  for (const YearCase& c : years) {
    SCOPED_TRACE(c.typed);
    page.working.year = 2024;
    ProgramFailureFlag = 0;
    EXPECT_EQ(PayrollSetupPage_TakeYear(page, c.typed, 2026), c.taken);
    EXPECT_EQ(page.working.year, c.taken ? c.year : 2024);
    EXPECT_EQ(ProgramFailureFlag != 0, !c.taken);
  }
  struct HoursCase {
    double typed;
    bool taken;
  };
  const HoursCase hours[] = {{168.0, true}, {168.01, false}, {0.0, false}, {0.01, true}, {40.0, true}};
  for (const HoursCase& c : hours) {
    SCOPED_TRACE(c.typed);
    page.working.hours = 20.0;
    ProgramFailureFlag = 0;
    EXPECT_EQ(PayrollSetupPage_TakeHours(page, c.typed), c.taken);
    EXPECT_DOUBLE_EQ(page.working.hours, c.taken ? c.typed : 20.0);
  }
  ProgramFailureFlag = 0;
  EXPECT_DOUBLE_EQ(GetDefaultHoursPerWeek(), 40.0) << "unsaved, the company file keeps its hours";
}

TEST_F(PayrollSetupStepsTest, StoringTheLastMissingLinkedAccountSetsTheFlagAndAMissingAccountIsRefused) {
  const std::int32_t account = GetCompanyRecordRef(22);
  ClearLinkedAccount(22);
  SetFlag(791, 0);
  EXPECT_FALSE(PayrollSetupPage_SetLinkedAccount(22, 999999));
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(GetCompanyRecordRef(22), 0);
  EXPECT_FALSE(PayrollSetUpFlag(791));
  ProgramFailureFlag = 0;
  EXPECT_TRUE(PayrollSetupPage_SetLinkedAccount(22, account));
  EXPECT_EQ(GetCompanyRecordRef(22), account);
  EXPECT_TRUE(PayrollSetUpFlag(791));
}

TEST_F(PayrollSetupStepsTest, ClosingUnsavedAsksAndAnswerTwoKeepsThePage) {
  PayrollSetupPage_MarkCurrent(page, 3);
  alertAnswer = 2;
  EXPECT_FALSE(PayrollSetupPage_MayClose(page));
  EXPECT_TRUE(Shown(kLeaveUnsavedAlert));
  EXPECT_EQ(page.step, 3);
  ProgramFailureFlag = 0;
  alertAnswer = 1;
  EXPECT_TRUE(PayrollSetupPage_MayClose(page));
  EXPECT_EQ(page.step, -1);
  EXPECT_FALSE(PayrollSetUpFlag(792));
}

TEST_F(PayrollSetupStepsTest, EachStepHasItsStatusTextBase) {
  struct Case {
    int step;
    bool secondHalf;
    int tab;
    std::int16_t base;
  };
  const Case cases[] = {{0, false, 0, 100},  {1, false, 0, 200},   {2, false, 0, 300},  {2, true, 0, 400},
                        {3, false, 0, 500},  {4, false, 0, 600},   {5, false, 0, 700},  {5, false, 4, 1100},
                        {5, false, 99, 1400}, {6, false, 0, 1200}, {7, false, 0, 1500}, {8, false, 0, 1300}};
  for (const Case& c : cases) {
    page.step = c.step;
    page.secondHalf = c.secondHalf;
    page.tab = c.tab;
    EXPECT_EQ(PayrollSetupPage_StatusBase(page), c.base) << c.step << " " << c.tab;
  }
}

TEST_F(PayrollSetupStepsTest, ABarredWindowsStepIsSkippedAndWithTheSetUpWindowsBarredThePageDoesNotOpen) {
  struct Case {
    std::int32_t barredKind;
    int from;
    bool forward;
    int to;
  };
  const Case cases[] = {{101, 0, true, 2}, {102, 1, true, 4}, {102, 4, false, 1}, {4, 3, true, 5},
                        {103, 4, true, 6}, {40, 5, true, 7},  {40, 7, false, 5},  {0, 7, true, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barredKind);
    std::memset(UserRestrictions.barredKinds, 0, sizeof UserRestrictions.barredKinds);
    if (c.barredKind != 0) SetRestrictionBit(UserRestrictions.barredKinds, c.barredKind, true);
    EXPECT_EQ(PayrollSetupPage_NextStep(c.from, c.forward), c.to);
  }
  std::memset(UserRestrictions.barredKinds, 0, sizeof UserRestrictions.barredKinds);
  SetRestrictionBit(UserRestrictions.barredKinds, 102, true);
  EXPECT_FALSE(PayrollSetupPage_Begin(page)) << "payroll not in use yet";
  SetFlag(792, 1);
  EXPECT_TRUE(PayrollSetupPage_Begin(page)) << "in use, the other steps still serve";
  std::memset(UserRestrictions.barredKinds, 0, sizeof UserRestrictions.barredKinds);
}

}  // namespace
}  // namespace datatest
