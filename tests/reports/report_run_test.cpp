// The report body over a small record list of computed fields: sections in
// order with and without groups, group footers for the group's last record,
// totals that add exactly the values the rows showed, page breaks 20 units
// before the page end with the page-top sections printed again, and the
// preview's cells.
#include "reports/engine/report_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "report_format_words.h"
#include "report_resources.h"
#include "reports/engine/report_values.h"
#include "reports/preview/preview_rows.h"
#include "reports/fields/heading_fields.h"
#include "reports/fields/report_request.h"

namespace {

using reporttest::FormatWords;
using reporttest::ItemWords;
using reporttest::SectionWords;

constexpr int kList = 460;
constexpr int kName = 48 * 525 + 400;
constexpr int kAmount = kName + 1;
constexpr int kGroup = kName + 2;
constexpr int kCounter = kName + 3;
constexpr int kHeading = kName + 4;
constexpr int kPage = kName + 5;

struct Row {
  std::string name;
  double amount;
  std::string group;
};
std::map<std::int32_t, Row> gRows;
int gCounterCalls = 0;

void WriteText(const std::string& text, char* out) { std::snprintf(out, kReportValueSize, "%s", text.c_str()); }
void NameField(std::int32_t id, char* out) { WriteText(gRows[id].name, out); }
void GroupField(std::int32_t id, char* out) { WriteText(gRows[id].group, out); }
void HeadingField(std::int32_t, char* out) { WriteText("Heading", out); }
void AmountField(std::int32_t id, char* out) { std::memcpy(out, &gRows[id].amount, 8); }
// A field with state: each call gives the next whole number.
void CounterField(std::int32_t, char* out) {
  const double value = ++gCounterCalls;
  std::memcpy(out, &value, 8);
}
void BuildRows(std::int16_t n) {
  for (const auto& [id, row] : gRows) AppendToRecordList(n, id);
}

struct Emitted {
  std::vector<std::string> lines;
  bool body;
};
std::vector<Emitted> gEmitted;
int gPageBreaks = 0;

std::string RightTrimmed(const std::string& line) {
  const std::size_t end = line.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

void KeepText(const ReportLineBuffer& buffer, bool body) {
  Emitted e{{}, body};
  for (int i = 0; i < buffer.height; ++i) e.lines.push_back(RightTrimmed(buffer.lines[i]));
  gEmitted.push_back(e);
}
void KeepCells(const ReportLineBuffer& buffer, bool body) {
  Emitted e{{}, body};
  for (int line = 0; line < buffer.height; ++line) {
    std::string text;
    for (int c = 0; c < kPreviewCellsPerLine; ++c) {
      const PreviewCell& cell = buffer.cells[line * kPreviewCellsPerLine + c];
      if (cell.cellNumber != 0) text += "[" + std::to_string(cell.cellNumber) + ":" + cell.text + "]";
    }
    e.lines.push_back(text);
  }
  gEmitted.push_back(e);
}
// A detail line: the name at column 1 and the amount ending at column 20.
std::string R(const std::string& name, const std::string& amount) {
  return "B " + name + std::string(20 - name.size() - amount.size(), ' ') + amount;
}

void CountPageBreak(void*) {
  ++gPageBreaks;
  gEmitted.push_back({{"--page--"}, false});
}

ItemWords Field(int field, int x, int width, int justify = kJustifyLeft, unsigned flags = 0, int column = 0) {
  ItemWords item;
  item.field = field;
  item.x = x;
  item.width = width;
  item.justify = justify;
  item.column = column;
  item.flags = kItemShown | flags;
  return item;
}

class ReportRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocFieldTables();
    RegisterComputedField(kName, NameField, 0, kFormatText, 10, 0);
    RegisterComputedField(kAmount, AmountField, 0, 9, 10, 2);
    RegisterComputedField(kGroup, GroupField, 0, kFormatText, 6, 0);
    RegisterComputedField(kCounter, CounterField, 0, 9, 6, 0);
    RegisterComputedField(kHeading, HeadingField, 0, kFormatText, 10, 0);
    RegisterComputedField(kPage, PageNumberHeadingField, 0, kFormatText, 9, 0);
    SetRecordListCase(kList, BuildRows);
    gEmitted.clear();
    gPageBreaks = 0;
    gCounterCalls = 0;
    CurrentReportRun = ReportRun{};
    CurrentReportRun.lineSink = KeepText;
    CurrentReportRun.pageBreak = CountPageBreak;
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = kList;
    saved_ = LocalNumberFormat;
    GetIntlSettings();  // made now, so that it does not reset the format below
    LocalNumberFormat.groupSize = 3;
    LocalNumberFormat.thousandsSeparator = ",";
    LocalNumberFormat.decimalSeparator = ".";
    LocalNumberFormat.leadingZero = 1;
  }
  void TearDown() override {
    SetRecordListCase(kList, nullptr);
    FreeRecordList(kList);
    FreeFieldTables();
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    // The settings were made while only the fixture's resources were open.
    DestroyIntlSettings();
    LocalNumberFormat = saved_;
  }
  NumberFormat saved_;
  static std::int32_t failed_;
  // Loads the format and runs it; the emitted lines joined, one a line.
  // Further resources the run needs come in moreResources.
  static std::vector<std::string> RunReport(const FormatWords& format, const std::string& moreResources = "") {
    reporttest::ReportResources resources("'RInd' 9000 \"Report\" 0 \"\" 0 0 1 17 \"\" end\n" +
                                          reporttest::Source(format) + moreResources);
    EXPECT_TRUE(resources.compiled());
    LoadReportFormat(0);
    EXPECT_EQ(ProgramFailureFlag, 0);
    Report_Generate(nullptr);
    failed_ = ProgramFailureFlag;
    std::vector<std::string> out;
    for (const Emitted& e : gEmitted) {
      for (const std::string& line : e.lines) out.push_back((e.body ? "B " : "H ") + line);
    }
    return out;
  }
  static FormatWords Statement() {
    FormatWords f;
    f.criteria.clear();
    f.sorts.clear();
    f.linkKinds.clear();
    f.sections = {SectionWords{kSectionPageHeader, 0, 0, 0, 1, {Field(kHeading, 1, 10)}},
                  SectionWords{kSectionColumnHeadings, 0, 0, 0, 1, {Field(kHeading, 3, 10)}},
                  SectionWords{kSectionDetail, 0, 0, 0, 1,
                               {Field(kName, 1, 10), Field(kAmount, 20, 10, kJustifyRight)}},
                  SectionWords{kSectionReportFooter, 0, 0, 0, 1,
                               {Field(kName, 1, 10), Field(kAmount, 20, 10, kJustifyRight, kItemAccumulated)}}};
    return f;
  }
};

