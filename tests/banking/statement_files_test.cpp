// Reading bank statement files: the edge cases of both forms, and files of
// an independent Python writer with the lines, rejections and counts they
// must give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "banking/statement_files.h"
#include "bin_folder.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "python_command.h"
#include "temp_folder.h"

namespace {

class StatementFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramFailureFlag = 0;
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
  }
  void TearDown() override {
    CloseResourceFiles();
    ProgramFailureFlag = 0;
  }
  bool Read(const std::string& bytes, BankStatementRead* result) {
    const std::string path = folder_.Native("statement.txt");
    std::ofstream(path, std::ios::binary) << bytes;
    const bool read = BankStatement_ReadFile(path.c_str(), result);
    ProgramFailureFlag = 0;
    return read;
  }
  TempFolder folder_;
};

std::string Tagged(const std::string& transactions) {
  return "OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKTRANLIST>\r\n" + transactions + "</BANKTRANLIST>\r\n</OFX>\r\n";
}

TEST_F(StatementFilesTest, EdgesOfTheFields) {
  struct Case {
    const char* name;
    std::string file;
    std::int32_t read;
    std::int32_t rejected;
    double amount;  // of the first line
    DayNumber date;
    const char* number;
    const char* text;
  };
  const DayNumber jan15 = DayNumberOf(2025, 1, 15);
  const Case cases[] = {
      {"time part", Tagged("<STMTTRN><DTPOSTED>20250115120000[-5:EST]<TRNAMT>-12.50</STMTTRN>"), 1, 0, -12.5, jan15,
       "", ""},
      {"seven-character date", Tagged("<STMTTRN><DTPOSTED>2025011<TRNAMT>5.00</STMTTRN>"), 1, 1, 0, 0, "", ""},
      {"comma decimal", Tagged("<STMTTRN><DTPOSTED>20250115<TRNAMT>1234,56</STMTTRN>"), 1, 0, 1234.56, jan15, "",
       ""},
      {"long number", Tagged("<STMTTRN><DTPOSTED>20250115<TRNAMT>1<CHECKNUM>123456789012345</STMTTRN>"), 1, 0, 1,
       jan15, "89012345", ""},
      {"payee in memo", Tagged("<STMTTRN><DTPOSTED>20250115<TRNAMT>1<NAME>Acme<MEMO>ACME invoice 7</STMTTRN>"), 1, 0,
       1, jan15, "", "Acme: invoice 7"},
      {"memo alone", Tagged("<STMTTRN><DTPOSTED>20250115<TRNAMT>1<MEMO> Rent </STMTTRN>"), 1, 0, 1, jan15, "",
       "Rent"},
      {"header form without T", "!Type:Bank\nD01/15/2025\nPAcme\n^\nD01/15/2025\nT-3.00\n^\n", 2, 1, -3, jan15, "",
       ""},
      {"header form cut inside a transaction", "!Type:Bank\nD01/15/2025\nT7\n^\nD01/16/2025\nPNo amount\n", 2, 1, 7,
       jan15, "", ""},
      {"header form ending after its last transaction", "!Type:Bank\nD01/15/2025\nT7\n^\n\n", 1, 0, 7, jan15, "", ""},
      {"doubled minus", Tagged("<STMTTRN><DTPOSTED>20250115<TRNAMT>--5</STMTTRN>"), 1, 1, 0, 0, "", ""},
      {"minus after the digits", "!Type:Bank\nD01/15/2025\nT5-\n^\n", 1, 1, 0, 0, "", ""},
      {"minus after the currency", "!Type:Bank\nD01/15/2025\nT$-5\n^\n", 1, 1, 0, 0, "", ""},
      {"minus before the currency", "!Type:Bank\nD01/15/2025\nT-$5.25\n^\n", 1, 0, -5.25, jan15, "", ""},
      {"transactions left open", Tagged("<STMTTRN><DTPOSTED>20250115<TRNAMT>1<STMTTRN><DTPOSTED>20250115<TRNAMT>2"
                                        "<STMTTRN><DTPOSTED>20250115<TRNAMT>3"),
       3, 0, 1, jan15, "", ""},
      {"lower-case tags", Tagged("<stmttrn><dtposted>20250115<trnamt>4</stmttrn>"), 1, 0, 4, jan15, "", ""},
      {"header form after other lines", "!Option:AutoSwitch\n!TYPE:CCARD\nD1/15/2025\nT1,234.50\nN101\n^\n", 1, 0,
       1234.5, jan15, "101", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankStatementRead result;
    ASSERT_TRUE(Read(c.file, &result));
    EXPECT_EQ(result.read, c.read);
    EXPECT_EQ(result.rejected, c.rejected);
    ASSERT_EQ(static_cast<std::int32_t>(result.lines.size()), c.read - c.rejected);
    EXPECT_EQ(result.log.IsEmpty(), c.rejected == 0);
    if (result.lines.empty()) continue;
    EXPECT_DOUBLE_EQ(result.lines[0].amount, c.amount);
    EXPECT_EQ(result.lines[0].date, c.date);
    EXPECT_STREQ(result.lines[0].number.c_str(), c.number);
    EXPECT_STREQ(result.lines[0].text.c_str(), c.text);
  }
}

TEST_F(StatementFilesTest, FilesOfNeitherFormAreRefused) {
  for (const std::string& file : {std::string("Date,Amount\n01/15/2025,12.50\n"),
                                 std::string("!Type:Invoice\nD01/15/2025\nT1\n^\n"), std::string("<HTML><BODY>"),
                                 std::string("")}) {
    BankStatementRead result;
    EXPECT_FALSE(Read(file, &result)) << file;
    EXPECT_TRUE(result.lines.empty());
  }
}

std::vector<std::vector<std::string>> Rows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) row.push_back(field);
    if (!line.empty() && line.back() == '\t') row.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Both forms with LF and CR LF line ends, values with and without closing
