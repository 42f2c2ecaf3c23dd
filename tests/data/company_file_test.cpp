#include <cstring>
#include <filesystem>

#include "data/version_block.h"
#include "data_fixture.h"

namespace datatest {
namespace {

using CompanyFileTest = DataTest;

TEST_F(CompanyFileTest, CloseAndOpenAgainKeepsTheRecords) {
  std::int32_t id = AddWalkRecord(3, 33);
  CloseCompanyFile();
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(UseRecord(kWalkType, id), nullptr);
  EXPECT_EQ(GetRecordCount(kWalkType), 0);
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  ASSERT_TRUE(IsCompanyFileOpen());
  EXPECT_EQ(GetRecordCount(kWalkType), 1);
  EXPECT_EQ(CheckFileVersion(true, true, true), 1);
}

TEST_F(CompanyFileTest, PendingOperationRefusesTheOpen) {
  SetVersionBlockField(4);
  CloseCompanyFile();
  EXPECT_EQ(OpenCompanyFile(), kOpenDone);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kMessageAlert});
}

TEST_F(CompanyFileTest, MissingFileAndWrongPathsAreRefused) {
  CloseCompanyFile();
  CompanyFileSpec.SetPath((dir_ + "/missing.zrv").c_str());
  EXPECT_EQ(OpenCompanyFile(), kOpenDone);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_TRUE(CompanyFileSpec.IsEmpty());
  EXPECT_EQ(IsPathWithoutBang("/a/b.zrv"), 1);
  EXPECT_EQ(IsPathWithoutBang("/a/b!.zrv"), 0);
  EXPECT_EQ(IsPathWithoutBang(""), 0);
}

TEST_F(CompanyFileTest, CreatingOverAnExistingFileFails) {
  CloseCompanyFile();
  CompanyFileSpec.SetPath(path_.c_str());
  CreateCompanyDataFile();
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  EXPECT_TRUE(IsCompanyFileOpen());
}

TEST_F(CompanyFileTest, BackupBracketClosesTheFileForItsLength) {
  FileSpec copy;
  ASSERT_EQ(BeginBackup(&copy, 0), 1);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_TRUE(std::filesystem::exists(copy.GetPathText()));
  EndBackup();
  EXPECT_TRUE(IsCompanyFileOpen());
}

}  // namespace
}  // namespace datatest