std::int32_t ReportRuns::failed_ = 0;

TEST_F(ReportRuns, OneFooterWithoutSortLevels) {
  gRows = {{1, {"Cash", 10, "A"}}, {2, {"Stock", 20.5, "A"}}, {3, {"Debtors", 30, "B"}}};
  const std::vector<std::string> want = {"H Heading",          "H   Heading",          R("Cash", "10.00"),
                                         R("Stock", "20.50"), R("Debtors", "30.00"), R("Debtors", "60.50"),
                                         "H --page--"};
  EXPECT_EQ(RunReport(Statement()), want);
  EXPECT_EQ(gPageBreaks, 1);
  EXPECT_EQ(RecordListCount(kList), 0) << "lists from 332 up are freed after the run";
}

TEST_F(ReportRuns, GroupsPrintHeadersAndFootersWithSubtotals) {
  gRows = {{1, {"Cash", 1, "B"}}, {2, {"Stock", 2, "A"}}, {3, {"Debtors", 4, "B"}}, {4, {"Loan", 8, "A"}}};
  FormatWords f = Statement();
  f.sorts = {{kGroup, 2, 4}};
  f.sections.insert(f.sections.begin() + 2, SectionWords{5, 0, 0, 0, 1, {Field(kGroup, 1, 6)}});
  f.sections.insert(f.sections.begin() + 4,
                    SectionWords{kSectionSubtotals, 0, 0, 0, 1,
                                 {Field(kGroup, 1, 6), Field(kAmount, 20, 10, kJustifyRight, kItemAccumulated)}});
  const std::vector<std::string> want = {"H Heading",        "H   Heading",         "B A",
                                         R("Stock", "2.00"), R("Loan", "8.00"),    R("A", "10.00"),
                                         "B B",              R("Cash", "1.00"),    R("Debtors", "4.00"),
                                         R("B", "5.00"),     R("Debtors", "15.00"), "H --page--"};
  EXPECT_EQ(RunReport(f), want);
}

