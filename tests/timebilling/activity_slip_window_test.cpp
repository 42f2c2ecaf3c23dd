// The activity slip window driven as a person would: the employee,
// customer and activity chosen in their fields, units, rate and notes
// typed with Tab, Record clicked; the checks that refuse a slip, the
// question before a slip of 0 units or rate, and the stopwatch. Then a
// stored slip opened from elsewhere, edited and recorded or deleted; the
// billing block's figures against a model in whole cents; the job; the
// guards of a slip whose hours payroll paid; other users' changes; the
// check box that pays the hours as wages.
#include "timebilling/activity_slip_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "core/field_text.h"
#include "core/intl_settings.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "cards/employee_payroll.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "ledger/job_field.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "timebilling/slip_payroll_category.h"
#include "objects/document_numbers.h"
#include "objects/lookup_fields.h"
#include "timebilling/time_billing_windows.h"
#include "windows/field_validation.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::Answer;
using timebillingtest::BillSlip;
using timebillingtest::MakeActivity;
using timebillingtest::MakeSlip;
using timebillingtest::SetSlipValue;
using timebillingtest::Shown;
using timebillingtest::SlipValue;

class ActivitySlipWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterActivitySlipWindow);
    TodayDayNumber = DayNumberOf(2025, 3, 14);
    CurrentSlipDate() = 0;
    const timebillingtest::SlipCast cast = timebillingtest::MakeSlipCast();
    employee_ = cast.employee;
    customer_ = cast.customer;
    consulting_ = cast.consulting;
    admin_ = cast.admin;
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

  // A stored slip of Ruth's for Acme: 2 hours of consulting at 75, dated
  // the first of the month.
  std::int32_t StoredSlip() const {
    const std::int32_t slip = MakeSlip({consulting_, 2, 75, customer_, employee_});
    SetSlipValue<DayNumber>(slip, activity_slip::kDate, DayNumberOf(2025, 3, 1));
    return slip;
  }
  // The slip opened from another window (an open-for-a-value event).
  ActivitySlipWindow* OpenOn(std::int32_t slip) {
    kind_ = kActivitySlipKind;
    PostAppEvent(kOpenKindForValueQueue, kActivitySlipKind, slip);
    Settle();
    Focus();
    return Window();
  }
  static bool IsOpen() { return FindWindowSlot(kActivitySlipKind) != -1; }
  std::string Title() const {
    char text[128] = {};
    win::GetWindowText(AppWindows[FindWindowSlot(kActivitySlipKind)].hwnd, text, sizeof text);
    return text;
  }
  std::string Text(std::int32_t field) const { return Window()->FieldText(field).c_str(); }
  static std::string Item(std::int16_t item) { return GetIndString(kActivitySlipTexts, item).c_str(); }
  // The Edit menu's delete, with the text it gives the menu item.
  std::string DeleteText() const {
    Focus();
    sys::CString text;
    Window()->SetEraseItemText(text);
    return text.c_str();
  }
  void Delete() const {
    Focus();
    ProgramFailureFlag = 0;
    DispatchKindTable11(0, kActivitySlipKind);
    Settle();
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

// 90 minutes of an hourly activity show in the user's time unit, in whole
// units with halves rounded up, the unit's name beside them; without time
// units, with a unit past the list (no number of minutes) or for an
// activity billed by the unit they show in hours and no name. Units typed
// in a unit are stored as hours.
TEST_F(ActivitySlipWindowTest, UnitsShowInTheUsersTimeUnitWithItsName) {
  ActivityValues perPage;
  perPage.identifier = "PAGES";
  perPage.hourly = false;
  perPage.rate = 2;
  const std::int32_t pages = MakeActivity(perPage);
  const struct {
    bool timeUnits;
    std::int16_t unit;
    bool hourly;
    const char* shown;
    const char* name;
  } cases[] = {
      {true, 0, true, "90", "Minutes"},       {true, 1, true, "18", "5-Min Units"},
      {true, 2, true, "15", "6-Min Units"},   {true, 3, true, "9", "10-Min Units"},
      {true, 4, true, "8", "12-Min Units"},   {true, 5, true, "6", "15-Min Units"},
      {true, 6, true, "5", "20-Min Units"},   {true, 7, true, "3", "30-Min Units"},
      {true, 8, true, "2", "Hours"},          {true, 40, true, "1.50", ""},
      {false, 2, true, "1.50", ""},           {true, 2, false, "1.50", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << (c.timeUnits ? "" : " off") << (c.hourly ? "" : " by page"));
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(772, c.timeUnits ? 1 : 0);
    SetUserSettingsShort(kUserTimeUnitOffset, kFieldUserTimeUnit, c.unit);
    EndUpdate();
    const std::int32_t slip = MakeSlip({c.hourly ? consulting_ : pages, 1.5, 75, customer_, employee_});
    ASSERT_NE(OpenOn(slip), nullptr);
    EXPECT_EQ(Text(kSlipUnitsField), c.shown);
    EXPECT_EQ(Text(kSlipTimeUnitField), c.name);
  }

  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(772, 1);
  SetUserSettingsShort(kUserTimeUnitOffset, kFieldUserTimeUnit, 6);
  EndUpdate();
  ActivitySlipWindow* w = OpenOn(MakeSlip({consulting_, 1.5, 75, customer_, employee_}));
  ASSERT_NE(w, nullptr);
  TypeInto(kSlipUnitsField, "4");
  EXPECT_DOUBLE_EQ(w->State().units, 1.33) << "four 20-minute units";
  EXPECT_EQ(Text(kSlipUnitsField), "4");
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
  auto picture = [] {
    return timebillingtest::CodedButtonPictureOf(FindChildWindowById(kSlipStopwatchButton, CurrentWindow));
  };
  EXPECT_EQ(ButtonText(kSlipStopwatchButton), "Start");
  EXPECT_EQ(picture(), 11300) << "the stopped stopwatch";
  Click(kSlipStopwatchButton);
  EXPECT_TRUE(w->State().watch.running);
  EXPECT_EQ(ButtonText(kSlipStopwatchButton), "Stop");
  EXPECT_EQ(picture(), 11302) << "the running stopwatch";
  Click(kSlipClearButton);
  EXPECT_FALSE(w->State().watch.running);
  EXPECT_EQ(ButtonText(kSlipStopwatchButton), "Start");
  EXPECT_EQ(picture(), 11300);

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

TEST_F(ActivitySlipWindowTest, AStoredSlipOpensForEditingAndClosesAfterRecordingOnlyWhenOpenedClosed) {
  struct Case {
    const char* what;
    bool openBefore;
    bool closesAfter;
  } const cases[] = {
      {"opened from elsewhere", false, true},
      {"opened while the window was open", true, false},
  };
  const std::int32_t slip = StoredSlip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSlipValue<double>(slip, activity_slip::kUnits, 2);
    if (c.openBefore) Open();
    ActivitySlipWindow* w = OpenOn(slip);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->State().slip, slip);
    EXPECT_EQ(w->State().employee, employee_);
    EXPECT_EQ(w->State().date, DayNumberOf(2025, 3, 1));
    EXPECT_EQ(Text(kSlipUnitsField), "2.00");
    EXPECT_EQ(Text(kSlipAmountField), "150.00");
    EXPECT_EQ(Title(), Item(42));
    EXPECT_EQ(EditingField(), kSlipIdField);
    TypeInto(kSlipUnitsField, c.openBefore ? "4" : "3");
    Click(kSlipRecordButton);
    EXPECT_EQ(SlipCount(), 1) << "the same slip is rewritten";
    EXPECT_EQ(SlipValue<double>(slip, activity_slip::kUnits), c.openBefore ? 4 : 3);
    EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kCard), customer_);
    EXPECT_EQ(IsOpen(), !c.closesAfter);
    EXPECT_EQ(CurrentSlipDate(), TodayDayNumber) << "the date before the slip was loaded";
    if (!IsOpen()) continue;
    EXPECT_EQ(Window()->State().slip, 0);
    EXPECT_EQ(Window()->State().employee, employee_);
    EXPECT_EQ(Window()->State().date, TodayDayNumber);
    EXPECT_EQ(Title(), Item(43));
    Click(kSlipCancelButton);
  }
}

