// Files the engine must refuse or report rather than trust: cut or damaged
// company files, files of the right kind but the wrong tables, garbled
// index definitions, folders that may not be written, paths no file can
// have; and what an open or a version read leaves behind on disk.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs sql on the file with a plain SQLite connection.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class DamagedFiles : public EngineTest {
 protected:
  // Adds count records in one update, then closes the file, so that
  // everything is in the file itself.
  void FillAndClose(int count) {
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    for (int i = 0; i < count; ++i) {
      std::int32_t id = 0;
      ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
      std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
      Fill(r, {static_cast<std::uint16_t>(i), 0, 0, 0.0, "text", "c"});
      DMReleaseRecord(db_, kType, id);
    }
    ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
  }
  std::int16_t OpenError(const std::string& path) {
    EXPECT_FALSE(DMOpenDataFile(db_, path.c_str(), "company", 0, 1, kDMOpenShared));
    return DMGetError(db_);
  }
  bool Open() { return DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared) && OpenAllFiles(db_); }
};

TEST_F(DamagedFiles, CutOrGarbledFilesAreDamagedAtOpen) {
  FillAndClose(400);
  std::vector<char> whole = FileBytes(path_);
  fs::resize_file(path_, whole.size() / 2);
  EXPECT_EQ(OpenError(path_), kDMErrDamagedDataFile);

  std::ofstream(path_, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(whole.size()));
  std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(100);  // the schema's page header, just past the file header
  file.write("\xFF\xFF\xFF\xFF\xFF\xFF", 6);
  file.close();
  EXPECT_EQ(OpenError(path_), kDMErrDamagedDataFile);
}

// A program killed while it copied its log into the file leaves the file's
// first page rewritten (its header counting the pages still to come) and
// the rest of the file not yet grown; the log, still whole, holds those
// pages. The next open reads them from the log: nothing is damaged.
TEST_F(DamagedFiles, AFileKilledWhileItsLogWasCopiedInOpensWhole) {
  FillAndClose(10);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (int i = 0; i < 400; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    Fill(r, {static_cast<std::uint16_t>(i), 0, 0, 0.0, "later", "c"});
    DMReleaseRecord(db_, kType, id);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  const std::int32_t records = DMGetRecordCount(db_, kType);
  // What the killed program left: the file and its log as they stood.
  const std::string left = dir_.Native("left.dat");
  fs::copy_file(path_, left);
  fs::copy_file(path_ + "-wal", left + "-wal");
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  // The copy had begun: the log's last image of page 1 is in the file.
  const std::vector<char> log = FileBytes(left + "-wal");
  const std::vector<char> file = FileBytes(left);
  auto be32 = [](const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t{u[0]} << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
  };
  const std::size_t pageSize = be32(log.data() + 8);
  const char* firstPage = nullptr;
  for (std::size_t at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
    if (be32(log.data() + at) == 1) firstPage = log.data() + at + 24;
  }
  ASSERT_NE(firstPage, nullptr);
  ASSERT_GT(be32(firstPage + 28) * pageSize, file.size()) << "the log grew the file";
  std::fstream(left, std::ios::binary | std::ios::in | std::ios::out).write(firstPage, static_cast<std::streamsize>(pageSize));

  ASSERT_TRUE(DMOpenDataFile(db_, left.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), records);
  EXPECT_TRUE(DMVerifyFile(db_, 0));
  EXPECT_TRUE(DMVerifyFile(db_, kType));
}

TEST_F(DamagedFiles, GarbledIndexDefinitionsAreDamage) {
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  RunSql(path_, "UPDATE meta SET value=x'ffff0102' WHERE name='indexdefs'");
  EXPECT_EQ(OpenError(path_), kDMErrDamagedDataFile);
}

// Two leaf pages of the record table change places: the ids a walk meets
// go backwards. Verification ends and reports the damage.
TEST_F(DamagedFiles, VerificationOfAFileWhoseOrderIsDamagedEnds) {
  FillAndClose(2000);
  std::vector<std::int64_t> leaves;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name='rec' AND pagetype='leaf' ORDER BY path", -1,
                               &s, nullptr),
            SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) leaves.push_back(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(raw);
  ASSERT_GE(leaves.size(), 3u);
  std::vector<char> bytes = FileBytes(path_);
  const std::size_t page = 4096;
  std::size_t a = (leaves.front() - 1) * page, b = (leaves.back() - 1) * page;
  std::swap_ranges(bytes.begin() + a, bytes.begin() + a + page, bytes.begin() + b);
  std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  ASSERT_TRUE(Open()) << DMGetError(db_);
  EXPECT_FALSE(DMVerifyFile(db_, kType));
  EXPECT_EQ(DMGetError(db_), kDMErrDamagedRecordFile);
  EXPECT_FALSE(DMVerifyFile(db_, 0));
  EXPECT_EQ(DMGetError(db_), kDMErrDamagedDataFile);
}

