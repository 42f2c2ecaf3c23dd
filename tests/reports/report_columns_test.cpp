// The report's columns as the user arranges them: a run with columns
// hidden and moved at random gives the lines a model written apart lays
// out (the shown columns side by side in the user's order, hidden ones
// neither shown nor totalled); a user's table brought up to date with a
// format keeps the user's order; a saved custom report runs with the
// columns it was saved with.
#include "reports/engine/report_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "report_format_words.h"
#include "report_resources.h"
#include "reports/engine/report_run.h"
#include "reports/engine/report_values.h"
#include "reports/fields/report_request.h"
#include "reports/customise/report_option_setup.h"
#include "reports/list/report_contexts.h"
#include "reports/preview/preview_columns.h"
#include "reports/list/saved_custom_reports.h"
#include "temp_folder.h"

namespace {

using reporttest::FormatWords;
using reporttest::ItemWords;
using reporttest::SectionWords;

constexpr int kList = 461;
constexpr int kFirstField = 48 * 525 + 410;
constexpr int kAmountField = kFirstField + 3;
constexpr int kColumns = 4;
// The widths of columns 1 to 4; the last is an amount, right-justified.
constexpr int kWidths[kColumns] = {6, 8, 5, 10};

std::map<std::int32_t, std::vector<std::string>> gTexts;
std::map<std::int32_t, double> gAmounts;
std::vector<std::string> gLines;

template <int C>
void TextField(std::int32_t id, char* out) {
  std::snprintf(out, kReportValueSize, "%s", gTexts[id][C].c_str());
}
void AmountField(std::int32_t id, char* out) { std::memcpy(out, &gAmounts[id], 8); }
void BuildRows(std::int16_t n) {
  for (const auto& [id, texts] : gTexts) AppendToRecordList(n, id);
}
void KeepLines(const ReportLineBuffer& buffer, bool) {
  for (int i = 0; i < buffer.height; ++i) {
    const std::string& line = buffer.lines[i];
    const std::size_t end = line.find_last_not_of(' ');
    gLines.push_back(end == std::string::npos ? std::string() : line.substr(0, end + 1));
  }
}

ItemWords Item(int column, int x, unsigned flags = 0) {
  ItemWords item;
  item.column = column;
  item.field = column == kColumns ? kAmountField : kFirstField + column - 1;
  item.x = x;
  item.width = kWidths[column - 1];
  item.delimited = column;
  item.justify = column == kColumns ? kJustifyRight : kJustifyLeft;
  item.flags = kItemShown | flags;
  return item;
}

// A detail line of the four columns at their own places and a footer with
// the amounts' total.
FormatWords Ledger() {
  FormatWords f;
  f.criteria.clear();
  f.sorts.clear();
  f.linkKinds.clear();
  SectionWords detail{kSectionDetail, 0, 0, 0, 1, {}};
  int x = 1;
  for (int c = 1; c <= kColumns; ++c) {
    detail.items.push_back(Item(c, x));
    x += kWidths[c - 1] + 1;
  }
  SectionWords footer{kSectionReportFooter, 0, 0, 0, 1, {Item(kColumns, x - kWidths[kColumns - 1] - 1, kItemAccumulated)}};
  f.sections = {detail, footer};
  return f;
}

const char* kCatalogue =
    "'RInd' 9000 \"Report\" 0 \"\" 0 0 1 17 \"\" end\n"
    "'STR#' 20055 \"\" \"\" \"missing ^0\" \"\" \"barred\" \"damaged ^0\" end\n";

// The model: the shown columns one after another from position 1, each
// as wide as its width and one blank apart, in the table's order.
struct Arrangement {
  std::vector<int> order;  // column numbers
  std::vector<bool> shown;  // by column number - 1
};

std::string Placed(std::string line, const std::string& text, int start) {
  if (line.size() < static_cast<std::size_t>(start - 1 + text.size())) line.resize(start - 1 + text.size(), ' ');
  line.replace(static_cast<std::size_t>(start - 1), text.size(), text);
  return line;
}

std::string ModelLine(const Arrangement& a, const std::vector<std::string>& cells) {
  std::string line;
  int x = 1;
  for (int column : a.order) {
    if (!a.shown[column - 1]) continue;
    const int width = kWidths[column - 1];
    const std::string text = cells[column - 1].substr(0, width);
    if (!text.empty()) line = Placed(line, text, column == kColumns ? x + width - static_cast<int>(text.size()) : x);
    x += width + 1;
  }
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Two decimals with a comma between thousands.
std::string Money(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  for (int at = static_cast<int>(s.find('.')) - 3; at > 0; at -= 3) s.insert(static_cast<std::size_t>(at), ",");
  return s;
}

class ReportColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocFieldTables();
    RegisterComputedField(kFirstField, TextField<0>, 0, kFormatText, kWidths[0], 0);
    RegisterComputedField(kFirstField + 1, TextField<1>, 0, kFormatText, kWidths[1], 0);
    RegisterComputedField(kFirstField + 2, TextField<2>, 0, kFormatText, kWidths[2], 0);
    RegisterComputedField(kAmountField, AmountField, 0, 9, kWidths[3], 2);
    SetRecordListCase(kList, BuildRows);
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = kList;
    saved_ = LocalNumberFormat;
    GetIntlSettings();
    LocalNumberFormat.groupSize = 3;
    LocalNumberFormat.thousandsSeparator = ",";
    LocalNumberFormat.decimalSeparator = ".";
    LocalNumberFormat.leadingZero = 1;
  }
  void TearDown() override {
    SetRecordListCase(kList, nullptr);
    FreeRecordList(kList);
    FreeFieldTables();
    DisposeReportContexts();
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    DestroyIntlSettings();
    LocalNumberFormat = saved_;
  }
  static std::vector<std::string> Run() {
    gLines.clear();
    CurrentReportRun = ReportRun{};
    CurrentReportRun.lineSink = KeepLines;
    CurrentReportRequest.listNumber = kList;
    Report_Generate(nullptr);
    return gLines;
  }
  static ReportColumnTable TableOf(const Arrangement& a) {
    ReportColumnTable table;
    EXPECT_EQ(FormatReportColumns(&table), kColumns);
    ReportColumnTable arranged = table;
    for (std::size_t p = 0; p < a.order.size(); ++p) {
      arranged[p] = table[static_cast<std::size_t>(a.order[p] - 1)];
      arranged[p].visible = a.shown[static_cast<std::size_t>(a.order[p] - 1)] ? 1 : 0;
    }
    return arranged;
  }
  reporttest::ReportResources resources_{std::string(kCatalogue) + reporttest::Source(Ledger())};
  NumberFormat saved_;
};

