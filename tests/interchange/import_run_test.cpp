#include "interchange/import_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/string_utils.h"
#include "data/file_spec.h"
#include "interchange/import_reader.h"
#include "objects/objects_fixture.h"

namespace {

// A small importer of records "name,amount": an amount that is not a
// number refuses the record (-10), a name over 8 characters is cut with
// warning 464; it stores nothing.
std::int32_t StopAfterRecord = 0;

void ImportTestRecord() {
  ImportStatusCode = 0;
  std::int32_t column = 0;
  do {
    sys::CString text = ReadImportField();
    ++column;
    if (column == 1 && text.GetLength() > 8) NoteImportError(464);
    if (column == 2 && std::string(text.c_str()).find_first_not_of("0123456789.") != std::string::npos) {
      NoteImportError(-10);
    }
  } while (!AtImportRecordEnd());
  if (ProgramFailureFlag == 0) BeginImportRecord();
  LogImportRecord();
  const std::int32_t done = ImportCounts.clean + ImportCounts.rejected + ImportCounts.warnings;
  if (StopAfterRecord != 0 && done == StopAfterRecord) ProgramFailureFlag = 1;  // as the Stop button does
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ImportRunTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    StopAfterRecord = 0;
    ImportSettings = ImportRunSettings{};
    ImportSettings.importKind = 1;
    ImportSettings.quiet = true;
    SetImporterOfKind(1, ImportTestRecord);
  }
  void TearDown() override {
    SetImporterOfKind(1, nullptr);
    ImportSettings = ImportRunSettings{};
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }

  std::string LogPath() const { return dir_ + "/IMPORT.LOG"; }

  // Runs an import of the bytes, as the field-matching window starts it.
  void Run(const std::string& bytes) {
    const std::string path = dir_ + "/records.csv";
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(OpenImportFile(path.c_str(), kImportComma), kImportFileOpened);
    ImportSettings.delimiterType = kImportComma;
    ResetImportReader();
    ASSERT_TRUE(OpenImportLog(true));
    ImportSettings.direction = 1;
    RunImport();
  }
};

TEST(ImportStatusCodes, ARecordKeepsItsMostSeriousCode) {
  struct Case {
    std::int32_t first, second, kept;
  } const cases[] = {{464, -179, -179}, {-179, 464, -179}, {466, 464, 464}, {-179, -10, -10}, {-10, -179, -10}, {0, 12, 12}, {12, 0, 12}};
  for (const Case& c : cases) {
    ImportStatusCode = 0;
    NoteImportError(c.first);
    NoteImportError(c.second);
    EXPECT_EQ(ImportStatusCode, c.kept) << c.first << " then " << c.second;
  }
  ImportStatusCode = 0;
}

