// The activity slip window driven as a person would: the employee,
// customer and activity chosen in their fields, units, rate and notes
// typed with Tab, Record clicked; the checks that refuse a slip, the
// question before a slip of 0 units or rate, and the stopwatch.
#include "timebilling/activity_slip_window.h"

#include <gtest/gtest.h>

#include <string>

#include "cards/card_creation.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/document_numbers.h"
#include "objects/lookup_fields.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::Answer;
using timebillingtest::MakeActivity;
using timebillingtest::Shown;
using timebillingtest::SlipValue;

class ActivitySlipWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterActivitySlipWindow);
    TodayDayNumber = DayNumberOf(2025, 3, 14);
    CurrentSlipDate() = 0;
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&employee_, 3, "Ruth Ames", "", false, false, false);
    CreateCard(&customer_, 1, "Acme Stores", "", false, false, false);
    EndUpdate();
    ActivityValues consulting;
    consulting.identifier = "CONSULT";
    consulting.rate = 75;
    consulting_ = MakeActivity(consulting);
    ActivityValues admin;
    admin.identifier = "ADMIN";
    admin.chargeable = false;
    admin_ = MakeActivity(admin);
    ClearAppEventQueues();
  }

  static ActivitySlipWindow* Window() {
    return dynamic_cast<ActivitySlipWindow*>(GetKindController(kActivitySlipKind));
  }
  ActivitySlipWindow* Open() {
    OpenKind(kActivitySlipKind);
    return Window();
  }
  // A record chosen in a lookup field, as from its list.
  void Choose(std::int32_t field, std::int32_t record, const std::string& text) {
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(Window()->BeginEditField(field), 0) << field;
    SetHandedLookupRecord(record);
    Type(text);
  }
  std::string ButtonText(std::int32_t id) const {
    Focus();
    char text[64] = {};
    win::GetWindowText(FindChildWindowById(id, CurrentWindow), text, sizeof text);
    return text;
  }
  static std::int32_t SlipCount() { return GetRecordCount(kRecordTypeActivitySlip); }
  // The slip of the highest id; the tests record few.
  static std::int32_t LastSlip() {
    std::int32_t last = 0;
    for (std::int32_t id = 1; id < 64; ++id) {
      if (GetKey(kRecordTypeActivitySlip, id) != 0) last = id;
    }
    return last;
  }

  std::int32_t employee_ = 0, customer_ = 0, consulting_ = 0, admin_ = 0;
};

TEST_F(ActivitySlipWindowTest, RecordsTheTypedSlipAndClearsForTheNextOfTheSameEmployee) {
  ActivitySlipWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(EditingField(), kSlipEmployeeField);
  const std::string defaultId = FormatNextNumberAS();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipCustomerField, customer_, "Acme");
  Choose(kSlipActivityField, consulting_, "CONSULT");
  EXPECT_EQ(w->State().rate, 75);
  EXPECT_EQ(std::string(w->FieldText(kSlipRateField).c_str()), "75.00");
  TypeInto(kSlipUnitsField, "2.5");
  EXPECT_EQ(EditingField(), kSlipRateField);
  EXPECT_EQ(std::string(w->FieldText(kSlipAmountField).c_str()), "187.50");
  TypeInto(kSlipNotesField, "Review of the books");
  Click(kSlipRecordButton);

  ASSERT_EQ(SlipCount(), 1);
  const std::int32_t slip = LastSlip();
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kEmployee), employee_);
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kCard), customer_);
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kActivity), consulting_);
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kUnits), 2.5);
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kRate), 75);
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kDate), TodayDayNumber);
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + activity_slip::kSlipId)), defaultId);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  EXPECT_TRUE(Shown().empty());

  EXPECT_EQ(w->State().employee, employee_);
  EXPECT_EQ(w->State().activity, 0);
  EXPECT_EQ(w->State().units, 0);
  EXPECT_EQ(EditingField(), kSlipCustomerField);
  EXPECT_NE(std::string(w->FieldText(kSlipIdField).c_str()), defaultId);
}

TEST_F(ActivitySlipWindowTest, ATypedSlipIdAndDateAreRecordedAndTheDateCarriesToTheNextSlip) {
  ActivitySlipWindow* w = Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  TypeInto(kSlipIdField, "JOB-7");
  TypeInto(kSlipDateField, FormatDate(DayNumberOf(2025, 3, 10), 0).c_str());
  Choose(kSlipActivityField, admin_, "ADMIN");
  TypeInto(kSlipUnitsField, "1");
  Click(kSlipRecordButton);
  ASSERT_EQ(SlipCount(), 1);
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, LastSlip(), activity_slip::kSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + activity_slip::kSlipId)), "JOB-7");
  EXPECT_EQ(GetField<std::int32_t>(s, activity_slip::kDate), DayNumberOf(2025, 3, 10));
  ReleaseRecord(kRecordTypeActivitySlip, LastSlip());
  EXPECT_EQ(w->State().date, DayNumberOf(2025, 3, 10));
}

