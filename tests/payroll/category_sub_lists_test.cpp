// The payroll category sub-lists: each member's rows, a tick linking both
// ways, select-all ticking every row and then unticking them, and the
// refusals that leave every link and the select-all state as they were.
#include "payroll/category_sub_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_payroll.h"
#include "objects/record_lists.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_frame.h"
#include "payroll/payroll_category_links.h"
#include "payroll_window_fixture.h"
#include "windows/window_test_support.h"
#include "windows/wrapped_text_ink.h"

namespace datatest {
namespace {

using namespace window_test;

std::int32_t categoryInPayRun = 0;
bool InPayRun(std::int32_t category) { return category == categoryInPayRun; }

class CategorySubListsTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterCategorySubListProcedures();
    InstallRecordListCases();
    InstallPayrollListCases();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    categoryInPayRun = 0;
    SetPayRunCategoryTest(InPayRun);
    federal_ = Category(payroll_category::kTaxes, "Federal Income");
    state_ = Category(payroll_category::kTaxes, "State Income");
    ASSERT_TRUE(BeginUpdate());
    hourly_ = CreateWageCategory("Hourly Pay", true, false, 0, 1.0);
    salary_ = CreateWageCategory("Salary Pay", false, false, 0, 1.0);
    dues_ = CreateDeductionCategory("Union Dues", {});
    EndUpdate();
  }
  void TearDown() override {
    SetPayRunCategoryTest(nullptr);
    PayrollWindowTest::TearDown();
  }
  static CategorySubListWindow* Show(std::int32_t kind, std::int32_t category) {
    return PayrollWindowTest::Show<CategorySubListWindow>(kind, category);
  }
  static std::vector<std::string> RowNames(std::int16_t list) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < RecordListCount(list); ++i) {
      names.emplace_back(PayrollCategory_GetName(RecordListBlock(list)[i]).c_str());
    }
    return names;
  }
  // Both sides of every link agree.
  static void ExpectLinksAgree(std::int32_t category, const std::vector<std::int32_t>& rows) {
    const std::vector<std::int32_t> links = LoadCategoryIdList72(category);
    for (std::int32_t row : rows) {
      const bool forward = std::find(links.begin(), links.end(), row) != links.end();
      const std::vector<std::int32_t> back = LoadCategoryIdList71(row);
      EXPECT_EQ(forward, std::find(back.begin(), back.end(), category) != back.end()) << row;
    }
  }

  std::int32_t federal_ = 0, state_ = 0, hourly_ = 0, salary_ = 0, dues_ = 0;
};

TEST_F(CategorySubListsTest, EachMemberListsItsOwnRows) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t expense = CreatePayrollCategory("Workers Comp", 5, {});
  NewContribution contribution;
  contribution.mode = 6;
  const std::int32_t plan = CreateContributionCategory("Retirement", contribution);
  const std::int32_t vacation = CreateAccrualCategory("Vacation", {});
  EndUpdate();
  const struct {
    std::int32_t kind;
    std::int32_t category;
    std::vector<std::string> rows;
  } cases[] = {
      {110, dues_, {"Federal Income", "State Income"}},
      {111, expense, {"Hourly Pay", "Salary Pay"}},
      {112, hourly_, {"Federal Income", "State Income", "Union Dues"}},
      {128, vacation, {"Hourly Pay"}},
      {196, plan, {"Hourly Pay", "Salary Pay"}},
  };
  for (const auto& c : cases) {
    CategorySubListWindow* list = Show(c.kind, c.category);
    ASSERT_NE(list, nullptr) << c.kind;
    EXPECT_EQ(list->ShownCategory(), c.category);
    EXPECT_EQ(RowNames(FindCategorySubList(c.kind)->rows), c.rows) << c.kind;
    EXPECT_NE(std::string(list->FieldText(1).c_str()).find(PayrollCategory_GetName(c.category).c_str()),
              std::string::npos)
        << "the header names the category";
  }
}

// The header is a sentence naming the category: centred, it wraps at blanks
// and shows whole, however long the name.
TEST_F(CategorySubListsTest, TheHeaderWrapsAtBlanksAndShowsWhole) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t expense = CreatePayrollCategory("Workers Compensation Insurance", 5, {});
  const std::int32_t wage = CreateWageCategory("Overtime Pay at Double the Rate", true, false, 0, 2.0);
  EndUpdate();
  const struct {
    std::int32_t kind;
    std::int32_t category;
  } cases[] = {{110, dues_}, {111, expense}, {112, wage}};
  for (const auto& c : cases) {
    CategorySubListWindow* list = Show(c.kind, c.category);
    ASSERT_NE(list, nullptr) << c.kind;
    const std::int32_t slot = FindWindowSlot(c.kind);
    EXPECT_EQ(WrappedTextInkDifference(slot, 1, list->FieldText(1).c_str(), true), 0) << list->FieldText(1).c_str();
    EXPECT_TRUE(win::headless::SaveWindowPNG(
        AppWindows[slot].hwnd, PicturePath(("category_sub_list_header_" + std::to_string(c.kind) + ".png").c_str()).c_str()));
    list->PostClose();
    Settle();
  }
}