TEST_F(ActivitySlipWindowTest, AChangedSlipIsRecordedBeforeTheWindowOpensOnAnother) {
  const std::int32_t stored = StoredSlip();
  Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipCustomerField, customer_, "Acme");
  Choose(kSlipActivityField, admin_, "ADMIN");
  TypeInto(kSlipUnitsField, "1");
  ActivitySlipWindow* w = OpenOn(stored);
  EXPECT_EQ(SlipCount(), 2);
  EXPECT_EQ(w->State().slip, stored);
}

// Units in hundredths, rates in ten-thousandths and amounts in cents; a
// product rounds half away from zero to the cent.
struct CentsModel {
  long long units, rate, adjustmentUnits, billedUnits;
  long long adjustmentAmount, billedAmount;
  static long long Cents(long long hundredthsTimesTenThousandths) {
    const long long q = std::llabs(hundredthsTimesTenThousandths);
    const long long cents = (q + 5000) / 10000;
    return hundredthsTimesTenThousandths < 0 ? -cents : cents;
  }
  long long Amount() const { return Cents(units * rate); }
  long long TotalUnits() const { return units + adjustmentUnits; }
  long long TotalAmount() const { return Amount() + adjustmentAmount; }
  long long UnitsLeft() const { return TotalUnits() - billedUnits; }
  long long AmountLeft() const { return TotalAmount() - billedAmount; }
};

