// The activity slip window's arrows, clicked as a person would: each zoom
// arrow opens the window of its record only while that record is set, each
// look-up arrow makes its field the edited one and asks for its look-up
// list; beside the rate, a chargeable activity's unit. In the list view, a
// row's pop-up arrows and the buttons under the list; the card's label.
#include "timebilling/activity_slip_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/text_fields.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/lookup_test_window.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;

// The windows the arrows asked for: (kind, record), and the menu commands.
std::vector<std::pair<std::int32_t, std::int32_t>> opened;
std::vector<std::int32_t> commands;

void RegisterSlipWindowAndStandIns() {
  RegisterActivitySlipWindow();
  RegisterKindProc(1, 40, [](std::int32_t id) { opened.emplace_back(40, id); });
  RegisterKindProc(1, 13, [](std::int32_t id) { opened.emplace_back(13, id); });
  RegisterKindProc(1, 153, [](std::int32_t id) { opened.emplace_back(153, id); });
}

class ActivitySlipArrowsTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterSlipWindowAndStandIns);
    cast_ = timebillingtest::MakeSlipCast();
    timebillingtest::SetMenuCommandStandIn([](std::int32_t command) { commands.push_back(command); });
    opened.clear();
    commands.clear();
    ClearAppEventQueues();
    OpenKind(kActivitySlipKind);
  }
  void TearDown() override {
    timebillingtest::SetMenuCommandStandIn(nullptr);
    TimeBillingWindowTest::TearDown();
  }
  static ActivitySlipWindow* Window() {
    return dynamic_cast<ActivitySlipWindow*>(GetKindController(kActivitySlipKind));
  }
  void Choose(std::int32_t field, std::int32_t record, const std::string& text) {
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(Window()->BeginEditField(field), 0) << field;
    SetHandedLookupRecord(record);
    Type(text);
  }
  void ClickField(std::int32_t field) const {
    Focus();
    win::RECT r = GetFieldRectById(field, CurrentWindow);
    ClientRectToScreen(AppWindows[CurrentWindow].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    Focus();
  }

  timebillingtest::SlipCast cast_;
};

TEST_F(ActivitySlipArrowsTest, AZoomArrowOpensItsRecordOnlyOnceTheRecordIsChosen) {
  struct Case {
    std::int32_t zoom, kind;
  } const cases[] = {{kSlipEmployeeZoom, 40}, {kSlipCustomerZoom, 40}, {kSlipActivityZoom, 153}};
  for (const Case& c : cases) ClickField(c.zoom);
  EXPECT_TRUE(opened.empty()) << "nothing chosen yet";

  Choose(kSlipEmployeeField, cast_.employee, "Ruth Ames");
  Choose(kSlipCustomerField, cast_.customer, "Acme Stores");
  Choose(kSlipActivityField, cast_.consulting, "CONSULT");
  const std::int32_t records[] = {cast_.employee, cast_.customer, cast_.consulting};
  for (int i = 0; i < 3; ++i) {
    opened.clear();
    ClickField(cases[i].zoom);
    ASSERT_EQ(opened.size(), 1u) << cases[i].zoom;
    EXPECT_EQ(opened[0], std::make_pair(cases[i].kind, records[i])) << cases[i].zoom;
  }
  opened.clear();
  ClickField(kSlipJobZoom);
  EXPECT_TRUE(opened.empty()) << "no job chosen";
}

