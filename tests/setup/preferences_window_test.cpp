// The preferences window driven by clicks: every check box of the eight
// tabs stores its preference in the right record (the company record for
// the company-wide numbers, the signed-on user's settings record for the
// others) and shows it back; the confirmations keep an option when they
// are cancelled; the lock date and the report cut-off year refuse what is
// too early and the lock date then stops a posting; the aging periods are
// checked before the window closes; the serial port index is parsed and
// range-checked.
#include "setup/preferences_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "ledger/category_object.h"
#include "objects/fiscal_periods.h"
#include "objects/objects_fixture.h"
#include "setup/preference_changes.h"
#include "setup/timesheet_option.h"
#include "setup/user_records.h"
#include "setup/users.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/input.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "windows/event_queues.h"

namespace datatest {
namespace {

class PreferencesWindowTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    ASSERT_TRUE(BeginUpdate());
    company_ = CreateCompanyRecord(6, 2005);
    admin_ = CreateUserRecord("Administrator", 1, 0);
    ASSERT_TRUE(CreateUserSettings(admin_));
    EndUpdate();
    CompanyFile.userId = admin_;
    ReloadCompanySettings();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    alertAnswer = 1;
    ClosePreferencesWindow();
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  void Click(int id) {
    win::SendMessage(win::GetDlgItem(PreferencesWindowHandle(), id), win::BM_CLICK, 0, 0);
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  }
  bool Checked(int item) {
    return win::SendMessage(win::GetDlgItem(PreferencesWindowHandle(), kFirstItemCheckBox + item - 1), win::BM_GETCHECK,
                            0, 0) != 0;
  }
  std::vector<std::uint8_t> Bytes(std::int32_t id) { return SystemRecordBody(id); }
  void TypeInto(int id, const char* text) {
    win::HWND field = win::GetDlgItem(PreferencesWindowHandle(), id);
    win::SetFocus(field);
    win::SetWindowText(field, text);
    win::SetFocus(win::GetDlgItem(PreferencesWindowHandle(), kPreferencesCloseButton));
  }

  std::int32_t company_ = 0, admin_ = 0;
};

TEST_F(PreferencesWindowTest, EveryCheckBoxStoresItsPreferenceInTheRightRecord) {
  OpenPreferencesWindow(0);
  ASSERT_NE(PreferencesWindowHandle(), nullptr);
  int tried = 0;
  for (int tab = 1; tab <= kPreferenceTabs; ++tab) {
    ASSERT_TRUE(SwitchPreferencesTab(tab));
    for (int item = 1; item <= kPreferenceItems; ++item) {
      const PreferenceOption* o = FindPreferenceOption(tab, item);
      // Currencies, categories and time sheets switch through routines of
      // their own (PreferenceSwitchesTest, TimesheetOption).
      if (o == nullptr || o->preference == kPrefMultiCurrency || o->preference == kPrefCategoryTracking ||
          o->preference == kPrefTimesheets) {
        continue;
      }
      ++tried;
      const bool before = Checked(item);
      EXPECT_EQ(before, GetPreferenceItemState(tab, item) != 0);
      const auto companyBefore = Bytes(company_);
      const auto userBefore = Bytes(GetUserSettingsRecord());
      Click(kFirstItemCheckBox + item - 1);
      SCOPED_TRACE(testing::Message() << "tab " << tab << " item " << item << " preference " << o->preference);
      EXPECT_NE(Checked(item), before);
      EXPECT_NE(GetPreferenceItemState(tab, item) != 0, before);
      const bool companyChanged = Bytes(company_) != companyBefore;
      const bool userChanged = Bytes(GetUserSettingsRecord()) != userBefore;
      EXPECT_EQ(companyChanged, IsCompanyPreference(o->preference));
      EXPECT_EQ(userChanged, !IsCompanyPreference(o->preference));
      const std::int32_t stored = o->valueBit ? GetPreferenceValue(o->preference) : GetPreferenceFlag(o->preference);
      EXPECT_EQ(stored != 0, Checked(item) != o->inverted);
    }
  }
  EXPECT_GT(tried, 50);
}

// The ledger transfer link's box stores the user's preference and, when
// switched on, asks for the chart to be sent (the sending itself waits
// for changed accounts); switched off it asks for nothing.
TEST_F(PreferencesWindowTest, TheLedgerLinkBoxSwitchesTheLinkAndAsksForTheChartWhenOn) {
  OpenPreferencesWindow(0);
  ASSERT_TRUE(SwitchPreferencesTab(1));
  ASSERT_FALSE(Checked(4));
  ClearAppEventQueues();
  Click(kFirstItemCheckBox + 3);
  EXPECT_TRUE(Checked(4));
  EXPECT_EQ(GetPreferenceFlag(755), 1);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 119);
  ClearAppEventQueues();
  Click(kFirstItemCheckBox + 3);
  EXPECT_FALSE(Checked(4));
  EXPECT_EQ(GetPreferenceFlag(755), 0);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 0);
}

