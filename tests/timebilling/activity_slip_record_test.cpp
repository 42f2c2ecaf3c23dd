// Activity slips on a small company file: the status rule on the edges of
// "nothing left", the rate look-up by rate source, default slip IDs with
// the counter's wrap, typed IDs cut on a character boundary, and the
// refusals of a deletion with their messages.
#include "timebilling/activity_slip_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/slip_records.h"

namespace {

using timebillingtest::Shown;
using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;
using timebillingtest::MakeSlip;
using timebillingtest::SlipValue;
using timebillingtest::SlipValues;

class SlipRecords : public timebillingtest::TimeBillingTest {
 protected:

  static std::int32_t MakeCard(std::int16_t kind, double billingRate) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    PutField<std::int16_t>(c, card::kType, kind);
    PutField<double>(c, card::kRate224, billingRate);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  static void SetSlip(std::int32_t slip, int offset, std::uint32_t value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    PutField<std::uint32_t>(s, offset, value);
    ReleaseRecord(kRecordTypeActivitySlip, slip);
    EndUpdate();
  }
};

TEST_F(SlipRecords, TheStatusFollowsWhatIsLeftToBill) {
  struct Case {
    const char* what;
    bool chargeable;
    double units, rate, adjustmentUnits, adjustmentAmount, unitsBilled, amountBilled;
    std::int16_t status;
  } const cases[] = {
      {"nothing billed", true, 2, 50, 0, 0, 0, 0, activity_slip::kStatusToBill},
      {"billed in full", true, 2, 50, 0, 0, 2, 100, activity_slip::kStatusBilled},
      {"an adjustment opens it again", true, 2, 50, 0.5, 0, 2, 100, activity_slip::kStatusToBill},
      {"an amount adjustment alone", true, 2, 50, 0, -10, 2, 100, activity_slip::kStatusToBill},
      {"written off to nothing", true, 2, 50, -2, -100, 0, 0, activity_slip::kStatusBilled},
      {"0.001 left counts as none", true, 2, 50, 0, 0, 1.999, 99.999, activity_slip::kStatusBilled},
      {"a cent left", true, 2, 50, 0, 0, 2, 99.99, activity_slip::kStatusToBill},
      {"the amount rounds before it is compared", true, 3, 0.3333, 0, 0, 3, 1, activity_slip::kStatusBilled},
      {"not chargeable", false, 2, 0, 0, 0, 0, 0, activity_slip::kStatusNonChargeable},
      {"not chargeable, billed", false, 2, 50, 0, 0, 2, 100, activity_slip::kStatusNonChargeable},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> s(activity_slip::kSize, 0);
    PutField<double>(s.data(), activity_slip::kUnits, c.units);
    PutField<double>(s.data(), activity_slip::kRate, c.rate);
    PutField<double>(s.data(), activity_slip::kAdjustmentUnits, c.adjustmentUnits);
    PutField<double>(s.data(), activity_slip::kAdjustmentAmount, c.adjustmentAmount);
    PutField<double>(s.data(), activity_slip::kUnitsBilled, c.unitsBilled);
    PutField<double>(s.data(), activity_slip::kAmountBilled, c.amountBilled);
    EXPECT_EQ(ActivitySlip_StatusFor(s.data(), c.chargeable), c.status) << c.what;
  }
}

TEST_F(SlipRecords, StoringTheStatusReadsTheActivity) {
  ActivityValues free;
  free.chargeable = false;
  const std::int32_t chargeable = MakeSlip({MakeActivity(), 2, 50});
  const std::int32_t notChargeable = MakeSlip({MakeActivity(free), 2, 0});
  const std::int32_t missing = MakeSlip({9999, 2, 50});
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t slip : {chargeable, notChargeable, missing}) {
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    ActivitySlip_StoreStatus(s, slip);
    ReleaseRecord(kRecordTypeActivitySlip, slip);
  }
  EndUpdate();
  EXPECT_EQ(SlipValue<std::int16_t>(chargeable, activity_slip::kStatus), activity_slip::kStatusToBill);
  EXPECT_EQ(SlipValue<std::int16_t>(notChargeable, activity_slip::kStatus), activity_slip::kStatusNonChargeable);
  EXPECT_EQ(SlipValue<std::int16_t>(missing, activity_slip::kStatus), activity_slip::kStatusNonChargeable);
}

TEST_F(SlipRecords, TheRateComesFromTheSourceTheActivityNames) {
  const std::int32_t employee = MakeCard(kKindEmployeeCard, 40);
  const std::int32_t customer = MakeCard(kKindCustomerCard, 65);
  struct Case {
    const char* what;
    bool chargeable, hourly;
    std::int16_t rateSource;
    std::int32_t employee, customer;
    double rate;
  } const cases[] = {
      {"the employee's rate", true, true, activity::kRateFromEmployee, employee, customer, 40},
      {"the customer's rate", true, true, activity::kRateFromCustomer, employee, customer, 65},
      {"the activity's own rate", true, true, activity::kRateOwn, employee, customer, 75.1234},
      {"by unit: always its own", true, false, activity::kRateFromEmployee, employee, customer, 75.1234},
      {"no employee card", true, true, activity::kRateFromEmployee, 0, customer, 0},
      {"a missing customer card", true, true, activity::kRateFromCustomer, employee, 4321, 0},
      {"not chargeable", false, true, activity::kRateOwn, employee, customer, 0},
  };
  for (const Case& c : cases) {
    ActivityValues v;
    v.chargeable = c.chargeable;
    v.hourly = c.hourly;
    v.rateSource = c.rateSource;
    v.rate = 75.1234;
    const std::int32_t a = MakeActivity(v);
    EXPECT_DOUBLE_EQ(GetActivityRate(a, c.employee, c.customer), c.rate) << c.what;
    double looked = -1;
    LookUpActivityRate(a, c.employee, c.customer, &looked);
    EXPECT_DOUBLE_EQ(looked, c.rate) << c.what;
  }
  EXPECT_DOUBLE_EQ(GetActivityRate(5555, employee, customer), 0) << "a missing activity";
}

