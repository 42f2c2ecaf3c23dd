// The deduction window as the category list opens it: id 0 makes a new
// deduction each time, the shown id only comes to the front, a typed name
// or percent is written at once and a percent selects its radio, a radio
// click writes its code, a typed basis or limit category selects the
// percent's radio, a chosen period selects its amount's radio, the
// liability account is typed by number or by
// name as the preference says, and the erase item deletes the deduction and
// closes the window, or keeps both when the delete is refused. The wage
// window as the list's New opens it: a salary, whose rate radios show only
// once it is hourly, a refused multiplier put back in its field, and the
// base hourly wage kept by the erase item. The accrual window: its linked
// wages shown as one name, "(All)" or "(Several chosen)", typed as a name
// or emptied, its hours and percent with their radios, and its option
// check boxes. The expense window: the fields and radios of its mode, a
// state typed as its code, a state-linked expense kept until it has a
// state, and the company's employer taxes kept by the erase item. The
// contribution window: its mode's name, its radios and the further amount
// of a percent basis, enabled with the percent only; its basis and limit
// categories typed or chosen from the list of its mode, and the periods of
// its amounts.
#include "payroll/payroll_category_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/linked_accounts.h"
#include "objects/display_names.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_values.h"
#include "objects/payroll_run.h"
#include "objects/audit_log.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "payroll/category_account_fields.h"
#include "payroll/category_standard_pay.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/accrual_category_window.h"
#include "payroll/contribution_category_edits.h"
#include "payroll/contribution_category_window.h"
#include "payroll/expense_category_edits.h"
#include "payroll/expense_category_window.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll/standard_payroll_categories.h"
#include "payroll/wage_category_edits.h"
#include "payroll/wage_category_window.h"
#include "payroll_window_fixture.h"
#include "timebilling/activity_slip_record.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/field_validation.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int32_t kWageKind = 104;
constexpr std::int32_t kDeductionKind = 106;
constexpr std::int32_t kAccrualKind = 127;
constexpr std::int32_t kExpenseKind = 108;
constexpr std::int32_t kContributionKind = 195;

class PayrollCategoryWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterPayrollCategoryWindows(); }
  static PayrollCategoryWindow* Show(std::int32_t category) {
    return PayrollWindowTest::Show<PayrollCategoryWindow>(kDeductionKind, category);
  }
  // Types over the field as a person would and ends the edit as Close does.
  static void Type(PayrollCategoryWindow* window, std::int32_t field, const char* text,
                   std::int32_t kind = kDeductionKind) {
    CurrentWindow = FindWindowSlot(kind);
    ProgramFailureFlag = 0;
    ASSERT_NE(window->BeginEditField(field), 0) << field;
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    Settle();
    window->CommitCurrentField(1);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
  }
  // Two hourly wages, Regular Hours and Overtime, and a salary.
  static std::pair<std::int32_t, std::int32_t> MakeHourlyWagesAndASalary() {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t regular = CreateWageCategory("Regular Hours", true, false, 0, 1.0);
    const std::int32_t overtime = CreateWageCategory("Overtime", true, false, 0, 1.5);
    CreateWageCategory("Salary", false, false, 0, 0.0);
    EndUpdate();
    return {regular, overtime};
  }
  static bool Visible(PayrollCategoryWindow* window, std::int32_t id) {
    return win::IsWindowVisible(FindChildWindowById(id, window->ControllerWindowIndex())) != 0;
  }
  static bool Checked(PayrollCategoryWindow* window, std::int32_t id) {
    return win::SendMessage(FindChildWindowById(id, window->ControllerWindowIndex()), win::BM_GETCHECK, 0, 0) != 0;
  }
  static void Click(PayrollCategoryWindow* window, std::int32_t id) {
    ProgramFailureFlag = 0;
    CurrentWindow = FindWindowSlot(window->Kind());
    window->OnItemHit(FindChildWindowById(id, window->ControllerWindowIndex()));
    Settle();
  }
  static std::string Name(std::int32_t category) { return PayrollCategory_GetName(category).c_str(); }
  static std::string Text(PayrollCategoryWindow* window, std::int32_t field) { return window->FieldText(field).c_str(); }
  // The audit trail's entries, oldest first.
  static std::vector<std::string> AuditTexts() {
    std::vector<std::string> all;
    for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
      std::int32_t textId = 0;
      std::memcpy(&textId, r + kAuditTextRecordOffset, 4);
      ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
      all.emplace_back(GetType39Text(1, textId).c_str());
    }
    return all;
  }
  // A new employee card that has the category, linked both ways.
  static void LinkAnEmployee(std::int32_t category) {
    const std::int32_t employee = EmployeeCard({category});
    ASSERT_TRUE(BeginUpdate());
    StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category, {employee});
    EndUpdate();
  }
};

TEST_F(PayrollCategoryWindowTest, OpeningIdZeroTwiceMakesTwoDeductionsAndTheShownIdOnlyComesToTheFront) {
  PayrollCategoryWindow* window = Show(0);
  ASSERT_NE(window, nullptr);
  const std::int32_t first = window->ShownCategory();
  ASSERT_NE(first, 0);
  const std::string defaultName = GetIndString(6080, 15).c_str();
  EXPECT_EQ(Name(first), defaultName);
  EXPECT_EQ(PayrollCategory_GetTypeCode(first), payroll_category::kDeductions);

  Show(0);
  const std::int32_t second = window->ShownCategory();
  EXPECT_NE(second, first);
  EXPECT_EQ(Name(second), defaultName) << "a new category does not check for the name";

  Show(second);
  EXPECT_EQ(window->ShownCategory(), second);
  Show(first);
  EXPECT_EQ(window->ShownCategory(), first);
  EXPECT_EQ(WindowCount, 1) << "one deduction window";
}

TEST_F(PayrollCategoryWindowTest, TypedValuesAreWrittenAtOnceAndSelectTheirRadio) {
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t dues = window->ShownCategory();
  Type(window, kCategoryNameField, "  Union Dues ");
  EXPECT_EQ(Name(dues), "Union Dues");
  EXPECT_FALSE(IsFileLocked());

  const struct {
    std::int32_t field;
    const char* typed;
    bool limit;
    std::uint32_t code;
  } cases[] = {{kBasisPercentField, "2.5", false, 1},
               {kLimitAmountField, "140", true, 2},
               {kBasisAmountField, "12.34567", false, 2},
               {kLimitPercentField, "1000", true, 1}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    Type(window, c.field, c.typed);
    EXPECT_EQ(PayrollCategoryFrame_Code(dues, c.limit), c.code) << c.typed;
  }
  EXPECT_STREQ(window->FieldText(kLimitPercentField).c_str(), "1,000%") << "one percent sign";
  EXPECT_EQ(PayrollCategoryFrame_Value(dues, false, true), 12.34567);
  EXPECT_EQ(std::string(window->FieldText(kBasisAmountField).c_str()).find("12.34567") != std::string::npos, true);
  Type(window, kBasisAmountField, "12.5");
  const std::string shown = window->FieldText(kBasisAmountField).c_str();
  EXPECT_TRUE(shown.find("12.50") != std::string::npos && shown.find("12.500") == std::string::npos) << shown;

  window->OnItemHit(FindChildWindowById(kFirstLimitRadio, window->ControllerWindowIndex()));
  EXPECT_EQ(PayrollCategoryFrame_Code(dues, true), 0u);
  EXPECT_EQ(PayrollCategoryFrame_Code(dues, false), 2u) << "the basis is left alone";
}

// The liability account is typed where the preference read on opening
// puts it: by number into field 2, its name shown beside it, or by name
// into field 3, the number field then left blank. An account of another
// classification is warned about and taken all the same.
// The liability account's field sits with its lookup arrow in a bevelled
// box, in the form the preference shows: the box's edge is drawn left of
// the field and right of the arrow, and not beside the hidden form's arrow.
TEST_F(PayrollCategoryWindowTest, TheAccountFieldShownSitsWithItsArrowInABevelledBox) {
  constexpr std::int32_t kNumberArrow = 30, kNameArrow = 31;
  for (const std::int32_t byName : {0, 1}) {
    SetPreferenceValue(kPrefAccountsByName, byName);
    PayrollCategoryWindow* window = Show(0);
    const std::int32_t own = window->ControllerWindowIndex();
    win::UpdateWindow(AppWindows[own].hwnd);
    Settle();
    const auto pixel = [own](std::int32_t x, const win::RECT& beside) {
      return win::headless::GetWindowPixel(AppWindows[own].hwnd, win::POINT{x, (beside.top + beside.bottom) / 2});
    };
    const win::DWORD ground = win::headless::GetWindowPixel(AppWindows[own].hwnd, win::POINT{2, 2});
    const win::RECT field = GetFieldRectById(byName != 0 ? kPayableNameField : kPayableNumberField, own);
    const win::RECT arrow = GetFieldRectById(byName != 0 ? kNameArrow : kNumberArrow, own);
    EXPECT_NE(pixel(field.left - 1, field), ground) << "left of the field, by name " << byName;
    EXPECT_NE(pixel(arrow.right + 1, arrow), ground) << "right of the arrow, by name " << byName;
    if (byName == 0) {
      const win::RECT hidden = GetFieldRectById(kNameArrow, own);
      EXPECT_EQ(pixel(hidden.right + 1, hidden), ground) << "the hidden form has none";
    }
    Click(window, kCloseButtonId);
  }
  SetPreferenceValue(kPrefAccountsByName, 0);
}

