// Transaction lines on accounts: a header account takes no line; an
// inactive detail account still does (inactive accounts are only left out
// of the selection lists).
#include <gtest/gtest.h>

#include "core/memory.h"
#include "ledger/chart_fixture.h"
#include "objects/transaction_lines.h"

namespace ledgertest {
namespace {

using AccountLines = ChartTest;

TEST_F(AccountLines, HeaderRefusedInactiveDetailAccepted) {
  std::int32_t header = Make(0, 1000, true);
  NewAccount inactive;
  inactive.classification = 0;
  inactive.number = 1100;
  inactive.inactive = true;
  std::int32_t detail = Account_CreateRecord(inactive);
  ASSERT_EQ(Field<std::int16_t>(detail, account::kInactive), 1);
  ASSERT_EQ(Field<std::int16_t>(detail, account::kHeader), 0);
  struct Case {
    std::int32_t account;
    bool accepted;
  } cases[] = {{header, false}, {detail, true}};
  for (const Case& c : cases) {
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    lines[0].account = c.account;
    lines[0].debit = 10;
    EXPECT_EQ(CheckLinesRecordable(lines, 19, false, 0, 0), c.accepted) << c.account;
    DisposeAndClear(&lines);
  }
}

}  // namespace
}  // namespace ledgertest
