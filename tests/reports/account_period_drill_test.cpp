// A report row that drills into the budgets window presets its next opening:
// the balance-sheet accounts for the balance-sheet budgets, the next budget
// year for a report whose headings are shifted a year; a user barred from
// the window leaves its opening as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/account_budgets_window.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/user_restrictions.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace {

std::int16_t KindOfField(std::int32_t field) {
  std::uint8_t out[kReportValueSize] = {};
  ComputedFieldCallbackOf(field)(1, reinterpret_cast<char*>(out));
  std::int16_t kind = 0;
  std::memcpy(&kind, out, 2);
  return kind;
}

class AccountPeriodDrill : public objectstest::ObjectsTest, public window_test::KindWindowDriver {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    window_test::OpenKindWindows(RegisterAccountBudgetsProcedures);
    RegisterDataFields();
    kind = kAccountBudgetsKind;
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    UserRestrictions = {};
    ProgramFailureFlag = 0;
    window_test::CloseKindWindows();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    SelectedBudget = BudgetSelection{};
    objectstest::ObjectsTest::TearDown();
  }
  // Opens the window as the user would after the drill, then closes it.
  void OpenAndClose(std::int32_t* set, std::int32_t* year) {
    DispatchKindOpen(kAccountBudgetsKind);
    Settle();
    ASSERT_NE(Slot(), -1);
    auto* w = dynamic_cast<AccountBudgetsWindow*>(GetKindController(kAccountBudgetsKind));
    ASSERT_NE(w, nullptr);
    *set = w->Set();
    *year = SelectedBudget.year;
    DisposeAppWindow(Slot());
  }
};

TEST_F(AccountPeriodDrill, TheReportPresetsTheBudgetsWindowsSetAndYearForItsNextOpening) {
  struct Case {
    std::int32_t field, reportNumber, groupingStyle, variant;
    bool barred;
    std::int32_t set, year;
  } cases[] = {
      {26092, 84, 0, 0, false, 1, 0},  {26092, 85, 2, 0, false, 0, 1},  {26092, 84, 2, 0, false, 1, 1},
      {26092, 6, 1, 0, false, 1, 0},   {26092, 8, 0, 0, false, 0, 0},   {26092, 84, 2, 0, true, 0, 0},
      {26202, 84, 2, 1, false, 1, 1},  {26202, 84, 2, 3, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " report " << c.reportNumber << " style "
                                    << c.groupingStyle << (c.barred ? " barred" : ""));
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(1015, 0);  // the set the window keeps: profit and loss
    EndUpdate();
    SelectedBudget.year = 0;
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.reportNumber = c.reportNumber;
    CurrentReportRequest.groupingStyle = c.groupingStyle;
    CurrentReportRequest.variant = c.variant;
    if (c.barred) SetRestrictionBit(UserRestrictions.barredKinds, kAccountBudgetsKind, true);
    EXPECT_EQ(KindOfField(c.field), kAccountBudgetsKind);
    UserRestrictions = {};
    std::int32_t set = -1, year = -1;
    OpenAndClose(&set, &year);
    EXPECT_EQ(set, c.set);
    EXPECT_EQ(year, c.year);
    // The preset holds for one opening only.
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(1015, 0);
    EndUpdate();
    SelectedBudget.year = 0;
    OpenAndClose(&set, &year);
    EXPECT_EQ(set, 0);
    EXPECT_EQ(year, 0);
  }
  // A variant that drills into the account window presets nothing.
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.reportNumber = 84;
  CurrentReportRequest.variant = 2;
  EXPECT_EQ(KindOfField(26202), 16);
  std::int32_t set = -1, year = -1;
  OpenAndClose(&set, &year);
  EXPECT_EQ(set, 0);
}

}  // namespace