// The basis and limit categories each sit with their lookup arrow in a
// bevelled box; the arrow edits its field and asks for the list of the
// field's categories.
TEST_F(PayrollCategoryWindowTest, ADeductionsCategoryArrowEditsItsFieldAndAsksForItsListInABevelledBox) {
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t own = window->ControllerWindowIndex();
  const struct {
    std::int32_t arrow;
    std::int32_t field;
  } cases[] = {{kBasisCategoryArrow, kBasisCategoryField}, {kLimitCategoryArrow, kLimitCategoryField}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrow);
    EXPECT_TRUE(FramedWithItsArrow(own, c.field, c.arrow));
    EXPECT_EQ(ClickArrow(window, c.arrow), c.field);
    EXPECT_TRUE(DisplayListAsked());
    LookupDescriptor list;
    ASSERT_TRUE(LoadLookupDescriptor(FieldLookupType(AppWindows[own]), &list));
    EXPECT_EQ(list.DisplayList(), kBasisCategoryChoices);
  }
  ClearAppEventQueues();
  CurrentWindow = own;
  window->CommitCurrentField(1);
  Click(window, kCloseButtonId);
}

TEST_F(PayrollCategoryWindowTest, ADeductionsLiabilityAccountIsTypedByNumberOrByNameAsThePreferenceSays) {
  BeginUpdate();
  const std::int32_t dues = MakeAccount("Union Dues Payable", 2300, 1);
  const std::int32_t rent = MakeAccount("Rent", 6200, 5);
  EndUpdate();
  const struct {
    std::int32_t byName;
    std::int32_t field;
    const char* typed;
    std::int32_t account;
    bool warned;
  } cases[] = {{0, kPayableNumberField, "22300", dues, false},
               {0, kPayableNumberField, "66200", rent, true},
               {1, kPayableNameField, "Union Dues Payable", dues, false},
               {1, kPayableNameField, "Rent", rent, true}};
  for (const auto& c : cases) {
    SetPreferenceValue(kPrefAccountsByName, c.byName);
    PayrollCategoryWindow* window = Show(0);
    const std::int32_t deduction = window->ShownCategory();
    alertsShown.clear();
    Type(window, c.field, c.typed);
    EXPECT_EQ(ProgramFailureFlag, 0) << c.typed;
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(deduction, payroll_category::kFirstAccount), c.account) << c.typed;
    EXPECT_EQ(!alertsShown.empty(), c.warned) << c.typed;
    const std::string name = Account_GetName(c.account).c_str();
    EXPECT_EQ(window->FieldText(kPayableNameField).c_str(), c.byName != 0 ? name : "") << c.typed;
    EXPECT_EQ(window->FieldText(kPayableNameBesideField).c_str(), c.byName != 0 ? "" : name) << c.typed;
    EXPECT_EQ(window->FieldText(kPayableNumberField).IsEmpty(), c.byName != 0) << c.typed;
    Click(window, kCloseButtonId);
    ASSERT_EQ(FindWindowNumberOfKind(kDeductionKind), -1) << c.typed;
  }
}

// A basis or limit category typed by name replaces the stored one, moving
// its use, and selects the percent's radio; the choices are the salaried
// and hourly wages and the basis records, as the standard categories make
// them. A name no category of the list has keeps the stored one.
TEST_F(PayrollCategoryWindowTest, ATypedBasisOrLimitCategorySelectsThePercentRadio) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  EndUpdate();
  FreeAllRecordLists();
  const auto uses = [](std::int32_t category) {
    return PayrollCategoryValue<std::int32_t>(category, payroll_category::kUseCount);
  };
  const std::int32_t gross = FindDefaultWageCategory(0);
  ASSERT_NE(gross, 0);
  const std::int32_t grossUses = uses(gross);
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t deduction = window->ShownCategory();
  EXPECT_EQ(uses(gross), grossUses + 2) << "a new deduction's basis and limit are the gross wages";
  const struct {
    std::int32_t field;
    const char* typed;
  } cases[] = {{kBasisCategoryField, "Base Salary"},
               {kLimitCategoryField, "Taxable Wages"},
               {kBasisCategoryField, "Base Hourly"}};
  for (const auto& c : cases) {
    const bool limit = c.field == kLimitCategoryField;
    const int offset = limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    const std::int32_t wanted = FindPayrollCategoryNamed(payroll_category::kWages, c.typed, 0);
    ASSERT_NE(wanted, 0) << c.typed;
    const std::int32_t before = PayrollCategoryValue<std::int32_t>(deduction, offset);
    const std::int32_t usesBefore = uses(before);
    const std::int32_t wantedUsesBefore = uses(wanted);
    Type(window, c.field, c.typed);
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(deduction, offset), wanted) << c.typed;
    EXPECT_EQ(PayrollCategoryFrame_Code(deduction, limit), 1u) << c.typed;
    EXPECT_EQ(std::string(window->FieldText(c.field).c_str()), c.typed);
    EXPECT_EQ(uses(wanted), wantedUsesBefore + 1) << c.typed;
    if (before != 0 && before != wanted) EXPECT_EQ(uses(before), usesBefore - 1) << c.typed;
  }
  const std::int32_t hourly = FindPayrollCategoryNamed(payroll_category::kWages, "Base Hourly", 0);
  Type(window, kBasisCategoryField, "No Such Wage");
  Settle();
  EXPECT_EQ(PayrollCategoryValue<std::int32_t>(deduction, payroll_category::kCalculationBasis), hourly);
}

// A name that several choices start with keeps the edit open and asks for
// the lookup list of the wages and basis records; the record the list
// hands back is stored.
TEST_F(PayrollCategoryWindowTest, ABasisCategoryNamingSeveralAsksForItsLookupList) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  EndUpdate();
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t deduction = window->ShownCategory();
  const std::int32_t slot = window->ControllerWindowIndex();
  const std::int32_t commission = FindPayrollCategoryNamed(payroll_category::kWages, "Commission", 0);
  for (const std::int32_t field : {kBasisCategoryField, kLimitCategoryField}) {
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    CurrentWindow = slot;
    ASSERT_NE(window->BeginEditField(field), 0) << field;
    SetEditControlTextAndCommit("Base", 1, slot);
    window_test::Pump();
    EXPECT_NE(ProgramFailureFlag, 0) << field;
    EXPECT_GT(CountAppEvents(kMenuCommandQueue), 0) << field;
    LookupDescriptor list;
    ASSERT_TRUE(LoadLookupDescriptor(FieldLookupType(AppWindows[slot]), &list)) << field;
    EXPECT_EQ(list.DisplayList(), kBasisCategoryChoices) << field;
    ProgramFailureFlag = 0;
    CurrentWindow = slot;
    sys::CString handed;  // the list hands the record itself
    window->AcceptHandedRecord(handed, commission, 0);
    Settle();
    const int offset = field == kLimitCategoryField ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(deduction, offset), commission) << field;
  }
}

// A chosen period is stored, shown by its name and selects its amount's
// radio, the other side's code left alone; while the open pay run uses
// the deduction the period and the radios stay.
TEST_F(PayrollCategoryWindowTest, AChosenPeriodIsShownAndSelectsItsAmountsRadio) {
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t deduction = window->ShownCategory();
  const struct {
    bool limit;
    std::int16_t period;
    const char* shown;
    std::uint32_t basisCode;
    std::uint32_t limitCode;
  } cases[] = {{false, 3, "Per Hour", 2, 0},
               {true, 1, "Per Month", 2, 2},
               {false, 0, "Per Pay Period", 2, 2},
               {true, 2, "Per Year", 2, 2}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    window->ChoosePeriod(c.limit, c.period);
    EXPECT_EQ(PayrollCategoryFrame_Period(deduction, c.limit), c.period) << c.shown;
    EXPECT_EQ(window->FieldText(c.limit ? kLimitPeriodField : kBasisPeriodField).c_str(), std::string(c.shown));
    EXPECT_EQ(PayrollCategoryFrame_Code(deduction, false), c.basisCode) << c.shown;
    EXPECT_EQ(PayrollCategoryFrame_Code(deduction, true), c.limitCode) << c.shown;
  }
  Click(window, kFirstLimitRadio);
  SetPayRunCategoryTest([](std::int32_t) { return true; });
  alertsShown.clear();
  window->ChoosePeriod(true, 0);
  SetPayRunCategoryTest(nullptr);
  EXPECT_FALSE(alertsShown.empty());
  EXPECT_EQ(PayrollCategoryFrame_Period(deduction, true), 2);
  EXPECT_EQ(PayrollCategoryFrame_Code(deduction, true), 0u);
}

