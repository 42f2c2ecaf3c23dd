// The activities list: every activity in identifier order with its type
// and status texts; New and Edit open the activity information window,
// empty or on the selected activity; a new activity shows in the list.
#include "timebilling/activities_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/record_lists.h"
#include "timebilling/activity_info_window.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;

void RegisterListAndInfo() {
  InstallActivitiesListCase();
  RegisterActivitiesListWindow();
  RegisterActivityInfoWindow();
}

class ActivitiesListWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterListAndInfo);
    ActivityValues hourly;
    hourly.identifier = "SURVEY";
    hourly.rate = 75;
    survey_ = MakeActivity(hourly);
    ActivityValues byUnit;
    byUnit.identifier = "COPIES";
    byUnit.hourly = false;
    byUnit.chargeable = false;
    copies_ = MakeActivity(byUnit);
    ClearAppEventQueues();
  }
  void TearDown() override {
    FreeRecordList(kActivitiesListRecords);
    TimeBillingWindowTest::TearDown();
  }
  static std::vector<std::int32_t> Rows() {
    const std::int32_t* ids = RecordListBlock(kActivitiesListRecords);
    return std::vector<std::int32_t>(ids, ids + RecordListCount(kActivitiesListRecords));
  }
  static ActivitiesListWindow* List() {
    return dynamic_cast<ActivitiesListWindow*>(GetKindController(kActivitiesListKind));
  }
  static ActivityInfoWindow* Info() {
    return dynamic_cast<ActivityInfoWindow*>(GetKindController(kActivityInfoKind));
  }

  std::int32_t survey_ = 0, copies_ = 0;
};

TEST_F(ActivitiesListWindowTest, RowsFollowTheIdentifiersWithTheirTypeAndStatus) {
  OpenKind(kActivitiesListKind);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{copies_, survey_}));
  struct Case {
    std::int32_t activity;
    const char* texts[4];
  } const cases[] = {
      {copies_, {"COPIES", "New Activity", "Not Hourly", "Non-chargeable"}},
      {survey_, {"SURVEY", "New Activity", "Hourly", "Chargeable"}},
  };
  for (const Case& c : cases) {
    const ActivityRowTexts row = ActivityRow(c.activity);
    ASSERT_TRUE(row.found);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(std::string(row.texts[k].c_str()), c.texts[k]) << k;
  }
}

TEST_F(ActivitiesListWindowTest, NewAndEditOpenTheActivityWindowAndANewActivityJoinsTheList) {
  OpenKind(kActivitiesListKind);
  ASSERT_TRUE(List()->SelectRecord(survey_));
  Click(0x4005);
  ASSERT_NE(Info(), nullptr);
  EXPECT_EQ(Info()->State().activity, survey_);

  kind_ = kActivitiesListKind;
  Click(0x4004);
  ASSERT_NE(FindWindowSlot(kActivityInfoKind), -1);
  EXPECT_EQ(Info()->State().activity, 0);
  kind_ = kActivityInfoKind;
  TypeInto(kActivityIdentifierField, "AUDIT");
  const std::int32_t audit = Info()->State().activity;
  ASSERT_NE(audit, 0);
  Click(kActivityOkButton);
  kind_ = kActivitiesListKind;
  Settle();
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{audit, copies_, survey_}));
}

// Print asks for the Activities List report of the activities listed.
TEST_F(ActivitiesListWindowTest, PrintAsksForTheActivitiesListReportOfTheListedActivities) {
  timebillingtest::CaughtPrintOrders caught;
  OpenKind(kActivitiesListKind);
  ASSERT_NE(List(), nullptr);
  Click(kActivitiesPrintButton);
  ASSERT_EQ(caught.Orders().size(), 1U);
  const ReportPrintOrder& o = caught.Orders()[0];
  EXPECT_EQ(o.reportId, 119);
  EXPECT_EQ(o.group, 8);
  EXPECT_EQ(o.listNumber, 391);
  EXPECT_EQ(o.filterSlot, 0);
  EXPECT_EQ(o.filterRecords, (std::vector<std::int32_t>{copies_, survey_}));
}

}  // namespace
