// An employee's termination: each changed value is stored and audited, a
// cleared date resets the reason and texts, an unchanged termination
// writes nothing, and only employee cards have one.
#include <gtest/gtest.h>

#include "cards/employee_termination.h"
#include "cards_fixture.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/audit_log.h"

namespace datatest {
namespace {

// Each test gets its own employee card, with auditing switched on so that stored changes can be
// counted.
class EmployeeTerminationTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    SetPreferenceFlag(kPrefAuditTrail, 1);
    employee_ = MakeCard(3, "Jones");
  }
  // The tests compare two counts, so entries written before a step don't matter.
  std::int32_t AuditEntries() const { return GetRecordCount(kRecordTypeAudit); }
  std::int32_t employee_ = 0;
};

// The steps share one edited termination and run in order. Each starts from what the step before
// it stored, so moving or dropping one changes the counts expected of those after it.
TEST_F(EmployeeTerminationTest, EachChangeIsStoredAndAuditedOnce) {
  EmployeeTermination edited;
  ASSERT_TRUE(EmployeeTermination_Load(employee_, &edited));
  struct Step {
    const char* what;
    void (*change)(EmployeeTermination*);
    // Audit entries expected, one for each value that differs from the stored one. Clearing the
    // date gives 4, as the date, reason, text and notes all change.
    std::int32_t entries;
  } steps[] = {
      {"date, reason, text and notes", [](EmployeeTermination* t) {
         t->date = 2460100;
         t->reason = 1;
         t->text = "Moved away";
         t->notes = "Final pay on the 30th";
       }, 4},
      {"nothing changed", [](EmployeeTermination*) {}, 0},
      {"the same reason chosen again", [](EmployeeTermination* t) { t->reason = 1; }, 0},
      {"the date moved", [](EmployeeTermination* t) { t->date = 2460107; }, 1},
      {"the date cleared", [](EmployeeTermination* t) { EmployeeTermination_ClearDate(t); }, 4},
  };
  for (const Step& s : steps) {
    const std::int32_t before = AuditEntries();
    s.change(&edited);
    ASSERT_TRUE(EmployeeTermination_Store(employee_, edited)) << s.what;
    EXPECT_EQ(AuditEntries() - before, s.entries) << s.what;
    // A fresh struct makes the checks below see the stored record and not the edited copy.
    EmployeeTermination stored;
    ASSERT_TRUE(EmployeeTermination_Load(employee_, &stored));
    EXPECT_EQ(stored.date, edited.date) << s.what;
    EXPECT_EQ(stored.reason, edited.reason) << s.what;
    EXPECT_EQ(stored.text, edited.text) << s.what;
    EXPECT_EQ(stored.notes, edited.notes) << s.what;
  }
  EXPECT_EQ(edited.reason, kTerminationReasonNone);
}

TEST_F(EmployeeTerminationTest, OnlyEmployeesHaveOne) {
  const std::int32_t customer = MakeCard(1, "Acme");
  EmployeeTermination edited;
  EXPECT_FALSE(EmployeeTermination_Load(customer, &edited));
  edited.date = 2460100;
  EXPECT_FALSE(EmployeeTermination_Store(customer, edited));
  // Id 0 is refused just as the customer card is.
  EXPECT_FALSE(EmployeeTermination_Store(0, edited));
}

}  // namespace
}  // namespace datatest