// A basis or limit category typed while the pay run uses the deduction (or
// the contribution) is refused and the edit shows the stored one again, so
// that Close then goes through with nothing changed; a name no wage has
// stays as typed and keeps the window open.
TEST_F(PayrollCategoryWindowTest, ACategoryTypedInThePayRunShowsTheStoredOneAgainAndTheWindowCloses) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  EndUpdate();
  const struct {
    std::int32_t kind;
    std::int32_t field;
    bool limit;
    const char* typed;
    bool inPayRun;
    const char* edit;
    bool closes;
  } cases[] = {{kDeductionKind, kBasisCategoryField, false, "Base Salary", true, "Gross Wages", true},
               {kDeductionKind, kLimitCategoryField, true, "Base Hourly", true, "Gross Wages", true},
               {kDeductionKind, kBasisCategoryField, false, "No Such Wage", true, "No Such Wage", false},
               {kDeductionKind, kBasisCategoryField, false, "No Such Wage", false, "No Such Wage", false},
               {kContributionKind, kContributionBasisCategoryField, false, "Base Salary", true, "Gross Wages", true},
               {kContributionKind, kContributionLimitCategoryField, true, "Base Hourly", true, "Gross Wages", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PayrollCategoryWindow* window = PayrollWindowTest::Show<PayrollCategoryWindow>(c.kind, 0);
    ASSERT_NE(window, nullptr);
    const std::int32_t category = window->ShownCategory();
    const int offset = c.limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    const std::int32_t stored = PayrollCategoryValue<std::int32_t>(category, offset);
    SetPayRunCategoryTest(c.inPayRun ? [](std::int32_t) { return true; } : nullptr);
    alertsShown.clear();
    Type(window, c.field, c.typed, c.kind);
    EXPECT_EQ(std::string(EditString.c_str()), c.edit);
    EXPECT_EQ(!alertsShown.empty(), c.inPayRun && c.closes) << "the pay run's refusal is told";
    Click(window, kCloseButtonId);
    SetPayRunCategoryTest(nullptr);
    EXPECT_EQ(FindWindowNumberOfKind(c.kind) == -1, c.closes);
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(category, offset), stored);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheEraseItemDeletesTheDeductionAndClosesTheWindowUnlessRefused) {
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t dues = window->ShownCategory();
  sys::CString text;
  EXPECT_EQ(window->SetEraseItemText(text), 1);
  EXPECT_EQ(std::string(text.c_str()), GetIndString(6080, 11).c_str());

  SetPayRunCategoryTest([](std::int32_t) { return true; });
  EXPECT_EQ(window->Revert(), 0);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(dues), payroll_category::kDeductions);
  EXPECT_EQ(window->ShownCategory(), dues);
  EXPECT_NE(FindWindowNumberOfKind(kDeductionKind), -1) << "a refused delete keeps the window open";
  EXPECT_FALSE(IsFileLocked());

  SetPayRunCategoryTest(nullptr);
  ProgramFailureFlag = 0;
  CurrentWindow = FindWindowSlot(kDeductionKind);
  EXPECT_EQ(window->Revert(), 1);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(dues), 0);
  EXPECT_EQ(FindWindowNumberOfKind(kDeductionKind), -1);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, ANewWageIsASalaryWhoseRatesShowOnceItIsHourly) {
  auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, -1);
  ASSERT_NE(window, nullptr);
  const std::int32_t wage = window->ShownCategory();
  ASSERT_NE(wage, 0);
  EXPECT_EQ(Name(wage), GetIndString(kWageTexts, 17).c_str());
  EXPECT_EQ(PayrollCategory_GetTypeCode(wage), payroll_category::kWages);
  EXPECT_TRUE(Checked(window, kWageSalaryRadio));
  EXPECT_FALSE(Visible(window, kWageMultiplierRadio));
  EXPECT_FALSE(Visible(window, kWageFixedRateRadio));
  const std::int32_t own = window->ControllerWindowIndex();
  for (const std::int32_t field : {kWageMultiplierField, kWageFixedRateField}) {
    EXPECT_TRUE(IsFieldHiddenById(field, own)) << "a salary shows no rate box, field " << field;
  }

  Click(window, kWageHourlyRadio);
  EXPECT_TRUE(WageCategory_IsHourly(wage));
  EXPECT_TRUE(Checked(window, kWageHourlyRadio));
  EXPECT_TRUE(Visible(window, kWageMultiplierRadio));
  for (const std::int32_t field : {kWageMultiplierField, kWageFixedRateField}) {
    EXPECT_TRUE(IsFieldUsableById(field, own)) << field;
  }
  EXPECT_TRUE(Checked(window, kWageMultiplierRadio));

  Type(window, kWageFixedRateField, "25", kWageKind);
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(wage), 25.0);
  EXPECT_TRUE(Checked(window, kWageFixedRateRadio)) << "a fixed rate selects its radio";
  Type(window, kWageMultiplierField, "0", kWageKind);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(wage), 1.0);
  EXPECT_EQ(std::string(EditString.c_str()), "1") << "the stored multiplier is put back";

  // Going to salary while a rate is edited leaves no edit in the hidden box.
  CurrentWindow = FindWindowSlot(kWageKind);
  ProgramFailureFlag = 0;
  ASSERT_NE(window->BeginEditField(kWageMultiplierField), 0);
  Click(window, kWageSalaryRadio);
  ASSERT_FALSE(WageCategory_IsHourly(wage));
  EXPECT_NE(AppWindows[own].editFieldId, kWageMultiplierField);
  EXPECT_TRUE(IsFieldHiddenById(kWageMultiplierField, own));
  EXPECT_FALSE(IsFileLocked());
}

// While an employee has the wage both ways, a change of its type or of its
// rate asks first: the type with one question, the rate form and either
// rate with the other. The first button keeps the change, the second puts
// the wage back as it was. A wage no employee has changes without asking.
TEST_F(PayrollCategoryWindowTest, AWagesTypeOrRateChangeAsksFirstWhileEmployeesHaveIt) {
  enum class Change { kSalary, kFixedRateForm, kMultiplier, kFixedRate };
  const struct {
    Change change;
    bool linked;
    std::int16_t answer;
    std::int16_t question;  // 0: none asked
  } cases[] = {{Change::kSalary, true, 1, kWageTypeQuestion},
               {Change::kSalary, true, 2, kWageTypeQuestion},
               {Change::kFixedRateForm, true, 1, kWageRateQuestion},
               {Change::kFixedRateForm, true, 2, kWageRateQuestion},
               {Change::kMultiplier, true, 1, kWageRateQuestion},
               {Change::kMultiplier, true, 2, kWageRateQuestion},
               {Change::kFixedRate, true, 1, kWageRateQuestion},
               {Change::kFixedRate, true, 2, kWageRateQuestion},
               {Change::kSalary, false, 2, 0},
               {Change::kMultiplier, false, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.change) * 10 + c.answer + (c.linked ? 100 : 0));
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t wage = CreateWageCategory("Overtime", true, false, 0, 1.5);
    EndUpdate();
    if (c.linked) LinkAnEmployee(wage);
    auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, wage);
    ASSERT_NE(window, nullptr);
    alertsShown.clear();
    alertAnswer = c.answer;
    switch (c.change) {
      case Change::kSalary: Click(window, kWageSalaryRadio); break;
      case Change::kFixedRateForm: Click(window, kWageFixedRateRadio); break;
      case Change::kMultiplier: Type(window, kWageMultiplierField, "2", kWageKind); break;
      case Change::kFixedRate: Type(window, kWageFixedRateField, "30", kWageKind); break;
    }
    alertAnswer = 1;
    EXPECT_EQ(alertsShown, c.question == 0 ? std::vector<std::int16_t>{} : std::vector<std::int16_t>{c.question});
    const bool kept = c.question == 0 || c.answer == 1;
    EXPECT_EQ(ProgramFailureFlag != 0, !kept) << "a declined question refuses the change";
    EXPECT_EQ(WageCategory_IsHourly(wage), !(kept && c.change == Change::kSalary));
    EXPECT_EQ(Checked(window, kWageHourlyRadio), WageCategory_IsHourly(wage));
    EXPECT_EQ(WageCategory_PaysFixedRate(wage), kept && (c.change == Change::kFixedRateForm || c.change == Change::kFixedRate));
    EXPECT_EQ(Checked(window, kWageFixedRateRadio), WageCategory_PaysFixedRate(wage));
    const double multiplier = kept && c.change == Change::kMultiplier ? 2.0 : 1.5;
    EXPECT_DOUBLE_EQ(WageCategory_Multiplier(wage), kept && c.change == Change::kSalary ? 0.0 : multiplier);
    EXPECT_DOUBLE_EQ(WageCategory_FixedRate(wage), kept && c.change == Change::kFixedRate ? 30.0 : 0.0);
    if (!kept && c.change == Change::kMultiplier) EXPECT_EQ(std::string(EditString.c_str()), "1.5");
    EXPECT_FALSE(IsFileLocked());
    ProgramFailureFlag = 0;
    CurrentWindow = FindWindowSlot(kWageKind);
    window->CommitCurrentField(1);
    Click(window, kCloseButtonId);
    ASSERT_EQ(FindWindowNumberOfKind(kWageKind), -1);
  }
}

// An hourly wage that activity slips or timesheet entries name stays hourly:
// the salary radio is refused with its message, before any question, and
// the hourly radio stays checked. A wage without slips may still go.
TEST_F(PayrollCategoryWindowTest, AWageThatActivitySlipsNameIsRefusedTheSalary) {
  const struct {
    bool slip;
    std::int32_t slipEmployee;  // the employee named by the slip, 0 for none
  } cases[] = {{true, 0}, {true, 7}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slip ? c.slipEmployee : -1);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t wage = CreateWageCategory("Regular Hours", true, false, 0, 1.0);
    const std::int32_t other = CreateWageCategory("Holiday Hours", true, false, 0, 1.0);
    const std::int32_t slipped = c.slip ? wage : other;
    std::int32_t slip = 0;
    NewRecord(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, &slip);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    ASSERT_NE(r, nullptr);
    PutField<std::int32_t>(r, activity_slip::kEmployee, c.slipEmployee);
    PutField<std::int32_t>(r, activity_slip::kPayrollCategory, slipped);
    ReleaseRecord(kRecordTypeActivitySlip, slip);
    EndUpdate();
    LinkAnEmployee(wage);
    auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, wage);
    ASSERT_NE(window, nullptr);
    alertsShown.clear();
    Click(window, kWageSalaryRadio);
    EXPECT_EQ(alertsShown.size(), 1u);
    EXPECT_EQ(ProgramFailureFlag != 0, c.slip);
    EXPECT_EQ(std::string(GetParamText(0).c_str()),
              GetIndString(kWageTexts, c.slip ? kWageHasActivitySlips : kWageTypeQuestionFirst).c_str());
    EXPECT_EQ(WageCategory_IsHourly(wage), c.slip);
    EXPECT_EQ(Checked(window, kWageHourlyRadio), c.slip);
    EXPECT_FALSE(IsFileLocked());
    Click(window, kCloseButtonId);
    ASSERT_EQ(FindWindowNumberOfKind(kWageKind), -1);
  }
}

