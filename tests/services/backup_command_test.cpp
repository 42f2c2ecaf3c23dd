// The Back Up command's backup proper on a real company file: the archive
// holds the engine's snapshot under the company file's name (never its
// write-ahead log or lock file), byte-equal to the records committed, and
// records the backup date; a backup that cannot complete is said and leaves
// the date alone (the earlier archive is kept: zip_service_test). Also the
// proposed name and the item lists.
#include "services/backup_command.h"
#include "services/restore_command.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/data_fixture.h"
#include "python_run.h"
#include "win/headless.h"
#include "win/timers.h"
#include "windows/window_test_support.h"

namespace {

using namespace datatest;
namespace fs = std::filesystem;

// Every record's type, id and bytes and every index row, in order.
std::string Contents(const std::string& path) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    for (const char* sql : {"SELECT type, id, hex(body) FROM rec ORDER BY type, id",
                            "SELECT type, ix, hex(key), id FROM idx ORDER BY type, ix, key"}) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
      while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
          rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))) + " ";
        rows += "\n";
      }
      sqlite3_finalize(statement);
    }
  }
  sqlite3_close(db);
  return rows;
}

class BackupCommandTest : public DataTest {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    window_test::MakeFrame();
    DataTest::SetUp();
  }
  void TearDown() override {
    DataTest::TearDown();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    CloseResourceFiles();
    win::headless::Reset();
  }
};

// The second backup of the day into the same folder changes nothing in the
// file, so its snapshot must equal what was committed before it, and it
// replaces the first archive.
TEST_F(BackupCommandTest, ArchiveHoldsTheSnapshotUnderTheCompanyName) {
  CreateCompanyAndUser();
  const std::string archive = folder_.Native("out/backup.zip");
  fs::create_directory(folder_.Native("out"));
  TodayDayNumber = 2460000;
  ASSERT_TRUE(WriteBackupArchive(archive, {}));
  EXPECT_EQ(GetCompanyLong(kCompanyLastBackupOffset), 2460000);
  for (std::uint32_t i = 0; i < 300; ++i) AddWalkRecord(static_cast<std::int16_t>(i % 7), i * 13);
  ASSERT_TRUE(fs::exists(path_ + "-wal"));  // committed pages still in the log
  const std::string committed = Contents(path_);
  EXPECT_GT(committed.size(), 300u * 10);

  ASSERT_TRUE(WriteBackupArchive(archive, {}));
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(RunPython("import sys, zipfile\nprint(';'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\n", {archive}),
            "company.zrv\n");
  const std::string restored = folder_.Native("restored");
  fs::create_directory(restored);
  UnzipLibrary unzip;
  ASSERT_TRUE(unzip.ExtractMember(archive, restored, 0, 2, nullptr));
  EXPECT_TRUE(Contents(restored + "/company.zrv") == committed);
  EXPECT_TRUE(Contents(path_) == committed);
  EXPECT_TRUE(IsCompanyFileOpen());
}

TEST_F(BackupCommandTest, BackupThatCannotCompleteIsSaidAndNotDated) {
  CreateCompanyAndUser();
  const std::string archive = folder_.Native("gone/backup.zip");  // its folder does not exist
  TodayDayNumber = 2460001;
  EXPECT_FALSE(WriteBackupArchive(archive, {}));
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_NE(GetCompanyLong(kCompanyLastBackupOffset), 2460001);
  EXPECT_TRUE(IsCompanyFileOpen());
}