TEST_F(ReportColumnsTest, TheFormatGivesItsColumnsInNumberOrder) {
  LoadReportFormat(0);
  ASSERT_EQ(ProgramFailureFlag, 0);
  ReportColumnTable table;
  ASSERT_EQ(FormatReportColumns(&table), kColumns);
  for (int c = 0; c < kColumns; ++c) {
    EXPECT_EQ(table[c].columnNumber, c + 1);
    EXPECT_EQ(table[c].fieldId, c + 1 == kColumns ? kAmountField : kFirstField + c);
    EXPECT_EQ(table[c].visible, 1);
    EXPECT_EQ(table[c].width, kWidths[c]);
  }
  EXPECT_EQ(table[kColumns].columnNumber, kColumns + 1);
  EXPECT_EQ(table[kColumns].fieldId, 0);
}

TEST_F(ReportColumnsTest, RunsWithHiddenAndMovedColumnsMatchTheModel) {
  std::mt19937 random(57);
  for (int round = 0; round < 40; ++round) {
    gTexts.clear();
    gAmounts.clear();
    const int rows = 1 + static_cast<int>(random() % 4);
    double total = 0;
    for (int id = 1; id <= rows; ++id) {
      std::vector<std::string> texts;
      for (int c = 0; c < kColumns - 1; ++c) texts.push_back(std::string(1 + random() % 9, static_cast<char>('a' + random() % 26)));
      gTexts[id] = texts;
      gAmounts[id] = static_cast<double>(random() % 100000) / 100;
      total += gAmounts[id];
    }
    Arrangement a{{1, 2, 3, 4}, {}};
    std::shuffle(a.order.begin(), a.order.end(), random);
    for (int c = 0; c < kColumns; ++c) a.shown.push_back(random() % 3 != 0);
    LoadReportFormat(0);
    ASSERT_EQ(ProgramFailureFlag, 0);
    ApplyReportColumns(TableOf(a), kColumns);
    std::vector<std::string> want;
    // A detail line whose every column is hidden is dropped.
    const bool anyShown = std::find(a.shown.begin(), a.shown.end(), true) != a.shown.end();
    for (const auto& [id, texts] : gTexts) {
      if (!anyShown) break;
      std::vector<std::string> cells = texts;
      cells.push_back(Money(gAmounts[id]));
      want.push_back(ModelLine(a, cells));
    }
    // The footer shows the total only in the amount's column.
    want.push_back(ModelLine(a, {"", "", "", Money(total)}));
    EXPECT_EQ(Run(), want) << "round " << round;
  }
}