TEST_F(PreferencesWindowTest, CancelledConfirmationsKeepTheOption) {
  OpenPreferencesWindow(0);
  SwitchPreferencesTab(8);
  ASSERT_TRUE(Checked(3)) << "a new user starts with the backup reminder";
  alertAnswer = 2;
  alertsShown.clear();
  Click(kFirstItemCheckBox + 2);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{612});
  EXPECT_TRUE(Checked(3));
  EXPECT_EQ(GetPreferenceFlag(747), 1);
  alertAnswer = 1;
  Click(kFirstItemCheckBox + 2);
  EXPECT_FALSE(Checked(3));
  EXPECT_EQ(GetPreferenceFlag(747), 0);
}

TEST_F(PreferencesWindowTest, TheLockDateRefusesEarlyDatesAndThenStopsPostings) {
  ASSERT_TRUE(BeginUpdate());
  SetEarliestEntryDate(static_cast<std::int32_t>(DayNumberOf(2004, 7, 1)));
  EndUpdate();
  OpenPreferencesWindow(0);
  SwitchPreferencesTab(8);
  Click(kFirstItemCheckBox + 1);
  ASSERT_EQ(GetPreferenceFlag(kPrefLockPeriods), 1);
  alertsShown.clear();
  EXPECT_FALSE(ChangeLockDate(DayNumberOf(2004, 6, 30))) << "before the conversion date";
  ProgramFailureFlag = 0;
  EXPECT_EQ(GetLockPeriodDate(), 0);
  EXPECT_TRUE(ChangeLockDate(DayNumberOf(2004, 9, 30)));
  EXPECT_EQ(GetLockPeriodDate(), static_cast<std::int32_t>(DayNumberOf(2004, 9, 30)));
  ProgramFailureFlag = 0;
  ValidateTransactionDate(DayNumberOf(2004, 9, 15), false, 1);
  EXPECT_NE(ProgramFailureFlag, 0) << "a posting on or before the lock date is refused";
  ProgramFailureFlag = 0;
  ValidateTransactionDate(DayNumberOf(2004, 10, 1), false, 1);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(PreferencesWindowTest, TheReportCutoffYearStartsFromTheFiscalYearAndRefusesEarlyYears) {
  OpenPreferencesWindow(0);
  SwitchPreferencesTab(3);
  Click(kFirstItemCheckBox + 8);
  EXPECT_EQ(GetPreferenceFlag(913), 1);
  EXPECT_EQ(GetCompanyLong(kCompanyFiscalYearStartOffset), static_cast<std::int32_t>(DayNumberOf(2004, 7, 1)));
  alertsShown.clear();
  TypeInto(kCutoffYearField, "2000");
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(GetReportCutoffYear(), 2004);
  TypeInto(kCutoffYearField, "2001");
  EXPECT_EQ(GetReportCutoffYear(), 2001);
}

TEST_F(PreferencesWindowTest, AgingPeriodsThatDoNotAscendAreQueriedOnClose) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyShort(kCompanyAgingOptionAOffset, 678, 1);
  EndUpdate();
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(SetAgingPeriod(k + 1, static_cast<std::int16_t>(k == 2 ? 60 : 30 * (k + 1))));
  OpenPreferencesWindow(0);
  SwitchPreferencesTab(3);
  alertsShown.clear();
  EXPECT_FALSE(ClosePreferencesWindow());
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{2160});
  TypeInto(kAgingPeriodField + 2, "90");
  EXPECT_EQ(GetAgingPeriod3(), 90);
  alertsShown.clear();
  EXPECT_TRUE(ClosePreferencesWindow());
  EXPECT_TRUE(alertsShown.empty());
}

