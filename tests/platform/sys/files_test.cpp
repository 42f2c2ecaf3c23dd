// Files, paths and folder listings on a temporary folder.
#include "sys/files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

#include "sys/errors.h"
#include "sys/paths.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace {

// Checks file handles, path handling, copying, wildcard listings and folder queries against the
// real file system. Open and MakeFile give a handle or a file with known content, and List gathers
// a whole search into a set. Apart from the last test, each works in its own TempFolder, where
// Program gives the backslash path handed to sys and Native the slash path for direct system
// calls. Error codes are read straight after the failing call, before another sys call can replace
// them. Open shares nothing unless told otherwise, so its handle must be closed before the same
// path is opened again.
sys::HANDLE Open(const std::string& path, sys::DWORD creation, sys::DWORD share = 0) {
  return sys::CreateFile(path.c_str(), sys::GENERIC_READ | sys::GENERIC_WRITE, share, nullptr, creation,
                         sys::FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Replaces a file that is already there, because of CREATE_ALWAYS. A failed ASSERT leaves only
// this helper, so the calling test is marked failed but runs on.
void MakeFile(const std::string& path, const std::string& content) {
  sys::HANDLE file = Open(path, sys::CREATE_ALWAYS);
  ASSERT_NE(sys::INVALID_HANDLE_VALUE, file);
  sys::DWORD written = 0;
  ASSERT_TRUE(sys::WriteFile(file, content.data(), static_cast<sys::DWORD>(content.size()), &written, nullptr));
  // The handle shares nothing; left open, it would make the caller's next Open of this path fail
  // with a sharing violation.
  sys::CloseHandle(file);
}

TEST(Files, ReadWriteSeekAndSize) {
  TempFolder folder;
  std::string path = folder.Program("data.bin");
  EXPECT_EQ(sys::INVALID_HANDLE_VALUE, Open(path, sys::OPEN_EXISTING));
  EXPECT_EQ(sys::ERROR_FILE_NOT_FOUND, sys::GetLastError());
  MakeFile(path, "0123456789");

  sys::HANDLE file = Open(path, sys::OPEN_EXISTING);
  ASSERT_NE(sys::INVALID_HANDLE_VALUE, file);
  EXPECT_EQ(10u, sys::GetFileSize(file, nullptr));
  char buffer[32] = {};
  sys::DWORD count = 0;
  // Asking for more than there is reads what there is and succeeds.
  ASSERT_TRUE(sys::ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(10u, count);
  // The read left the position at 10. The three seeks then go to 4 from the start, to 4 + 2 = 6
  // from the current position, and to 10 - 2 = 8 from the end.
  EXPECT_EQ(4u, sys::SetFilePointer(file, 4, nullptr, sys::FILE_BEGIN));
  EXPECT_EQ(6u, sys::SetFilePointer(file, 2, nullptr, sys::FILE_CURRENT));
  EXPECT_EQ(8u, sys::SetFilePointer(file, -2, nullptr, sys::FILE_END));
  // From 8, a move by -20 would land at -12, before the start of the file, which is an error and
  // not a stop at 0.
  EXPECT_EQ(sys::INVALID_SET_FILE_POINTER, sys::SetFilePointer(file, -20, nullptr, sys::FILE_CURRENT));
  EXPECT_EQ(sys::ERROR_NEGATIVE_SEEK, sys::GetLastError());
  // SetEndOfFile cuts at the current position, so this seek decides the new length: 10 bytes
  // become 3.
  sys::SetFilePointer(file, 3, nullptr, sys::FILE_BEGIN);
  ASSERT_TRUE(sys::SetEndOfFile(file));
  EXPECT_EQ(3u, sys::GetFileSize(file, nullptr));
  EXPECT_TRUE(sys::FlushFileBuffers(file));
  EXPECT_TRUE(sys::CloseHandle(file));
  // A closed handle is refused, both by a second close and by the size query after it.
  EXPECT_FALSE(sys::CloseHandle(file));
  EXPECT_EQ(sys::INVALID_FILE_SIZE, sys::GetFileSize(file, nullptr));
}

TEST(Files, UnsharedOpenKeepsOthersOut) {
  TempFolder folder;
  std::string path = folder.Program("locked.bin");
  MakeFile(path, "keep");
  sys::HANDLE first = Open(path, sys::OPEN_EXISTING);
  ASSERT_NE(sys::INVALID_HANDLE_VALUE, first);
  // A refused open that would truncate leaves the content alone.
  EXPECT_EQ(sys::INVALID_HANDLE_VALUE, Open(path, sys::CREATE_ALWAYS));
  EXPECT_EQ(sys::ERROR_SHARING_VIOLATION, sys::GetLastError());
  // Asked through the first handle, the size is still the 4 bytes of "keep", so the sharing check
  // comes before any truncation.
  EXPECT_EQ(4u, sys::GetFileSize(first, nullptr));
  // Must go before the readers open: its share mode of 0 would refuse them too.
  sys::CloseHandle(first);

  sys::HANDLE reader1 = sys::CreateFile(path.c_str(), sys::GENERIC_READ, sys::FILE_SHARE_READ, nullptr,
                                        sys::OPEN_EXISTING, 0, nullptr);
  sys::HANDLE reader2 = sys::CreateFile(path.c_str(), sys::GENERIC_READ, sys::FILE_SHARE_READ, nullptr,
                                        sys::OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(sys::INVALID_HANDLE_VALUE, reader1);
  EXPECT_NE(sys::INVALID_HANDLE_VALUE, reader2);
  // The readers share reading only, while Open asks for writing as well and shares nothing itself,
  // so it conflicts with both.
  EXPECT_EQ(sys::INVALID_HANDLE_VALUE, Open(path, sys::OPEN_EXISTING));
  sys::CloseHandle(reader1);
  sys::CloseHandle(reader2);
}

TEST(Paths, ProgramNamesReachTheSystemAsUtf8WithSlashes) {
  TempFolder folder;
  // The program's single byte E9 has to become the two UTF-8 bytes C3 A9 in the name on disk, and
  // the backslash a slash.
  std::string name = folder.Program("sub\\caf\xE9.txt");
  ASSERT_TRUE(sys::CreateDirectory(folder.Program("sub").c_str(), nullptr));
  MakeFile(name, "x");
  // The system's own stat goes around the sys layer, so it shows the name really stored and not
  // just one that sys can translate back.
  struct stat info;
  EXPECT_EQ(0, stat(folder.Native("sub/caf\xC3\xA9.txt").c_str(), &info));
  EXPECT_TRUE(sys::FileExists(name.c_str()));
  EXPECT_FALSE(sys::IsFolder(name.c_str()));
  EXPECT_TRUE(sys::IsFolder(folder.Program("sub").c_str()));
  EXPECT_EQ(sys::INVALID_FILE_ATTRIBUTES, sys::GetFileAttributes(folder.Program("none").c_str()));

  char found[sys::MAX_PATH];
  std::string roundabout = folder.Program("sub\\..\\sub\\caf\xE9.txt");
  char subFolder[sys::MAX_PATH];
  // The expected path starts from what GetLongPathName makes of "sub", so a change it makes to the
  // folders above does not upset the comparison. Only the removal of "sub\.." is under test.
  ASSERT_GT(sys::GetLongPathName(folder.Program("sub").c_str(), subFolder, sizeof subFolder), 0u);
  ASSERT_GT(sys::GetLongPathName(roundabout.c_str(), found, sizeof found), 0u);
  EXPECT_EQ(std::string(subFolder) + "\\caf\xE9.txt", found);
  char* namePart = nullptr;
  // The name is given without an extension, so ".txt" is added for the search. On success namePart
  // points at the file name within the full path in found.
  ASSERT_GT(sys::SearchPath(folder.Program("sub").c_str(), "caf\xE9", ".txt", sizeof found, found, &namePart), 0u);
  EXPECT_STREQ("caf\xE9.txt", namePart);
  EXPECT_EQ(0u, sys::SearchPath(folder.Program("sub").c_str(), "none", ".txt", sizeof found, found, nullptr));
  // Too small a buffer: the size needed, nothing copied.
  char tiny[4] = "old";
  // A result above the buffer's 4 bytes is how a caller tells "too small" from success; 0 would
  // mean failure.
  EXPECT_GT(sys::GetLongPathName(name.c_str(), tiny, sizeof tiny), 4u);
  EXPECT_STREQ("old", tiny);
}

TEST(Paths, CopyMoveDelete) {
  TempFolder folder;
  std::string a = folder.Program("a.txt");
  std::string b = folder.Program("b.txt");
  std::string c = folder.Program("c.txt");
  MakeFile(a, "alpha");
  // TRUE makes an existing target an error, so the first copy creates b, the second is refused,
  // and the later one with FALSE overwrites it.
  ASSERT_TRUE(sys::CopyFile(a.c_str(), b.c_str(), sys::TRUE));
  EXPECT_FALSE(sys::CopyFile(a.c_str(), b.c_str(), sys::TRUE));
  EXPECT_EQ(sys::ERROR_FILE_EXISTS, sys::GetLastError());
  EXPECT_TRUE(sys::CopyFile(a.c_str(), b.c_str(), sys::FALSE));
  // MoveFile has no overwrite choice: an existing target is refused, with another code than
  // CopyFile gives, and a stays in place for the next move.
  EXPECT_FALSE(sys::MoveFile(a.c_str(), b.c_str()));
  EXPECT_EQ(sys::ERROR_ALREADY_EXISTS, sys::GetLastError());
  ASSERT_TRUE(sys::MoveFile(a.c_str(), c.c_str()));
  EXPECT_FALSE(sys::FileExists(a.c_str()));
  EXPECT_TRUE(sys::DeleteFile(c.c_str()));
  EXPECT_FALSE(sys::DeleteFile(c.c_str()));
  EXPECT_EQ(sys::ERROR_FILE_NOT_FOUND, sys::GetLastError());
  // An empty name yields the path of the folder itself, which DeleteFile must not remove.
  EXPECT_FALSE(sys::DeleteFile(folder.Program("").c_str()));
}

// Answers the names matching a pattern, without their order, since a set is compared. A search
// that cannot start gives an empty set, the same as one without matches.
std::set<std::string> List(const std::string& pattern) {
  std::set<std::string> names;
  sys::WIN32_FIND_DATA data;
  sys::HANDLE search = sys::FindFirstFile(pattern.c_str(), &data);
  if (search == sys::INVALID_HANDLE_VALUE) return names;
  do {
    names.insert(data.cFileName);
  } while (sys::FindNextFile(search, &data));
  // FindNextFile answers false both at the end and on an error; only this code tells a complete
  // listing from one cut short. It is read before FindClose can change it.
  EXPECT_EQ(sys::ERROR_NO_MORE_FILES, sys::GetLastError());
  sys::FindClose(search);
  return names;
}

TEST(Paths, FolderListingsWithWildcards) {
  TempFolder folder;
  for (const char* name : {"One.ZRV", "two.zrv", "notes.txt", "README", "a.b.c"}) MakeFile(folder.Program(name), "x");
  sys::CreateDirectory(folder.Program("Backups").c_str(), nullptr);
  struct Case {
    const char* pattern;
    std::set<std::string> expected;
  };
  // "*.*" also takes names without a dot, such as README, while "*." takes only those. Letter case
  // is ignored, so "*.ZRV" finds two.zrv, and "*.c" matches the last part of a.b.c. The entries
  // "." and ".." are not expected in a listing.
  const Case cases[] = {
      {"*.*", {"One.ZRV", "two.zrv", "notes.txt", "README", "a.b.c", "Backups"}},
      {"*", {"One.ZRV", "two.zrv", "notes.txt", "README", "a.b.c", "Backups"}},
      {"*.ZRV", {"One.ZRV", "two.zrv"}},
      {"*.", {"README", "Backups"}},
      {"t?o.*", {"two.zrv"}},
      {"*.c", {"a.b.c"}},
      {"*.pdf", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, List(folder.Program(c.pattern))) << c.pattern;

  sys::WIN32_FIND_DATA data;
  // Without a wildcard the search finds the folder itself, not its content.
  sys::HANDLE search = sys::FindFirstFile(folder.Program("Backups").c_str(), &data);
  ASSERT_NE(sys::INVALID_HANDLE_VALUE, search);
  EXPECT_EQ(sys::FILE_ATTRIBUTE_DIRECTORY, data.dwFileAttributes);
  sys::FindClose(search);
  // A missing folder in the path has its own error, apart from a pattern that matches nothing in
  // an existing folder.
  EXPECT_EQ(sys::INVALID_HANDLE_VALUE, sys::FindFirstFile(folder.Program("missing\\*.*").c_str(), &data));
  EXPECT_EQ(sys::ERROR_PATH_NOT_FOUND, sys::GetLastError());
}

TEST(Paths, ProgramFolderTempFolderAndFreeSpace) {
  char path[sys::MAX_PATH];
  ASSERT_GT(sys::GetModuleFileName(nullptr, path, sizeof path), 0u);
  // Holds only while the test executable's name contains this text.
  EXPECT_NE(nullptr, std::strstr(path, "test_platform_sys"));
  EXPECT_EQ('\\', sys::GetModuleFolder().back());
  {
    // The inner block ends the TMPDIR override before the disk checks. The value already ends in a
    // slash, which must not be doubled.
    ScopedEnv tmp("TMPDIR", "/var/tmp/");
    ASSERT_GT(sys::GetTempPath(sizeof path, path), 0u);
    EXPECT_STREQ("\\var\\tmp\\", path);
  }
  sys::ULARGE_INTEGER free{};
  sys::ULARGE_INTEGER total{};
  ASSERT_TRUE(sys::GetDiskFreeSpaceEx(sys::ProgramPath("/tmp").c_str(), &free, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  EXPECT_FALSE(sys::GetDiskFreeSpaceEx("\\no\\such\\folder", &free, nullptr, nullptr));
}

}  // namespace
