// The activity information window driven by typing with Tab: an activity
// created from its identifier, renamed, replaced by an existing one or
// kept when a slip was entered for it meanwhile; its name, rate and income
// account written at once.
#include "timebilling/activity_info_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/lookup_list_window.h"
#include "objects/lookup_test_window.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;
using timebillingtest::MakeSlip;
using timebillingtest::Shown;
using timebillingtest::SlipValues;

class ActivityInfoWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows([] {
      RegisterActivityInfoWindow();
      RegisterLookupListProcedures();
    });
    timebillingtest::SetMenuCommandStandIn(lookuptest::LookupMenuCommand);
    ActivityValues d;
    d.identifier = "DESIGN";
    design_ = MakeActivity(d);
    ClearAppEventQueues();
  }
  void TearDown() override {
    timebillingtest::SetMenuCommandStandIn(nullptr);
    TimeBillingWindowTest::TearDown();
    timebillingtest::DeleteLookupListWindows();
    SetRecordListCase(lookuptest::kAccountLookupList, nullptr);
  }
  static ActivityInfoWindow* Window() {
    return dynamic_cast<ActivityInfoWindow*>(GetKindController(kActivityInfoKind));
  }
  ActivityInfoWindow* Open() {
    OpenKind(kActivityInfoKind);
    return Window();
  }
  static std::string Identifier(std::int32_t id) {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
    if (a == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(a + activity::kIdentifier));
    ReleaseRecord(kRecordTypeItem, id);
    return text;
  }
  static bool Exists(std::int32_t id) { return id != 0 && GetKey(kRecordTypeItem, id) != 0; }

  std::int32_t design_ = 0;
};

TEST_F(ActivityInfoWindowTest, TheIdentifierCreatesRenamesOrShowsAnActivity) {
  ActivityInfoWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(EditingField(), kActivityIdentifierField);

  TypeInto(kActivityIdentifierField, "DESIGN");
  EXPECT_EQ(w->State().activity, design_) << "an existing identifier into a new window shows it";
  ASSERT_EQ(GetRecordCount(kRecordTypeItem), 1);

  Click(kActivityNewButton);
  TypeInto(kActivityIdentifierField, "AUDIT");
  const std::int32_t a = w->State().activity;
  ASSERT_TRUE(Exists(a));
  EXPECT_NE(a, design_);
  EXPECT_EQ(Identifier(a), "AUDIT");

  TypeInto(kActivityIdentifierField, "REVIEW");
  EXPECT_EQ(w->State().activity, a) << "typed over before anything else: renamed";
  EXPECT_EQ(Identifier(a), "REVIEW");

  TypeInto(kActivityIdentifierField, "DESIGN");
  EXPECT_FALSE(Exists(a)) << "the just-created activity gives way to the existing one";
  EXPECT_EQ(w->State().activity, design_);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActivityInfoWindowTest, AJustCreatedActivityThatASlipNamesIsKeptWithTheCheckMessage) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "AUDIT");
  const std::int32_t a = w->State().activity;
  ASSERT_TRUE(Exists(a));
  SlipValues slip;
  slip.activity = a;
  slip.units = 1;
  MakeSlip(slip);

  TypeInto(kActivityIdentifierField, "DESIGN");
  EXPECT_TRUE(Exists(a));
  EXPECT_EQ(w->State().activity, a);
  EXPECT_EQ(Identifier(a), "AUDIT");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], GetIndString(11000, 33).c_str());
  EXPECT_EQ(EditingField(), kActivityIdentifierField);
}

TEST_F(ActivityInfoWindowTest, AShownActivityRefusesAnEmptyOrTakenIdentifier) {
  struct Case {
    const char* typed;
    std::int16_t item;
  } const cases[] = {{"", 21}, {"DESIGN", 22}};
  ActivityValues other;
  other.identifier = "TRAVEL";
  const std::int32_t travel = MakeActivity(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ActivityInfoWindow* w = Open();
    TypeInto(kActivityIdentifierField, "TRAVEL");
    ASSERT_EQ(w->State().activity, travel);
    Shown().clear();
    TypeInto(kActivityIdentifierField, c.typed);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(Shown()[0].empty());
    EXPECT_EQ(Shown()[0], GetIndString(11000, c.item).c_str());
    EXPECT_EQ(Identifier(travel), "TRAVEL");
    EXPECT_TRUE(Exists(design_));
    ProgramFailureFlag = 0;
    Click(kActivityOkButton);
  }
}

