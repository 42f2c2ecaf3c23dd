// Optimise: the numbered names of the older copy, keeping it, compacting the
// company file with every record id and digest kept, reopening it with the
// same user, and the failures (no free name, disk full, a read-only folder)
// that leave the company file as it was.
#include "setup/optimise.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "data/notifications.h"
#include "setup/verify_fixture.h"

namespace {

namespace fs = std::filesystem;
using setuptest::VerifyTest;

constexpr std::int16_t kBulkType = 37;
constexpr std::int16_t kLocationType = 41;
constexpr std::int16_t kLocationKind = 49;

void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every stored record by type and id, with a digest of its kind and bytes.
std::map<std::pair<int, int>, std::size_t> RecordDigests(const std::string& path) {
  std::map<std::pair<int, int>, std::size_t> digests;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "unix");
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, id, kind, body FROM rec", -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string bytes(static_cast<const char*>(sqlite3_column_blob(stmt, 3)), sqlite3_column_bytes(stmt, 3));
    bytes += std::to_string(sqlite3_column_int(stmt, 2));
    digests[{sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)}] = std::hash<std::string>{}(bytes);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  return digests;
}

// A small tmpfs over a folder of ours, for the disk-full and read-only
// cases; it needs the right to mount.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const char* size) : folder_(folder), options_(std::string("size=") + size) {
    fs::create_directories(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options_.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
  }

 private:
  std::string folder_;
  std::string options_;
  bool mounted_ = false;
};

TEST(NumberedCopyNames, TheExtensionIsReplacedAndTheNameKeptWithin31Characters) {
  const std::string thirty(30, 'A');
  struct Case {
    std::string name;
    std::int32_t n;
    std::string expected;
  };
  const Case cases[] = {
      {"Accounts.bak", 0, "Accounts.000"},         {"Accounts.bak", 2, "Accounts.002"},
      {"Accounts.bak", 1000, "Accounts.1000"},     {"my.company.bak", 1, "my.company.001"},
      {thirty + ".bak", 0, std::string(27, 'A') + ".000"}, {"Accounts.backup", 0, "Accounts.backup.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedCopyName(c.name, c.n), c.expected) << c.name << " " << c.n;
  EXPECT_EQ(NumberedCopyName(thirty + ".bak", 0).size(), kNumberedNameLength);
  EXPECT_EQ(OlderCopyPath("/f/Accounts.zrv"), "/f/Accounts.bak");
  EXPECT_EQ(OlderCopyPath("/f.d/Accounts"), "/f.d/Accounts.bak");
}

class Optimise : public VerifyTest {
 protected:
  std::string Beside(const char* name) const { return dir_ + "/" + name; }
  // Records of some size, most of them deleted again.
  void AddAndDeleteBulk(int count, int kept) {
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(BeginUpdate());
    for (int i = 0; i < count; ++i) {
      std::int32_t id = 0;
      NewRecord(kBulkType, 149, &id);
      std::uint8_t* r = UseRecord(kBulkType, id);
      ResizeRecordBody(kBulkType, id, &r, 2000);
      std::memset(r + 16, 'a' + i % 26, 1900);
      ReleaseRecord(kBulkType, id);
      ids.push_back(id);
    }
    EndUpdate();
    ASSERT_TRUE(BeginUpdate());
    for (int i = kept; i < count; ++i) DeleteRecord(kBulkType, ids[i]);
    EndUpdate();
    CloseCompanyFile();
    Reopen();
  }
};

TEST_F(Optimise, TheFirstFreeNumberedNameIsFoundAndTheSearchIsBounded) {
  Touch(Beside("Accounts.000"));
  Touch(Beside("Accounts.001"));
  EXPECT_EQ(FreeNumberedCopyName(dir_, "Accounts.bak"), "Accounts.002");
  for (int n = 2; n < kNumberedCopyNames; ++n) Touch(dir_ + "/" + NumberedCopyName("Accounts.bak", n));
  EXPECT_EQ(FreeNumberedCopyName(dir_, "Accounts.bak"), "");
}

TEST_F(Optimise, TheOlderCopyIsKeptUnderTheFirstFreeNumberOrTheOptimiseStops) {
  Touch(Beside("company.bak"), "older");
  Touch(Beside("company.000"));
  Touch(Beside("company.001"));
  EXPECT_TRUE(KeepOlderCopy(path_));
  EXPECT_EQ(Slurp(Beside("company.002")), "older");
  EXPECT_FALSE(fs::exists(Beside("company.bak")));
  EXPECT_EQ(setuptest::CountAlerts(kKeepOlderCopyAlert), 1);
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("company.002"), std::string::npos);

  // Declined: the older copy stays where it is.
  Touch(Beside("company.bak"), "older");
  setuptest::answers[kKeepOlderCopyAlert] = 2;
  EXPECT_TRUE(KeepOlderCopy(path_));
  EXPECT_TRUE(fs::exists(Beside("company.bak")));

  // No numbered name left: reported, and the optimise stops.
  setuptest::answers.clear();
  for (int n = 3; n < kNumberedCopyNames; ++n) Touch(dir_ + "/" + NumberedCopyName("company.bak", n));
  EXPECT_FALSE(KeepOlderCopy(path_));
  EXPECT_EQ(Slurp(Beside("company.bak")), "older");
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("company.bak"), std::string::npos);
}