TEST_F(PreferencesWindowTest, TheAgingRuleSwitchesBetweenThePeriodsAndTheFixedChoice) {
  ASSERT_TRUE(SetAgingOptionA(1));
  OpenPreferencesWindow(0);
  SwitchPreferencesTab(3);
  win::HWND prefs = PreferencesWindowHandle();
  auto shown = [&](int id) { return win::IsWindowVisible(win::GetDlgItem(prefs, id)) != 0; };
  EXPECT_TRUE(shown(kAgingPeriodField));
  EXPECT_FALSE(shown(kAgingChoiceField));

  Click(kAgingChoiceRadio);
  EXPECT_EQ(GetAgingOptionA(), 0);
  EXPECT_FALSE(shown(kAgingPeriodField));
  EXPECT_TRUE(shown(kAgingChoiceField));
  ASSERT_EQ(win::GetFocus(), win::GetDlgItem(prefs, kAgingChoiceField));
  win::headless::PressKey(win::VK_DOWN);
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  EXPECT_EQ(GetAgingOptionB(), 1);

  Click(kAgingPeriodsRadio);
  EXPECT_EQ(GetAgingOptionA(), 1);
  EXPECT_TRUE(shown(kAgingPeriodField));
  EXPECT_EQ(win::GetFocus(), win::GetDlgItem(prefs, kAgingPeriodField));
  SwitchPreferencesTab(1);
  EXPECT_FALSE(shown(kAgingPeriodsRadio)) << "only on the reports tab";
}

