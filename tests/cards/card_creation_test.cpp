// Card creation: names typed into a lookup, card IDs and the defaults that
// new cards take from the company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "cards/employee_payroll.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/display_names.h"

namespace datatest {
namespace {

// Tests what a new card is filled with: the name split from typed text, a card ID that no other
// card has, and defaults for credit, tax and payroll copied from the company. Company values are
// written first, in an update of their own, because a card takes them at the moment it is made;
// the tests then read the results back from the card's fields. PayrollAvailable, the failure flag
// and the recorded alerts outlive a single call, so the tests set or clear them around the steps
// that depend on them.
class CardCreationTest : public CardsTest {};

TEST_F(CardCreationTest, IndividualNamesSplitAtTheFirstComma) {
  // The rows fix the edge cases. Blanks around both parts are trimmed, and a comma with nothing
  // before it does not split, so the whole text stays in the last name. The last name is cut to 30
  // characters, keeping a blank that falls at the cut, and the first name to 19, which turns
  // "Augusta Ada King Noel Countess" into "Augusta Ada King No".
  struct Case {
    const char* typed;
    const char* last;
    const char* first;
  } cases[] = {
      {"Lovelace, Ada", "Lovelace", "Ada"},
      {"  Lovelace ,  Ada  ", "Lovelace", "Ada"},
      {", Ada", ", Ada", ""},
      {"Hopper", "Hopper", ""},
      {"A surname of more than thirty characters", "A surname of more than thirty ", ""},
      {"Byron, Augusta Ada King Noel Countess", "Byron", "Augusta Ada King No"},
  };
  for (const Case& c : cases) {
    sys::CString last;
    sys::CString first;
    SplitIndividualName(c.typed, &last, &first);
    EXPECT_EQ(last, sys::CString(c.last)) << c.typed;
    EXPECT_EQ(first, sys::CString(c.first)) << c.typed;
  }
}

TEST_F(CardCreationTest, CreateFromNameStoresTheNameSortNameAndDefaultId) {
  const std::int32_t id = CreateCardFromName("Lovelace, Ada", 3, true);
  ASSERT_NE(id, 0);
  EXPECT_EQ(Card_GetType(id), card::kEmployee);
  EXPECT_EQ(Field<std::int16_t>(id, card::kTypeGroup), 1);
  // The texts are compared in place through this pointer, so the record is released after the last
  // of them.
  const std::uint8_t* card = UseRecord(kRecordTypeCard, id);
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kName), "Lovelace");
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kFirstName), "Ada");
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kSortName), "Lovelace, Ada");
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kCardId), "*None");
  ReleaseRecord(kRecordTypeCard, id);
  // 40.0 is what an employee gets while the company's payroll is not set up; the payroll test
  // below sees the company's own hours take its place.
  EXPECT_EQ(Field<double>(id, card::kPeriodHours), 40.0);
}

TEST_F(CardCreationTest, CardIdsAreUniqueApartFromTheDefault) {
  const std::int32_t a = MakeCard(1, "Acme");
  const std::int32_t b = MakeCard(1, "Brill");
  EXPECT_TRUE(IsCardIdFree("*None")) << "any number of cards keep the default card ID";
  ASSERT_TRUE(BeginUpdate());
  Card_SetCardId(a, "C-100");
  EndUpdate();
  EXPECT_FALSE(IsCardIdFree("C-100"));
  EXPECT_TRUE(IsCardIdFree("C-101"));
  // Both are emptied first, so that the flag and the single alert counted below can come only from
  // the attempt to reuse C-100.
  ProgramFailureFlag = 0;
  alertsShown.clear();
  ASSERT_TRUE(BeginUpdate());
  Card_SetCardId(b, "C-100");
  EndUpdate();
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown.size(), 1u);
  ProgramFailureFlag = 0;
  EXPECT_STREQ(Card_GetCardId(b).c_str(), "*None");
  // From the window a taken ID is replaced by the default, and the caller
  // told so that it can say it after its update.
  alertsShown.clear();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(861, 1);
  EndUpdate();
  // Makes sure the preference really took hold before a card is created under it.
  ASSERT_EQ(GetPreferenceValue(861), 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t c = 0;
  // C-100 belongs to a card of type 1 and this one is of type 2, so IDs are unique across card
  // types and not just within one.
  EXPECT_TRUE(CreateCard(&c, 2, "Carbon", "C-100", false, false, true));
  EndUpdate();
  EXPECT_TRUE(alertsShown.empty()) << "nothing is shown inside the update";
  EXPECT_STREQ(Card_GetCardId(c).c_str(), "*None");
}

