// Gathering a sale's or purchase's journal lines: which amounts share a
// line, the job entries per document line, and a purchase line's cost per
// item where its quantity or items per unit is 0.
#include "trade/sale_purchase_journal_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/memory.h"

namespace {

// Feeds amounts one at a time to JournalLines_AddAmount and compares the journal lines that result
// with the expected ones, then checks PurchaseLineItemCost on its own. Each case starts with an
// empty Gathered, whose lines and running total build up from call to call, so the order of the
// amounts decides the order of the lines. A positive amount becomes a credit and a negative one a
// debit, both stored as positive figures.
struct Add {
  JournalLineTarget target;
  double amount;
  double quantity;
};

struct Expected {
  std::int32_t account;
  std::int32_t job;
  double debit;
  double credit;
  double quantity;
};

// Owns the line array and the job allocations hanging from it. The allocations are reached through
// the lines, so they must be disposed of before the array. A copy would dispose of the same
// handles twice.
class Gathered {
 public:
  ~Gathered() {
    for (std::int32_t i = 0; i < LineCount(lines); ++i) DisposeHandle(lines[i].jobAllocations);
    DisposeHandle(lines);
  }
  // Starts null; the first added amount creates the array through this pointer's address.
  TransactionLine* lines = nullptr;
  double total = 0;
};

// The arguments are not in the order of the fields: the data word comes third here but last in the
// struct, and the document line's record comes fourth in both.
constexpr JournalLineTarget Target(std::int32_t account, std::int32_t job, std::int32_t dataWord = 0,
                                   std::int32_t lineRecord = 0) {
  return {account, job, 0, lineRecord, 0, dataWord};
}

TEST(JournalLinesAddAmount, AmountsShareALineOnlyWithTheSameAccountJobWordAndSide) {
  struct Case {
    const char* what;
    std::int32_t first;
    std::vector<Add> adds;
    std::vector<Expected> lines;
  };
  const Case cases[] = {
      {"same account and job, both credits", 0, {{Target(40, 7), 10.004, 1}, {Target(40, 7), 5.005, 2.0004}},
       {{40, 7, 0, 15.01, 3}}},
      {"opposite signs make two lines", 0, {{Target(40, 0), 10, 0}, {Target(40, 0), -4, 0}},
       {{40, 0, 0, 10, 0}, {40, 0, 4, 0, 0}}},
      {"another job makes another line", 0, {{Target(40, 7), 10, 0}, {Target(40, 8), 3, 0}},
       {{40, 7, 0, 10, 0}, {40, 8, 0, 3, 0}}},
      {"another data word makes another line", 0, {{Target(40, 0), 10, 0}, {Target(40, 0, 1), 3, 0}},
       {{40, 0, 0, 10, 0}, {40, 0, 0, 3, 0}}},
      {"lines before the first searched are not joined", 1,
       {{Target(40, 0), 10, 0}, {Target(40, 0), 3, 0}, {Target(40, 0), 2, 0}},
       {{40, 0, 0, 10, 0}, {40, 0, 0, 5, 0}}},
  };
  for (const Case& c : cases) {
    Gathered g;
    double sum = 0;
    for (const Add& a : c.adds) {
      JournalLines_AddAmount(c.first, &g.lines, a.target, a.amount, a.quantity, &g.total);
      sum += a.amount;
    }
    EXPECT_DOUBLE_EQ(g.total, sum) << c.what;
    // Stops the test on a wrong count, because the loop below indexes the lines by the expected
    // number.
    ASSERT_EQ(LineCount(g.lines), static_cast<std::int32_t>(c.lines.size())) << c.what;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const TransactionLine& l = g.lines[i];
      const Expected& e = c.lines[i];
      EXPECT_EQ(l.account, e.account) << c.what << " line " << i;
      // The job is kept in the line's allocations, not on the line, so a line without any counts
      // as job 0.
      EXPECT_EQ(AllocationCount(l.jobAllocations) > 0 ? l.jobAllocations[0].target : 0, e.job) << c.what;
      EXPECT_DOUBLE_EQ(l.debit, e.debit) << c.what << " line " << i;
      EXPECT_DOUBLE_EQ(l.credit, e.credit) << c.what << " line " << i;
      EXPECT_DOUBLE_EQ(l.quantity, e.quantity) << c.what << " line " << i;
    }
  }
}

// The three amounts share one journal line of 16.75, but its job entries are split by document
// line: 501 collects 10 + 2.25 = 12.25 across the call for 502, which keeps its own 4.50.
TEST(JournalLinesAddAmount, AJobKeepsOneEntryPerDocumentLine) {
  Gathered g;
  JournalLines_AddAmount(0, &g.lines, Target(40, 7, 0, 501), 10, 0, &g.total);
  JournalLines_AddAmount(0, &g.lines, Target(40, 7, 0, 502), 4.5, 0, &g.total);
  JournalLines_AddAmount(0, &g.lines, Target(40, 7, 0, 501), 2.25, 0, &g.total);
  ASSERT_EQ(LineCount(g.lines), 1);
  const TransactionLine& l = g.lines[0];
  EXPECT_DOUBLE_EQ(l.credit, 16.75);
  ASSERT_EQ(AllocationCount(l.jobAllocations), 2);
  EXPECT_EQ(l.jobAllocations[0].value, 501);
  EXPECT_DOUBLE_EQ(l.jobAllocations[0].credit, 12.25);
  EXPECT_EQ(l.jobAllocations[1].value, 502);
  EXPECT_DOUBLE_EQ(l.jobAllocations[1].credit, 4.5);
}

TEST(PurchaseLineItemCost, GuardsEveryDivisor) {
  struct Case {
    const char* what;
    double amount, extraTax, quantity, itemsPerUnit;
    double cost;
  };
  const Case cases[] = {
      {"4 units of 2 items: 25 and 2 per unit", 100, 8, 4, 2, 13.5},
      {"a negative quantity", -100, 0, -4, 1, 25},
      {"quantity 0", 100, 8, 0, 2, 0},
      {"quantity that rounds to 0 at 4 places", 100, 8, 0.00004, 2, 0},
      {"the smallest quantity kept", 1, 0, 0.0001, 1, 10000},
      {"0 items per unit", 100, 8, 4, 0, 0},
      {"negative items per unit", 100, 8, 4, -2, 0},
  };
  for (const Case& c : cases) {
    const double cost = PurchaseLineItemCost(c.amount, c.extraTax, c.quantity, c.itemsPerUnit);
    EXPECT_TRUE(std::isfinite(cost)) << c.what;
    EXPECT_NEAR(cost, c.cost, 1e-9) << c.what;
  }
}

}  // namespace