TEST_F(ActivityInfoWindowTest, TheNameAndRateAreWrittenAtOnce) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  TypeInto(kActivityNameField, "Design work");
  TypeInto(kActivityRateField, "82.125");
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, design_, activity::kSize);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a + activity::kName)), "Design work");
  EXPECT_EQ(GetField<double>(a, activity::kRate), 82.125);
  ReleaseRecord(kRecordTypeItem, design_);
  EXPECT_EQ(w->State().activity, design_);
}

// The description goes on several lines into the activity's text record;
// emptied, the record goes.
TEST_F(ActivityInfoWindowTest, TheDescriptionIsTypedOnSeveralLinesIntoItsTextRecord) {
  Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  auto record = [this] {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, design_, activity::kSize);
    const std::int32_t text = a != nullptr ? GetField<std::int32_t>(a, activity::kDescription) : 0;
    ReleaseRecord(kRecordTypeItem, design_);
    return text;
  };
  ASSERT_NE(Window()->BeginEditField(kActivityDescriptionField), 0);
  EXPECT_EQ(CurrentSlot()->editLineCount, 3);
  Type("Site visits\rand drawings");
  ASSERT_NE(record(), 0);
  EXPECT_EQ(std::string(GetType2Text(5, record()).c_str()), "Site visits\r\nand drawings");
  EXPECT_EQ(std::string(Window()->FieldText(kActivityDescriptionField).c_str()), "Site visits\r\nand drawings");
  TypeInto(kActivityDescriptionField, "");
  EXPECT_EQ(record(), 0);
}

// The labels are the window's display items by their numbers: the
// identifier's (1) and the unit's (7) on the Profile tab, the name's (3)
// and the description's (5) with an activity, the income account's (4)
// with a chargeable one, the rate's (6) when its rate is typed, the
// History tab's (10-17) there.
TEST_F(ActivityInfoWindowTest, EachLabelShowsByTheRuleOfItsDisplayItemNumber) {
  Open();
  const std::int32_t slot = FindWindowSlot(kActivityInfoKind);
  auto shown = [slot] {
    std::vector<std::int32_t> items;
    for (std::int32_t i = 0; i < AppWindows[slot].itemCount; ++i) {
      const DisplayItemEntry& item = AppWindows[slot].items[i];
      if (item.id != 0 && (item.flags & kItemShown) != 0) items.push_back(i);
    }
    return items;
  };
  const std::vector<std::int32_t> history{10, 11, 12, 13, 14, 15, 16, 17};
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{1, 7})) << "a new activity";
  const struct {
    std::int32_t click;
    const char* typed;
    std::vector<std::int32_t> items;
  } steps[] = {
      {0, "DESIGN", {1, 3, 4, 5, 6, 7}},
      {kActivityEmployeeRateRadio, nullptr, {1, 3, 4, 5, 7}},
      {kActivityNotHourlyRadio, nullptr, {1, 3, 4, 5, 6, 7}},
      {kActivityNotChargeableRadio, nullptr, {1, 3, 5, 7}},
      {kActivityChargeableRadio, nullptr, {1, 3, 4, 5, 6, 7}},
      {kActivityHistoryTab, nullptr, history},
      {kActivityProfileTab, nullptr, {1, 3, 4, 5, 6, 7}},
  };
  for (const auto& s : steps) {
    if (s.click != 0) Click(s.click);
    if (s.typed != nullptr) TypeInto(kActivityIdentifierField, s.typed);
    EXPECT_EQ(shown(), s.items) << s.click;
  }
}

