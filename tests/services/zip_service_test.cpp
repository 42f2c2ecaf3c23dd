// The zip service: archives that Python's zipfile reads back byte for byte,
// a stopped, failed or killed backup that leaves the previous archive
// whole, and archives made with "../" names, absolute names and links that
// write nothing outside the folder extracted into.
#include "services/zip_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "python_run.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ZipServiceTest : public ::testing::Test {
 protected:
  std::vector<ZipItem> Items() {
    WriteAll(folder_.Native("work/snapshot.db"), RandomBytes(300000, 1) + std::string(200000, 'z'));
    WriteAll(folder_.Native("work/Company.tax"), "companion \x01\xFF");
    WriteAll(folder_.Native("work/Letters/welcome.txt"), "");
    return {{folder_.Native("work/snapshot.db"), "Company.zrv"},
            {folder_.Native("work/Company.tax"), "Company.tax"},
            {folder_.Native("work/Letters/welcome.txt"), "shared/Letters/welcome.txt"}};
  }

  bool Archive(const std::vector<ZipItem>& items, const std::string& archive, ZipProgressCallback progress) {
    ZipArchiver archiver;
    archiver.SetArchivePath(archive);
    archiver.SetStatusText("Backing up");
    archiver.SetOptionWord(2);
    archiver.SetProgressCallback(progress);
    return archiver.AddFiles(items);
  }

  TempFolder folder_;
};

std::int32_t KeepGoing(const char*, std::int32_t, std::int32_t) { return 0; }
std::int32_t StopHalfWay(const char*, std::int32_t percent, std::int32_t) { return percent >= 50 ? 1 : 0; }

TEST_F(ZipServiceTest, ArchivesReadBackWithPythonAndExtractByteEqual) {
  const std::vector<ZipItem> items = Items();
  const std::string archive = folder_.Native("Backup 0305.zip");
  ASSERT_TRUE(Archive(items, archive, KeepGoing));
  EXPECT_EQ(RunPython("import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1])\n"
                      "print(z.testzip(), ';'.join(z.namelist()))\n",
                      {archive}),
            "None Company.zrv;Company.tax;shared/Letters/welcome.txt\n");

  UnzipLibrary unzip;
  ASSERT_EQ(unzip.CountMembers(archive, true), 3);
  const std::string into = folder_.Native("restored");
  fs::create_directory(into);
  for (std::int32_t i = 0; i < 3; ++i) {
    ZipMemberInfo info;
    ASSERT_TRUE(unzip.GetMemberInfo(archive, i, &info));
    EXPECT_EQ(info.storedName, items[i].storedName);
    EXPECT_TRUE(info.isFile);
    ASSERT_TRUE(unzip.ExtractMember(archive, into, i, 2, KeepGoing)) << info.storedName;
    EXPECT_TRUE(ReadAll(into + "/" + MemberBareName(info.storedName)) == ReadAll(items[i].sourcePath));
  }
  EXPECT_FALSE(unzip.ExtractMember(archive, into, 0, 2, KeepGoing));  // never over an existing file
  EXPECT_EQ(unzip.CountMembers(folder_.Native("work/Company.tax"), true), 0);
}

std::vector<std::int32_t> percentsTold;

std::int32_t NotePercent(const char*, std::int32_t percent, std::int32_t) {
  percentsTold.push_back(percent);
  return 0;
}

// The bar moves every hundredth of the bytes, within an item too, up to the
// whole: a big company file keeps it moving.
TEST_F(ZipServiceTest, ProgressIsToldEveryHundredthOfTheBytesToTheWhole) {
  WriteAll(folder_.Native("work/big.db"), RandomBytes(4 << 20, 3));
  percentsTold.clear();
  ASSERT_TRUE(Archive({{folder_.Native("work/big.db"), "Company.zrv"}}, folder_.Native("big.zip"), NotePercent));
  ASSERT_FALSE(percentsTold.empty());
  for (std::size_t k = 1; k < percentsTold.size(); ++k) {
    EXPECT_GE(percentsTold[k], percentsTold[k - 1]);
    EXPECT_LE(percentsTold[k] - percentsTold[k - 1], 2);
  }
  EXPECT_LE(percentsTold.front(), 2);
  EXPECT_EQ(percentsTold.back(), 100);
}

