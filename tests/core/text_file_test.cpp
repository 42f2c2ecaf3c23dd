/*
 * Writes and reads small text files through TextFile in a temporary folder. A write or read opens
 * the file by itself, the destructor closes it, and ReadLine returns a line together with its line
 * feed, in parts when it is long. A file that cannot be opened gives empty lines.
 */
#include "core/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "temp_folder.h"

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }
  TempFolder folder_;
  // folder_ must be declared first, since this initializer uses it.
  std::string path_ = folder_.Native("lines.txt");
};

TEST_F(TextFileTest, WritesAndReadsLineByLine) {
  {
    TextFile file(path_.c_str());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.WriteText("first\n"));  // opens for writing
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.WriteText("second\nlast"));
  }  // closed by the destructor
  TextFile file(path_.c_str());
  EXPECT_EQ(std::string(file.ReadLine()), "first\n");
  // The position lies behind the first line, so the second is read again after the restore.
  file.SavePosition();
  EXPECT_EQ(std::string(file.ReadLine()), "second\n");
  EXPECT_TRUE(file.RestorePosition());
  EXPECT_EQ(std::string(file.ReadLine()), "second\n");
  EXPECT_EQ(std::string(file.ReadLine()), "last");
  EXPECT_EQ(std::string(file.ReadLine()), "");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_TRUE(file.Seek(0));
  EXPECT_FALSE(file.Seek(-1));
  EXPECT_EQ(std::string(file.ReadLine()), "first\n");
  EXPECT_TRUE(file.Delete());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.OpenRead());
}

TEST_F(TextFileTest, ALongLineComesInParts) {
  std::string line(2000, 'x');
  {
    TextFile file(path_.c_str());
    ASSERT_TRUE(file.OpenWrite());
    file.WriteText((line + "\n").c_str());
  }
  TextFile file(path_.c_str());
  // The line feed comes with the last part, not with the first.
  EXPECT_EQ(file.ReadLine().GetLength(), kTextFileLineLimit);
  EXPECT_EQ(std::string(file.ReadLine()), std::string(2000 - kTextFileLineLimit, 'x') + "\n");
}

TEST_F(TextFileTest, MissingOrEmptyPathsReadNothing) {
  TextFile missing(folder_.Native("absent.txt").c_str());
  EXPECT_EQ(std::string(missing.ReadLine()), "");
  EXPECT_FALSE(missing.IsOpen());
  // A file that never opened is not at its end, so AtEnd alone cannot stop a read loop.
  EXPECT_FALSE(missing.AtEnd());
  EXPECT_FALSE(missing.RestorePosition());  // nothing saved
  TextFile unnamed("");
  EXPECT_TRUE(unnamed.HasNoPath());
  EXPECT_FALSE(unnamed.OpenWrite());
  EXPECT_FALSE(unnamed.WriteText("x"));
  EXPECT_TRUE(unnamed.SetPath(path_.c_str()));
  EXPECT_FALSE(unnamed.HasNoPath());
  EXPECT_TRUE(unnamed.OpenWrite());
  EXPECT_TRUE(unnamed.Close());
}

}  // namespace
