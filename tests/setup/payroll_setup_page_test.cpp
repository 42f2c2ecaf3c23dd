// The payroll set-up page worked as a person works it, on a company file as
// File > New makes it, its payroll linked accounts set: the steps marked
// under the mouse and reached by their labels, each with its status-text
// base; Next through the year, hours and linked accounts that starts
// payroll with what was typed; the category tabs listing their own kind
// with Delete taking the chosen row; and changes made elsewhere shown when
// the page checks itself.
#include "setup/payroll_setup_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "core/dates.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_frame.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_tax_records.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "data/record_access.h"
#include "setup/new_company_fixture.h"
#include "objects/shared_operations.h"
#include "setup/layout_pages.h"
#include "setup/layout_window_driving.h"
#include "payroll/state_record_maker.h"
#include "setup/payroll_setup_steps.h"
#include "setup/setup_windows.h"
#include "setup/typed_accounts.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/field_state.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class PayrollSetupPageTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ASSERT_TRUE(LoadWindowResourceTable());
    LinkPayrollAccounts();
    alertsShown.clear();
  }
  void TearDown() override {
    alertAnswer = 1;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    FreeWindowResourceTable();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static void Settle() { SettleLayoutWindows(); }
  static std::int32_t Slot() { return FindWindowSlot(kPayrollSetupKind); }
  static void Open() {
    PostAppEvent(kOpenKindQueue, kPayrollSetupKind, 0);
    Settle();
    ASSERT_GE(Slot(), 0);
  }
  static void ClickControl(int id) { ClickLayoutControl(Slot(), id); }
  static win::POINT ScreenPoint(std::int32_t field, int dx = 0, int dy = 0) {
    win::RECT r = GetFieldRectById(field, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    return win::POINT{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy};
  }
  static void ClickField(std::int32_t field) { ClickLayoutField(Slot(), field); }
  static void Type(const std::string& text) { TypeOverEditText(text); }
  static std::int32_t EditField() { return Slot() >= 0 ? AppWindows[Slot()].editFieldId : 0; }
  static bool Shown(int id) {
    win::HWND control = FindChildWindowById(id, Slot());
    return control != nullptr && win::IsWindowVisible(control) != 0;
  }
  static bool Enabled(int id) {
    win::HWND control = FindChildWindowById(id, Slot());
    return control != nullptr && win::IsWindowEnabled(control) != 0;
  }
  static bool FieldShown(std::int32_t field) {
    const std::int32_t index = FindFieldIndexById(field, Slot());
    return index >= 0 && (AppWindows[Slot()].fields[index].flags & kFieldHidden) == 0;
  }
  static std::int32_t StatusBase() { return GetKindController(kPayrollSetupKind)->HelpItem(); }
  static void SetFlags(std::initializer_list<int> flags) {
    ASSERT_TRUE(BeginUpdate());
    for (int flag : flags) SetCompanyFlagBit(static_cast<std::int16_t>(flag), 1);
    EndUpdate();
  }
  static void AnswerPopupWith(int entry) { AnswerNextPopupWith(entry); }
  // The names step 5's list holds for the tab shown.
  static std::vector<std::string> Listed(std::int16_t list) {
    std::vector<std::string> names;
    const std::int32_t* block = RecordListBlock(list);
    for (std::int32_t k = 0; k < RecordListCount(list); ++k) {
      names.emplace_back(PayrollTabEntryName(PayrollSetupTab(), block[k]).c_str());
    }
    return names;
  }
};

// The step under the mouse is marked only while the mouse is over the area
// fitted to its bullet and label; a click on a label goes to its step, and
// each step shown (and each tab of step 5) sets the window's status-text
// base.
TEST_F(PayrollSetupPageTest, EachStepIsMarkedUnderTheMouseAndShowsItsStatusTexts) {
  SetFlags({791, 792, 793});
  Open();
  const std::int32_t own = Slot();
  for (int step = 0; step < kPayrollSetupSteps; ++step) {
    SCOPED_TRACE(step);
    const std::int32_t label = PayrollSetupStepLabel(step);
    const win::RECT area = GetFieldRectById(label + 2, own);
    const win::RECT text = GetFieldRectById(label, own);
    EXPECT_GT(area.left, text.left) << "the area is fitted to the label's text";
    EXPECT_GE(area.right, GetFieldRectById(label + 1, own).right) << "and covers the bullet";
    win::headless::InjectMouseMove(ScreenPoint(label + 2, 0, 0));
    Settle();
    EXPECT_EQ(PayrollSetupHoverStep(), step);
    win::POINT left{area.left - 3, (area.top + area.bottom) / 2};
    win::ClientToScreen(AppWindows[own].hwnd, &left);
    win::headless::InjectMouseMove(left);
    Settle();
    EXPECT_EQ(PayrollSetupHoverStep(), -1) << "left of the fitted area";
  }
  struct Case {
    int step;
    std::int32_t base;
  } const cases[] = {{1, 200}, {2, 300}, {3, 500}, {4, 600}, {5, 700}, {6, 1200}, {7, 1500}, {8, 1300}, {0, 100}};
  for (const Case& c : cases) {
    ClickField(PayrollSetupStepLabel(c.step));
    ASSERT_EQ(PayrollSetupStep(), c.step);
    EXPECT_EQ(StatusBase(), c.base) << c.step;
  }
  ClickField(PayrollSetupStepLabel(kPayrollCategoriesStep));
  const std::int32_t tabBases[] = {700, 800, 900, 1000, 1100, 1400};
  for (int entry = 6; entry >= 1; --entry) {
    AnswerPopupWith(entry);
    ClickField(kPayrollSetupTab + 1);
    EXPECT_EQ(StatusBase(), tabBases[entry - 1]) << "tab " << entry;
  }
  ClickField(PayrollSetupStepLabel(kPayrollEmployeesStep));
  ClickField(PayrollSetupStepLabel(kPayrollLinkedStep));
  ClickField(PayrollSetupStepLabel(kPayrollYearStep));
  EXPECT_EQ(StatusBase(), 300) << "saved: no confirming half";
}

// A new user walks the payroll page: the tax tables step offers the web
// page about newer tables, and Next there is refused until tables are
// loaded; the year typed in two digits is confirmed; too
// many hours keep the information step; a linked account cannot be
// emptied, and one missing is asked for before the categories; leaving
// the linked accounts with every account typed starts payroll with the year
// and hours typed.
TEST_F(PayrollSetupPageTest, ThePayrollPageWalksToTheCategoriesAndStartsPayrollWithWhatWasTyped) {
  const std::string expenses = AccountFieldText(GetCompanyRecordRef(21), false);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(21, 0);
  EndUpdate();
  Open();
  EXPECT_EQ(PayrollSetupStep(), 0);
  ClickControl(kPayrollSetupNext);
  ClickControl(kPayrollSetupNext);
  EXPECT_EQ(PayrollSetupStep(), 1) << "no tax tables yet";
  ASSERT_TRUE(Shown(kPayrollSetupWebLink));
  ClearAppEventQueues();
  win::SendMessage(AppWindows[Slot()].hwnd, win::WM_COMMAND, kPayrollSetupWebLink,
                   reinterpret_cast<win::LPARAM>(FindChildWindowById(kPayrollSetupWebLink, Slot())));
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 257);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 2) << "the web page about newer tax tables";
  ClearAppEventQueues();
  SetFlags({793});
  ClickControl(kPayrollSetupNext);
  ASSERT_EQ(PayrollSetupStep(), 2);
  EXPECT_EQ(EditField(), kPayrollSetupYear);
  Type("27");
  ClickControl(kPayrollSetupNext);
  EXPECT_EQ(PayrollSetupStep(), 2) << "the year is confirmed first";
  EXPECT_FALSE(FieldShown(kPayrollSetupYear));
  ClickControl(kPayrollSetupNext);
  ASSERT_EQ(PayrollSetupStep(), 3);
  ASSERT_EQ(EditField(), kPayrollSetupHours);
  Type("168.01");
  ClickControl(kPayrollSetupNext);
  EXPECT_EQ(PayrollSetupStep(), 3);
  EXPECT_EQ(EditField(), kPayrollSetupHours);
  Type("38.5");
  ClickControl(kPayrollSetupNext);
  ASSERT_EQ(PayrollSetupStep(), 4);
  const std::int32_t expensesField = kPayrollSetupFirstAccount + 7 * 3;  // linked account 21
  EXPECT_TRUE(PayrollSetupText(expensesField).empty());
  const std::int32_t cashField = kPayrollSetupFirstAccount;  // linked account 19
  const std::string cash = PayrollSetupText(cashField);
  ASSERT_FALSE(cash.empty());
  ASSERT_EQ(EditField(), cashField);
  Type("");
  ClickControl(kPayrollSetupNext);
  EXPECT_EQ(PayrollSetupStep(), 4) << "an account once set cannot be emptied";
  EXPECT_EQ(EditField(), cashField);
  Type(cash);
  ClickControl(kPayrollSetupNext);
  EXPECT_EQ(PayrollSetupStep(), 4) << "linked account 21 is missing";
  EXPECT_EQ(EditField(), expensesField);
  EXPECT_FALSE(PayrollSetUpFlag(792));
  Type(expenses);
  ClickControl(kPayrollSetupNext);
  EXPECT_EQ(PayrollSetupStep(), 5);
  EXPECT_TRUE(PayrollSetUpFlag(792));
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  EXPECT_EQ(GetCurrentPayrollYear(), today.year / 100 * 100 + 27) << "two digits take today's century";
  EXPECT_DOUBLE_EQ(GetDefaultHoursPerWeek(), 38.5);
  EXPECT_FALSE(Listed(52).empty()) << "the standard wages are listed";
  EXPECT_NE(PayrollSetupSelection(), 0) << "the first is selected";
}