// An archive named as the open company file, or as the engine's log,
// shared-memory or lock file beside it, under any spelling of the name, is
// refused with its message before anything is written: the file, its
// backup folder and its backup date stay as they were, and it stays open.
TEST_F(BackupCommandTest, AnArchiveNamedAsTheCompanyFileOrItsEngineFilesIsRefusedBeforeAnythingIsWritten) {
  CreateCompanyAndUser();
  for (std::uint32_t i = 0; i < 50; ++i) AddWalkRecord(static_cast<std::int16_t>(i % 7), i * 13);
  fs::create_directory(folder_.Native("out"));
  fs::create_directory_symlink(folder_.Path(), folder_.Native("alias"));
  fs::create_symlink(path_, folder_.Native("out/link.zip"));
  fs::create_hard_link(path_, folder_.Native("out/hard.zip"));
  const std::string relative = fs::relative(path_, fs::current_path()).string();
  const std::string committed = Contents(path_);
  const std::string folderBefore = GetCompanyText(21).c_str();
  TodayDayNumber = 2460002;
  const struct {
    const char* what;
    std::string archive;
  } cases[] = {
      {"the same path", path_},
      {"a relative path", relative},
      {"a path through ..", folder_.Native("out/../company.zrv")},
      {"a path through .", folder_.Native("./company.zrv")},
      {"a folder reached through a link", folder_.Native("alias/company.zrv")},
      {"a link to the file", folder_.Native("out/link.zip")},
      {"a hard link to the file", folder_.Native("out/hard.zip")},
      {"the write-ahead log", path_ + "-wal"},
      {"the log through a linked folder", folder_.Native("alias/company.zrv-wal")},
      {"the shared-memory file", path_ + "-shm"},
      {"the lock file", path_ + ".lck"},
  };
  const std::string refused = GetIndString(20104, 16).c_str();
  ASSERT_FALSE(refused.empty());
  for (const auto& c : cases) {
    alertsShown.clear();
    EXPECT_FALSE(WriteBackupArchive(c.archive, {})) << c.what;
    EXPECT_EQ(alertsShown.size(), 1u) << c.what;
    EXPECT_EQ(std::string(GetParamText(0).c_str()), refused) << c.what;
    EXPECT_TRUE(Contents(path_) == committed) << c.what;
    EXPECT_TRUE(fs::is_symlink(folder_.Native("out/link.zip"))) << c.what;
    EXPECT_EQ(fs::hard_link_count(path_), 2u) << c.what;
    EXPECT_NE(GetCompanyLong(kCompanyLastBackupOffset), 2460002) << c.what;
    EXPECT_EQ(std::string(GetCompanyText(21).c_str()), folderBefore) << c.what;
    EXPECT_TRUE(IsCompanyFileOpen()) << c.what;
  }
  alertsShown.clear();
  EXPECT_TRUE(WriteBackupArchive(folder_.Native("alias/out/backup.zip"), {}));
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(GetCompanyLong(kCompanyLastBackupOffset), 2460002);
}

TEST_F(BackupCommandTest, ProposedNamesAndItemLists) {
  EXPECT_EQ(DefaultBackupArchiveName("/b/", 3, 5), "/b/Back0305.zip");
  EXPECT_EQ(DefaultBackupArchiveName("/b/", 12, 31), "/b/Back1231.zip");
  EXPECT_EQ(DefaultBackupFolder(path_, folder_.Native("nowhere")), folder_.Native("Backups/"));
  EXPECT_TRUE(fs::is_directory(folder_.Native("Backups")));
  EXPECT_EQ(DefaultBackupFolder(path_, folder_.Path()), folder_.Path() + "/");

  const std::string program = folder_.Native("program");
  fs::create_directories(program + "/Letters");
  fs::create_directories(program + "/Forms/inner");
  std::ofstream(program + "/Letters/b.txt") << "b";
  std::ofstream(program + "/Letters/a.txt") << "a";
  std::ofstream(program + "/Forms/f.frm") << "f";
  fs::create_symlink("/etc/hostname", program + "/Forms/link");
  struct Case {
    bool full;
    std::vector<std::string> stored;
  } cases[] = {
      {false, {"company.zrv"}},
      {true, {"company.zrv", "Forms/f.frm", "Letters/a.txt", "Letters/b.txt"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> stored;
    for (const ZipItem& item : BackupItems(path_, "/snap/shot", c.full, program)) stored.push_back(item.storedName);
    EXPECT_EQ(stored, c.stored) << c.full;
  }
  EXPECT_EQ(BackupItems(path_, "/snap/shot", false, program)[0].sourcePath, "/snap/shot");
}

// What the restore's confirmation said; it is declined.
std::string confirmedName, confirmedFolder;

std::int16_t NoteTheConfirmationAndDecline(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  confirmedName = GetParamText(0).c_str();
  confirmedFolder = GetParamText(1).c_str();
  return 2;
}

void AcceptTheProposedTarget(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  win::headless::PressKey(win::VK_RETURN);
}

TEST_F(BackupCommandTest, TheRestoreConfirmationNamesTheFolderAsTheSystemWritesIt) {
  CreateCompanyAndUser();
  fs::create_directory(folder_.Native("out"));
  const std::string archive = folder_.Native("out/backup.zip");
  ASSERT_TRUE(WriteBackupArchive(archive, {}));
  SetAlertResponder(NoteTheConfirmationAndDecline);
  FileSpec backup;
  backup.SetPath(archive.c_str());
  win::SetTimer(nullptr, 0, 50, AcceptTheProposedTarget);
  EXPECT_EQ(PlaceRestoredFiles(&backup), 1);
  ASSERT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(confirmedName, "company.zrv");
  EXPECT_EQ(confirmedFolder, folder_.Native("out/"));
  EXPECT_FALSE(fs::exists(folder_.Native("out/company.zrv")));
}

}  // namespace
