// The To Do List's receivables mail merge through its windows: with a word
// processor that can merge, the action button is Mail Merge and Export sits
// beside it. Mail Merge asks which word processor once (alert 20200, only
// with several that can merge), opens the list of the merge templates for
// the To Do List and keeps the marks; Cancel there runs nothing, while the
// template chosen runs the receivables report of the marked sales'
// customers, each once in the order first marked, into the word processor,
// and no row stays marked. Export always runs the report to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "analysis/todo_list_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/lookup_list_window.h"
#include "objects/lookup_rows.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "reports/list/report_merge.h"
#include "reports/report_list_test_support.h"
#include "merge_test_support.h"
#include "scoped_env.h"
#include "services/merge_driver.h"
#include "windows/grid_cells.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

using reportlisttest::Make;

constexpr std::int32_t kMergeButton = 0x4000;
constexpr std::int32_t kExportButton = 0x4004;
constexpr std::int32_t kMergeTemplateLookup = 48;
constexpr std::int16_t kSale = 22;

std::vector<std::int16_t> gAlerts;
std::int16_t gAnswer = 1;

DayNumber May(int day) { return DayNumberOf(2006, 5, day); }

class ToDoListMerge : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      RegisterToDoListWindow();
      RegisterLookupListProcedures();
    });
    CreateCompanyAndUser();
    InstallToDoListCase();
    RegisterMergeTemplateList();
    SetMergeTemplateChooser(OpenMergeTemplateList);
    MergeAppId.clear();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = May(15);
    gAlerts.clear();
    gAnswer = 1;
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      gAlerts.push_back(id);
      return gAnswer;
    });
    ASSERT_TRUE(BeginUpdate());
    first_ = Sale(kBaker, May(1), 30);
    second_ = Sale(kAble, May(2), 25);
    third_ = Sale(kBaker, May(3), 40);
    EndUpdate();
    templates_ = std::make_unique<mergetest::TemplateFolder>(
        std::vector<std::string>{"Letter.dot", "invoice reminder.dot", "Thanks.wpt"});
    CapturePrintOrders();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    SetMergeTemplateChooser(nullptr);
    ToDoList_MarkAllRows(false);
    ToDoList_RequestedTab() = 0;
    ToDoListSettingsNow() = ToDoListSettings{};
    TodayDayNumber = savedToday_;
    templates_.reset();
    MergeAppId.clear();
    CurrentReportRequest = ReportRequest{};
    AnalysisWindowTest::TearDown();
    FreeAllRecordLists();
  }

  static std::int32_t Sale(std::int32_t card, DayNumber date, double balance) {
    return Make(kRecordTypeDocument, kSale, 200, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 136, 2);
      PutField<DayNumber>(r, 120, date);
      PutField<std::int32_t>(r, document::kCard, card);
      PutField<double>(r, document::kAmountDue, balance);
    });
  }
  // Word processors that can merge, as the targets file names them.
  void AddTargets(const std::vector<std::string>& ids) { mergetest::AddMergeTargets(ids, profile_.Native("merge.sh")); }

  ToDoListWindow* OpenReceivables() {
    ToDoList_RequestedTab() = 0;
    OpenKind(kToDoListKind);
    auto* window = dynamic_cast<ToDoListWindow*>(GetKindController(kToDoListKind));
    EXPECT_NE(window, nullptr);
    return window;
  }
  static win::HWND Button(std::int32_t id) { return FindChildWindowById(id, FindWindowSlot(kToDoListKind)); }
  static void Press(std::int32_t id) {
    window_test::KindWindowDriver{kToDoListKind}.ClickButton(id);
  }
  // The template list as a person uses it: a click on a row picks it, a
  // second chooses it; Cancel closes the list.
  static void ClickRow(std::int32_t visibleRow) {
    const std::int32_t n = FindWindowSlot(kLookupListKind);
    win::RECT r = GetFieldRectById(kGridFirstCellId + visibleRow, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    window_test::KindWindowDriver::ClickAt(r);
  }
  static void CancelChooser() { window_test::KindWindowDriver{kLookupListKind}.ClickButton(kLookupCancelButton); }
  static std::string Title(win::HWND control) {
    char text[64] = {};
    win::GetWindowText(control, text, sizeof text);
    return text;
  }
  static std::vector<std::string> ChooserRows() {
    std::vector<std::string> rows;
    for (std::int32_t i = 0; i < RecordListCount(kMergeTemplateList); ++i) {
      const LookupRow row = LookupRowColumns(kMergeTemplateLookup, RecordListBlock(kMergeTemplateList)[i]);
      rows.emplace_back(row.count > 0 ? row.columns[0].text.c_str() : "");
    }
    return rows;
  }
  static bool Marked(std::int32_t id) { return ToDoList_IsMarked(id); }

  static constexpr std::int32_t kAble = 7;
  static constexpr std::int32_t kBaker = 9;
  TempFolder profile_;
  ScopedEnv profileEnv_{"ZORV_SYSTEM_PROFILE", profile_.Native("win.ini").c_str()};
  std::unique_ptr<mergetest::TemplateFolder> templates_;
  DayNumber savedToday_ = 0;
  std::int32_t first_ = 0, second_ = 0, third_ = 0;
};

