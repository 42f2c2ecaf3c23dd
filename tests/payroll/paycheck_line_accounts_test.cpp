// The account of each kind of paycheck line, the employee card's wage
// expense account and the linked one it falls back to, and the line search.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "payroll/paycheck_line_accounts.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

constexpr std::int32_t kLinkedWages = 9022;
constexpr std::int32_t kCardWages = 9017;
constexpr std::int32_t kFirst = 9015;
constexpr std::int32_t kSecond = 9016;

class PaycheckLineAccountsTest : public PayrollTest {
 protected:
  std::int32_t WithAccounts(std::int16_t type, std::uint32_t flags, std::int32_t first, std::int32_t second) {
    const std::int32_t id = Category(type, "Category", flags);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutField<std::int32_t>(r, payroll_category::kFirstAccount, first);
    PutField<std::int32_t>(r, payroll_category::kSecondAccount, second);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  static std::int32_t Employee(std::int32_t account) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutField<std::int32_t>(r, card::kAccount, account);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  static std::int32_t CardAccount(std::int32_t card) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    const auto account = GetField<std::int32_t>(r, card::kAccount);
    ReleaseRecord(kRecordTypeCard, card);
    return account;
  }
};

TEST_F(PaycheckLineAccountsTest, EachLineTakesTheAccountOfItsKind) {
  using namespace payroll_category;
  const std::uint32_t counted = 1u << kModeShift;
  const std::int32_t employee = Employee(kCardWages);
  const struct {
    const char* name;
    std::int16_t type;
    std::uint32_t flags;
    std::int32_t first, second;
    bool negated;
    std::int32_t account, field;
  } cases[] = {
      {"a wage's own account", kWages, 0, kFirst, kSecond, false, kSecond, 12616},
      {"a wage without one takes the card's", kWages, 0, kFirst, 0, false, kCardWages, 5792},
      {"an accrual takes the card's", kAccruals, 0, kFirst, kSecond, false, kCardWages, 5792},
      {"a deduction", kDeductions, 0, kFirst, kSecond, false, kFirst, 12615},
      {"a tax", kTaxes, 0, kFirst, kSecond, false, kFirst, 12615},
      {"an expense", kExpenses, 0, kFirst, kSecond, false, kSecond, 12616},
      {"an expense's mirrored row", kExpenses, 0, kFirst, kSecond, true, kFirst, 12615},
      {"an uncounted contribution", kContributions, 0, kFirst, kSecond, false, kFirst, 12615},
      {"a counted contribution", kContributions, counted, kFirst, kSecond, false, kSecond, 12616},
      {"a counted contribution's mirrored row", kContributions, counted, kFirst, kSecond, true, kFirst, 12615},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t category = WithAccounts(c.type, c.flags, c.first, c.second);
    std::int32_t field = -1;
    EXPECT_EQ(PaycheckLineAccount(c.negated ? -category : category, employee, &field), c.account);
    EXPECT_EQ(field, c.field);
  }
  std::int32_t field = -1;
  for (std::int32_t heading : {0x7FFFFFFD, 0x7FFFFFFE, -0x7FFFFFFD, 0}) {
    EXPECT_EQ(PaycheckLineAccount(heading, employee, &field), 0);
    EXPECT_EQ(field, 0);
  }
}

TEST_F(PaycheckLineAccountsTest, ACardWithoutAWageAccountKeepsTheLinkedOne) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(22, kLinkedWages);
  EndUpdate();
  const std::int32_t employee = Employee(0);
  const std::int32_t wage = WithAccounts(payroll_category::kWages, 0, 0, 0);
  std::int32_t field = 0;
  EXPECT_EQ(PaycheckLineAccount(wage, employee, &field), kLinkedWages);
  EXPECT_EQ(field, 5792);
  EXPECT_EQ(CardAccount(employee), kLinkedWages) << "the card keeps it";
}

TEST_F(PaycheckLineAccountsTest, TheLineSearchStartsAfterLineZeroOrTheLineGiven) {
  TransactionLine* lines = static_cast<TransactionLine*>(NewHandle(0));
  for (int i = 0; i < 5; ++i) Lines_Insert(&lines, i);
  const std::int32_t categories[] = {7, 3, 7, -7, 0};
  for (int i = 0; i < 5; ++i) lines[i].payrollCategory = categories[i];
  EXPECT_EQ(FindPaycheckLineOfCategory(lines, 7), 2) << "line 0 is never a category line";
  EXPECT_EQ(FindPaycheckLineOfCategory(lines, 7, 2), -1);
  EXPECT_EQ(FindPaycheckLineOfCategory(lines, -7, 2), 3);
  EXPECT_EQ(FindPaycheckLineOfCategory(lines, 0), -1);
  EXPECT_EQ(FindPaycheckLineOfCategory(nullptr, 7), -1);
  DisposeHandle(lines);
}

}  // namespace
}  // namespace datatest