std::string Decimals(long long value, int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const long long q = std::llabs(value);
  std::string fraction = std::to_string(q % scale);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return (value < 0 ? "-" : "") + std::to_string(q / scale) + "." + fraction;
}

TEST_F(ActivitySlipWindowTest, TheBillingBlockAndTheRecordedSlipFollowAModelInWholeCents) {
  std::mt19937 random(8716);
  auto pick = [&random](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  for (int round = 0; round < 24; ++round) {
    CentsModel m{pick(1, 4000), pick(1, 2500000), pick(0, 800), 0, 0, 0};
    m.adjustmentAmount = CentsModel::Cents(m.adjustmentUnits * m.rate);
    const int billing = round % 3;  // none, part, all of it
    m.billedUnits = billing == 0 ? 0 : billing == 1 ? pick(1, m.TotalUnits()) : m.TotalUnits();
    m.billedAmount = CentsModel::Cents(m.billedUnits * m.rate);
    const bool typedAdjustment = round % 4 == 1;
    if (typedAdjustment) m.adjustmentAmount = pick(0, 50000);
    if (billing == 2) m.billedAmount = m.TotalAmount();
    SCOPED_TRACE(round);

    ActivitySlipWindow* w = Open();
    Choose(kSlipEmployeeField, employee_, "Ruth");
    Choose(kSlipCustomerField, customer_, "Acme");
    Choose(kSlipActivityField, consulting_, "CONSULT");
    TypeInto(kSlipUnitsField, Decimals(m.units, 2));
    TypeInto(kSlipRateField, Decimals(m.rate, 4));
    if (m.adjustmentUnits != 0) TypeInto(kSlipAdjustmentUnitsField, Decimals(m.adjustmentUnits, 2));
    if (typedAdjustment) TypeInto(kSlipAdjustmentAmountField, Decimals(m.adjustmentAmount, 2));
    if (m.billedUnits != 0) TypeInto(kSlipBilledUnitsField, Decimals(m.billedUnits, 2));
    if (billing == 2) TypeInto(kSlipBilledAmountField, Decimals(m.billedAmount, 2));

    EXPECT_EQ(Text(kSlipShownUnitsField), Decimals(m.units, 2));
    EXPECT_EQ(Text(kSlipAmountField), Decimals(m.Amount(), 2));
    EXPECT_EQ(Text(kSlipAdjustmentAmountField), Decimals(m.adjustmentAmount, 2));
    EXPECT_EQ(Text(kSlipTotalUnitsField), Decimals(m.TotalUnits(), 2));
    EXPECT_EQ(Text(kSlipTotalAmountField), Decimals(m.TotalAmount(), 2));
    EXPECT_EQ(Text(kSlipBilledAmountField), Decimals(m.billedAmount, 2));
    EXPECT_EQ(Text(kSlipUnitsLeftField), Decimals(m.UnitsLeft(), 2));
    EXPECT_EQ(Text(kSlipAmountLeftField), Decimals(m.AmountLeft(), 2));
    EXPECT_EQ(Text(kSlipAdjustmentUnitsField), m.adjustmentUnits == 0 ? "" : Decimals(m.adjustmentUnits, 2));
    EXPECT_EQ(Text(kSlipBilledUnitsField), m.billedUnits == 0 ? "" : Decimals(m.billedUnits, 2));

    Click(kSlipRecordButton);
    const std::int32_t slip = LastSlip();
    EXPECT_EQ(std::llround(SlipValue<double>(slip, activity_slip::kAdjustmentAmount) * 100), m.adjustmentAmount);
    EXPECT_EQ(std::llround(SlipValue<double>(slip, activity_slip::kAmountBilled) * 100), m.billedAmount);
    const bool billed = m.UnitsLeft() == 0 && m.AmountLeft() == 0;
    EXPECT_EQ(SlipValue<std::int16_t>(slip, activity_slip::kStatus),
              billed ? activity_slip::kStatusBilled : activity_slip::kStatusToBill);
    EXPECT_EQ(w->State().adjustmentUnits, 0) << "cleared for the next slip";
    Click(kSlipCancelButton);
  }
}

TEST_F(ActivitySlipWindowTest, AJobGoesOnAChargeableSlipAndANonChargeableActivityDropsIt) {
  const std::int32_t job = CreateJobFromNumber("J100");
  ASSERT_NE(job, 0);
  ActivitySlipWindow* w = Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipCustomerField, customer_, "Acme");
  Choose(kSlipActivityField, consulting_, "CONSULT");
  Choose(kSlipJobField, job, "J100");
  EXPECT_EQ(w->State().job, job);
  EXPECT_EQ(Text(kSlipJobField), "J100");
  EXPECT_EQ(Text(kSlipJobLabelField), Item(9));
  Choose(kSlipActivityField, admin_, "ADMIN");
  EXPECT_EQ(w->State().job, 0);
  EXPECT_EQ(Text(kSlipJobLabelField), "") << "the job belongs to chargeable work";
  EXPECT_EQ(Text(kSlipTotalsLabelField), "");
  EXPECT_EQ(Text(kSlipAmountLeftField), "");
  Choose(kSlipActivityField, consulting_, "CONSULT");
  Choose(kSlipJobField, job, "J100");
  TypeInto(kSlipUnitsField, "1");
  Click(kSlipRecordButton);
  EXPECT_EQ(SlipValue<std::int32_t>(LastSlip(), activity_slip::kJob), job);
}

