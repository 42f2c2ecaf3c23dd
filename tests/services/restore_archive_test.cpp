// Restoring a backup archive's files: the members' roles, the free name
// proposed beside the archive, the company file placed over a stale log,
// shared files only below a new folder (once per shared folder they lie
// in), a partial restore that names what is missing, an archive of many
// members read in one pass, and a member beyond its archive's means refused.
#include "services/restore_archive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/resource_files.h"
#include "python_run.h"
#include "services/restore_command.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RestoreArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
  }
  void TearDown() override {
    CloseResourceFiles();
    win::headless::Reset();
  }

  // An archive of the named members (each holding "<name> bytes"); a name
  // starting with "@" is stored as a link.
  std::string MakeArchive(const std::string& name, const std::vector<std::string>& members) {
    const std::string archive = folder_.Native(name);
    std::vector<std::string> arguments = {archive};
    arguments.insert(arguments.end(), members.begin(), members.end());
    EXPECT_EQ(RunPython("import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                        "for name in sys.argv[2:]:\n"
                        "    if name.startswith('@'):\n"
                        "        info = zipfile.ZipInfo(name[1:])\n"
                        "        info.create_system = 3\n"
                        "        info.external_attr = 0o120777 << 16\n"
                        "        z.writestr(info, '/etc/hostname')\n"
                        "    else:\n"
                        "        z.writestr(name, name + ' bytes')\n"
                        "z.close()\n"
                        "print('made')\n",
                        arguments),
              "made\n");
    return archive;
  }

  TempFolder folder_;
};

TEST_F(RestoreArchiveTest, RolesAndProposedNames) {
  struct Case {
    std::vector<std::string> members;
    std::int32_t company;
    bool shared;
    std::string proposed;
  } cases[] = {
      {{"readme.txt", "Books.ZRV", "later.zrv", "Letters/a.txt"}, 1, true, "Books.ZRV"},
      {{"data.bin", "other.bin"}, 0, false, "data.bin"},
      {{"notes"}, 0, false, "notes.zrv"},
      {{"Letters/a.txt", "../up.zrv", "@link.zrv"}, -1, true, ""},
  };
  for (const Case& c : cases) {
    const std::string archive = MakeArchive("roles.zip", c.members);
    const RestoreRoles roles = FindRestoreRoles(archive);
    EXPECT_EQ(roles.company, c.company) << c.members[0];
    EXPECT_EQ(roles.shared, c.shared) << c.members[0];
    if (roles.company >= 0) {
      EXPECT_EQ(ProposedRestorePath(archive, roles), folder_.Native(c.proposed));
    }
  }
  const std::string archive = MakeArchive("named.zip", {"Company.zrv"});
  std::ofstream(folder_.Native("Company.zrv")) << "taken";
  std::ofstream(folder_.Native("Company1.zrv")) << "taken";
  EXPECT_EQ(ProposedRestorePath(archive, FindRestoreRoles(archive)), folder_.Native("Company2.zrv"));
}

TEST_F(RestoreArchiveTest, PlacesTheCompanyFileAndSharedFilesBelowANewFolder) {
  const std::string archive =
      MakeArchive("backup.zip", {"Company.zrv", "Letters/a.txt", "Forms/x/Letters/b.txt", "Reports/../../up.txt"});
  const std::string target = folder_.Native("place/Restored.zrv");
  fs::create_directories(folder_.Native("place/Restored Shared Files"));
  std::ofstream(target + "-wal") << "stale log";
  std::ofstream(target + "-shm") << "stale";
  const RestoreResult result = PlaceRestoredArchive(archive, target, FindRestoreRoles(archive), nullptr);
  EXPECT_TRUE(result.companyPlaced);
  EXPECT_EQ(ReadAll(target), "Company.zrv bytes");
  EXPECT_FALSE(fs::exists(target + "-wal"));
  EXPECT_FALSE(fs::exists(target + "-shm"));
  const std::string shared = folder_.Native("place/Restored Shared Files1");
  EXPECT_EQ(ReadAll(shared + "/Letters/a.txt"), "Letters/a.txt bytes");
  EXPECT_EQ(ReadAll(shared + "/Letters/b.txt"), "Forms/x/Letters/b.txt bytes");
  EXPECT_EQ(ReadAll(shared + "/Forms/b.txt"), "Forms/x/Letters/b.txt bytes");
  EXPECT_EQ(result.missing, std::vector<std::string>{"Reports/../../up.txt"});
  std::vector<std::string> everything;
  for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) everything.push_back(entry.path());
  EXPECT_EQ(everything.size(), 10u);  // archive, place, target, two shared roots, Letters and Forms with 3 files
  EXPECT_FALSE(fs::exists(folder_.Native("up.txt")));
}