TEST_F(ActivitySlipWindowTest, ANonChargeableActivityTakesNoRateAndNeedsNoCustomer) {
  ActivitySlipWindow* w = Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipActivityField, consulting_, "CONSULT");
  Choose(kSlipActivityField, admin_, "ADMIN");
  EXPECT_EQ(w->State().rate, 0);
  EXPECT_EQ(std::string(w->FieldText(kSlipRateField).c_str()), "");
  EXPECT_EQ(std::string(w->FieldText(kSlipAmountField).c_str()), "");
  TypeInto(kSlipUnitsField, "1.25");
  EXPECT_EQ(EditingField(), kSlipNotesField) << "Tab passes the rate by";
  Click(kSlipRecordButton);
  ASSERT_EQ(SlipCount(), 1);
  EXPECT_EQ(SlipValue<std::int16_t>(LastSlip(), activity_slip::kStatus), activity_slip::kStatusNonChargeable);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActivitySlipWindowTest, EachCheckRefusesWithItsTextAndMovesTheEditToTheFieldAtFault) {
  struct Case {
    const char* what;
    bool employee, activity, customer;
    std::int16_t item;
    std::int32_t field;
  } const cases[] = {
      {"no employee", false, true, true, 37, kSlipEmployeeField},
      {"no activity", true, false, true, 41, kSlipActivityField},
      {"a chargeable activity without customer", true, true, false, 38, kSlipCustomerField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActivitySlipWindow* w = Open();
    if (c.employee) Choose(kSlipEmployeeField, employee_, "Ruth");
    if (c.customer) Choose(kSlipCustomerField, customer_, "Acme");
    if (c.activity) Choose(kSlipActivityField, consulting_, "CONSULT");
    TypeInto(kSlipUnitsField, "3");
    Shown().clear();
    Click(kSlipRecordButton);
    EXPECT_EQ(SlipCount(), 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], GetIndString(kActivitySlipTexts, c.item).c_str());
    EXPECT_EQ(EditingField(), c.field);
    EXPECT_EQ(w->State().units, 3);
    Click(kSlipCancelButton);
    EXPECT_EQ(FindWindowSlot(kActivitySlipKind), -1);
  }
}

TEST_F(ActivitySlipWindowTest, NoUnitsOrNoRateAsksAndTheSecondAnswerKeepsTheSlipAsTyped) {
  struct Case {
    const char* what;
    const char* units;
    const char* rate;
    std::int16_t answer;
    std::int32_t slips;
    std::int32_t field;
  } const cases[] = {
      {"0 units, refused", "0", "75", 2, 0, kSlipUnitsField},
      {"a rate of 0, refused", "2", "0", 2, 0, kSlipRateField},
      {"0 units, recorded", "0", "75", 1, 1, kSlipCustomerField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    Choose(kSlipEmployeeField, employee_, "Ruth");
    Choose(kSlipCustomerField, customer_, "Acme");
    Choose(kSlipActivityField, consulting_, "CONSULT");
    TypeInto(kSlipUnitsField, c.units);
    TypeInto(kSlipRateField, c.rate);
    Shown().clear();
    Answer() = c.answer;
    Click(kSlipRecordButton);
    Answer() = 1;
    EXPECT_EQ(SlipCount(), c.slips);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], GetIndString(kActivitySlipTexts, 40).c_str());
    EXPECT_EQ(EditingField(), c.field);
    Click(kSlipCancelButton);
  }
}

TEST_F(ActivitySlipWindowTest, TheStopwatchTimesTheUnitsAndItsButtonSaysWhatItWillDo) {
  ActivitySlipWindow* w = Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipCustomerField, customer_, "Acme");
  Choose(kSlipActivityField, consulting_, "CONSULT");
  EXPECT_EQ(ButtonText(kSlipStopwatchButton), "Start");
  Click(kSlipStopwatchButton);
  EXPECT_TRUE(w->State().watch.running);
  EXPECT_EQ(ButtonText(kSlipStopwatchButton), "Stop");
  Click(kSlipClearButton);
  EXPECT_FALSE(w->State().watch.running);
  EXPECT_EQ(ButtonText(kSlipStopwatchButton), "Start");

  const ProgramTime nine = kSlipTimeBase + 9 * 3600;
  w->StartOrStop(nine);
  w->Tick(nine + 90);
  EXPECT_EQ(std::string(w->FieldText(kSlipElapsedField).c_str()), "0:01:30") << "the running time shows";
  w->StartOrStop(nine + 5400);
  EXPECT_EQ(w->State().watch.elapsed, 5400u);
  EXPECT_EQ(w->State().units, 1.5);
  EXPECT_EQ(std::string(w->FieldText(kSlipElapsedField).c_str()), "1:30:00");
  Click(kSlipRecordButton);
  ASSERT_EQ(SlipCount(), 1);
  EXPECT_EQ(SlipValue<std::uint32_t>(LastSlip(), activity_slip::kElapsedSeconds), 5400u);
  EXPECT_EQ(SlipValue<double>(LastSlip(), activity_slip::kUnits), 1.5);
}

TEST_F(ActivitySlipWindowTest, AnActivityNotHourlyDropsTheStopwatchTimes) {
  ActivityValues byUnit;
  byUnit.identifier = "COPIES";
  byUnit.hourly = false;
  byUnit.rate = 0.25;
  const std::int32_t copies = MakeActivity(byUnit);
  ActivitySlipWindow* w = Open();
  Choose(kSlipActivityField, consulting_, "CONSULT");
  w->StartOrStop(kSlipTimeBase + 3600);
  w->StartOrStop(kSlipTimeBase + 7200);
  Choose(kSlipActivityField, copies, "COPIES");
  EXPECT_EQ(w->State().watch.elapsed, 0u);
  EXPECT_EQ(std::string(w->FieldText(kSlipElapsedField).c_str()), "");
  EXPECT_EQ(std::string(w->FieldText(kSlipRateField).c_str()), "0.25");
}

}  // namespace
