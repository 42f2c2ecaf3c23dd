// Report export: cell texts made safe for the file's readers, cells placed
// in their delimited columns with lines that grow, and whole reports
// exported to comma- and tab-separated text, HTML and fixed-column text,
// read back with Python's own csv and html.parser modules.
#include "reports/engine/report_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../services/python_run.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "report_format_words.h"
#include "report_resources.h"
#include "reports/engine/replacing_file.h"
#include "reports/engine/report_values.h"
#include "reports/list/report_commands.h"
#include "reports/fields/report_request.h"
#include "temp_folder.h"

namespace {

using reporttest::FormatWords;
using reporttest::ItemWords;
using reporttest::SectionWords;

TEST(ReportExportCells, TextsAreMadeSafeForTheirFile) {
  struct Case {
    const char* text;
    std::int32_t sink;
    bool number;
    const char* want;
  } cases[] = {
      {"  plain  ", kSinkCommas, false, "plain"},
      {"   ", kSinkCommas, false, ""},
      {"Smith, John", kSinkCommas, false, "\"Smith, John\""},
      {"12\" pipe", kSinkCommas, false, "\"12\"\" pipe\""},
      {"two\r\nlines", kSinkCommas, false, "\"two\r\nlines\""},
      {"two\r\nlines", kSinkTabs, false, "two  lines"},
      {"a\tb", kSinkTabs, false, "a b"},
      {"a\tb", kSinkCommas, false, "a b"},
      {"\tlead", kSinkTabs, false, "lead"},
      {"Smith, John", kSinkTabs, false, "Smith, John"},
      {"=1+2", kSinkCommas, false, "'=1+2"},
      {"=SUM(A1,B2)", kSinkCommas, false, "\"'=SUM(A1,B2)\""},
      {"+44 20", kSinkTabs, false, "'+44 20"},
      {"@cmd", kSinkHtml, false, "'@cmd"},
      {"-abc", kSinkTabs, false, "'-abc"},
      {"  =padded", kSinkTabs, false, "'=padded"},
      {"-12.50", kSinkCommas, true, "-12.50"},
      {"-1,234.50", kSinkCommas, true, "\"-1,234.50\""},
      {"a=b", kSinkCommas, false, "a=b"},
  };
  for (const Case& c : cases) EXPECT_EQ(DelimitedCellText(c.text, c.sink, c.number), c.want) << c.text;
}

TEST(ReportExportCells, CellsFindTheirColumnAndLinesGrow) {
  ReportLineBuffer buffer{kSinkTabs};
  buffer.lines.resize(kSectionLines);
  PlaceDelimitedCell("X", &buffer, 1, 4, false);
  EXPECT_EQ(buffer.lines[0], "\t\t\tX") << "three tabs before cell 4 of an empty line";
  PlaceDelimitedCell("A", &buffer, 1, 1, false);
  PlaceDelimitedCell("B", &buffer, 1, 3, false);
  PlaceDelimitedCell("C", &buffer, 1, 3, false);
  EXPECT_EQ(buffer.lines[0], "A\t\tCB\tX") << "a second text goes before the first";
  EXPECT_EQ(buffer.height, 1);
  PlaceDelimitedCell("", &buffer, 2, 1, false);
  PlaceDelimitedCell("zero", &buffer, 0, 1, false);
  PlaceDelimitedCell("fifty", &buffer, 50, 1, false);
  EXPECT_EQ(buffer.height, 1) << "empty texts and lines outside 1 to 49 place nothing";
  const std::string wide(1400, 'w');
  PlaceDelimitedCell(wide, &buffer, 49, 1, false);
  PlaceDelimitedCell(wide, &buffer, 49, 2, false);
  EXPECT_EQ(buffer.lines[48], wide + "\t" + wide) << "nothing is cut at 1499 characters";
  EXPECT_EQ(buffer.height, 49);
}

TEST(ReportExportCells, LinesTakeTheFilesForm) {
  EXPECT_EQ(ExportLineText("a\t\"b,c\"\t", kSinkCommas, false), "a,\"b,c\",\r\n");
  EXPECT_EQ(ExportLineText("a\tb", kSinkTabs, false), "a\tb\r\n");
  EXPECT_EQ(ExportLineText("  Cash   10.00    ", kSinkText, false), "  Cash   10.00\r\n");
  EXPECT_EQ(ExportLineText("     ", kSinkText, false), "\r\n");
  EXPECT_EQ(ExportLineText("<b>\tR&D \"x\"", kSinkHtml, false),
            "<TR><TD>&lt;b&gt;</TD><TD>R&amp;D &quot;x&quot;</TD></TR>\r\n");
  EXPECT_EQ(ExportLineText("Name", kSinkHtml, true), "<TR><TD><B>Name</B></TD></TR>\r\n");
  EXPECT_EQ(HtmlExportHeader("P&L <draft>"), "<HTML><HEAD><TITLE>P&amp;L &lt;draft&gt;</TITLE></HEAD><BODY><TABLE>\r\n");
}

TEST(ReportExportCells, TheFormatDialogPreselectsTheDestinationsChoice) {
  struct Case {
    std::int32_t destination;
    bool noPdf;
    std::int16_t item;
  } cases[] = {
      {kDestinationText, false, 5}, {kDestinationCommas, false, 4}, {kDestinationHtml, false, 6},
      {kDestinationPdf, false, 7},  {kDestinationTabs, false, 3},   {kDestinationScreen, false, 3},
      {kDestinationPdf, true, 3},   {kDestinationSpreadsheet, false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportFormatItem(c.destination, c.noPdf), c.item) << c.destination;
    if (c.item != 3) {
      EXPECT_EQ(ExportFormatDestination(c.item), c.destination);
    }
  }
  EXPECT_EQ(ExportFormatDestination(3), kDestinationTabs);
}

// --- Whole reports -------------------------------------------------------------

constexpr int kList = 460;
constexpr int kName = 48 * 525 + 400;
constexpr int kAmount = kName + 1;
constexpr int kMoney = kName + 2;
constexpr int kHeading = kName + 4;

struct Row {
  std::string name;
  double amount;
};
std::map<std::int32_t, Row> gRows;

void WriteText(const std::string& text, char* out) { std::snprintf(out, kReportValueSize, "%s", text.c_str()); }
void NameField(std::int32_t id, char* out) { WriteText(gRows[id].name, out); }
void HeadingField(std::int32_t, char* out) { WriteText("Name", out); }
void AmountField(std::int32_t id, char* out) { std::memcpy(out, &gRows[id].amount, 8); }
void MoneyField(std::int32_t id, char* out) {
  const double money = -10 * gRows[id].amount;
  std::memcpy(out, &money, 8);
}
void BuildRows(std::int16_t n) {
  for (const auto& [id, row] : gRows) AppendToRecordList(n, id);
}

ItemWords Field(int field, int x, int width, int delimited, int justify = kJustifyLeft) {
  ItemWords item;
  item.field = field;
  item.x = x;
  item.width = width;
  item.delimited = delimited;
  item.justify = justify;
  item.column = 0;
  item.flags = kItemShown;
  return item;
}

class ReportExports : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocFieldTables();
    RegisterComputedField(kName, NameField, 0, kFormatText, 20, 0);
    RegisterComputedField(kAmount, AmountField, 0, 9, 12, 2);
    RegisterComputedField(kMoney, MoneyField, 0, kFormatMoney, 14, 2);
    RegisterComputedField(kHeading, HeadingField, 0, kFormatText, 10, 0);
    SetRecordListCase(kList, BuildRows);
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = kList;
    saved_ = LocalNumberFormat;
    GetIntlSettings();
    LocalNumberFormat.groupSize = 3;
    LocalNumberFormat.thousandsSeparator = ",";
    LocalNumberFormat.decimalSeparator = ".";
    LocalNumberFormat.leadingZero = 1;
    gRows = {{1, {"Smith, John", 1234.5}}, {2, {"=HYPERLINK(\"x\")", -20}}, {3, {"Tab\there", 0.25}},
             {4, {"<Acme & Sons>", 7}}};
  }
  void TearDown() override {
    SetRecordListCase(kList, nullptr);
    FreeRecordList(kList);
    FreeFieldTables();
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    DestroyIntlSettings();
    LocalNumberFormat = saved_;
    ProgramFailureFlag = 0;
  }

  // Loads the statement-like format, with a money column when asked, and
  // exports it; the run's answer.
  std::int32_t Export(std::int32_t destination, const std::string& path, bool money = false) {
    FormatWords f;
    f.criteria.clear();
    f.sorts.clear();
    f.linkKinds.clear();
    f.sections = {SectionWords{kSectionColumnHeadings, 0, 0, 0, 1, {Field(kHeading, 1, 10, 1)}},
                  SectionWords{kSectionDetail, 0, 0, 0, 1,
                               {Field(kName, 1, 20, 1), Field(kAmount, 30, 12, 2, kJustifyRight)}},
                  SectionWords{kSectionReportFooter, 0, 0, 0, 1, {}}};
    if (money) f.sections[1].items.push_back(Field(kMoney, 43, 14, 3, kJustifyRight));
    f.sections[2].items.clear();
    reporttest::ReportResources resources("'RInd' 9000 \"Report\" 0 \"\" 0 0 1 17 \"\" end\n" + reporttest::Source(f));
    EXPECT_TRUE(resources.compiled());
    LoadReportFormat(0);
    EXPECT_EQ(ProgramFailureFlag, 0);
    return ExportReportToFile(destination, path, "Customers & <Balances>");
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  NumberFormat saved_;
  TempFolder folder_;
};

