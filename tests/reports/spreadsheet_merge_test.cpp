// The spreadsheet merge of a report: the merge table's cells and subtotal
// formula, and a whole report merged through a driver whose steps keep the
// command file they were given, byte for byte; a template the folder lacks
// asks before anything runs, and no spreadsheet target says so.
#include "reports/list/spreadsheet_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "data/data_fixture.h"
#include "data/preferences.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "report_format_words.h"
#include "report_resources.h"
#include "reports/engine/report_merge_table.h"
#include "reports/engine/report_run.h"
#include "reports/engine/report_values.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "scoped_env.h"
#include "sys/paths.h"
#include "sys/profile.h"
#include "temp_folder.h"

namespace {

using reporttest::FormatWords;
using reporttest::ItemWords;
using reporttest::SectionWords;

constexpr int kList = 460;
constexpr int kName = 48 * 525 + 400;
constexpr int kAmount = kName + 1;
constexpr int kHeading = kName + 4;
constexpr std::int16_t kPrefReportAmountStyle = 738;
constexpr const char* kTemplateFolder = "SpreadsheetMergeTestTemplates";

// The merge's texts: the template folders (list 20045), the table's part
// labels (list 20510) and the merge messages (list 20200).
std::string MergeTexts() {
  std::string folders = "'STR#' 20045\n";
  for (int i = 1; i <= 70; ++i) folders += "  text: \"\"\n";
  folders += std::string("  text: \"") + kTemplateFolder + "\"\nend\n";
  std::string parts = "'STR#' 20510\n";
  for (int i = 1; i <= 28; ++i) {
    const char* text = i == 23 ? "Title" : i == 24 ? "Header" : i == 27 ? ":" : i == 28 ? "Company=" : "";
    parts += std::string("  text: \"") + text + "\"\n";
  }
  return folders + parts + "end\n'STR#' 20200\n  text: \"merge failed\"\n  text: \"no word processor\"\n" +
         "  text: \"no spreadsheet\"\n  text: \"^0 left out\"\nend\n";
}

TEST(MergeTable, CellsGoWhereTheTableSays) {
  reporttest::ReportResources resources(MergeTexts());
  ASSERT_TRUE(resources.compiled());
  const struct {
    const char* what;
    std::int16_t marker;
    std::vector<std::pair<std::string, int>> cells;  // text, cell number
    std::string line;
  } cases[] = {
      {"cell 4 of an empty line", 0, {{"four", 4}}, "^^^four"},
      {"cells 0 and 1 at the start", 0, {{"one", 1}, {"zero", 0}}, "zeroone"},
      {"a later cell before an earlier one", 0, {{"three", 3}, {"two", 2}}, "^two^three"},
      {"a separator inside a text, blanks trimmed", 0, {{"  A^B ", 2}}, "^A B"},
      {"a formula-like text", 0, {{"=HYPERLINK(1)", 2}}, "^'=HYPERLINK(1)"},
      {"the page header joins its texts, the last first", kMergePageHeaderPart, {{"Page 1", 3}, {"Acme ", 1}},
       "AcmePage 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentReportRun = ReportRun{};
    CurrentReportRun.merge.marker = c.marker;
    ReportLineBuffer buffer{kSinkMergeTable};
    for (const auto& [text, n] : c.cells) PlaceMergeCell(text, &buffer, 2, n, false);
    ASSERT_EQ(buffer.height, 2);
    EXPECT_EQ(buffer.lines[1], c.line);
  }
  CurrentReportRun = ReportRun{};
  ReportLineBuffer buffer{kSinkMergeTable};
  PlaceMergeCell("-20.00", &buffer, 1, 2, true);
  EXPECT_EQ(buffer.lines[0], "^-20.00") << "numbers are never neutralised";
  PlaceMergeCell("lost", &buffer, 50, 1, false);
  EXPECT_EQ(buffer.height, 1);
  EXPECT_EQ(CurrentReportRun.merge.columnCount, 2);
  CurrentReportRun = ReportRun{};
}

TEST(MergeTable, HeadingsAndTitlesBecomeTheirParts) {
  reporttest::ReportResources resources(MergeTexts());
  ASSERT_TRUE(resources.compiled());
  const struct {
    const char* what;
    std::int16_t marker;
    std::vector<std::string> lines;
    std::vector<std::string> table;
  } cases[] = {
      {"three heading lines", kMergeHeadingsPart, {"x", "Name", "Name^Due"},
       {"[HeaderTable]\r\nNum=1\r\nColCnt=3\r\n", "", "1=Name^Due^"}},
      {"one heading line", kMergeHeadingsPart, {"Name^Due"}, {"[HeaderTable]\r\nNum=1\r\nColCnt=3\r\n1=Name^Due"}},
      {"titles from 1", kMergeTitlePart, {"Sales", ""}, {"Title1=Sales", "Title2="}},
      {"page header lines from 0", kMergePageHeaderPart, {"", "Page 1"}, {"", "Header1=Page 1"}},
      {"report header lines", kMergeReportHeaderPart, {"Acme", ""}, {"Company=Acme", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentReportRun = ReportRun{};
    CurrentReportRun.merge.columnCount = 3;
    CurrentReportRun.merge.marker = c.marker;
    ReportLineBuffer buffer{kSinkMergeTable};
    buffer.lines = c.lines;
    buffer.height = static_cast<std::int32_t>(c.lines.size());
    FinishMergeTableLines(&buffer, false);
    EXPECT_EQ(std::vector<std::string>(buffer.lines.begin(), buffer.lines.begin() + buffer.height), c.table);
  }
  CurrentReportRun = ReportRun{};
}

TEST(MergeTable, SubtotalFormulaAndBlockSize) {
  reporttest::ReportResources resources(MergeTexts());
  ASSERT_TRUE(resources.compiled());
  const std::string separator = GetIntlSettings().ListSeparator().c_str();
  EXPECT_EQ(SubtotalFormula(2, 3, 7), "=SUBTOTAL(9" + separator + "C13:C16)");
  EXPECT_EQ(SubtotalFormula(27, 0, 2), "=SUBTOTAL(9" + separator + "AB10:AB11)");
  EXPECT_EQ(MergeLinesPerBlock(248), 64);
  EXPECT_EQ(MergeLinesPerBlock(249), 63);
  EXPECT_EQ(MergeLinesPerBlock(1498), 10);
  DestroyIntlSettings();
}

struct Row {
  std::string name;
  double amount;
};
std::map<std::int32_t, Row> gRows;

void WriteText(const std::string& text, char* out) { std::snprintf(out, kReportValueSize, "%s", text.c_str()); }
void NameField(std::int32_t id, char* out) { WriteText(gRows[id].name, out); }
void HeadingField(std::int32_t, char* out) { WriteText("Customer", out); }
void AmountField(std::int32_t id, char* out) { std::memcpy(out, &gRows[id].amount, 8); }
void BuildRows(std::int16_t n) {
  for (const auto& [id, row] : gRows) AppendToRecordList(n, id);
}

ItemWords Field(int field, int delimited, unsigned flags = kItemShown) {
  ItemWords item;
  item.field = field;
  item.width = 12;
  item.delimited = delimited;
  item.column = 0;
  item.flags = flags;
  return item;
}

// The driver over the targets file whose steps keep the command file as
// the tags step finds it instead of starting a program.
class RecordingDriver : public MergeDriver {
 public:
  int GetTags() override {
    steps += "--tags\n";
    char file[256] = {};
    if (GetCmdFileName(file, sizeof file) == 0) return 0;
    std::ifstream in(sys::NativePath(file).c_str(), std::ios::binary);
    command.assign(std::istreambuf_iterator<char>(in), {});
    return 1;
  }
  int Fill() override {
    steps += "--fill\n";
    return 1;
  }
  int IsDone() override { return 1; }
  std::string steps;
  std::string command;
};

class SpreadsheetMerges : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    CreateCompanyAndUser();
    AllocFieldTables();
    RegisterComputedField(kName, NameField, 0, kFormatText, 20, 0);
    RegisterComputedField(kAmount, AmountField, 0, 9, 12, 2);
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
    gRows = {{1, {"Smith, John", 1234.5}}, {2, {"Caret^Co", -20}}, {3, {"=Cell", 0.25}}};
    templates_ = std::filesystem::path(sys::NativePath(sys::GetModuleFolder().c_str())) / kTemplateFolder;
    std::filesystem::remove_all(templates_);
  }
  void TearDown() override {
    resources_.reset();
    std::filesystem::remove_all(templates_);
    SetRecordListCase(kList, nullptr);
    FreeRecordList(kList);
    FreeFieldTables();
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    DestroyIntlSettings();
    LocalNumberFormat = saved_;
    DataTest::TearDown();
  }

  // Loads a customer list with its total and the merge's texts.
  void LoadFormat() {
    FormatWords f;
    f.criteria.clear();
    f.sorts.clear();
    f.linkKinds.clear();
    f.sections = {SectionWords{kSectionColumnHeadings, 0, 0, 0, 1, {Field(kHeading, 1)}},
                  SectionWords{kSectionDetail, 0, 0, 0, 1, {Field(kName, 1), Field(kAmount, 2)}},
                  SectionWords{kSectionReportFooter, 0, 0, 0, 1, {Field(kAmount, 2, kItemShown | kItemAccumulated)}}};
    resources_ = std::make_unique<reporttest::ReportResources>(
        "'RInd' 9000 \"Customers\" 0 \"\" 0 0 1 17 \"Customers.xlt\" end\n" + MergeTexts() + reporttest::Source(f));
    ASSERT_TRUE(resources_->compiled());
    LoadReportFormat(0);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }

  // A word processor listed first, then the spreadsheet target.
  static void AddTargets() {
    const struct {
      const char* section;
      const char* id;
      const char* canMerge;
    } targets[] = {{"Target 1", "writer", "1"}, {"Target 2", "sheet", "0"}};
    for (const auto& t : targets) {
      for (auto [key, value] : {std::pair<const char*, const char*>{"Id", t.id}, {"Can Merge", t.canMerge}}) {
        ASSERT_TRUE(sys::WritePrivateProfileString(t.section, key, value, kMergeTargetsFile));
      }
    }
  }
  void PutTemplate() {
    std::filesystem::create_directories(templates_);
    std::ofstream(templates_ / "Customers.xlt") << "template";
  }

  NumberFormat saved_;
  TempFolder folder_;
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", folder_.Native("win.ini").c_str()};
  std::filesystem::path templates_;
  std::unique_ptr<reporttest::ReportResources> resources_;
};

TEST_F(SpreadsheetMerges, TheCommandFileHoldsTheSettingsAndTheTable) {
  const std::string separator = GetIntlSettings().ListSeparator().c_str();
  for (const bool formulas : {true, false}) {
    SCOPED_TRACE(formulas ? "with subtotal formulas" : "with the total's value");
    std::filesystem::remove(folder_.Native(kMergeTargetsFile));
    SetPreferenceFlag(kPrefReportAmountStyle, formulas ? 1 : 0);
    ASSERT_EQ(GetPreferenceFlag(kPrefReportAmountStyle), formulas ? 1 : 0);
    AddTargets();
    PutTemplate();
    LoadFormat();
    RecordingDriver driver;
    ASSERT_TRUE(MergePreparedReportToSpreadsheet(driver, "Customers", "Customers.xlt", 10000));
    EXPECT_TRUE(reporttest::ShownAlerts().empty());
    EXPECT_EQ(driver.steps, "--tags\n--fill\n");
    const std::string footer = formulas ? "=SUBTOTAL(9" + separator + "C10:C13)" : "1,214.75";
    const std::string body = "[BodyTable]\r\nColCnt=2\r\n1=Smith, John^1,234.50";
    EXPECT_EQ(driver.command,
              "[Settings]\r\nAppID=sheet\r\nLongestLine=" + std::to_string(body.size()) +
                  "\r\nLinesPerBlock=" + std::to_string(MergeLinesPerBlock(static_cast<std::int32_t>(body.size()))) +
                  "\r\n"
                  "[Template]\r\nTemplateFName=" + (templates_ / "Customers.xlt").string() + "\r\n"
                  "[Fill]\r\nx=x\r\n"
                  "[HeaderTable]\r\nNum=1\r\nColCnt=2\r\n1=Customer\r\n" + body + "\r\n"
                  "2=Caret Co^-20.00\r\n"
                  "3='=Cell^0.25\r\n"
                  "4=^" + footer + "\r\n"
                  "Num=4\r\n");
    EXPECT_EQ(CurrentReportRun.merge.columnCount, 0);
    resources_.reset();
  }
}

TEST_F(SpreadsheetMerges, AMissingTemplateAsksAndGivingUpRunsNothing) {
  AddTargets();
  LoadFormat();
  RecordingDriver driver;
  EXPECT_FALSE(MergePreparedReportToSpreadsheet(driver, "Customers", "Customers.xlt", 10000));
  EXPECT_EQ(ProgramFailureFlag, 1);
  ASSERT_EQ(reporttest::ShownAlerts().size(), 1u);
  EXPECT_EQ(reporttest::ShownAlerts()[0].id, kMissingTemplateAlert);
  EXPECT_EQ(reporttest::ShownAlerts()[0].text, "Customers.xlt");
  EXPECT_EQ(driver.steps, "");
}

TEST_F(SpreadsheetMerges, WithoutASpreadsheetTargetTheUserIsTold) {
  ASSERT_TRUE(sys::WritePrivateProfileString("Target 1", "Id", "writer", kMergeTargetsFile));
  ASSERT_TRUE(sys::WritePrivateProfileString("Target 1", "Can Merge", "1", kMergeTargetsFile));
  PutTemplate();
  LoadFormat();
  MergeDriver driver;
  EXPECT_FALSE(MergePreparedReportToSpreadsheet(driver, "Customers", "Customers.xlt", 10000));
  ASSERT_EQ(reporttest::ShownAlerts().size(), 1u);
  EXPECT_EQ(reporttest::ShownAlerts()[0].text, "no spreadsheet");
}

}  // namespace
