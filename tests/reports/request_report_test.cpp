// Requesting a report: the request's state after RequestReport, a key that
// is not in the catalogue, the currency classes, and filter slots that keep
// their ids as values through copies and overwrites.
#include "reports/engine/request_report.h"

#include <gtest/gtest.h>

#include <memory>

#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "report_resources.h"

namespace {

// Two catalogue entries keyed by report id and group, 17 with 1 and 226 with -1, in the order that
// gives them indexes 0 and 1. The words lines carry the list numbers, 339 and 12, that the test
// requests.
constexpr const char* kBooks =
    "'RInd' 9000 \"Balance\" 0 \"\" 0 0 1 17 \"\" \"Hidden\" 0 \"\" 0 0 -1 226 \"\" end\n"
    "words 'Rfm2' 17 339 7 0 40 0 0 0 0 end\n"
    "words 'Rfm2' 226 12 0 0 40 0 0 0 0 end\n";

class RequestReports : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = std::make_unique<reporttest::ReportResources>(kBooks);
    ASSERT_TRUE(resources_->compiled());
  }
  // The requests and the record list are globals that outlive the fixture, so they are reset here
  // to keep state from reaching the next test.
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    PreviousRequest = ReportRequest{};
    FreeRecordList(kRequestedReportList);
    resources_.reset();
  }
  std::unique_ptr<reporttest::ReportResources> resources_;
};

TEST_F(RequestReports, RequestClearsAndAddressesToThePrinter) {
  struct Case {
    int reportId, group, list, previousLock;
    int wantIndex;
  } cases[] = {{17, 1, 339, 1, 0}, {226, -1, 12, 0, 1}, {17, -1, 339, 1, -1}, {99, 1, 339, 0, -1}};
  // The third case pairs id 17 with group -1; both values occur in the catalogue but not together,
  // so the lookup must match the pair and gives -1. Id 99 is absent altogether.
  for (const Case& c : cases) {
    // Cleared on each pass, otherwise the 1 left by a failed case would satisfy the next failure
    // check.
    ProgramFailureFlag = 0;
    PreviousRequest.checkOption509 = c.previousLock;
    // Slot 3 and the screen destination are dirtied first, so the later checks show that
    // RequestReport itself resets them.
    SetReportFilterRecord(3, 44);
    CurrentReportRequest.destination = kDestinationScreen;
    EXPECT_EQ(RequestReport(c.reportId, c.group, 0, c.list), c.wantIndex) << c.reportId;
    // The list is not freed between passes, so a count of 1 means each request replaces the
    // previous record. A failed lookup still stores its -1 there.
    ASSERT_EQ(RecordListCount(kRequestedReportList), 1) << c.reportId;
    EXPECT_EQ(RecordListBlock(kRequestedReportList)[0], c.wantIndex) << c.reportId;
    if (c.wantIndex < 0) {
      EXPECT_EQ(ProgramFailureFlag, 1) << c.reportId;
      continue;
    }
    EXPECT_EQ(CurrentReportRequest.destination, kDestinationPrinter);
    EXPECT_EQ(CurrentReportRequest.reportId, c.reportId);
    EXPECT_EQ(CurrentReportRequest.listNumber, c.list);
    EXPECT_EQ(CurrentReportRequest.checkOption509, c.previousLock);
    EXPECT_EQ(CurrentReportRequest.reportClass, c.reportId == 17 ? 2 : 0);
    for (int slot = 0; slot < kFilterSlotCount; ++slot) {
      EXPECT_EQ(ReportOption_Get(slot), 0) << slot;
      EXPECT_EQ(ReportOption_Ids(slot), nullptr) << slot;
    }
    EXPECT_EQ(LoadedReportFormat.listNumber, c.list);
  }
}

TEST(ReportClasses, ByReportId) {
  struct Case {
    int reportId, want;
  } cases[] = {{1, 2}, {17, 2}, {102, 2}, {2, 1}, {6, 1}, {7, 0}, {113, 1}, {116, 0}, {203, 1}, {0, 0}, {227, 0}};
  for (const Case& c : cases) EXPECT_EQ(ReportClassOf(c.reportId), c.want) << c.reportId;
}

TEST(FilterSlots, KeepTheirIdsAsValues) {
  CurrentReportRequest = ReportRequest{};
  const std::int32_t ids[] = {5, 6, 7};
  SetReportFilterList(5, ids, 3);
  SetReportFilterRecord(0, 9);
  // A second record replaces the first: the count stays 1 and the id becomes 10.
  SetReportFilterRecord(0, 10);
  EXPECT_EQ(ReportOption_Get(0), 1);
  EXPECT_EQ(ReportOption_Ids(0)[0], 10);
  EXPECT_EQ(ReportOption_Get(5), 3);
  EXPECT_EQ(ReportOption_Ids(5)[2], 7);
  // The copy owns its ids, so clearing slot 5 in the global leaves 5, 6, 7 here and makes the two
  // unequal until the copy is assigned back.
  ReportRequest copy = CurrentReportRequest;
  ClearReportFilterSlot(5);
  EXPECT_EQ(ReportOption_Get(5), 0);
  ASSERT_EQ(copy.filterSlots[5].size(), 3u);
  EXPECT_EQ(copy.filterSlots[5][1], 6);
  EXPECT_NE(copy, CurrentReportRequest);
  CurrentReportRequest = copy;
  EXPECT_EQ(copy, CurrentReportRequest);
  // Slots out of range are ignored on writing and read back as 0 and null.
  for (int slot : {-1, 11, 100}) {
    SetReportFilterRecord(slot, 1);
    SetReportFilterList(slot, ids, 3);
    ClearReportFilterSlot(slot);
    EXPECT_EQ(ReportOption_Get(slot), 0) << slot;
    EXPECT_EQ(ReportOption_Ids(slot), nullptr) << slot;
  }
  // A null id pointer leaves the slot empty despite the count of 4.
  SetReportFilterList(1, nullptr, 4);
  EXPECT_EQ(ReportOption_Get(1), 0);
  CurrentReportRequest = ReportRequest{};
}

}  // namespace
