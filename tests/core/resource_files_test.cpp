/*
 * Checks how resource files are opened, searched, shared and closed, and how start-up treats its
 * required and optional files. Each test compiles resource source text into its own temporary
 * folder, or copies the built files there, then opens them and asks for resources by type and id.
 * Some tests patch single fields of a compiled file to reach the checks made at opening. The open
 * files and the resource folder are global state, so the fixture closes and resets them after each
 * test.
 */
#include "core/resource_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "resource_fixture.h"

namespace {

using resource_test::CompileSource;
using resource_test::CopyBuiltFile;
using resource_test::NewTempFolder;
using resource_test::ReadWholeFile;
using resource_test::WriteWholeFile;

const ResType kStrList = MakeResType("STR#");

class ResourceFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = NewTempFolder(); }
  void TearDown() override {
    // Files are closed and the folder setting cleared before the directory they refer to is
    // removed.
    CloseResourceFiles();
    SetResourceFolder("");
    std::filesystem::remove_all(folder_);
  }

  sys::HANDLE Open(const std::string& name) { return OpenResFile((folder_ + name).c_str()); }

  std::string folder_;
};

TEST_F(ResourceFiles, FileOpenedFirstWins) {
  CompileSource(folder_,
                "file A.rsrc\n'STR#' 20\n\"from A\"\nend\n"
                "file B.rsrc\n'STR#' 20\n\"from B\"\nend\n'STR#' 7\n\"only B\"\nend\n");
  ASSERT_NE(Open("A.rsrc"), sys::INVALID_HANDLE_VALUE);
  ASSERT_NE(Open("B.rsrc"), sys::INVALID_HANDLE_VALUE);
  EXPECT_STREQ(GetIndString(20, 1), "from A");
  EXPECT_STREQ(GetIndString(7, 1), "only B");
  EXPECT_EQ(GetResource(kStrList, 8), nullptr);
  // The low 16 bits of this id are 20, so a lookup that cut the id to 16 bits would wrongly find
  // the list.
  EXPECT_EQ(GetResource(kStrList, 20 + 65536), nullptr);
  EXPECT_EQ(GetResourceCount(kStrList, 7), 1);
  EXPECT_EQ(GetResourceCount(kStrList, 8), 0);
}

TEST_F(ResourceFiles, SharedBlockIsFreedWithItsLastHolder) {
  const ResType ints = MakeResType("Ints");
  CompileSource(folder_, "file A.rsrc\n'Ints' 5\nvalue: 1 value: 2\nend\n");
  ASSERT_NE(Open("A.rsrc"), sys::INVALID_HANDLE_VALUE);
  void* first = GetResource(ints, 5);
  void* second = GetResource(ints, 5);
  ASSERT_NE(first, nullptr);
  // Both requests get the same block, and each needs its own release.
  EXPECT_EQ(first, second);
  ReleaseResource(first);
  // The second holder still reads the converted list.
  EXPECT_EQ(GetResourceCount(ints, 5), 2);
  EXPECT_EQ(*static_cast<std::int16_t*>(second), 2);
  ReleaseResource(second);
  int outsider = 0;
  // An address that is no resource must be ignored, without disturbing later loads.
  ReleaseResource(&outsider);
  // Read again from the file and converted once more.
  void* again = GetResource(ints, 5);
  ASSERT_NE(again, nullptr);
  // The list starts with its count in machine order. Swapping the same bytes twice would turn 2
  // into 512.
  EXPECT_EQ(*static_cast<std::int16_t*>(again), 2);
  ReleaseResource(again);
}