// Step 5 lists each tab's own kind of category under the tab's name, and
// Delete takes the chosen one as its window would: an employer tax (an
// expense in mode 0) stays; on the taxes tab New and Delete cannot be
// used. Step 6's rows open their cards by the zoom arrow, and Import asks
// for employee cards to be imported.
TEST_F(PayrollSetupPageTest, ThePayrollPagesTabsListTheirKindAndDeleteTakesTheChosenRow) {
  SetFlags({791, 792, 793});
  ASSERT_TRUE(BeginUpdate());
  CreateWageCategory("Base Salary", false, false, 0, 0.0);
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  CreateAccrualCategory("Sick Leave", {});
  const std::int32_t futa = CreatePayrollCategory("Federal Unemployment", 0, {});
  const std::int32_t comp = CreatePayrollCategory("Workers Comp", 2, {});
  EndUpdate();
  Open();
  ClickField(PayrollSetupStepLabel(kPayrollCategoriesStep));
  ASSERT_EQ(PayrollSetupStep(), 5);
  // Rows of the list are chosen by a click on their name cell.
  auto choose = [&](std::int16_t list, std::int32_t record) {
    const std::int32_t* block = RecordListBlock(list);
    for (std::int32_t k = 0; k < RecordListCount(list); ++k) {
      if (block[k] == record) {
        ClickField(8003 + 3 * k);
        break;
      }
    }
    ASSERT_EQ(PayrollSetupSelection(), record);
  };
  const struct {
    int entry;
    std::int16_t list;
    std::int16_t typeCode;
    const char* button;
  } tabs[] = {{1, 52, 38, "New Wage"}, {2, 88, 50, "New Accrual"}, {3, 54, 39, "New Deduction"},
              {4, 55, 41, "New Expense"}};
  for (const auto& t : tabs) {
    AnswerPopupWith(t.entry);
    ClickField(kPayrollSetupTab + 1);
    const std::vector<std::string> names = Listed(t.list);
    EXPECT_FALSE(names.empty()) << t.button;
    for (const std::string& name : names) {
      EXPECT_NE(FindPayrollCategoryNamed(t.typeCode, name.c_str(), 0), 0) << t.button << ": " << name;
    }
    char text[64] = {};
    win::GetWindowText(FindChildWindowById(kPayrollSetupNewCategory, Slot()), text, sizeof text);
    EXPECT_STREQ(text, t.button);
  }
  AnswerPopupWith(5);
  ClickField(kPayrollSetupTab + 1);
  EXPECT_EQ(PayrollSetupTab(), kTaxesTab);
  EXPECT_FALSE(Enabled(kPayrollSetupNewCategory));
  EXPECT_FALSE(Enabled(kPayrollSetupDeleteCategory));

  AnswerPopupWith(3);
  ClickField(kPayrollSetupTab + 1);
  choose(54, dues);
  ClickControl(kPayrollSetupDeleteCategory);
  EXPECT_TRUE(PayrollCategory_GetName(dues).IsEmpty()) << "deleted";
  for (const std::string& name : Listed(54)) EXPECT_NE(name, "Union Dues");
  AnswerPopupWith(4);
  ClickField(kPayrollSetupTab + 1);
  choose(55, futa);
  ClickControl(kPayrollSetupDeleteCategory);
  EXPECT_FALSE(PayrollCategory_GetName(futa).IsEmpty()) << "an employer tax stays";
  choose(55, comp);
  ClickControl(kPayrollSetupDeleteCategory);
  EXPECT_TRUE(PayrollCategory_GetName(comp).IsEmpty());
  EXPECT_FALSE(IsFileLocked());

  ASSERT_TRUE(BeginUpdate());
  std::int32_t employee = 0;
  CreateCard(&employee, 3, "Avery Quinn", "", false, false, false);
  EndUpdate();
  ClickField(PayrollSetupStepLabel(kPayrollEmployeesStep));
  ASSERT_EQ(PayrollSetupStep(), 6);
  EXPECT_EQ(PayrollSetupSelection(), employee);
  ClearAppEventQueues();
  win::headless::Click(ScreenPoint(4001));
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 40);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, employee);
  ClearAppEventQueues();
  win::HWND import = FindChildWindowById(kPayrollSetupImport, Slot());
  ASSERT_NE(import, nullptr);
  win::SendMessage(AppWindows[Slot()].hwnd, win::WM_COMMAND, kPayrollSetupImport, reinterpret_cast<win::LPARAM>(import));
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 224);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 3) << "the employee cards' import";
  ClearAppEventQueues();
}