TEST_F(ReportColumnsTest, DelimitedCellsFollowTheShownOrder) {
  LoadReportFormat(0);
  ApplyReportColumns(TableOf({{4, 2, 1, 3}, {true, true, false, true}}), kColumns);
  std::map<int, int> cellOfColumn;
  for (const ReportItem& item : LoadedReportFormat.sections[0].items) cellOfColumn[item.column] = item.delimitedColumn;
  EXPECT_EQ(cellOfColumn[4], 1);
  EXPECT_EQ(cellOfColumn[2], 2);
  EXPECT_EQ(cellOfColumn[1], 3);
  EXPECT_EQ(LoadedReportFormat.sections[0].items[2].itemFlags & kItemShown, 0u) << "column 3 is hidden";
  EXPECT_NE(LoadedReportFormat.sections[0].items[0].itemFlags & kItemShown, 0u);
  FreeReportFormat();
}

TEST(ReportColumnTables, MergingKeepsTheUsersOrderOfTheColumnsStillUsed) {
  ReportColumnTable format = EmptyColumnTable();
  for (int c = 0; c < 3; ++c) format[c] = {100 + c, 1, static_cast<std::int16_t>(5 + c), static_cast<std::int16_t>(c + 1), 0};
  struct Case {
    const char* what;
    std::vector<ReportColumn> user;
    std::vector<int> order;
    std::vector<int> visible;
  } cases[] = {
      {"moved and hidden", {{0, 0, 0, 3, 0}, {0, 1, 0, 1, 0}, {0, 1, 9, 2, 0}}, {3, 1, 2}, {0, 1, 1}},
      {"a column no longer used goes", {{0, 1, 0, 5, 0}, {0, 0, 0, 2, 0}, {0, 1, 0, 1, 0}, {0, 1, 0, 3, 0}}, {2, 1, 3}, {0, 1, 1}},
      {"a repeated number counts once", {{0, 0, 0, 2, 0}, {0, 1, 0, 2, 0}, {0, 1, 0, 1, 0}}, {2, 1, 3}, {0, 1, 1}},
      {"a missing column comes last as the format has it", {{0, 0, 0, 3, 0}, {0, 0, 0, 1, 0}}, {3, 1, 2}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    ReportColumnTable user = EmptyColumnTable();
    std::copy(c.user.begin(), c.user.end(), user.begin());
    MergeReportColumns(format, 3, &user);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(user[p].columnNumber, c.order[p]) << c.what << " " << p;
      EXPECT_EQ(user[p].visible, c.visible[p]) << c.what << " " << p;
      EXPECT_EQ(user[p].fieldId, 100 + c.order[p] - 1) << c.what;
    }
    EXPECT_EQ(user[3].columnNumber, 4) << c.what;
  }
  ReportColumnTable user = EmptyColumnTable();
  user[0] = {0, 1, 9, 2, 0};
  MergeReportColumns(format, 3, &user);
  EXPECT_EQ(user[0].width, 9) << "a width the user set stays";
  EXPECT_EQ(user[1].columnNumber, 3);
  EXPECT_EQ(user[1].width, 7) << "the others take the format's";
}