TEST_F(CategorySubListsTest, ACategoryOfZeroOpensNothing) {
  EXPECT_EQ(Show(110, 0), nullptr);
  EXPECT_EQ(FindWindowSlot(110), -1);
}

TEST_F(CategorySubListsTest, ATickLinksBothWaysAndSelectAllTicksThenUnticksEveryRow) {
  CategorySubListWindow* list = Show(112, hourly_);
  ASSERT_NE(list, nullptr);
  const std::vector<std::int32_t> rows = {federal_, state_, dues_};
  KindWindowDriver{112}.ClickField(4003);  // the second row's tick
  EXPECT_EQ(LoadCategoryIdList72(hourly_), std::vector<std::int32_t>{state_});
  ExpectLinksAgree(hourly_, rows);
  EXPECT_EQ(list->SetCellChecked(state_, 4001, 1), 1) << "a row already ticked stays ticked";
  EXPECT_EQ(LoadCategoryIdList72(hourly_), std::vector<std::int32_t>{state_});
  KindWindowDriver{112}.Picture("category_sub_list_ticked.png");

  list->SelectAll();
  std::vector<std::int32_t> linked = LoadCategoryIdList72(hourly_);
  std::sort(linked.begin(), linked.end());
  std::vector<std::int32_t> every = rows;
  std::sort(every.begin(), every.end());
  EXPECT_EQ(linked, every);
  ExpectLinksAgree(hourly_, rows);
  EXPECT_FALSE(list->EditState()->IsState1()) << "the next select-all unticks";

  list->SelectAll();
  EXPECT_TRUE(LoadCategoryIdList72(hourly_).empty());
  ExpectLinksAgree(hourly_, rows);
  EXPECT_TRUE(list->EditState()->IsState1());
}

TEST_F(CategorySubListsTest, RefusalsLeaveTheLinksAndTheSelectAllStateAlone) {
  CategorySubListWindow* list = Show(110, dues_);
  ASSERT_NE(list, nullptr);
  categoryInPayRun = dues_;
  ParamText("", "", "", "");
  EXPECT_EQ(list->SetCellChecked(federal_, 4001, 1), 0);
  EXPECT_EQ(std::string(GetParamText(0).c_str()),
            NewListStringParams2(7020, 6, "Union Dues", "", "", "").c_str());
  list->SelectAll();
  EXPECT_TRUE(LoadCategoryIdList72(dues_).empty());
  EXPECT_TRUE(list->EditState()->IsState1());
  EXPECT_TRUE(LoadCategoryIdList71(federal_).empty());

  // A wage list refuses a single tick of the company's left-out category,
  // not its select-all.
  categoryInPayRun = 0;
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyPayrollIdBOffset, 645, salary_);
  EndUpdate();
  ASSERT_EQ(GetPayrollCategoryIdB(), salary_);
  CategorySubListWindow* wages = Show(112, salary_);
  ASSERT_NE(wages, nullptr);
  EXPECT_EQ(wages->SetCellChecked(federal_, 4001, 1), 0);
  EXPECT_TRUE(LoadCategoryIdList72(salary_).empty());
  wages->SelectAll();
  EXPECT_EQ(LoadCategoryIdList72(salary_).size(), 3u);
}

TEST_F(CategorySubListsTest, ShowingAnotherCategoryKeepsTheSelectAllState) {
  CategorySubListWindow* list = Show(112, hourly_);
  ASSERT_NE(list, nullptr);
  list->SelectAll();
  Show(112, salary_);
  EXPECT_EQ(list->ShownCategory(), salary_);
  EXPECT_FALSE(list->EditState()->IsState1());
  EXPECT_EQ(list->IsCellChecked(federal_, 4001), 0) << "the rows follow the shown category";
}

// A stand-in for the card file's link: both lists, in an update of its own,
// and a refusal with the failure flag for the employee it is told to keep.
std::int32_t employeeKept = 0;
std::vector<std::int32_t> linkCalls;
bool StandInLink(std::int32_t card, std::int32_t category, bool link) {
  linkCalls.push_back(card);
  if (card == employeeKept) {
    ProgramFailureFlag = 1;
    return false;
  }
  using namespace payroll_id_list;
  std::vector<std::int32_t> employees = LoadIdList(kCategoryEmployees, kRecordTypePayrollCategory, category);
  std::vector<std::int32_t> categories = LoadIdList(kEmployeeCategories, kRecordTypeCard, card);
  if ((std::find(employees.begin(), employees.end(), card) != employees.end()) == link) return false;
  if (!BeginUpdate()) return false;
  if (link) {
    employees.push_back(card);
    categories.push_back(category);
  } else {
    std::erase(employees, card);
    std::erase(categories, category);
  }
  StoreIdList(kCategoryEmployees, kRecordTypePayrollCategory, category, employees);
  StoreIdList(kEmployeeCategories, kRecordTypeCard, card, categories);
  EndUpdate();
  return true;
}