// Each index is checked against the keys its records give; every kind of
// damage to its rows is found, however the rows still add up in number.
TEST_F(DamagedFiles, EveryIndexRowThatDiffersFromItsRecordsKeysIsDamage) {
  struct Damage {
    const char* what;
    const char* sql;
  };
  const Damage damages[] = {
      {"a row gone", "DELETE FROM idx WHERE type=4 AND ix=3 AND id=7"},
      {"a row under the next record's id", "UPDATE idx SET id=8 WHERE type=4 AND ix=2 AND id=7"},
      {"two rows' ids exchanged",
       "UPDATE idx SET id=CASE id WHEN 7 THEN 9 ELSE 7 END WHERE type=4 AND ix=5 AND id IN (7, 9)"},
      {"a key's first byte changed", "UPDATE idx SET key=CAST(x'7f' || substr(key, 2) AS BLOB) WHERE type=4 AND ix=6 AND id=7"},
      {"a row gone and one for no record",
       "DELETE FROM idx WHERE type=4 AND ix=4 AND id=7;"
       "INSERT INTO idx(type, ix, key, id) SELECT 4, 4, CAST(key || x'00' AS BLOB), 999 FROM idx WHERE type=4 AND ix=4 AND id=8"},
      {"a record's key field changed",
       "UPDATE rec SET body=CAST(substr(body, 1, 16) || x'3412' || substr(body, 19) AS BLOB) WHERE type=4 AND id=7"},
  };
  for (const Damage& d : damages) {
    FillAndClose(40);
    // The rows are in the index table or still in the index log: the same
    // damage goes to both, and only one holds them.
    RunSql(path_, d.sql);
    RunSql(path_, std::regex_replace(d.sql, std::regex("\\bidx\\b"), "idxlog").c_str());
    ASSERT_TRUE(Open()) << d.what;
    EXPECT_FALSE(DMVerifyFile(db_, kType)) << d.what;
    EXPECT_EQ(DMGetError(db_), kDMErrDamagedRecordFile) << d.what;
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
    std::remove(path_.c_str());
    std::remove((path_ + ".lck").c_str());
    ASSERT_TRUE(CreateFile(db_, path_) && OpenAllFiles(db_)) << d.what;
  }
}

// A sound file's check moves its progress from the records through each
// index's rows to the end, in many steps.
TEST_F(DamagedFiles, TheCheckOfASoundFileReportsItsProgressThroughout) {
  FillAndClose(10000);
  ASSERT_TRUE(Open());
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  auto note = [](void* data, std::int64_t done, std::int64_t total) {
    static_cast<std::vector<std::pair<std::int64_t, std::int64_t>>*>(data)->push_back({done, total});
  };
  ASSERT_TRUE(DMVerifyFile(db_, kType, note, &calls)) << DMGetError(db_);
  ASSERT_GE(calls.size(), 10u);
  const std::int64_t total = calls.front().second;
  EXPECT_EQ(total, 10000 * 7);  // the records, then the rows of indexes 1 to 6
  for (std::size_t i = 1; i < calls.size(); ++i) {
    EXPECT_GT(calls[i].first, calls[i - 1].first);
    EXPECT_EQ(calls[i].second, total);
  }
  EXPECT_EQ(calls.back().first, total);
}

TEST_F(DamagedFiles, AFileWithOurIdButOtherTablesIsNotOursAndStaysAsItWas) {
  std::string other = dir_.Native("other.dat");
  RunSql(other, "PRAGMA application_id=1515147862; CREATE TABLE notes(x); INSERT INTO notes VALUES(1)");
  std::vector<char> before = FileBytes(other);
  EXPECT_EQ(OpenError(other), kDMErrNotCompanyFile);
  EXPECT_EQ(FileBytes(other), before);
  EXPECT_FALSE(fs::exists(other + "-wal"));
  EXPECT_FALSE(fs::exists(other + ".lck"));  // a failed open takes away the lock file it made
}

// The open runs in a child that drops to an ordinary user first (root may
// write any folder), so the check holds wherever the tests run.
TEST_F(DamagedFiles, AFolderThatMayNotBeWrittenIsRefusedWithOrWithoutTheLockFile) {
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  std::string lockFile = path_ + ".lck";
  ASSERT_TRUE(fs::exists(lockFile));
  // Only the folder refuses: the file and the lock file may be written by anyone.
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(lockFile.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
  for (bool withLockFile : {true, false}) {
    if (!withLockFile) {
      ::chmod(dir_.Path().c_str(), 0755);
      fs::remove(lockFile);
      ::chmod(dir_.Path().c_str(), 0555);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      if (geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
      bool opened = DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared);
      ::_exit(!opened && DMGetError(db_) == kDMErrAccessDenied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "lock file there: " << withLockFile;
  }
  ::chmod(dir_.Path().c_str(), 0755);
}

TEST_F(DamagedFiles, EmptyAndOverLongPathsAreRefusedWithoutThrowing) {
  std::uint8_t block[kDMVersionBlockSize];
  std::string tooLong = dir_.Native(std::string(300, 'x'));
  EXPECT_EQ(OpenError(""), kDMErrFileNotFound);
  EXPECT_EQ(OpenError(tooLong), kDMErrBadArgument);
  EXPECT_FALSE(DMGetVersionInfoForFile(db_, "", block));
  EXPECT_EQ(DMGetError(db_), kDMErrFileNotFound);
  EXPECT_FALSE(DMGetVersionInfoForFile(db_, tooLong.c_str(), block));
  EXPECT_EQ(DMGetError(db_), kDMErrBadArgument);
}

TEST_F(DamagedFiles, ReadingTheVersionOfAClosedFileLeavesNothingBehind) {
  FillAndClose(10);
  ASSERT_FALSE(fs::exists(path_ + "-wal"));
  std::uint8_t block[kDMVersionBlockSize];
  ASSERT_TRUE(DMGetVersionInfoForFile(db_, path_.c_str(), block)) << DMGetError(db_);
  EXPECT_EQ(std::memcmp(block + 4, "ZRVP", 4), 0);
  EXPECT_FALSE(fs::exists(path_ + "-wal"));
  EXPECT_FALSE(fs::exists(path_ + "-shm"));
}

}  // namespace
}  // namespace enginetest
