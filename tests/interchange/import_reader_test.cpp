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
#include "python_command.h"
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
      PythonCommand() + " " ZORV_TEST_SOURCE_DIR "/write_import_cases.py " + folder_.Path();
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

// A quote still open at the file end takes only the rest of its line into
// its field; the record ends there and the lines after it are records
// again. A quoted field that closes keeps its line ends.
TEST_F(ImportReaderTest, AStrayQuoteTakesOnlyTheRestOfItsLine) {
  struct Case {
    std::string bytes;
    Records expected;
    std::vector<bool> quoteLeftOpen;  // per record, after its last field
  };
  std::string longTail;
  Records longRecords{{"a", "b"}, {"open"}};
  std::vector<bool> longOpen{false, true};
  for (int i = 0; i < 400; ++i) {
    longTail += "x,y\n";
    longRecords.push_back({"x", "y"});
    longOpen.push_back(false);
  }
  const Case cases[] = {
      {"a,b\n\"c,d\ne,f\n", {{"a", "b"}, {"c,d"}, {"e", "f"}}, {false, true, false}},
      {"a,\"b,c\r\nd,e\r\n", {{"a", "b,c"}, {"d", "e"}}, {true, false}},
      {"a\n\"b", {{"a"}, {"b"}}, {false, true}},
      {"\"one\ntwo\",3\n\"four,5\n6,\"\"\"\"\n", {{"one\ntwo", "3"}, {"four,5"}, {"6", "\""}}, {false, true, false}},
      {"a,b\n\"open\n" + longTail, longRecords, longOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    ASSERT_EQ(OpenImportFile(Write("stray.csv", c.bytes).c_str(), kImportComma), kImportFileOpened);
    ResetImportReader();
    Records read;
    std::vector<bool> open;
    while (!AtImportFileEnd()) {
      std::vector<std::string> record;
      do {
        record.emplace_back(ReadImportField().c_str());
      } while (!AtImportRecordEnd());
      read.push_back(record);
      open.push_back(ImportQuoteOpenAtEnd());
      BeginImportRecord();
      ASSERT_LE(read.size(), c.bytes.size());
    }
    CloseImportFile();
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(open, c.quoteLeftOpen);
  }
}

// Lines end at CR LF, CR or LF alike, counted from 1 after a byte-order
// mark, forward and again after a step back.
TEST_F(ImportReaderTest, PositionsAreCountedInLines) {
  const std::string bytes = "\xef\xbb\xbf" "a\r\nb\nc\rd\r\n\r\ne";
  ASSERT_EQ(OpenImportFile(Write("lines.csv", bytes).c_str(), kImportComma), kImportFileOpened);
  ResetImportReader();
  struct Case {
    std::int32_t position;
    std::int32_t line;
  } const cases[] = {{3, 1}, {6, 2}, {8, 3}, {9, 3}, {10, 4}, {13, 5}, {4, 1}, {15, 6}, {16, 6}};
  for (const Case& c : cases) EXPECT_EQ(ImportLineOfPosition(c.position), c.line) << c.position;
  EXPECT_EQ(std::string(ReadImportField().c_str()), "a") << "the reader is where it was";
}

// The bytes of a literal, NUL bytes inside included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

TEST_F(ImportReaderTest, FilesTextCannotBeReadFromAreRefusedForWhatIsWrong) {
  struct Case {
    std::string bytes;
    std::int32_t answer;
    const char* says;
  } const cases[] = {
      {Bytes("\xff\xfe" "a\0,\0b\0"), kImportFileUtf16, "UTF-16"},
      {Bytes("a\0,\0b\0\r\0\n\0"), kImportFileUtf16, "UTF-16"},
      {Bytes("\0a\0,\0b\0\r\0\n"), kImportFileUtf16, "UTF-16"},
      {Bytes("a,b\r\nc,d\r\ne\0f,g\r\n"), kImportFileNulByte, "line 3"},
      {Bytes("\xef\xbb\xbf" "a\0,b\nmore,text\n"), kImportFileNulByte, "line 1"},
      {"a,b\r\r\nc,d\r\r\n", kImportFileDoubledLineEnds, "CR CR LF"},
      {"a,b\n\rc,d\n\r", kImportFileSwappedLineEnds, "LF CR"},
      {"a,b\r\n\r\nc,d\r\n", kImportFileOpened, ""},
      {"a,b\n\nc,d\n", kImportFileOpened, ""},
      {"a,b\r\rc,d\r", kImportFileOpened, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(OpenImportFile(Write("odd.csv", c.bytes).c_str(), kImportComma), c.answer);
    if (c.answer == kImportFileOpened) {
      CloseImportFile();
      continue;
    }
    EXPECT_EQ(ImportReader.file, nullptr);
    EXPECT_NE(std::string(ImportOpenErrorText(c.answer).c_str()).find(c.says), std::string::npos)
        << ImportOpenErrorText(c.answer).c_str();
  }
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