TEST_F(ReportRuns, TotalsAddTheValuesTheRowsShowed) {
  gRows = {{1, {"a", 0, ""}}, {2, {"b", 0, ""}}, {3, {"c", 0, ""}}, {4, {"d", 0, ""}}};
  FormatWords f;
  f.criteria.clear();
  f.sorts.clear();
  f.linkKinds.clear();
  f.sections = {SectionWords{kSectionDetail, 0, 0, 0, 1, {Field(kCounter, 10, 6, kJustifyRight)}},
                SectionWords{kSectionReportFooter, 0, 0, 0, 1,
                             {Field(kCounter, 10, 6, kJustifyRight, kItemAccumulated)}}};
  const std::string pad(8, ' ');
  const std::vector<std::string> want = {"B  " + pad + "1", "B  " + pad + "2", "B  " + pad + "3", "B  " + pad + "4",
                                         "B " + pad + "10", "H --page--"};
  EXPECT_EQ(RunReport(f), want);
  EXPECT_EQ(gCounterCalls, 4) << "one call per row";
}

TEST_F(ReportRuns, PagesBreakTwentyUnitsBeforeTheEnd) {
  for (int i = 1; i <= 7; ++i) gRows[i] = {"R" + std::to_string(i), static_cast<double>(i), ""};
  CurrentReportRun.pageHeight = 26;
  const std::vector<std::string> got = RunReport(Statement());
  const std::vector<std::string> want = {
      "H Heading", "H   Heading", R("R1", "1.00"), R("R2", "2.00"), R("R3", "3.00"), "H --page--",
      "H Heading", "H   Heading", R("R4", "4.00"), R("R5", "5.00"), R("R6", "6.00"), "H --page--",
      "H Heading", "H   Heading", R("R7", "7.00"), R("R7", "28.00"), "H --page--"};
  EXPECT_EQ(got, want);
}

TEST_F(ReportRuns, ThePageFieldNumbersEachPageAndEachRunStartsAtOne) {
  // The page field's wording is item 8 of the formatting texts.
  std::string pageText = "\n'STR#' 20056\n";
  for (int item = 1; item < 8; ++item) pageText += "  text: \"\"\n";
  pageText += "  text: \"Page ^0\"\nend\n";
  gRows.clear();
  for (int i = 1; i <= 4; ++i) gRows[i] = {"R" + std::to_string(i), static_cast<double>(i), ""};
  CurrentReportRun.pageHeight = 26;
  FormatWords f = Statement();
  f.sections[0] = SectionWords{kSectionPageHeader, 0, 0, 0, 1, {Field(kPage, 1, 9)}};
  auto pageLines = [&] {
    std::vector<std::string> pages;
    for (const std::string& line : RunReport(f, pageText)) {
      if (line.rfind("H Page", 0) == 0) pages.push_back(line);
    }
    return pages;
  };
  const std::vector<std::string> want = {"H Page 1", "H Page 2"};
  EXPECT_EQ(pageLines(), want);
  gEmitted.clear();
  EXPECT_EQ(pageLines(), want) << "the next run starts again at page 1";
}

TEST_F(ReportRuns, PreviewCellsByFormatCell) {
  gRows = {{1, {"Cash", 10, ""}}};
  CurrentReportRun.sinkKind = kSinkPreview;
  CurrentReportRun.lineSink = KeepCells;
  const std::vector<std::string> got = RunReport(Statement());
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[2], "B [3:Cash][4:10.00]");
  EXPECT_EQ(got[3], "B [5:Cash][6:10.00]");
}

TEST_F(ReportRuns, ScreenReportRowsGoToTheRowFile) {
  gRows = {{1, {"Cash", 10, ""}}, {2, {"Stock", 5, ""}}};
  CurrentReportRun.sinkKind = kSinkPreview;
  CurrentReportRun.lineSink = RowFile_WriteLines;
  CurrentReportRun.bodyStart = RowFile_StartBody;
  RunReport(Statement());
  ASSERT_TRUE(RowFile_LoadPageHeader());
  EXPECT_EQ(PreviewRows.pageHeaderRowCount, 2);
  EXPECT_EQ(PreviewRows.totalRows, 5);
  PreviewRows_ShowRows(0, 10);
  ASSERT_NE(PreviewRows_BodyRow(2), nullptr);
  ASSERT_EQ(PreviewRows_BodyRow(2)->cells.size(), 2u);
  EXPECT_EQ(PreviewRows_BodyRow(2)->cells[1].text, "15.00");
  PreviewRows_Free();
}