// A string list stays converted once its holders let go, until its file
// closes; a file opened or closed later changes what a list's id finds.
TEST_F(ResourceFiles, StringListsStayLoadedUntilTheirFileCloses) {
  CompileSource(folder_,
                "file A.rsrc\n'STR#' 5\n\"one\" \"two\"\nend\n"
                "file B.rsrc\n'STR#' 5\n\"uno\"\nend\n'STR#' 6\n\"six\"\nend\n");
  const sys::HANDLE a = Open("A.rsrc");
  ASSERT_NE(a, sys::INVALID_HANDLE_VALUE);
  void* first = GetResource(kStrList, 5);
  ASSERT_NE(first, nullptr);
  ReleaseResource(first);
  // One release more than there were requests: the list must survive it and keep its address.
  ReleaseResource(first);
  void* kept = GetResource(kStrList, 5);
  EXPECT_EQ(kept, first);
  ReleaseResource(kept);
  EXPECT_STREQ(GetIndString(5, 2), "two");
  // List 6 is not found yet, and this miss must not be remembered, since opening B below makes it
  // available.
  EXPECT_STREQ(GetIndString(6, 1), "");
  ASSERT_NE(Open("B.rsrc"), sys::INVALID_HANDLE_VALUE);
  // A was opened first and still answers for list 5; B only adds what A lacks.
  EXPECT_STREQ(GetIndString(5, 1), "one");
  EXPECT_STREQ(GetIndString(6, 1), "six");
  CloseResourceFiles();
  ASSERT_NE(Open("B.rsrc"), sys::INVALID_HANDLE_VALUE);
  EXPECT_STREQ(GetIndString(5, 1), "uno");
  // The list from B has one string, so an index past its end gives an empty text, not the "two" of
  // the closed file.
  EXPECT_STREQ(GetIndString(5, 2), "");
}