// The cells Python reads from each form.
const char* kPrintRows = R"(
import csv, sys
from html.parser import HTMLParser
kind, path = sys.argv[1], sys.argv[2]
if kind == 'html':
    class Rows(HTMLParser):
        def __init__(self):
            super().__init__(); self.rows = []; self.cell = None; self.title = ''; self.where = ''
        def handle_starttag(self, tag, attrs):
            self.where = tag
            if tag == 'tr': self.rows.append([])
            if tag == 'td': self.cell = ''
        def handle_endtag(self, tag):
            if tag == 'td': self.rows[-1].append(self.cell); self.cell = None
        def handle_data(self, data):
            if self.where == 'title': self.title += data
            if self.cell is not None: self.cell += data
    parser = Rows(); parser.feed(open(path, newline='').read()); parser.close()
    print(parser.title)
    rows = parser.rows
else:
    rows = list(csv.reader(open(path, newline=''), delimiter=',' if kind == 'csv' else '\t',
                           quoting=csv.QUOTE_MINIMAL if kind == 'csv' else csv.QUOTE_NONE))
for row in rows: print('|'.join(row))
)";

TEST_F(ReportExports, WholeReportsReadBackInPython) {
  struct Case {
    std::int32_t destination;
    const char* kind;
    const char* want;
  } cases[] = {
      {kDestinationCommas, "csv",
       "Name\nSmith, John|1234.50\n'=HYPERLINK(\"x\")|-20.00\nTab here|0.25\n<Acme & Sons>|7.00\n\n"},
      {kDestinationTabs, "tab",
       "Name\nSmith, John|1234.50\n'=HYPERLINK(\"x\")|-20.00\nTab here|0.25\n<Acme & Sons>|7.00\n\n"},
      {kDestinationHtml, "html",
       "Customers & <Balances>\nName\nSmith, John|1,234.50\n'=HYPERLINK(\"x\")|-20.00\nTab here|0.25\n"
       "<Acme & Sons>|7.00\n\n"},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.Native(std::string("out.") + c.kind);
    ASSERT_EQ(Export(c.destination, path), 0) << c.kind;
    EXPECT_EQ(RunPython(kPrintRows, {c.kind, path}), c.want) << c.kind << "\n" << Read(path);
  }
  const std::string html = Read(folder_.Native("out.html"));
  EXPECT_NE(html.find("<TR><TD><B>Name</B></TD></TR>\r\n"), std::string::npos) << "headings in bold";
  // The empty footer line is a row of one empty cell, as in the other forms.
  EXPECT_NE(html.find("<TR><TD></TD></TR>\r\n</TABLE>"), std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 22), "</TABLE></BODY></HTML>");
}