TEST_F(ActivitySlipWindowTest, DeletingErasesANewSlipAndDeletesAStoredOneUnlessBilledOrPaid) {
  struct Case {
    const char* what;
    bool billed;
    std::uint32_t payrollFlags;
    const char* refusal;  // empty: deleted
  } const cases[] = {
      {"an open slip", false, 0, ""},
      {"a billed slip", true, 0, "This activity slip has been billed on an invoice and cannot be deleted."},
      {"a slip payroll paid", false, 0x12, "The hours on this activity slip have been paid through payroll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t slip = StoredSlip();
    if (c.billed) BillSlip(slip);
    SetSlipValue<std::uint32_t>(slip, activity_slip::kPayrollFlags, c.payrollFlags);
    OpenOn(slip);
    EXPECT_EQ(DeleteText(), Item(44));
    Shown().clear();
    Delete();
    const bool deleted = c.refusal[0] == '\0';
    EXPECT_EQ(GetKey(kRecordTypeActivitySlip, slip) == 0, deleted);
    EXPECT_EQ(IsOpen(), !deleted) << "opened from elsewhere, it closes once deleted";
    if (deleted) {
      EXPECT_TRUE(Shown().empty());
      continue;
    }
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind(c.refusal, 0), 0u) << Shown()[0];
    Click(kSlipCancelButton);
  }

  ActivitySlipWindow* w = Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipActivityField, admin_, "ADMIN");
  TypeInto(kSlipUnitsField, "2");
  const std::int32_t before = SlipCount();
  EXPECT_EQ(DeleteText(), Item(50));
  Delete();
  EXPECT_EQ(SlipCount(), before);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(w->State().activity, 0);
  EXPECT_EQ(w->State().employee, employee_);
  EXPECT_EQ(EditingField(), kSlipCustomerField);
}