TEST(ReportColumnTables, MovingAnEntryShiftsThoseBetween) {
  ReportColumnTable table = EmptyColumnTable();
  MoveColumnEntry(&table, 4, 3, 0);
  EXPECT_EQ((std::vector<int>{table[0].columnNumber, table[1].columnNumber, table[2].columnNumber, table[3].columnNumber}),
            (std::vector<int>{4, 1, 2, 3}));
  MoveColumnEntry(&table, 4, 0, 2);
  EXPECT_EQ((std::vector<int>{table[0].columnNumber, table[1].columnNumber, table[2].columnNumber, table[3].columnNumber}),
            (std::vector<int>{1, 2, 4, 3}));
  MoveColumnEntry(&table, 4, 3, 4);
  EXPECT_EQ(table[3].columnNumber, 3) << "a place past the used columns moves nothing";
}

// Four columns of widths 5, 3, 4 and 6 from margin 2; the second hidden.
// Shown spans: column 1 at [1, 6), column 3 at [7, 11), column 4 at
// [12, 18); doubled centres 7, 18 and 30.
TEST(ReportColumnTables, ADraggedHeadingLandsWhereItsCentreIsLetGo) {
  ReportColumnTable table = EmptyColumnTable();
  const std::int16_t widths[] = {5, 3, 4, 6};
  for (int c = 0; c < 4; ++c) table[c] = {100 + c, static_cast<std::int16_t>(c == 1 ? 0 : 1), widths[c], static_cast<std::int16_t>(c + 1), 0};
  const std::vector<ReportColumnSpan> spans = ShownColumnSpans(table, 4, 2);
  ASSERT_EQ(spans, (std::vector<ReportColumnSpan>{{0, 1, 6}, {2, 7, 11}, {3, 12, 18}}));
  struct Case {
    std::int32_t dragged;
    std::int32_t doubledCentre;
    std::int32_t target;
    std::vector<int> order;  // the table's first four column numbers after the move
  } cases[] = {
      {0, 8, 0, {1, 2, 3, 4}},    // not past the next centre: stays
      {0, 18, 1, {2, 3, 1, 4}},   // on the next centre: takes its place, the hidden one shifts
      {0, 40, 2, {2, 3, 4, 1}},   // past the last: goes last
      {2, 18, 1, {1, 2, 4, 3}},   // back onto the centre before
      {2, 19, 2, {1, 2, 3, 4}},   // just right of it: stays
      {2, -5, 0, {4, 1, 2, 3}},   // past the first: goes first
      {5, 0, 5, {1, 2, 3, 4}},    // no such column
  };
  for (const Case& c : cases) {
    ReportColumnTable moved = table;
    const std::int32_t target = DroppedColumnIndex(spans, c.dragged, c.doubledCentre);
    EXPECT_EQ(target, c.target) << c.dragged << " " << c.doubledCentre;
    EXPECT_EQ(MoveShownColumn(&moved, 4, spans, c.dragged, target), c.target != c.dragged);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(moved[p].columnNumber, c.order[p]) << c.dragged << " " << c.doubledCentre;
  }
}

// The same four columns; a width set on a shown column goes to its table
// entry, held to 0 to 255 characters, and 0 hides the column.
TEST(ReportColumnTables, AWidthSetOnAShownColumnIsHeldAndZeroHidesIt) {
  ReportColumnTable table = EmptyColumnTable();
  const std::int16_t widths[] = {5, 3, 4, 6};
  for (int c = 0; c < 4; ++c) table[c] = {100 + c, static_cast<std::int16_t>(c == 1 ? 0 : 1), widths[c], static_cast<std::int16_t>(c + 1), 0};
  const std::vector<ReportColumnSpan> spans = ShownColumnSpans(table, 4, 2);
  struct Case {
    std::int32_t shown;
    std::int32_t width;
    bool changed;
    std::int32_t position;  // the table entry changed
    std::int16_t stored;
    std::int16_t visible;
  } cases[] = {
      {0, 9, true, 0, 9, 1},      // wider
      {1, 2, true, 2, 2, 1},      // the second shown column is the third entry
      {2, 6, false, 3, 6, 1},     // the width it had
      {0, 0, true, 0, 0, 0},      // none: hidden
      {0, -4, true, 0, 0, 0},     // below none: held at none
      {2, 255, true, 3, 255, 1},  // the widest
      {2, 256, true, 3, 255, 1},  // past it: held
      {3, 7, false, -1, 0, 0},    // no such shown column
  };
  for (const Case& c : cases) {
    ReportColumnTable changed = table;
    EXPECT_EQ(SetShownColumnWidth(&changed, spans, c.shown, c.width), c.changed) << c.shown << " " << c.width;
    for (int p = 0; p < 4; ++p) {
      if (p != c.position) {
        EXPECT_EQ(changed[p], table[p]) << c.shown << " " << c.width;
        continue;
      }
      EXPECT_EQ(changed[p].width, c.stored) << c.width;
      EXPECT_EQ(changed[p].visible, c.visible) << c.width;
    }
  }
}