// An activity made in the window is billed to the income account typed
// into it, by the account's number as the program shows it; a
// non-chargeable activity keeps none and its field takes no typing.
TEST_F(ActivityInfoWindowTest, TheIncomeAccountIsTypedByItsNumber) {
  lookuptest::AddLookupAccounts();
  const std::vector<std::int32_t>& accounts = lookuptest::AccountIds();
  const auto accountOf = [&accounts](std::int32_t number) {
    for (std::size_t i = 0; i < accounts.size(); ++i)
      if (lookuptest::kAccounts[i].number == number) return accounts[i];
    return 0;
  };
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "CONSULT");
  const std::int32_t made = w->State().activity;
  ASSERT_TRUE(Exists(made));
  EXPECT_EQ(Activity_GetIncomeAccount(made), 0) << "a new activity has no income account";
  for (const std::int32_t number : {4100, 4200}) {
    SCOPED_TRACE(number);
    const std::string shown = Account_GetNumberText(accountOf(number), true).c_str();
    TypeInto(kActivityIncomeAccountField, shown);
    EXPECT_EQ(Activity_GetIncomeAccount(made), accountOf(number));
    EXPECT_EQ(w->FieldText(kActivityIncomeAccountField).c_str(), shown);
    EXPECT_TRUE(Shown().empty());
  }
  // A text that names several accounts opens the look-up list, whose
  // choice the field takes: its first row, then the next one down.
  TypeInto(kActivityIncomeAccountField, "6");
  EXPECT_EQ(Activity_GetIncomeAccount(made), accountOf(4200)) << "nothing stored while the list is to choose";
  ASSERT_GE(FindWindowSlot(kLookupListKind), 0) << "the look-up list opened";
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  Settle();
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(Activity_GetIncomeAccount(made), accountOf(6200)) << "the account chosen in the look-up list";

  ActivityValues unbilled;
  unbilled.identifier = "ADMIN";
  unbilled.chargeable = false;
  const std::int32_t admin = MakeActivity(unbilled);
  Click(kActivityNewButton);
  TypeInto(kActivityIdentifierField, "ADMIN");
  ASSERT_EQ(w->State().activity, admin);
  // An activity that is not chargeable keeps its income account field shut.
  EXPECT_FALSE(IsFieldUsableById(kActivityIncomeAccountField, FindWindowSlot(kActivityInfoKind)));
  w->BeginEditField(kActivityIncomeAccountField);
  EXPECT_NE(AppWindows[FindWindowSlot(kActivityInfoKind)].editFieldId, kActivityIncomeAccountField);
  EXPECT_EQ(Activity_GetIncomeAccount(admin), 0);
}

}  // namespace

namespace {

// Told of changes elsewhere, the window reads a changed activity again (a
// History tab left open on an activity made non-chargeable falls back to
// the Profile tab and the rate is no longer shown) and closes with its
// message on one that was deleted.
TEST_F(ActivityInfoWindowTest, ChangesElsewhereReadTheActivityAgainAndADeletedOneCloses) {
  PostAppEvent(kOpenKindForValueQueue, kActivityInfoKind, design_);
  Settle();
  kind_ = kActivityInfoKind;
  ActivityInfoWindow* w = Window();
  ASSERT_NE(w, nullptr);
  Click(kActivityHistoryTab);
  ASSERT_EQ(w->State().tab, kActivityHistoryTab);

  PostAppEvent(7, kActivityInfoKind);
  Settle();
  EXPECT_EQ(w->State().tab, kActivityHistoryTab) << "nothing changed";
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeItem, design_, activity::kSize), activity::kChargeable, 0);
  ReleaseRecord(kRecordTypeItem, design_);
  EndUpdate();
  PostAppEvent(7, kActivityInfoKind);
  Settle();
  EXPECT_FALSE(w->State().chargeable);
  EXPECT_EQ(w->State().tab, kActivityProfileTab);
  EXPECT_EQ(std::string(w->FieldText(kActivityRateField).c_str()), "");

  ASSERT_TRUE(BeginUpdate());
  DeleteActivity(design_);
  EndUpdate();
  Shown().clear();
  PostAppEvent(7, kActivityInfoKind);
  Settle();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].rfind(GetIndString(11000, 31).c_str(), 0), 0u) << Shown()[0];
  EXPECT_EQ(FindWindowSlot(kActivityInfoKind), -1);
}

}  // namespace