TEST_F(ToDoListMerge, TheChosenTemplateMergesEachMarkedSalesCustomerOnceAndCancelKeepsTheMarks) {
  AddTargets({kWordMergeAppId, kWordPerfectMergeAppId});
  ASSERT_NE(OpenReceivables(), nullptr);
  EXPECT_EQ(Title(Button(kMergeButton)), "Mail Merge");
  EXPECT_TRUE(win::IsWindowVisible(Button(kExportButton)));
  for (const std::int32_t sale : {first_, second_, third_}) ToDoList_SetMark(1, sale);
  window_test::KindWindowDriver{kToDoListKind}.Picture("todo_merge_buttons.png");

  gAnswer = 1;
  Press(kMergeButton);
  EXPECT_EQ(gAlerts, std::vector<std::int16_t>{20200}) << "which word processor";
  EXPECT_EQ(MergeAppId, kWordMergeAppId);
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0) << "the template list did not open";
  EXPECT_EQ(CurrentLookupType(), kMergeTemplateLookup);
  EXPECT_EQ(ChooserRows(), (std::vector<std::string>{"invoice reminder.dot", "Letter.dot"}));
  window_test::KindWindowDriver{kLookupListKind}.Picture("todo_merge_templates.png");
  CancelChooser();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_TRUE(PrintOrders().empty());
  EXPECT_TRUE(Marked(first_) && Marked(second_) && Marked(third_)) << "a cancelled choice keeps the marks";

  Press(kMergeButton);
  EXPECT_EQ(gAlerts.size(), 1u) << "the word processor is asked for once";
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0);
  ClickRow(1);
  ClickRow(1);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  ASSERT_EQ(PrintOrders().size(), 1u);
  const ReportPrintOrder& order = PrintOrders().front();
  EXPECT_EQ(GetMergeTemplateName(order.mergeTemplate), "Letter.dot");
  EXPECT_EQ(order.reportId, kToDoReceivablesReport);
  EXPECT_EQ(order.destination, kDestinationWordProcessor);
  EXPECT_FALSE(order.askDestination);
  EXPECT_EQ(order.filterSlot, 0);
  EXPECT_EQ(order.filterRecords, (std::vector<std::int32_t>{kBaker, kAble}));
  EXPECT_EQ(ToDoList_MarkedList().count, 0);
}

// Alert 20200 only when several word processors can merge and none is
// chosen; Export never merges; with no word processor the action button is
// the report's and Export stays hidden.
TEST_F(ToDoListMerge, TheWordProcessorIsAskedOnlyWhenSeveralCanMergeAndExportNeverMerges) {
  const struct {
    std::vector<std::string> targets;
    std::string chosen;
    std::int16_t answer;
    std::size_t alerts;
    std::string appId;
  } cases[] = {
      {{kWordMergeAppId, kWordPerfectMergeAppId}, "", 2, 1, kWordPerfectMergeAppId},
      {{kWordMergeAppId, kWordPerfectMergeAppId}, kWordMergeAppId, 2, 0, kWordMergeAppId},
      {{kWordPerfectMergeAppId}, "", 1, 0, kWordPerfectMergeAppId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targets.size() * 10 + c.chosen.size());
    std::filesystem::remove(profile_.Native(kMergeTargetsFile));
    AddTargets(c.targets);
    MergeAppId = c.chosen;
    gAnswer = c.answer;
    gAlerts.clear();
    ASSERT_NE(OpenReceivables(), nullptr);
    ToDoList_SetMark(1, second_);
    Press(kMergeButton);
    EXPECT_EQ(gAlerts.size(), c.alerts);
    EXPECT_EQ(MergeAppId, c.appId);
    EXPECT_GE(FindWindowSlot(kLookupListKind), 0);
    CloseAllWindows();
  }

  PrintOrders().clear();
  ASSERT_NE(OpenReceivables(), nullptr);
  ToDoList_SetMark(1, second_);
  Press(kExportButton);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "Export opened the template list";
  ASSERT_EQ(PrintOrders().size(), 1u);
  EXPECT_TRUE(PrintOrders().front().askDestination);
  CloseAllWindows();

  std::filesystem::remove(profile_.Native(kMergeTargetsFile));
  PrintOrders().clear();
  ASSERT_NE(OpenReceivables(), nullptr);
  EXPECT_EQ(Title(Button(kMergeButton)), "Export");
  EXPECT_FALSE(win::IsWindowVisible(Button(kExportButton)));
  ToDoList_SetMark(1, second_);
  Press(kMergeButton);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  ASSERT_EQ(PrintOrders().size(), 1u);
  EXPECT_TRUE(PrintOrders().front().askDestination) << "without a word processor the report runs";
}

}  // namespace
