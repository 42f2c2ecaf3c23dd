// Report contexts: a new context's numbered columns, and copies that share
// nothing: emptying a filter slot or changing the saved request of one
// context leaves the other as it was.
#include "reports/list/report_contexts.h"

#include <gtest/gtest.h>

namespace {

class ReportContextsTest : public ::testing::Test {
 protected:
  void TearDown() override { DisposeReportContexts(); }
};

TEST_F(ReportContextsTest, NewContextNumbersItsColumns) {
  AllocateReportContext(0);
  ASSERT_TRUE(ReportContexts[0].has_value());
  for (int c = 0; c < kMaxReportColumn; ++c) {
    EXPECT_EQ(ReportContexts[0]->columns[c].columnNumber, c + 1);
    EXPECT_EQ(ReportContexts[0]->columns[c].fieldId, 0);
  }
  EXPECT_FALSE(ReportContexts[0]->savedRequest.has_value());
  for (int bad : {-1, 2}) {
    AllocateReportContext(bad);
    CopyReportContext(bad);
    DisposeReportContext(bad);
  }
  EXPECT_FALSE(ReportContexts[1].has_value());
}

TEST_F(ReportContextsTest, CopiesShareNoSlots) {
  AllocateReportContext(1);
  ReportContext& source = *ReportContexts[1];
  source.request.filterSlots[0] = {4, 5, 6};
  source.request.filterSlots[10] = {9};
  source.savedRequest = source.request;
  source.reportId = 17;
  CopyReportContext(0);
  ASSERT_TRUE(ReportContexts[0].has_value());
  ReportContext& copy = *ReportContexts[0];
  EXPECT_EQ(copy.reportId, 17);
  copy.request.filterSlots[0].clear();
  copy.savedRequest->filterSlots[10].push_back(3);
  EXPECT_EQ(ReportContexts[1]->request.filterSlots[0], (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(ReportContexts[1]->savedRequest->filterSlots[10], std::vector<std::int32_t>{9});
  DisposeReportContext(1);
  EXPECT_EQ(copy.savedRequest->filterSlots[0], (std::vector<std::int32_t>{4, 5, 6}));
  CopyReportContext(0);
  EXPECT_FALSE(ReportContexts[0].has_value()) << "a copy of an empty context is empty";
}

}  // namespace
