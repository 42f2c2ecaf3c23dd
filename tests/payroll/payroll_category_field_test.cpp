// The payroll-category lookup field on the test window, typed into as a
// person would: the category's name shown with the prompt of its record
// list, a unique prefix or the shown name taken, a text naming two or no
// categories opening the lookup list with the edit kept open, and an empty
// field no category on a click but the lookup on Tab.
#include "objects/payroll_category_field.h"

#include "objects/date_text_fields.h"
#include "objects/lookup_list_window.h"
#include "payroll/payroll_field_fixture.h"

namespace {

using namespace payroll_field_test;

constexpr std::int16_t kWageList = 52;

using PayrollCategoryFieldTest = PayrollFieldTest;

// The edit the handler begins opens a lookup list that validates, shows
// and searches the list.
void ExpectLookupOfList(std::int16_t list) {
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1) << list;
  LookupDescriptor descriptor;
  EXPECT_TRUE(LoadLookupDescriptor(AppWindows[0].lookupListKind, &descriptor)) << list;
  EXPECT_EQ(descriptor.ValidationList(), list);
  EXPECT_EQ(descriptor.DisplayList(), list);
  EXPECT_EQ(descriptor.SearchList(), list);
  CommitFieldEdit(kCommitField);
}

TEST_F(PayrollCategoryFieldTest, TypedTextsNameOneCategoryOrOpenTheList) {
  const std::int32_t base = Category(payroll_category::kWages, "Base Hourly", payroll_category::kHourlyBit);
  const std::int32_t bonus = Category(payroll_category::kWages, "Bonus");
  Category(payroll_category::kWages, "Overtime (1.5x)", payroll_category::kHourlyBit);
  Category(payroll_category::kWages, "Overtime (2x)", payroll_category::kHourlyBit);
  std::int32_t out = -7;
  handler = [&](std::int32_t mode) { EditPayrollCategoryField(mode != 0, base, kWageList, &out); };
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), "Base Hourly");
  EXPECT_EQ(AppWindows[0].promptIndex, 58);
  EXPECT_EQ(AppWindows[0].lookupListKind, 58);
  CommitFieldEdit(kCommitField);

  struct Case {
    const char* typed;
    std::int32_t cause;
    std::int32_t expected;  // the out id, or -1 when the list opens instead
  } cases[] = {
      {"bon", 12, bonus},       // a unique prefix, in any case
      {"base hourly", 12, base},  // the shown name, case ignored
      {nullptr, 12, base},      // unchanged
      {"Overtime", 12, -1},     // two categories start with it
      {"Salary", 12, -1},       // none
      {"", 0, 0},               // empty, left by a click: no category
      {"", 12, -1},             // empty, left by Tab: the lookup runs on it
  };
  for (const auto& c : cases) {
    out = -7;
    const Outcome o = Enter(c.typed, c.cause);
    const std::string what = c.typed != nullptr ? c.typed : "(unchanged)";
    EXPECT_EQ(o.listOpened, c.expected == -1) << what;
    EXPECT_EQ(o.committed, c.expected != -1) << what;
    if (c.expected == -1) {
      EXPECT_EQ(out, base) << what << ": the current category is kept";
    } else {
      EXPECT_EQ(out, c.expected) << what;
    }
  }
}

// The lookup list a field opens shows and searches the record list the
// field takes its category from, not the wage list of other fields.
TEST_F(PayrollCategoryFieldTest, TheLookupListOpenedShowsTheFieldsOwnRecordList) {
  const std::int32_t base = Category(payroll_category::kWages, "Base Hourly", payroll_category::kHourlyBit);
  for (const std::int16_t list : {52, 76, 87, 137, 291, 298, 299, 327}) {
    std::int32_t out = 0;
    handler = [&](std::int32_t mode) { EditPayrollCategoryField(mode != 0, base, list, &out); };
    ExpectLookupOfList(list);
  }
}

// The basis and limit fields' lookup over the wages and basis records
// (53), the wages and deductions (56) and the flagged wages (77) shows and
// searches that same list.
TEST_F(PayrollCategoryFieldTest, TheBasisLookupListsShowTheFieldsOwnRecordList) {
  const std::int32_t base = Category(payroll_category::kWages, "Base Hourly", payroll_category::kHourlyBit);
  for (const std::int16_t list : {53, 56, 77}) {
    std::int32_t out = 0;
    handler = [&](std::int32_t mode) { PayrollCategoryField_Handle(mode, base, list, &out); };
    ExpectLookupOfList(list);
  }
}

}  // namespace