TEST_F(ActivitySlipWindowTest, HoursPayrollPaidKeepAnHourlyActivityAndWarnOnChange) {
  ActivityValues byUnit;
  byUnit.identifier = "COPIES";
  byUnit.hourly = false;
  const std::int32_t copies = MakeActivity(byUnit);
  ActivityValues design;
  design.identifier = "DESIGN";
  design.rate = 90;
  const std::int32_t designing = MakeActivity(design);
  const std::int32_t slip = StoredSlip();
  SetSlipValue<std::uint32_t>(slip, activity_slip::kPayrollFlags, 0x12);
  ActivitySlipWindow* w = OpenOn(slip);
  Shown().clear();
  Choose(kSlipActivityField, copies, "COPIES");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], Item(69));
  EXPECT_EQ(w->State().activity, consulting_) << "refused";
  EXPECT_TRUE(w->State().hourly);

  Shown().clear();
  Choose(kSlipActivityField, designing, "DESIGN");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(w->State().activity, designing) << "another hourly activity is allowed";
  TypeInto(kSlipUnitsField, "5");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], Item(71)) << "a change to paid hours is kept with a warning";
  EXPECT_EQ(w->State().units, 5);
}

TEST_F(ActivitySlipWindowTest, ChangesByAnotherUserAreToldAndTheSlipFollowsThem) {
  const std::int32_t slip = StoredSlip();
  ActivitySlipWindow* w = OpenOn(slip);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, consulting_, activity::kSize);
  PutField<std::int16_t>(a, activity::kChargeable, 0);
  ReleaseRecord(kRecordTypeItem, consulting_);
  EndUpdate();
  Shown().clear();
  PostAppEvent(7, kActivitySlipKind);
  Settle();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], Item(58));
  EXPECT_FALSE(w->State().chargeable);
  EXPECT_EQ(w->State().rate, 0);
  EXPECT_EQ(Text(kSlipAmountField), "");

  ASSERT_TRUE(BeginUpdate());
  DeleteActivitySlip(slip, false);
  EndUpdate();
  Shown().clear();
  PostAppEvent(7, kActivitySlipKind);
  Settle();
  EXPECT_FALSE(IsOpen()) << "the deleted slip's window closes without recording";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].rfind(Item(55), 0), 0u) << Shown()[0];
  EXPECT_EQ(SlipCount(), 0);

  const std::int32_t other = StoredSlip();
  OpenOn(other);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee_, card::kSize);
  PutField<std::int16_t>(c, card::kType, kKindCustomerCard);
  ReleaseRecord(kRecordTypeCard, employee_);
  EndUpdate();
  Shown().clear();
  PostAppEvent(7, kActivitySlipKind);
  Settle();
  EXPECT_FALSE(IsOpen()) << "a card that may not own slips closes the window";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].rfind(Item(61), 0), 0u) << Shown()[0];
}

TEST_F(ActivitySlipWindowTest, ThePayCheckBoxPaysAnHourlySlipUnderTheEmployeesWageCategory) {
  if ((InstalledFilesCode() & kInstalledDirectoryFile) == 0) GTEST_SKIP() << "the payroll file is not beside the tests";
  InstallSlipPayCategoryLists();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1011, 1);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
  PutField<std::int32_t>(c, card::kTaxRef308, 5);
  PutField<std::int32_t>(c, card::kTaxRef312, 6);
  ReleaseRecord(kRecordTypeCard, employee_);
  EndUpdate();
  ActivityValues byUnit;
  byUnit.identifier = "COPIES";
  byUnit.hourly = false;
  const std::int32_t copies = MakeActivity(byUnit);
  auto box = [] { return FindChildWindowById(kSlipPayCheckBox, FindWindowSlot(kActivitySlipKind)); };

  ActivitySlipWindow* w = Open();
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Choose(kSlipCustomerField, customer_, "Acme");
  Choose(kSlipActivityField, copies, "COPIES");
  ASSERT_NE(box(), nullptr);
  EXPECT_FALSE(win::IsWindowVisible(box())) << "hours by the unit are not wages";
  Choose(kSlipActivityField, consulting_, "CONSULT");
  EXPECT_TRUE(win::IsWindowVisible(box()));

  Shown().clear();
  Click(kSlipPayCheckBox);
  ASSERT_EQ(Shown().size(), 1u) << "no wage category is linked yet";
  EXPECT_EQ(Shown()[0], GetIndString(8060, 90).c_str());
  EXPECT_FALSE(w->State().payAsWages);

  ASSERT_TRUE(BeginUpdate());
  std::int32_t hourly = 0;
  NewRecord(kRecordTypePayrollCategory, payroll_category::kWages, &hourly);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, hourly, payroll_category::kFullSize);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kWages);
  PutField<std::uint32_t>(r, payroll_category::kFlags, payroll_category::kHourlyBit);
  PutFieldText(r, payroll_category::kName, "Hourly Wages", payroll_category::kNameLength);
  ReleaseRecord(kRecordTypePayrollCategory, hourly);
  AddCategoryToEmployee(employee_, hourly);
  EndUpdate();
  Shown().clear();
  Click(kSlipPayCheckBox);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(w->State().payAsWages);
  EXPECT_EQ(w->State().payrollCategory, hourly);
  EXPECT_EQ(Text(kSlipPayrollCategoryField), "Hourly Wages");
  EXPECT_EQ(EditingField(), kSlipPayrollCategoryField);
  EXPECT_EQ(ActivitySlipHeldCategory(), hourly) << "the category is held while the slip is open";
  TypeInto(kSlipUnitsField, "3");
  Click(kSlipRecordButton);
  ASSERT_EQ(SlipCount(), 1);
  EXPECT_NE(SlipValue<std::uint32_t>(LastSlip(), activity_slip::kPayrollFlags) & (1u << 4), 0u);
  EXPECT_EQ(SlipValue<std::int32_t>(LastSlip(), activity_slip::kPayrollCategory), hourly);
  EXPECT_FALSE(w->State().payAsWages) << "the next slip starts unpaid";

  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1011, 0);
  EndUpdate();
  Choose(kSlipActivityField, consulting_, "CONSULT");
  EXPECT_FALSE(win::IsWindowVisible(box())) << "time sheets off";
  Click(kSlipCancelButton);
  EXPECT_EQ(ActivitySlipHeldCategory(), 0);
}

}  // namespace

