// A company file after posting the seeded books of 1,000 transactions
// verifies clean and is stamped; so does the chart sample the display
// notes open, before and after a new fiscal year. The books' chart is completed as company
// files keep it: two roots of level 0 above the top accounts, no numbers
// above level 2, an account type, and the credit flag of credit classes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bin_folder.h"
#include "data/company_record.h"
#include "objects/books.h"
#include "objects/fiscal_year_change.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

constexpr int kBooksTransactions = 1000;
constexpr int kTransactionsPerUpdate = 50;

void CompleteChart(const books::Books& b) {
  const std::int32_t balanceRoot = setuptest::AddAccount(0, 0, 0, true, 0, "Balance Sheet");
  const std::int32_t profitRoot = setuptest::AddAccount(0, 0, 3, true, 0, "Profit and Loss");
  for (const books::Account& a : b.accounts) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
    const auto classification = GetField<std::int16_t>(r, account::kClassification);
    const auto level = GetField<std::int16_t>(r, account::kLevel);
    if (level == 1) PutField<std::int32_t>(r, account::kParent, classification < 3 ? balanceRoot : profitRoot);
    if (level < 2) PutField<std::int32_t>(r, account::kNumber, 0);
    PutField<std::int16_t>(r, account::kType, 1);
    const bool creditNormal = classification == 1 || classification == 2 || classification == 3;
    PutField<std::uint32_t>(r, account::kFlags, creditNormal ? 1u : 0u);
    ReleaseRecord(kRecordTypeAccount, a.id);
  }
  std::int32_t location = 0;
  NewRecord(setuptest::kLocationType, setuptest::kLocationKind, &location);
}

TEST_F(VerifyTest, AFileAfterPostingTheSeededBooksVerifiesCleanAndIsStamped) {
  TempFolder folder;
  ASSERT_TRUE(books::Generate(kBooksTransactions, folder.Path())) << books::ScriptPath();
  books::Books b = books::Read(folder.Path());
  ASSERT_EQ(b.transactions.size(), static_cast<std::size_t>(kBooksTransactions));
  ASSERT_TRUE(BeginUpdate());
  books::CreateAccounts(&b);
  CompleteChart(b);
  EndUpdate();
  for (std::size_t i = 0; i < b.transactions.size(); ++i) {
    if (i % kTransactionsPerUpdate == 0) {
      ASSERT_TRUE(BeginUpdate());
    }
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    books::MakeTransaction(b, b.transactions[i], &header, &lines);
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    if (i % kTransactionsPerUpdate == kTransactionsPerUpdate - 1 || i + 1 == b.transactions.size()) EndUpdate();
  }
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::problems, std::vector<std::string>{});
  EXPECT_GT(Verification.journalCount, 2 * kBooksTransactions);
  EXPECT_FALSE(IsRepairRequested(-1));
  EXPECT_EQ(GetLastVerifiedDay(), static_cast<std::int64_t>(TodayDayNumber));
}

TEST_F(VerifyTest, TheChartSampleVerifiesClean) {
  for (const char* variant : {"", " items"}) {
    SCOPED_TRACE(variant);
    const std::string sample = folder_.Native(std::string("sample") + variant + ".zrv");
    const std::string command = TestBinFolder() + "chartdemo '" + sample + "'" + variant + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    CloseCompanyFile();
    CompanyFileSpec.SetPath(sample.c_str());
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    ReloadCompanySettings();
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1);
    EXPECT_EQ(setuptest::problems, std::vector<std::string>{});
    EXPECT_EQ(setuptest::descriptions, std::vector<std::string>{});
    // A new fiscal year ending in June moves the item histories as well.
    FiscalYearChange change;
    change.year = static_cast<std::int16_t>(GetCurrentFiscalYear() + 1);
    change.lastMonth = 6;
    ASSERT_TRUE(ChangeFiscalYear(change));
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << "after a new fiscal year";
    EXPECT_EQ(setuptest::problems, std::vector<std::string>{}) << "after a new fiscal year";
  }
}

}  // namespace
