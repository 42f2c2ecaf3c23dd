// Report contexts: a new context's numbered columns, and copies that share
// nothing: emptying a filter slot or changing the saved request of one
// context leaves the other as it was.
#include "reports/list/report_contexts.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the global pair of report contexts, which outlives a test and so is emptied after
// each one. It leaves CurrentReportRequest alone, so a test that changes that must reset it
// itself.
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
  // Indexes on either side of the valid 0 and 1 must be ignored by all three calls; the check
  // below shows that context 1 was not filled by them.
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
  // The argument names the context to be filled; the source is the other one, here context 1.
  CopyReportContext(0);
  ASSERT_TRUE(ReportContexts[0].has_value());
  ReportContext& copy = *ReportContexts[0];
  EXPECT_EQ(copy.reportId, 17);
  copy.request.filterSlots[0].clear();
  // The working request and the saved one are changed in different slots, so sharing in either
  // would show up in the source.
  copy.savedRequest->filterSlots[10].push_back(3);
  EXPECT_EQ(ReportContexts[1]->request.filterSlots[0], (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(ReportContexts[1]->savedRequest->filterSlots[10], std::vector<std::int32_t>{9});
  DisposeReportContext(1);
  // The saved request still holds 4, 5, 6 although the copy's working slot 0 was cleared, so the
  // two requests inside one context are separate as well.
  EXPECT_EQ(copy.savedRequest->filterSlots[0], (std::vector<std::int32_t>{4, 5, 6}));
  // Context 1 is now empty, so this empties context 0, and the reference copy must not be used
  // afterwards.
  CopyReportContext(0);
  EXPECT_FALSE(ReportContexts[0].has_value()) << "a copy of an empty context is empty";
}

TEST_F(ReportContextsTest, ChangesThatCountAgainstTheSavedRequest) {
  struct Case {
    const char* what;
    int list;
    void (*change)(ReportRequest&);
    bool changed;
  } cases[] = {
      {"nothing", 339, [](ReportRequest&) {}, false},
      {"dates and periods",
       339,
       [](ReportRequest& r) {
         r.fromDate += 30;
         r.toDate += 31;
         r.firstPeriod = 4;
         r.lastPeriod = 6;
         r.fiscalYear = 0;
         r.asOfDate = 5;
         r.destination = kDestinationPdf;
       },
       false},
      {"year choice of a list that takes it from the dates", 339, [](ReportRequest& r) { r.yearChoice = 2; }, false},
      {"year choice of another list", 333, [](ReportRequest& r) { r.yearChoice = 2; }, true},
      {"a text", 339, [](ReportRequest& r) { r.selectionTextA[0] = 'x'; }, true},
      {"a filter slot", 339, [](ReportRequest& r) { r.filterSlots[5].push_back(8); }, true},
      {"zero rows", 339, [](ReportRequest& r) { r.includeZeroRows = 1; }, true},
  };
  AllocateReportContext(0);
  for (const Case& c : cases) {
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.listNumber = c.list;
    CurrentReportRequest.filterSlots[5] = {1, 2};
    // The saved request is taken before the change, so the two differ by exactly what the case
    // alters.
    ReportContexts[0]->savedRequest = CurrentReportRequest;
    c.change(CurrentReportRequest);
    EXPECT_EQ(ReportChangedSinceSaved(0), c.changed) << c.what;
  }
  // With nothing to compare against, the report counts as changed.
  ReportContexts[0]->savedRequest.reset();
  EXPECT_TRUE(ReportChangedSinceSaved(0)) << "no saved request";
  EXPECT_TRUE(ReportChangedSinceSaved(1)) << "no context";
  CurrentReportRequest = ReportRequest{};
}

}  // namespace