// The preview's width change goes to its report context's table; it marks
// the context as changed only for a saved custom report, and only when the
// width changed.
TEST(ReportColumnTables, APreviewWidthMarksOnlyACustomReportsContextChanged) {
  const std::int32_t savedIndex = CurrentReportContextIndex;
  AllocateReportContext(0);
  CurrentReportContextIndex = 0;
  ReportColumnTable& table = ReportContexts[0]->columns;
  for (int c = 0; c < 3; ++c) table[c] = {100 + c, 1, 4, static_cast<std::int16_t>(c + 1), 0};
  const std::vector<ReportColumnSpan> spans = ShownColumnSpans(table, 3, 1);
  struct Case {
    bool customReport;
    std::int32_t width;
    bool changed;
  } cases[] = {{false, 9, false}, {true, 9, false}, {true, 6, true}};
  for (const Case& c : cases) {
    ReportContexts[0]->changed = false;
    PreviewColumns_SetWidth(spans, 1, c.width, c.customReport);
    EXPECT_EQ(ReportContexts[0]->columns[1].width, c.width);
    EXPECT_EQ(ReportContexts[0]->changed, c.changed) << c.customReport << " " << c.width;
  }
  DisposeReportContext(0);
  CurrentReportContextIndex = savedIndex;
}

