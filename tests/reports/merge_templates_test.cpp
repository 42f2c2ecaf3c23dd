// The merge templates in their folders beside the program: the word
// processor's templates by the application's pattern, the spreadsheet's one
// template by its name, and the template list (record list 127) numbering
// the names in case-insensitive order, each cut to 31 characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/objects_fixture.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "sys/paths.h"

namespace {

class MergeTemplates : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterMergeTemplateList();
  }
  void TearDown() override {
    for (const std::filesystem::path& folder : made_) std::filesystem::remove_all(folder);
    MergeAppId.clear();
    MergeTemplateName.clear();
    CurrentReportRequest = ReportRequest{};
    FreeAllRecordLists();
    ObjectsTest::TearDown();
  }

  void Put(std::int32_t destination, const std::vector<std::string>& names) {
    const std::filesystem::path folder = sys::NativePath(GetMergeTemplateFolder(destination).c_str());
    ASSERT_FALSE(std::filesystem::exists(folder)) << folder << " is left from elsewhere";
    std::filesystem::create_directories(folder);
    made_.push_back(folder);
    for (const std::string& name : names) std::ofstream(folder / name) << "template";
  }

  static std::vector<std::string> Listed() {
    BuildRecordList(kMergeTemplateList);
    std::vector<std::string> names;
    const std::int32_t* block = RecordListBlock(kMergeTemplateList);
    for (std::int32_t i = 0; i < RecordListCount(kMergeTemplateList); ++i) {
      EXPECT_EQ(block[i], i + 1);
      names.push_back(GetMergeTemplateName(block[i]));
    }
    return names;
  }

  std::vector<std::filesystem::path> made_;
};

TEST_F(MergeTemplates, TheWordProcessorsListFollowsItsApplicationInNameOrder) {
  const std::string longName = "Quarterly statement to every customer.dot";
  Put(kDestinationWordProcessor, {"reminder.dot", "Account letter.dot", "thanks.wpt", longName, "notes.txt"});
  CurrentReportRequest.destination = kDestinationWordProcessor;
  MergeAppId = kWordMergeAppId;
  EXPECT_EQ(CountMergeTemplates(kDestinationWordProcessor), 3);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Account letter.dot", longName.substr(0, 31), "reminder.dot"}));
  EXPECT_EQ(GetMergeTemplateName(0), "");
  EXPECT_EQ(GetMergeTemplateName(4), "");
  EXPECT_EQ(GetMergeTemplateFile(kDestinationWordProcessor, 4), "");

  MergeAppId = kWordPerfectMergeAppId;
  EXPECT_EQ(Listed(), (std::vector<std::string>{"thanks.wpt"}));
  EXPECT_EQ(GetMergeTemplateFile(kDestinationWordProcessor, 1), "thanks.wpt");
}

TEST_F(MergeTemplates, TheSpreadsheetLooksForTheReportsOwnTemplate) {
  Put(kDestinationSpreadsheet, {"Cash Flow.xlt"});
  MergeTemplateName = "Cash Flow.xlt";
  EXPECT_EQ(CountMergeTemplates(kDestinationSpreadsheet), 1);
  MergeTemplateName = "Aging.xlt";
  EXPECT_EQ(CountMergeTemplates(kDestinationSpreadsheet), 0);
  const std::string folder = GetMergeTemplateFolder(kDestinationSpreadsheet);
  EXPECT_NE(folder, GetMergeTemplateFolder(kDestinationWordProcessor));
  EXPECT_EQ(GetMergeTemplatePath(kDestinationSpreadsheet, "Aging.xlt"), folder + "Aging.xlt");
  EXPECT_EQ(GetMergeTemplatePath(kDestinationSpreadsheet, std::string(300, 'x')), "") << "past 260 characters";
  EXPECT_EQ(GetMergeTemplateFolder(kDestinationTabs), sys::GetModuleFolder());
}

}  // namespace
