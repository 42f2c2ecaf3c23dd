#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/file_error_alert.h"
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

// A pipe is no company file, and though it opens for reading and writing
// it cannot be positioned, so the read of its first block fails: that read
// error is shown, not lost behind the close that follows it.
TEST_F(CompanyFileTest, AFileWhoseFirstBlockCannotBeReadShowsTheReadError) {
  std::string pipe = dir_ + "/pipe.zrv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  CompanyFileSpec.SetPath(pipe.c_str());
  EXPECT_EQ(CheckFileVersion(false, false, false), 0);
  EXPECT_NE(std::find(alertsShown.begin(), alertsShown.end(), kFileErrorAlert), alertsShown.end());
}

// The bytes of a file, empty when it is missing.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A company file written by a newer program (a higher schema version) is
// refused at the open with the engine's newer-version message, and nothing
// in it or beside it changes.
TEST_F(CompanyFileTest, AFileOfANewerSchemaIsRefusedAndLeftAsItWas) {
  AddWalkRecord(3, 33);
  CloseCompanyFile();
  const std::string bump = "sqlite3 '" + path_ + "' 'PRAGMA user_version=99; PRAGMA wal_checkpoint(TRUNCATE);'";
  ASSERT_EQ(std::system(bump.c_str()), 0);
  std::filesystem::remove(path_ + "-wal");
  std::filesystem::remove(path_ + "-shm");
  const std::string before = FileBytes(path_);
  for (std::int16_t mode : {kOpenModeShared, kOpenModeSingleUser}) {
    CompanyFile.openMode = mode;
    alertsShown.clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(OpenCompanyFile(), kOpenDone);
    EXPECT_FALSE(IsCompanyFileOpen()) << mode;
    EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kMessageAlert}) << mode;
    EXPECT_EQ(FileBytes(path_), before) << mode;
    EXPECT_FALSE(std::filesystem::exists(path_ + "-wal")) << mode;
  }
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
