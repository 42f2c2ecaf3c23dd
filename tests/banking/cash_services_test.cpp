// The shared services of the cash windows: shares of a tax summary, the
// payment reference check, the card check of electronic payments and the
// clearing account.
#include <gtest/gtest.h>

#include <vector>

#include "bank_fixture.h"
#include "banking/cash_services.h"
#include "objects/transaction_tax_summary.h"

namespace bankingtest {
namespace {

// Checks the shared cash services with small tables of inputs and expected answers. The tax tests
// describe summary lines as Entry values, which Summary packs into the raw entry layout that the
// tested functions read through a TaxSummaryArray. The reference and cell tests call plain
// functions and need no books. The electronic payment test runs on the bank fixture, because it
// has to create card records.
struct Entry {
  std::int32_t code;
  std::int16_t type;
  double base;
  double tax;
};

// Each entry starts zeroed, so fields not set here read as 0. The array built from the result only
// points into these bytes, so the vector must outlive it.
std::vector<std::uint8_t> Summary(std::initializer_list<Entry> entries) {
  std::vector<std::uint8_t> bytes;
  for (const Entry& e : entries) {
    std::uint8_t entry[kTaxLineEntrySize] = {};
    PutField<std::int32_t>(entry, tax_entry::kCode, e.code);
    PutField<std::int16_t>(entry, tax_entry::kCodeType, e.type);
    PutField<double>(entry, tax_entry::kBase, e.base);
    PutField<double>(entry, tax_entry::kTax, e.tax);
    bytes.insert(bytes.end(), entry, entry + kTaxLineEntrySize);
  }
  return bytes;
}

TEST(TaxSummaryShares, BaseShareAndTotalTaxFollowTheCodeTypes) {
  // Code 7 gives 100 / 110. Code 8 has the same amounts but type 3, and its share is 1. Code 10
  // has base and tax adding up to zero, which would be a division by zero, and answers -1. Code 0
  // is not in the summary and gives 1.
  const std::vector<std::uint8_t> bytes =
      Summary({{7, 1, 100, 10}, {8, 3, 100, 10}, {9, 2, 0, 5}, {10, 1, 50, -50}, {11, 0, 100, 4}});
  const TaxSummaryArray summary{bytes.data(), 5};
  struct Case {
    std::int32_t code;
    double share;
  };
  for (const Case c : {Case{7, 1 / 1.1}, Case{8, 1}, Case{9, 1}, Case{10, -1}, Case{11, 1}, Case{0, 1}}) {
    EXPECT_DOUBLE_EQ(TaxSummary_BaseShare(summary, c.code), c.share) << c.code;
  }
  // Only types 1 and 2 add to the total: 10 + 5 - 50 = -35.
  EXPECT_DOUBLE_EQ(TaxSummary_TotalTax(summary), -35);
  EXPECT_DOUBLE_EQ(TaxSummary_TotalTax(TaxSummaryArray{nullptr, 0}), 0);
}

TEST(PaymentReference, Mod97CheckValueFourPlacesFromTheEnd) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The refused numbers are near misses of accepted ones: one digit changed, or a 0 appended.
  for (const Case c : {Case{"123456789012344656", true}, Case{"123456789012344657", false}, Case{"9601", true},
                       Case{"9701", false}, Case{"12A4", false}, Case{"1234567890123446560", false}}) {
    EXPECT_EQ(IsValidMod97Reference(c.text, false), c.valid) << c.text;
  }
}

TEST(CashWindowCells, EditKindsAndColumnsMatch) {
  EXPECT_EQ(CashWindow_CellEditKind(135, 0), 5);
  // Goes from column to edit kind and back; column 5 is left out because it has no edit kind and
  // answers 0.
  for (const std::int32_t column : {0, 2, 3, 4, 8}) {
    const std::int32_t kind = CashWindow_CellEditKind(4001, column);
    EXPECT_EQ(CashWindow_EditKindColumn(kind), column) << column;
  }
  EXPECT_EQ(CashWindow_CellEditKind(4001, 5), 0);
}

using ElectronicPaymentTest = BankTest;

TEST_F(ElectronicPaymentTest, CustomersAndPersonalCardsAreRefusedAndNoCardOnlyWhenAsked) {
  struct Case {
    std::int16_t kind;
    bool accepted;
  };
  for (const Case c : {Case{15, false}, Case{16, true}, Case{17, true}, Case{18, false}}) {
    std::int32_t card = 0;
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeCard, c.kind, &card);
    EndUpdate();
    EXPECT_EQ(CheckCardForElectronicPayment(card, 0, false), c.accepted) << c.kind;
  }
  // With no card, the last argument decides whether that is refused; the -1 and 1 call passes even
  // when it is true.
  EXPECT_TRUE(CheckCardForElectronicPayment(0, 0, false));
  EXPECT_FALSE(CheckCardForElectronicPayment(0, 0, true));
  EXPECT_TRUE(CheckCardForElectronicPayment(-1, 1, true));
  EXPECT_EQ(GetRequiredLinkedAccount(false), 0) << "no clearing account is linked";
}

}  // namespace
}  // namespace bankingtest
