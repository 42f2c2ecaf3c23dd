// Who may read a company file's files: a new company file, its lock file,
// its log files and a backup copy are the owner's alone, whatever the
// process's mask lets through, and a file given a wider mode by its owner
// passes that mode on to the files made beside it.
#include <sys/stat.h>

#include <filesystem>

#include "engine_fixture.h"

namespace enginetest {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000;  // 01000: no such file
}

// Sets the process's mask for its life.
class Mask {
 public:
  explicit Mask(mode_t mask) : old_(::umask(mask)) {}
  ~Mask() { ::umask(old_); }
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;

 private:
  mode_t old_;
};

class FileModes : public EngineTest {
 protected:
  // The company file and every file beside it that exists now.
  void ExpectModes(mode_t mode) {
    for (const char* suffix : {"", ".lck", "-wal", "-shm"}) {
      EXPECT_EQ(ModeOf(path_ + suffix), mode) << "company file" << suffix;
    }
  }
};

TEST_F(FileModes, ANewCompanyFileAndItsFilesAreTheOwnersAlone) {
  Mask mask(0);  // the widest mask: nothing taken away
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  std::filesystem::remove(path_);
  std::filesystem::remove(path_ + ".lck");
  ASSERT_TRUE(CreateFile(db_, path_)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  Add({1, 1, 1, 1.0, "a", "a"});
  ExpectModes(0600);
  char snapshot[260];
  ASSERT_TRUE(DMBeginBackup(db_, snapshot, 1)) << DMGetError(db_);
  EXPECT_EQ(ModeOf(snapshot), 0600u);
  EXPECT_TRUE(DMEndBackup(db_));
}

// The owner shares the file with a group, or keeps it to himself: the lock
// file and the log files made on the next open, and a backup copy, follow.
TEST_F(FileModes, FilesMadeBesideACompanyFileTakeItsMode) {
  Mask mask(022);
  for (mode_t mode : {0660u, 0600u, 0640u}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
    ASSERT_EQ(ModeOf(path_ + "-wal"), 01000u);  // the last program out took the log away
    std::filesystem::remove(path_ + ".lck");
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
    ASSERT_TRUE(OpenAllFiles(db_));
    Add({1, 1, 1, 1.0, "a", "a"});
    ExpectModes(mode);
    char snapshot[260];
    ASSERT_TRUE(DMBeginBackup(db_, snapshot, 1)) << DMGetError(db_);
    EXPECT_EQ(ModeOf(snapshot), mode);
    EXPECT_TRUE(DMEndBackup(db_));
  }
}

}  // namespace
}  // namespace enginetest