// tags, dates with time parts, amounts with a decimal comma, long numbers
// and payees, missing amounts and faulty dates.
TEST_F(StatementFilesTest, FilesOfAnIndependentWriterGiveTheirLinesRejectionsAndLog) {
  const std::string command = PythonCommand() + " " ZORV_TEST_SOURCE_DIR "/write_statement_cases.py " + folder_.Path();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream cases(folder_.Native("cases.txt"));
  std::string name;
  int count = 0;
  while (cases >> name) {
    SCOPED_TRACE(name);
    ++count;
    BankStatementRead result;
    const std::string path = folder_.Native(name + ".stm");
    ASSERT_TRUE(BankStatement_ReadFile(path.c_str(), &result));
    EXPECT_EQ(result.tagForm, name.rfind("tag", 0) == 0);
    std::size_t line = 0;
    std::vector<std::string> logLines;
    for (const auto& row : Rows(folder_.Native(name + ".expected"))) {
      if (row[0] == "L") {
        ASSERT_LT(line, result.lines.size());
        const StatementLine& l = result.lines[line++];
        EXPECT_EQ(std::lround(l.amount * 100), std::stol(row[1])) << line;
        EXPECT_EQ(l.date, DayNumberOf(std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4]))) << line;
        EXPECT_EQ(std::string(l.number.c_str()), row[5]) << line;
        EXPECT_EQ(std::string(l.text.c_str()), row[6]) << line;
      } else if (row[0] == "R") {
        logLines.push_back(Padded(row[1], 12) + Padded(row[2], 15) + Padded(row[3], 55) + Padded(row[4], 12));
      } else {
        EXPECT_EQ(result.read, std::stoi(row[1]));
        EXPECT_EQ(result.rejected, std::stoi(row[2]));
      }
    }
    EXPECT_EQ(line, result.lines.size());
    std::string log(result.log.c_str());
    for (const std::string& entry : logLines) {
      const std::size_t at = log.find("\r\n" + entry + "\r\n");
      ASSERT_NE(at, std::string::npos) << entry;
      log = log.substr(at + entry.size() + 2);
    }
    EXPECT_EQ(result.log.IsEmpty(), logLines.empty());
  }
  EXPECT_EQ(count, 12);
}

}  // namespace