TEST_F(ReportRuns, EmptyListIsRefused) {
  gRows.clear();
  RunReport(Statement());
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(gEmitted.empty());
  EXPECT_TRUE(LoadedReportFormat.sections.empty());
}

// A reset blanks what was written, however far along the line, and a
// shorter text placed after it shows alone.
TEST(FixedText, AResetBlanksTheWrittenLinesForTheNextSection) {
  ReportLineBuffer buffer{kSinkText};
  ResetLineBuffer(&buffer);
  PlaceFixedText("a long memo", &buffer, 2, 1400, kJustifyLeft, 0);
  PlaceFixedText("12.50", &buffer, 2, 10, kJustifyRight, 0);
  ResetLineBuffer(&buffer);
  EXPECT_EQ(RightTrimmed(buffer.lines[1]), "");
  EXPECT_EQ(buffer.lines[1].size(), static_cast<std::size_t>(kFixedLineWidth));
  PlaceFixedText("x", &buffer, 2, 3, kJustifyLeft, 0);
  EXPECT_EQ(RightTrimmed(buffer.lines[1]), "  x");
  EXPECT_EQ(buffer.height, 2);
}

// The written text the screen and the pages collect is the whole line
// trimmed, however the writes and resets of its sections fell.
TEST(FixedText, TheWrittenTextIsTheLineWithoutItsTrailingBlanks) {
  ReportLineBuffer buffer{kSinkText};
  ResetLineBuffer(&buffer);
  PlaceFixedText("memo  ", &buffer, 1, 20, kJustifyLeft, 0);
  PlaceFixedText("12.50", &buffer, 1, 10, kJustifyRight, 0);
  PlaceFixedText("   ", &buffer, 3, 1, kJustifyLeft, 0);
  PlaceFixedText("end", &buffer, 4, kFixedLineWidth - 3, kJustifyLeft, 0);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WrittenLineText(buffer, i), RightTrimmed(buffer.lines[i])) << round << " " << i;
    ResetLineBuffer(&buffer);
    PlaceFixedText("x ", &buffer, 1, 2, kJustifyLeft, 0);
  }
  EXPECT_EQ(WrittenLineText(buffer, 0), " x");
}

TEST(FixedText, PlacesWithinLinesOneToFortyNine) {
  struct Case {
    int line, anchor, justify, left;
    const char* text;
    int wantLine;
    std::string want;
  } cases[] = {
      {1, 5, kJustifyLeft, 0, "abc", 1, "    abc"},
      {2, 5, kJustifyRight, 0, "abc", 2, " abc"},
      {3, 5, kJustifyCentre, 0, "abcd", 3, "  abcd"},
      {1, 2, kJustifyRight, 0, "abcd", 1, "d"},
      {1, 5, kJustifyDecimal, 2, "12.50", 1, "  12.50"},
      {49, 1, kJustifyLeft, 0, "x", 49, "x"},
      {0, 1, kJustifyLeft, 0, "x", -1, ""},
      {50, 1, kJustifyLeft, 0, "x", -1, ""},
      {-3, 1, kJustifyLeft, 0, "x", -1, ""},
  };
  for (const Case& c : cases) {
    ReportLineBuffer buffer{kSinkText};
    ResetLineBuffer(&buffer);
    PlaceFixedText(c.text, &buffer, c.line, c.anchor, c.justify, c.left);
    for (int i = 0; i < kSectionLines; ++i) {
      const std::string want = i + 1 == c.wantLine ? c.want : "";
      EXPECT_EQ(RightTrimmed(buffer.lines[i]), want) << c.line << " " << c.text << " line " << i + 1;
    }
    EXPECT_EQ(buffer.height, c.wantLine < 0 ? 0 : c.wantLine);
    ReportLineBuffer preview{kSinkPreview};
    ResetLineBuffer(&preview);
    SetPreviewCell(c.text, &preview, c.line, 0, 0);
    EXPECT_EQ(preview.height, c.wantLine < 0 ? 0 : c.wantLine) << c.line;
  }
}

}  // namespace