namespace {

using namespace slip_cell;

class ActivitySlipListTest : public ActivitySlipWindowTest {
 protected:
  // The list view of Ruth's slips.
  ActivitySlipWindow* OpenList() {
    ActivitySlipWindow* w = Open();
    Choose(kSlipEmployeeField, employee_, "Ruth");
    Click(kSlipListViewRadio);
    return w;
  }
  std::int32_t Cell(std::int32_t row, std::int32_t column) const {
    Focus();
    return Window()->CellOf(row, column);
  }
  std::string CellText(std::int32_t row, std::int32_t column) const { return Text(Cell(row, column)); }
  bool Usable(std::int32_t row, std::int32_t column) const { return IsFieldUsableById(Cell(row, column), CurrentWindow); }
  // A click on a cell, as the mouse gives it.
  void ClickCell(std::int32_t row, std::int32_t column) {
    Focus();
    ProgramFailureFlag = 0;
    Window()->OnFieldHit(FindFieldIndexById(Cell(row, column), CurrentWindow));
    Settle();
    Focus();
  }
  static std::string SlipIdOf(std::int32_t slip) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    std::string id = reinterpret_cast<const char*>(s + activity_slip::kSlipId);
    ReleaseRecord(kRecordTypeActivitySlip, slip);
    return id;
  }
};

