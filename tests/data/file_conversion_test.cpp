// A company file made by the version before this one (without the index of
// the timesheet lines): converted as it opens for one program alone, refused
// to a shared open, and left as it was when its conversion fails half way.
#include <vector>

#include "data/record_navigation.h"
#include "data_fixture.h"
#include "earlier_company_file.h"

namespace datatest {
namespace {

constexpr std::int16_t kSlipType = 32;
constexpr std::int16_t kLineIdIndex = 21;

const std::vector<EarlierSlip> kSlips = {
    {7, 5, 3, 0, 9, 40},  // 1
    {7, 5, 3, 0, 9, 12},  // 2
    {7, 5, 2, 0, 9, 40},  // 3
    {8, 5, 3, 0, 9, 12},  // 4
};

std::int32_t FileVersionAt(const std::string& path) {
  VersionBlock block = {};
  if (!DMGetVersionInfoForFile(CompanyFile.db, path.c_str(), block.bytes)) return 0;
  return block.FileVersion();
}

class FileConversion : public DataTest {
 protected:
  void TearDown() override {
    CompanyFile.exclusiveOpenRequest = false;
    DataTest::TearDown();
  }

  // Makes the file as the earlier version did, with its slips, and names it
  // the company file to open.
  void MakeOldFile(bool withTheNewIndex) {
    CloseCompanyFile();
    MakeEarlierCompanyFile(oldPath_, withTheNewIndex, 220, kSlips);
    CompanyFileSpec.SetPath(oldPath_.c_str());
  }

  void Open(bool alone) {
    CompanyFile.exclusiveOpenRequest = alone;
    ProgramFailureFlag = 0;
    alertsShown.clear();
    OpenCompanyFile();
  }

  // The slips of employee 7 as index 21 orders them.
  static std::vector<std::int32_t> SlipsOfSeven() {
    const std::int32_t employee = 7;
    const auto* prefix = reinterpret_cast<const std::uint8_t*>(&employee);
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FindRecordId(kSlipType, kLineIdIndex, prefix, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kSlipType, kLineIdIndex, prefix, 4, kRelationEqual)) {
      ids.push_back(id);
    }
    return ids;
  }

  const std::string oldPath_ = folder_.Native("earlier.zrv");
};

TEST_F(FileConversion, AnOpenForOneProgramAloneAddsTheIndexAndRaisesTheVersion) {
  MakeOldFile(false);
  Open(true);
  ASSERT_TRUE(IsCompanyFileOpen());
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(CheckFileVersion(true, true, true), 1);
  EXPECT_EQ(DMGetKeyLength(CompanyFile.db, kSlipType, kLineIdIndex), 28);
  // Category 5, then activity 2 before 3, then line 12 before 40.
  EXPECT_EQ(SlipsOfSeven(), (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(VerifyRecordFile(kSlipType, false), 1);
  CloseCompanyFile();
  EXPECT_EQ(FileVersionAt(oldPath_), kProgramFileVersion);

  // Converted once, the file is shared again as any other.
  Open(false);
  ASSERT_TRUE(IsCompanyFileOpen());
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(SlipsOfSeven(), (std::vector<std::int32_t>{3, 2, 1}));
}

TEST_F(FileConversion, ASharedOpenIsRefusedAndLeavesTheFileAsItWas) {
  MakeOldFile(false);
  Open(false);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kMessageAlert});
  EXPECT_EQ(FileVersionAt(oldPath_), kOldestConvertedFileVersion);

  Open(true);
  ASSERT_TRUE(IsCompanyFileOpen());
  EXPECT_EQ(SlipsOfSeven(), (std::vector<std::int32_t>{3, 2, 1}));
}

// The version is raised before the index is added: a file that has the
// index already makes the addition fail after that write, and the update
// takes the raised version back with it.
TEST_F(FileConversion, AConversionThatFailsHalfWayChangesNothing) {
  MakeOldFile(true);
  Open(true);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kMessageAlert});
  EXPECT_EQ(FileVersionAt(oldPath_), kOldestConvertedFileVersion);
  const DMHandle db = CompanyFile.db;
  ASSERT_TRUE(DMOpenDataFile(db, oldPath_.c_str(), "earlier", 1, 1, kOpenModeSingleUser)) << DMGetError(db);
  ASSERT_TRUE(DMOpenFile(db, kSlipType));
  EXPECT_EQ(DMGetRecordCount(db, kSlipType), 4);
  EXPECT_TRUE(DMVerifyFile(db, kSlipType)) << DMGetError(db);
  EXPECT_TRUE(DMCloseDataFile(db, 0));
}

}  // namespace
}  // namespace datatest