// Patches big-endian values into a built file.
void Patch(std::string* bytes, std::size_t at, std::uint32_t value, int width) {
  // The highest byte goes first: 200 in a width of 2 is written as 00 C8. The bytes must already
  // exist, as the string does not grow.
  for (int i = 0; i < width; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// A resource is copied from the data area read when its file opened: a
// file changed on the disk afterwards changes nothing, and asking again
// reads nothing from the disk.
TEST_F(ResourceFiles, ResourcesComeFromTheDataReadAtOpening) {
  CompileSource(folder_, "file A.rsrc\n'STR#' 5\n\"one\" \"two\"\nend\n");
  ASSERT_NE(Open("A.rsrc"), sys::INVALID_HANDLE_VALUE);
  std::string bytes = ReadWholeFile(folder_ + "A.rsrc");
  const std::size_t at = bytes.find("one");
  ASSERT_NE(at, std::string::npos);
  // The replacement has the same length, so every offset in the file stays valid and only the text
  // differs.
  bytes.replace(at, 3, "ONE");
  WriteWholeFile(folder_ + "A.rsrc", bytes);
  EXPECT_STREQ(GetIndString(5, 1), "one");
  EXPECT_STREQ(GetIndString(5, 2), "two");
}

TEST_F(ResourceFiles, NegativeCountsHoldNothing) {
  CompileSource(folder_, "file A.rsrc\n'STR#' 5\n\"one\"\nend\n");
  std::string bytes = ReadWholeFile(folder_ + "A.rsrc");
  ASSERT_GT(bytes.size(), 256u);
  std::size_t map = ReadBigEndian(bytes.data() + 4, 4);
  // Bytes 4 to 7 of the file give the map's offset, and the two bytes at 24 in the map give the
  // type list's offset from the map.
  std::size_t typeList = map + ReadBigEndian(bytes.data() + map + 24, 2);
  std::string noResources = bytes, noTypes = bytes;
  // Stored counts are one less than the real number, so 0xFFFF, read as -1, means none. The first
  // patch empties the first type's entry, the second the whole type list.
  Patch(&noResources, typeList + 2 + 4, 0xFFFF, 2);
  Patch(&noTypes, typeList, 0xFFFF, 2);
  WriteWholeFile(folder_ + "R.rsrc", noResources);
  WriteWholeFile(folder_ + "T.rsrc", noTypes);
  // Both files must open: an empty count is valid, unlike the bad counts in the next test.
  ASSERT_NE(Open("R.rsrc"), sys::INVALID_HANDLE_VALUE);
  ASSERT_NE(Open("T.rsrc"), sys::INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetResource(kStrList, 5), nullptr);
}

// Every offset, count and length is checked when the file opens: a file that
// fails a check does not open.
TEST_F(ResourceFiles, FilesFailingAChecksDoNotOpen) {
  CompileSource(folder_, "file A.rsrc\n'STR#' 5\n\"one\"\nend\n'STR#' 6\n\"two\"\nend\n");
  const std::string good = ReadWholeFile(folder_ + "A.rsrc");
  ASSERT_GT(good.size(), 256u);
  const std::size_t map = ReadBigEndian(good.data() + 4, 4);
  const std::size_t mapLength = ReadBigEndian(good.data() + 12, 4);
  const std::size_t typeList = map + ReadBigEndian(good.data() + map + 24, 2);
  // A type entry is four bytes of type, two of count and two of offset, the offset counting from
  // the type list.
  const std::size_t firstRef = typeList + ReadBigEndian(good.data() + typeList + 2 + 6, 2);
  const std::size_t dataStart = ReadBigEndian(good.data(), 4);
  // Each case overwrites one field of a good file, so a refusal can only come from that field. The
  // huge map length matters for overflow: added to the map offset in 32 bits, 0xFFFFFFF0 would
  // wrap to 16 below that offset and seem to fit.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;
  } cases[] = {
      {"data area past the end", 8, 0x10000, 4},
      {"map past the end", 4, static_cast<std::uint32_t>(good.size()), 4},
      {"map too short", 12, 20, 4},
      {"huge map length", 12, 0xFFFFFFF0u, 4},
      {"type list outside the map", map + 24, static_cast<std::uint32_t>(mapLength), 2},
      {"too many types", typeList, 200, 2},
      {"reference list outside the map", typeList + 2 + 6, 0xFFF0, 2},
      {"too many references", typeList + 2 + 4, 300, 2},
      {"data offset outside the data area", firstRef + 5, 0xFFFFFF, 3},
      {"length past the data area", dataStart, 0x7FFFFFFF, 4},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    Patch(&bad, c.at, c.value, c.width);
    WriteWholeFile(folder_ + "bad.rsrc", bad);
    EXPECT_EQ(Open("bad.rsrc"), sys::INVALID_HANDLE_VALUE) << c.what;
    // A refused file must leave nothing behind that a search could find.
    EXPECT_EQ(GetResource(kStrList, 5), nullptr) << c.what;
  }
  // Ten bytes are fewer than the 16 that hold the two offsets and two lengths at the start.
  WriteWholeFile(folder_ + "short.rsrc", good.substr(0, 10));
  EXPECT_EQ(Open("short.rsrc"), sys::INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open("absent.rsrc"), sys::INVALID_HANDLE_VALUE);
  EXPECT_NE(FileError, 0);
}

TEST_F(ResourceFiles, DataThatDoesNotFitItsLayoutIsNotLoaded) {
  // A list claiming three items holds one.
  CompileSource(folder_, "file A.rsrc\ndata 'STR#' 5\nx\"0003\" \"\\x03one\"\nend\n");
  // The file itself opens, because its offsets and lengths agree; only the list inside is refused,
  // when it is asked for.
  ASSERT_NE(Open("A.rsrc"), sys::INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetResource(kStrList, 5), nullptr);
  EXPECT_STREQ(GetIndString(5, 1), "");
}

// Start-up from a folder holding copies of the built files.
class StartUp : public ResourceFiles {
 protected:
  // Also restores files that an earlier case in the same test removed or replaced.
  void CopyAll() {
    for (const char* name : {"ZORVTCSQ.rsrc", "ZORVINTL.rsrc", "ZORVTTB.rsrc", "ZOVIDIR.ezad", "ZORVTRES.rsrc",
                             "ZORVTESN.rsrc"})
      CopyBuiltFile(name, folder_);
  }
  void Remove(const char* name) { std::filesystem::remove(folder_ + name); }
  void OpenAll() {
    SetResourceFolder(folder_.c_str());
    OpenApplicationResourceFiles();
  }
};

TEST_F(StartUp, InstalledFilesCodeFollowsTheOptionalFiles) {
  // A missing time billing file takes 0x80 from the full code and a missing directory file 0x40:
  // 0x1FF - 0x80 = 0x17F, and without both 0x13F.
  struct Case {
    bool timeBilling, directory;
    std::int32_t code;
  } cases[] = {{true, true, 0x1FF}, {true, false, 0x1BF}, {false, true, 0x17F}, {false, false, 0x13F}};
  for (const Case& c : cases) {
    CopyAll();
    if (!c.timeBilling) Remove("ZORVTTB.rsrc");
    if (!c.directory) Remove("ZOVIDIR.ezad");
    OpenAll();
    EXPECT_EQ(InstalledFilesCode(), c.code);
    EXPECT_TRUE(MatchesInstalledFiles(c.code));
    EXPECT_EQ(MatchesInstalledFiles(0x1FF), c.code == 0x1FF);
    EXPECT_EQ(MatchesInstalledFiles(0x13F), c.code == 0x13F);
    EXPECT_FALSE(MatchesInstalledFiles(0));
    // 0x7FFF matches in each of the four combinations and 0 in none.
    EXPECT_TRUE(MatchesInstalledFiles(0x7FFF));
    // The next case must start with no file open, or this case's files would still be found.
    CloseResourceFiles();
  }
}

TEST_F(StartUp, MeasuresTheCheckBoxCells) {
  CopyAll();
  OpenAll();
  EXPECT_EQ(CheckBoxCellWidth, 13);
  EXPECT_EQ(CheckBoxCellHeight, 13);
}

TEST_F(StartUp, OptionalFileWithAnotherVersionIsClosed) {
  CopyAll();
  // List 303 holds this file's version text. List 9999 is there to show whether the file stayed
  // open.
  CompileSource(folder_, "file ZOVIDIR.ezad\n'STR#' 303\n\"old version\"\nend\n'STR#' 9999\n\"directory\"\nend\n");
  OpenAll();
  EXPECT_EQ(GetResource(kStrList, 9999), nullptr);
  EXPECT_EQ(GetResource(kStrList, 303), nullptr);
  // The same code as when the directory file is absent.
  EXPECT_EQ(InstalledFilesCode(), 0x1BF);
}

TEST_F(StartUp, FileWithoutChecksStaysOpen) {
  CopyAll();
  // This replacement has no version list, and start-up must accept it all the same.
  CompileSource(folder_, "file ZORVINTL.rsrc\n'STR#' 9999\n\"international\"\nend\n");
  OpenAll();
  EXPECT_STREQ(GetIndString(9999, 1), "international");
}

// The number texts read before the files opened are read again from them:
// a percent gets its sign and a negative one the template's parentheses.
TEST_F(StartUp, NumberTextsComeFromTheFilesOpened) {
  // The format is a global, so it is put back at the end. The checks before that are EXPECT, which
  // lets the test run on to the restoring line.
  const NumberFormat saved = LocalNumberFormat;
  LocalNumberFormat.negativeStyle = 0;
  LoadNumberTexts();
  EXPECT_STREQ(FormatNumberWithSuffix(4, 2).c_str(), "4") << "no files, no sign";
  CopyAll();
  // Opening the files must reload the texts by itself; LoadNumberTexts is not called again here.
  OpenAll();
  EXPECT_STREQ(FormatNumberWithSuffix(4, 2).c_str(), "4%");
  EXPECT_STREQ(FormatNumberWithSuffix(-2.25, 4).c_str(), "(2.25%)");
  EXPECT_STREQ(NegativeSignChars().c_str(), "-(");
  LocalNumberFormat = saved;
}

using StartUpDeathTest = StartUp;

TEST_F(StartUpDeathTest, RequiredFilesEndTheProgram) {
  struct Case {
    const char* name;
    bool wrongVersion;
    const char* message;
  } cases[] = {
      {"ZORVTESN.rsrc", false, "Resource ZORVTESN.rsrc missing.  Please reinstall from your original CD."},
      {"ZORVTRES.rsrc", false, "Resource ZORVTRES.rsrc missing.  Please reinstall from your original CD."},
      {"ZORVTESN.rsrc", true,
       "Resource ZORVTESN.rsrc version does not match.  Please reinstall from your original CD."},
  };
  for (const Case& c : cases) {
    CopyAll();
    if (c.wrongVersion) {
      CompileSource(folder_, std::string("file ") + c.name + "\n'STR#' 305\n\"another version\"\nend\n");
    } else {
      Remove(c.name);
    }
    // The opening runs in a child process, so this process has no files to close between cases.
    // The message is a regular expression matched against the child's error output.
    EXPECT_EXIT(OpenAll(), ::testing::ExitedWithCode(1), c.message) << c.name;
  }
}

TEST_F(StartUpDeathTest, CorruptRequiredFileCountsAsMissing) {
  CopyAll();
  // 40 bytes are enough for the leading fields, but each offset and length reads 0xFFFFFFFF and
  // fails the checks, and the outcome is "missing", not a version mismatch.
  WriteWholeFile(folder_ + "ZORVTESN.rsrc", std::string(40, '\xFF'));
  EXPECT_EXIT(OpenAll(), ::testing::ExitedWithCode(1), "Resource ZORVTESN.rsrc missing\\.");
}

}  // namespace
