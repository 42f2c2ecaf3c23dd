// The tax summary's accounts and checks for posting, on summaries built
// entry by entry over codes with purchases accounts.
#include "trade/sale_purchase_tax_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// The fields of a summary entry that these tests set. Every other byte of an entry stays 0.
struct EntryOf {
  std::int32_t code;
  std::int16_t type;
  double tax;
};

// Lays the entries end to end in one zeroed buffer, in the order given. An empty list gives an
// empty summary.
TaxSummary Summary(const std::vector<EntryOf>& entries) {
  TaxSummary summary(entries.size() * kTaxLineEntrySize, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* e = summary.data() + i * kTaxLineEntrySize;
    PutField<std::int32_t>(e, tax_entry::kCode, entries[i].code);
    PutField<std::int16_t>(e, tax_entry::kCodeType, entries[i].type);
    PutField<double>(e, tax_entry::kTax, entries[i].tax);
  }
  return summary;
}

// Types 2, 3 and 4 are added up with their signs, while types 0 and 1 are left out. So 5 and -5
// cancel, and 0.003 - 0.001 = 0.002 counts as zero. Type 3 makes the first check true but not the
// second.
TEST(SalePurchaseTaxLines, OtherTaxesCountOnlyWhenTheirSumIsNotZero) {
  struct Case {
    const char* what;
    std::vector<EntryOf> entries;
    bool other, types2or4;
  };
  const Case cases[] = {
      {"no entries", {}, false, false},
      {"type 1 and consolidated only", {{1, 1, 5}, {2, 0, 7}}, false, false},
      {"type 2 tax", {{1, 2, 5}}, true, true},
      {"type 3 tax", {{1, 3, 5}}, true, false},
      {"type 4 and type 2 cancel", {{1, 4, 5}, {2, 2, -5}}, false, false},
      {"sum below half a cent", {{1, 4, 0.003}, {2, 2, -0.001}}, false, false},
  };
  for (const Case& c : cases) {
    const TaxSummary summary = Summary(c.entries);
    EXPECT_EQ(TaxSummary_HasOtherTaxes(summary), c.other) << c.what;
    EXPECT_EQ(TaxSummary_HasTypes2or4(summary), c.types2or4) << c.what;
  }
}

// Tax codes are records, so unlike the test above this one needs the company file that the fixture
// opens.
class Type1Accounts : public objectstest::ObjectsTest {};

TEST_F(Type1Accounts, AreDistinctInOrderOfFirstUseWithTax) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t a = CreateTaxCode("AAA", 1);
  const std::int32_t b = CreateTaxCode("BBB", 1);
  const std::int32_t c = CreateTaxCode("CCC", 1);
  const std::int32_t d = CreateTaxCode("DDD", 2);
  SetTaxCodeAccount44(a, 31);
  SetTaxCodeAccount44(b, 32);
  // The same account as the first code, so that a duplicate turns up in the result.
  SetTaxCodeAccount44(c, 31);
  SetTaxCodeAccount44(d, 33);
  EndUpdate();
  // The first entry has no tax and is passed over, the second adds 31, the third is type 2, the
  // fourth adds 32, and the last would repeat 31. If entries without tax counted, the order would
  // be 32, 31.
  const TaxSummary summary = Summary({{b, 1, 0}, {c, 1, 4}, {d, 2, 9}, {b, 1, 2}, {a, 1, 1}});
  EXPECT_EQ(CollectType1TaxAccounts(summary), (std::vector<std::int32_t>{31, 32}));
}

}  // namespace