// Ticking the box gives the wage its own expense account, the wages' linked
// account to begin with, shown by number with its name beside it (or by
// name, as the preference says) and typed over like any account field;
// unticking takes it away and the fields go blank and unusable. The base
// wages keep the box as it is.
TEST_F(PayrollCategoryWindowTest, AWagesOwnExpenseAccountIsTypedWhileItsBoxIsTicked) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t wages = MakeAccount("Wages & Salaries", 6100, 5);
  const std::int32_t overtimePay = MakeAccount("Overtime Pay", 6150, 5);
  SetCompanyLinkedAccount(22, wages);
  const std::int32_t overtime = CreateWageCategory("Overtime", true, false, 0, 1.5);
  const std::int32_t baseHourly = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
  SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly);
  EndUpdate();
  const auto own = [](std::int32_t wage) {
    return PayrollCategoryValue<std::int32_t>(wage, payroll_category::kSecondAccount);
  };
  for (const std::int32_t byName : {0, 1}) {
    SCOPED_TRACE(byName);
    SetPreferenceValue(kPrefAccountsByName, byName);
    auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, overtime);
    ASSERT_NE(window, nullptr);
    const std::int32_t typedField = byName != 0 ? kWageAccountNameField : kWageAccountNumberField;
    EXPECT_FALSE(Checked(window, kWageOwnAccountBox));
    const auto usable = [window](std::int32_t field) {
      const std::int32_t own = window->ControllerWindowIndex();
      return IsFieldUsable(FindFieldIndexById(field, own), own);
    };
    EXPECT_FALSE(usable(typedField)) << "no account to type without the box";

    Click(window, kWageOwnAccountBox);
    EXPECT_TRUE(Checked(window, kWageOwnAccountBox));
    EXPECT_TRUE(usable(typedField));
    EXPECT_EQ(own(overtime), wages);
    EXPECT_EQ(std::string(window->FieldText(kWageAccountNumberField).c_str()), byName != 0 ? "" : "6-6100");
    EXPECT_EQ(std::string(window->FieldText(kWageAccountBesideField).c_str()), byName != 0 ? "" : "Wages & Salaries");
    EXPECT_EQ(std::string(window->FieldText(kWageAccountNameField).c_str()), byName != 0 ? "Wages & Salaries" : "");

    Type(window, typedField, byName != 0 ? "Overtime Pay" : "66150", kWageKind);
    EXPECT_EQ(ProgramFailureFlag, 0);
    EXPECT_EQ(own(overtime), overtimePay);

    Click(window, kWageOwnAccountBox);
    EXPECT_FALSE(Checked(window, kWageOwnAccountBox));
    EXPECT_EQ(own(overtime), 0);
    EXPECT_FALSE(usable(typedField));
    EXPECT_TRUE(window->FieldText(typedField).IsEmpty());
    EXPECT_TRUE(window->FieldText(kWageAccountBesideField).IsEmpty());
    EXPECT_FALSE(IsFileLocked());
    Click(window, kCloseButtonId);
    ASSERT_EQ(FindWindowNumberOfKind(kWageKind), -1);
  }
  SetPreferenceValue(kPrefAccountsByName, 0);

  auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, baseHourly);
  ASSERT_NE(window, nullptr);
  alertsShown.clear();
  Click(window, kWageOwnAccountBox);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(kWageTexts, kWageBaseCategoryKept).c_str());
  EXPECT_FALSE(Checked(window, kWageOwnAccountBox));
  EXPECT_EQ(own(baseHourly), 0);
  Click(window, kCloseButtonId);
}

// The box for pay outside the paycheck shows its three tip radios only
// while ticked, and unticking it leaves the wage no kind of tips; the box
// for hours that come off a salary shows for an hourly wage other than the
// base hourly wage, and a salary loses it.
TEST_F(PayrollCategoryWindowTest, AWagePaidOutsideThePaycheckShowsItsTipsAndAnHourlyOneItsSalaryBox) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t baseHourly = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
  SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly);
  const std::int32_t tips = CreateWageCategory("Cash Tips", true, false, 0, 1.0);
  EndUpdate();
  auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, tips);
  ASSERT_NE(window, nullptr);
  const auto tipRadios = [&] {
    std::string shown;
    for (std::int32_t id = kWageNotTipsRadio; id <= kWageAllocatedTipsRadio; ++id) {
      shown += !Visible(window, id) ? '-' : Checked(window, id) ? 'X' : 'o';
    }
    return shown;
  };
  const struct {
    std::int32_t click;
    const char* radios;  // - hidden, o shown, X shown and chosen
    bool outside;
    int tipKind;
  } steps[] = {{kWagePaidOutsideBox, "Xoo", true, kWageNotTips},
               {kWageAllocatedTipsRadio, "ooX", true, kWageAllocatedTips},
               {kWageNotTipsRadio + 1, "oXo", true, kWageReportedTips},
               {kWagePaidOutsideBox, "---", false, kWageNotTips},
               {kWagePaidOutsideBox, "Xoo", true, kWageNotTips}};
  EXPECT_EQ(tipRadios(), "---");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.radios);
    Click(window, step.click);
    EXPECT_EQ(ProgramFailureFlag, 0);
    EXPECT_EQ(tipRadios(), step.radios);
    EXPECT_EQ(Checked(window, kWagePaidOutsideBox), step.outside);
    EXPECT_EQ(WageCategory_IsPaidOutside(tips), step.outside);
    EXPECT_EQ(WageCategory_TipKind(tips), step.tipKind);
  }

  EXPECT_TRUE(Visible(window, kWageReducesSalaryBox));
  Click(window, kWageReducesSalaryBox);
  EXPECT_TRUE(Checked(window, kWageReducesSalaryBox));
  EXPECT_TRUE(WageCategory_ReducesSalary(tips));
  Click(window, kWageSalaryRadio);
  EXPECT_FALSE(Visible(window, kWageReducesSalaryBox)) << "a salary has no hours";
  EXPECT_FALSE(WageCategory_ReducesSalary(tips));
  Click(window, kWageHourlyRadio);
  EXPECT_TRUE(Visible(window, kWageReducesSalaryBox));
  EXPECT_FALSE(Checked(window, kWageReducesSalaryBox));

  window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, baseHourly);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(Visible(window, kWageReducesSalaryBox)) << "the base hourly wage's hours are the pay itself";
  Click(window, kWagePaidOutsideBox);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_FALSE(WageCategory_IsPaidOutside(baseHourly));
  EXPECT_FALSE(Checked(window, kWagePaidOutsideBox));
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheEraseItemKeepsTheBaseHourlyWage) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t baseHourly = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
  SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly);
  EndUpdate();
  auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, baseHourly);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Revert(), 0);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(baseHourly), payroll_category::kWages);
  EXPECT_NE(FindWindowNumberOfKind(kWageKind), -1);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheAccrualsWagesShowAsOneNameAllOrSeveral) {
  const auto [regular, overtime] = MakeHourlyWagesAndASalary();
  auto* window = PayrollWindowTest::Show<AccrualCategoryWindow>(kAccrualKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t leave = window->ShownCategory();
  ASSERT_NE(leave, 0);
  EXPECT_EQ(Name(leave), GetIndString(kAccrualTexts, 16).c_str());
  EXPECT_EQ(PayrollCategory_GetTypeCode(leave), payroll_category::kAccruals);
  const std::string all = GetIndString(9100, 177).c_str();
  const std::string several = GetIndString(9100, 176).c_str();

  const struct {
    const char* typed;
    bool taken;
    std::vector<std::int32_t> wages;
    std::string shown;
  } cases[] = {{"regular hours", true, {regular}, "Regular Hours"},
               {"Salary", false, {regular}, "Regular Hours"},  // not hourly
               {"Bonus", false, {regular}, "Regular Hours"},
               {"", true, {}, ""}};
  for (const auto& c : cases) {
    Type(window, kAccrualWagesField, c.typed, kAccrualKind);
    EXPECT_EQ(ProgramFailureFlag == 0, c.taken) << c.typed;
    EXPECT_EQ(AccrualCategory_Sources(leave), c.wages) << c.typed;
    EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), c.shown) << c.typed;
  }

  const PayrollCategoryMember& member = *FindPayrollCategoryMember(kAccrualKind);
  ASSERT_TRUE(AccrualCategory_SetSources(member, leave, {regular, overtime}));
  EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), all);
  Type(window, kAccrualWagesField, all.c_str(), kAccrualKind);
  EXPECT_EQ(AccrualCategory_Sources(leave), (std::vector<std::int32_t>{regular, overtime})) << "the shown text keeps them";
  ASSERT_TRUE(BeginUpdate());
  CreateWageCategory("Night Shift", true, false, 0, 1.25);
  EndUpdate();
  EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), several) << "no longer every hourly wage";
  Type(window, kAccrualWagesField, several.c_str(), kAccrualKind);
  EXPECT_EQ(AccrualCategory_Sources(leave).size(), 2u);
  EXPECT_FALSE(IsFileLocked());
}

// The category windows with the lookup lists their arrows open.
class CategoryLookupTest : public PayrollCategoryWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterPayrollCategoryWindows();
    RegisterLookupListProcedures();
  }
  void SetUp() override {
    PayrollCategoryWindowTest::SetUp();
    ShowLookupListsOnDisplayList(true);
  }
  void TearDown() override {
    ShowLookupListsOnDisplayList(false);
    PayrollCategoryWindowTest::TearDown();
  }
};

