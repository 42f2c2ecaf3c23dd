// The fixture of the banking tests: the chart fixture's company with a
// bank account, an income and an expense account, and a helper that posts
// a deposit to or a withdrawal from the bank through the posting code.
#pragma once

#include <cstring>

#include "ledger/chart_fixture.h"
#include "objects/posting.h"
#include "objects/record_list_documents.h"

namespace bankingtest {

class BankTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    InstallDocumentListCases();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = Day(2025, 12, 31);
    ASSERT_TRUE(BeginUpdate());
    bank_ = Make(0, 1100, false);
    income_ = Make(3, 4100, false);
    expense_ = Make(5, 6100, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
    PutField<std::int16_t>(r, account::kBanking, 1);
    ReleaseRecord(kRecordTypeAccount, bank_);
    EndUpdate();
  }

  // Posts amount to the bank: positive a deposit, negative a withdrawal;
  // gives the bank line's id.
  std::int32_t PostBankLine(DayNumber date, double amount, const char* number = "") {
    return PostLine(bank_, date, amount, number);
  }
  // The same for any account.
  std::int32_t PostLine(std::int32_t account, DayNumber date, double amount, const char* number = "") {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    std::strncpy(header->reference, number, sizeof header->reference - 1);
    header->sourceKind = lineKind_;
    header->secondKind = lineKind_;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = account;
    lines[1].account = amount >= 0 ? income_ : expense_;
    if (amount >= 0) {
      lines[0].debit = amount;
      lines[1].credit = amount;
    } else {
      lines[0].credit = -amount;
      lines[1].debit = -amount;
    }
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  void TearDown() override {
    TodayDayNumber = savedToday_;
    ChartTest::TearDown();
  }

  static DayNumber Day(int y, int m, int d) { return DayNumberOf(y, m, d); }

  DayNumber savedToday_ = 0;
  // The window kind the posted lines are entered by.
  std::int16_t lineKind_ = 19;
  std::int32_t bank_ = 0;
  std::int32_t income_ = 0;
  std::int32_t expense_ = 0;
};

}  // namespace bankingtest
