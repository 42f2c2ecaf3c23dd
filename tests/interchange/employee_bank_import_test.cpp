// The bank accounts of the card import: an employee's three accounts read
// back as the Pay Details page shows them, accounts beyond those paid into
// are not written, and a vendor's account type.
#include <gtest/gtest.h>

#include <string>

#include "cards/employee_details.h"
#include "data/text_records.h"
#include "interchange/employee_import_fixture.h"

namespace {

using EmployeeBankImportTest = importertest::EmployeeImportTest;

TEST_F(EmployeeBankImportTest, ThreeAccountsReadBackAsPayDetailsShowsThem) {
  Import({{{1, "Banks"}, {162, "3"}, {145, "3"}, {146, "checking"}, {149, "011000015"}, {152, "1234567"},
           {155, "Main, \"everyday\""}, {147, "S"}, {150, "111000025"}, {153, "7654321"}, {156, "Rainy day"},
           {148, "s"}, {151, "021000021"}, {154, "99"}, {157, "Holidays"}},
          {{1, "Cash"}, {162, "1"}, {150, "111000025"}, {153, "7654321"}},
          {{1, "Odd"}, {162, "3"}, {145, "2"}, {149, "011000015"}, {147, "X"}, {151, "0210"}}});

  const std::int32_t banks = CardNamed("Banks");
  ASSERT_NE(banks, 0) << Log();
  EXPECT_EQ(Card_GetBankAccountCount(banks), 3);
  const char* expected[3][3] = {{"011000015", "1234567", "Main, \"everyday\""},
                                {"111000025", "7654321", "Rainy day"},
                                {"021000021", "99", "Holidays"}};
  const BankItem items[3] = {BankItem::kRouting, BankItem::kNumber, BankItem::kName};
  for (int account = 0; account < 3; ++account) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Employee_GetBankItem(banks, account, items[i]), sys::CString(expected[account][i]))
          << "account " << account + 1 << " item " << i;
    }
  }
  EXPECT_FALSE(Employee_IsSavingsAccount(banks, 0));
  EXPECT_TRUE(Employee_IsSavingsAccount(banks, 1));
  EXPECT_TRUE(Employee_IsSavingsAccount(banks, 2));

  const std::int32_t cash = CardNamed("Cash");
  ASSERT_NE(cash, 0);
  EXPECT_EQ(Card_GetBankAccountCount(cash), 0);
  EXPECT_EQ(Employee_GetBankItem(cash, 1, BankItem::kRouting), sys::CString("")) << "not paid into a bank";

  EXPECT_NE(Log().find("546,Odd"), std::string::npos) << "a routing number of four digits\n" << Log();
  ImportSettings.duplicateOption = 1;
  Import({{{1, "Odd"}, {147, "X"}}});
  EXPECT_NE(Log().find("547,Odd"), std::string::npos) << "neither checking nor savings\n" << Log();
  EXPECT_FALSE(Employee_IsSavingsAccount(CardNamed("Odd"), 1));
}

// Columns of splits and bank texts are not read: on an existing employee
// paid into two accounts they put the values back to their defaults; a
// cash employee keeps its values.
TEST_F(EmployeeBankImportTest, UnreadColumnsPutAnExistingEmployeesSplitsBackToTheirDefaults) {
  Import({{{1, "Split"}, {162, "3"}, {145, "2"}, {149, "011000015"}, {152, "1"}, {150, "111000025"}, {153, "2"}},
          {{1, "Cashy"}, {162, "1"}}});
  const std::int32_t cards[] = {CardNamed("Split"), CardNamed("Cashy")};
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t id : cards) {
    std::uint8_t* card = UseCard(id);
    ASSERT_NE(card, nullptr) << Log();
    PutField<double>(card, card::kPaymentSplit, 60);
    PutField<double>(card, card::kPaymentSplit + 8, 40);
    PutField<std::int16_t>(card, card::kPaymentSplitKind, 1);
    PutField<std::int16_t>(card, card::kPaymentSplitKind + 2, 1);
    PutField<std::int32_t>(card, card::kLink396, 7);
    PutField<std::uint32_t>(card, card::kFlags, GetField<std::uint32_t>(card, card::kFlags) | (1u << 21));
    Card_SetTextItem(card, 4, card::kFieldWhole, "Statement");
    ReleaseCard(id);
  }
  EndUpdate();

  ImportSettings.duplicateOption = 1;
  for (const char* name : {"Split", "Cashy"}) {
    Import({{{1, name}, {136, "x"}, {158, "x"}, {159, "x"}, {160, "x"}, {161, "x"}, {163, "x"}, {165, "x"}}});
  }
  const std::int32_t split = cards[0];
  EXPECT_DOUBLE_EQ(Card_GetDouble(split, card::kPaymentSplit), 0);
  EXPECT_DOUBLE_EQ(Card_GetDouble(split, card::kPaymentSplit + 8), 0);
  EXPECT_EQ(Card_GetShort(split, card::kPaymentSplitKind), 0);
  EXPECT_EQ(Card_GetShort(split, card::kPaymentSplitKind + 2), 2);
  EXPECT_EQ(Card_GetLong(split, card::kLink396), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(Card_GetLong(split, card::kFlags)) & (1u << 21), 0u);
  EXPECT_EQ(Card_GetTextItem(split, 4), sys::CString(""));
  const std::int32_t cashy = cards[1];
  EXPECT_DOUBLE_EQ(Card_GetDouble(cashy, card::kPaymentSplit), 60) << "not paid into a bank";
  EXPECT_EQ(Card_GetShort(cashy, card::kPaymentSplitKind + 2), 1);
  EXPECT_EQ(Card_GetTextItem(cashy, 4), sys::CString("Statement"));

  Import({{{1, "Split"}, {162, "5"}}, {{1, "Cashy"}, {162, "3"}}});
  EXPECT_NE(Log().find("581,Split"), std::string::npos) << Log();
  EXPECT_NE(Log().find("578,Cashy"), std::string::npos) << "electronic pay without an account\n" << Log();
  EXPECT_EQ(Employee_GetBankItem(split, 1, BankItem::kRouting), sys::CString("111000025")) << "still paid into the bank";
  EXPECT_EQ(Card_GetBankAccountCount(cashy), 0);
}

// A vendor's account type; a statement-text column empties the text kept
// with the vendor's account.
TEST_F(EmployeeBankImportTest, AVendorKeepsItsAccountTypeAndStatementText) {
  Import({{{1, "Mill"}, {146, "Savings"}, {149, "011000015"}, {152, "123"}}, {{1, "Press"}, {146, "c"}}}, 7);
  const std::int32_t mill = CardNamed("Mill");
  ASSERT_NE(mill, 0) << Log();
  EXPECT_EQ(Card_GetFlagBit(mill, 0), 1);
  EXPECT_EQ(Card_GetFlagBit(CardNamed("Press"), 0), 0);

  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(mill);
  ASSERT_NE(card, nullptr);
  Card_SetBankDetailItem(card, 4, card::kFieldWhole, "Statement");
  ReleaseCard(mill);
  EndUpdate();
  ImportSettings.duplicateOption = 1;
  Import({{{1, "Mill"}, {136, "x"}}}, 7);
  EXPECT_EQ(GetType2Text(4, Card_GetLong(mill, card::kBankDetails)), sys::CString("")) << Log();
}

}  // namespace
