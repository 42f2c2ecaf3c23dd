// The activity log: a card's slips between two dates, each row's texts on
// the details and billing tabs, delete without a selection, New Slip for the
// log's card, and the Edit menu's delete by the slip's checks.
#include "timebilling/activity_log_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "core/intl_settings.h"
#include "objects/lookup_fields.h"
#include "objects/record_lists.h"
#include "timebilling/activity_slip_window.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::BillSlip;
using timebillingtest::MakeSlip;
using timebillingtest::SetSlipValue;
using timebillingtest::Shown;
using timebillingtest::SlipValues;

void RegisterLogAndSlip() {
  InstallSlipListCases();
  RegisterActivityLogWindow();
  RegisterActivitySlipWindow();
}

class ActivityLogWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterLogAndSlip);
    TodayDayNumber = DayNumberOf(2025, 3, 20);
    SlipListSettingsNow() = SlipListSettings{};
    CurrentSlipDate() = 0;
    const timebillingtest::SlipCast cast = timebillingtest::MakeSlipCast();
    employee_ = cast.employee;
    customer_ = cast.customer;
    consulting_ = cast.consulting;
    admin_ = cast.admin;
    ClearAppEventQueues();
  }
  void TearDown() override {
    FreeRecordList(kActivityLogList);
    SlipListSettingsNow() = SlipListSettings{};
    TimeBillingWindowTest::TearDown();
  }
  std::int32_t Slip(std::int32_t activity, double units, DayNumber date, double adjustment = 0,
                    double billed = 0) const {
    SlipValues v;
    v.activity = activity;
    v.units = units;
    v.rate = 75;
    v.customer = customer_;
    v.employee = employee_;
    v.adjustmentUnits = adjustment;
    const std::int32_t slip = MakeSlip(v);
    SetSlipValue<DayNumber>(slip, activity_slip::kDate, date);
    SetSlipValue<double>(slip, activity_slip::kUnitsBilled, billed);
    return slip;
  }
  static ActivityLogWindow* Log() { return dynamic_cast<ActivityLogWindow*>(GetKindController(kActivityLogKind)); }
  static std::vector<std::int32_t> Rows() {
    const std::int32_t* ids = RecordListBlock(kActivityLogList);
    return std::vector<std::int32_t>(ids, ids + RecordListCount(kActivityLogList));
  }
  void ChooseCard() {
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(Log()->BeginEditField(kLogCardField), 0);
    SetHandedLookupRecord(employee_);
    Type("Ruth");
  }
  static std::vector<std::string> Texts(std::int32_t slip, std::int32_t tab) {
    std::vector<std::string> texts;
    for (const sys::CString& t : ActivityLogRowTexts(slip, tab)) texts.emplace_back(t.c_str());
    return texts;
  }

  std::int32_t employee_ = 0, customer_ = 0, consulting_ = 0, admin_ = 0;
};

TEST_F(ActivityLogWindowTest, TheCardsSlipsFromTheFirstOfTheMonthToTodayAreListed) {
  const std::int32_t before = Slip(consulting_, 1, DayNumberOf(2025, 2, 28));
  const std::int32_t first = Slip(consulting_, 1, DayNumberOf(2025, 3, 1));
  const std::int32_t today = Slip(admin_, 1, DayNumberOf(2025, 3, 20));
  Slip(consulting_, 1, DayNumberOf(2025, 3, 21));
  OpenKind(kActivityLogKind);
  ASSERT_NE(Log(), nullptr);
  EXPECT_TRUE(Rows().empty()) << "no card, no slips";
  EXPECT_EQ(EditingField(), kLogCardField);
  EXPECT_EQ(std::string(Log()->FieldText(kLogCardLabelField).c_str()), "Employee");
  ChooseCard();
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{first, today})) << "the day after today is not listed";
  TypeInto(kLogFromField, FormatDate(DayNumberOf(2025, 2, 1), 0).c_str());
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{before, first, today}));
  TypeInto(kLogToField, FormatDate(DayNumberOf(2025, 1, 31), 0).c_str());
  EXPECT_TRUE(Rows().empty()) << "from after to";

  std::int32_t vendor = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&vendor, 2, "Field Crew", "", false, false, false);
  EndUpdate();
  Focus();
  ASSERT_NE(Log()->BeginEditField(kLogCardField), 0);
  SetHandedLookupRecord(vendor);
  Type("Field");
  EXPECT_EQ(std::string(Log()->FieldText(kLogCardLabelField).c_str()), "Vendor") << "a vendor's card";
}