// The linked wages and the basis wage each sit with their arrow in a
// bevelled box. The wages' arrow opens the hourly wages to tick, the ones
// linked ticked, and OK links those ticked; the basis arrow opens the basis
// wages, and the one chosen becomes the basis of the percent.
TEST_F(CategoryLookupTest, TheWagesArrowTicksSeveralAndTheBasisArrowChoosesOne) {
  const auto [regular, overtime] = MakeHourlyWagesAndASalary();
  auto* window = PayrollWindowTest::Show<AccrualCategoryWindow>(kAccrualKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t leave = window->ShownCategory();
  const std::int32_t own = window->ControllerWindowIndex();
  Type(window, kAccrualWagesField, "Regular Hours", kAccrualKind);
  ASSERT_EQ(AccrualCategory_Sources(leave), std::vector<std::int32_t>{regular});
  EXPECT_TRUE(FramedWithItsArrow(own, kAccrualWagesField, kAccrualWagesArrow));
  EXPECT_TRUE(FramedWithItsArrow(own, kAccrualBasisField, kAccrualBasisArrow));

  LookupListWindow* wages = OpenListOfArrow(window, kAccrualWagesArrow, kLookupListMultiKind);
  ASSERT_NE(wages, nullptr) << "the hourly wages to tick";
  EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), 76);
  EXPECT_EQ(CurrentLookupSelection(), std::vector<std::int32_t>{regular}) << "the linked wage ticked";
  CurrentWindow = wages->ControllerWindowIndex();
  wages->SelectAll(true);
  UseListChoice(wages);
  std::vector<std::int32_t> linked = AccrualCategory_Sources(leave);
  std::sort(linked.begin(), linked.end());
  EXPECT_EQ(linked, (std::vector<std::int32_t>{regular, overtime})) << "every hourly wage, no salary";
  EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), GetIndString(9100, 177).c_str());

  // A new accrual's basis is the first hourly wage by name.
  const auto basis = [leave] { return PayrollCategoryValue<std::int32_t>(leave, payroll_category::kCalculationBasis); };
  ASSERT_EQ(basis(), overtime);
  LookupListWindow* bases = OpenListOfArrow(window, kAccrualBasisArrow, kLookupListKind);
  ASSERT_NE(bases, nullptr) << "the basis wages";
  EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), kAccrualBasisChoices);
  CurrentWindow = bases->ControllerWindowIndex();
  ASSERT_TRUE(bases->SelectRecord(regular));
  UseListChoice(bases);
  EXPECT_EQ(basis(), regular);
  EXPECT_EQ(std::string(window->FieldText(kAccrualBasisField).c_str()), "Regular Hours");
  EXPECT_TRUE(Checked(window, kFirstBasisRadio + 1)) << "a basis wage is for the percent";
  Type(window, kAccrualBasisField, "overtime", kAccrualKind);
  EXPECT_EQ(basis(), overtime);
  Click(window, kCloseButtonId);
  EXPECT_FALSE(IsFileLocked());
}