// Ruth's two slips a row each in the order of their dates, then an empty
// row taking the edit; another employee's slip is not there; a row's cells
// take what its activity allows, and each view hides the other's fields.
TEST_F(ActivitySlipListTest, TheEmployeesSlipsShowARowEachAndAnEmptyRowForTheNext) {
  const std::int32_t later = MakeSlip({admin_, 1.5, 0, 0, employee_});
  SetSlipValue<DayNumber>(later, activity_slip::kDate, DayNumberOf(2025, 3, 5));
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t notes = SetType2Text(1, kRecordTypeActivitySlip, later, 0, "Filing");
  EndUpdate();
  SetSlipValue<std::int32_t>(later, activity_slip::kNotes, notes);
  const std::int32_t earlier = StoredSlip();
  std::int32_t other = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&other, 3, "Sam Ortiz", "", false, false, false);
  EndUpdate();
  MakeSlip({consulting_, 9, 75, customer_, other});

  ActivitySlipWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsFieldHiddenById(Cell(0, kDate), CurrentWindow)) << "no cells in the single view";
  Choose(kSlipEmployeeField, employee_, "Ruth");
  Click(kSlipListViewRadio);
  ASSERT_TRUE(w->InListView());
  ASSERT_EQ(w->Rows().size(), 3u);
  EXPECT_EQ(w->Rows()[0].slip, earlier);
  EXPECT_EQ(w->Rows()[1].slip, later);
  EXPECT_EQ(EditingField(), Cell(2, kDate));
  for (const std::int32_t field : {kSlipIdField, kSlipCustomerField, kSlipUnitsField, kSlipNotesField}) {
    EXPECT_TRUE(IsFieldHiddenById(field, CurrentWindow)) << field;
  }
  EXPECT_FALSE(IsFieldHiddenById(kSlipEmployeeField, CurrentWindow));

  const struct {
    std::int32_t row, column;
    std::string text;
    bool usable;
  } cells[] = {
      {0, kDate, FormatDate(DayNumberOf(2025, 3, 1), 0).c_str(), true},
      {0, kCustomer, "Acme Stores", true},
      {0, kActivity, "CONSULT", true},
      {0, kUnits, "2.00", true},
      {0, kRate, "75.00", true},
      {0, kJob, "", true},
      {1, kDate, FormatDate(DayNumberOf(2025, 3, 5), 0).c_str(), true},
      {1, kActivity, "ADMIN", true},
      {1, kUnits, "1.50", true},
      {1, kRate, "", false},
      {1, kNotes, "Filing", true},
      {1, kJob, "", false},
      {2, kActivity, "", true},
      {2, kUnits, "", false},
      {3, kDate, "", false},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(CellText(c.row, c.column), c.text) << "row " << c.row << " column " << c.column;
    EXPECT_EQ(Usable(c.row, c.column), c.usable) << "row " << c.row << " column " << c.column;
  }

  Click(kSlipSingleViewRadio);
  EXPECT_FALSE(w->InListView());
  EXPECT_FALSE(IsFieldHiddenById(kSlipIdField, CurrentWindow));
  EXPECT_TRUE(IsFieldHiddenById(Cell(0, kDate), CurrentWindow));
  EXPECT_EQ(EditingField(), kSlipCustomerField);
}

// A new row typed cell by cell is recorded with the next default slip ID
// when the edit leaves its last cell, and a new empty row follows; a row
// the checks refuse stays as typed with the edit on the cell at fault.
TEST_F(ActivitySlipListTest, ATypedRowIsRecordedWhenTheEditLeavesItsLastCell) {
  ActivitySlipWindow* w = OpenList();
  ASSERT_EQ(w->Rows().size(), 1u);
  const std::string defaultId = FormatNextNumberAS();
  Type(FormatDate(DayNumberOf(2025, 3, 12), 0).c_str());
  EXPECT_EQ(EditingField(), Cell(0, kCustomer));
  Choose(Cell(0, kCustomer), customer_, "Acme");
  Choose(Cell(0, kActivity), consulting_, "CONSULT");
  EXPECT_EQ(CellText(0, kRate), "75.00") << "the activity's rate";
  TypeInto(Cell(0, kUnits), "3");
  TypeInto(Cell(0, kNotes), "Audit");
  EXPECT_EQ(SlipCount(), 0) << "not before the row is left";
  TypeInto(Cell(0, kJob), "");

  ASSERT_EQ(SlipCount(), 1);
  const std::int32_t slip = LastSlip();
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kEmployee), employee_);
  EXPECT_EQ(SlipValue<std::int32_t>(slip, activity_slip::kCard), customer_);
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kUnits), 3);
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kRate), 75);
  EXPECT_EQ(SlipValue<DayNumber>(slip, activity_slip::kDate), DayNumberOf(2025, 3, 12));
  EXPECT_EQ(SlipIdOf(slip), defaultId);
  ASSERT_EQ(w->Rows().size(), 2u);
  EXPECT_EQ(w->Rows()[0].slip, slip);
  EXPECT_EQ(CellText(0, kNotes), "Audit");
  EXPECT_EQ(EditingField(), Cell(1, kDate)) << "on to the new empty row";

  Choose(Cell(1, kActivity), consulting_, "CONSULT");
  TypeInto(Cell(1, kUnits), "1");
  TypeInto(Cell(1, kJob), "");
  EXPECT_EQ(SlipCount(), 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{Item(38)}) << "a chargeable slip needs its customer";
  EXPECT_EQ(EditingField(), Cell(1, kCustomer));
  EXPECT_EQ(CellText(1, kUnits), "1.00");
  Choose(Cell(1, kCustomer), customer_, "Acme");
  Click(kSlipRecordButton);
  EXPECT_EQ(SlipCount(), 2) << "Record records the row";
  EXPECT_EQ(w->Rows().size(), 3u);
  EXPECT_EQ(EditingField(), Cell(2, kDate));
}

