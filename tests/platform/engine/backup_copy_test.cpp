// The backup's copy of a company file taken a step at a time: the caller's
// progress hears the share copied grow to the whole file, a stop leaves no
// copy and the file as it was, and the copy holds every record.
#include <filesystem>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

struct Heard {
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;  // done, total
  std::size_t stopAt = 0;                                     // the call that answers stop; 0 for none
};

bool Hear(void* data, std::int64_t done, std::int64_t total) {
  auto* heard = static_cast<Heard*>(data);
  heard->calls.emplace_back(done, total);
  return heard->calls.size() != heard->stopAt;
}

class BackupCopy : public EngineTest {
 protected:
  // Enough records, in one update, for the copy to take many steps.
  void AddRecords(int count) {
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    for (int n = 0; n < count; ++n) {
      std::int32_t id = 0;
      ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
      const std::string text = std::to_string(n * 7919 % 100000);
      Fill(DMUseRecord(db_, kType, id, nullptr), {static_cast<std::uint16_t>(n), 1, static_cast<std::uint32_t>(n),
                                                  n * 1.5, text.c_str(), text.c_str()});
      ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
    }
    ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  }
};

TEST_F(BackupCopy, ProgressHearsTheCopyGrowAndAStopLeavesNoCopy) {
  AddRecords(20000);
  char snapshot[260];
  Heard heard;
  ASSERT_TRUE(DMBeginBackup(db_, snapshot, 1, Hear, &heard)) << DMGetError(db_);
  ASSERT_GE(heard.calls.size(), 5u);
  for (std::size_t k = 1; k < heard.calls.size(); ++k) {
    EXPECT_GE(heard.calls[k].first, heard.calls[k - 1].first);
    EXPECT_LE(heard.calls[k].first, heard.calls[k].second);
  }
  EXPECT_EQ(heard.calls.back().first, heard.calls.back().second);
  DMHandle copy = StartEngine();
  ASSERT_TRUE(DMOpenDataFile(copy, snapshot, "copy", 1, 1, kDMOpenSingleUser)) << DMGetError(copy);
  ASSERT_TRUE(OpenAllFiles(copy));
  EXPECT_EQ(DMGetRecordCount(copy, kType), 20000);
  DMExit(copy);
  EXPECT_TRUE(DMEndBackup(db_));

  Heard stopping;
  stopping.stopAt = 3;
  EXPECT_FALSE(DMBeginBackup(db_, snapshot, 1, Hear, &stopping));
  EXPECT_EQ(DMGetError(db_), kDMErrStopped);
  EXPECT_EQ(stopping.calls.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".snapshot"));
  EXPECT_FALSE(DMEndBackup(db_));  // no backup is going on
  EXPECT_EQ(DMGetRecordCount(db_, kType), 20000);
  ASSERT_TRUE(DMBeginBackup(db_, snapshot, 1)) << DMGetError(db_);
  EXPECT_TRUE(DMEndBackup(db_));
}

}  // namespace
}  // namespace enginetest