namespace {

struct StoredFlags {
  bool hourly, chargeable, inactive, useDescription;
  std::int32_t taxCode;
  std::string unit;
};

StoredFlags Stored(std::int32_t id) {
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return {};
  StoredFlags f{GetField<std::int16_t>(a, activity::kHourly) != 0,
                GetField<std::int16_t>(a, activity::kChargeable) != 0,
                GetField<std::int16_t>(a, activity::kInactive) != 0,
                (GetField<std::uint32_t>(a, activity::kFlags) & activity::kUseDescription) != 0,
                GetField<std::int32_t>(a, activity::kTaxCode),
                reinterpret_cast<const char*>(a + activity::kUnit)};
  ReleaseRecord(kRecordTypeItem, id);
  return f;
}

bool ControlVisible(std::int32_t id) {
  win::HWND h = FindChildWindowById(id, CurrentWindow);
  return h != nullptr && win::IsWindowVisible(h);
}

}  // namespace

TEST_F(ActivityInfoWindowTest, TheTypeStatusAndInactiveFlagChosenBeforeTheIdentifierAreCreatedWithIt) {
  ActivityInfoWindow* w = Open();
  EXPECT_FALSE(ControlVisible(kActivityUseDescriptionBox)) << "not before the activity exists";
  EXPECT_FALSE(ControlVisible(kActivityTaxableBox));
  Click(kActivityNotHourlyRadio);
  Click(kActivityNotChargeableRadio);
  Click(kActivityInactiveBox);
  ASSERT_EQ(Shown().size(), 1u) << "making an activity inactive warns";
  EXPECT_EQ(Shown()[0], GetIndString(11000, 39).c_str());
  TypeInto(kActivityIdentifierField, "COPIES");
  const std::int32_t a = w->State().activity;
  ASSERT_TRUE(Exists(a));
  const StoredFlags f = Stored(a);
  EXPECT_FALSE(f.hourly);
  EXPECT_FALSE(f.chargeable);
  EXPECT_TRUE(f.inactive);
  EXPECT_FALSE(ControlVisible(kActivityTaxableBox)) << "a non-chargeable activity has no tax code";

  TypeInto(kActivityUnitField, "sheets");
  EXPECT_EQ(Stored(a).unit, "sheet") << "a unit is five characters";
  Click(kActivityHourlyRadio);
  EXPECT_TRUE(Stored(a).hourly);
  EXPECT_EQ(Stored(a).unit, ActivityHourText()) << "an hourly unit is the hour";

  SlipValues slip;
  slip.activity = a;
  slip.units = 1;
  MakeSlip(slip);
  const struct {
    std::int32_t radio;
    std::int16_t message;
  } refused[] = {{kActivityNotHourlyRadio, 37}, {kActivityChargeableRadio, 32}};
  for (const auto& r : refused) {
    Shown().clear();
    Click(r.radio);
    ASSERT_EQ(Shown().size(), 1u) << r.radio;
    EXPECT_EQ(Shown()[0], GetIndString(11000, r.message).c_str()) << r.radio;
    EXPECT_TRUE(Stored(a).hourly) << "a slip keeps the type and status";
    EXPECT_FALSE(Stored(a).chargeable);
    EXPECT_EQ(win::SendMessage(FindChildWindowById(r.radio, CurrentWindow), win::BM_GETCHECK, 0, 0), 0) << r.radio;
  }
}

TEST_F(ActivityInfoWindowTest, AnActivityMadeChargeableTakesTheAccountAndTaxCodeLastShownAndLosesThemWhenMadeNonChargeable) {
  lookuptest::AddLookupAccounts();
  const std::int32_t account = lookuptest::AccountIds()[0];
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  TypeInto(kActivityIncomeAccountField, Account_GetNumberText(account, true).c_str());
  Click(kActivityTaxableBox);
  ASSERT_EQ(Activity_GetIncomeAccount(design_), account);

  Click(kActivityNotChargeableRadio);
  EXPECT_FALSE(Stored(design_).chargeable);
  EXPECT_EQ(Activity_GetIncomeAccount(design_), 0);
  EXPECT_EQ(Stored(design_).taxCode, 0);
  EXPECT_FALSE(ControlVisible(kActivityTaxableBox));

  Click(kActivityChargeableRadio);
  EXPECT_TRUE(Stored(design_).chargeable);
  EXPECT_EQ(Activity_GetIncomeAccount(design_), account) << "the account the window last showed";
  EXPECT_EQ(Stored(design_).taxCode, 2);
  EXPECT_TRUE(ControlVisible(kActivityTaxableBox));
  EXPECT_EQ(w->State().activity, design_);
}

