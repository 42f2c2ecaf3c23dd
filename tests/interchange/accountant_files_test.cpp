// The accountants' files: their date texts and periods, and each file of a
// small chart and three journal entries written through the export run and
// compared byte for byte with lines written by hand from the layouts.
#include "interchange/accountant_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/company_links.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/export_fixture.h"
#include "interchange/general_journal_import.h"
#include "interchange/record_importers.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "setup/company_information_window.h"

namespace {

using importertest::ExportTest;

TEST(AccountantDates, DatesAndPeriodsAreWrittenAsTheFilesReadThem) {
  const DayNumber july4 = DayNumberOf(2007, 7, 4);
  EXPECT_EQ(FormatExportDate(july4, true, true, false), "04/07/07");
  EXPECT_EQ(FormatExportDate(july4, true, false, false), "04/07/2007");
  EXPECT_EQ(FormatExportDate(july4, false, false, true), "20070704");
  EXPECT_EQ(FormatDateYYMMDD(july4), "070704");
  struct Case {
    std::int32_t month, lastMonth;
    std::int16_t period;
  };
  const Case cases[] = {{6, 6, 1},  {5, 6, 12}, {0, 6, 7},  {12, 6, 13}, {0, 12, 1},
                        {11, 12, 12}, {12, 12, 13}, {2, 3, 12}, {3, 3, 1},  {1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ExportPeriodFromMonth(c.month, c.lastMonth), c.period) << c.month << " " << c.lastMonth;
  }
}

// The chart's headers, a bank account, a sales account and an expense
// account; three general journal entries in the current fiscal year.
class AccountantFilesTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    bank_ = Make(0, 1100, false);
    sales_ = Make(3, 1000, false);
    rent_ = Make(5, 1000, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
    PutFieldText(r, account::kName, "Cheque ~Account", account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, bank_);
    EndUpdate();
    ASSERT_TRUE(StoreCompanyField(1, "Lee ~ Sons, Inc."));
    MatchInOrder(kGeneralJournalImportKind);
    RunRows({
        {"GJ000123", "3/15/2025", "Office supplies", "6-1000", "250.50", ""},
        {"", "", "", "1-1100", "", "250.50"},
        {},
        {"00001234", "3/20/2025", "Rent a~b, \"March\"", "6-1000", "1000", ""},
        {"", "", "", "6-1000", "500", ""},
        {"", "", "", "1-1100", "", "1500"},
        {},
        {"7001", "3/25/2025", "Cash", "1-1100", "1500", ""},
        {"", "", "", "4-1000", "", "1500"},
    });
    ASSERT_NE(Summary().find("Records imported: 3"), std::string::npos) << Summary() << Log();
    ImportSettings.journalOption = 7;
  }

  std::string Written(std::int32_t kind) {
    Export(kind);
    EXPECT_EQ(ProgramFailureFlag, 0);
    return ReadBytes(ExportPath());
  }

  // The journal line ids in transaction and line order.
  static std::vector<std::int32_t> LineIds() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 2); id != 0; id = NextRecordId(kRecordTypeJournal, 2)) {
      ids.push_back(id);
    }
    return ids;
  }

  std::int32_t bank_ = 0, sales_ = 0, rent_ = 0;
};

