/*
 * Checks the helpers that join, split and bound path texts, and the path object built on them. The
 * tables pair an input with its expected text, while the other tests change one object or buffer
 * step by step, so an expectation there rests on the calls above it. The limits are probed on both
 * sides, because the joining helper and the path object do not stop at the same length. No file is
 * created; only the last test asks the disk, about a folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/file_spec.h"
#include "data/path_text.h"

namespace {

struct JoinCase {
  const char* folder;
  const char* name;
  const char* expected;
};

// A backslash is put in only when the folder ends in neither kind of slash. Two empty texts stay
// empty, but an empty folder with a name still gets the backslash in front.
TEST(PathText, JoinPathSeparatorsAndEmptyTexts) {
  const JoinCase cases[] = {
      {"C:\\Data", "a.txt", "C:\\Data\\a.txt"},
      {"C:\\Data\\", "a.txt", "C:\\Data\\a.txt"},
      {"/tmp/x/", "a.txt", "/tmp/x/a.txt"},
      {"", "", ""},
      {"", "a.txt", "\\a.txt"},
  };
  for (const JoinCase& c : cases) EXPECT_STREQ(JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

// The folder has 250 characters and name259 has 8, so with the separator they make 259. One more
// character gives 260, the longest join returned; at 261 the result is empty, not cut.
TEST(PathText, JoinPathLengthLimits) {
  std::string folder(250, 'f');
  std::string name259 = std::string(259 - 251, 'n');
  EXPECT_EQ(JoinPath(folder.c_str(), (name259 + "x").c_str()).GetLength(), 260);
  EXPECT_TRUE(JoinPath(folder.c_str(), (name259 + "xy").c_str()).IsEmpty());

  // A name too long by itself is shortened in its base and keeps its extension: 3 characters of
  // folder, 252 of the 296 letters and 4 of ".txt" make 259.
  std::string longName = std::string(296, 'a') + ".txt";
  CString joined = JoinPath("C:\\", longName.c_str());
  EXPECT_EQ(joined, CString("C:\\") + std::string(252, 'a').c_str() + ".txt");
}

struct PartsCase {
  const char* path;
  const char* name;
  const char* base;
  const char* ext;
  const char* folder;
};

// The extension starts after the last dot of the last path component, so a dot in a folder name
// does not count. The folder part keeps its closing separator, and ".txt" is all extension with an
// empty base.
TEST(PathText, PartsFollowThePathRules) {
  const PartsCase cases[] = {
      {"C:\\my.dir\\file", "file", "file", "", "C:\\my.dir\\"},
      {"C:\\x\\report.txt", "report.txt", "report", "txt", "C:\\x\\"},
      {".txt", ".txt", "", "txt", ""},
      {"/a/b.c/d.tar.gz", "d.tar.gz", "d.tar", "gz", "/a/b.c/"},
      {"plain", "plain", "plain", "", ""},
  };
  for (const PartsCase& c : cases) {
    FileSpec fileSpec = FileSpec_FromPath(c.path);
    EXPECT_STREQ(fileSpec.GetFileName(), c.name) << c.path;
    EXPECT_STREQ(fileSpec.GetBaseName(), c.base) << c.path;
    EXPECT_STREQ(fileSpec.GetExtension(), c.ext) << c.path;
    EXPECT_STREQ(fileSpec.GetDirectory(), c.folder) << c.path;
  }
  // This helper works on the bare text and cuts at the last dot wherever it stands, here inside
  // the folder name, unlike the path object above.
  EXPECT_STREQ(RemoveExtension("C:\\my.dir\\file"), "C:\\my");
}

// The size counts the terminator, so 8 bytes hold 7 characters. A text that does not fit fails as
// a whole and leaves the buffer as it was.
TEST(PathText, BoundedCopiesFailWithoutChange) {
  char buffer[8] = "keep";
  EXPECT_FALSE(CopyText(buffer, 8, "12345678"));
  EXPECT_STREQ(buffer, "keep");
  EXPECT_TRUE(CopyText(buffer, 8, "1234567"));
  EXPECT_FALSE(AppendText(buffer, 8, "x"));
  EXPECT_STREQ(buffer, "1234567");
  // The last argument limits how many characters are taken: two of "abcdef", then one of "xyz".
  EXPECT_TRUE(CopyTextBounded(buffer, 8, "abcdef", 2));
  EXPECT_TRUE(AppendTextBounded(buffer, 8, "xyz", 1));
  EXPECT_STREQ(buffer, "abx");
  EXPECT_FALSE(CopyText(nullptr, 8, "a"));
  // A null source counts as an empty text and clears the buffer, while a null destination is
  // refused.
  EXPECT_TRUE(CopyText(buffer, 8, nullptr));
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(CopyExtensionPart(buffer, 8, "C:\\x\\r.pdf"));
  EXPECT_STREQ(buffer, ".pdf");
  CString composed;
  // The dot is added only when the extension comes without one.
  EXPECT_TRUE(ComposeFileName(composed, "company", ".zrv"));
  EXPECT_STREQ(composed, "company.zrv");
  EXPECT_TRUE(ComposeFileName(composed, "company", "zrv"));
  EXPECT_STREQ(composed, "company.zrv");
  char path[260];
  EXPECT_TRUE(ComposeFileName(path, sizeof path, std::string(255, 'n').c_str(), "zrv"));  // 259 characters
  EXPECT_FALSE(ComposeFileName(path, sizeof path, std::string(256, 'n').c_str(), "zrv"));
}

// The object stores at most 259 characters, and a longer path empties it instead of leaving the
// earlier one.
TEST(FileSpecTest, SetPathLimitAndJoinedPaths) {
  FileSpec fileSpec;
  EXPECT_TRUE(fileSpec.SetPath(std::string(259, 'p').c_str()));
  EXPECT_FALSE(fileSpec.SetPath(std::string(260, 'p').c_str()));
  EXPECT_TRUE(fileSpec.IsEmpty());

  std::string folder(250, 'f');
  // 250 + 1 + 9 makes 260 characters and returns 0; one more makes 261 and returns 1. The object
  // is empty both times, so the return value alone does not tell whether a path was stored.
  EXPECT_EQ(fileSpec.SetFromDirAndName(folder.c_str(), std::string(9, 'n').c_str()), 0);
  EXPECT_TRUE(fileSpec.IsEmpty());
  EXPECT_EQ(fileSpec.SetFromDirAndName(folder.c_str(), std::string(10, 'n').c_str()), 1);
  EXPECT_TRUE(fileSpec.IsEmpty());
}

TEST(FileSpecTest, ExtensionAndNameChanges) {
  FileSpec fileSpec = FileSpec_FromPath("C:\\x\\report.txt");
  // Leading dots are dropped before the extension is set, and an empty extension takes the dot
  // away too.
  EXPECT_TRUE(fileSpec.SetExtension("..pdf"));
  EXPECT_STREQ(fileSpec.GetPathText(), "C:\\x\\report.pdf");
  EXPECT_TRUE(fileSpec.SetExtension(""));
  EXPECT_STREQ(fileSpec.GetPathText(), "C:\\x\\report");
  EXPECT_TRUE(fileSpec.SetBaseName("summary"));
  EXPECT_STREQ(fileSpec.GetPathText(), "C:\\x\\summary");

  FileSpec dotOnly = FileSpec_FromPath(".txt");
  // A name without a base cannot change its extension; the call returns 0 and the path stays.
  EXPECT_EQ(dotOnly.SetExtension("pdf"), 0);
  EXPECT_STREQ(dotOnly.GetPathText(), ".txt");

  FileSpec bare = FileSpec_FromPath("report.txt");
  bare.SetName("new.txt");
  // A bare name gets the current folder in front, whose text already ends in its separator.
  EXPECT_STREQ(bare.GetPathText(), GetCurrentFolder() + "new.txt");

  FileSpec moved = FileSpec_FromPath("/a/b/c.txt");
  moved.MoveIntoSubfolder("sub");
  // The subfolder is joined with a backslash even in a path written with forward slashes.
  EXPECT_STREQ(moved.GetPathText(), "/a/b/sub\\c.txt");
}

// Assignment brings over the path but leaves the target's own fileType, while FileSpec_Copy brings
// fileType too. Neither carries volumeWord.
TEST(FileSpecTest, CopyAndAssignmentCarryDifferentFields) {
  FileSpec source = FileSpec_FromPath("/a/b.txt");
  source.fileType = kFileTypeText;
  source.volumeWord = 1;
  FileSpec target;
  target.fileType = kFileTypeAll;
  target = source;
  EXPECT_EQ(target.fileType, kFileTypeAll);
  EXPECT_EQ(target.volumeWord, 0u);
  EXPECT_STREQ(target.GetPathText(), "/a/b.txt");
  FileSpec copy = FileSpec_Copy(source);
  EXPECT_EQ(copy.fileType, kFileTypeText);
  EXPECT_EQ(copy.volumeWord, 0u);
}

// Each call to Exists also sets missing to the opposite of its result. An empty path counts as
// missing, and a folder counts as existing.
TEST(FileSpecTest, ExistsSetsTheMissingFlag) {
  FileSpec empty;
  EXPECT_EQ(empty.Exists(), 0);
  EXPECT_EQ(empty.missing, 1);
  FileSpec here = FileSpec_FromPath("/tmp");
  EXPECT_EQ(here.Exists(), 1);
  EXPECT_EQ(here.missing, 0);
}

}  // namespace
