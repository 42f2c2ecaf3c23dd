// The payroll tax and state code fields on the test window: a code names
// its tax or state by a unique prefix or exactly, an unchanged code keeps
// it, a code naming none or several opens the lookup list, an empty field
// left by a click names none, and while payroll is not set up a tax field
// takes nothing and says why.
#include "payroll/payroll_tax_fields.h"

#include "data/preferences.h"
#include "payroll/payroll_field_fixture.h"

namespace {

using namespace payroll_field_test;

constexpr std::int16_t kFirstTaxList = 48;

class PayrollTaxFieldsTest : public PayrollFieldTest {
 protected:
  static void PayrollInUse(int on) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(792, on);
    EndUpdate();
  }
};

struct Case {
  const char* typed;
  std::int32_t cause;
  std::int32_t expected;  // the id, or -1 when the list opens instead
};

TEST_F(PayrollTaxFieldsTest, ACodeNamesOneTaxOfTheList) {
  const std::int32_t california = Tax({"CAIT", "California Income Tax", "", 1});
  Tax({"CASD", "California Disability", "", 1});
  const std::int32_t newYork = Tax({"NYIT", "New York Income Tax", "", 1});
  Tax({"NYC ", "New York City", "", 0, 1});
  PayrollInUse(1);
  std::int32_t tax = california;
  handler = [&](std::int32_t mode) { EditPayrollTaxField(mode != 0, kFirstTaxList, &tax); };
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), "CAIT");
  EXPECT_EQ(AppWindows[0].promptIndex, 20);
  CommitFieldEdit(kCommitField);
  const Case cases[] = {
      {"NY", 12, newYork},     // the other New York tax is not in the list
      {"CAIT", 12, california},
      {"CA", 12, -1},          // two taxes start with it
      {"TX", 12, -1},          // none
      {nullptr, 12, california},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    tax = california;
    const Outcome o = Enter(c.typed, c.cause);
    const std::string what = c.typed != nullptr ? c.typed : "(unchanged)";
    EXPECT_EQ(o.listOpened, c.expected == -1) << what;
    EXPECT_EQ(tax, c.expected == -1 ? california : c.expected) << what;
  }
  PayrollInUse(0);
  datatest::alertsShown.clear();
  tax = california;
  const Outcome o = Enter("NY", 12);
  EXPECT_FALSE(o.committed);
  EXPECT_EQ(tax, california);
  EXPECT_EQ(datatest::alertsShown, std::vector<std::int16_t>{6043}) << "payroll is not set up";
}

TEST_F(PayrollTaxFieldsTest, ACodeNamesOneState) {
  const std::int32_t california = State("CA", "California", "", "");
  State("CO", "Colorado", "", "");
  const std::int32_t texas = State("TX", "Texas", "", "");
  std::int32_t state = california;
  handler = [&](std::int32_t mode) { EditStateField(mode != 0, &state); };
  const Case cases[] = {{"TX", 12, texas}, {"C", 12, -1}, {"CA", 12, california}, {"", 0, 0}};
  for (const Case& c : cases) {
    state = california;
    const Outcome o = Enter(c.typed, c.cause);
    EXPECT_EQ(o.listOpened, c.expected == -1) << c.typed;
    EXPECT_EQ(state, c.expected == -1 ? california : c.expected) << c.typed;
  }
}

}  // namespace