TEST_F(Optimise, ACompactedFileKeepsEveryRecordAndItsUserAndShrinks) {
  AddAndDeleteBulk(3000, 10);
  const auto digests = RecordDigests(path_);
  const std::int32_t user = CompanyFile.userId;
  CloseCompanyFile();
  const auto before = fs::file_size(path_);
  Reopen();

  EXPECT_EQ(OptimizeCompanyFile(), 1);
  EXPECT_TRUE(IsCompanyFileOpen());
  EXPECT_EQ(CompanyFile.userId, user);
  EXPECT_EQ(RecordDigests(path_), digests);
  CloseCompanyFile();
  EXPECT_LT(fs::file_size(path_) * 2, before);
  EXPECT_EQ(RecordDigests(Beside("company.bak")), digests);
  Reopen();
  EXPECT_EQ(GetRecordCount(kBulkType), 10);
  EXPECT_FALSE(fs::exists(path_ + ".optimizing"));

  // Each further optimise keeps the older copy under the next number.
  EXPECT_EQ(OptimizeCompanyFile(), 1);
  EXPECT_EQ(OptimizeCompanyFile(), 1);
  EXPECT_TRUE(fs::exists(Beside("company.000")));
  EXPECT_TRUE(fs::exists(Beside("company.001")));
  EXPECT_EQ(RecordDigests(Beside("company.001")), digests);
  EXPECT_EQ(RecordDigests(path_), digests);
}

// On either back end the optimised company reopens for the same user with
// every record kept; a server company, compacted where it lies, leaves no
// older copy beside its locator.
TEST_F(Optimise, TheCompanyReopensForItsUserWithEveryRecordOnEitherBackEnd) {
  const bool onServer = std::getenv("ZORV_SERVER_COMPANIES") != nullptr;
  AddAndDeleteBulk(300, 10);
  const std::int32_t user = CompanyFile.userId;
  EXPECT_EQ(OptimizeCompanyFile(), 1);
  ASSERT_TRUE(IsCompanyFileOpen());
  EXPECT_EQ(CompanyFile.userId, user);
  EXPECT_EQ(GetRecordCount(kBulkType), 10);
  EXPECT_EQ(fs::exists(Beside("company.bak")), !onServer);
  EXPECT_FALSE(fs::exists(path_ + ".optimizing"));
  EXPECT_EQ(OptimizeCompanyFile(), 1);
  EXPECT_EQ(GetRecordCount(kBulkType), 10);
}

// The compacted file, its log files once reopened and the older copy keep
// the mode the company file had, owner-only or shared with a group.
TEST_F(Optimise, TheCompactedFileAndTheOlderCopyKeepTheFilesMode) {
  const mode_t oldMask = ::umask(022);
  for (mode_t mode : {0600u, 0660u}) {
    SCOPED_TRACE(mode);
    CloseCompanyFile();
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    Reopen();
    EXPECT_EQ(OptimizeCompanyFile(), 1);
    ASSERT_TRUE(IsCompanyFileOpen());
    for (const std::string& file : {path_, path_ + "-wal", path_ + "-shm", Beside("company.bak")}) {
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
      EXPECT_EQ(st.st_mode & 0777, mode) << file;
    }
  }
  ::umask(oldMask);
}

TEST_F(Optimise, AFullDiskOrAReadOnlyFolderLeavesTheCompanyFileAsItWas) {
  AddAndDeleteBulk(600, 600);
  CloseCompanyFile();
  const std::string small = dir_ + "/small";
  SmallDisk disk(small, "16m");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs the right to mount";
  const std::string company = small + "/company.zrv";
  fs::copy_file(path_, company);
  ASSERT_LT(fs::file_size(company) * 2, fs::space(small).available);
  // Fill the disk so that no copy of the file fits.
  const auto room = fs::space(small).available;
  std::ofstream(small + "/filler", std::ios::binary) << std::string(room - fs::file_size(company) / 2, 'f');
  const std::string original = Slurp(company);
  EXPECT_EQ(CompactCompanyFile(company), CompactResult::kNoSpace);
  EXPECT_EQ(Slurp(company), original);
  EXPECT_FALSE(fs::exists(company + ".optimizing"));
  EXPECT_FALSE(fs::exists(small + "/company.bak"));

  fs::remove(small + "/filler");
  Touch(small + "/company.bak", "older");
  ASSERT_TRUE(disk.MakeReadOnly());
  EXPECT_EQ(CompactCompanyFile(company), CompactResult::kNotWritable);
  EXPECT_EQ(Slurp(company), original);
  // The older copy cannot be renamed: reported, and the optimise stops.
  EXPECT_FALSE(KeepOlderCopy(company));
  EXPECT_EQ(Slurp(small + "/company.bak"), "older");
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("could not be renamed"), std::string::npos);
  Reopen();
}

