// A company file made by the version before this one (without the index of
// the timesheet lines): converted as it opens for one program alone, refused
// to a shared open, and left as it was when its conversion fails half way.
#include <cstring>
#include <vector>

#include "core/collation.h"
#include "data/file_conversion.h"
#include "data/index_definitions.h"
#include "data/key_layouts.h"
#include "data/record_navigation.h"
#include "data/version_block.h"
#include "data_fixture.h"

namespace datatest {
namespace {

constexpr std::int16_t kSlipType = 32;
constexpr std::int16_t kLineIdIndex = 21;
// Fields of an activity slip that the index orders by.
constexpr int kEmployee = 72, kCustomer = 76, kActivity = 80, kJob = 84, kCategory = 128, kLine = 136;

struct Slip {
  std::int32_t employee, category, activity, job, customer, line;
};
const Slip kSlips[] = {
    {7, 5, 3, 0, 9, 40},  // 1
    {7, 5, 3, 0, 9, 12},  // 2
    {7, 5, 2, 0, 9, 40},  // 3
    {8, 5, 3, 0, 9, 12},  // 4
};

VersionBlock OldVersionBlock() {
  VersionBlock block = {};
  block.Set16(kVersionBlockVersionOffset, 1);
  block.SetTag(kVersionCreatorOffset, "ZRVP");
  block.SetTag(kVersionFileTypeOffset, "DATA");
  block.Set16(kVersionMajorOffset, 13);
  block.Set16(kVersionMinorOffset, 0);
  block.Set16(kVersionOneOffset, 1);
  return block;
}

// The indexes of a file of that version; with the later ones too when asked.
std::vector<std::uint8_t> IndexDefinitionsOfVersion(std::int32_t version, bool withLater) {
  std::vector<DMIndexDef> defs;
  for (int i = 0; i < kKeyLayoutCount; ++i) {
    if (withLater || kKeyLayouts[i].sinceFileVersion <= version) defs.push_back(IndexDefinitionOf(kKeyLayouts[i]));
  }
  return DMEncodeIndexDefs(defs);
}

void PutSlip(DMHandle db, const Slip& s) {
  std::int32_t id = 0;
  ASSERT_TRUE(DMNewRecord(db, kSlipType, 220, &id)) << DMGetError(db);
  std::uint8_t* r = DMUseRecord(db, kSlipType, id, nullptr);
  ASSERT_NE(r, nullptr);
  const std::pair<int, std::int32_t> fields[] = {{kEmployee, s.employee}, {kCategory, s.category},
                                                 {kActivity, s.activity}, {kJob, s.job},
                                                 {kCustomer, s.customer}, {kLine, s.line}};
  for (const auto& [offset, value] : fields) std::memcpy(r + offset, &value, 4);
  ASSERT_TRUE(DMReleaseRecord(db, kSlipType, id));
}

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
    BuildCollationTable();
    const std::vector<std::uint8_t> defs = IndexDefinitionsOfVersion(kOldestConvertedFileVersion, withTheNewIndex);
    const std::vector<std::uint8_t> sizes = EncodedRecordSizes();
    DMCreateBlock create = {oldPath_.c_str(), reinterpret_cast<const std::uint8_t*>(CollationTable), defs.data(),
                            static_cast<std::int32_t>(defs.size()), 1, sizes.data(),
                            static_cast<std::int32_t>(sizes.size()), "", ""};
    const DMHandle db = CompanyFile.db;
    ASSERT_TRUE(DMCreateZORVDat(db, &create, kOpenModeShared)) << DMGetError(db);
    const VersionBlock block = OldVersionBlock();
    ASSERT_TRUE(DMSetVersionInfo(db, block.bytes));
    for (std::int16_t t = 1; t <= kRecordTypeCount; ++t) ASSERT_TRUE(DMOpenFile(db, t));
    ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
    for (const Slip& s : kSlips) PutSlip(db, s);
    ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db));
    ASSERT_TRUE(DMCloseDataFile(db, 0));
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
