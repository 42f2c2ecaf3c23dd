// The fixture of the transaction search tests: the chart fixture with two
// detail accounts and a helper that posts a two-line entry between them
// through the posting code, as the general journal records one.
#pragma once

#include <cstring>
#include <vector>

#include "ledger/transaction_row_matchers.h"
#include "ledger/transaction_search.h"
#include "objects/field_dictionary.h"
#include "objects/posting.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "chart_fixture.h"

namespace ledgertest {

struct Entry {
  DayNumber date;
  const char* id;
  double amount;  // debit to the first account, credit to the second
  const char* memo = "";
  std::int32_t card = 0;
  std::int32_t job = 0;
  std::int32_t sourceKind = 19;
  std::int32_t journalClass = 0;
};

class TransactionTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    cash_ = Make(0, 1100, false);
    sales_ = Make(3, 4100, false);
    EndUpdate();
    ResetFindCriteria();
    // The result list sorts by the dictionary's journal-line fields and the
    // reference sort text.
    AllocFieldTables();
    RegisterDataFieldTable();
    RegisterComputedField(kFieldFindIdSortText, FindResults_ReferenceText, 0, kFormatText, 8, 0);
  }
  void TearDown() override {
    FreeFieldTables();
    ChartTest::TearDown();
  }

  std::int32_t Post(const Entry& e) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = e.date;
    header->sourceKind = e.sourceKind;
    header->secondKind = e.sourceKind;
    header->journalClass = e.journalClass;
    std::strncpy(header->reference, e.id, sizeof header->reference - 1);
    header->memo = NewTextBlock(e.memo);
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = e.amount;
    lines[0].card = e.card;
    lines[0].job = e.job;
    lines[1].account = sales_;
    lines[1].credit = e.amount;
    lines[1].card = e.card;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  static std::vector<std::int32_t> Results() {
    BuildRecordList(kFindResultsList);
    const std::int32_t* block = RecordListBlock(kFindResultsList);
    return {block, block + RecordListCount(kFindResultsList)};
  }

  static DayNumber Day(int y, int m, int d) { return DayNumberOf(y, m, d); }

  std::int32_t cash_ = 0;
  std::int32_t sales_ = 0;
};

}  // namespace ledgertest