// The other user of the file: opens it shared as another program, says so,
// and stays until told to go.
TEST(OtherUser, StaysOnTheFileUntilReleased) {
  const char* dir = datatest::HelperFolder();
  if (dir == nullptr) GTEST_SKIP() << "runs only as the other program of the exclusive-access tests";
  datatest::OpenAsOtherProgram(dir);
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  Touch(std::string(dir) + "/open");
  while (!fs::exists(std::string(dir) + "/release")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  CloseCompanyFile();
  ExitDataEngine();
}

// The other program of the optimising loop: signs on to the company file,
// records one record in an update, closes the file and waits a moment,
// again and again until told to stop; it says when it first recorded, and
// at the end how many it recorded.
TEST(OtherUser, OpensAndRecordsUntilTold) {
  const char* dir = datatest::HelperFolder();
  if (dir == nullptr) GTEST_SKIP() << "runs only as the other program of the optimising loop";
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  InitDataEngine(nullptr, 0, 0, 0);
  std::minstd_rand pause(static_cast<unsigned>(::getpid()));
  int recorded = 0;
  while (!fs::exists(std::string(dir) + "/stop")) {
    CompanyFileSpec.SetPath((std::string(dir) + "/company.zrv").c_str());  // a refused open forgets it
    CompanyFile.openMode = kOpenModeShared;
    ProgramFailureFlag = 0;
    const std::int32_t opened = OpenCompanyFile();
    if (opened == kOpenDone && IsCompanyFileOpen()) {
      std::int32_t id = 0;
      if (RegisterMultiUserSession(1) == 0 && BeginUpdate()) {
        NewRecord(kBulkType, 149, &id);
        EndUpdate();
      }
      recorded += id != 0 && ProgramFailureFlag == 0 ? 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(pause() % 30));
      CloseCompanyFile();
      if (recorded == 1) Touch(std::string(dir) + "/recording");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause() % 30));
  }
  Touch(std::string(dir) + "/recorded", std::to_string(recorded));
  ExitDataEngine();
}

// Two programs on one company file, this one optimising it again and again
// while the other signs on, records and closes: an optimise that finds the
// other signed on is refused, an open the other tries while the file is
// compacted and put in its place is refused, nothing either committed is
// lost and the file verifies clean.
TEST_F(Optimise, OptimisingOverAndOverWhileAnotherProgramOpensTheFileKeepsItWhole) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t location = 0;
  NewRecord(kLocationType, kLocationKind, &location);  // what company creation stores: the file verifies clean
  EndUpdate();
  AddAndDeleteBulk(300, 10);
  const pid_t other = datatest::SpawnHelper("OtherUser.OpensAndRecordsUntilTold", dir_);
  ASSERT_NE(other, 0);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!fs::exists(Beside("recording")) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  constexpr int kOptimised = 12;
  // A second or two on a quiet machine; the bound is only for a stuck run,
  // so a loaded one that refuses often still gets its twelve.
  until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  int optimised = 0, tried = 0;
  while (optimised < kOptimised && std::chrono::steady_clock::now() < until) {
    fs::remove(Beside("company.bak"));
    const std::int32_t done = OptimizeCompanyFile();
    optimised += done;
    ++tried;
    // Refused while the other is signed on: a moment for it to go.
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(IsCompanyFileOpen()) << "round " << tried;
  }
  Touch(Beside("stop"));
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const int recorded = std::atoi(Slurp(Beside("recorded")).c_str());
  EXPECT_EQ(optimised, kOptimised) << "in " << tried << " tries";
  EXPECT_GT(recorded, 0);
  CloseCompanyFile();  // open again: what the other committed last is seen
  Reopen();
  EXPECT_EQ(GetRecordCount(kBulkType), 10 + recorded);
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::AllReported(), "");
}

// Both the File menu and the command centre reach the same commands, which
// refuse while another user has the file open.
TEST_F(Optimise, OptimiseAndVerifyNeedTheFileToThemselves) {
  const pid_t other = datatest::SpawnHelper("OtherUser.StaysOnTheFileUntilReleased", dir_);
  ASSERT_NE(other, 0);
  while (!fs::exists(Beside("open"))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(CountUsers(), 2);
  OptimiseCommand();
  VerifyCommand();
  EXPECT_EQ(setuptest::CountAlerts(kOptimiseQuestionAlert), 0);
  EXPECT_EQ(setuptest::CountAlerts(kVerifyQuestionAlert), 0);
  EXPECT_FALSE(fs::exists(Beside("company.bak")));
  EXPECT_TRUE(IsCompanyFileOpen());
  Touch(Beside("release"));
  int status = 0;
  waitpid(other, &status, 0);
  EXPECT_EQ(GetLastVerifiedDay(), 0);
}

}  // namespace
