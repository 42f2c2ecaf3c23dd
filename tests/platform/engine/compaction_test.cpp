// Compacting a company held alone: a company file is written compacted into
// the copy its caller made and left as it was; a server company is compacted
// where it lies. Either way every remaining record and key is kept, and no
// other program opens a file until its copy is in its place.
#include <filesystem>
#include <fstream>
#include <vector>

#include "child_process.h"
#include "company_sql.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

class Compaction : public EngineTest {
 protected:
  // Writes count records in one update and deletes all but the first kept.
  void AddAndDeleteMost(int count, int kept) {
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    for (int i = 0; i < count; ++i) {
      std::int32_t id = 0;
      ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
      const std::string text = "r" + std::to_string(i);
      Fill(DMUseRecord(db_, kType, id, nullptr), {1, 2, static_cast<std::uint32_t>(i), i * 0.5, text.c_str(), "c"});
      ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
      ids.push_back(id);
    }
    ASSERT_TRUE(DMCommitTransaction(db_));
    ASSERT_TRUE(DMBeginTransaction(db_));
    for (int i = kept; i < count; ++i) ASSERT_TRUE(DMDeleteRecord(db_, kType, ids[i]));
    ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  }
  std::string EmptyCopy() {
    const std::string copy = dir_.Native("company.compacted");
    std::ofstream{copy};
    return copy;
  }
};

TEST_F(Compaction, EveryRemainingRecordAndKeyIsKeptAndAFileCopyIsSmaller) {
  AddAndDeleteMost(6000, 10);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  const auto before = fs::file_size(path_);
  const std::string copy = EmptyCopy();
  std::int16_t inPlace = -1;
  ASSERT_TRUE(DMCompactCompanyFile(db_, path_.c_str(), copy.c_str(), &inPlace)) << DMGetError(db_);
  EXPECT_EQ(inPlace, OnServer() ? 1 : 0);
  const std::string compacted = inPlace ? path_ : copy;
  if (inPlace) {
    EXPECT_EQ(fs::file_size(copy), 0u);
  } else {
    EXPECT_EQ(fs::file_size(path_), before);
    EXPECT_LT(fs::file_size(copy) * 2, before);
  }

  ASSERT_TRUE(DMOpenDataFile(db_, compacted.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 10);
  EXPECT_TRUE(DMVerifyFile(db_, 0));
  std::uint8_t key[64] = {};
  std::int32_t position = 0;
  int walked = 0;
  for (bool more = DMFirstKey(db_, kType, 3, 0, key, sizeof key, &position); more;
       more = DMNextKey(db_, kType, 3, 0, key, sizeof key, &position)) {
    ++walked;
  }
  EXPECT_EQ(walked, 10);
}

TEST_F(Compaction, ACompanyAnotherProgramHasOpenIsLeftAlone) {
  DMHandle other = OpenSharedInAnother();
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  const std::string copy = EmptyCopy();
  std::int16_t inPlace = -1;
  EXPECT_FALSE(DMCompactCompanyFile(db_, path_.c_str(), copy.c_str(), &inPlace));
  EXPECT_EQ(DMGetError(db_), kDMErrHeldElsewhere);
  EXPECT_EQ(fs::file_size(copy), 0u);
  DMExit(other);
}

// What the copy's placing saw: the file, the copy, and what another program
// trying to open the file then said.
struct Placing {
  std::string path, copy, otherSaid;
};

// The file is held alone until its copy is in place: another program
// trying to open it meanwhile is refused (it would write its log for the
// old file, whose pages the copy then takes); afterwards one opens it.
TEST_F(Compaction, AnotherProgramOpensTheFileOnlyOnceTheCopyIsInItsPlace) {
  if (OnServer()) GTEST_SKIP() << "a server company is compacted where it lies";
  AddAndDeleteMost(600, 10);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  Placing placing{path_, EmptyCopy(), ""};
  const auto place = [](void* data) {
    auto* p = static_cast<Placing*>(data);
    ChildProcess other("open", p->path, "quiet");
    p->otherSaid = other.ReadLine();
    other.End();
    fs::rename(p->copy, p->path);
  };
  std::int16_t inPlace = -1;
  ASSERT_TRUE(DMCompactCompanyFile(db_, path_.c_str(), placing.copy.c_str(), &inPlace, place, &placing))
      << DMGetError(db_);
  EXPECT_EQ(placing.otherSaid, "open failed " + std::to_string(kDMErrHeldElsewhere));
  ChildProcess next("open", path_, "quiet");
  EXPECT_EQ(next.ReadLine(), "open");
  next.End();
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 10);
  EXPECT_TRUE(DMVerifyFile(db_, 0));
}

}  // namespace
}  // namespace enginetest