TEST_F(PreferencesWindowTest, TabMovesDownTheCheckBoxesToClose) {
  OpenPreferencesWindow(0);
  SwitchPreferencesTab(1);
  win::HWND prefs = PreferencesWindowHandle();
  ASSERT_EQ(win::GetFocus(), win::GetDlgItem(prefs, kFirstItemCheckBox));
  std::vector<int> order;
  for (int k = 0; k < 16; ++k) {
    win::headless::PressKey(win::VK_TAB);
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (win::IsDialogMessage(prefs, &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    order.push_back(win::GetDlgCtrlID(win::GetFocus()));
  }
  EXPECT_EQ(order.front(), kFirstItemCheckBox + 1);
  EXPECT_NE(std::find(order.begin(), order.end(), kPreferencesCloseButton), order.end());
  const std::vector<int> timeBilling(order.begin() + 7, order.begin() + 12);
  EXPECT_EQ(timeBilling, (std::vector<int>{kFirstItemCheckBox + 8, kTimeUnitField, kFirstItemCheckBox + 9,
                                           kRoundingModeField, kRoundingIncrementField}))
      << "each time-billing field follows its item";
}

// Tab 1's time unit and rounding are the signed-on user's: a unit or a mode
// chosen is stored in the user's settings record and ticks its item; the
// increment's minutes show while slips are not billed in the unit (taking
// the keyboard when that item is unticked), and a typed increment is
// stored or, when it is no whole number of at most 999, refused.
TEST_F(PreferencesWindowTest, TheTimeUnitAndTheRoundingOfTimedSlipsAreTheUsersOwn) {
  OpenPreferencesWindow(0);
  ASSERT_TRUE(SwitchPreferencesTab(1));
  win::HWND prefs = PreferencesWindowHandle();
  auto item = [&](int id) { return win::GetDlgItem(prefs, id); };
  auto shown = [&](int id) { return win::IsWindowVisible(item(id)) != 0; };
  auto choose = [&](int id, int downs) {
    win::SetFocus(item(id));
    for (int k = 0; k < downs; ++k) win::headless::PressKey(win::VK_DOWN);
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  };
  EXPECT_EQ(win::SendMessage(item(kTimeUnitField), win::CB_GETCOUNT, 0, 0), CountIndStrings(2166));
  EXPECT_EQ(win::SendMessage(item(kRoundingModeField), win::CB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(shown(kRoundingIncrementField));
  EXPECT_FALSE(shown(kIncrementUnitLabel));

  const auto companyBefore = Bytes(company_);
  choose(kTimeUnitField, 2);
  EXPECT_EQ(GetUserSettingsShort(kUserTimeUnitOffset), 2);
  EXPECT_EQ(GetPreferenceValue(772), 1);
  EXPECT_TRUE(Checked(9));
  EXPECT_FALSE(shown(kRoundingIncrementField)) << "the unit is the increment";
  EXPECT_TRUE(shown(kIncrementUnitLabel));
  choose(kRoundingModeField, 2);
  EXPECT_EQ(GetUserSettingsShort(kUserRoundingModeOffset), 2);
  EXPECT_EQ(GetPreferenceValue(773), 1);
  EXPECT_TRUE(Checked(10));
  EXPECT_EQ(Bytes(company_), companyBefore) << "nothing of the company's";

  Click(kFirstItemCheckBox + 8);
  EXPECT_EQ(GetPreferenceValue(772), 0);
  EXPECT_EQ(GetUserSettingsShort(kUserTimeUnitOffset), 2) << "the unit is kept";
  EXPECT_TRUE(shown(kRoundingIncrementField));
  EXPECT_EQ(win::GetFocus(), item(kRoundingIncrementField));
  const struct {
    const char* typed;
    std::int16_t stored;
  } increments[] = {{"15", 15}, {"x5", 15}, {"", 15}, {"0", 0}, {"999", 999}, {"6", 6}};
  for (const auto& c : increments) {
    TypeInto(kRoundingIncrementField, c.typed);
    EXPECT_EQ(GetUserSettingsShort(kUserRoundingIncrementOffset), c.stored) << '"' << c.typed << '"';
  }

  ClosePreferencesWindow();
  OpenPreferencesWindow(0);
  prefs = PreferencesWindowHandle();
  EXPECT_EQ(win::SendMessage(item(kTimeUnitField), win::CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(win::SendMessage(item(kRoundingModeField), win::CB_GETCURSEL, 0, 0), 2);
  char text[8] = {};
  win::GetWindowText(item(kRoundingIncrementField), text, sizeof text);
  EXPECT_STREQ(text, "6");
}

TEST(SerialPort, TheIndexIsParsedAndRangeChecked) {
  const struct {
    const char* value;
    int index;
  } cases[] = {{"COM1", 0}, {"COM2", 1}, {"COM9", 8}, {"COM0", -1}, {"COM10", -1},
               {"COM", -1}, {"COMx", -1}, {"LPT1", -1}, {"", -1}, {"COM1 ", -1}};
  for (const auto& c : cases) EXPECT_EQ(ParseSerialPortIndex(c.value), c.index) << c.value;
  EXPECT_EQ(SerialPortSettingValue(0), "COM1");
  EXPECT_EQ(SerialPortSettingValue(kSerialPorts), "");
  EXPECT_EQ(SerialPortSettingValue(-1), "");
}

}  // namespace
}  // namespace datatest