TEST_F(ImportRunTest, RefusedAndWarnedRecordsAreLoggedAsTheyStoodInAPrivateLog) {
  Run("Cash,10.00\nReceivables Long,5\nBank,abc\r\nPetty,1\n");
  EXPECT_EQ(ImportCounts.clean, 0) << "the counts are cleared after the run";
  const std::string log = ReadBytes(LogPath());
  EXPECT_EQ(log.rfind("464,Receivables Long,5\n-10,Bank,abc\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("\"Records imported: 2\"\r\n\"Records rejected: 1\"\r\n\"Records imported with warnings: 1\"\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("Error -10: "), std::string::npos);
  EXPECT_NE(log.find("Warning 464: "), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(LogPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ImportRunTest, AllCleanRecordsLeaveNoLogButTheSummarySaysSo) {
  Run("Cash,10.00\nBank,5\n");
  EXPECT_NE(std::string(ImportSummaryReport().c_str()).find("Records imported: 2"), std::string::npos);
  EXPECT_NE(access(LogPath().c_str(), F_OK), 0);
}

TEST_F(ImportRunTest, AQuoteNeverClosedRefusesOnlyItsLineAndTheOthersStand) {
  Run("Cash,10.00\n\"Bank,5\nPetty,1\n");
  const std::string summary = ImportSummaryReport().c_str();
  EXPECT_NE(summary.find("Records imported: 2"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Records rejected: 1"), std::string::npos);
  const std::string log = ReadBytes(LogPath());
  EXPECT_EQ(log.rfind("-303,\"Bank,5\n\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("opens a field on this line is never closed"), std::string::npos);
  EXPECT_EQ(std::string(ImportRefusedLinesReport().c_str()).rfind("Line 2: Error -303: ", 0), 0u)
      << ImportRefusedLinesReport().c_str();
}

// The summary lists each refused line with every reason noted for it, in
// the order of the file; the log keeps the same list after the counts.
TEST_F(ImportRunTest, EachRefusedLineIsListedWithItsReasons) {
  struct Case {
    std::string bytes;
    std::string lines;
  } const cases[] = {
      {"Cash,10.00\nBank,abc\n", "Line 2: Error -10: The date is not a date.\r\n"},
      {"Cash,10.00\r\n\r\nReceivables Long,x\r\nBank,5\r\n",
       "Line 3: Error -10: The date is not a date.\r\n"},
      {"A,1\nB,2\n", ""},
      {"\"x\ny\",1\nQ,\"open\nR,4\n", "Line 3: Error -10: The date is not a date.\r\n"
                                       "Line 3: Error -303: A quotation mark that opens a field on this line is never closed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Run(c.bytes);
    const std::string report = ImportRefusedLinesReport().c_str();
    EXPECT_EQ(report.substr(0, c.lines.size()), c.lines);
    if (c.lines.empty()) {
      EXPECT_EQ(report, "");
      continue;
    }
    const std::string log = ReadBytes(LogPath());
    const std::string listed = "\"Refused lines and their reasons:\"\r\n";
    ASSERT_NE(log.find(listed), std::string::npos) << log;
    EXPECT_NE(log.find(c.lines.substr(0, c.lines.find("\r\n"))), std::string::npos) << log;
  }
}

TEST_F(ImportRunTest, AStoppedRunSaysAfterWhichRecordItStopped) {
  StopAfterRecord = 2;
  Run("A,1\nB,2\nC,3\nD,4\n");
  const std::string summary = ImportSummaryReport().c_str();
  EXPECT_NE(summary.find("Records imported: 2"), std::string::npos) << summary;
  EXPECT_NE(summary.find("stopped after record 2"), std::string::npos) << summary;
}

TEST_F(ImportRunTest, ALinkPlantedAtTheLogIsNeverWrittenThrough) {
  const std::string target = dir_ + "/elsewhere.txt";
  std::ofstream(target) << "keep";
  ASSERT_EQ(symlink(target.c_str(), LogPath().c_str()), 0);
  Run("Bank,abc\n");
  EXPECT_EQ(ReadBytes(target), "keep");
  struct stat info {};
  ASSERT_EQ(lstat(LogPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(ReadBytes(LogPath()).rfind("-10,Bank,abc\n", 0), 0u);
}

TEST(ImportLogMasking, CardNumberColumnsBecomeStarsInEitherDialect) {
  std::string comma = "Smith,\"4111 1111,1111\",12/29,x\r\n";
  MaskImportRecordColumns(comma, kImportComma, {2, 3});
  EXPECT_EQ(comma, "Smith,\"**************\",*****,x\r\n");
  std::string tab = "Smith\t4111\"1\t12/29\n";
  MaskImportRecordColumns(tab, kImportTab, {2});
  EXPECT_EQ(tab, "Smith\t******\t12/29\n");
}

// A group of several lines (a sale's lines) is masked line by line; a line
// end inside quotes stays in its field.
TEST(ImportLogMasking, EachLineOfAGroupIsMaskedByItsOwnColumns) {
  std::string comma = "Smith,4111,x\r\nSmith,4222,y\nJones,\"5\n5\",z\n";
  MaskImportRecordColumns(comma, kImportComma, {2});
  EXPECT_EQ(comma, "Smith,****,x\r\nSmith,****,y\nJones,\"*\n*\",z\n");
  std::string tab = "Smith\t4111\tx\nSmith\t4222\ty\n";
  MaskImportRecordColumns(tab, kImportTab, {2});
  EXPECT_EQ(tab, "Smith\t****\tx\nSmith\t****\ty\n");
}

}  // namespace
