#include "interchange/import_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "sys/codepage.h"
#include "temp_folder.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

class ImportReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramFailureFlag = 0;
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
  }
  void TearDown() override {
    CloseImportFile();
    CloseResourceFiles();
    ProgramFailureFlag = 0;
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.Native(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Every record of the file as the importers read it: fields until the
  // record's end, then on to the next record (a QIF record's closing "^"
  // stepped over first).
  static Records ReadAll(const std::string& path, std::int32_t dialect) {
    Records records;
    EXPECT_EQ(OpenImportFile(path.c_str(), dialect), kImportFileOpened);
    ResetImportReader();
    while (!AtImportFileEnd()) {
      std::vector<std::string> record;
      do {
        record.emplace_back(ReadImportField().c_str());
      } while (!AtImportRecordEnd());
      records.push_back(record);
      if (dialect == kImportQif && ImportCurrentChar() == '^') AdvanceImportChar();
      BeginImportRecord();
    }
    CloseImportFile();
    return records;
  }

  TempFolder folder_;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The records the case writer meant, in the program's text, each field cut
// to what the reader keeps.
Records ExpectedRecords(const std::string& path) {
  Records records(1);
  std::string field;
  for (char c : ReadBytes(path)) {
    if (c == '\x1f') {
      std::string text = sys::AnsiFromUtf8(field.data(), field.size());
      records.back().push_back(text.substr(0, kImportFieldLimit));
      field.clear();
    } else if (c == '\x1e') {
      records.emplace_back();
    } else {
      field += c;
    }
  }
  records.pop_back();
  return records;
}

// Files written by Python's csv module in its Excel, Excel-tab and quote-all
// forms, with CR LF, LF and CR line ends, byte-order marks, quotes and line
// ends inside fields, empty fields and a 2,000-character field.
TEST_F(ImportReaderTest, FilesOfAnIndependentWriterReadFieldByField) {
  const std::string command =
      "python3 " ZORV_TEST_SOURCE_DIR "/write_import_cases.py " + folder_.Path();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream cases(folder_.Native("cases.txt"));
  std::string name;
  std::int32_t dialect = 0;
  int count = 0;
  while (cases >> name >> dialect) {
    SCOPED_TRACE(name);
    ++count;
    const Records expected = ExpectedRecords(folder_.Native(name + ".expected"));
    const Records read = ReadAll(folder_.Native(name + ".txt"), dialect);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t r = 0; r < read.size(); ++r) EXPECT_EQ(read[r], expected[r]) << "record " << r;
  }
  EXPECT_EQ(count, 9);
}

TEST_F(ImportReaderTest, EdgesOfTheDialects) {
  struct Case {
    const char* bytes;
    std::int32_t dialect;
    Records expected;
  };
  const Case cases[] = {
      {"a\t\tb\r\n", kImportTab, {{"a", "", "b"}}},
      {"a\tb\t\r\nc", kImportTab, {{"a", "b", ""}, {"c"}}},
      {"a\r\n\r\nb", kImportComma, {{"a"}, {""}, {"b"}}},
      {"\"x\"\"y,z\"tail,next\n", kImportComma, {{"x\"y,z", "next"}}},
      {"ab\"c,d\n", kImportComma, {{"ab\"c", "d"}}},
      {"a\rb\nc\r\nd", kImportComma, {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"caf\xe9,ok\n", kImportComma, {{"caf\xe9", "ok"}}},  // not UTF-8: taken as Windows-1252
      {"NName\r\nTabc^def\r\n^\r\nNNext\r\n^\r\n", kImportQif, {{"NName", "Tabc"}, {"def"}, {"NNext"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ReadAll(Write("edge" + std::to_string(n++), c.bytes), c.dialect), c.expected);
  }
}

TEST_F(ImportReaderTest, AQuoteLeftOpenReachesTheFileEndAndIsMarked) {
  const std::string path = Write("open.csv", "a,b\n\"c,d\ne,f\n");
  ASSERT_EQ(OpenImportFile(path.c_str(), kImportComma), kImportFileOpened);
  ResetImportReader();
  EXPECT_EQ(std::string(ReadImportField().c_str()), "a");
  EXPECT_EQ(std::string(ReadImportField().c_str()), "b");
  EXPECT_FALSE(ImportQuoteOpenAtEnd());
  BeginImportRecord();
  EXPECT_EQ(std::string(ReadImportField().c_str()), "c,d\ne,f\n");
  EXPECT_TRUE(ImportQuoteOpenAtEnd());
  EXPECT_TRUE(AtImportRecordEnd());
  EXPECT_TRUE(AtImportFileEnd());
}

TEST_F(ImportReaderTest, Utf16FilesAreRefusedWithTheirMessage) {
  for (const std::string& bytes : {std::string("\xff\xfe" "a\0,\0b\0", 8), std::string("a\0,\0b\0\r\0\n\0", 10)}) {
    const std::string path = Write("wide.csv", bytes);
    EXPECT_EQ(OpenImportFile(path.c_str(), kImportComma), kImportFileUtf16);
    EXPECT_EQ(ImportReader.file, nullptr);
  }
  EXPECT_NE(std::string(ImportOpenErrorText(kImportFileUtf16).c_str()).find("UTF-16"), std::string::npos);
  EXPECT_EQ(OpenImportFile(folder_.Native("missing.csv").c_str(), kImportComma), kImportFileCannotOpen);
}

// A look ahead across a block boundary comes back to where it began.
TEST_F(ImportReaderTest, PositionsPushedArePoppedAcrossBlocks) {
  std::string bytes = "start,";
  bytes += std::string(1500, 'x');
  bytes += ",T-12.00,after\n";
  const std::string path = Write("ahead.csv", bytes);
  ASSERT_EQ(OpenImportFile(path.c_str(), kImportComma), kImportFileOpened);
  ResetImportReader();
  EXPECT_EQ(std::string(ReadImportField().c_str()), "start");
  PushImportPosition();
  EXPECT_EQ(ReadImportField().GetLength(), 1023);
  EXPECT_EQ(std::string(ReadImportField().c_str()), "T-12.00");
  EXPECT_EQ(ImportReader.blockNumber, 1);
  PopImportPosition();
  EXPECT_EQ(ImportReader.blockNumber, 0);
  EXPECT_EQ(ReadImportField().GetLength(), 1023);
  EXPECT_EQ(std::string(ReadImportField().c_str()), "T-12.00");
  EXPECT_EQ(std::string(ReadImportField().c_str()), "after");
  EXPECT_TRUE(ImportReader.positionStack.empty());
}

}  // namespace