TEST_F(AccountantFilesTest, TheTildeFileListsAccountsThenTransactionLinesOfTheRange) {
  ExportFilters.startDate = DayNumberOf(2025, 3, 1);
  ExportFilters.endDate = DayNumberOf(2025, 3, 31);
  const std::vector<std::int32_t> ids = LineIds();
  ASSERT_EQ(ids.size(), 7u);
  const auto id = [&](std::size_t k, const char* day) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", ids[k]);
    return std::string("2503") + day + text;
  };
  const std::string expected =
      "CDS1~Lee  Sons, Inc.~01/03/25~31/03/25\r\n"
      "AC~1-0000~\r\n"
      "AC~1-1100~Cheque Account\r\n"
      "AC~2-0000~\r\n"
      "AC~3-0000~\r\n"
      "AC~4-0000~\r\n"
      "AC~4-1000~New Account\r\n"
      "AC~5-0000~\r\n"
      "AC~6-0000~\r\n"
      "AC~6-1000~New Account\r\n"
      "AC~8-0000~\r\n"
      "AC~9-0000~\r\n"
      "TR~" + id(0, "15") + "~15/03/25~6-1000~GJ00123~250.5~~Office supplies~\r\n"
      "TR~" + id(1, "15") + "~15/03/25~1-1100~GJ00123~-250.5~~Office supplies~\r\n"
      "TR~" + id(2, "20") + "~20/03/25~6-1000~0001234~1000~~\"Rent ab, \"\"March\"\"\"~\r\n"
      "TR~" + id(3, "20") + "~20/03/25~6-1000~0001234~500~~\"Rent ab, \"\"March\"\"\"~\r\n"
      "TR~" + id(4, "20") + "~20/03/25~1-1100~0001234~-1500~~\"Rent ab, \"\"March\"\"\"~\r\n"
      "TR~" + id(5, "25") + "~25/03/25~1-1100~7001~1500~~Cash~\r\n"
      "TR~" + id(6, "25") + "~25/03/25~4-1000~7001~-1500~~Cash~\r\n";
  EXPECT_EQ(Written(kTildeFileKind), expected);
  EXPECT_EQ(ExportCounts.written, 18);

  // Without a range the file covers the current fiscal year.
  ExportFilters.startDate = 0;
  ExportFilters.endDate = 0;
  DayNumber first = 0, last = 0;
  std::int32_t is13 = 0;
  FiscalPeriodToDate(1, 1, true, &first, &is13);
  FiscalPeriodToDate(static_cast<std::int16_t>(CompanyFiscal.periodCount == 13 ? 13 : 12), 1, false, &last, &is13);
  const std::string written = Written(kTildeFileKind);
  EXPECT_EQ(written.substr(0, written.find("\r\n")), "CDS1~Lee  Sons, Inc.~" + FormatExportDate(first, true, true, false) +
                                                        "~" + FormatExportDate(last, true, true, false));
  EXPECT_NE(written.find("TR~"), std::string::npos);
}

TEST_F(AccountantFilesTest, TheEightFieldAndQuotedJournalFilesOrNoneForAnEmptyRange) {
  EXPECT_EQ(Written(kEightFieldJournalKind),
            "15/03/25,J,,000123,6-1000,250.5,,Office supplies\r\n"
            "15/03/25,J,,000123,1-1100,-250.5,,Office supplies\r\n"
            "20/03/25,J,,001234,6-1000,1000,,\"Rent a~b, \"\"March\"\"\"\r\n"
            "20/03/25,J,,001234,6-1000,500,,\"Rent a~b, \"\"March\"\"\"\r\n"
            "20/03/25,J,,001234,1-1100,-1500,,\"Rent a~b, \"\"March\"\"\"\r\n"
            "25/03/25,J,,7001,1-1100,1500,,Cash\r\n"
            "25/03/25,J,,7001,4-1000,-1500,,Cash\r\n");
  const std::string close = "\"\",\"9999\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
  EXPECT_EQ(Written(kQuotedJournalKind),
            "\"123\",\"1000\",\"00\",\"J\",\"15/03/2025\",\"\",\"123\",\"Office supplies\",\"250.50\",\"D\",\"\",\"\",\"\"\r\n"
            "\"123\",\"1100\",\"00\",\"J\",\"15/03/2025\",\"\",\"123\",\"Office supplies\",\"250.50\",\"C\",\"\",\"\",\"\"\r\n" +
                close +
                "\"1234\",\"1000\",\"00\",\"J\",\"20/03/2025\",\"\",\"1234\",\"Rent a~b March\",\"1000.00\",\"D\",\"\",\"\",\"\"\r\n"
                "\"1234\",\"1000\",\"00\",\"J\",\"20/03/2025\",\"\",\"1234\",\"Rent a~b March\",\"500.00\",\"D\",\"\",\"\",\"\"\r\n"
                "\"1234\",\"1100\",\"00\",\"J\",\"20/03/2025\",\"\",\"1234\",\"Rent a~b March\",\"1500.00\",\"C\",\"\",\"\",\"\"\r\n" +
                close +
                "\"7001\",\"1100\",\"00\",\"J\",\"25/03/2025\",\"\",\"7001\",\"Cash\",\"1500.00\",\"D\",\"\",\"\",\"\"\r\n"
                "\"7001\",\"1000\",\"00\",\"J\",\"25/03/2025\",\"\",\"7001\",\"Cash\",\"1500.00\",\"C\",\"\",\"\",\"\"\r\n" +
                close);

  // A range without entries leaves no file.
  ExportFilters.startDate = DayNumberOf(2025, 4, 1);
  ExportFilters.endDate = DayNumberOf(2025, 4, 30);
  for (const std::int32_t kind : {kEightFieldJournalKind, kQuotedJournalKind}) {
    Export(kind);
    EXPECT_NE(ProgramFailureFlag, 0) << kind;
    EXPECT_FALSE(ExportFileExists()) << kind;
    ProgramFailureFlag = 0;
  }
}