// A report of periods: the period column of the headings (12 characters a
// period from position 40) widens the report to the periods chosen, one
// more for a total of a range except in reports 62 and 84; the period
// column stands against the new edge and the title spans it. Without
// periods nothing moves; the column layout alone also puts the period
// column against its edge.
TEST(ReportColumnTables, AReportOfPeriodsIsWidenedToAColumnAPeriod) {
  constexpr int kPeriodStep = 12;
  constexpr int kPeriodX = 40;
  constexpr int kPeriodWidth = 9;
  FormatWords f = Ledger();
  ItemWords period = Item(1, kPeriodX);
  period.column = 0;
  period.field = kPeriodColumnField;
  period.width = kPeriodWidth;
  period.step = kPeriodStep;
  SectionWords headings{kSectionColumnHeadings, 0, 0, 0, 1, {period}};
  f.sections.insert(f.sections.begin(), headings);
  SectionWords title = reporttest::Title(kSectionPageHeader);
  title.items[0].width = 20;
  f.sections.insert(f.sections.begin(), title);
  reporttest::ReportResources resources(std::string(kCatalogue) + reporttest::Source(f));
  AllocFieldTables();
  struct Case {
    std::int32_t usePeriods, first, last, reportId;
    std::int32_t rightEdge;  // 0: as laid out without periods
  } cases[] = {
      {1, 3, 5, 17, kPeriodStep * 4 + kPeriodX + 2},
      {1, 3, 5, 62, kPeriodStep * 3 + kPeriodX + 2},
      {1, 3, 5, 84, kPeriodStep * 3 + kPeriodX + 2},
      {1, 7, 7, 17, kPeriodStep + kPeriodX + 2},
      {1, 1, 13, 17, kPeriodStep * 14 + kPeriodX + 2},
      {0, 3, 5, 17, 0},
  };
  for (const Case& c : cases) {
    LoadReportFormat(0);
    ASSERT_EQ(ProgramFailureFlag, 0);
    const ReportFormat before = LoadedReportFormat;
    ReportRequest request;
    request.usePeriods = c.usePeriods;
    request.firstPeriod = c.first;
    request.lastPeriod = c.last;
    request.reportId = c.reportId;
    StretchPeriodColumns(request);
    const ReportFormat& after = LoadedReportFormat;
    const std::int32_t edge = c.rightEdge != 0 ? c.rightEdge : before.reportRightEdge;
    EXPECT_EQ(after.reportRightEdge, edge) << c.first << "-" << c.last << " of " << c.reportId;
    EXPECT_EQ(after.reportWidth, c.rightEdge != 0 ? edge : before.reportWidth) << c.reportId;
    for (std::size_t i = 0; i < after.cells.size(); ++i) {
      const ReportCell& cell = after.cells[i];
      if (c.rightEdge == 0) {
        EXPECT_EQ(cell.x, before.cells[i].x) << i;
        EXPECT_EQ(cell.width, before.cells[i].width) << i;
      } else if (cell.fieldId == kPeriodColumnField) {
        EXPECT_EQ(cell.x, edge - kPeriodWidth - 2);
      } else if (cell.sectionKind == kSectionPageHeader) {
        EXPECT_EQ(cell.x, 0);
        EXPECT_EQ(cell.width, edge);
      } else {
        EXPECT_EQ(cell.x, before.cells[i].x) << "the columns stay " << i;
      }
    }
  }
  // Laid out by its columns without periods, the period column still
  // stands against the right edge.
  LoadReportFormat(0);
  ReportColumnTable table;
  ApplyReportColumns(table, FormatReportColumns(&table));
  std::int32_t periodCells = 0;
  for (const ReportCell& cell : LoadedReportFormat.cells) {
    if (cell.fieldId != kPeriodColumnField) continue;
    EXPECT_EQ(cell.x, LoadedReportFormat.reportWidth - kPeriodWidth - 2);
    ++periodCells;
  }
  EXPECT_EQ(periodCells, 1);
  // One wider than the report stands at its left margin, never before it.
  for (ReportCell& cell : LoadedReportFormat.cells) {
    if (cell.fieldId == kPeriodColumnField) cell.width = static_cast<std::int16_t>(LoadedReportFormat.reportWidth + 5);
  }
  ApplyReportColumns(table, FormatReportColumns(&table));
  for (const ReportCell& cell : LoadedReportFormat.cells) {
    if (cell.fieldId == kPeriodColumnField) EXPECT_EQ(cell.x, 0);
  }
  FreeReportFormat();
  FreeFieldTables();
}

TEST_F(ReportColumnsTest, ASavedCustomReportRunsWithItsColumns) {
  gTexts = {{1, {"alpha", "bravo", "cat"}}, {2, {"delta", "echo", "fox"}}};
  gAmounts = {{1, 12.5}, {2, 7}};
  LoadReportFormat(0);
  AllocateReportContext(0);
  LayOutContextColumns(0, 17);
  ReportContext& context = *ReportContexts[0];
  EXPECT_EQ(context.savedColumnCount, kColumns);
  // The user moves the amount first and hides column 2.
  MoveColumnEntry(&context.columns, kColumns, 3, 0);
  context.columns[2].visible = 0;
  context.reportId = 17;
  context.reportGroup = 1;
  context.request.reportId = 17;
  context.request.listNumber = 339;
  LoadReportFormat(0);
  LayOutContextColumns(0, 17);
  const std::vector<std::string> arranged = Run();
  const Arrangement a{{4, 1, 2, 3}, {true, false, true, true}};
  ASSERT_EQ(arranged.size(), 3u);
  EXPECT_EQ(arranged[0], ModelLine(a, {"alpha", "bravo", "cat", "12.50"}));

  TempFolder folder;
  ASSERT_EQ(SaveCustomReportAt(0, folder.Native("a.rpt"), "Arranged"), 0);
  ASSERT_EQ(LoadCustomReportAt(1, folder.Native("a.rpt")), kCustomReportRead);
  LoadReportFormat(0);
  LayOutContextColumns(1, 17);
  EXPECT_EQ(Run(), arranged);
  for (int p = 0; p < kColumns; ++p) {
    EXPECT_EQ(ReportContexts[1]->columns[p].columnNumber, context.columns[p].columnNumber);
    EXPECT_EQ(ReportContexts[1]->columns[p].visible, context.columns[p].visible);
  }
}

}  // namespace