TEST_F(ActivityLogWindowTest, EachTabShowsItsColumnsAndNonChargeableSlipsNoBillingFigures) {
  const DayNumber day = DayNumberOf(2025, 3, 5);
  const std::int32_t chargeable = Slip(consulting_, 3, day, 0.5, 2);
  const std::int32_t internal = Slip(admin_, 1.25, day);
  SetSlipValue<std::int32_t>(internal, activity_slip::kCard, 0);
  const std::string date = FormatDate(day, 0).c_str();
  struct Case {
    const char* what;
    std::int32_t slip, tab;
    std::vector<std::string> texts;
  } const cases[] = {
      {"billing, chargeable", chargeable, kLogBillingTab,
       {date, "Acme Stores", "New Activity", "3.00", "0.50", "3.50", "2.00", "1.50"}},
      {"billing, not chargeable", internal, kLogBillingTab, {date, "", "New Activity", "1.25", "", "", "", ""}},
      {"details", chargeable, kLogDetailsTab, {date, "", "", "Acme Stores", "New Activity", "3.00", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(c.slip, c.tab), c.texts) << c.what;
  EXPECT_EQ(Texts(9999, kLogBillingTab), std::vector<std::string>(8)) << "a missing slip";

  OpenKind(kActivityLogKind);
  EXPECT_EQ(std::string(Log()->FieldText(31).c_str()), "Start");
  Click(kLogBillingTab);
  EXPECT_EQ(Log()->Tab(), kLogBillingTab);
  EXPECT_EQ(std::string(Log()->FieldText(31).c_str()), "Customer");
  EXPECT_EQ(std::string(Log()->FieldText(37).c_str()), "Left to Bill");
}

// Print asks for the activity log report of the tab shown, of the card
// over the window's dates.
TEST_F(ActivityLogWindowTest, PrintAsksForTheTabsReportOfTheCardOverTheDates) {
  timebillingtest::CaughtPrintOrders caught;
  const std::vector<ReportPrintOrder>& printed = caught.Orders();
  OpenKind(kActivityLogKind);
  ASSERT_NE(Log(), nullptr);
  ChooseCard();
  TypeInto(kLogFromField, FormatDate(DayNumberOf(2025, 2, 1), 0).c_str());
  Click(kLogPrintButton);
  Click(kLogBillingTab);
  Click(kLogPrintButton);
  ASSERT_EQ(printed.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    const ReportPrintOrder& o = printed[i];
    EXPECT_EQ(o.reportId, i == 0 ? 126 : 127) << i;
    EXPECT_EQ(o.group, 8) << i;
    EXPECT_EQ(o.listNumber, 395) << i;
    EXPECT_EQ(o.filterSlot, 0) << i;
    EXPECT_EQ(o.filterRecord, employee_) << i;
    EXPECT_TRUE(o.datesSet) << i;
    EXPECT_EQ(o.fromDate, DayNumberOf(2025, 2, 1)) << i;
    EXPECT_EQ(o.toDate, DayNumberOf(2025, 3, 20)) << i;
  }
}

TEST_F(ActivityLogWindowTest, OpenNewSlipAndDeleteWorkOnTheSelectedSlip) {
  const std::int32_t open = Slip(consulting_, 2, DayNumberOf(2025, 3, 3));
  const std::int32_t billed = Slip(consulting_, 2, DayNumberOf(2025, 3, 4));
  BillSlip(billed);
  OpenKind(kActivityLogKind);
  Shown().clear();
  Focus();
  DispatchKindTable11(0, kActivityLogKind);
  ASSERT_EQ(Shown().size(), 1u) << "nothing selected";
  EXPECT_EQ(Shown()[0], GetIndString(11200, 20).c_str());

  ChooseCard();
  ASSERT_TRUE(Log()->SelectRecord(billed));
  Shown().clear();
  Focus();
  DispatchKindTable11(0, kActivityLogKind);
  Settle();
  EXPECT_EQ(Shown().size(), 1u) << "a billed slip stays";
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{open, billed}));
  ASSERT_TRUE(Log()->SelectRecord(open));
  Focus();
  DispatchKindTable11(0, kActivityLogKind);
  Settle();
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{billed}));

  kind_ = kActivityLogKind;
  Click(kNewButtonId);
  auto* slip = dynamic_cast<ActivitySlipWindow*>(GetKindController(kActivitySlipKind));
  ASSERT_NE(slip, nullptr);
  EXPECT_EQ(slip->State().slip, 0);
  EXPECT_EQ(slip->State().employee, employee_) << "a new slip of the log's card";
  kind_ = kActivityLogKind;
  ASSERT_TRUE(Log()->SelectRecord(billed));
  Click(kOpenButtonId);
  EXPECT_EQ(slip->State().slip, billed);
}

}  // namespace
