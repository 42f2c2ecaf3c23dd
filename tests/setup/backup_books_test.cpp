// Back Up and Restore on the seeded books of 10,000 transactions while a
// second program keeps committing records of its own to the same file: the
// archive lists under Python's zipfile, and the file restored into a new
// folder holds exactly one moment of the shared file, the moment the backup
// took its snapshot: every book record and index row as posted, and the
// other program's commits up to some commit, each whole, none after a gap.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "objects/books.h"
#include "objects/posting.h"
#include "services/backup_command.h"
#include "services/python_run.h"
#include "services/restore_archive.h"
#include "setup/verify_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBooksTransactions = 10000;
constexpr int kTransactionsPerUpdate = 500;
constexpr int kOtherProgramsType = 250;  // a record type no company file uses

// Record rows (type, id, bytes) and index rows, in order; the other
// program's type apart from the rest.
struct FileRows {
  std::vector<std::string> company;
  std::vector<std::string> others;
};

FileRows ReadRows(const std::string& path) {
  FileRows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);  // both tables at one moment
    for (const char* sql : {"SELECT type, 'r', id, hex(body) FROM rec ORDER BY type, id",
                            "SELECT type, 'i', ix, hex(key), id FROM idx ORDER BY type, ix, key"}) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
      while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
          row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))) + " ";
        (sqlite3_column_int(statement, 0) == kOtherProgramsType ? rows.others : rows.company).push_back(row);
      }
      sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

// The second program: a Python process committing, one at a time, a record
// of its type with id n and its index row, until the stop file appears; it
// then prints how many it committed.
constexpr const char* kOtherProgram = R"(
import os, sqlite3, struct, sys, time
db = sqlite3.connect(sys.argv[1], timeout=30, isolation_level=None)
db.execute('PRAGMA synchronous=OFF')
n = 0
while not os.path.exists(sys.argv[2]):
    n += 1
    db.execute('BEGIN IMMEDIATE')
    db.execute('INSERT INTO rec(type, id, kind, flags, ver, body) VALUES (?, ?, 1, 0, 1, ?)',
               (250, n, struct.pack('<i', n) * 64))
    db.execute('INSERT INTO idx(type, ix, key, id) VALUES (250, 1, ?, ?)', (struct.pack('>i', n), n))
    db.execute('COMMIT')
    if n == 1:
        open(sys.argv[3], 'w').close()
    time.sleep(0.005)
print(n)
)";

class OtherProgram {
 public:
  OtherProgram(const std::string& company, const std::string& folder)
      : stop_(folder + "/stop"), started_(folder + "/started") {
    if (pipe(out_) != 0) return;
    std::vector<std::string> words = {"/usr/bin/python3", "-B", "-c", kOtherProgram, company, stop_, started_};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out_[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out_[1]);
  }
  ~OtherProgram() { Stop(); }
  bool WaitUntilWriting() const {
    for (int wait = 0; wait < 3000 && pid_ != 0; ++wait) {
      if (fs::exists(started_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Stops it; the number of records it committed.
  int Stop() {
    if (pid_ == 0) return committed_;
    std::ofstream(stop_).put('\n');
    std::string output;
    char buffer[64];
    for (ssize_t n; (n = read(out_[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    close(out_[0]);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    committed_ = std::atoi(output.c_str());
    return committed_;
  }

 private:
  std::string stop_, started_;
  int out_[2] = {-1, -1};
  pid_t pid_ = 0;
  int committed_ = 0;
};

std::vector<std::string> OtherProgramsRows(int committed) {
  std::vector<std::string> rows;
  auto hex = [](std::uint32_t value, bool bigEndian) {
    char text[9];
    const std::uint32_t shown = bigEndian ? value : __builtin_bswap32(value);
    std::snprintf(text, sizeof text, "%08X", shown);
    return std::string(text);
  };
  for (int n = 1; n <= committed; ++n) {
    std::string body;
    for (int copy = 0; copy < 64; ++copy) body += hex(n, false);
    rows.push_back(std::to_string(kOtherProgramsType) + " r " + std::to_string(n) + " " + body + " ");
  }
  for (int n = 1; n <= committed; ++n)
    rows.push_back(std::to_string(kOtherProgramsType) + " i 1 " + hex(n, true) + " " + std::to_string(n) + " ");
  return rows;
}

// A suite of its own, so that the long set-up runs beside the others.
class BackupBooks : public setuptest::VerifyTest {};

TEST_F(BackupBooks, TheBooksBackedUpWhileAnotherProgramWritesRestoreAsOneMomentOfTheFile) {
  TempFolder folder;
  ASSERT_TRUE(books::Generate(kBooksTransactions, folder.Path())) << books::ScriptPath();
  books::Books b = books::Read(folder.Path());
  ASSERT_EQ(b.transactions.size(), static_cast<std::size_t>(kBooksTransactions));
  ASSERT_TRUE(BeginUpdate());
  books::CreateAccounts(&b);
  EndUpdate();
  for (std::size_t i = 0; i < b.transactions.size(); ++i) {
    if (i % kTransactionsPerUpdate == 0) {
      ASSERT_TRUE(BeginUpdate());
    }
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    books::MakeTransaction(b, b.transactions[i], &header, &lines);
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    if (i % kTransactionsPerUpdate == kTransactionsPerUpdate - 1 || i + 1 == b.transactions.size()) EndUpdate();
  }
  // A first backup stores the backup folder and date; the second, taken while
  // the other program writes, then changes nothing of the company's own.
  const std::string archive = folder.Native("books.zip");
  ASSERT_TRUE(WriteBackupArchive(archive, {}));
  const FileRows posted = ReadRows(path_);
  ASSERT_GT(posted.company.size(), static_cast<std::size_t>(2 * kBooksTransactions));

  OtherProgram other(path_, folder.Path());
  ASSERT_TRUE(other.WaitUntilWriting());
  ASSERT_TRUE(WriteBackupArchive(archive, {}));
  const int committed = other.Stop();
  EXPECT_EQ(RunPython("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).namelist())\n", {archive}),
            "['company.zrv']\n");

  const std::string target = folder.Native("restored/company.zrv");
  fs::create_directory(folder.Native("restored"));
  const RestoreResult result = PlaceRestoredArchive(archive, target, FindRestoreRoles(archive), nullptr);
  ASSERT_TRUE(result.companyPlaced);
  EXPECT_TRUE(result.missing.empty());
  const FileRows restored = ReadRows(target);
  EXPECT_TRUE(restored.company == posted.company);
  // The other program's commits up to one of them, whole and without a gap;
  // it went on committing after the snapshot was taken.
  const int atSnapshot = static_cast<int>(restored.others.size() / 2);
  EXPECT_GE(atSnapshot, 1);
  EXPECT_TRUE(restored.others == OtherProgramsRows(atSnapshot));
  EXPECT_TRUE(ReadRows(path_).others == OtherProgramsRows(committed));
  EXPECT_GT(committed, atSnapshot);
}

}  // namespace
