// Disk roots, folder searches that stay inside their folder, bitmap files,
// private temporary files and picture export.
#include "data/disk_space.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/memory.h"
#include "gfx/gdi.h"
#include "sys/files.h"
#include "sys/paths.h"
#include "temp_folder.h"

namespace {

// The stream closes when it goes out of scope, so the file is complete on disk when this returns.
// Binary mode and the string's own length keep embedded zero bytes, which the bitmap cases depend
// on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A 2 x 2 32-bit packed DIB.
std::vector<std::uint8_t> SmallDib() {
  // Two rows of two 4-byte pixels make the 16 bytes after the 40-byte header, 56 in all. The fill
  // value remains only in the pixels, as the header is copied over the front.
  std::vector<std::uint8_t> dib(sizeof(gdi::BITMAPINFOHEADER) + 16, 0x7F);
  gdi::BITMAPINFOHEADER header{sizeof(gdi::BITMAPINFOHEADER), 2, 2, 1, 32};
  header.biSizeImage = 16;
  std::memcpy(dib.data(), &header, sizeof header);
  return dib;
}

// The last case names folders that do not exist, yet the root must still come back as the program
// form of the temporary folder's top.
TEST(DiskSpace, RootOfSharesDrivesAndFolders) {
  TempFolder temp;
  struct Case { std::string path, root; };
  const Case cases[] = {
      {"\\\\server\\share\\a\\b\\c.dat", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"C:\\Data\\Books\\c.dat", "C:\\"},
      {temp.Program("missing\\deeper\\c.dat"), temp.Program("")},
  };
  for (const Case& c : cases) EXPECT_STREQ(DiskRootOfPath(c.path.c_str()), c.root.c_str()) << c.path;
  EXPECT_GT(GetFreeDiskSpace(temp.Program("x.dat").c_str()), 0.0);
  EXPECT_EQ(GetFreeDiskSpace(""), 0.0);
}

// Runs a search to its end and collects the names in a set, so the order in which files are found
// does not matter and a name found twice would count once. The search is closed even when the
// first call finds nothing.
std::set<std::string> FoundNames(const std::string& folder, const char* pattern) {
  std::set<std::string> names;
  win::HANDLE search = nullptr;
  FileSpec fileSpec;
  for (std::int32_t found = FindFirstFileName(folder.c_str(), pattern, &search, &fileSpec); found != 0;
       found = FindNextFileName(folder.c_str(), search, &fileSpec)) {
    names.insert(fileSpec.GetFileName().c_str());
  }
  CloseFileNameSearch(search);
  return names;
}

TEST(FileSearch, StaysInsideTheSearchedFolder) {
  TempFolder temp;
  std::filesystem::create_directories(temp.Native("books/sub"));
  WriteBytes(temp.Native("books/a.dat"), "a");
  WriteBytes(temp.Native("books/b.dat"), "b");
  WriteBytes(temp.Native("books/sub/c.dat"), "c");
  WriteBytes(temp.Native("secret.dat"), "s");
  // Both links sit in the searched folder and match the pattern. Only their targets differ: this
  // one leads out of books and must be left out, while in.dat leads to a file within it and must
  // be found.
  symlink(temp.Native("secret.dat").c_str(), temp.Native("books/out.dat").c_str());
  symlink(temp.Native("books/a.dat").c_str(), temp.Native("books/in.dat").c_str());
  std::string books = temp.Program("books");

  EXPECT_EQ(FoundNames(books, "*.dat"), (std::set<std::string>{"a.dat", "b.dat", "in.dat"}));
  EXPECT_EQ(FoundNames(books, "sub\\*.dat"), (std::set<std::string>{"c.dat"}));
  EXPECT_TRUE(FoundNames(books, "..\\*.dat").empty());
  // Going down one folder and up two ends beside secret.dat, so a check of only the first path
  // component would miss it.
  EXPECT_TRUE(FoundNames(books, "sub\\..\\..\\*.dat").empty());

  std::string deep;
  // The inclusive bound builds one folder level more than the limit.
  for (int i = 0; i <= kFileSearchDepthLimit; ++i) deep += "d\\";
  EXPECT_TRUE(FoundNames(books, (deep + "*.dat").c_str()).empty());

  win::HANDLE search = nullptr;
  FileSpec fileSpec;
  // Filled beforehand so that the check below proves a failed search clears the spec.
  fileSpec.SetPath("C:\\old.dat");
  EXPECT_EQ(FindFirstFileName(books.c_str(), "*.none", &search, &fileSpec), 0);
  EXPECT_EQ(search, sys::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fileSpec.IsEmpty());
}

TEST(BitmapFiles, LoadOnlyWholeBitmapFiles) {
  TempFolder temp;
  // These 13 bytes have the right signature but are one short of the 14-byte bitmap file header.
  WriteBytes(temp.Native("short.bmp"), std::string("BM") + std::string(11, '\0'));
  WriteBytes(temp.Native("other.bmp"), std::string("XM") + std::string(40, '\0'));
  EXPECT_EQ(LoadBitmapFileAsDIB(temp.Program("short.bmp").c_str()), nullptr);
  EXPECT_EQ(LoadBitmapFileAsDIB(temp.Program("other.bmp").c_str()), nullptr);
  EXPECT_EQ(LoadBitmapFileAsDIB(temp.Program("none.bmp").c_str()), nullptr);

  std::vector<std::uint8_t> dib = SmallDib();
  void* picture = NewHandle(static_cast<std::int32_t>(dib.size()));
  std::memcpy(picture, dib.data(), dib.size());
  PictureExporter exporter;
  exporter.SetPicture(picture, 0);
  PictureExporter pdfExporter;
  // The picture comes from the exporter passed last, as pdfExporter was given none of its own.
  EXPECT_TRUE(pdfExporter.ExportToFile(temp.Program("out.bmp").c_str(), 1, &exporter));
  EXPECT_FALSE(pdfExporter.ExportToFile(temp.Program("out.pct").c_str(), kExportPict, nullptr));
  EXPECT_FALSE(std::filesystem::exists(temp.Native("out.pct")));

  void* loaded = LoadBitmapFileAsDIB(temp.Program("out.bmp").c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(GetHandleSize(loaded), static_cast<std::int32_t>(dib.size()));
  // Only the header is compared byte for byte; the pixels are covered just by the size check
  // above.
  EXPECT_EQ(std::memcmp(loaded, dib.data(), sizeof(gdi::BITMAPINFOHEADER)), 0);
  DisposeHandle(loaded);
  DisposeHandle(picture);
}

TEST(PrivateTempFiles, OnlyThisUserCanReachThemAndTheyGoAway) {
  std::string path;
  ASSERT_TRUE(sys::CreatePrivateTempFile(".bmp", &path));
  std::string native = sys::NativePath(path.c_str());
  std::string folder = native.substr(0, native.find_last_of('/'));
  struct stat info{};
  ASSERT_EQ(stat(native.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(native.substr(native.size() - 4), ".bmp");

  std::string second;
  ASSERT_TRUE(sys::CreatePrivateTempFile(".bmp", &second));
  EXPECT_NE(path, second);
  sys::RemovePrivateTempFile(path);
  sys::RemovePrivateTempFile(second);
  EXPECT_FALSE(std::filesystem::exists(native));
  // Checked only after both files are removed, so it holds whether or not they shared a folder.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