TEST_F(RestoreArchiveTest, PartialRestoreNamesWhatIsMissing) {
  const std::string archive = MakeArchive("backup.zip", {"Company.zrv", "Letters/a.txt", "@Letters/link.txt"});
  const RestoreRoles roles = FindRestoreRoles(archive);
  const RestoreResult nowhere = PlaceRestoredArchive(archive, folder_.Native("gone/Company.zrv"), roles, nullptr);
  EXPECT_FALSE(nowhere.companyPlaced);
  EXPECT_EQ(nowhere.missing, (std::vector<std::string>{"Company.zrv", "Letters/a.txt", "Letters/link.txt"}));

  const RestoreResult placed = PlaceRestoredArchive(archive, folder_.Native("Company.zrv"), roles, nullptr);
  EXPECT_TRUE(placed.companyPlaced);
  EXPECT_EQ(placed.missing, std::vector<std::string>{"Letters/link.txt"});
}

// An archive of many members is read in one pass: each member's roles are
// found in about the time of one reading of its directory, not of one per
// member.
TEST_F(RestoreArchiveTest, TheRolesOfManyMembersAreFoundInOnePass) {
  const std::string archive = folder_.Native("many.zip");
  EXPECT_EQ(RunPython("import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                      "for n in range(20000):\n"
                      "    z.writestr('Letters/n%05d.txt' % n, 'x')\n"
                      "z.writestr('Company.zrv', 'company')\n"
                      "z.close()\n"
                      "print('made')\n",
                      {archive}),
            "made\n");
  const auto start = std::chrono::steady_clock::now();
  const RestoreRoles roles = FindRestoreRoles(archive);
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(roles.companyName, "Company.zrv");
  EXPECT_TRUE(roles.shared);
  EXPECT_LT(took.count(), 20) << "one reading of the archive, not one per member";
}

// A member larger than its compressed bytes can honestly give (a small
// archive unpacking into a huge file) is refused before anything is
// written, and nothing of it is left behind.
TEST_F(RestoreArchiveTest, AMemberBeyondWhatItsArchiveCanHoldIsRefusedAndLeavesNothing) {
  const std::string archive = folder_.Native("bomb.zip");
  EXPECT_EQ(RunPython("import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                      "z.writestr('Company.zrv', bytes(48 << 20))\n"
                      "z.close()\n"
                      "print('made')\n",
                      {archive}),
            "made\n");
  ASSERT_LT(fs::file_size(archive), 1u << 20);
  const std::string target = folder_.Native("place/Company.zrv");
  fs::create_directories(folder_.Native("place"));
  const RestoreResult result = PlaceRestoredArchive(archive, target, FindRestoreRoles(archive), nullptr);
  EXPECT_FALSE(result.companyPlaced);
  EXPECT_EQ(result.missing, std::vector<std::string>{"Company.zrv"});
  EXPECT_TRUE(fs::is_empty(folder_.Native("place"))) << "nothing written, nothing left";
}

TEST_F(RestoreArchiveTest, ArchivesAreKnownByExtensionAndMembers) {
  struct Case {
    const char* path;
    bool archive;
  } cases[] = {{"/a/Back0305.zip", true}, {"/a/B.ZIP", true}, {"/a.zip/company.zrv", false}, {"/a/zip", false}};
  for (const Case& c : cases) EXPECT_EQ(IsBackupArchivePath(c.path), c.archive) << c.path;
  EXPECT_TRUE(ArchiveHasMembers(MakeArchive("one.zip", {"Company.zrv"})));
  std::ofstream(folder_.Native("plain.zip")) << "not an archive";
  EXPECT_FALSE(ArchiveHasMembers(folder_.Native("plain.zip")));
}

}  // namespace