TEST_F(AccountantFilesTest, TheAccountBalanceFileHasTheCompanyThenOneLinePerAccountThenTheirLines) {
  ASSERT_TRUE(StoreCompanyField(2, "1 Main St\r\nSuite 2"));
  ASSERT_TRUE(StoreCompanyField(3, "555-0100"));
  ExportChoices.month = 2;  // March
  const std::int16_t lastMonth = GetLastFiscalMonth();
  const std::int16_t year = GetCurrentFiscalYear();
  char tail[32];
  std::snprintf(tail, sizeof tail, "%02d,%02d,%02d,%d", CompanyFiscal.periodCount == 13 ? 13 : 12, lastMonth,
                DaysInMonth(lastMonth, year), year);
  const std::string zeros = ",0,0,0,0,0,0,0,0,0,0,0,0,0";
  // A header account's balance is its accounts' total; the chart's headers
  // carry no credit-normal mark.
  const auto line = [&](const char* number, const char* name, const char* balance, int kind, const char* side) {
    return std::string("CA,") + number + "," + name + "," + balance + "," + std::to_string(kind) + "," + side + ",0,0" + zeros +
           "\r\n";
  };
  const std::string written = Written(kAccountBalanceFileKind);
  EXPECT_EQ(written, std::string("C1,\"Lee ~ Sons, Inc.\",1 Main St,Suite 2,,,,555-0100,,") + tail + "\r\n" +
                         line("1-0000", "", "-250.5", 1, "DB") + line("1-1100", "Cheque ~Account", "-250.5", 1, "DB") +
                         line("2-0000", "", "0", 2, "DB") + line("3-0000", "", "0", 3, "DB") +
                         line("4-0000", "", "-1500", 4, "DB") + line("4-1000", "New Account", "-1500", 4, "CR") +
                         line("5-0000", "", "0", 5, "DB") + line("6-0000", "", "1750.5", 6, "DB") +
                         line("6-1000", "New Account", "1750.5", 6, "DB") + line("8-0000", "", "0", 8, "DB") +
                         line("9-0000", "", "0", 9, "DB"));
  EXPECT_EQ(written.find("JE,"), std::string::npos);

  // With the period records and no lock date, the balances are last year's
  // closing ones (none here, and never for income and expenses) and every
  // account's journal lines of the year up to the export month follow.
  ExportChoices.periodRecords = true;
  const std::string detailed = Written(kAccountBalanceFileKind);
  const std::size_t detail = detailed.find("JE,");
  ASSERT_NE(detail, std::string::npos) << detailed;
  EXPECT_NE(detailed.find("CA,4-1000,New Account,0,4,CR,"), std::string::npos) << detailed;
  EXPECT_NE(detailed.find("CA,1-1100,Cheque ~Account,0,1,DB,"), std::string::npos) << detailed;
  EXPECT_EQ(detailed.substr(detail),
            "JE,GJ000123,15,3,2025,3,GJ,Office supplies,1-1100,-250.5\r\n"
            "JE,00001234,20,3,2025,3,GJ,\"Rent a~b, \"\"March\"\"\",1-1100,-1500\r\n"
            "JE,7001,25,3,2025,3,GJ,Cash,1-1100,1500\r\n"
            "JE,7001,25,3,2025,3,GJ,Cash,4-1000,-1500\r\n"
            "JE,GJ000123,15,3,2025,3,GJ,Office supplies,6-1000,250.5\r\n"
            "JE,00001234,20,3,2025,3,GJ,\"Rent a~b, \"\"March\"\"\",6-1000,1000\r\n"
            "JE,00001234,20,3,2025,3,GJ,\"Rent a~b, \"\"March\"\"\",6-1000,500\r\n");
  ExportChoices.month = 1;  // February: before the entries
  EXPECT_EQ(Written(kAccountBalanceFileKind).find("JE,"), std::string::npos);
}

}  // namespace