// A spreadsheet takes each amount of a tab or comma file as the number it is.
const char* kPrintNumbers = R"(
import csv, sys
kind, path = sys.argv[1], sys.argv[2]
rows = list(csv.reader(open(path, newline=''), delimiter=',' if kind == 'csv' else '\t'))
for row in rows[1:]:
    if len(row) == 3: print(round(float(row[1]) * 100), round(float(row[2]) * 100))
)";

TEST_F(ReportExports, SpreadsheetFilesHoldAmountsAsNumbers) {
  gRows[5] = {"Large", -8938.44};
  gRows[6] = {"Tiny", -0.001};
  std::string want;
  for (const auto& [id, row] : gRows) {
    want += std::to_string(std::llround(row.amount * 100)) + " " + std::to_string(std::llround(-10 * row.amount * 100)) + "\n";
  }
  for (const auto& [destination, kind] : {std::pair{kDestinationCommas, "csv"}, std::pair{kDestinationTabs, "tab"}}) {
    const std::string path = folder_.Native(std::string("numbers.") + kind);
    ASSERT_EQ(Export(destination, path, true), 0) << kind;
    EXPECT_EQ(RunPython(kPrintNumbers, {kind, path}), want) << kind << "\n" << Read(path);
    EXPECT_EQ(Read(path).find('$'), std::string::npos) << kind << "\n" << Read(path);
  }
}

TEST_F(ReportExports, FixedColumnTextKeepsTheLayout) {
  const std::string path = folder_.Native("out.txt");
  ASSERT_EQ(Export(kDestinationText, path), 0);
  // The engine's own layout, each line cut after its last character.
  EXPECT_EQ(Read(path), "Name\r\nSmith, John           1,234.50\r\n=HYPERLINK(\"x\")         -20.00\r\n"
                        "Tab\there                  0.25\r\n<Acme & Sons>             7.00\r\n\r\n");
}

TEST_F(ReportExports, AFailedRunLeavesTheOldFile) {
  const std::string path = folder_.Native("out.csv");
  ASSERT_EQ(ReplaceFileWith(path, "old", 3), 0);
  gRows.clear();
  EXPECT_EQ(Export(kDestinationCommas, path), -1) << "an empty report fails";
  EXPECT_EQ(Read(path), "old");
  ProgramFailureFlag = 0;
  EXPECT_NE(Export(kDestinationCommas, folder_.Native("missing/out.csv")), 0);
}

}  // namespace