// The zoom buttons over the arrows show the zoom arrow while their record
// is set, only in the single view, and the keyboard reaches them: Tab from
// the field, then Space opens the record.
TEST_F(ActivitySlipArrowsTest, AZoomButtonShowsWhileItsRecordIsSetAndTheKeyboardOpensIt) {
  const std::int32_t slot = FindWindowSlot(kActivitySlipKind);
  auto shown = [slot](std::int32_t button) { return win::IsWindowVisible(FindChildWindowById(button, slot)) != 0; };
  for (const auto& z : kSlipZoomButtons) EXPECT_FALSE(shown(z.button)) << z.button << ": nothing chosen yet";

  Choose(kSlipEmployeeField, cast_.employee, "Ruth Ames");
  Choose(kSlipCustomerField, cast_.customer, "Acme Stores");
  Choose(kSlipActivityField, cast_.consulting, "CONSULT");
  const struct {
    std::int32_t button, field, kind, record;
  } cases[] = {
      {20, kSlipEmployeeField, 40, cast_.employee},
      {21, kSlipCustomerField, 40, cast_.customer},
      {23, kSlipActivityField, 153, cast_.consulting},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(shown(c.button)) << c.button;
    EXPECT_EQ(timebillingtest::CodedButtonPictureOf(FindChildWindowById(c.button, slot)), 11304) << c.button;
    opened.clear();
    ASSERT_NE(Window()->BeginEditField(c.field), 0) << c.field;
    win::headless::PressKey(win::VK_TAB);
    Settle();
    EXPECT_EQ(win::GetFocus(), FindChildWindowById(c.button, slot)) << c.button << " follows its field";
    win::headless::PressKey(win::VK_SPACE);
    Settle();
    ASSERT_EQ(opened.size(), 1u) << c.button;
    EXPECT_EQ(opened[0], std::make_pair(c.kind, c.record)) << c.button;
  }
  EXPECT_FALSE(shown(22)) << "no job chosen";
  EXPECT_FALSE(shown(24)) << "no wage category";
  Focus();
  Click(kSlipListViewRadio);
  for (const auto& z : kSlipZoomButtons) EXPECT_FALSE(shown(z.button)) << z.button << " in the list view";
}

TEST_F(ActivitySlipArrowsTest, ALookUpArrowEditsItsFieldAndAsksForItsList) {
  Choose(kSlipEmployeeField, cast_.employee, "Ruth Ames");
  const std::int32_t fields[] = {kSlipCustomerField, kSlipActivityField, kSlipEmployeeField};
  for (const std::int32_t field : fields) {
    commands.clear();
    ClickField(field + 1);
    EXPECT_EQ(EditingField(), field);
    ASSERT_EQ(commands.size(), 1u) << field;
    EXPECT_EQ(commands[0], (203 << 16) + 16) << field;
  }
  // The wage category's field and arrow stay hidden while the hours are
  // not paid as wages; the job's arrow is greyed with its field.
  const std::int32_t slot = FindWindowSlot(kActivitySlipKind);
  EXPECT_TRUE(IsFieldHiddenById(kSlipPayrollCategoryField + 1, slot));
  EXPECT_FALSE(IsFieldUsableById(kSlipJobField + 1, slot));
  commands.clear();
  ClickField(kSlipJobField + 1);
  EXPECT_TRUE(commands.empty());
  Choose(kSlipActivityField, cast_.consulting, "CONSULT");
  EXPECT_TRUE(IsFieldUsableById(kSlipJobField + 1, slot));
}

// The employee's look-up list offers the cards that may keep slips: the
// employees and the vendors, never a customer.
TEST_F(ActivitySlipArrowsTest, TheEmployeeLookUpListsEmployeesAndVendors) {
  std::int32_t vendor = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&vendor, 2, "Bay Typing", "", false, false, false);
  EndUpdate();
  ClickField(kSlipEmployeeField + 1);
  ASSERT_EQ(EditingField(), kSlipEmployeeField);
  LookupDescriptor descriptor;
  ASSERT_TRUE(LoadLookupDescriptor(FieldLookupType(*CurrentSlot()), &descriptor));
  const std::int16_t list = descriptor.DisplayList();
  BuildRecordList(list);
  const std::int32_t* rows = RecordListBlock(list);
  const std::vector<std::int32_t> shown(rows, rows + RecordListCount(list));
  EXPECT_EQ(shown, (std::vector<std::int32_t>{vendor, cast_.employee}));
  FreeRecordList(list);
}