// A stored row changed and left by a click on another row is recorded
// under its own slip ID, and the Edit menu deletes no row; its zoom arrow
// opens it in the single view.
TEST_F(ActivitySlipListTest, AChangedStoredRowIsRecordedUnderItsIdAndItsArrowOpensIt) {
  const std::int32_t slip = StoredSlip();
  ASSERT_TRUE(BeginUpdate());
  ActivitySlip_PutSlipId(UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize), "AS000042");
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  EndUpdate();
  const std::string id = SlipIdOf(slip);
  ActivitySlipWindow* w = OpenList();
  ASSERT_EQ(w->Rows().size(), 2u);
  TypeInto(Cell(0, kUnits), "4");
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kUnits), 2) << "still in the row";
  ClickCell(1, kDate);
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kUnits), 4);
  EXPECT_EQ(SlipIdOf(slip), id);
  EXPECT_EQ(SlipCount(), 1);
  EXPECT_EQ(EditingField(), Cell(1, kDate));
  ClickCell(0, kUnits);
  Delete();
  EXPECT_EQ(SlipCount(), 1) << "slips are deleted in the single-slip view only";

  ClickCell(0, kZoom);
  ASSERT_NE(Window(), nullptr);
  EXPECT_FALSE(Window()->InListView());
  EXPECT_EQ(Window()->State().slip, slip);
  EXPECT_EQ(Text(kSlipUnitsField), "4.00");
  EXPECT_EQ(win::SendMessage(FindChildWindowById(kSlipSingleViewRadio, CurrentWindow), win::BM_GETCHECK, 0, 0),
            win::BST_CHECKED);
}

// A row's notes are edited on one line, their line break shown as a space,
// and are kept as they were when only tabbed through; under preference 774
// the row's notes cell grows and takes several lines, as the single view's
// notes always do.
TEST_F(ActivitySlipListTest, ARowsNotesTakeSeveralLinesOnlyUnderThePreference) {
  const std::int32_t slip = StoredSlip();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t notes = SetType2Text(1, kRecordTypeActivitySlip, slip, 0, "Met\rthe client");
  EndUpdate();
  SetSlipValue<std::int32_t>(slip, activity_slip::kNotes, notes);
  auto grows = [this](std::int32_t column) {
    Focus();
    const std::int32_t index = FindFieldIndexById(Cell(0, column), CurrentWindow);
    return (CurrentSlot()->fields[index].flags & kFieldEditGrows) != 0;
  };
  const struct {
    bool preference;
    std::int32_t lines;
    const char* edited;
  } cases[] = {{false, 1, "Met the client"}, {true, 3, "Met\rthe client"}};
  for (const auto& c : cases) {
    SetPreferenceValue(774, c.preference ? 1 : 0);
    ActivitySlipWindow* w = OpenList();
    EXPECT_EQ(grows(slip_cell::kNotes), c.preference);
    EXPECT_FALSE(grows(slip_cell::kActivity)) << "its editor would cover its pop-up arrow";
    EXPECT_FALSE(grows(slip_cell::kUnits));
    ASSERT_NE(w->BeginEditField(Cell(0, kNotes)), 0);
    EXPECT_EQ(CurrentSlot()->editLineCount, c.lines) << c.preference;
    EXPECT_EQ(std::string(EditString.c_str()), c.edited) << c.preference;
    win::headless::PressKey(win::VK_TAB);
    Settle();
    EXPECT_FALSE(w->State().changed) << c.preference;
    Click(kSlipRecordButton);
    Click(kSlipCancelButton);
    EXPECT_EQ(std::string(GetType2Text(1, SlipValue<std::int32_t>(slip, activity_slip::kNotes)).c_str()),
              "Met\rthe client");
  }
  SetPreferenceValue(774, 0);
  ActivitySlipWindow* w = OpenOn(slip);
  ASSERT_NE(w->BeginEditField(kSlipNotesField), 0);
  EXPECT_EQ(CurrentSlot()->editLineCount, 3) << "the single view's notes";
}

}  // namespace