// Step 7: the box switches timesheets; what they are used for is chosen
// only where time billing is (payroll only asks the timesheet windows to
// check themselves); the first day of their week is stored in the company
// file, and with timesheets off either choice switches them on after the
// user agrees.
TEST_F(PayrollSetupPageTest, TheTimesheetStepsChoicesAreStoredAndSwitchTimesheetsOn) {
  SetFlags({791, 792, 793});
  const bool savedPayroll = PayrollAvailable, savedTimeBilling = TimeBillingAvailable;
  PayrollAvailable = true;
  struct Case {
    const char* what;
    bool timeBilling, timesheetsOn;
    std::int32_t popup;
    int entry;
    int payrollOnly, weekday;  // expected afterwards
    bool checked;  // timesheets on afterwards
  } const cases[] = {
      {"payroll only, timesheets on", true, true, kPayrollSetupTimesheetUse, 2, 1, 0, true},
      {"payroll only without time billing", false, true, kPayrollSetupTimesheetUse, 2, 0, 0, true},
      {"week from Wednesday", true, true, kPayrollSetupWeekStart, 3, 0, 2, true},
      {"week from Sunday, timesheets off", true, false, kPayrollSetupWeekStart, 7, 0, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeBillingAvailable = c.timeBilling;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(1011, c.timesheetsOn ? 1 : 0);
    SetPreferenceFlag(1012, 0);
    SetCompanyShort(422, 1013, 0);
    EndUpdate();
    Open();
    ClickField(PayrollSetupStepLabel(kPayrollTimesheetsStep));
    ASSERT_EQ(PayrollSetupStep(), kPayrollTimesheetsStep);
    EXPECT_TRUE(Shown(kPayrollSetupTimesheets));
    ClearAppEventQueues();
    alertAnswer = 2;  // agrees to switching timesheets on
    AnswerPopupWith(c.entry);
    win::headless::Click(ScreenPoint(c.popup + 1));
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    EXPECT_EQ(GetPreferenceFlag(1012), c.payrollOnly);
    EXPECT_EQ(GetFirstWeekday(), c.weekday);
    EXPECT_EQ(GetPreferenceFlag(1011) != 0, c.checked);
    EXPECT_EQ(IsLayoutBoxChecked(Slot(), kPayrollSetupTimesheets), c.checked);
    const bool changed = c.payrollOnly != 0 || c.weekday != 0;
    for (std::int32_t kind : {221, 208}) {
      bool checks = false;
      for (std::int32_t k = 0; k < CountAppEvents(7); ++k) checks = checks || GetAppEvent(7, k).first == kind;
      EXPECT_EQ(checks, changed) << "window kind " << kind << " checks itself";
    }
    alertAnswer = 1;
    ClearAppEventQueues();
    PostAppEvent(kCloseKindQueue, kPayrollSetupKind, 0);
    Settle();
  }
  PayrollAvailable = savedPayroll;
  TimeBillingAvailable = savedTimeBilling;
}

// Step 3's payroll taxes: before payroll is saved a state typed by its code
// brings its texts, a rate above 100 is refused in place, and a state
// chosen elsewhere replaces the one shown (with its texts) when the page
// checks itself; once payroll is saved a state's text typed here is stored
// at once.
TEST_F(PayrollSetupPageTest, TheInformationStepTakesThePayrollTaxesAndFollowsAStateChosenElsewhere) {
  const std::int32_t california = MakeStateRecord("CA", "California", "C-100", "C-200");
  const std::int32_t nevada = MakeStateRecord("NV", "Nevada", "N-300", "N-400");
  SetFlags({793});
  Open();
  ClickField(PayrollSetupStepLabel(kPayrollInfoStep));
  ASSERT_EQ(PayrollSetupStep(), kPayrollInfoStep);
  EXPECT_TRUE(FieldShown(74) && FieldShown(76) && FieldShown(79));
  ClickField(74);
  ASSERT_EQ(EditField(), 74);
  Type("CA");
  ClickField(72);
  ASSERT_EQ(EditField(), 72) << "the state code is taken";
  EXPECT_EQ(PayrollSetupText(74), "CA");
  EXPECT_EQ(PayrollSetupText(77), "C-100");
  EXPECT_EQ(PayrollSetupText(78), "C-200");
  struct Rate {
    const char* typed;
    bool kept;
  } const rates[] = {{"100.5", false}, {"100", true}, {"0.8", true}};
  for (const Rate& r : rates) {
    alertsShown.clear();
    ClickField(72);
    Type(r.typed);
    ClickField(70);
    EXPECT_EQ(EditField() == 70, r.kept) << r.typed;
    EXPECT_EQ(alertsShown.empty(), r.kept) << r.typed;
  }
  EXPECT_EQ(PayrollSetupText(72), "0.8%");
  EXPECT_EQ(GetCompanyRecordIdA(), 0) << "nothing is stored before payroll is saved";

  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollTaxOffset, 642, nevada);
  EndUpdate();
  PostAppEvent(7, kPayrollSetupKind);
  Settle();
  EXPECT_EQ(PayrollSetupText(74), "NV");
  EXPECT_EQ(PayrollSetupText(77), "N-300");
  EXPECT_EQ(PayrollSetupText(78), "N-400");
  EXPECT_EQ(PayrollSetupText(72), "0.8%") << "the rate typed stays";
  PostAppEvent(kCloseKindQueue, kPayrollSetupKind, 0);
  alertAnswer = 1;
  Settle();
  ASSERT_LT(Slot(), 0);

  SetFlags({791, 792});
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollTaxOffset, 642, california);
  EndUpdate();
  Open();
  ClickField(PayrollSetupStepLabel(kPayrollInfoStep));
  ClickField(77);
  ASSERT_EQ(EditField(), 77);
  Type("C-999");
  ClickField(70);
  EXPECT_EQ(StateRecord_GetIdText1(california), "C-999") << "stored at once";
  EXPECT_EQ(StateRecord_GetIdText2(california), "C-200");
}

// A linked account changed elsewhere shows on step 4 when the page is asked
// to check itself; payroll saved elsewhere before the page saved it stops
// the page with its message.
TEST_F(PayrollSetupPageTest, ThePayrollPageShowsChangesMadeElsewhereWhenItChecksItself) {
  SetFlags({793});
  Open();
  ClickField(PayrollSetupStepLabel(kPayrollLinkedStep));
  ASSERT_EQ(PayrollSetupStep(), 4);
  const std::int32_t expensesField = kPayrollSetupFirstAccount + 7 * 3;  // linked account 21
  const std::int32_t other = FirstDetail(4);
  ASSERT_NE(other, GetCompanyRecordRef(21));
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(21, other);
  EndUpdate();
  EXPECT_NE(PayrollSetupText(expensesField), AccountFieldText(other, false)) << "not yet asked";
  PostAppEvent(7, kPayrollSetupKind);
  Settle();
  EXPECT_EQ(PayrollSetupText(expensesField), AccountFieldText(other, false));

  alertsShown.clear();
  SetFlags({792});
  PostAppEvent(7, kPayrollSetupKind);
  Settle();
  EXPECT_EQ(alertsShown.size(), 1u) << "saved by another user meanwhile";
}

}  // namespace
}  // namespace datatest
