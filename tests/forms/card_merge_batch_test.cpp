// Card File > Create Mail Merge: the forms batch over three customers. With
// two word processors that can merge, Print asks which once, opens the list
// of the merge templates for the batch and keeps the marks; Cancel there
// runs nothing, while the template chosen runs the card merge report of
// the marked cards, in list order, into the word processor and closes the
// batch. With no word processor Print exports the report to a file instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/batch_print_run.h"
#include "forms/batch_window.h"
#include "forms/forms_window_fixture.h"
#include "objects/batch_selection.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_forms.h"
#include "objects/report_print_order.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "merge_test_support.h"
#include "scoped_env.h"
#include "services/merge_driver.h"
#include "windows/grid_cells.h"

namespace {

std::vector<std::int16_t> gAlerts;
std::vector<ReportPrintOrder> gOrders;

class CardMergeBatch : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormsListCases();
    RegisterBatchWindow();
    RegisterLookupListProcedures();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    RegisterMergeTemplateList();
    SetMergeTemplateChooser(OpenMergeTemplateList);
    SetReportPrintRunner([](const ReportPrintOrder& order) {
      gOrders.push_back(order);
      return true;
    });
    MergeAppId.clear();
    gAlerts.clear();
    gOrders.clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      gAlerts.push_back(id);
      return 1;
    });
    ASSERT_TRUE(BeginUpdate());
    for (const char* name : {"Carter", "Able", "Baker"}) cards_.push_back(mergetest::NewCustomer(name));
    EndUpdate();
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupCardMerge);
    CurrentBatchSelection().cardType = 1;
    templates_ = std::make_unique<mergetest::TemplateFolder>(std::vector<std::string>{"Letter.dot", "Thanks.dot"});
  }
  void TearDown() override {
    templates_.reset();
    SetReportPrintRunner(nullptr);
    SetMergeTemplateChooser(nullptr);
    MergeAppId.clear();
    CurrentReportRequest = ReportRequest{};
    CurrentBatchSelection() = BatchSelection{};
    FormsWindowTest::TearDown();
  }

  void AddTargets() {
    mergetest::AddMergeTargets({kWordMergeAppId, kWordPerfectMergeAppId}, folder_.Native("merge.sh"));
  }
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kFormsRecordsList);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kFormsRecordsList));
  }
  static void ClickLookupRow(std::int32_t visibleRow) {
    const std::int32_t n = FindWindowSlot(kLookupListKind);
    win::RECT r = GetFieldRectById(kGridFirstCellId + visibleRow, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    window_test::KindWindowDriver::ClickAt(r);
  }

  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", folder_.Native("win.ini").c_str()};
  std::unique_ptr<mergetest::TemplateFolder> templates_;
  std::vector<std::int32_t> cards_;
  window_test::KindWindowDriver batch_{kFormsBatchWindowKind};
};

TEST_F(CardMergeBatch, TheChosenTemplateMergesTheMarkedCardsInListOrderAndCancelKeepsTheMarks) {
  AddTargets();
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  const std::int32_t able = cards_[1], baker = cards_[2], carter = cards_[0];
  ASSERT_EQ(Listed(), (std::vector<std::int32_t>{able, baker, carter}));
  for (std::int32_t row : {2, 0}) batch_.ClickField(4001 + kFormsBatchCellsPerRow * row);
  ASSERT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{carter, able}));

  batch_.ClickButton(kFormsBatchPrintButton);
  EXPECT_EQ(gAlerts, std::vector<std::int16_t>{20200});
  EXPECT_EQ(MergeAppId, kWordMergeAppId);
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0) << "the template list did not open";
  EXPECT_EQ(CurrentLookupType(), 48);
  window_test::KindWindowDriver{kLookupListKind}.ClickButton(kLookupCancelButton);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_TRUE(gOrders.empty());
  EXPECT_GE(FindWindowSlot(kFormsBatchWindowKind), 0);
  EXPECT_EQ(PrintFormsBatch_Marked(), (std::vector<std::int32_t>{carter, able}));

  batch_.ClickButton(kFormsBatchPrintButton);
  EXPECT_EQ(gAlerts.size(), 1u) << "the word processor is asked for once";
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0);
  ClickLookupRow(1);
  ClickLookupRow(1);
  ASSERT_EQ(gOrders.size(), 1u);
  const ReportPrintOrder& order = gOrders.front();
  EXPECT_EQ(order.reportId, kCardMergeReport);
  EXPECT_EQ(order.destination, kReportOrderToWordProcessor);
  EXPECT_EQ(GetMergeTemplateName(order.mergeTemplate), "Thanks.dot");
  EXPECT_EQ(order.filterSlot, 0);
  EXPECT_EQ(order.filterRecords, (std::vector<std::int32_t>{able, carter}));
  EXPECT_EQ(order.mergeRecordCount, 2);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0) << "the batch stays open after the merge";
}

TEST_F(CardMergeBatch, WithoutAWordProcessorPrintExportsTheReportOfTheMarkedCards) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  batch_.ClickField(4001 + kFormsBatchCellsPerRow);
  batch_.ClickButton(kFormsBatchPrintButton);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_TRUE(gAlerts.empty());
  ASSERT_EQ(gOrders.size(), 1u);
  EXPECT_TRUE(gOrders.front().askDestination);
  EXPECT_EQ(gOrders.front().filterRecords, std::vector<std::int32_t>{cards_[2]});
}

}  // namespace