// A contribution's category arrows open the categories it may be worked
// out from: wages and deductions while the employer pays it, wages only
// while it is withheld from the employee; the one chosen is stored and
// selects its percent's radio.
TEST_F(CategoryLookupTest, AContributionsCategoryArrowsOpenTheCategoriesOfItsMode) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  const std::int32_t dues = CreateDeductionCategory("Union Dues", {});
  EndUpdate();
  const std::int32_t salary = FindPayrollCategoryNamed(payroll_category::kWages, "Base Salary", 0);
  ASSERT_NE(salary, 0);
  auto* window = PayrollWindowTest::Show<ContributionCategoryWindow>(kContributionKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t plan = window->ShownCategory();
  const struct {
    std::int32_t mode;
    std::int32_t arrow;
    bool limit;
    std::int16_t list;
    bool offersDues;
    std::int32_t chosen;
  } cases[] = {{6, kContributionBasisCategoryArrow, false, 56, true, dues},
               {6, kContributionLimitCategoryArrow, true, 56, true, dues},
               {0, kContributionBasisCategoryArrow, false, 53, false, salary},
               {0, kContributionLimitCategoryArrow, true, 53, false, salary}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrow + 100 * c.mode);
    window->ChooseMode(c.mode);
    ASSERT_EQ(ContributionCategory_Mode(plan), c.mode);
    Click(window, c.limit ? kFirstLimitRadio : kFirstBasisRadio);
    LookupListWindow* list = OpenListOfArrow(window, c.arrow, kLookupListKind);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), c.list);
    CurrentWindow = list->ControllerWindowIndex();
    EXPECT_EQ(list->SelectRecord(dues), c.offersDues);
    ASSERT_TRUE(list->SelectRecord(c.chosen));
    UseListChoice(list);
    const int offset = c.limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(plan, offset), c.chosen);
    EXPECT_EQ(PayrollCategoryFrame_Code(plan, c.limit), 1u);
    EXPECT_TRUE(Checked(window, (c.limit ? kFirstLimitRadio : kFirstBasisRadio) + 1));
  }
  Click(window, kCloseButtonId);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheAccrualsHoursAndPercentSelectTheirRadiosAndTheBoxesToggle) {
  auto* window = PayrollWindowTest::Show<AccrualCategoryWindow>(kAccrualKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t leave = window->ShownCategory();
  EXPECT_TRUE(Checked(window, kFirstBasisRadio));
  const struct {
    std::int32_t field;
    const char* typed;
    bool taken;
    std::int32_t radio;
  } cases[] = {{kAccrualHoursField, "1234567.125", true, kFirstBasisRadio + 2},  // hours have no upper bound
               {kAccrualPercentField, "1000", true, kFirstBasisRadio + 1},
               {kAccrualPercentField, "1000.00001", false, kFirstBasisRadio + 1}};
  for (const auto& c : cases) {
    Type(window, c.field, c.typed, kAccrualKind);
    EXPECT_EQ(ProgramFailureFlag == 0, c.taken) << c.typed;
    EXPECT_TRUE(Checked(window, c.radio)) << c.typed;
  }
  EXPECT_DOUBLE_EQ(PayrollCategoryFrame_Value(leave, false, true), 1234567.125);
  EXPECT_DOUBLE_EQ(PayrollCategoryFrame_Value(leave, false, false), 1000.0);
  EXPECT_NE(std::string(window->FieldText(kAccrualHoursField).c_str()).find("567.125"), std::string::npos);

  const struct {
    std::int32_t box;
    std::uint32_t bit;
  } boxes[] = {{kAccrualFirstOptionBox, kAccrualFirstOptionBit}, {kAccrualSecondOptionBox, kAccrualSecondOptionBit}};
  for (const auto& b : boxes) {
    Click(window, b.box);
    EXPECT_NE(PayrollCategory_GetFlags(leave) & b.bit, 0u) << b.box;
    EXPECT_TRUE(Checked(window, b.box));
    EXPECT_EQ(PayrollCategoryFrame_Code(leave, false), 1u) << "a box is not a radio";
  }
  Click(window, kAccrualFirstOptionBox);
  EXPECT_EQ(PayrollCategory_GetFlags(leave) & kAccrualFirstOptionBit, 0u);
  EXPECT_TRUE(Checked(window, kAccrualSecondOptionBox)) << "the other box is left alone";
  EXPECT_FALSE(IsFileLocked());
}

class ExpenseCategoryWindowTest : public PayrollCategoryWindowTest {
 protected:
  static ExpenseCategoryWindow* ShowExpense(std::int32_t category) {
    return PayrollWindowTest::Show<ExpenseCategoryWindow>(kExpenseKind, category);
  }
  static bool Usable(PayrollCategoryWindow* window, std::int32_t field) {
    return IsFieldUsableById(field, window->ControllerWindowIndex());
  }
  // Clicks the middle of the field as a person would; the field edited then.
  static std::int32_t ClickField(PayrollCategoryWindow* window, std::int32_t field) {
    const std::int32_t own = window->ControllerWindowIndex();
    win::RECT r = GetFieldRectById(field, own);
    ClientRectToScreen(AppWindows[own].hwnd, &r);
    ProgramFailureFlag = 0;
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    return AppWindows[own].editFieldId;
  }
};

TEST_F(ExpenseCategoryWindowTest, EachModeShowsItsOwnFieldsAndRadios) {
  const std::int32_t california = State("CA", "California", "", "");
  ExpenseCategoryWindow* window = ShowExpense(0);
  ASSERT_NE(window, nullptr);
  const std::int32_t expense = window->ShownCategory();
  EXPECT_EQ(Name(expense), GetIndString(kExpenseTexts, 37).c_str());
  EXPECT_TRUE(Checked(window, kFirstBasisRadio + 1)) << "a new expense is a percent";
  EXPECT_TRUE(Checked(window, kFirstLimitRadio)) << "with no limit";
  EXPECT_FALSE(Visible(window, kFirstBasisRadio)) << "an expense has no basis code 0";

  const struct {
    std::int32_t mode;
    bool calculated, state, rate;
  } cases[] = {{2, false, true, true}, {3, false, true, true}, {5, true, false, false}, {4, true, false, false}};
  for (const auto& c : cases) {
    window->ChooseMode(c.mode);
    ASSERT_EQ(ExpenseCategory_Mode(expense), c.mode);
    EXPECT_EQ(Usable(window, kExpenseBasisPercentField), c.calculated) << c.mode;
    EXPECT_EQ(Usable(window, kExpenseLimitAmountField), c.calculated) << c.mode;
    EXPECT_EQ(Visible(window, kFirstBasisRadio + 1), c.calculated) << c.mode;
    EXPECT_EQ(Visible(window, kFirstLimitRadio + 2), c.calculated) << c.mode;
    EXPECT_EQ(Usable(window, kExpenseStateField), c.state) << c.mode;
    EXPECT_EQ(Usable(window, kExpenseRateField), c.rate) << c.mode;
    EXPECT_EQ(Usable(window, kExpenseWageBaseField), c.rate) << c.mode;
    EXPECT_TRUE(Usable(window, kExpenseModeField));
    EXPECT_EQ(std::string(window->FieldText(kExpenseModeField).c_str()),
              GetIndString(kExpenseModeChoices, static_cast<std::int16_t>(c.mode - 1)).c_str());
    // The two groups share their place: a click reaches the shown field.
    for (const std::int32_t field : {kExpenseBasisPercentField, kExpenseLimitAmountField, kExpenseStateField,
                                     kExpenseRateField, kExpenseWageBaseField}) {
      if (Usable(window, field)) EXPECT_EQ(ClickField(window, field), field) << "mode " << c.mode;
    }
    if (c.state) {
      Type(window, kExpenseStateField, "ca", kExpenseKind);
      EXPECT_EQ(ExpenseCategory_State(expense), california) << "typed as its code";
      EXPECT_EQ(std::string(window->FieldText(kExpenseStateNameField).c_str()), "California");
      EXPECT_TRUE(Usable(window, kExpenseStateTextField));
    }
  }
  EXPECT_EQ(ExpenseCategory_State(expense), 0) << "mode 4 and 5 drop the state";
  EXPECT_FALSE(Usable(window, kExpenseStateTextField));
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(ExpenseCategoryWindowTest, TypedValuesAreStoredByTheMode) {
  ExpenseCategoryWindow* window = ShowExpense(0);
  const std::int32_t expense = window->ShownCategory();
  Type(window, kExpenseLimitAmountField, "140", kExpenseKind);
  EXPECT_TRUE(Checked(window, kFirstLimitRadio + 2)) << "an amount selects its radio";
  Type(window, kExpenseBasisPercentField, "2", kExpenseKind);
  window->ChooseMode(2);
  EXPECT_DOUBLE_EQ(ExpenseCategory_WageBase(expense), 7000.0) << "percent 2 of a limit of 140";
  Type(window, kExpenseRateField, "3.4", kExpenseKind);
  EXPECT_DOUBLE_EQ(ExpenseCategory_Maximum(expense), 238.0);
  Type(window, kExpenseRateField, "100.5", kExpenseKind);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_DOUBLE_EQ(ExpenseCategory_Rate(expense), 3.4);
  EXPECT_EQ(std::string(EditString.c_str()), "3.4%") << "the stored rate is put back";
  Type(window, kExpenseWageBaseField, "8000", kExpenseKind);
  EXPECT_DOUBLE_EQ(ExpenseCategory_Maximum(expense), 272.0);
  Type(window, kExpenseStateField, "ZZ", kExpenseKind);
  EXPECT_NE(ProgramFailureFlag, 0) << "no such state";
  EXPECT_EQ(ExpenseCategory_State(expense), 0);
  EXPECT_FALSE(IsFileLocked());
}

// Wages are left out only of a percent of a basis record of the wages: a
// radio that takes the basis elsewhere lets them go on both sides.
TEST_F(ExpenseCategoryWindowTest, ABasisNoLongerAPercentOfTheWagesLetsGoOfTheWagesLeftOut) {
  ASSERT_TRUE(BeginUpdate());
  CreateBasisRecord("Gross Wages", false, false, false, false);
  const std::int32_t overtime = CreateWageCategory("Overtime", true, false, 0, 1.5);
  EndUpdate();
  ExpenseCategoryWindow* window = ShowExpense(0);
  const std::int32_t expense = window->ShownCategory();
  ASSERT_TRUE(ExpenseCategory_HasAggregateBasis(expense));
  ASSERT_TRUE(BeginUpdate());
  LinkCategories(true, expense, overtime);
  EndUpdate();
  const struct {
    std::uint32_t code;
    std::vector<std::int32_t> leftOut;
  } cases[] = {{1, {overtime}}, {2, {}}, {1, {}}};
  for (const auto& c : cases) {
    Click(window, kFirstBasisRadio + static_cast<std::int32_t>(c.code));
    EXPECT_EQ(PayrollCategoryFrame_Code(expense, false), c.code);
    EXPECT_EQ(LoadCategoryIdList72(expense), c.leftOut) << "basis code " << c.code;
    EXPECT_EQ(LoadCategoryIdList71(overtime).empty(), c.leftOut.empty()) << "basis code " << c.code;
  }
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(ExpenseCategoryWindowTest, AStateLinkedExpenseWithoutAStateIsNotLeft) {
  const std::int32_t oregon = State("OR", "Oregon", "", "");
  ExpenseCategoryWindow* window = ShowExpense(0);
  const std::int32_t expense = window->ShownCategory();
  window->ChooseMode(3);
  for (const std::int32_t button : {kCloseButtonId, kNewButtonId}) {
    alertsShown.clear();
    Click(window, button);
    EXPECT_FALSE(alertsShown.empty()) << button;
    EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(kExpenseTexts, kExpenseMode3WithoutState).c_str());
    EXPECT_EQ(window->ShownCategory(), expense) << button;
    EXPECT_NE(FindWindowNumberOfKind(kExpenseKind), -1) << button;
  }
  Type(window, kExpenseStateField, "OR", kExpenseKind);
  ASSERT_EQ(ExpenseCategory_State(expense), oregon);
  Click(window, kCloseButtonId);
  Settle();
  EXPECT_EQ(FindWindowNumberOfKind(kExpenseKind), -1);
  EXPECT_FALSE(IsFileLocked());
}

// In the state-linked modes the state sits with its lookup arrow in a
// bevelled box; the arrow edits the state and asks for the list of the
// states, and the state chosen there is linked. Other modes have neither.
TEST_F(ExpenseCategoryWindowTest, TheStatesArrowOpensTheStatesAndTheOneChosenIsLinked) {
  const std::int32_t oregon = State("OR", "Oregon", "", "");
  ExpenseCategoryWindow* window = ShowExpense(0);
  const std::int32_t expense = window->ShownCategory();
  const std::int32_t own = window->ControllerWindowIndex();
  window->ChooseMode(4);
  EXPECT_FALSE(Usable(window, kExpenseStateArrow)) << "no state in mode 4";
  window->ChooseMode(2);
  ASSERT_TRUE(Usable(window, kExpenseStateArrow));
  EXPECT_TRUE(FramedWithItsArrow(own, kExpenseStateField, kExpenseStateArrow));
  ASSERT_EQ(ClickArrow(window, kExpenseStateArrow), kExpenseStateField);
  EXPECT_TRUE(DisplayListAsked());
  LookupDescriptor list;
  ASSERT_TRUE(LoadLookupDescriptor(FieldLookupType(AppWindows[own]), &list));
  EXPECT_EQ(list.DisplayList(), 51) << "the states";
  ClearAppEventQueues();
  ProgramFailureFlag = 0;
  CurrentWindow = own;
  sys::CString handed;
  window->AcceptHandedRecord(handed, oregon, 0);
  Settle();
  CurrentWindow = own;
  window->CommitCurrentField(1);
  EXPECT_EQ(ExpenseCategory_State(expense), oregon);
  Click(window, kCloseButtonId);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(ExpenseCategoryWindowTest, TheCompanysEmployerTaxesShowTheirModeAndAreNotErased) {
  win::HMENU editMenu = win::CreatePopupMenu();
  for (win::UINT item = 1; item <= 16; ++item) win::AppendMenu(editMenu, win::MF_STRING, 20300 + item, "-");
  MenuHandles[kEditMenu] = editMenu;
  const auto eraseItem = [editMenu] {
    return std::string(GetMenuItemTextPending(editMenu, MapMenuItemIndex(kEditMenu, 7)).c_str());
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t futa = CreatePayrollCategory("Federal Unemployment", 1, CategoryCalculation{});
  EndUpdate();
  ExpenseCategoryWindow* window = ShowExpense(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(eraseItem(), GetIndString(kExpenseTexts, 32).c_str()) << "a new expense may be deleted";
  ShowExpense(futa);
  EXPECT_EQ(eraseItem(), GetIndString(20071, 17).c_str()) << "the default text";
  EXPECT_FALSE(Usable(window, kExpenseModeField)) << "no pop-up for modes 0 and 1";
  EXPECT_EQ(std::string(window->FieldText(kExpenseModeField).c_str()), GetIndString(kExpenseModeNames, 2).c_str());
  EXPECT_TRUE(Usable(window, kExpenseRateField));
  EXPECT_FALSE(Usable(window, kExpenseStateField));
  sys::CString text;
  EXPECT_EQ(window->SetEraseItemText(text), 0);
  EXPECT_EQ(window->Revert(), 0);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(futa), payroll_category::kExpenses);
  EXPECT_NE(FindWindowNumberOfKind(kExpenseKind), -1);

  // The option box is no value of the pay run.
  SetPayRunCategoryTest([](std::int32_t) { return true; });
  Click(window, kExpenseOptionBox);
  EXPECT_NE(PayrollCategory_GetFlags(futa) & kExpenseOptionBit, 0u);
  EXPECT_TRUE(Checked(window, kExpenseOptionBox));
  SetPayRunCategoryTest(nullptr);
  EXPECT_FALSE(IsFileLocked());
  DiscardPendingMenuChanges();
  MenuHandles[kEditMenu] = nullptr;
  win::DestroyMenu(editMenu);
}

TEST_F(PayrollCategoryWindowTest, AContributionsFurtherAmountGoesWithItsPercentBasis) {
  auto* window = PayrollWindowTest::Show<ContributionCategoryWindow>(kContributionKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t plan = window->ShownCategory();
  ASSERT_NE(plan, 0);
  EXPECT_EQ(Name(plan), GetIndString(kContributionTexts, 21).c_str());
  EXPECT_EQ(std::string(window->FieldText(kContributionModeField).c_str()), GetIndString(kContributionModeNames, 7).c_str());
  EXPECT_TRUE(Checked(window, kFirstBasisRadio + 1));
  EXPECT_TRUE(Checked(window, kContributionOptionBox));
  const std::int32_t own = window->ControllerWindowIndex();
  EXPECT_TRUE(IsFieldUsableById(kContributionPercentBasisAmountField, own));
  Type(window, kContributionPercentBasisAmountField, "12.5", kContributionKind);
  EXPECT_DOUBLE_EQ(ContributionCategory_Amount(plan, ContributionAmount::kPercentBasis), 12.5);
  Type(window, kContributionBasisAmountField, "30", kContributionKind);
  EXPECT_TRUE(Checked(window, kFirstBasisRadio + 2)) << "an amount selects its radio";
  EXPECT_DOUBLE_EQ(ContributionCategory_Amount(plan, ContributionAmount::kPercentBasis), 0.0);
  EXPECT_FALSE(IsFieldUsableById(kContributionPercentBasisAmountField, own));
  window->ChooseMode(0);
  EXPECT_EQ(std::string(window->FieldText(kContributionModeField).c_str()), GetIndString(kContributionModeNames, 1).c_str());
  Click(window, kContributionOptionBox);
  EXPECT_EQ(PayrollCategory_GetFlags(plan) & kContributionOptionBit, 0u);
  EXPECT_FALSE(IsFileLocked());
}

// A contribution's percents are of categories typed by name, each field
// with its arrow in a bevelled box; a typed category selects its percent's
// radio; the basis category's change and each new code go to the audit
// trail, the limit category itself does not. The periods
// of both amounts come from one list and select the amount's radio; a
// basis per period drops the further amount of a percent basis. Wages
// lists the wages left out only of a percent of a default wage. All of it
// is shown again when the window opens on the contribution once more.
TEST_F(PayrollCategoryWindowTest, AContributionsPercentsAreOfTypedCategoriesAndItsAmountsPerPeriod) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  EndUpdate();
  SetPreferenceFlag(kPrefAuditTrail, 1);
  auto* window = PayrollWindowTest::Show<ContributionCategoryWindow>(kContributionKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t plan = window->ShownCategory();
  const std::int32_t own = window->ControllerWindowIndex();
  EXPECT_EQ(Text(window, kContributionBasisCategoryField), "Gross Wages");
  EXPECT_EQ(Text(window, kContributionLimitCategoryField), "Gross Wages");
  EXPECT_TRUE(FramedWithItsArrow(own, kContributionBasisCategoryField, kContributionBasisCategoryArrow));
  EXPECT_TRUE(FramedWithItsArrow(own, kContributionLimitCategoryField, kContributionLimitCategoryArrow));
  Type(window, kCategoryNameField, "401(k) Match", kContributionKind);
  Type(window, kContributionBasisPercentField, "3", kContributionKind);
  const auto wagesOffered = [own] {
    return win::IsWindowEnabled(FindChildWindowById(kFirstSubListButton, own)) != 0;
  };
  EXPECT_TRUE(wagesOffered()) << "a percent of the gross wages lists the wages left out";
  const struct {
    std::function<void()> step;
    std::int32_t field;
    const char* shown;
    std::uint32_t basisCode;
    std::uint32_t limitCode;
    std::vector<std::string> written;
  } cases[] = {
      {[&] { Type(window, kContributionBasisCategoryField, "Base Salary", kContributionKind); },
       kContributionBasisCategoryField, "Base Salary", 1, 0,
       {"Contribution 401(k) Match: calculation basis now 3% of Base Salary"}},
      {[&] { Type(window, kContributionLimitCategoryField, "Base Hourly", kContributionKind); },
       kContributionLimitCategoryField, "Base Hourly", 1, 1, {"Contribution 401(k) Match: limit set to 0% of Base Hourly"}},
      {[&] { Type(window, kContributionLimitAmountField, "5000", kContributionKind); },
       kContributionLimitPeriodField, "Per Pay Period", 1, 2,
       {"Contribution 401(k) Match: limit set to $5,000.00 Per Pay Period",
        "Contribution 401(k) Match: limit set to $5,000.00 Per Pay Period"}},
      {[&] { window->ChoosePeriod(true, 3); }, kContributionLimitPeriodField, "Per Hour", 1, 2,
       {"Contribution 401(k) Match: limit set to $5,000.00 Per Hour"}},
      {[&] { Type(window, kContributionPercentBasisAmountField, "12.5", kContributionKind); },
       kContributionPercentBasisAmountField, "$12.50", 1, 2,
       {"Contribution 401(k) Match: amount added to the percent basis set to $12.50"}},
      {[&] { window->ChoosePeriod(false, 1); }, kContributionBasisPeriodField, "Per Month", 2, 2,
       {"Contribution 401(k) Match: calculation basis set to $0.00 Per Month"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::size_t before = AuditTexts().size();
    c.step();
    EXPECT_EQ(ProgramFailureFlag, 0);
    EXPECT_EQ(Text(window, c.field), c.shown);
    EXPECT_EQ(PayrollCategoryFrame_Code(plan, false), c.basisCode);
    EXPECT_EQ(PayrollCategoryFrame_Code(plan, true), c.limitCode);
    EXPECT_TRUE(Checked(window, kFirstBasisRadio + static_cast<std::int32_t>(c.basisCode)));
    EXPECT_TRUE(Checked(window, kFirstLimitRadio + static_cast<std::int32_t>(c.limitCode)));
    EXPECT_FALSE(wagesOffered()) << "no longer a percent of a default wage";
    const std::vector<std::string> all = AuditTexts();
    ASSERT_GE(all.size(), before);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.written);
  }
  EXPECT_DOUBLE_EQ(ContributionCategory_Amount(plan, ContributionAmount::kPercentBasis), 0.0)
      << "a basis per period has no further amount of a percent";
  const auto category = [plan](int offset) { return Name(PayrollCategoryValue<std::int32_t>(plan, offset)); };
  EXPECT_EQ(category(payroll_category::kCalculationBasis), "Base Salary");
  EXPECT_EQ(category(payroll_category::kLimitBasis), "Base Hourly");
  Click(window, kCloseButtonId);
  ASSERT_EQ(FindWindowNumberOfKind(kContributionKind), -1);
  window = PayrollWindowTest::Show<ContributionCategoryWindow>(kContributionKind, plan);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window, kContributionBasisCategoryField), "Base Salary");
  EXPECT_EQ(Text(window, kContributionLimitCategoryField), "Base Hourly");
  EXPECT_EQ(Text(window, kContributionBasisPeriodField), "Per Month");
  EXPECT_EQ(Text(window, kContributionLimitPeriodField), "Per Hour");
  EXPECT_TRUE(Checked(window, kFirstLimitRadio + 2));
  Click(window, kCloseButtonId);
  EXPECT_FALSE(IsFileLocked());
}

// The expense and contribution accounts are typed where the preference
// read on opening puts them, by number (the name shown beside) or by name,
// each form with its own lookup arrow, the other form's arrow hidden. An
// expense account of classification 4 or 5 is taken without a warning; any
// other classification is warned about and taken all the same.
TEST_F(PayrollCategoryWindowTest, TheExpenseAndContributionAccountsAreTypedInTheFormThePreferenceSays) {
  BeginUpdate();
  const std::int32_t taxes = MakeAccount("Payroll Taxes", 6100, 5);
  const std::int32_t sales = MakeAccount("Other Sales", 5100, 4);
  const std::int32_t equity = MakeAccount("Owner Drawings", 4100, 3);
  const std::int32_t payable = MakeAccount("Payroll Payable", 2300, 1);
  EndUpdate();
  const struct {
    std::int32_t kind;
    std::int32_t byName;
    std::int32_t field;
    const char* typed;
    bool expenseAccount;
    std::int32_t account;
    bool warned;
  } cases[] = {{kExpenseKind, 0, kExpenseAccountNumberField, "66100", true, taxes, false},
               {kExpenseKind, 0, kExpenseAccountNumberField, "55100", true, sales, false},
               {kExpenseKind, 0, kExpenseAccountNumberField, "44100", true, equity, true},
               {kExpenseKind, 1, kExpenseAccountNameField, "Payroll Taxes", true, taxes, false},
               {kExpenseKind, 0, kExpensePayableNumberField, "22300", false, payable, false},
               {kExpenseKind, 1, kExpensePayableNameField, "Payroll Taxes", false, taxes, true},
               {kContributionKind, 0, kContributionExpenseNumberField, "66100", true, taxes, false},
               {kContributionKind, 1, kContributionExpenseNameField, "Owner Drawings", true, equity, true},
               {kContributionKind, 0, kContributionPayableNumberField, "66100", false, taxes, true},
               {kContributionKind, 1, kContributionPayableNameField, "Payroll Payable", false, payable, false}};
  for (const auto& c : cases) {
    SetPreferenceValue(kPrefAccountsByName, c.byName);
    PayrollCategoryWindow* window = PayrollWindowTest::Show<PayrollCategoryWindow>(c.kind, 0);
    ASSERT_NE(window, nullptr) << c.typed;
    const std::int32_t category = window->ShownCategory();
    const CategoryAccountField* row = FindCategoryAccountField(c.kind, c.field);
    ASSERT_NE(row, nullptr) << c.field;
    EXPECT_EQ(row->expenseAccount, c.expenseAccount) << c.field;
    alertsShown.clear();
    Type(window, c.field, c.typed, c.kind);
    EXPECT_EQ(ProgramFailureFlag, 0) << c.typed;
    EXPECT_EQ(CategoryAccountFieldAccount(category, *row), c.account) << c.typed;
    EXPECT_EQ(!alertsShown.empty(), c.warned) << c.typed;
    const std::string name = Account_GetName(c.account).c_str();
    EXPECT_EQ(window->FieldText(row->nameField).c_str(), c.byName != 0 ? name : "") << c.typed;
    EXPECT_EQ(window->FieldText(row->besideField).c_str(), c.byName != 0 ? "" : name) << c.typed;
    EXPECT_EQ(window->FieldText(row->numberField).IsEmpty(), c.byName != 0) << c.typed;
    // The arrow of the form shown edits the account; the other is hidden.
    const std::int32_t own = window->ControllerWindowIndex();
    const std::int32_t shownArrow = c.byName != 0 ? row->nameArrow : row->numberArrow;
    const std::int32_t hiddenArrow = c.byName != 0 ? row->numberArrow : row->nameArrow;
    EXPECT_EQ(window->ArrowTargetField(shownArrow), c.field) << c.typed;
    EXPECT_TRUE(IsFieldUsableById(shownArrow, own)) << c.typed;
    EXPECT_FALSE(IsFieldUsableById(hiddenArrow, own)) << c.typed;
    Click(window, kCloseButtonId);
    ASSERT_EQ(FindWindowNumberOfKind(c.kind), -1) << c.typed;
  }
}

// An account's arrow edits its field and asks for the accounts list (the
// Display List command), which the field prepares to search from the
// expense accounts while it is empty.
TEST_F(PayrollCategoryWindowTest, AnAccountsArrowEditsItsFieldAndOpensTheAccountsList) {
  SetPreferenceValue(kPrefAccountsByName, 0);
  PayrollCategoryWindow* window = PayrollWindowTest::Show<PayrollCategoryWindow>(kExpenseKind, 0);
  ASSERT_NE(window, nullptr);
  const CategoryAccountField* row = FindCategoryAccountField(kExpenseKind, kExpenseAccountNumberField);
  ASSERT_NE(row, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  CurrentWindow = own;
  ClearAppEventQueues();
  window->OnFieldHit(FindFieldIndexById(row->numberArrow, own));
  EXPECT_EQ(AppWindows[own].editFieldId, kExpenseAccountNumberField);
  bool asked = false;
  for (std::int32_t k = 0; k < CountAppEvents(kMenuCommandQueue); ++k) {
    asked = asked || (GetAppEvent(kMenuCommandQueue, k).first == 203 && GetAppEvent(kMenuCommandQueue, k).second == 16);
  }
  EXPECT_TRUE(asked) << "the Display List command";
  EXPECT_EQ(PendingLookupText(), FormatAccountNumber(-1, row->classification, true)) << "from the expense accounts";
  ClearAppEventQueues();
  Click(window, kCloseButtonId);
}

// A contribution withheld from the employee has no expense account: its
// fields, arrow and label go with the employer-paid modes.
TEST_F(PayrollCategoryWindowTest, AContributionsExpenseAccountIsEditedInTheEmployerPaidModesOnly) {
  auto* window = PayrollWindowTest::Show<ContributionCategoryWindow>(kContributionKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  const struct {
    std::int32_t mode;
    bool employerPaid;
  } cases[] = {{6, true}, {0, false}, {4, false}, {1, true}};
  for (const auto& c : cases) {
    window->ChooseMode(c.mode);
    ASSERT_EQ(ContributionCategory_Mode(window->ShownCategory()), c.mode);
    EXPECT_EQ(IsFieldUsableById(kContributionExpenseNumberField, own), c.employerPaid) << c.mode;
    EXPECT_EQ(IsFieldUsableById(4, own), c.employerPaid) << "its arrow, mode " << c.mode;
    EXPECT_EQ(window->ArrowTargetField(4) != 0, c.employerPaid) << c.mode;
    EXPECT_EQ(window->FieldText(kContributionExpenseLabel).IsEmpty(), !c.employerPaid) << c.mode;
    EXPECT_TRUE(IsFieldUsableById(kContributionPayableNumberField, own)) << c.mode;
    CurrentWindow = own;
    EXPECT_EQ(window->BeginEditField(kContributionExpenseNumberField) != 0 &&
                  AppWindows[own].editFieldId == kContributionExpenseNumberField,
              c.employerPaid)
        << c.mode;
    window->CommitCurrentField(1);
  }
}

// Recorded transactions naming a contribution keep its payable account
// unless the user agrees to leave them on the old one; the expense account
// changes without the question.
TEST_F(PayrollCategoryWindowTest, AContributionsPayableAccountLeavesItsTransactionsOnlyWhenTheUserAgrees) {
  BeginUpdate();
  const std::int32_t payable = MakeAccount("Plan Payable", 2400, 1);
  const std::int32_t cost = MakeAccount("Plan Cost", 6400, 5);
  EndUpdate();
  const struct {
    bool transactions;
    std::int16_t answer;
    bool asked;
    bool changed;
  } cases[] = {{false, 2, false, true}, {true, 1, true, true}, {true, 2, true, false}};
  for (const auto& c : cases) {
    auto* window = PayrollWindowTest::Show<ContributionCategoryWindow>(kContributionKind, 0);
    const std::int32_t plan = window->ShownCategory();
    const std::int32_t before = PayrollCategoryValue<std::int32_t>(plan, payroll_category::kFirstAccount);
    if (c.transactions) JournalLineFor(plan);
    EXPECT_EQ(ConfirmAccountChange(plan, false), !c.transactions);
    alertsShown.clear();
    alertAnswer = c.answer;
    Type(window, kContributionPayableNumberField, "22400", kContributionKind);
    EXPECT_EQ(std::count(alertsShown.begin(), alertsShown.end(), 641) == 1, c.asked) << c.transactions;
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(plan, payroll_category::kFirstAccount), c.changed ? payable : before);
    if (c.asked) EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(kContributionTexts, 32).c_str());
    if (!c.changed) EXPECT_EQ(std::string(window->FieldText(kContributionPayableNumberField).c_str()),
                              Account_GetNumberText(before, true).c_str()) << "the old account stays shown";
    alertsShown.clear();
    Type(window, kContributionExpenseNumberField, "66400", kContributionKind);
    EXPECT_TRUE(alertsShown.empty());
    EXPECT_EQ(PayrollCategoryValue<std::int32_t>(plan, payroll_category::kSecondAccount), cost);
    alertAnswer = 1;
    Click(window, kCloseButtonId);
    Settle();
  }
  EXPECT_FALSE(IsFileLocked());
}

// Each change of a deduction's basis or limit is written to the audit
// trail as the basis or limit now stands: the value stored and the radio
// it selects, a period chosen while its amount is selected, a radio, and a
// changed basis category.
TEST_F(PayrollCategoryWindowTest, EachBasisAndLimitChangeIsWrittenToTheAuditTrail) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  EndUpdate();
  SetPreferenceFlag(kPrefAuditTrail, 1);
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t plan = window->ShownCategory();
  Type(window, kCategoryNameField, "Dental Plan");
  const struct {
    std::function<void()> step;
    std::vector<std::string> written;
  } cases[] = {
      {[&] { Type(window, kBasisPercentField, "2.5"); },
       {"Deduction Dental Plan: calculation basis set to 2.5% of Gross Wages",
        "Deduction Dental Plan: calculation basis set to 2.5% of Gross Wages"}},
      {[&] { Type(window, kBasisCategoryField, "Base Salary"); },
       {"Deduction Dental Plan: calculation basis now 2.5% of Base Salary"}},
      {[&] { Type(window, kBasisAmountField, "12.5"); },
       {"Deduction Dental Plan: calculation basis set to $12.50 Per Pay Period",
        "Deduction Dental Plan: calculation basis set to $12.50 Per Pay Period"}},
      {[&] { window->ChoosePeriod(false, 2); }, {"Deduction Dental Plan: calculation basis set to $12.50 Per Year"}},
      {[&] { Type(window, kLimitPercentField, "5"); },
       {"Deduction Dental Plan: limit set to 5% of Gross Wages", "Deduction Dental Plan: limit set to 5% of Gross Wages"}},
      {[&] { Type(window, kLimitCategoryField, "Base Salary"); }, {}},
      {[&] { Click(window, kFirstLimitRadio); }, {"Deduction Dental Plan: limit removed"}},
      {[&] { Click(window, kFirstLimitRadio); }, {}},
      {[&] { Click(window, kFirstBasisRadio); },
       {"Deduction Dental Plan: calculation basis set to the amount entered on each paycheck"}},
  };
  for (const auto& c : cases) {
    const std::size_t before = AuditTexts().size();
    c.step();
    const std::vector<std::string> all = AuditTexts();
    ASSERT_GE(all.size(), before);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.written)
        << (c.written.empty() ? "nothing" : c.written.front());
  }
  EXPECT_EQ(PayrollCategoryFrame_Code(plan, false), 0u);
}

// A new basis code builds the standard pay again of the employees linked
// with the category both ways; an employee the category lists but who does
// not list it is left alone, and the expense's codes rebuild nothing.
TEST_F(PayrollCategoryWindowTest, ANewBasisCodeRebuildsTheStandardPayOfTheEmployeesLinkedBothWays) {
  BeginUpdate();
  BuildStandardPayrollCategories();
  EndUpdate();
  const struct {
    std::int32_t kind;
    bool employeeListsIt;
    bool rebuilt;
  } cases[] = {{kDeductionKind, true, true},
               {kDeductionKind, false, false},
               {kContributionKind, true, true},
               {kExpenseKind, true, false}};
  for (const auto& c : cases) {
    PayrollCategoryWindow* window = PayrollWindowTest::Show<PayrollCategoryWindow>(c.kind, 0);
    const std::int32_t category = window->ShownCategory();
    const std::int32_t employee = EmployeeCard(c.employeeListsIt ? std::vector<std::int32_t>{category}
                                                                 : std::vector<std::int32_t>{});
    ASSERT_TRUE(BeginUpdate());
    StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category, {employee});
    EndUpdate();
    EXPECT_EQ(CategoryHasLinkedEmployees(category), c.employeeListsIt);
    ASSERT_EQ(Card_GetStandardPayChain(employee), 0);
    Click(window, kFirstBasisRadio + 2);
    ASSERT_EQ(PayrollCategoryFrame_Code(category, false), 2u) << c.kind;
    const std::int32_t chain = Card_GetStandardPayChain(employee);
    EXPECT_EQ(chain != 0, c.rebuilt) << c.kind;
    if (c.rebuilt) {
      const std::vector<StandardPayLine> lines = StandardPay_ReadLines(chain);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [category](const StandardPayLine& l) {
        return l.category == category;
      })) << c.kind;
    }
    Click(window, kCloseButtonId);
    Settle();
  }
}

}  // namespace
}  // namespace datatest