// The employees of a category: the employee cards by name with their
// identifiers under the category's name, a tick linking the employee and
// the category through the card file, select-all handing every employee to
// it in list order and stopping at the first refusal with the rows before
// it linked and the select-all state kept.
TEST_F(CategorySubListsTest, TheCategorysEmployeesAreTickedThroughTheCardFile) {
  const auto card = [](std::int16_t type, const char* name, const char* id) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t c = 0;
    NewRecord(kRecordTypeCard, type, &c);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, c, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, type);
    PutFieldText(r, card::kName, name, card::kLastNameLength);
    PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    PutFieldText(r, card::kCardId, id, card::kCardIdLength);
    ReleaseRecord(kRecordTypeCard, c);
    EndUpdate();
    return c;
  };
  const std::int32_t rivera = card(card::kEmployee, "Rivera", "E-002");
  const std::int32_t adams = card(card::kEmployee, "Adams", "E-001");
  card(card::kCustomer, "Baker Supplies", "C-001");
  const std::int32_t chen = card(card::kEmployee, "Chen", "E-003");
  SetEmployeeCategoryLink(StandInLink);
  employeeKept = 0;
  linkCalls.clear();

  CategorySubListWindow* list = Show(109, hourly_);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(std::string(list->FieldText(1).c_str()), "Hourly Pay") << "headed by the category's name";
  const std::int16_t rows = FindCategorySubList(109)->rows;
  ASSERT_EQ(std::vector<std::int32_t>(RecordListBlock(rows), RecordListBlock(rows) + RecordListCount(rows)),
            (std::vector<std::int32_t>{adams, chen, rivera}))
      << "the employees only, by name";
  EXPECT_EQ(std::string(list->FieldText(4002).c_str()), "Adams");
  EXPECT_EQ(std::string(list->FieldText(4003).c_str()), "E-001");
  // Each text column is named by a heading just over its first row.
  const AppWindowSlot& slot = AppWindows[list->ControllerWindowIndex()];
  for (const auto& column : {std::pair{4002, "Employee"}, std::pair{4003, "Card ID"}}) {
    const std::int32_t cell = column.first;
    const std::string heading = column.second;
    const win::RECT cellRect = GetFieldRectById(cell, list->ControllerWindowIndex());
    const auto named = [&](const DisplayItemEntry& item) {
      return std::string(GetIndString(slot.labelsResourceId, item.id).c_str()) == heading;
    };
    const DisplayItemEntry* item = std::find_if(slot.items, slot.items + slot.itemCount, named);
    ASSERT_NE(item, slot.items + slot.itemCount) << heading;
    EXPECT_TRUE(item->rect.left >= cellRect.left && item->rect.left < cellRect.right) << heading;
    EXPECT_LE(item->rect.bottom, cellRect.top) << heading;
  }

  const auto employees = [this] {
    return LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, hourly_);
  };
  EXPECT_EQ(list->SetCellChecked(rivera, 4001, 1), 1);
  EXPECT_EQ(employees(), std::vector<std::int32_t>{rivera});
  EXPECT_EQ(LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, rivera),
            std::vector<std::int32_t>{hourly_});

  // A refusal part-way keeps the rows before it and the state.
  employeeKept = rivera;
  list->SetCellChecked(rivera, 4001, 1);
  ProgramFailureFlag = 0;
  employeeKept = chen;
  linkCalls.clear();
  list->SelectAll();
  EXPECT_EQ(linkCalls, (std::vector<std::int32_t>{adams, chen})) << "a row already ticked is not handed over";
  EXPECT_EQ(employees(), (std::vector<std::int32_t>{rivera, adams}));
  EXPECT_TRUE(list->EditState()->IsState1()) << "the next select-all still ticks";
  ProgramFailureFlag = 0;

  employeeKept = 0;
  list->SelectAll();
  EXPECT_EQ(employees().size(), 3u);
  EXPECT_FALSE(list->EditState()->IsState1());
  categoryInPayRun = hourly_;
  list->SelectAll();
  EXPECT_TRUE(employees().empty()) << "the pay run guards no employee list";
  SetEmployeeCategoryLink(nullptr);
  EXPECT_FALSE(IsFileLocked());
}

// A deleted category takes its open sub-list and its employee list with it;
// the lists of another category stay.
TEST_F(CategorySubListsTest, DeletingACategoryClosesTheListsShowingIt) {
  const PayrollCategoryMember& deductions = *FindPayrollCategoryMember(106);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t other = CreateDeductionCategory("Charity", {});
  EndUpdate();
  ASSERT_NE(Show(110, other), nullptr);
  ASSERT_NE(Show(109, other), nullptr);
  ASSERT_EQ(PayrollCategoryFrame_Delete(deductions, dues_), 0);
  Settle();
  EXPECT_NE(FindWindowSlot(110), -1) << "showing another deduction";
  EXPECT_NE(FindWindowSlot(109), -1);
  ASSERT_EQ(PayrollCategoryFrame_Delete(deductions, other), 0);
  Settle();
  EXPECT_EQ(FindWindowSlot(110), -1);
  EXPECT_EQ(FindWindowSlot(109), -1);
}

}  // namespace
}  // namespace datatest
