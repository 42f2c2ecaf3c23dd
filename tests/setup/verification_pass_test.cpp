// The verification pass over a fresh company file: it verifies clean and is
// stamped, and the reminder at open follows the stamp.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/string_lists.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "setup/verify_fixture.h"
#include "temp_folder.h"

namespace {

using setuptest::VerifyTest;

constexpr std::int16_t kLocationType = 41;
constexpr std::int16_t kLocationKind = 49;

// The freshest company file the code makes still lacks the default
// location that company-file creation stores; the pass reports only that.
TEST_F(VerifyTest, AFreshCompanyFileVerifiesCleanOnceItHasItsLocationAndIsStamped) {
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::problems, std::vector<std::string>{setuptest::ProblemText(164)});
  EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemsFoundAlert), 1);

  ASSERT_TRUE(BeginUpdate());
  std::int32_t location = 0;
  NewRecord(kLocationType, kLocationKind, &location);
  EndUpdate();
  ResetAnswers();
  TodayDayNumber += 3;
  EXPECT_EQ(ChooseVerifyReminder(GetLastVerifiedDay(), TodayDayNumber).alert, kVerifyFewDaysAlert);
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::problems, std::vector<std::string>{});
  EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemsFoundAlert), 0);
  EXPECT_EQ(Verification.stepCounter, kVerifyStepCount);
  EXPECT_EQ(GetLastVerifiedDay(), static_cast<std::int64_t>(TodayDayNumber));
  EXPECT_EQ(ChooseVerifyReminder(GetLastVerifiedDay(), TodayDayNumber).alert, 0);
}

// Every business type's new company file verifies clean as it is made.
TEST_F(VerifyTest, EveryNewCompanyFileVerifiesClean) {
  CloseCompanyFile();
  TempFolder folder;
  const std::string path = folder.Native("new.zrv");
  ResetNewCompanySettings(2024, 3);
  NewCompany.companyName = "Harbor Lane Supply";
  for (std::int16_t group = 1; !GetIndString(kBusinessTypeLists + group, 1).IsEmpty(); ++group) {
    for (std::int16_t type = 1; !GetIndString(kBusinessTypeLists + group, 3 * type).IsEmpty(); ++type) {
      SCOPED_TRACE(std::to_string(group) + " " + std::to_string(type));
      NewCompany.accountsListChoice = 1;
      NewCompany.industryGroup = group;
      NewCompany.businessType = type;
      std::filesystem::remove(path);
      std::filesystem::remove(path + ".lck");
      ASSERT_TRUE(CreateCompanyFile(path));
      CompanyFileSpec.SetPath(path.c_str());
      ASSERT_EQ(OpenCompanyFile(), kOpenDone);
      ASSERT_EQ(RegisterMultiUserSession(1), 0);
      ResetAnswers();
      EXPECT_EQ(VerifyCompanyFile(), 1);
      EXPECT_EQ(setuptest::problems, std::vector<std::string>{});
      CloseCompanyFile();
    }
  }
}

TEST_F(VerifyTest, TheReminderAtOpenFollowsTheDayOfTheLastVerification) {
  const DayNumber today = TodayDayNumber;
  struct Case {
    std::int64_t stamp;
    std::int16_t alert;
    const char* days;
  };
  const Case cases[] = {
      {-1, kVerifyLongAgoAlert, nullptr},  {0, kVerifyLongAgoAlert, nullptr}, {today, 0, nullptr},
      {today - 1, 0, nullptr},             {today - 2, kVerifyFewDaysAlert, "2"}, {today - 5, kVerifyFewDaysAlert, "5"},
      {today - 6, kVerifyLongAgoAlert, "6"}, {today + 1, kVerifyLongAgoAlert, "-1"},
  };
  for (const Case& c : cases) {
    const VerifyReminder r = ChooseVerifyReminder(c.stamp, today);
    EXPECT_EQ(r.alert, c.alert) << c.stamp;
    if (c.days == nullptr) continue;
    const int at = c.alert == kVerifyFewDaysAlert ? 0 : 1;
    EXPECT_STREQ(r.params[at], c.days) << c.stamp;
  }
  EXPECT_STREQ(ChooseVerifyReminder(0, today).params[0], GetIndString(kVerifyReminderList, 8));
}

}  // namespace