TEST_F(ActivitySlipArrowsTest, BesideTheRateAChargeableActivityShowsItsUnit) {
  ActivityValues perPage;
  perPage.identifier = "TYPING";
  perPage.hourly = false;
  const std::int32_t typing = MakeActivity(perPage);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, typing, activity::kSize);
  ASSERT_NE(a, nullptr);
  CopyUtf8TextToField(a + activity::kUnit, activity::kUnitLength, "Page");
  ReleaseRecord(kRecordTypeItem, typing);
  EndUpdate();
  struct Case {
    std::int32_t activity;
    const char* identifier;
    std::string shown;
  } const cases[] = {{typing, "TYPING", GetIndString(kActivitySlipTexts, 36).c_str() + std::string(" Page")},
                     {cast_.admin, "ADMIN", ""}};
  Choose(kSlipEmployeeField, cast_.employee, "Ruth Ames");
  for (const Case& c : cases) {
    Choose(kSlipActivityField, c.activity, c.identifier);
    EXPECT_EQ(std::string(Window()->FieldText(kSlipRateUnitField).c_str()), c.shown) << c.identifier;
  }
  EXPECT_FALSE(GetIndString(kActivitySlipTexts, 36).IsEmpty()) << "a word goes before the unit";
}

// In the list view a row's pop-up arrows and the buttons under the list
// ask for the look-up list of the customer, activity or job of the row in
// edit, making that cell the edited one. A greyed arrow asks for nothing,
// rows past the last show none, and Open Slip shows the row's slip in the
// single view.
TEST_F(ActivitySlipArrowsTest, ARowsPopUpArrowsAndTheListButtonsAskForTheListOfTheRowsCell) {
  const std::int32_t slip = timebillingtest::MakeSlip({cast_.consulting, 2, 75, cast_.customer, cast_.employee});
  Choose(kSlipEmployeeField, cast_.employee, "Ruth Ames");
  Click(kSlipListViewRadio);
  ActivitySlipWindow* w = Window();
  ASSERT_TRUE(w->InListView());
  ASSERT_EQ(w->Rows().size(), 2u);
  auto cell = [this, w](std::int32_t row, std::int32_t column) {
    Focus();
    return w->CellOf(row, column);
  };
  const std::vector<std::int32_t> showList{(203 << 16) + 16};
  const struct {
    std::int32_t arrow, button, listed;
  } columns[] = {
      {slip_cell::kCustomerArrow, kSlipRowListButtons[0], slip_cell::kCustomer},
      {slip_cell::kActivityArrow, kSlipRowListButtons[1], slip_cell::kActivity},
      {slip_cell::kJobArrow, kSlipRowListButtons[2], slip_cell::kJob},
  };
  for (const auto& c : columns) {
    commands.clear();
    ClickField(cell(0, c.arrow));
    EXPECT_EQ(EditingField(), cell(0, c.listed)) << "arrow " << c.arrow;
    EXPECT_EQ(commands, showList) << "arrow " << c.arrow;
    ASSERT_NE(w->BeginEditField(cell(0, slip_cell::kDate)), 0);
    commands.clear();
    Click(c.button);
    EXPECT_EQ(EditingField(), cell(0, c.listed)) << "button " << c.button;
    EXPECT_EQ(commands, showList) << "button " << c.button;
  }
  const std::int32_t slot = FindWindowSlot(kActivitySlipKind);
  EXPECT_FALSE(IsFieldHiddenById(cell(1, slip_cell::kJobArrow), slot));
  EXPECT_FALSE(IsFieldUsableById(cell(1, slip_cell::kJobArrow), slot)) << "the empty row has no chargeable activity";
  commands.clear();
  ClickField(cell(1, slip_cell::kJobArrow));
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(IsFieldHiddenById(cell(2, slip_cell::kCustomerArrow), slot)) << "no row there";

  ASSERT_NE(w->BeginEditField(cell(0, slip_cell::kUnits)), 0);
  Click(kSlipRowZoomButton);
  EXPECT_FALSE(w->InListView());
  EXPECT_EQ(w->State().slip, slip);
  for (const std::int32_t button : {kSlipRowZoomButton, kSlipRowListButtons[0]}) {
    EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(button, slot))) << "the single view has no " << button;
  }
}

