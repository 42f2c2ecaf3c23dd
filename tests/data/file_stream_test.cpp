/*
 * Checks how text records and raw text reach a file on disk, how a folder is listed and how a
 * program is paired with a document. Each test gets a temporary folder and a responder that
 * records each alert and answers it, so no dialog waits for a user. Written text goes first to a
 * second file, named as the target with "~" added, which takes the target's place at close; most
 * of the stream tests look at both names around that moment.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "data/file_error_alert.h"
#include "data/file_stream.h"
#include "data/program_runner.h"
#include "temp_folder.h"

namespace {

// Binary mode keeps CR LF as two characters. A missing file reads as an empty text, so tests that
// care about absence ask the file system instead.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Kept outside the fixture because the responder is a plain function with no object to store into.
std::vector<std::int16_t> fileAlerts;
std::int16_t CancelEveryAlert(std::int16_t alertId) {
  fileAlerts.push_back(alertId);
  // The stream takes this answer as a cancel: after it, the open returns 0 and IsCancelled gives
  // 1.
  return 2;
}

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    path_ = dir_.Native("export.txt");
    // The list outlives a single test, so it has to start empty here.
    fileAlerts.clear();
    SetAlertResponder(CancelEveryAlert);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
  }
  FileSpec Spec() const { return FileSpec_FromPath(path_.c_str()); }
  // The temporary stream closes at the end of the statement, so the contents are on disk before
  // the code under test opens the path.
  void WriteOld() { std::ofstream(path_) << "old contents"; }

  TempFolder dir_;
  std::string path_;
};

// EndRecord drops the tab left after the last field before it adds CR LF. In comma mode a field
// holding a comma or quote is wrapped in quotes with its inner quotes doubled; the plain "d" stays
// bare.
TEST_F(FileStreamTest, RecordsEndInCrLfWithoutTrailingDelimiter) {
  {
    // The inner block ends the writer's life, which puts the text in the file before it is read.
    TextFileWriter writer(Spec());
    writer.WriteFieldTab("Name");
    writer.WriteFieldTab("Amount");
    writer.WriteFieldTab("Note");
    writer.EndRecord();
    writer.Write("plain");
    writer.EndRecord();
    writer.delimiterMode = kCommaSeparated;
    writer.WriteField("a,b \"c\"", ',');
    writer.WriteField("d", ',');
    writer.EndRecord();
  }
  EXPECT_EQ(ReadAll(path_), "Name\tAmount\tNote\r\nplain\r\n\"a,b \"\"c\"\"\",d\r\n");
}

// 600 characters make two chunks of 255, 510 bytes written, and leave 90 in the buffer until
// Flush.
TEST_F(FileStreamTest, BufferWritesWhole255CharacterChunks) {
  TextFileWriter writer(Spec());
  writer.Write(std::string(600, 'x').c_str());
  EXPECT_EQ(writer.ChunksWritten(), 2);
  EXPECT_EQ(writer.Buffer().GetLength(), 90);
  EXPECT_EQ(writer.BytesWritten(), 510);
  writer.Flush();
  EXPECT_EQ(writer.BytesWritten(), 600);
  EXPECT_EQ(writer.Close(), 1);
  EXPECT_EQ(ReadAll(path_).size(), 600u);
}

TEST_F(FileStreamTest, NewFileReplacesTheOldOnlyAtClose) {
  WriteOld();
  FileStream stream(Spec());
  ASSERT_EQ(stream.OpenForWriting(0, 0), 1);
  stream.Write("new");
  EXPECT_EQ(ReadAll(path_), "old contents");
  EXPECT_EQ(stream.Close(), 1);
  EXPECT_EQ(ReadAll(path_), "new");
  EXPECT_FALSE(std::filesystem::exists(path_ + "~"));
}

// A stream opened but never written to still closes with 1, yet it removes its own "~" file and
// does not touch the target.
TEST_F(FileStreamTest, NothingWrittenLeavesNoNewFileAndKeepsTheOld) {
  FileStream empty(Spec());
  ASSERT_EQ(empty.OpenForWriting(0, 0), 1);
  EXPECT_EQ(empty.Close(), 1);
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(std::filesystem::exists(path_ + "~"));

  WriteOld();
  FileStream unused(Spec());
  ASSERT_EQ(unused.OpenForWriting(0, 0), 1);
  unused.Close();
  EXPECT_EQ(ReadAll(path_), "old contents");
}

// After a cancelled open the stream has an empty path, and later Write and Close calls return 0
// without raising a second alert.
TEST_F(FileStreamTest, CancelledOpenKeepsTheOldFile) {
  WriteOld();
  // A folder where the new file is written makes its creation fail.
  std::filesystem::create_directory(path_ + "~");
  FileStream stream(Spec());
  EXPECT_EQ(stream.OpenForWriting(0, 0), 0);
  EXPECT_EQ(stream.IsCancelled(), 1);
  EXPECT_TRUE(stream.Spec().IsEmpty());
  EXPECT_EQ(fileAlerts, std::vector<std::int16_t>{kFileErrorAlert});
  EXPECT_EQ(stream.Write("x"), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(ReadAll(path_), "old contents");
}

TEST_F(FileStreamTest, FolderListingHandsOutNamesInTurn) {
  FileListing listing;
  EXPECT_EQ(listing.ListFolder(dir_.Native("*.csv").c_str()), 0);
  EXPECT_TRUE(listing.IsEmpty());
  for (const char* name : {"a.csv", "b.csv", "c.csv"}) std::ofstream(dir_.Native(name)) << name;
  ASSERT_EQ(listing.ListFolder(dir_.Native("*.csv").c_str()), 1);
  // ListFolder already stands on the first name, so it is read before the first Next. The names
  // are sorted because the listing promises no order here, and the listing is empty once Next has
  // run out.
  std::vector<std::string> names = {listing.GetCurrent().c_str()};
  while (listing.Next()) names.push_back(listing.GetCurrent().c_str());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
  EXPECT_TRUE(listing.IsEmpty());
}

TEST_F(FileStreamTest, ProgramRunnerKeepsOnlyExistingDocuments) {
  ProgramRunner runner(FileSpec_FromPath("/bin/true"));
  EXPECT_EQ(runner.ProgramExists(), 1);
  // A document that does not exist is refused and leaves the runner's document empty instead of
  // keeping the path.
  EXPECT_EQ(runner.SetDocument(FileSpec_FromPath(dir_.Native("none.zrv").c_str())), 0);
  EXPECT_TRUE(runner.document.IsEmpty());
  WriteOld();
  EXPECT_EQ(runner.SetDocument(Spec()), 1);
  EXPECT_EQ(runner.documentExists, 1);
  EXPECT_STREQ(runner.document.GetPathText(), path_.c_str());
  EXPECT_EQ(ProgramRunner().ProgramExists(), 0);
}

}  // namespace