TEST_F(CardCreationTest, NewCardsTakeTheCompanyDefaultsOfTheirSide) {
  ASSERT_TRUE(BeginUpdate());
  // Index 0 holds the limit for customers and 1 the limit for vendors, as the 5000.0 and 700.0
  // read back below show.
  SetDefaultCreditLimit(0, 5000.0);
  SetDefaultCreditLimit(1, 700.0);
  SetCompanyLong(244, 609, 31);  // sales tax code
  SetCompanyLong(248, 610, 32);  // purchases tax code
  EndUpdate();
  const std::int32_t customer = MakeCard(1, "Acme");
  const std::int32_t vendor = MakeCard(2, "Parts Co");
  // A card of type 4 belongs to neither side, so its credit limit and type group stay at zero.
  const std::int32_t personal = MakeCard(4, "Aunt May");
  EXPECT_EQ(Field<double>(customer, card::kCreditLimit), 5000.0);
  EXPECT_EQ(Field<std::int32_t>(customer, card::kTaxCode), 31);
  EXPECT_EQ(Field<double>(vendor, card::kCreditLimit), 700.0);
  EXPECT_EQ(Field<std::int32_t>(vendor, card::kTaxCode), 32);
  EXPECT_EQ(Field<std::int16_t>(vendor, card::kTypeGroup), 1);
  EXPECT_EQ(Field<double>(personal, card::kCreditLimit), 0.0);
  EXPECT_EQ(Field<std::int16_t>(personal, card::kTypeGroup), 0);
}

// Once payroll is set up for the company a new employee takes its hours,
// payment method and default categories; with standard pay asked for too,
// standard pay built from those categories.
TEST_F(CardCreationTest, ANewEmployeeTakesThePayrollDefaultsOnceThePayrollIsSetUp) {
  const auto category = [](std::int16_t typeCode, const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, typeCode, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutField<std::int16_t>(r, payroll_category::kTypeCode, typeCode);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    return id;
  };
  PayrollAvailable = true;
  ASSERT_TRUE(BeginUpdate());
  const std::vector<std::int32_t> defaults = {category(payroll_category::kWages, "Base Salary"),
                                              category(payroll_category::kExpenses, "Employer Medicare"),
                                              category(payroll_category::kExpenses, "Employer Social Security")};
  SetCompanyLong(kCompanyPayrollIdCOffset, 647, defaults[0]);
  SetCompanyLong(kCompanyPayrollIdAOffset, 646, defaults[1]);
  SetCompanyLong(kCompanyPayrollIdBOffset, 645, defaults[2]);
  // 77 is no record made here, just a number that can be recognised when it comes back as the
  // employee's payment method.
  SetCompanyLong(kCompanyListHeadCOffset, 697, 77);
  SetDefaultHoursPerWeek(37.5);
  EndUpdate();
  // The set-up flag decides hours, method and categories. The standard pay flag counts only
  // together with it: the first row has it on, yet expects 40.0 hours, method 0 and no standard
  // pay.
  struct Case {
    bool setUp;
    bool standardPay;
    double hours;
    std::int32_t method;
  } cases[] = {{false, true, 40.0, 0}, {true, false, 37.5, 77}, {true, true, 37.5, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setUp) + std::to_string(c.standardPay));
    ASSERT_TRUE(BeginUpdate());
    // Both bits are written on each pass, since the values of the pass before would otherwise
    // stay, and before MakeCard, which is when the employee takes its defaults.
    SetCompanyFlagBit(kPrefPayrollYearSetUp, c.setUp ? 1 : 0);
    SetCompanyFlagBit(kPrefPayrollYearSetUp + 1, c.standardPay ? 1 : 0);
    EndUpdate();
    const std::int32_t employee = MakeCard(3, "Lee");
    EXPECT_EQ(Field<double>(employee, card::kPeriodHours), c.hours);
    EXPECT_EQ(Field<std::int32_t>(employee, card::kPaymentMethod), c.method);
    for (std::int32_t id : defaults) EXPECT_EQ(Employee_HasCategory(employee, id), c.setUp);
    EXPECT_EQ(Card_GetStandardPayChain(employee) != 0, c.setUp && c.standardPay);
  }
  PayrollAvailable = false;
}

}  // namespace
}  // namespace datatest