// The card's label says Vendor for a vendor's slips and Employee for an
// employee's; the single view's slip area is light yellow, under the pay
// check box too, and the list view has none.
TEST_F(ActivitySlipArrowsTest, TheCardsLabelNamesItsKindAndOnlyTheSingleViewHasTheYellowSlipArea) {
  std::int32_t vendor = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&vendor, 2, "Bay Typing", "", false, false, false);
  EndUpdate();
  const std::int32_t slot = FindWindowSlot(kActivitySlipKind);
  auto label = [slot] { return GetIndString(kActivitySlipTexts, AppWindows[slot].items[0].id); };
  EXPECT_EQ(label(), "Employee");
  Choose(kSlipEmployeeField, vendor, "Bay Typing");
  EXPECT_EQ(label(), "Vendor");
  Choose(kSlipEmployeeField, cast_.employee, "Ruth Ames");
  EXPECT_EQ(label(), "Employee");

  const std::int32_t area = FindFieldIndexById(kSlipAreaField, slot);
  ASSERT_GE(area, 0);
  const FieldEntry& field = AppWindows[slot].fields[area];
  EXPECT_NE(field.flags & kFieldHasColour, 0u);
  EXPECT_EQ(field.colour, win::RGB(255, 255, 176));
  EXPECT_FALSE(IsFieldHiddenById(kSlipAreaField, slot));
  EXPECT_FALSE(IsFieldUsableById(kSlipAreaField, slot)) << "clicks go to the fields over it";
  EXPECT_NE(win::GetProp(FindChildWindowById(kSlipPayCheckBox, slot), "BACKCOLOR"), nullptr)
      << "the pay check box stands on the yellow area";
  Click(kSlipListViewRadio);
  EXPECT_TRUE(IsFieldHiddenById(kSlipAreaField, slot));
}

// The list view with the real look-up lists, chosen from with the keyboard.
class ActivitySlipListChoiceTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows([] {
      RegisterActivitySlipWindow();
      RegisterLookupListProcedures();
    });
    cast_ = timebillingtest::MakeSlipCast();
    timebillingtest::SetMenuCommandStandIn(lookuptest::LookupMenuCommand);
    ClearAppEventQueues();
    OpenKind(kActivitySlipKind);
  }
  void TearDown() override {
    timebillingtest::SetMenuCommandStandIn(nullptr);
    TimeBillingWindowTest::TearDown();
    timebillingtest::DeleteLookupListWindows();
  }
  timebillingtest::SlipCast cast_;
};

// The record chosen in the look-up list a row's arrow opened goes into that
// cell of the row, and the arrow of the cell the choice left in edit opens
// that cell's list.
TEST_F(ActivitySlipListChoiceTest, TheRecordChosenInARowsListGoesIntoItsCell) {
  auto* w = dynamic_cast<ActivitySlipWindow*>(GetKindController(kActivitySlipKind));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->BeginEditField(kSlipEmployeeField), 0);
  SetHandedLookupRecord(cast_.employee);
  Type("Ruth Ames");
  Click(kSlipListViewRadio);
  ASSERT_TRUE(w->InListView());
  const auto listOpen = [] { return FindWindowSlot(kLookupListKind) >= 0 || FindWindowSlot(kLookupListLaterKind) >= 0; };
  const struct {
    std::int32_t arrow, listed;
    std::string text;
  } choices[] = {
      {slip_cell::kCustomerArrow, slip_cell::kCustomer, "Acme Stores"},
      {slip_cell::kActivityArrow, slip_cell::kActivity, "ADMIN"},
  };
  for (const auto& c : choices) {
    Focus();
    win::RECT r = GetFieldRectById(w->CellOf(0, c.arrow), CurrentWindow);
    ClientRectToScreen(AppWindows[CurrentWindow].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    ASSERT_TRUE(listOpen()) << "the look-up list opened for " << c.text;
    const std::int32_t list = std::max(FindWindowSlot(kLookupListKind), FindWindowSlot(kLookupListLaterKind));
    ClickControl(FindChildWindowById(kLookupUseButton, list));
    Settle();
    Focus();
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(std::string(w->FieldText(w->CellOf(0, c.listed)).c_str()), c.text);
  }
  EXPECT_EQ(w->State().customer, cast_.customer);
  EXPECT_EQ(w->State().activity, cast_.admin) << "the list's first activity";
  EXPECT_EQ(std::string(w->FieldText(w->CellOf(0, slip_cell::kRate)).c_str()), "") << "ADMIN bills nothing";
}

}  // namespace