TEST_F(SlipRecords, DefaultSlipIdsCountOnAndWrapWhileTypedOnesLeaveTheCounter) {
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(ActivitySlip_TakeSlipId(""), "AS000001");
  EXPECT_EQ(ActivitySlip_TakeSlipId(nullptr), "AS000002");
  EXPECT_EQ(ActivitySlip_TakeSlipId("X12"), "X12");
  EXPECT_EQ(ActivitySlip_TakeSlipId("AS000050"), "AS000050") << "typed, even of the default form";
  EXPECT_EQ(FormatNextNumberAS(), "AS000003");
  SetNextNumberAS("AS999999");
  EXPECT_EQ(ActivitySlip_TakeSlipId(""), "AS000001");
  // Nine bytes fit the field; a character crossing the ninth byte is left out.
  EXPECT_EQ(ActivitySlip_TakeSlipId("ABCDEFGHIJ"), "ABCDEFGHI");
  EXPECT_EQ(ActivitySlip_TakeSlipId("ABCDEFGH\xC3\xA9"), "ABCDEFGH");
  EXPECT_EQ(ActivitySlip_TakeSlipId("ABCDEF\xE2\x82\xAC"), "ABCDEF\xE2\x82\xAC");
  EXPECT_EQ(ActivitySlip_TakeSlipId("ABCDEFG\xE2\x82\xAC"), "ABCDEFG");
  EndUpdate();
  std::vector<std::uint8_t> s(activity_slip::kSize, 0xFF);
  ActivitySlip_PutSlipId(s.data(), "ABCDEFGH\xC3\xA9");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data() + activity_slip::kSlipId)), "ABCDEFGH");
  EXPECT_EQ(s[activity_slip::kSlipId + activity_slip::kSlipIdLength - 1], 0);
  EXPECT_EQ(s[activity_slip::kSlipId + activity_slip::kSlipIdLength], 0xFF) << "nothing past the field";
}

TEST_F(SlipRecords, ABilledOrPaidSlipIsNeverDeleted) {
  const std::int32_t a = MakeActivity();
  const std::int32_t billed = MakeSlip({a, 2, 50});
  ASSERT_TRUE(BeginUpdate());
  std::int32_t billing = 0;
  NewRecord(kRecordTypeSlipBilling, kSlipBillingKind, &billing);
  std::uint8_t* b = UseRecordAtLeast(kRecordTypeSlipBilling, billing, slip_billing::kSize);
  PutField<std::int32_t>(b, slip_billing::kSlip, billed);
  ReleaseRecord(kRecordTypeSlipBilling, billing);
  EndUpdate();
  const std::int32_t paid = MakeSlip({a, 2, 50});
  SetSlip(paid, activity_slip::kPayrollFlags, 0x12);
  const std::int32_t selected = MakeSlip({a, 2, 50});
  SetSlip(selected, activity_slip::kPayrollFlags, 0x11);
  EXPECT_EQ(GetSlipPayrollStatus(paid), 2);
  EXPECT_EQ(GetSlipPayrollStatus(selected), 1);
  EXPECT_EQ(GetSlipPayrollStatus(7777), 0) << "a missing slip";

  struct Case {
    const char* what;
    std::int32_t slip;
    bool timesheet, failureBefore, allowed;
    std::int16_t list, item;
  } const cases[] = {
      {"billed", billed, false, false, false, 11300, 45},
      {"billed, from the timesheet with the time-billing file", billed, true, false, false, 11300, 45},
      {"paid", paid, false, false, false, 11300, 73},
      {"paid, from the timesheet", paid, true, false, false, 8060, 83},
      {"a failure already", selected, false, true, false, 0, 0},
      {"selected in a pay run only", selected, false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    Shown().clear();
    ProgramFailureFlag = c.failureBefore ? 1 : 0;
    EXPECT_EQ(CanDeleteActivitySlip(c.slip, GetSlipPayrollStatus(c.slip), c.timesheet), c.allowed) << c.what;
    EXPECT_EQ(ProgramFailureFlag != 0, !c.allowed) << c.what;
    if (c.item != 0) {
      ASSERT_EQ(Shown().size(), 1u) << c.what;
      EXPECT_EQ(Shown()[0], GetIndString(c.list, c.item).c_str()) << c.what;
    } else {
      EXPECT_TRUE(Shown().empty()) << c.what;
    }
  }
  ProgramFailureFlag = 0;
}

TEST_F(SlipRecords, DeletingASlipTakesItsNotes) {
  const std::int32_t slip = MakeSlip({MakeActivity(), 1, 10});
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t notes = SetType2Text(1, kRecordTypeActivitySlip, slip, 0, "Met the client");
  EndUpdate();
  ASSERT_NE(notes, 0);
  SetSlip(slip, activity_slip::kNotes, static_cast<std::uint32_t>(notes));
  ASSERT_TRUE(CanDeleteActivitySlip(slip, 0, false));
  ASSERT_TRUE(BeginUpdate());
  DeleteActivitySlip(slip, false);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeActivitySlip), 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeText2), 0);
}

}  // namespace