TEST_F(ActivityInfoWindowTest, ACheckBoxOfAnExistingChargeableActivityIsStoredAtOnceAndTheUnitOfAnHourlyOneIsNotTyped) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  ASSERT_EQ(w->State().activity, design_);
  EXPECT_TRUE(ControlVisible(kActivityUseDescriptionBox));
  EXPECT_TRUE(ControlVisible(kActivityTaxableBox));
  const std::string hourUnit = Stored(design_).unit;
  ProgramFailureFlag = 0;
  GetKindController(kActivityInfoKind)->BeginEditField(kActivityUnitField);
  EXPECT_NE(EditingField(), kActivityUnitField) << "an hourly activity's unit is the hour";

  struct Case {
    std::int32_t box;
    bool useDescription, inactive;
    std::int32_t taxCode;
  };
  const Case cases[] = {
      {kActivityUseDescriptionBox, true, false, 0},
      {kActivityTaxableBox, true, false, 2},
      {kActivityInactiveBox, true, true, 2},
      {kActivityTaxableBox, true, true, 1},
      {kActivityUseDescriptionBox, false, true, 1},
      {kActivityInactiveBox, false, false, 1},
      {kActivityTaxableBox, false, false, 2},
  };
  for (const Case& c : cases) {
    Click(c.box);
    const StoredFlags f = Stored(design_);
    EXPECT_EQ(f.useDescription, c.useDescription) << c.box;
    EXPECT_EQ(f.inactive, c.inactive) << c.box;
    EXPECT_EQ(f.taxCode, c.taxCode) << c.box;
    EXPECT_TRUE(f.hourly && f.chargeable);
    EXPECT_EQ(f.unit, hourUnit);
    Focus();
    EXPECT_EQ(win::SendMessage(FindChildWindowById(c.box, CurrentWindow), win::BM_GETCHECK, 0, 0) != 0,
              c.box == kActivityTaxableBox ? c.taxCode == 2
              : c.box == kActivityInactiveBox ? c.inactive
                                              : c.useDescription)
        << c.box;
  }

  Click(kActivityNewButton);
  EXPECT_FALSE(w->State().inactive);
  TypeInto(kActivityIdentifierField, "AUDIT");
  const StoredFlags next = Stored(w->State().activity);
  EXPECT_EQ(next.taxCode, 2) << "a new activity takes the tax code last shown";
  EXPECT_FALSE(next.inactive);
}

namespace {

std::int16_t StoredRateSource(std::int32_t id) {
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return -1;
  const std::int16_t source = GetField<std::int16_t>(a, activity::kRateSource);
  ReleaseRecord(kRecordTypeItem, id);
  return source;
}

double StoredRate(std::int32_t id) {
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return -1;
  const double rate = GetField<double>(a, activity::kRate);
  ReleaseRecord(kRecordTypeItem, id);
  return rate;
}

bool Checked(std::int32_t id) {
  return win::SendMessage(FindChildWindowById(id, CurrentWindow), win::BM_GETCHECK, 0, 0) != 0;
}

}  // namespace

