// How often an import run waits for the disk: each record is stored in an
// update of its own, but the disk is synced at the run's progress steps and
// its end, not at every record's commit. The program's calls to sync a file
// are counted here, in front of the C library's.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "objects/objects_fixture.h"

namespace {

int DiskSyncs = 0;

}  // namespace

// SQLite syncs its files through fdatasync; the program's own copies go
// through fsync. Both still reach the system.
extern "C" int fdatasync(int fd) {
  ++DiskSyncs;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
extern "C" int fsync(int fd) {
  ++DiskSyncs;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

constexpr std::int16_t kImportKind = 1;

// Stores one account record per import record, in an update of its own.
void StoreOneRecord() {
  ImportStatusCode = 0;
  do {
    ReadImportField();
  } while (!AtImportRecordEnd());
  BeginImportRecord();
  if (BeginUpdate()) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, 1, &id);
    EndUpdate();
  }
  LogImportRecord();
}

class ImportDurabilityTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ImportSettings = ImportRunSettings{};
    ImportSettings.importKind = kImportKind;
    ImportSettings.quiet = true;
    SetImporterOfKind(kImportKind, StoreOneRecord);
  }
  void TearDown() override {
    SetImporterOfKind(kImportKind, nullptr);
    ImportSettings = ImportRunSettings{};
    ObjectsTest::TearDown();
  }

  // Imports `records` lines of `lineBytes` bytes each.
  void Run(int records, int lineBytes) {
    const std::string path = dir_ + "/records.csv";
    {
      std::ofstream out(path, std::ios::binary);
      for (int i = 0; i < records; ++i) out << "name" << i << ',' << std::string(lineBytes - 12, 'x') << "\r\n";
    }
    ASSERT_EQ(OpenImportFile(path.c_str(), kImportComma), kImportFileOpened);
    ImportSettings.delimiterType = kImportComma;
    ResetImportReader();
    ASSERT_TRUE(OpenImportLog(true));
    ImportSettings.direction = 1;
    RunImport();
  }
};

// A run syncs the disk at most once a hundredth of its file, whether a
// block of the file holds seventeen records or one, and a dozen or so times
// more as it takes the company file for itself and gives it back (measured:
// 12 to 16); before, it synced at every record's commit.
TEST_F(ImportDurabilityTest, TheDiskIsSyncedAtTheRunsStepsNotAtEachRecord) {
  constexpr int kSteps = 100;
  constexpr int kTakingTheFile = 20;
  struct Case {
    int records;
    int lineBytes;
  };
  const Case cases[] = {{2000, 60}, {400, 1024}};
  for (const Case& c : cases) {
    const std::int32_t before = GetRecordCount(kRecordTypeAccount);
    DiskSyncs = 0;
    Run(c.records, c.lineBytes);
    EXPECT_EQ(GetRecordCount(kRecordTypeAccount) - before, c.records) << c.records;
    EXPECT_GE(DiskSyncs, 1) << c.records;
    EXPECT_LE(DiskSyncs, kSteps + kTakingTheFile) << c.records << " records";
  }
}

// Once the run is over, each update waits for the disk again.
TEST_F(ImportDurabilityTest, UpdatesAfterTheRunAreSyncedEachAgain) {
  Run(20, 100);
  DiskSyncs = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, 1, &id);
    EndUpdate();
  }
  EXPECT_GE(DiskSyncs, 3);
}

}  // namespace