// A stopped or failed backup keeps the earlier archive and leaves nothing
// else behind.
TEST_F(ZipServiceTest, StoppedOrFailedBackupKeepsThePreviousArchive) {
  const std::vector<ZipItem> items = Items();
  const std::string archive = folder_.Native("backup.zip");
  WriteAll(archive, "the previous archive");
  struct Case {
    const char* what;
    std::vector<ZipItem> items;
    ZipProgressCallback progress;
  } cases[] = {
      {"stopped", items, StopHalfWay},
      {"missing file", {items[0], {folder_.Native("work/gone.db"), "gone.db"}}, KeepGoing},
      {"nothing to archive", {}, KeepGoing},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Archive(c.items, archive, c.progress)) << c.what;
    EXPECT_EQ(ReadAll(archive), "the previous archive") << c.what;
  }
  EXPECT_EQ(FolderNames(folder_.Path()).size(), 6u);  // the archive, work and its four entries
}

// A backup killed anywhere leaves either the previous archive or a whole
// new one.
TEST_F(ZipServiceTest, KilledBackupLeavesAWholeArchive) {
  WriteAll(folder_.Native("work/big.db"), RandomBytes(12 << 20, 7));
  const std::vector<ZipItem> items = {{folder_.Native("work/big.db"), "Company.zrv"}};
  const std::string archive = folder_.Native("backup.zip");
  WriteAll(archive, "the previous archive");
  int killedMidway = 0;
  for (int delayMs : {0, 5, 20, 60, 150, 400}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(Archive(items, archive, KeepGoing) ? 0 : 1);
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string now = ReadAll(archive);
    if (now == "the previous archive") {
      ++killedMidway;
      continue;
    }
    EXPECT_EQ(RunPython("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).testzip())\n", {archive}), "None\n")
        << delayMs;
    WriteAll(archive, "the previous archive");
  }
  EXPECT_GT(killedMidway, 0);
}

TEST_F(ZipServiceTest, HostileMembersWriteNothingOutsideTheFolder) {
  const std::string archive = folder_.Native("hostile.zip");
  ASSERT_EQ(RunPython("import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                      "for name in ['../up.txt', '/abs.txt', 'a/../../up2.txt', 'a\\\\..\\\\up3.txt', 'ok.txt']:\n"
                      "    z.writestr(name, 'data')\n"
                      "link = zipfile.ZipInfo('link.txt')\n"
                      "link.create_system = 3\n"
                      "link.external_attr = 0o120777 << 16\n"
                      "z.writestr(link, '../outside.txt')\n"
                      "z.writestr('folder/', '')\n"
                      "z.close()\n"
                      "print('made')\n",
                      {archive}),
            "made\n");
  const std::string into = folder_.Native("inner/private");
  fs::create_directories(into);
  UnzipLibrary unzip;
  const std::int32_t count = unzip.CountMembers(archive, false);
  ASSERT_EQ(count, 7);
  std::string extracted;
  for (std::int32_t i = 0; i < count; ++i) {
    ZipMemberInfo info;
    ASSERT_TRUE(unzip.GetMemberInfo(archive, i, &info));
    if (unzip.ExtractMember(archive, into, i, 2, KeepGoing)) extracted += info.storedName + ";";
  }
  EXPECT_EQ(extracted, "ok.txt;");
  EXPECT_EQ(FolderNames(folder_.Path()),
            (std::vector<std::string>{archive, folder_.Native("inner"), into, into + "/ok.txt"}));
}

// An archive named as one of its own items, under any spelling, would
// replace that file with the zip: it is refused and the file kept as it was.
TEST_F(ZipServiceTest, AnArchiveNamedAsOneOfItsItemsIsRefusedAndTheItemKept) {
  const std::vector<ZipItem> items = Items();
  const std::string tax = items[1].sourcePath;
  fs::create_directory_symlink(folder_.Native("work"), folder_.Native("alias"));
  fs::create_hard_link(tax, folder_.Native("hard.tax"));
  for (const std::string& archive : {tax, folder_.Native("work/Letters/../Company.tax"), folder_.Native("alias/Company.tax"),
                                     folder_.Native("hard.tax")}) {
    EXPECT_FALSE(Archive(items, archive, KeepGoing)) << archive;
    EXPECT_EQ(ReadAll(tax), "companion \x01\xFF") << archive;
  }
  EXPECT_TRUE(Archive(items, folder_.Native("alias/Company.zip"), KeepGoing));
}

TEST(ZipMemberNames, OnlyRelativeNamesWithoutClimbingAreSafe) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"Company.zrv", true},      {"shared/Letters/a.doc", true}, {"../a", false},  {"a/../b", false},
      {"/etc/passwd", false},     {"a//b", false},                {"./a", false},   {"a\\..\\b", false},
      {"", false},                {"folder/", false},             {"a\nb", false},  {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeMemberName(c.name), c.safe) << c.name;
  EXPECT_EQ(MemberBareName("shared/Letters/a.doc"), "a.doc");
}

}  // namespace
