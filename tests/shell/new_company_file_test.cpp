// A new company file is opened signed on as its administrator, whatever
// name the settings file remembers from the last sign-on.
#include <gtest/gtest.h>

#include "data/company_file.h"
#include "objects/objects_fixture.h"
#include "scoped_env.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"
#include "shell/file_commands.h"
#include "shell/sign_on.h"
#include "shell/sign_on_settings.h"
#include "temp_folder.h"

namespace datatest {
namespace {

// The new file is made in a temporary folder with the open steps installed, and those steps are
// cleared in TearDown so that they do not stay set for the next test.
class NewCompanyFileTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CloseCompanyFile();
    TodayDayNumber = 2460700;
    ResetNewCompanySettings(2025, 1);
    NewCompany.companyName = "Harbor Lane Supply";
    path_ = folder_.Native("harbor.zrv");
    ASSERT_TRUE(CreateCompanyFile(path_));
    SetCompanyFileOpenSteps(FinishCompanyFileOpen, nullptr);
  }
  void TearDown() override {
    SetCompanyFileOpenSteps(nullptr, nullptr);
    ObjectsTest::TearDown();
  }

  TempFolder folder_;
  // Must stay above the two ScopedEnv members, whose initializers use its path. Members are
  // destroyed in reverse order, so the overrides end before the folder goes.
  TempFolder config_;
  ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.Path().c_str()};
  ScopedEnv home_{"HOME", config_.Path().c_str()};
  std::string path_;
};

TEST_F(NewCompanyFileTest, SignsOnAsTheAdministratorNotTheLastName) {
  RecordSignOnChoices("Bookkeeper");
  // Proves the other name was really stored; otherwise the sign-on below could pass with nothing
  // to override.
  ASSERT_EQ(ReadLastSignOnName(), "Bookkeeper");
  SignOnUserName = "Bookkeeper";
  ASSERT_TRUE(SignOnToNewCompanyFile(path_, "Administrator"));
  EXPECT_EQ(CompanyFile.userId, FindUserRecordByName("Administrator"));
  EXPECT_TRUE(IsSignedOnAdministrator());
  CloseCompanyFile();
}

}  // namespace
}  // namespace datatest