// A chargeable hourly activity takes its rate from the employee's card,
// the customer's or its own; a card's rate clears the activity's own and
// closes the rate field. The choice goes with a type change and into an
// activity created after it. The tax code's field is shown, never open.
TEST_F(ActivityInfoWindowTest, TheRateSourceOfAChargeableHourlyActivityIsItsOwnOrACardsWhichClearsItsRate) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  ASSERT_EQ(w->State().activity, design_);
  for (const std::int32_t radio : {kActivityEmployeeRateRadio, kActivityCustomerRateRadio, kActivityOwnRateRadio}) {
    EXPECT_TRUE(ControlVisible(radio)) << radio;
  }
  EXPECT_TRUE(Checked(kActivityOwnRateRadio));
  const std::int32_t slot = FindWindowSlot(kActivityInfoKind);
  for (const std::int32_t field : {kActivityTaxCodeField, kActivityTaxCodeField + 1, kActivityTaxCodeZoom}) {
    EXPECT_FALSE(IsFieldHiddenById(field, slot)) << field;
    EXPECT_FALSE(IsFieldUsableById(field, slot)) << field;
  }
  TypeInto(kActivityRateField, "12.5");
  ASSERT_EQ(StoredRate(design_), 12.5);

  const struct {
    std::int32_t radio;
    const char* typedRate;
    std::int16_t source;
    double rate;
    bool rateOpen;
  } steps[] = {
      {kActivityEmployeeRateRadio, nullptr, activity::kRateFromEmployee, 0, false},
      {kActivityOwnRateRadio, "20", activity::kRateOwn, 20, true},
      {kActivityCustomerRateRadio, nullptr, activity::kRateFromCustomer, 0, false},
      {kActivityCustomerRateRadio, nullptr, activity::kRateFromCustomer, 0, false},
  };
  for (const auto& s : steps) {
    Click(s.radio);
    if (s.typedRate != nullptr) TypeInto(kActivityRateField, s.typedRate);
    EXPECT_EQ(StoredRateSource(design_), s.source) << s.radio;
    EXPECT_EQ(StoredRate(design_), s.rate) << s.radio;
    EXPECT_EQ(IsFieldUsableById(kActivityRateField, slot), s.rateOpen) << s.radio;
    EXPECT_TRUE(Checked(s.radio)) << s.radio;
  }

  Click(kActivityNotHourlyRadio);
  EXPECT_EQ(StoredRateSource(design_), activity::kRateOwn) << "a non-hourly activity bills its own rate";
  EXPECT_FALSE(ControlVisible(kActivityCustomerRateRadio));
  EXPECT_TRUE(IsFieldUsableById(kActivityRateField, slot));
  Click(kActivityHourlyRadio);
  EXPECT_EQ(StoredRateSource(design_), activity::kRateFromCustomer) << "the source the window shows";

  Click(kActivityNotChargeableRadio);
  EXPECT_TRUE(IsFieldHiddenById(kActivityTaxCodeField, slot)) << "a non-chargeable activity has no tax code";
  EXPECT_FALSE(ControlVisible(kActivityEmployeeRateRadio));
  Click(kActivityNewButton);
  Click(kActivityEmployeeRateRadio);
  TypeInto(kActivityIdentifierField, "AUDIT");
  EXPECT_EQ(StoredRateSource(w->State().activity), activity::kRateFromEmployee);
}

// Another window's change to the rate source or a check box reads the
// activity again, so the window's radios and boxes show what is stored.
TEST_F(ActivityInfoWindowTest, ARateSourceOrCheckBoxChangedElsewhereIsShownAtTheRefresh) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  ASSERT_EQ(w->State().activity, design_);
  const std::int32_t edited = EditingField();
  const struct {
    const char* what;
    void (*change)(std::uint8_t* a);
    std::int32_t control;
    bool checked;
  } cases[] = {
      {"rate source", [](std::uint8_t* a) { PutField<std::int16_t>(a, activity::kRateSource, 1); },
       kActivityCustomerRateRadio, true},
      {"inactive", [](std::uint8_t* a) { PutField<std::int16_t>(a, activity::kInactive, 1); }, kActivityInactiveBox,
       true},
      {"use description",
       [](std::uint8_t* a) { PutField<std::uint32_t>(a, activity::kFlags, activity::kUseDescription); },
       kActivityUseDescriptionBox, true},
      {"tax code", [](std::uint8_t* a) { PutField<std::int32_t>(a, activity::kTaxCode, 2); }, kActivityTaxableBox,
       true},
      {"tax code back", [](std::uint8_t* a) { PutField<std::int32_t>(a, activity::kTaxCode, 1); },
       kActivityTaxableBox, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    c.change(UseRecordAtLeast(kRecordTypeItem, design_, activity::kSize));
    ReleaseRecord(kRecordTypeItem, design_);
    EndUpdate();
    PostAppEvent(7, kActivityInfoKind);
    Settle();
    Focus();
    EXPECT_EQ(Checked(c.control), c.checked) << c.what;
  }
  EXPECT_EQ(w->State().rateSource, activity::kRateFromCustomer);
  EXPECT_EQ(EditingField(), edited) << "the edit goes on";
}
