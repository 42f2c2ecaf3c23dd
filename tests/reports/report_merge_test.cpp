// The word-processor merge of a report: each emitted line as a record of
// quoted cells, and a whole report merged through a stand-in target that
// keeps the command file and the data file it was given; without a target
// the user is told so and nothing runs.
#include "reports/list/report_merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/failure.h"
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
#include "scoped_env.h"
#include "sys/profile.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

using reporttest::FormatWords;
using reporttest::ItemWords;
using reporttest::SectionWords;

// Tabs part the cells and each cell is quoted, so the comma in "Smith, John" stays data; a quote
// inside a cell is doubled, and an empty cell still comes out as "" to hold its column. A line
// with nothing but blanks and tabs gives an empty string rather than a record of empty cells.
TEST(ReportMergeFile, LinesBecomeRecordsOfQuotedCells) {
  const struct {
    const char* line;
    const char* record;
  } cases[] = {
      {"Name\tDue\tAmount", "\"Name\",\"Due\",\"Amount\"\r\n"},
      {"Smith, John\t12/31/2026\t1,234.50", "\"Smith, John\",\"12/31/2026\",\"1,234.50\"\r\n"},
      {"Say \"hi\"\t\t-20.00", "\"Say \"\"hi\"\"\",\"\",\"-20.00\"\r\n"},
      {"\tlast", "\"\",\"last\"\r\n"},
      {"one", "\"one\"\r\n"},
      {"", ""},
      {" \t\t ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MergeDataLine(c.line), c.record) << c.line;
}

constexpr int kList = 460;
constexpr int kName = 48 * 525 + 400;
constexpr int kAmount = kName + 1;
constexpr int kHeading = kName + 4;

struct Row {
  std::string name;
  double amount;
};
// Global because the field and list callbacks below take only a record id or list number. The map
// is walked in ascending id, so the records come out as 1, 2, 3, the order the merge test expects.
std::map<std::int32_t, Row> gRows;

// Cuts text that does not fit and still terminates it; the caller's buffer must hold
// kReportValueSize bytes.
void WriteText(const std::string& text, char* out) { std::snprintf(out, kReportValueSize, "%s", text.c_str()); }
void NameField(std::int32_t id, char* out) { WriteText(gRows[id].name, out); }
void HeadingField(std::int32_t, char* out) { WriteText("Customer", out); }
// Hands over the raw eight bytes of the double, not text; the separators and decimals seen in the
// merged data are put in after this callback.
void AmountField(std::int32_t id, char* out) { std::memcpy(out, &gRows[id].amount, 8); }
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

class ReportMerges : public ::testing::Test {
 protected:
  // The three computed fields and the list callback set here are all that the format in LoadFormat
  // draws on, so a test needs no real customer records.
  void SetUp() override {
    win::headless::Reset();
    AllocFieldTables();
    RegisterComputedField(kName, NameField, 0, kFormatText, 20, 0);
    RegisterComputedField(kAmount, AmountField, 0, 9, 12, 2);
    RegisterComputedField(kHeading, HeadingField, 0, kFormatText, 10, 0);
    SetRecordListCase(kList, BuildRows);
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = kList;
    // Taken before anything below changes the format, so TearDown can put back what was there
    // before the test.
    saved_ = LocalNumberFormat;
    GetIntlSettings();
    // Fixed by hand so the expected text does not depend on the machine's settings: 1234.5 must
    // print as 1,234.50 and 0.25 with its leading zero.
    LocalNumberFormat.groupSize = 3;
    LocalNumberFormat.thousandsSeparator = ",";
    LocalNumberFormat.decimalSeparator = ".";
    LocalNumberFormat.leadingZero = 1;
    // Each name holds a character that matters to the merge: a comma, double quotes, and a tab,
    // which would split the cell in two if it reached the record unchanged.
    gRows = {{1, {"Smith, John", 1234.5}}, {2, {"Say \"hi\" 12/31/2026", -20}}, {3, {"Tab\there", 0.25}}};
  }
  void TearDown() override {
    resources_.reset();
    SetRecordListCase(kList, nullptr);
    FreeRecordList(kList);
    FreeFieldTables();
    CurrentReportRun = ReportRun{};
    CurrentReportRequest = ReportRequest{};
    DestroyIntlSettings();
    LocalNumberFormat = saved_;
    // The test without a target leaves the flag at 1, and LoadFormat in a later test asserts that
    // it is 0.
    ProgramFailureFlag = 0;
    win::headless::Reset();
  }

  // Loads a customer-list format with the merge's texts.
  void LoadFormat() {
    FormatWords f;
    f.criteria.clear();
    f.sorts.clear();
    f.linkKinds.clear();
    // One heading item and two detail items: the merged data therefore starts with a one-cell
    // record, followed by a name and an amount for each row.
    f.sections = {SectionWords{kSectionColumnHeadings, 0, 0, 0, 1, {Field(kHeading, 1, 10, 1)}},
                  SectionWords{kSectionDetail, 0, 0, 0, 1,
                               {Field(kName, 1, 20, 1), Field(kAmount, 30, 12, 2, kJustifyRight)}}};
    resources_ = std::make_unique<reporttest::ReportResources>(
        "'RInd' 9000 \"Customers\" 0 \"\" 0 0 1 17 \"\" end\n"
        "'STR#' 20200\n  text: \"merge failed\"\n  text: \"no merge target\"\nend\n" +
        reporttest::Source(f));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(resources_->compiled());
    LoadReportFormat(0);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }

  // A target that keeps its step and the command file in record.txt and
  // copies the data file, with its mode, beside it.
  void AddTarget(const std::string& id) {
    const std::string program = folder_.Native(id + ".sh");
    // The script takes the step as $1 and the command file as $2. It appends to record.txt, so
    // successive runs line up in order, while data.txt is overwritten each time. The mode is
    // recorded only if the copy worked. The temporary stream closes at the end of the statement,
    // so the script is complete before it can be run.
    std::ofstream(program) << "#!/bin/sh\n"
                           << "cd '" << folder_.Path() << "'\n"
                           << "{ echo \"$1\"; tr -d '\\r' < \"$2\"; } >> record.txt\n"
                           << "data=$(sed -n 's/^MergeFile=//p' \"$2\" | tr -d '\\r')\n"
                           << "cp \"$data\" data.txt && stat -c %a \"$data\" >> record.txt\n";
    chmod(program.c_str(), 0700);
    for (auto [key, value] : {std::pair<const char*, std::string>{"Id", id},
                              {"Name", "Writer"},
                              {"Can Merge", "1"},
                              {"Program", program}}) {
      ASSERT_TRUE(sys::WritePrivateProfileString("Target 1", key, value.c_str(), kMergeTargetsFile));
    }
  }
  std::string Read(const std::string& name) const {
    // Binary mode keeps the CR LF endings for comparison; a file that is not there reads as an
    // empty string.
    std::ifstream in(folder_.Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  NumberFormat saved_;
  TempFolder folder_;
  // Must stay below folder_, whose path it uses: members are built in the order of their
  // declaration.
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", folder_.Native("win.ini").c_str()};
  std::unique_ptr<reporttest::ReportResources> resources_;
};

TEST_F(ReportMerges, TheTargetGetsTheCommandFileAndTheReportsRecords) {
  AddTarget("writer");
  LoadFormat();
  MergeDriver driver;
  ASSERT_TRUE(MergePreparedReport(driver, 10000));
  EXPECT_TRUE(reporttest::ShownAlerts().empty());
  // The tab in the third name has become a space, so that record keeps two cells.
  EXPECT_EQ(Read("data.txt"),
            "\"Customer\"\r\n"
            "\"Smith, John\",\"1,234.50\"\r\n"
            "\"Say \"\"hi\"\" 12/31/2026\",\"-20.00\"\r\n"
            "\"Tab here\",\"0.25\"\r\n");
  std::string record = Read("record.txt");
  const std::size_t key = record.find("MergeFile=");
  ASSERT_NE(key, std::string::npos) << record;
  // 10 is the length of "MergeFile=", so the path runs from here to the end of the line.
  const std::size_t at = key + 10;
  const std::string dataFile = record.substr(at, record.find('\n', at) - at);
  EXPECT_EQ(std::filesystem::path(dataFile).filename(), kMergeDataFileName);
  // The path differs from run to run, so each occurrence becomes <data>. Only the path from the
  // first step is replaced, so the comparison below also demands that both steps were given the
  // same file.
  for (std::size_t next = at; next != std::string::npos; next = record.find(dataFile, next))
    record.replace(next, dataFile.size(), "<data>");
  // NumRecords is 3 because the heading record is not counted. The closing 600 is the data file's
  // mode, readable and writable by its owner alone.
  const std::string steps = "[Settings]\nAppID=writer\nNumRecords=3\nMergeFile=<data>\n600\n";
  EXPECT_EQ(record, "--tags\n" + steps + "--fill\n" + steps);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dataFile).parent_path()))
      << "the data file and its folder go after the run";
}

// No target is written to the profile, so the merge returns false, sets the failure flag and shows
// the second of the two texts from LoadFormat.
TEST_F(ReportMerges, WithoutATargetTheUserIsToldAndNothingRuns) {
  LoadFormat();
  MergeDriver driver;
  EXPECT_FALSE(MergePreparedReport(driver, 10000));
  EXPECT_EQ(ProgramFailureFlag, 1);
  ASSERT_EQ(reporttest::ShownAlerts().size(), 1u);
  EXPECT_EQ(reporttest::ShownAlerts()[0].text, "no merge target");
  EXPECT_FALSE(std::filesystem::exists(folder_.Native("record.txt")));
}

}  // namespace
